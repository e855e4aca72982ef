// The viewer's LUT commands: quantising the LUT, replacing its contents from
// another LUT, editing its selection and switching the LUT filter. Every
// command refreshes the LUT commands' availability afterwards; those that
// change the LUT's entries also tell the host through LutChanged.
#include "huekit_lut.h"
#include "method_vocabulary.h"
#include "viewer_ctrl.h"

namespace {
// ColorHistQuantisize's mode: an adaptive palette of the counted colours.
constexpr int kQuantiseAdaptive = 0;
}  // namespace

bool CBxlViewerCtrl::LutQuantisize(std::int32_t colours, std::int32_t subtype) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  ShowWaitCursor(FALSE);
  ColorHistQuantisize(m_loadHistogram, kQuantiseAdaptive, subtype, colours);
  ShowWaitCursor(TRUE);
  UpdateLutState(false, true);
  return TRUE;
}

bool CBxlViewerCtrl::SetLutHandle(std::uint32_t lutId, bool) {
  ColorHist* source = m_initialHistogram;
  if (lutId != 0 && lutId != GetLutHandle()) {
    // Only a live LUT is read: an id of none copies nothing.
    source = ColorHistFromId(lutId);
    if (!source) return FALSE;
  }
  ColorHistDuplicate(m_loadHistogram, source);
  UpdateLutState(true, false);
  return TRUE;
}

bool CBxlViewerCtrl::InsertLutColour(std::int32_t red, std::int32_t green, std::int32_t blue, bool usePicked) {
  // The LUT takes a colour as a quad: blue, green, red, unused.
  BYTE quad[4] = {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
  if (usePicked) {
    quad[0] = m_picked[2];
    quad[1] = m_picked[1];
    quad[2] = m_picked[0];
  }
  LutInsert(m_loadHistogram, quad, nullptr, 1, -1);
  UpdateLutState(true, true);
  return TRUE;
}

bool CBxlViewerCtrl::ClearLutSelection() {
  ::LutClearSelection(m_loadHistogram);
  UpdateLutState(true, true);
  return TRUE;
}

bool CBxlViewerCtrl::InvertLutSelection() {
  ::LutInvertSelection(m_loadHistogram);
  UpdateLutState(true, true);
  return TRUE;
}

bool CBxlViewerCtrl::RemoveLutColours() {
  LutRemove(m_loadHistogram);
  UpdateLutState(true, true);
  return TRUE;
}

void CBxlViewerCtrl::SetPickedColour(BYTE red, BYTE green, BYTE blue) {
  m_picked[0] = red;
  m_picked[1] = green;
  m_picked[2] = blue;
}
