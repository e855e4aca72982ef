// The Standard toolbar: its buttons and the zoom box with its choices.
#include "toolbars/zoom_toolbar.h"

#include "qiv_ids.h"

namespace {

struct ZoomChoice {
  const char* text;
  int itemData;
};
constexpr ZoomChoice kZoomChoices[] = {
    {"10%", 10},   {"25%", 25},   {"50%", 50},     {"100%", 100},  {"200%", 200},
    {"400%", 400}, {"800%", 800}, {"1600%", 1600}, {"Whole image", CZoomCombo::kWholeImage},
    {"   0%", CZoomCombo::kCurrentZoom},
};

}  // namespace

int CZoomToolBar::OnCreate(LPCREATESTRUCTA cs) {
  if (CTbEx::OnCreate(cs) == -1) return -1;
  SetFlat(TRUE);
  if (!LoadToolBar(qiv::kStandardButtons)) return -1;
  SetButtonInfo(kZoomButtonIndex, qiv::kZoomCombo, TBBS_SEPARATOR, kZoomBoxWidth);
  GetItemRect(kZoomButtonIndex, &m_zoomRect);
  CRect box = m_zoomRect;
  box.bottom += kDropDownHeight;
  if (!m_zoomCombo.Create(CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_HASSTRINGS, box, this, qiv::kZoomCombo)) return -1;
  m_zoomCombo.EnableWindow(FALSE);
  for (const ZoomChoice& choice : kZoomChoices) {
    const int index = m_zoomCombo.AddString(choice.text);
    m_zoomCombo.SetItemData(index, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(choice.itemData)));
  }
  m_zoomCombo.SetCurSel(m_zoomCombo.GetCount() - 1);
  m_zoomCombo.ShowWindow(SW_SHOW);
  return 0;
}

void CZoomToolBar::SetZoomText(LPCSTR text) {
  if (!m_zoomCombo.GetSafeHwnd()) return;
  const int last = m_zoomCombo.GetCount() - 1;
  if (last >= 0) m_zoomCombo.DeleteString(static_cast<UINT>(last));
  const int index = m_zoomCombo.AddString(text ? text : "");
  // The current zoom is no step of its own: its item data keeps a choice
  // of it from scaling the viewer.
  m_zoomCombo.SetItemData(index, static_cast<DWORD_PTR>(CZoomCombo::kCurrentZoom));
  m_zoomCombo.SetCurSel(index);
}
