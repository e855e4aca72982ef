// The viewer's wrapper over a real viewer control, loaded through the
// registry as the host loads it: a wrapper that borrows the host's window
// reaches the same control as the one that made it, and leaves the window
// to its owner when it goes.
#include "askbox_viewer.h"
#include "control_test_support.h"
#include "pf/afxdisp.h"

namespace {

class ViewerWrapper : public control_test::RegisteredModuleTest {
 protected:
  ViewerWrapper() : RegisteredModuleTest(VIEWPANE_MODULE) {}
  void SetUp() override {
    RegisteredModuleTest::SetUp();
    AfxEnableControlContainer();
    host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr);
  }
  void TearDown() override {
    host.DestroyWindow();
    control_test::PumpPending();
  }
  CWnd host;
};

TEST_F(ViewerWrapper, ABorrowingWrapperCallsTheHostsControlAndLeavesItsWindow) {
  CBxlViewer owner;
  const RECT rect{0, 0, 300, 200};
  ASSERT_TRUE(owner.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, &host, 100));
  CWnd* const windowObject = CWnd::FromHandlePermanent(owner.m_hWnd);
  const LONG spotTool = owner.TranslateMethod("Tools spot");
  EXPECT_NE(spotTool, 0) << "the viewer knows its spot tool";
  {
    CBxlViewer borrowed(&owner);
    EXPECT_EQ(borrowed.TranslateMethod("Tools spot"), spotTool);
    borrowed.SetUiMode(spotTool);
    EXPECT_EQ(owner.GetUiMode(), spotTool) << "both wrappers reach one control";
    EXPECT_EQ(CWnd::FromHandlePermanent(owner.m_hWnd), windowObject) << "the window's object is unchanged";
  }
  EXPECT_TRUE(::IsWindow(owner.m_hWnd)) << "a borrowing wrapper never destroys the window";
  EXPECT_EQ(CWnd::FromHandlePermanent(owner.m_hWnd), windowObject);
  EXPECT_EQ(owner.TranslateMethod("Tools spot"), spotTool);
}

TEST_F(ViewerWrapper, AWrapperWithoutAWindowAnswersZeros) {
  CBxlViewer none(nullptr);
  EXPECT_EQ(none.GetHandle(), 0);
  EXPECT_EQ(none.GetLutHandle(), 0);
  EXPECT_FALSE(none.EnableStretch(TRUE));
  EXPECT_TRUE(none.GetFileName().IsEmpty());
}

}  // namespace
