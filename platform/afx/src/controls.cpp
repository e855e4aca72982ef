// The control wrappers: each member is the control's message.
#include <cstring>

#include "afx_internal.h"
#include "pf/afxcmn.h"

using namespace pf_afx;

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

LRESULT Send(const CWnd* wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageA(wnd->m_hWnd, message, wParam, lParam);
}

LPARAM Text(LPCSTR text) { return reinterpret_cast<LPARAM>(text); }

}  // namespace

// ---------------------------------------------------------------------------
// CStatic

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_STATICA, text, style, rect, parent, id);
}
HICON CStatic::SetIcon(HICON icon) { return reinterpret_cast<HICON>(Send(this, STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(Send(this, STM_GETICON)); }
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(Send(this, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(Send(this, STM_GETIMAGE, IMAGE_BITMAP)); }

// ---------------------------------------------------------------------------
// CButton

BOOL CButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_BUTTONA, text, style, rect, parent, id);
}
UINT CButton::GetState() const { return static_cast<UINT>(Send(this, BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { Send(this, BM_SETSTATE, highlight); }
int CButton::GetCheck() const { return static_cast<int>(Send(this, BM_GETCHECK)); }
void CButton::SetCheck(int check) { Send(this, BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetWindowLongA(m_hWnd, GWL_STYLE)) & 0xFFFF; }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { Send(this, BM_SETSTYLE, style, redraw); }
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(Send(this, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(Send(this, BM_GETIMAGE, IMAGE_BITMAP)); }
HICON CButton::SetIcon(HICON icon) {
  return reinterpret_cast<HICON>(Send(this, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(Send(this, BM_GETIMAGE, IMAGE_ICON)); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------
// CEdit

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_EDITA, nullptr, style, rect, parent, id);
}
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(Send(this, EM_CANUNDO)); }
void CEdit::EmptyUndoBuffer() { Send(this, EM_EMPTYUNDOBUFFER); }
BOOL CEdit::Undo() { return static_cast<BOOL>(Send(this, EM_UNDO)); }
int CEdit::GetLineCount() const { return static_cast<int>(Send(this, EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(Send(this, EM_GETMODIFY)); }
void CEdit::SetModify(BOOL modified) { Send(this, EM_SETMODIFY, modified); }
void CEdit::GetRect(LPRECT rect) const { Send(this, EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
DWORD CEdit::GetSel() const { return static_cast<DWORD>(Send(this, EM_GETSEL)); }
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  Send(this, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
void CEdit::SetSel(DWORD selection, BOOL noScroll) {
  SetSel(static_cast<SHORT>(LOWORD(selection)), static_cast<SHORT>(HIWORD(selection)), noScroll);
}
void CEdit::SetSel(int start, int end, BOOL noScroll) {
  Send(this, EM_SETSEL, static_cast<WPARAM>(start), end);
  if (!noScroll) Send(this, EM_SCROLLCARET);
}
void CEdit::ReplaceSel(LPCSTR text, BOOL canUndo) { Send(this, EM_REPLACESEL, canUndo, Text(text)); }
void CEdit::SetLimitText(UINT limit) { Send(this, EM_SETLIMITTEXT, limit); }
void CEdit::LimitText(int limit) { Send(this, EM_LIMITTEXT, static_cast<WPARAM>(limit)); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(Send(this, EM_GETLIMITTEXT)); }
int CEdit::LineIndex(int line) const { return static_cast<int>(Send(this, EM_LINEINDEX, static_cast<WPARAM>(line))); }
int CEdit::LineLength(int line) const {
  return static_cast<int>(Send(this, EM_LINELENGTH, static_cast<WPARAM>(line)));
}
int CEdit::LineFromChar(int index) const {
  return static_cast<int>(Send(this, EM_LINEFROMCHAR, static_cast<WPARAM>(index)));
}
int CEdit::GetLine(int line, LPSTR buffer, int size) const {
  if (!buffer || size < 2) return 0;
  const WORD words = static_cast<WORD>(std::min(size, 0xFFFF));
  std::memcpy(buffer, &words, sizeof words);
  return static_cast<int>(Send(this, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(Send(this, EM_GETFIRSTVISIBLELINE)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(Send(this, EM_SETREADONLY, readOnly)); }
void CEdit::SetPasswordChar(char ch) { Send(this, EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
char CEdit::GetPasswordChar() const { return static_cast<char>(Send(this, EM_GETPASSWORDCHAR)); }
void CEdit::Clear() { Send(this, WM_CLEAR); }
void CEdit::Copy() { Send(this, WM_COPY); }
void CEdit::Cut() { Send(this, WM_CUT); }
void CEdit::Paste() { Send(this, WM_PASTE); }

// ---------------------------------------------------------------------------
// CListBox

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_LISTBOXA, nullptr, style, rect, parent, id);
}
int CListBox::GetCount() const { return static_cast<int>(Send(this, LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(Send(this, LB_GETCURSEL)); }
int CListBox::SetCurSel(int index) { return static_cast<int>(Send(this, LB_SETCURSEL, static_cast<WPARAM>(index))); }
int CListBox::GetSel(int index) const { return static_cast<int>(Send(this, LB_GETSEL, static_cast<WPARAM>(index))); }
int CListBox::SetSel(int index, BOOL select) { return static_cast<int>(Send(this, LB_SETSEL, select, index)); }
int CListBox::GetSelCount() const { return static_cast<int>(Send(this, LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int maxItems, LPINT items) const {
  return static_cast<int>(Send(this, LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(items)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(Send(this, LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return static_cast<int>(Send(this, LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
DWORD_PTR CListBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(Send(this, LB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(Send(this, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
void* CListBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
int CListBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
int CListBox::GetText(int index, LPSTR buffer) const {
  return static_cast<int>(Send(this, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CListBox::GetText(int index, CString& text) const {
  const int length = GetTextLen(index);
  if (length < 0) {
    text.Empty();
    return;
  }
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  GetText(index, buffer.data());
  buffer.resize(static_cast<std::size_t>(length));
  text = CString(buffer);
}
int CListBox::GetTextLen(int index) const { return static_cast<int>(Send(this, LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
int CListBox::AddString(LPCSTR text) { return static_cast<int>(Send(this, LB_ADDSTRING, 0, Text(text))); }
int CListBox::DeleteString(UINT index) { return static_cast<int>(Send(this, LB_DELETESTRING, index)); }
int CListBox::InsertString(int index, LPCSTR text) {
  return static_cast<int>(Send(this, LB_INSERTSTRING, static_cast<WPARAM>(index), Text(text)));
}
void CListBox::ResetContent() { Send(this, LB_RESETCONTENT); }
int CListBox::FindString(int startAfter, LPCSTR text) const {
  return static_cast<int>(Send(this, LB_FINDSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
int CListBox::FindStringExact(int startAfter, LPCSTR text) const {
  return static_cast<int>(Send(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), Text(text)));
}
int CListBox::SelectString(int startAfter, LPCSTR text) {
  return static_cast<int>(Send(this, LB_SELECTSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
int CListBox::GetItemRect(int index, LPRECT rect) const {
  return static_cast<int>(Send(this, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
int CListBox::GetItemHeight(int index) const {
  return static_cast<int>(Send(this, LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}
int CListBox::SetItemHeight(int index, UINT height) {
  return static_cast<int>(Send(this, LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(height, 0)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(Send(this, LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int index, BOOL scroll) {
  return static_cast<int>(Send(this, LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll));
}

// ---------------------------------------------------------------------------
// CComboBox

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_COMBOBOXA, nullptr, style, rect, parent, id);
}
int CComboBox::GetCount() const { return static_cast<int>(Send(this, CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(Send(this, CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(Send(this, CB_SETCURSEL, static_cast<WPARAM>(index))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(Send(this, CB_GETEDITSEL)); }
BOOL CComboBox::LimitText(int limit) { return static_cast<BOOL>(Send(this, CB_LIMITTEXT, static_cast<WPARAM>(limit))); }
BOOL CComboBox::SetEditSel(int start, int end) {
  return static_cast<BOOL>(Send(this, CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(Send(this, CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(Send(this, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
void* CComboBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
int CComboBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
int CComboBox::GetLBText(int index, LPSTR buffer) const {
  return static_cast<int>(Send(this, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  const int length = GetLBTextLen(index);
  if (length < 0) {
    text.Empty();
    return;
  }
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  GetLBText(index, buffer.data());
  buffer.resize(static_cast<std::size_t>(length));
  text = CString(buffer);
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(Send(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
void CComboBox::ShowDropDown(BOOL show) { Send(this, CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(Send(this, CB_GETDROPPEDSTATE)); }
void CComboBox::GetDroppedControlRect(LPRECT rect) const {
  Send(this, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect));
}
int CComboBox::SetDroppedWidth(UINT width) { return static_cast<int>(Send(this, CB_SETDROPPEDWIDTH, width)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(Send(this, CB_GETDROPPEDWIDTH)); }
int CComboBox::SetExtendedUI(BOOL extended) { return static_cast<int>(Send(this, CB_SETEXTENDEDUI, extended)); }
BOOL CComboBox::GetExtendedUI() const { return static_cast<BOOL>(Send(this, CB_GETEXTENDEDUI)); }
int CComboBox::GetItemHeight(int index) const {
  return static_cast<int>(Send(this, CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemHeight(int index, UINT height) {
  return static_cast<int>(Send(this, CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
}
int CComboBox::AddString(LPCSTR text) { return static_cast<int>(Send(this, CB_ADDSTRING, 0, Text(text))); }
int CComboBox::DeleteString(UINT index) { return static_cast<int>(Send(this, CB_DELETESTRING, index)); }
int CComboBox::InsertString(int index, LPCSTR text) {
  return static_cast<int>(Send(this, CB_INSERTSTRING, static_cast<WPARAM>(index), Text(text)));
}
void CComboBox::ResetContent() { Send(this, CB_RESETCONTENT); }
int CComboBox::FindString(int startAfter, LPCSTR text) const {
  return static_cast<int>(Send(this, CB_FINDSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
int CComboBox::FindStringExact(int startAfter, LPCSTR text) const {
  return static_cast<int>(Send(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), Text(text)));
}
int CComboBox::SelectString(int startAfter, LPCSTR text) {
  return static_cast<int>(Send(this, CB_SELECTSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
void CComboBox::Clear() { Send(this, WM_CLEAR); }
void CComboBox::Copy() { Send(this, WM_COPY); }
void CComboBox::Cut() { Send(this, WM_CUT); }
void CComboBox::Paste() { Send(this, WM_PASTE); }

// ---------------------------------------------------------------------------
// CScrollBar

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_SCROLLBARA, nullptr, style, rect, parent, id);
}
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int position, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw); }
void CScrollBar::GetScrollRange(LPINT minimum, LPINT maximum) const {
  ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum);
}
void CScrollBar::SetScrollRange(int minimum, int maximum, BOOL redraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
  if (!info) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
  return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  if (!info) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}
int CScrollBar::GetScrollLimit() { return CWnd::GetScrollLimit(SB_CTL); }

// ---------------------------------------------------------------------------
// CSpinButtonCtrl

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(UPDOWN_CLASSA, nullptr, style, rect, parent, id);
}
BOOL CSpinButtonCtrl::SetAccel(int count, UDACCEL* accel) {
  return static_cast<BOOL>(Send(this, UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
}
UINT CSpinButtonCtrl::GetAccel(int count, UDACCEL* accel) const {
  return static_cast<UINT>(Send(this, UDM_GETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
}
int CSpinButtonCtrl::SetBase(int base) { return static_cast<int>(Send(this, UDM_SETBASE, static_cast<WPARAM>(base))); }
UINT CSpinButtonCtrl::GetBase() const { return static_cast<UINT>(Send(this, UDM_GETBASE)); }
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  return CWnd::FromHandle(
      reinterpret_cast<HWND>(Send(this, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(Send(this, UDM_GETBUDDY))); }
int CSpinButtonCtrl::SetPos(int position) {
  return static_cast<SHORT>(LOWORD(Send(this, UDM_SETPOS, 0, MAKELPARAM(position, 0))));
}
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(Send(this, UDM_GETPOS)); }
void CSpinButtonCtrl::SetRange(int lower, int upper) { Send(this, UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
  Send(this, UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}
DWORD CSpinButtonCtrl::GetRange() const { return static_cast<DWORD>(Send(this, UDM_GETRANGE)); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  const DWORD range = GetRange();
  lower = static_cast<SHORT>(HIWORD(range));
  upper = static_cast<SHORT>(LOWORD(range));
}
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  Send(this, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

// ---------------------------------------------------------------------------
// CSliderCtrl

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(TRACKBAR_CLASSA, nullptr, style, rect, parent, id);
}
int CSliderCtrl::GetLineSize() const { return static_cast<int>(Send(this, TBM_GETLINESIZE)); }
int CSliderCtrl::SetLineSize(int size) { return static_cast<int>(Send(this, TBM_SETLINESIZE, 0, size)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(Send(this, TBM_GETPAGESIZE)); }
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(Send(this, TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(Send(this, TBM_GETRANGEMAX)); }
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(Send(this, TBM_GETRANGEMIN)); }
void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
  minimum = GetRangeMin();
  maximum = GetRangeMax();
}
void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) { Send(this, TBM_SETRANGEMIN, redraw, minimum); }
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) { Send(this, TBM_SETRANGEMAX, redraw, maximum); }
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
  SetRangeMin(minimum, FALSE);
  SetRangeMax(maximum, redraw);
}
void CSliderCtrl::GetSelection(int& start, int& end) const {
  start = static_cast<int>(Send(this, TBM_GETSELSTART));
  end = static_cast<int>(Send(this, TBM_GETSELEND));
}
void CSliderCtrl::SetSelection(int start, int end) {
  Send(this, TBM_SETSELSTART, FALSE, start);
  Send(this, TBM_SETSELEND, TRUE, end);
}
int CSliderCtrl::GetPos() const { return static_cast<int>(Send(this, TBM_GETPOS)); }
void CSliderCtrl::SetPos(int position) { Send(this, TBM_SETPOS, TRUE, position); }
void CSliderCtrl::SetTicFreq(int frequency) { Send(this, TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
void CSliderCtrl::ClearTics(BOOL redraw) { Send(this, TBM_CLEARTICS, redraw); }
void CSliderCtrl::ClearSel(BOOL redraw) { Send(this, TBM_CLEARSEL, redraw); }
UINT CSliderCtrl::GetNumTics() const { return static_cast<UINT>(Send(this, TBM_GETNUMTICS)); }

// ---------------------------------------------------------------------------
// CProgressCtrl

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(PROGRESS_CLASSA, nullptr, style, rect, parent, id);
}
void CProgressCtrl::SetRange(short lower, short upper) { Send(this, PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
void CProgressCtrl::SetRange32(int lower, int upper) { Send(this, PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
void CProgressCtrl::GetRange(int& lower, int& upper) const {
  PBRANGE range{};
  Send(this, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
  lower = range.iLow;
  upper = range.iHigh;
}
int CProgressCtrl::GetPos() const { return static_cast<int>(Send(this, PBM_GETPOS)); }
int CProgressCtrl::SetPos(int position) { return static_cast<int>(Send(this, PBM_SETPOS, static_cast<WPARAM>(position))); }
int CProgressCtrl::OffsetPos(int delta) { return static_cast<int>(Send(this, PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
int CProgressCtrl::SetStep(int step) { return static_cast<int>(Send(this, PBM_SETSTEP, static_cast<WPARAM>(step))); }
int CProgressCtrl::StepIt() { return static_cast<int>(Send(this, PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF color) { return static_cast<COLORREF>(Send(this, PBM_SETBARCOLOR, 0, color)); }
COLORREF CProgressCtrl::SetBkColor(COLORREF color) { return static_cast<COLORREF>(Send(this, PBM_SETBKCOLOR, 0, color)); }

// ---------------------------------------------------------------------------
// CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

void CToolTipCtrl::Activate(BOOL activate) { Send(this, TTM_ACTIVATE, activate); }

void CToolTipCtrl::FillInToolInfo(TOOLINFOA& info, CWnd* window, UINT_PTR toolId) const {
  info = TOOLINFOA{};
  info.cbSize = sizeof info;
  HWND hwnd = window ? window->m_hWnd : nullptr;
  if (toolId == 0) {
    info.hwnd = ::GetParent(hwnd);
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(hwnd);
  } else {
    info.hwnd = hwnd;
    info.uId = toolId;
  }
}

BOOL CToolTipCtrl::AddToolResource(CWnd* window, UINT textId, LPCRECT rect, UINT_PTR toolId, HINSTANCE caller) {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  if (rect) info.rect = *rect;
  info.uFlags |= TTF_SUBCLASS;
  info.hinst = AfxFindResourceHandle(textId, PF_RT_STRING, caller);
  info.lpszText = MAKEINTRESOURCEA(textId);
  return static_cast<BOOL>(Send(this, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, LPCRECT rect, UINT_PTR toolId) {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  if (rect) info.rect = *rect;
  info.uFlags |= TTF_SUBCLASS;
  info.lpszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(Send(this, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR toolId) {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  Send(this, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(LPMSG msg) { Send(this, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
void CToolTipCtrl::SetDelayTime(UINT delay) { Send(this, TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(delay)); }
void CToolTipCtrl::SetDelayTime(DWORD which, int time) { Send(this, TTM_SETDELAYTIME, which, MAKELPARAM(time, 0)); }
int CToolTipCtrl::GetDelayTime(DWORD which) const { return static_cast<int>(Send(this, TTM_GETDELAYTIME, which)); }

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR toolId) {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  info.lpszText = const_cast<LPSTR>(text);
  Send(this, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipTextResource(UINT textId, CWnd* window, UINT_PTR toolId, HINSTANCE caller) {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  info.hinst = AfxFindResourceHandle(textId, PF_RT_STRING, caller);
  info.lpszText = MAKEINTRESOURCEA(textId);
  Send(this, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& text, CWnd* window, UINT_PTR toolId) const {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  char buffer[1024] = {};
  info.lpszText = buffer;
  Send(this, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&info));
  text = buffer;
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(Send(this, TTM_GETTOOLCOUNT)); }

BOOL CToolTipCtrl::GetToolInfo(TOOLINFOA* info, CWnd* window, UINT_PTR toolId) const {
  FillInToolInfo(*info, window, toolId);
  return static_cast<BOOL>(Send(this, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(info)));
}

void CToolTipCtrl::SetToolInfo(TOOLINFOA* info) { Send(this, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(info)); }

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR toolId, LPCRECT rect) {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  if (rect) info.rect = *rect;
  Send(this, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

int CToolTipCtrl::SetMaxTipWidth(int width) { return static_cast<int>(Send(this, TTM_SETMAXTIPWIDTH, 0, width)); }
void CToolTipCtrl::Pop() { Send(this, TTM_POP); }
void CToolTipCtrl::Update() { Send(this, TTM_UPDATE); }

// ---------------------------------------------------------------------------
// CTabCtrl

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_TABCONTROLA, nullptr, style, rect, parent, id);
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(Send(this, TCM_GETITEMCOUNT)); }
BOOL CTabCtrl::GetItem(int index, TCITEMA* item) const {
  return static_cast<BOOL>(Send(this, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CTabCtrl::SetItem(int index, TCITEMA* item) {
  return static_cast<BOOL>(Send(this, TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
LONG CTabCtrl::InsertItem(int index, TCITEMA* item) {
  return static_cast<LONG>(Send(this, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
LONG CTabCtrl::InsertItem(int index, LPCSTR text) {
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(text);
  return InsertItem(index, &item);
}
LONG CTabCtrl::InsertItem(int index, LPCSTR text, int image) {
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = const_cast<LPSTR>(text);
  item.iImage = image;
  return InsertItem(index, &item);
}
BOOL CTabCtrl::DeleteItem(int index) { return static_cast<BOOL>(Send(this, TCM_DELETEITEM, static_cast<WPARAM>(index))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(Send(this, TCM_DELETEALLITEMS)); }
BOOL CTabCtrl::GetItemRect(int index, LPRECT rect) const {
  return static_cast<BOOL>(Send(this, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
int CTabCtrl::GetCurSel() const { return static_cast<int>(Send(this, TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int index) { return static_cast<int>(Send(this, TCM_SETCURSEL, static_cast<WPARAM>(index))); }
int CTabCtrl::GetCurFocus() const { return static_cast<int>(Send(this, TCM_GETCURFOCUS)); }
void CTabCtrl::SetCurFocus(int index) { Send(this, TCM_SETCURFOCUS, static_cast<WPARAM>(index)); }
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) { Send(this, TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
int CTabCtrl::HitTest(TCHITTESTINFO* info) const {
  return static_cast<int>(Send(this, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
int CTabCtrl::GetRowCount() const { return static_cast<int>(Send(this, TCM_GETROWCOUNT)); }
