/*
 * Builds, drives and takes down one view control inside the host frame. Place has to succeed
 * first, as it fills `control`, `window` and `events`. Do, I4 and Hand then go through the
 * control's dispatch interface, while Mouse and PixelAt work on its window directly.
 */
#include "luted_control_test_support.h"

namespace luted_control_test {

StringArg::StringArg(const char* text) {
  VariantInit(&arg.v);
  arg.v.vt = VT_BSTR;
  arg.v.bstrVal = SysAllocString(text);
}

// This object owns the string, so a receiver of `arg` must not free it.
StringArg::~StringArg() { SysFreeString(arg.v.bstrVal); }

void ViewControlTest::TearDown() {
  // Null when Place never got a control or TearDown already ran, so a test may call TearDown
  // itself.
  if (control) {
    PfComPtr<IPfOleControl> ole;
    if (control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK) ole->Close();
    control.Reset();
  }
  events.Reset();
  RegisteredModuleTest::TearDown();
}

void ViewControlTest::Place(const char* progId, REFIID eventIid, int width, int height) {
  CreateControl(progId, &control);
  ASSERT_TRUE(control) << progId;
  CreateControlWindow(control.Get(), host.frame.m_hWnd, RECT{0, 0, width, height}, 101, &window);
  ASSERT_NE(window, nullptr);
  events = PfComPtr<FiredEventLog>(new FiredEventLog);
  PfComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  PfComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(eventIid, &point), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(events.Get(), &cookie), S_OK);
}

HRESULT ViewControlTest::Do(DISPID id, std::initializer_list<Arg> args, LONG* result) {
  return Call(control.Get(), id, DISPATCH_METHOD, args, result);
}

LONG ViewControlTest::I4(DISPID id, std::initializer_list<Arg> args) {
  // An unlikely start value exposes a call that succeeds without setting a result.
  LONG result = -9999;
  EXPECT_EQ(Do(id, args, &result), S_OK) << "DISPID " << id;
  return result;
}

void ViewControlTest::Hand(DISPID setLutHandle, ColorHist* lut, bool quantised) {
  // The LUT travels as an id because a pointer would not fit a LONG in a 64-bit process.
  ASSERT_EQ(Do(setLutHandle, {Arg::I4(static_cast<LONG>(ColorHistGetId(lut))), Arg::Bool(quantised)}), S_OK);
}

void ViewControlTest::Mouse(UINT message, int x, int y, WPARAM keys) {
  ::SendMessageA(window, message, keys, MAKELPARAM(x, y));
}

COLORREF ViewControlTest::PixelAt(int x, int y) {
  ::UpdateWindow(window);
  // The UpdateWindow before this paints only invalidated areas; to force a repaint, call
  // InvalidateRect first.
  HDC dc = ::GetDC(window);
  const COLORREF colour = ::GetPixel(dc, x, y);
  ::ReleaseDC(window, dc);
  return colour;
}

}  // namespace luted_control_test
