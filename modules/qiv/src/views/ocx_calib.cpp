#include "views/ocx_calib.h"

#include "frame/main_frame.h"

IMPLEMENT_DYNCREATE(COcxCalib, CView)

COcxCalib::COcxCalib() {
  if (CMainFrame* frame = QivMainFrame()) frame->m_pCalibView = this;
}

COcxCalib::~COcxCalib() {
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->m_pCalibView == this) frame->m_pCalibView = nullptr;
}

void COcxCalib::OnDraw(CDC*) {}

void COcxCalib::OnDestroy() {
  m_bCreated = 0;
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->m_pCalibView == this) frame->m_pCalibView = nullptr;
  CView::OnDestroy();
}
