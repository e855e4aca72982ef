/*
 * Checks that a colour patch fills its whole client area, by reading pixels back from a live child
 * window.
 */
#include <gtest/gtest.h>

#include "basekit_ctrlcolor.h"
#include "window_test_support.h"

namespace {

TEST(CXCtrlColor, FillsItsAreaWithItsColour) {
  TestTemplate dialogTemplate("Colour", 60, 40);
  CDialog dialog;
  ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
  CXCtrlColor patch;
  ASSERT_TRUE(patch.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &dialog, 31));
  auto pixel = [&](int x, int y) {
    // Paints what is pending now, so that the pixel read next shows the current colour.
    patch.UpdateWindow();
    CClientDC dc(&patch);
    return dc.GetPixel(x, y);
  };
  EXPECT_EQ(pixel(10, 10), RGB(255, 255, 255)) << "white until set";
  patch.SetColor(RGB(0, 128, 0));
  EXPECT_EQ(patch.GetColor(), RGB(0, 128, 0));
  EXPECT_EQ(pixel(10, 10), RGB(0, 128, 0));
  // In a 20 by 20 patch the last column and row are 19.
  EXPECT_EQ(pixel(19, 0), RGB(0, 128, 0));
  EXPECT_EQ(pixel(0, 19), RGB(0, 128, 0));
  dialog.DestroyWindow();
  DrainMessages();
}

}  // namespace
