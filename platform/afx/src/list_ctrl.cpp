// CListCtrl and CHeaderCtrl: each member is the control's message.
#include <string>

#include "afx_internal.h"
#include "pf/afxcmn.h"

using namespace pf_afx;

// Turns calls on a header or list control into the control's messages and casts the answers back
// to the caller's types. Rows, columns and colours live in the control and no copy is kept here,
// so the calls need an existing window. Shorter overloads fill an LVITEMA or LVCOLUMNA and pass it
// to the overload that sends it. Owner drawing runs the other way: WM_DRAWITEM arrives through
// OnChildNotify and ends in DrawItem.
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// SendMessageA returns only after the control has answered, which is why callers may pass pointers
// to structs on their own stack.
LRESULT Send(const CWnd* wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageA(wnd->m_hWnd, message, wParam, lParam);
}

// Accepts const pointers too, since a cast to an integer drops the const; whether the struct is
// read or written depends on the message.
template <typename T>
LPARAM Ptr(T* p) {
  return reinterpret_cast<LPARAM>(p);
}

// Widens with the sign: on a 64-bit build -1 becomes all ones, not 0xFFFFFFFF, so messages that
// take -1 as an index still see it as -1.
WPARAM Index(int index) { return static_cast<WPARAM>(static_cast<INT_PTR>(index)); }

}  // namespace

// ---------------------------------------------------------------------------
// CHeaderCtrl

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_HEADERA, nullptr, style, rect, parent, id);
}
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(Send(this, HDM_GETITEMCOUNT)); }
BOOL CHeaderCtrl::GetItem(int index, HDITEMA* item) const {
  return static_cast<BOOL>(Send(this, HDM_GETITEMA, Index(index), Ptr(item)));
}
BOOL CHeaderCtrl::SetItem(int index, HDITEMA* item) {
  return static_cast<BOOL>(Send(this, HDM_SETITEMA, Index(index), Ptr(item)));
}
int CHeaderCtrl::InsertItem(int index, HDITEMA* item) {
  return static_cast<int>(Send(this, HDM_INSERTITEMA, Index(index), Ptr(item)));
}
BOOL CHeaderCtrl::DeleteItem(int index) { return static_cast<BOOL>(Send(this, HDM_DELETEITEM, Index(index))); }
BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const {
  return static_cast<BOOL>(Send(this, HDM_GETITEMRECT, Index(index), Ptr(rect)));
}

// ---------------------------------------------------------------------------
// CListCtrl

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_LISTVIEWA, nullptr, style, rect, parent, id);
}

// Draws nothing by itself; a derived class for an owner-drawn list paints the row here.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // The message counts as handled whatever DrawItem did. The result pointer is optional.
    if (result) *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

int CListCtrl::InsertColumn(int column, const LVCOLUMNA* info) {
  return static_cast<int>(Send(this, LVM_INSERTCOLUMNA, Index(column), Ptr(info)));
}
int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMNA info{};
  // The control looks only at fields whose mask bit is set, so width and subItem join the mask
  // only when given, with -1 meaning not given. Width 80 with subItem -1 sets the text, format and
  // width bits and leaves iSubItem out.
  info.mask = LVCF_TEXT | LVCF_FMT;
  // The struct also serves for reading text back and so has a non-const pointer; an insert only
  // reads it. A null heading becomes an empty one.
  info.pszText = const_cast<LPSTR>(heading ? heading : "");
  info.fmt = format;
  if (width != -1) {
    info.mask |= LVCF_WIDTH;
    info.cx = width;
  }
  if (subItem != -1) {
    info.mask |= LVCF_SUBITEM;
    info.iSubItem = subItem;
  }
  return InsertColumn(column, &info);
}
BOOL CListCtrl::GetColumn(int column, LVCOLUMNA* info) const {
  return static_cast<BOOL>(Send(this, LVM_GETCOLUMNA, Index(column), Ptr(info)));
}
BOOL CListCtrl::SetColumn(int column, const LVCOLUMNA* info) {
  return static_cast<BOOL>(Send(this, LVM_SETCOLUMNA, Index(column), Ptr(info)));
}
BOOL CListCtrl::DeleteColumn(int column) { return static_cast<BOOL>(Send(this, LVM_DELETECOLUMN, Index(column))); }
int CListCtrl::GetColumnWidth(int column) const { return static_cast<int>(Send(this, LVM_GETCOLUMNWIDTH, Index(column))); }
BOOL CListCtrl::SetColumnWidth(int column, int width) {
  // MAKELPARAM keeps the low 16 bits, so the special widths -1 and -2 travel as 0xFFFF and 0xFFFE.
  return static_cast<BOOL>(Send(this, LVM_SETCOLUMNWIDTH, Index(column), MAKELPARAM(width, 0)));
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  // Null unless the wrapper found for the window really is a CHeaderCtrl, so callers must check
  // the result.
  return dynamic_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(this, LVM_GETHEADER))));
}

