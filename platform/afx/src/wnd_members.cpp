// The members of window objects that call the window layer.
#include <algorithm>

#include "afx_internal.h"

using namespace pf_afx;

namespace {

// Carries out operations on a window by passing the object's handle to the matching system call.
// Windows, fonts and device contexts come back as objects through FromHandle, so a returned window
// may be a temporary that lasts only until CleanTempMaps. The methods do not check m_hWnd, so a
// window should be attached first. This helper serves SetWindowPos: it compares the z-order
// markers by address before it reads a handle.
HWND InsertAfterHandle(const CWnd* insertAfter) {
  // Null has the same value as HWND_TOP, so a caller that wants the order left alone must pass
  // SWP_NOZORDER.
  if (!insertAfter) return nullptr;
  if (insertAfter == &wndTop) return HWND_TOP;
  if (insertAfter == &wndBottom) return HWND_BOTTOM;
  if (insertAfter == &wndTopMost) return HWND_TOPMOST;
  if (insertAfter == &wndNoTopMost) return HWND_NOTOPMOST;
  return insertAfter->m_hWnd;
}

}  // namespace

// Family.

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
// Gives the bare handle without making a temporary object; child must not be null.
void CWnd::GetDlgItem(int id, HWND* child) const { *child = ::GetDlgItem(m_hWnd, id); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT flag) const { return FromHandle(::GetWindow(m_hWnd, flag)); }

// State and looks.

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

void CWnd::SetWindowText(LPCSTR text) { SetWindowTextA(m_hWnd, text); }

void CWnd::GetWindowText(CString& text) const {
  const int length = GetWindowTextLengthA(m_hWnd);
  // One extra byte holds the terminating null, which GetWindowTextA counts in the size. For "OK"
  // the length is 2, the buffer 3 and the copied count 2, to which the buffer is then cut.
  std::string buffer(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  const int got = GetWindowTextA(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
  buffer.resize(static_cast<std::size_t>(std::max(got, 0)));
  text = CString(buffer);
}

int CWnd::GetWindowTextLength() const { return GetWindowTextLengthA(m_hWnd); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  return font ? CFont::FromHandle(font) : nullptr;
}

BOOL CWnd::SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }

// Dialog items.

void CWnd::SetDlgItemText(int id, LPCSTR text) { SetDlgItemTextA(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  // A missing item empties text, so no earlier value is left in it.
  if (!item) {
    text.Empty();
    return 0;
  }
  FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }

// Geometry.

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
  return ::SetWindowPos(m_hWnd, InsertAfterHandle(insertAfter), x, y, width, height, flags);
}

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
// A RECT is laid out as two points, so both corners are converted in one call.
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2); }

// A child is centred in its parent's client area, or over alternateOwner once that rectangle is
// mapped into the parent's coordinates. A top-level window is centred over alternateOwner or its
// owner, and on the screen if that window is absent, hidden or minimised.
void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT own;
  ::GetWindowRect(m_hWnd, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  RECT area;
  const bool child = (GetStyle() & WS_CHILD) != 0;
  HWND center = alternateOwner ? alternateOwner->m_hWnd : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
  if (child) {
    ::GetClientRect(::GetParent(m_hWnd), &area);
    if (alternateOwner) {
      ::GetWindowRect(alternateOwner->m_hWnd, &area);
      ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&area), 2);
    }
  } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
    ::GetWindowRect(center, &area);
  } else {
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  // Example: an area from 100 to 500 and a width of 200 give x = (100 + 500 - 200) / 2 = 200,
  // leaving 100 on each side.
  const int x = (area.left + area.right - width) / 2;
  const int y = (area.top + area.bottom - height) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) { return ::SetWindowPlacement(m_hWnd, placement); }

// Painting.

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

BOOL CWnd::RedrawWindow(LPCRECT updateRect, CRgn* updateRegion, UINT flags) {
  return ::RedrawWindow(m_hWnd, updateRect, updateRegion ? static_cast<HRGN>(updateRegion->m_hObject) : nullptr, flags);
}

int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  // Read first, because erasing the entry below destroys a temporary dc; the caller must not use
  // that pointer again.
  HDC handle = dc->m_hDC;
  const int result = ::ReleaseDC(m_hWnd, handle);
  // The temporary object of the released DC goes with it.
  State().tempDCs.erase(handle);
  return result;
}

void CWnd::ScrollWindow(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect) {
  ::ScrollWindow(m_hWnd, dx, dy, scrollRect, clipRect);
}

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  if (!info) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  // The system call answers with the scroll position, where 0 is a valid value, so its result is
  // not used as success.
  return TRUE;
}
int CWnd::GetScrollLimit(int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (!::GetScrollInfo(m_hWnd, bar, &info)) return 0;
  // The highest position the thumb can reach. A range of 0 to 99 with a page of 10 gives 99 - 9 =
  // 90; a page of 0 takes nothing off. A page larger than the range gives nMin.
  return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

// Input.

void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
// With a null proc the timer arrives as WM_TIMER and reaches OnTimer.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
