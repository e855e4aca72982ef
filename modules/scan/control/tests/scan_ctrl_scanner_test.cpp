// The scan control driven by a host over an emulated scanner of the
// simulated bus: the host's start (settings root, scanner search, first
// activation) with its events, the unit after activation, the scanner's
// address, closing while ready, the layout of the child windows and a
// picture of the control.
#include <algorithm>
#include <vector>

#include "scan_ctrl_test_support.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"

namespace {

using namespace scan_ctrl_test;

// The visible children of `parent`, in its client coordinates.
std::vector<RECT> VisibleChildren(HWND parent) {
  std::vector<RECT> rects;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    RECT r;
    ::GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    rects.push_back(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  }
  return rects;
}

bool Has(const std::vector<RECT>& rects, const RECT& wanted) {
  return std::any_of(rects.begin(), rects.end(), [&](const RECT& r) {
    return r.left == wanted.left && r.top == wanted.top && r.right == wanted.right && r.bottom == wanted.bottom;
  });
}

class ScanCtrlStarted : public ScanCtrlTest {
 protected:
  void SetUp() override {
    ScanCtrlTest::SetUp();
    InstallScanners({3});
    ASSERT_NO_FATAL_FAILURE(Place(kWidth, kHeight));
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  static constexpr int kWidth = 760;
  static constexpr int kHeight = 560;
};

TEST_F(ScanCtrlStarted, FirstActivationAnnouncesTheScannerThenEveryPane) {
  using namespace scan_dispid;
  std::vector<DISPID> ids = events_->Ids();
  const auto changed = std::find(ids.begin(), ids.end(), kScannerChanged);
  ASSERT_NE(changed, ids.end()) << "no ScannerChanged";
  std::vector<LONG> panes;
  for (const auto& e : events_->Events())
    if (e.id == kUpdateStatusBar) panes.push_back(e.values.at(0));
  ASSERT_GE(panes.size(), 4u);
  EXPECT_EQ(std::vector<LONG>(panes.end() - 4, panes.end()), (std::vector<LONG>{1, 2, 3, 4}));
  EXPECT_EQ(events_->Events().back().types, (std::vector<VARTYPE>{VT_I2})) << "the pane is a 16-bit integer";
  EXPECT_NE(I4(kIsPhysicalScannerPresent), 0);
  EXPECT_EQ(I4(kGetScannerHandle), 3) << "adapter 0, target 3";
  EXPECT_EQ(Pane(2), "Scan to file");
  // A second activation makes no new children and announces only the panes.
  events_->Clear();
  EXPECT_EQ(I4(kBxlActivate, {Arg::I4(1)}), 1);
  EXPECT_EQ(events_->ValuesOf(kUpdateStatusBar), (std::vector<LONG>{1, 2, 3, 4}));
  EXPECT_EQ(events_->CountOf(kScannerChanged), 0u);
}

TEST_F(ScanCtrlStarted, UnitAfterActivationIsMillimetresOrInches) {
  using namespace scan_dispid;
  EXPECT_EQ(I4(kSetUnit, {Arg::I4(2000)}), 0) << "scanner units are no unit of the host";
  events_->Clear();
  EXPECT_EQ(I4(kSetUnit, {Arg::I4(2001)}), 1);
  EXPECT_EQ(events_->ValuesOf(kUpdateStatusBar), (std::vector<LONG>{3})) << "the paper pane follows the unit";
  const std::string millimetres = Pane(3);
  EXPECT_EQ(I4(kSetUnit, {Arg::I4(2002)}), 1);
  EXPECT_NE(Pane(3), millimetres);
}

TEST_F(ScanCtrlStarted, ClosingWhileReadyAsksNothing) {
  suite_test::ScriptedMessageBoxes boxes(IDNO);
  EXPECT_NE(I4(scan_dispid::kCanClose), 0);
  EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ScanCtrlStarted, ChildWindowsFillTheControl) {
  const std::vector<RECT> children = VisibleChildren(window_);
  // The scan panel sits at (2, 2); the previews take the rest.
  const auto panel = std::find_if(children.begin(), children.end(),
                                  [](const RECT& r) { return r.left == 2 && r.top == 2; });
  ASSERT_NE(panel, children.end()) << "no scan panel at (2, 2)";
  const int panelWidth = panel->right - panel->left + 2;
  const int panelHeight = panel->bottom - panel->top + 2;
  EXPECT_TRUE(Has(children, RECT{panelWidth + 2, 0, kWidth, kHeight}))
      << "the scroll window reaches the right and the bottom edge while the labels are hidden";
  EXPECT_TRUE(Has(children, RECT{2, panelHeight + 2, panelWidth, kHeight})) << "the side window under the panel";
  // A new size lays the windows out again.
  ::SetWindowPos(window_, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
  PumpPending();
  EXPECT_TRUE(Has(VisibleChildren(window_), RECT{panelWidth + 2, 0, 700, 500}));
}

TEST_F(ScanCtrlStarted, PictureAfterActivation) {
  const WindowPictureFacts facts = SaveWindowPicture(window_, "scan-ctrl-activated.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_EQ(facts.width, kWidth);
  EXPECT_GT(facts.colours, 2) << "panel and previews are drawn";
}

}  // namespace
