// What the dialogs' tests share: a real viewer control (viewpane, loaded
// through the registry as the host loads it) in a host window, with
// panelhost registered for the histogram control, and images written for
// the test as TIFF files through netpbm's ppm2tiff.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "askbox_viewer.h"
#include "control_test_support.h"
#include "temp_folder.h"

namespace askbox_test {

// The grey level of pixel (x, y) of the grey test image.
unsigned char GreyPixel(int x, int y);

// Writes a `width` x `height` image, grey (GreyPixel) or in colour, as a
// TIFF at `path`.
::testing::AssertionResult MakeGreyTiff(int width, int height, const std::string& path);
::testing::AssertionResult MakeColourTiff(int width, int height, const std::string& path);

class ViewerDialogTest : public control_test::RegisteredModuleTest {
 protected:
  ViewerDialogTest() : RegisteredModuleTest(VIEWPANE_MODULE) {}
  void SetUp() override;
  void TearDown() override;

  // Opens `path` in the viewer.
  ::testing::AssertionResult Open(const std::string& path);
  // Runs `open` (which shows a modal dialog) and calls `step` with the
  // active window until it answers true; fails naming `what` otherwise.
  void Drive(const char* what, const std::function<bool(HWND active)>& step, const std::function<void()>& open);

  CWnd host;
  CBxlViewer viewer;
  suite_test::TempFolder folder{"askbox-dialogs"};
};

// A button click sent to a dialog.
void Click(HWND dialog, int id);
// A button click posted, handled once the dialog's loop runs again (for a
// button that ends the dialog).
void PostClick(HWND dialog, int id);

}  // namespace askbox_test
