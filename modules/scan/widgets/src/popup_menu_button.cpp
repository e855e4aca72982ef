#include "popup_menu_button.h"

#include "pf/controls.h"
#include "pf/menu.h"
#include "scan_widgets_resource.h"

namespace {

constexpr int kArrowWidth = 4;
constexpr int kArrowHeight = 7;
// The arrow bitmap's background, replaced by the button face.
constexpr COLORREF kArrowBackground = RGB(192, 192, 192);

}  // namespace

CPopupMenuButton::CPopupMenuButton() {
  SetMappedBitmap(IDB_SCAN_MENU_ARROW, kArrowWidth, kArrowHeight, kArrowBackground);
}

CPopupMenuButton::~CPopupMenuButton() { m_menu.Detach(); }

void CPopupMenuButton::SetMenu(HMENU menu) {
  m_menu.Detach();
  if (menu) m_menu.Attach(menu);
}

void CPopupMenuButton::DrawItem(LPDRAWITEMSTRUCT item) {
  // The menu covers the button while it is open; its pressed look would only
  // flicker.
  if (m_normal) CPictureButton::DrawItem(item);
}

void CPopupMenuButton::OnLButtonDown(UINT flags, CPoint point) {
  CPictureButton::OnLButtonDown(flags, point);
  ShowMenu();
}

void CPopupMenuButton::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_SPACE) {
    ShowMenu();
    return;
  }
  CPictureButton::OnKeyUp(key, repeat, flags);
}

void CPopupMenuButton::ShowMenu() {
  CRect rect;
  GetWindowRect(&rect);
  m_normal = 0;
  CWnd* parent = GetParent();
  if (::TrackPopupMenu(m_menu.m_hMenu, TPM_LEFTBUTTON, rect.right, rect.top, 0, parent ? parent->m_hWnd : nullptr,
                       nullptr)) {
    // The click that closed the menu on the button must not press it again.
    MSG pending{};
    ::PeekMessageA(&pending, m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
    SendMessage(BM_SETSTATE, FALSE);
  }
  m_normal = 1;
  Invalidate(FALSE);
  UpdateWindow();
}
