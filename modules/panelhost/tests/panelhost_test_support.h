// What the module's tests share, over the component layer's test helpers:
// the module registered in the test's own registry, controls created by
// ProgID and hosted in a frame window, a sink that records every event with
// its argument types, and a picture of a control's client area taken
// through WM_PRINTCLIENT.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "panelhost_ids.h"
#include "pf/afxctl.h"

namespace panelhost_test {

// The component layer's test helpers: regcontrol, HKEY_CLASSES_ROOT,
// bounded pumping, calls by DISPID (Arg, Call).
using namespace control_test;

// A visible top-level frame of 400 x 300 to host controls.
struct Host : ControlHost {
  Host() : ControlHost(400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE) {}
};

// The module registered before each test; controls made by ProgID.
class ModuleTest : public RegisteredModuleTest {
 protected:
  ModuleTest() : RegisteredModuleTest(PANELHOST_MODULE) {}
  void TearDown() override;
  // Creates a control by its ProgID; with `host`, its window of `width` x
  // `height` client pixels there (id 100 + the control's number).
  PfComPtr<IDispatch> Create(const char* progId, Host* host = nullptr, int width = 120, int height = 60,
                             HWND* window = nullptr);
  // Closes every control made and lets them go.
  void CloseAll();

  std::vector<PfComPtr<IDispatch>> made_;
};

// One control in a host: made by Place, called through `control`, its
// window in `window`.
class HostedControlTest : public ModuleTest {
 protected:
  // Creates the control of `progId` in the host with a window of `width` x
  // `height` (callers: ASSERT_NO_FATAL_FAILURE).
  void Place(const char* progId, int width, int height) {
    control = Create(progId, &host, width, height, &window);
    ASSERT_TRUE(control);
    ASSERT_NE(window, nullptr);
  }
  // Calls a method of the control; its HRESULT, its result as I4.
  HRESULT Do(DISPID id, std::initializer_list<Arg> args, LONG* result = nullptr) {
    return Call(control.Get(), id, DISPATCH_METHOD, args, result);
  }
  // The I4 result of a call that must succeed.
  LONG I4(DISPID id, std::initializer_list<Arg> args, WORD flags = DISPATCH_METHOD) {
    LONG result = -9999;
    EXPECT_TRUE(SUCCEEDED(Call(control.Get(), id, flags, args, &result)));
    return result;
  }
  // Whether any of the window waits to be painted.
  bool NeedsPaint() {
    RECT r{};
    return ::GetUpdateRect(window, &r, FALSE) != FALSE;
  }

  Host host;
  PfComPtr<IDispatch> control;
  HWND window = nullptr;
};

// The client area of `window` drawn by the control (WM_PRINTCLIENT) on a
// surface cleared to `background`, as rows of COLORREF.
std::vector<std::vector<COLORREF>> Picture(HWND window, COLORREF background = RGB(0x12, 0x34, 0x56));
// The picture as text, one character per colour of `palette` (the first
// that matches; '?' for any other), rows separated by newlines.
std::string PictureText(const std::vector<std::vector<COLORREF>>& picture,
                        const std::vector<std::pair<char, COLORREF>>& palette);
// Compares `text` with the golden file tests/golden/<name>.txt; with
// PANELHOST_WRITE_GOLDEN set, writes it instead.
void ExpectGolden(const std::string& text, const char* name);

}  // namespace panelhost_test
