// The control wrappers: each member is the control's message.
#include "afx_internal.h"
#include "pf/afxcmn.h"

using namespace pf_afx;

// Wraps the standard and common controls, passing each call to the window in m_hWnd, which must
// exist by then. Most results are the control's own, so errors such as CB_ERR come back to the
// caller unchanged. The work done here is in packing ranges into 16-bit halves, reading text in
// two steps and describing tooltip tools, where FillInToolInfo makes adding, updating and reading
// agree on which tool is meant.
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

// Takes a const object because only its handle is read, which lets the const getters send messages
// too.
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

// ---------------------------------------------------------------------------
// CButton

BOOL CButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_BUTTONA, text, style, rect, parent, id);
}
// Draws nothing; a derived class overrides it for a button with the owner-draw style.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Handles the owner-draw request that the parent passes back to the button. TRUE in `result` tells
// the sender it was drawn; `result` may be null.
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
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  // Asks for the positions through pointers because the message's return value packs them into 16
  // bits each, too small for positions above 65535.
  Send(this, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
void CEdit::SetSel(int start, int end, BOOL noScroll) {
  // As the edit control defines it, 0 and -1 select all the text, and a start of -1 removes the
  // selection.
  Send(this, EM_SETSEL, static_cast<WPARAM>(start), end);
  // Setting the selection doesn't scroll by itself; this second message brings the caret into
  // view.
  if (!noScroll) Send(this, EM_SCROLLCARET);
}
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(Send(this, EM_SETREADONLY, readOnly)); }

