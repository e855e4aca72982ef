/*
 * Keeps control ids and two label texts per group, and applies one mode's text and maximum to all
 * groups. The dialog, groups and maxima must be set before SetMode, which only pushes what is
 * stored at that moment.
 */
#include "slider_range_set.h"

#include "basekit_editint.h"
#include "pf/afxwin.h"
#include "pf/controls.h"
#include "pf/ui.h"

void CSliderRangeSet::AddRange(int labelId, int sliderId, int editId, int spinId, UINT textId0, UINT textId1) {
  Range range{sliderId, editId, spinId, CString(), CString()};
  range.text0.LoadString(textId0);
  range.text1.LoadString(textId1);
  m_ranges[labelId] = range;
}

void CSliderRangeSet::SetMaxima(int max0, int max1) {
  m_max0 = max0;
  m_max1 = max1;
}

void CSliderRangeSet::SetMode(int mode) {
  if (mode != 0 && mode != 1) return;
  for (const auto& [labelId, range] : m_ranges) {
    ::SetDlgItemTextA(m_dialog, labelId, mode == 0 ? range.text0 : range.text1);
    SetRange(range, mode == 0 ? m_max0 : m_max1);
  }
}

// The slider message packs the minimum in the low word, the spin message the maximum; both carry
// only 16 bits of it.
void CSliderRangeSet::SetRange(const Range& range, int maximum) const {
  ::SendMessageA(::GetDlgItem(m_dialog, range.sliderId), TBM_SETRANGE, TRUE, MAKELONG(0, static_cast<WORD>(maximum)));
  // The edit is a CXEditInt subclassed by the dialog; its limits live in
  // that object.
  if (auto* edit = dynamic_cast<CXEditInt*>(CWnd::FromHandlePermanent(::GetDlgItem(m_dialog, range.editId))))
    edit->SetMinMax(0, maximum);
  ::SendMessageA(::GetDlgItem(m_dialog, range.spinId), UDM_SETRANGE, 0, MAKELONG(static_cast<WORD>(maximum), 0));
}