int CListCtrl::GetItemCount() const { return static_cast<int>(Send(this, LVM_GETITEMCOUNT)); }
// The row comes from the item's iItem; wParam is unused and stays 0. The result is the new row, or
// -1 on failure.
int CListCtrl::InsertItem(const LVITEMA* item) { return static_cast<int>(Send(this, LVM_INSERTITEMA, 0, Ptr(item))); }
int CListCtrl::InsertItem(int index, LPCSTR text) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  // A request only: a sorting list may place the row elsewhere, so later calls should use the
  // returned index.
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text ? text : "");
  return InsertItem(&item);
}
int CListCtrl::InsertItem(int index, LPCSTR text, int image) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text ? text : "");
  item.iImage = image;
  return InsertItem(&item);
}
BOOL CListCtrl::DeleteItem(int index) { return static_cast<BOOL>(Send(this, LVM_DELETEITEM, Index(index))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(Send(this, LVM_DELETEALLITEMS)); }
BOOL CListCtrl::GetItem(LVITEMA* item) const { return static_cast<BOOL>(Send(this, LVM_GETITEMA, 0, Ptr(item))); }
BOOL CListCtrl::SetItem(const LVITEMA* item) { return static_cast<BOOL>(Send(this, LVM_SETITEMA, 0, Ptr(item))); }
BOOL CListCtrl::SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                        LPARAM data) {
  LVITEMA item{};
  // Only the fields named in mask take effect, so callers pass null or 0 for the rest, as
  // SetItemData does.
  item.mask = mask;
  item.iItem = index;
  item.iSubItem = subItem;
  // Null is passed on as it is, unlike in InsertItem, because the text may not be part of the
  // mask.
  item.pszText = const_cast<LPSTR>(text);
  item.iImage = image;
  item.state = state;
  item.stateMask = stateMask;
  item.lParam = data;
  return SetItem(&item);
}
int CListCtrl::GetItemText(int index, int subItem, LPSTR buffer, int size) const {
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = size;
  // The row travels in wParam and the message implies text, so iItem and mask stay 0. The result
  // is the number of characters copied.
  return static_cast<int>(Send(this, LVM_GETITEMTEXTA, Index(index), Ptr(&item)));
}
CString CListCtrl::GetItemText(int index, int subItem) const {
  // The buffer grows until the text fits with room to spare.
  std::string buffer(256, '\0');
  // A cut-off text fills the buffer and looks the same as an exact fit, so a result close to the
  // size is not believed. With 256 bytes up to 251 characters are accepted; 252 or more lead to
  // another try with 512, which accepts up to 507.
  for (;;) {
    const int got = GetItemText(index, subItem, buffer.data(), static_cast<int>(buffer.size()));
    if (got < static_cast<int>(buffer.size()) - 4) {
      // Cuts the zero padding off, so the string ends at the text's own length.
      buffer.resize(static_cast<std::size_t>(got));
      return CString(buffer);
    }
    buffer.assign(buffer.size() * 2, '\0');
  }
}
BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<LPSTR>(text ? text : "");
  return static_cast<BOOL>(Send(this, LVM_SETITEMTEXTA, Index(index), Ptr(&item)));
}
DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // 0 means either that the row could not be read or that its data is 0; the two cannot be told
  // apart.
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  // The data belongs to the row as a whole, hence column 0, and LVIF_PARAM alone leaves text,
  // image and state untouched.
  return SetItem(index, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data));
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
  // Bits outside mask come back as 0.
  return static_cast<UINT>(Send(this, LVM_GETITEMSTATE, Index(index), static_cast<LPARAM>(mask)));
}
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEMA item{};
  item.state = state;
  // Only the bits in mask change: state 0 with mask LVIS_SELECTED deselects the row and leaves its
  // focus alone. Index -1 applies the change to all rows.
  item.stateMask = mask;
  return static_cast<BOOL>(Send(this, LVM_SETITEMSTATE, Index(index), Ptr(&item)));
}
int CListCtrl::GetNextItem(int index, int flags) const {
  // The search starts after index, so -1 includes row 0. The result is -1 when no further row
  // matches.
  return static_cast<int>(Send(this, LVM_GETNEXTITEM, Index(index), MAKELPARAM(flags, 0)));
}
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(Send(this, LVM_GETSELECTEDCOUNT)); }
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int first = GetNextItem(-1, LVNI_SELECTED);
  // A position is the row plus one, because row 0 would otherwise be the null that means the end.
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(first) + 1);
}
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
  // The position must not be null on entry. With rows 0 and 3 selected, position 1 returns row 0
  // and becomes 4; then 4 returns row 3 and becomes null, which ends the caller's loop.
  const int row = static_cast<int>(reinterpret_cast<INT_PTR>(position)) - 1;
  // Looked up before the row is returned, so the caller may deselect that row without losing its
  // place.
  const int next = GetNextItem(row, LVNI_SELECTED);
  position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(next) + 1);
  return row;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  if (!rect) return FALSE;
  // The message reads which part of the row is wanted from left, then overwrites the whole
  // rectangle with the answer.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(Send(this, LVM_GETITEMRECT, Index(index), Ptr(rect)));
}
BOOL CListCtrl::GetSubItemRect(int index, int subItem, int code, CRect& rect) const {
  // The message takes its input in the rectangle: the wanted part in left and the column in top.
  RECT r{code, subItem, 0, 0};
  const BOOL ok = static_cast<BOOL>(Send(this, LVM_GETSUBITEMRECT, Index(index), Ptr(&r)));
  // The caller's rectangle keeps its old value on failure.
  if (ok) rect = r;
  return ok;
}
int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  const int row = HitTest(&info);
  // The flags say which part of the control was hit, and are worth reading even when the row is
  // -1.
  if (flags) *flags = info.flags;
  return row;
}
int CListCtrl::HitTest(LVHITTESTINFO* info) const { return static_cast<int>(Send(this, LVM_HITTEST, 0, Ptr(info))); }
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) {
  return static_cast<int>(Send(this, LVM_SUBITEMHITTEST, 0, Ptr(info)));
}
BOOL CListCtrl::EnsureVisible(int index, BOOL partialOk) {
  return static_cast<BOOL>(Send(this, LVM_ENSUREVISIBLE, Index(index), partialOk));
}
BOOL CListCtrl::Scroll(CSize size) {
  // Both distances are signed: a negative cx scrolls left and a negative cy scrolls up.
  return static_cast<BOOL>(Send(this, LVM_SCROLL, Index(static_cast<int>(size.cx)), static_cast<LPARAM>(size.cy)));
}
BOOL CListCtrl::RedrawItems(int first, int last) {
  return static_cast<BOOL>(Send(this, LVM_REDRAWITEMS, Index(first), static_cast<LPARAM>(last)));
}
BOOL CListCtrl::Update(int index) { return static_cast<BOOL>(Send(this, LVM_UPDATE, Index(index))); }
int CListCtrl::GetTopIndex() const { return static_cast<int>(Send(this, LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(Send(this, LVM_GETCOUNTPERPAGE)); }
int CListCtrl::GetStringWidth(LPCSTR text) const {
  return static_cast<int>(Send(this, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
}

CEdit* CListCtrl::EditLabel(int index) {
  // Null when editing did not start, or when the edit window's wrapper is not a CEdit.
  return dynamic_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(this, LVM_EDITLABELA, Index(index)))));
}
CEdit* CListCtrl::GetEditControl() const {
  return dynamic_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(this, LVM_GETEDITCONTROL))));
}

