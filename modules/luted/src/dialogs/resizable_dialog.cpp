/*
 * Takes the opening size as the minimum, adds a size grip and passes size changes to the layout,
 * which moves the controls. OnInitDialog sets this up: it measures the window, binds the layout
 * and then registers the grip with it. Turning the minimum off before that also leaves out the
 * grip.
 */
#include "dialogs/resizable_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "pf/controls.h"
#include "pf/gdi.h"

namespace {

// The platform's standard bitmap of a size grip.
constexpr UINT kSizeGripBitmap = 32766;

SIZE WindowSize(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

CResizableDialog::CResizableDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CResizableDialog::~CResizableDialog() {
  // The static only displays the bitmap; this object keeps the handle and deletes it.
  if (m_gripBitmap) ::DeleteObject(m_gripBitmap);
}

BOOL CResizableDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  const SIZE size = WindowSize(m_hWnd);
  m_minWidth = size.cx;
  m_minHeight = size.cy;
  m_layout.Bind(m_hWnd);
  if (m_useMinimum) {
    m_gripBitmap = ::LoadBitmapA(nullptr, MAKEINTRESOURCEA(kSizeGripBitmap));
    if (m_gripBitmap) {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      const RECT place{client.right - kGripSize, client.bottom - kGripSize, client.right, client.bottom};
      // Centred, the static keeps its own size instead of the bitmap's.
      if (m_grip.Create("", WS_CHILD | SS_BITMAP | SS_CENTERIMAGE, place, this, kGripId)) {
        ::SetWindowLongA(m_grip.m_hWnd, GWL_EXSTYLE, ::GetWindowLongA(m_grip.m_hWnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        m_grip.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_gripBitmap));
        m_grip.ShowWindow(SW_SHOW);
        // Left and right edges both follow the width, top and bottom both the height, so the grip
        // moves with the corner and keeps its size.
        m_layout.AddControl(kGripId, kEdgeFollowsWidth, kEdgeFollowsWidth, kEdgeFollowsHeight, kEdgeFollowsHeight);
      }
    }
  }
  return result;
}

void CResizableDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  CDialog::OnGetMinMaxInfo(info);
  if (!info || !m_useMinimum) return;
  // A larger minimum from the base class is kept.
  info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, m_minWidth);
  info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, m_minHeight);
}

void CResizableDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  m_layout.Resize(cx, cy);
}

void CResizableDialog::StepResize(int width, int height) {
  if (width < 0 || height < 0 || !m_hWnd) return;
  const SIZE start = WindowSize(m_hWnd);
  const int dW = width - start.cx;
  const int dH = height - start.cy;
  const int n = std::max(std::abs(dW), std::abs(dH));
  if (n < 1) return;
  constexpr UINT kKeep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // Growing from 100 to 135 wide at the same height gives n = 35 and four steps, to 101, 111, 121
  // and 131; the call after the loop sets 135. The intermediate sizes never pass the target.
  for (int j = 0; j < (n + kStep - 1) / kStep; ++j) {
    const int w = start.cx + dW * (1 + kStep * j) / n;
    const int h = start.cy + dH * (1 + kStep * j) / n;
    SetWindowPos(nullptr, 0, 0, w, h, kKeep);
  }
  SetWindowPos(nullptr, 0, 0, width, height, kKeep);
}
