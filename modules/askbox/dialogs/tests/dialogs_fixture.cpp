/*
 * Builds the surroundings of the dialog tests: generated images turned into TIFF files, and a live
 * viewer inside a host window. SetUp registers the modules before it creates the windows, and
 * TearDown destroys the windows before the modules go. Tests then open an image, start a modal
 * dialog through Drive, and work its buttons by sent or posted commands.
 */
#include "dialogs_fixture.h"

#include <cstdio>
#include <fstream>

#include "pf/afxdisp.h"
#include "registration_cache.h"
#include "viewpane_ids.h"

namespace askbox_test {

// Depends on the position alone, so a test can count the expected levels itself. Pixel (10, 5)
// gives 40 + 24 + 50 + 9 = 123.
unsigned char GreyPixel(int x, int y) {
  // A spread of levels between 40 and about 215, denser in the middle.
  return static_cast<unsigned char>(40 + (x * 7 + y * 3) % 61 + (x * y) % 53 + x / 8 % 7 * 9);
}

namespace {

::testing::AssertionResult WritePnmAsTiff(const std::string& pnm, const std::string& path) {
  // The paths stand in single quotes for the shell, so they must not contain one.
  const control_test::CommandResult r = control_test::RunCommand("/usr/bin/ppm2tiff -R 200 '" + pnm + "' '" + path + "'");
  // The intermediate image goes whether or not the conversion worked.
  std::remove(pnm.c_str());
  if (r.status != 0) return ::testing::AssertionFailure() << "ppm2tiff failed (" << r.status << "): " << r.output;
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult MakeGreyTiff(int width, int height, const std::string& path) {
  const std::string pnm = path + ".pgm";
  {
    // The enclosing block closes the stream, so all pixels are on disk before the converter reads
    // the file.
    std::ofstream file(pnm, std::ios::binary);
    file << "P5\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) file.put(static_cast<char>(GreyPixel(x, y)));
    if (!file) return ::testing::AssertionFailure() << "cannot write " << pnm;
  }
  return WritePnmAsTiff(pnm, path);
}

::testing::AssertionResult MakeColourTiff(int width, int height, const std::string& path) {
  const std::string pnm = path + ".ppm";
  {
    std::ofstream file(pnm, std::ios::binary);
    file << "P6\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        file.put(static_cast<char>(x * 255 / width));
        file.put(static_cast<char>(y * 255 / height));
        // The cast keeps the low byte, so blue starts again from 0 where x + y reaches 64.
        file.put(static_cast<char>((x + y) * 4));
      }
    }
    if (!file) return ::testing::AssertionFailure() << "cannot write " << pnm;
  }
  return WritePnmAsTiff(pnm, path);
}

void ViewerDialogTest::SetUp() {
  RegisteredModuleTest::SetUp();
  const control_test::CommandResult r = control_test::RegisterWithRegcontrol(PANELHOST_MODULE);
  ASSERT_EQ(r.status, 0) << r.output;
  // Must come before the viewer is created, because a window can host a control only once
  // containment is enabled.
  AfxEnableControlContainer();
  host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 420, 320, nullptr, nullptr);
  const RECT rect{0, 0, 400, 300};
  ASSERT_TRUE(viewer.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, &host, 140));
  ::ShowWindow(host.m_hWnd, SW_SHOW);
}

void ViewerDialogTest::TearDown() {
  // Takes the viewer, its child window, down with it; the messages still waiting are then handled
  // while the modules are loaded.
  host.DestroyWindow();
  control_test::PumpPending();
  // The viewer's and panelhost's modules are unloaded as a host would; what
  // they left behind shows in the leak check at the end of the process.
  RegisteredModuleTest::TearDown();
}

::testing::AssertionResult ViewerDialogTest::Open(const std::string& path) {
  // Starts as FALSE so that a call that sets no result counts as a failure.
  BOOL opened = FALSE;
  viewer.InvokeHelper(viewer_dispid::kOpenFile, DISPATCH_METHOD, VT_BOOL, &opened, VTS_BSTR, path.c_str());
  if (!opened) return ::testing::AssertionFailure() << "the viewer did not open " << path;
  return ::testing::AssertionSuccess();
}

void ViewerDialogTest::Drive(const char* what, const std::function<bool(HWND active)>& step,
                             const std::function<void()>& open) {
  EXPECT_TRUE(control_test::DriveModal(what, step, open)) << what << ": the dialog was not driven to its end";
}

void Click(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

void PostClick(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

}  // namespace askbox_test
