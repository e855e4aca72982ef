// CAnimateCtrl: each member is the animation control's message.
#include "afx_internal.h"
#include "pf/afxcmn.h"

using namespace pf_afx;

// Drives an animation control by sending ACM messages to m_hWnd, so the window has to be created
// or attached first. Opening a resource, opening a file and closing all use the same message; a
// zero clip closes.
IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

BOOL CAnimateCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(ANIMATE_CLASSA, nullptr, style, rect, parent, id);
}

BOOL CAnimateCtrl::OpenResource(UINT id, HINSTANCE caller) {
  HINSTANCE module = AfxFindResourceHandle(id, PF_RT_CLIP, caller);
  if (!module) {
    // A clip that no module holds also unloads the one shown before.
    Close();
    return FALSE;
  }
  return static_cast<BOOL>(SendMessageA(m_hWnd, ACM_OPENA, reinterpret_cast<WPARAM>(module),
                                        reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(id))));
}

BOOL CAnimateCtrl::Open(LPCSTR fileName) {
  if (!fileName) return Close();
  return static_cast<BOOL>(SendMessageA(m_hWnd, ACM_OPENA, 0, reinterpret_cast<LPARAM>(fileName)));
}

BOOL CAnimateCtrl::Play(UINT from, UINT to, UINT repeats) {
  // The casts through int sign-extend a repeat count of UINT -1, so the control receives -1, play
  // without end, on 64-bit builds too.
  return static_cast<BOOL>(SendMessageA(m_hWnd, ACM_PLAY, static_cast<WPARAM>(static_cast<INT_PTR>(static_cast<int>(repeats))),
                                        MAKELPARAM(from, to)));
}

BOOL CAnimateCtrl::Stop() { return static_cast<BOOL>(SendMessageA(m_hWnd, ACM_STOP, 0, 0)); }

BOOL CAnimateCtrl::Close() {
  SendMessageA(m_hWnd, ACM_OPENA, 0, 0);
  return TRUE;
}

BOOL CAnimateCtrl::Seek(UINT to) { return Play(to, to, 1); }

BOOL CAnimateCtrl::IsPlaying() const { return static_cast<BOOL>(SendMessageA(m_hWnd, ACM_ISPLAYING, 0, 0)); }
