// What the tests of the view controls share: the module registered in the
// test's own registry, controls created by ProgID in a host frame, a sink
// that records the events (the component layer's), string arguments, small LUTs handed over by id,
// and the pixels of a control as it painted them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_test_support.h"
#include "huekit_colorhist.h"
#include "lut_edit_test_support.h"
#include "luted_ids.h"

namespace luted_control_test {

using namespace control_test;

// A string argument; the string lives as long as the Arg's owner.
struct StringArg {
  explicit StringArg(const char* text);
  ~StringArg();
  StringArg(const StringArg&) = delete;
  StringArg& operator=(const StringArg&) = delete;
  Arg arg;
};

// The module registered before each test; one control placed in a frame.
class ViewControlTest : public RegisteredModuleTest {
 protected:
  ViewControlTest() : RegisteredModuleTest(LUTED_MODULE) {}
  void TearDown() override;

  // Creates the control of `progId` with a window of `width` x `height`
  // in the frame and advises `events` on `eventIid` (callers:
  // ASSERT_NO_FATAL_FAILURE).
  void Place(const char* progId, REFIID eventIid, int width = 300, int height = 120);
  HRESULT Do(DISPID id, std::initializer_list<Arg> args, LONG* result = nullptr);
  LONG I4(DISPID id, std::initializer_list<Arg> args = {});
  // Hands `lut` over by its id, as the host does.
  void Hand(DISPID setLutHandle, ColorHist* lut, bool quantised = true);
  // Sends a mouse message at (x, y) of the control's client area.
  void Mouse(UINT message, int x, int y, WPARAM keys = 0);
  // Paints what waits to be painted; the colour at (x, y) of the window.
  COLORREF PixelAt(int x, int y);

  ControlHost host{700, 320, WS_OVERLAPPEDWINDOW | WS_VISIBLE};
  PfComPtr<IDispatch> control;
  HWND window = nullptr;
  PfComPtr<FiredEventLog> events;
};

}  // namespace luted_control_test