// ---------------------------------------------------------------------------
// CComboBox

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_COMBOBOXA, nullptr, style, rect, parent, id);
}
int CComboBox::GetCount() const { return static_cast<int>(Send(this, CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(Send(this, CB_GETCURSEL)); }
// The control sends no CBN_SELCHANGE for a selection made by message, so the caller has to do
// whatever follows from the change.
int CComboBox::SetCurSel(int index) { return static_cast<int>(Send(this, CB_SETCURSEL, static_cast<WPARAM>(index))); }
// A bad index gives CB_ERR, which here has all bits set and can't be told from an item that stores
// that value.
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(Send(this, CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(Send(this, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// `buffer` must hold GetLBTextLen characters and the terminator; the message carries no size to
// stop at.
int CComboBox::GetLBText(int index, LPSTR buffer) const {
  return static_cast<int>(Send(this, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  const int length = GetLBTextLen(index);
  // A bad index makes the length CB_ERR, -1, which must not reach the size computation below.
  if (length < 0) {
    text.Empty();
    return;
  }
  // One more than the length, for the terminator the control writes, and cut off again afterwards:
  // "abc" needs 4 bytes and is trimmed to 3.
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  GetLBText(index, buffer.data());
  buffer.resize(static_cast<std::size_t>(length));
  text = CString(buffer);
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(Send(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
void CComboBox::ShowDropDown(BOOL show) { Send(this, CB_SHOWDROPDOWN, show); }
int CComboBox::AddString(LPCSTR text) { return static_cast<int>(Send(this, CB_ADDSTRING, 0, Text(text))); }
int CComboBox::DeleteString(UINT index) { return static_cast<int>(Send(this, CB_DELETESTRING, index)); }
// Index -1 appends. Unlike AddString, this doesn't sort, even in a combo box with the sort style.
int CComboBox::InsertString(int index, LPCSTR text) {
  return static_cast<int>(Send(this, CB_INSERTSTRING, static_cast<WPARAM>(index), Text(text)));
}
void CComboBox::ResetContent() { Send(this, CB_RESETCONTENT); }

// ---------------------------------------------------------------------------
// CSpinButtonCtrl

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  // The former buddy may come back as a temporary object, which CleanTempMaps deletes, so the
  // pointer shouldn't be kept.
  return CWnd::FromHandle(
      reinterpret_cast<HWND>(Send(this, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(Send(this, UDM_GETBUDDY))); }
int CSpinButtonCtrl::SetPos(int position) {
  // Returns the previous position. The cast to SHORT restores the sign: 0xFFFB comes back as -5,
  // not 65531.
  return static_cast<SHORT>(LOWORD(Send(this, UDM_SETPOS, 0, MAKELPARAM(position, 0))));
}
// The upper limit goes in the low word and the lower in the high word, the reverse of the progress
// bar's message. Both must fit in 16 signed bits.
void CSpinButtonCtrl::SetRange(int lower, int upper) { Send(this, UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
DWORD CSpinButtonCtrl::GetRange() const { return static_cast<DWORD>(Send(this, UDM_GETRANGE)); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  const DWORD range = GetRange();
  // Undoes the packing of SetRange: for -10 to 100 the value is 0xFFF60064, whose high word gives
  // -10 and low word 100.
  lower = static_cast<SHORT>(HIWORD(range));
  upper = static_cast<SHORT>(LOWORD(range));
}

// ---------------------------------------------------------------------------
// CProgressCtrl

void CProgressCtrl::SetRange(short lower, short upper) { Send(this, PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }

// ---------------------------------------------------------------------------
// CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

void CToolTipCtrl::Activate(BOOL activate) { Send(this, TTM_ACTIVATE, activate); }

// Identifies a tool in one of two ways. With toolId 0 the whole window is the tool, known by its
// handle and reported to its parent; otherwise it is an area of the window known by its number.
// Calls about the same tool must pass the same window and toolId, or the control won't find it.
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
  // The rectangle matters only for numbered tools; the control ignores it when the tool is a whole
  // window.
  if (rect) info.rect = *rect;
  // Lets the tooltip watch the tool's mouse messages itself, so tools added here don't depend on
  // RelayEvent. Added with |= to keep the TTF_IDISHWND that FillInToolInfo may have set.
  info.uFlags |= TTF_SUBCLASS;
  info.hinst = AfxFindResourceHandle(textId, PF_RT_STRING, caller);
  // Passes the string's id, not its text; the tooltip loads it from the module in `hinst`.
  info.lpszText = MAKEINTRESOURCEA(textId);
  return static_cast<BOOL>(Send(this, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::RelayEvent(LPMSG msg) { Send(this, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR toolId) {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  // The cast is needed only because the structure's member isn't const; the message reads the
  // text.
  info.lpszText = const_cast<LPSTR>(text);
  Send(this, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& text, CWnd* window, UINT_PTR toolId) const {
  TOOLINFOA info;
  FillInToolInfo(info, window, toolId);
  // Starts zeroed, so a tool the control doesn't know gives an empty string.
  char buffer[1024] = {};
  info.lpszText = buffer;
  Send(this, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&info));
  text = buffer;
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(Send(this, TTM_GETTOOLCOUNT)); }

// ---------------------------------------------------------------------------
// CTabCtrl

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_TABCONTROLA, nullptr, style, rect, parent, id);
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(Send(this, TCM_GETITEMCOUNT)); }
BOOL CTabCtrl::GetItem(int index, TCITEMA* item) const {
  return static_cast<BOOL>(Send(this, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
LONG CTabCtrl::InsertItem(int index, TCITEMA* item) {
  return static_cast<LONG>(Send(this, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
LONG CTabCtrl::InsertItem(int index, LPCSTR text) {
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  // The structure serves for reading items too, hence its non-const pointer; inserting only reads
  // the text.
  item.pszText = const_cast<LPSTR>(text);
  return InsertItem(index, &item);
}
BOOL CTabCtrl::DeleteItem(int index) { return static_cast<BOOL>(Send(this, TCM_DELETEITEM, static_cast<WPARAM>(index))); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(Send(this, TCM_GETCURSEL)); }
// The control sends no TCN_SELCHANGE for this, so the caller has to switch the page itself.
int CTabCtrl::SetCurSel(int index) { return static_cast<int>(Send(this, TCM_SETCURSEL, static_cast<WPARAM>(index))); }
// Changes `rect` in place: with `larger` from a display area to the window around it, otherwise
// from the window to its display area.
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) { Send(this, TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
