#include "views/ocx_scan.h"

#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/view_notice.h"

IMPLEMENT_DYNCREATE(COcxScan, CView)

namespace {
constexpr UINT kScanDisabledText = 12020;
}

COcxScan::COcxScan() {
  if (CMainFrame* frame = QivMainFrame()) frame->m_pScanView = this;
}

COcxScan::~COcxScan() {
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->m_pScanView == this) frame->m_pScanView = nullptr;
}

void COcxScan::OnDraw(CDC*) {}

BOOL COcxScan::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= WS_CLIPCHILDREN | WS_MAXIMIZE;
  return CView::PreCreateWindow(cs);
}

void COcxScan::OnDestroy() {
  m_bActive = 0;
  m_bCreated = 0;
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->m_pScanView == this) frame->m_pScanView = nullptr;
  CView::OnDestroy();
}

BOOL COcxScan::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL COcxScan::Activate(int) { return FALSE; }

BOOL COcxScan::Deactivate(int) { return FALSE; }

int COcxScan::QueryClose() { return 1; }

BOOL COcxScan::IsColorScanner() {
  m_bCalibAllowed = 0;
  return FALSE;
}

CString COcxScan::GetScannerInfoText(LPCSTR) { return CString(); }

int COcxScan::GetScannerNumber(LPCSTR) { return 0; }

BOOL COcxScan::TranslateScanMethod(LPCSTR, int* id) {
  if (id) *id = 0;
  return FALSE;
}

int COcxScan::SetScanUnit(int) { return 0; }

int COcxScan::ShowDisabledNotice(int reason) {
  if (reason != 6) return 0;
  return qiv::ShowViewNotice(kScanDisabledText, "Disabled");
}
