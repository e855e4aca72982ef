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

BOOL CBxlViewerCtrl::LutQuantisize(std::int32_t colours, std::int32_t subtype) {
  if (!MethodAvailable(kImageShown)) return FALSE;
  ShowWaitCursor(FALSE);
  ColorHistQuantisize(m_loadHistogram, kQuantiseAdaptive, subtype, colours);
  ShowWaitCursor(TRUE);
  UpdateLutState(false, true);
  return TRUE;
}

BOOL CBxlViewerCtrl::SetLutHandle(std::uint32_t lutId) {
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

BOOL CBxlViewerCtrl::InsertLutColour(std::int32_t red, std::int32_t green, std::int32_t blue, BOOL usePicked) {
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

BOOL CBxlViewerCtrl::ClearLutSelection() {
  ::LutClearSelection(m_loadHistogram);
  UpdateLutState(true, true);
  return TRUE;
}

BOOL CBxlViewerCtrl::InvertLutSelection() {
  ::LutInvertSelection(m_loadHistogram);
  UpdateLutState(true, true);
  return TRUE;
}

BOOL CBxlViewerCtrl::RemoveLutColours() {
  LutRemove(m_loadHistogram);
  UpdateLutState(true, true);
  return TRUE;
}

void CBxlViewerCtrl::SetPickedColour(BYTE red, BYTE green, BYTE blue) {
  m_picked[0] = red;
  m_picked[1] = green;
  m_picked[2] = blue;
}

// ---------------------------------------------------------------------------
// Dispatch

HRESULT CBxlViewerCtrl::EnableLutMember(PfDispCall& call) {
  call.ReturnBool(EnableLutEx(call.Bool(0) ? TRUE : FALSE, FALSE) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::EnableLutExMember(PfDispCall& call) {
  call.ReturnBool(EnableLutEx(call.Bool(0) ? TRUE : FALSE, call.Bool(1) ? TRUE : FALSE) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::LutQuantisizeMember(PfDispCall& call) {
  call.ReturnBool(LutQuantisize(call.I4(0), call.I4(1)) != FALSE);
  return S_OK;
}

// The second argument (quantise) is not read.
HRESULT CBxlViewerCtrl::SetLutHandleMember(PfDispCall& call) {
  call.ReturnBool(SetLutHandle(static_cast<std::uint32_t>(call.I4(0))) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::GetLutHandleMember(PfDispCall& call) {
  call.ReturnI4(static_cast<LONG>(GetLutHandle()));
  return S_OK;
}

HRESULT CBxlViewerCtrl::LutInsertColorMember(PfDispCall& call) {
  call.ReturnBool(InsertLutColour(call.I4(0) & 0xFF, call.I4(1) & 0xFF, call.I4(2) & 0xFF,
                                  call.Bool(3) ? TRUE : FALSE) != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::LutClearSelectionMember(PfDispCall& call) {
  call.ReturnBool(ClearLutSelection() != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::LutInvertSelectionMember(PfDispCall& call) {
  call.ReturnBool(InvertLutSelection() != FALSE);
  return S_OK;
}

HRESULT CBxlViewerCtrl::LutRemoveColorMember(PfDispCall& call) {
  call.ReturnBool(RemoveLutColours() != FALSE);
  return S_OK;
}
