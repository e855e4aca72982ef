/*
 * Builds a main frame by hand, with a child frame and three tabs, and drives it without the
 * application's own message loop. Controls are registered before any view is created, then come
 * the application object, the frames and the tabs, and last the private tab indexes are set
 * through Peek. Messages are handled only when a test pumps them, so setting up and tearing down
 * both pump after changing windows.
 */
#include "qiv_test_support.h"

#include "fake_control_support.h"
#include "window_picture.h"
#include "qiv_test_access.h"

namespace qiv_test {

void Pump() {
  MSG msg;
  // The bound of 50 messages ends the loop even if handling a message keeps posting new ones.
  for (int round = 0; round < 50 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

void TabbedFrame::RegisterControls() { RegisterFakeControls(); }

void TabbedFrame::SetUp() {
  ASSERT_NO_FATAL_FAILURE(RegisterControls());
  app = new CQivApp;
  frame = new CMainFrame;
  ASSERT_TRUE(frame->Create(nullptr, "qiv", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 420)));
  app->m_pMainWnd = frame;
  child = new CMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "tabs", WS_CHILD | WS_VISIBLE | WS_MAXIMIZE, CFrameWnd::rectDefault, frame));
  tabs = &frame->Tabs();
  ASSERT_TRUE(tabs->Create(WS_CHILD | WS_VISIBLE, child, qiv::kTabWindow));
  CCreateContext context;
  const struct {
    const char* title;
    CRuntimeClass* view;
    UINT id;
    UINT disabledIcon;
    BOOL enabled;
  } tabsToMake[] = {
      {"Scan", RUNTIME_CLASS(COcxScan), 130, 143, TRUE},
      {"View", RUNTIME_CLASS(COcxView), 140, 142, TRUE},
      {"Feature", RUNTIME_CLASS(COcxHistogram), 112, 141, FALSE},
  };
  int index = 0;
  for (const auto& tab : tabsToMake) {
    ASSERT_TRUE(tabs->AddTab(tab.title, child, &context, tab.view)) << tab.title;
    tabs->SetTabIcon(index, tab.id);
    tabs->SetTabDisabledIcon(index, tab.disabledIcon);
    tabs->SetTabEnabled(index, tab.enabled);
    ++index;
  }
  ASSERT_NE(frame->ScanView(), nullptr);
  ASSERT_NE(frame->ImageView(), nullptr);
  ASSERT_NE(frame->FeatureView(), nullptr);
  // These indexes repeat the order of tabsToMake: Scan 0, View 1, Feature 2.
  qiv_test::Peek(frame->ScanView()).m_nTabIndex = 0;
  qiv_test::Peek(frame->ImageView()).m_nTabIndex = 1;
  qiv_test::Peek(frame->ImageView()).m_bCreated = 1;
  qiv_test::Peek(frame->FeatureView()).m_tabIndex = 2;
  frame->ShowToolbarsFor(qiv::kScanControl);
  tabs->SelectTab(0);
  frame->ShowWindow(SW_SHOW);
  Pump();
  SettleWindows();
}

void TabbedFrame::TearDown() {
  if (frame) frame->DestroyWindow();
  Pump();
  // The frame deletes itself when its window is destroyed, so the application must not keep the
  // pointer.
  if (app) app->m_pMainWnd = nullptr;
  delete app;
}

void TabbedFrame::ClickStrip(CPoint point) {
  tabs->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

}  // namespace qiv_test
