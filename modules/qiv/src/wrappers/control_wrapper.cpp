/*
 * Hosts a control as a child window: both Create forms end in CreateControl with the derived
 * wrapper's class id.
 */
#include "wrappers/control_wrapper.h"

namespace qiv {

IMPLEMENT_DYNAMIC(CControlWrapper, CWnd)

CControlWrapper::~CControlWrapper() {
  // The handle is tested first because the window may already be gone before its wrapper.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CControlWrapper::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

BOOL CControlWrapper::Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, CFile* persist,
                             BOOL storage) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id, persist, storage);
}

}  // namespace qiv
