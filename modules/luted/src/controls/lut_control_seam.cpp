#include "lut_control_seam.h"

#include "pf/afxwin.h"
#include "pf/resources.h"

namespace {
HWND WindowOf(CWnd* wnd) { return wnd ? wnd->m_hWnd : nullptr; }
}  // namespace

void CLutControlSeam::ShowStopBox(UINT stringId) {
  char text[512] = {};
  ::LoadStringA(PfThisModule(), stringId, text, sizeof text);
  ::MessageBoxA(m_owner.m_hWnd, text, "", MB_OK | MB_ICONSTOP);
}

void CLutControlSeam::ShowErrorBox(CWnd* parent, const CString& text) {
  HWND owner = WindowOf(parent);
  ::MessageBoxA(owner ? owner : m_owner.m_hWnd, static_cast<const char*>(text), "", MB_OK | MB_ICONSTOP);
}

void CLutControlSeam::BeginWaitCursor(CWnd*) {
  // Nested waits keep the cursor of the outermost one to restore.
  if (m_waits++ == 0) m_before = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
}

void CLutControlSeam::EndWaitCursor(CWnd*) {
  if (m_waits == 0) return;
  if (--m_waits == 0) ::SetCursor(m_before);
}
