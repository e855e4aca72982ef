// What qiv's tests share: an application object with a main frame whose
// one child frame carries the tab window with the Scan, View and Feature
// tabs, as the program builds them, without the hosted controls.
#pragma once

#include <gtest/gtest.h>

#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/ocx_calib.h"
#include "views/ocx_histogram.h"
#include "views/ocx_scan.h"
#include "views/ocx_view.h"

namespace qiv_test {

// Handles the thread's pending messages.
void Pump();

// A main frame (without its bars) and a child frame holding the tab window
// with the three standard tabs; the Feature tab is disabled.
class TabbedFrame : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sends a click (button up) at `point` of the tab strip.
  void ClickStrip(CPoint point);

  // False: the test registered the control modules the views are to host.
  bool registerFakes = true;
  CQivApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CMDIChildWnd* child = nullptr;
  CTabWnd* tabs = nullptr;
};

// The tabbed frame built inside another fixture (one that records the fake
// controls' calls, or scripts them before the views start).
struct TabbedFrameParts : TabbedFrame {
  void TestBody() override {}
  void Build() { SetUp(); }
  void Drop() { TearDown(); }
  using TabbedFrame::app;
  using TabbedFrame::frame;
  using TabbedFrame::tabs;
  using TabbedFrame::registerFakes;
};

}  // namespace qiv_test