HIMAGELIST CListCtrl::SetImageList(CImageList* images, int which) {
  // A null images takes the current list off. The one set before comes back as a bare handle, not
  // a wrapper.
  return reinterpret_cast<HIMAGELIST>(
      Send(this, LVM_SETIMAGELIST, Index(which), reinterpret_cast<LPARAM>(images ? images->m_hImageList : nullptr)));
}
HIMAGELIST CListCtrl::GetImageList(int which) const {
  return reinterpret_cast<HIMAGELIST>(Send(this, LVM_GETIMAGELIST, Index(which)));
}
COLORREF CListCtrl::GetTextColor() const { return static_cast<COLORREF>(Send(this, LVM_GETTEXTCOLOR)); }
BOOL CListCtrl::SetTextColor(COLORREF color) { return static_cast<BOOL>(Send(this, LVM_SETTEXTCOLOR, 0, color)); }
COLORREF CListCtrl::GetBkColor() const { return static_cast<COLORREF>(Send(this, LVM_GETBKCOLOR)); }
BOOL CListCtrl::SetBkColor(COLORREF color) { return static_cast<BOOL>(Send(this, LVM_SETBKCOLOR, 0, color)); }
COLORREF CListCtrl::GetTextBkColor() const { return static_cast<COLORREF>(Send(this, LVM_GETTEXTBKCOLOR)); }
BOOL CListCtrl::SetTextBkColor(COLORREF color) { return static_cast<BOOL>(Send(this, LVM_SETTEXTBKCOLOR, 0, color)); }
DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(Send(this, LVM_GETEXTENDEDLISTVIEWSTYLE)); }
DWORD CListCtrl::SetExtendedStyle(DWORD style) {
  // The 0 in wParam means no mask, so the given style replaces all extended styles. To add one,
  // combine it with GetExtendedStyle first.
  return static_cast<DWORD>(Send(this, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}
