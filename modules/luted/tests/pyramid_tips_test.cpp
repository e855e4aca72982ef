// The tooltip of the Pyramid's hovered dot: one tool with the entry's
// colour and pixel count while a dot is hovered, none otherwise.
#include <gtest/gtest.h>

#include "control_test_support.h"
#include "lut_edit_test_support.h"
#include "pyramid_ctrl.h"

using luted_test::HistPtr;
using luted_test::MakeLut;
namespace pl = pyramid_layout;

TEST(PyramidTips, AHoveredDotGetsOneToolWithItsColourAndCount) {
  control_test::ControlHost host{400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE};
  // The control object belongs to its COM identity, which the last
  // release ends.
  CPyramidCtrl& view = *new CPyramidCtrl;
  IUnknown* identity = view.GetControllingUnknown();
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(identity->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  HWND window = nullptr;
  control_test::CreateControlWindow(dispatch, host.frame.m_hWnd, RECT{0, 0, 300, 200}, 101, &window);
  ASSERT_NE(window, nullptr);
  HistPtr lut = MakeLut({{255, 0, 0, 30}, {0, 0, 0, 7}});
  view.Editor().SetLutHandle(lut.get(), 1);

  const pl::Geometry& g = view.Geometry();
  const POINT black = pl::DotCentre(g, 0.0, 0.0, 0.0);
  ::SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(black.x + 2, black.y));
  ASSERT_EQ(view.HoveredPosition(), 1);
  ASSERT_NE(view.ToolTip(), nullptr);
  EXPECT_EQ(view.ToolTip()->GetToolCount(), 1);
  CString text;
  view.ToolTip()->GetText(text, &view, 1);
  EXPECT_STREQ(static_cast<const char*>(text), "RGB = (0, 0 , 0) : 7 Pixels");

  // Off the dots the tooltip goes.
  ::SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(black.x + 40, black.y - 40));
  EXPECT_EQ(view.HoveredPosition(), -1);
  EXPECT_EQ(view.ToolTip(), nullptr);

  ::DestroyWindow(window);
  dispatch->Release();
  identity->Release();
}
