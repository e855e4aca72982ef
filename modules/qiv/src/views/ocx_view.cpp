#include "views/ocx_view.h"

#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/view_notice.h"

IMPLEMENT_DYNCREATE(COcxView, CView)

namespace {
constexpr UINT kScanPendingText = 12023;
}

COcxView::COcxView() {
  if (CMainFrame* frame = QivMainFrame()) frame->m_pImageView = this;
}

COcxView::~COcxView() {
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->m_pImageView == this) frame->m_pImageView = nullptr;
}

void COcxView::OnDraw(CDC*) {}

BOOL COcxView::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= WS_CLIPCHILDREN | WS_MAXIMIZE | WS_GROUP | WS_TABSTOP;
  return CView::PreCreateWindow(cs);
}

void COcxView::OnDestroy() {
  m_bActive = 0;
  m_bImageOpen = 0;
  m_bCreated = 0;
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->m_pImageView == this) frame->m_pImageView = nullptr;
  CView::OnDestroy();
}

BOOL COcxView::Activate(int) { return FALSE; }

BOOL COcxView::Deactivate(int) {
  m_bActive = 0;
  return FALSE;
}

int COcxView::CanCloseImage(int) { return 1; }

int COcxView::QueryClose() { return 1; }

int COcxView::QuerySave(int) { return 1; }

int COcxView::IsModified() { return 0; }

BOOL COcxView::CanCreateLut() { return FALSE; }

int COcxView::GetLutHandle() { return 0; }

BOOL COcxView::SetToolMode(int mode, BOOL) {
  if (mode < 0 || mode > 12) m_nToolMode = 0;
  return FALSE;
}

BOOL COcxView::SetLutBlinking(BOOL) { return FALSE; }

BOOL COcxView::SetColorSpace(int colorSpace) {
  m_nColorSpace = colorSpace;
  return TRUE;
}

BOOL COcxView::TranslateViewerMethod(LPCSTR, int* id) {
  if (id) *id = 0;
  return TRUE;
}

BOOL COcxView::IsViewerMethodAvailable(int) { return FALSE; }

BOOL COcxView::IsViewerMethodActivated(int) { return FALSE; }

int COcxView::OpenImage(int) { return 0; }

int COcxView::OpenArgumentFile(int command, LPCSTR) {
  if (command != qiv::kFileOpen) return 0;
  ShowOwnTab(1);
  return 0;
}

BOOL COcxView::ShowOwnTab(int mode) {
  CMainFrame* frame = QivMainFrame();
  if (!frame) return FALSE;
  const BOOL shown = mode == 0 ? frame->ShowTab(m_nTabIndex) : frame->SwitchToTab(m_nTabIndex);
  frame->ShowToolbarsFor(qiv::kViewerControl);
  return shown;
}

BOOL COcxView::EnableOwnTab(BOOL enable) {
  CMainFrame* frame = QivMainFrame();
  if (!frame || !m_bCreated) return FALSE;
  m_bTabEnabled = enable;
  frame->EnableTab(m_nTabIndex, enable);
  frame->RedrawTabs();
  return TRUE;
}

void COcxView::OnLutMainView() { m_nNamedView = 1; }

int COcxView::ShowDisabledNotice(int reason) {
  if (reason != 5 || m_bTabEnabled) return 0;
  return qiv::ShowViewNotice(kScanPendingText, "Disabled, while a Scan operation pending");
}
