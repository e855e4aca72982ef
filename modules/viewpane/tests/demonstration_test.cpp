// The viewer as a host meets it: created by ProgID in a container window,
// opening a TIFF by name or given a view engine the host filled (through
// Handle, as askbox does), zoomed by member names, scrolled by its scroll bar and the wheel, with a
// PNG of the window after each step. Without an image it shows the
// workspace colour; the image's pixels at 1:1 are shown as they were
// inserted.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "method_vocabulary.h"
#include "temp_folder.h"
#include "tiff_fixtures.h"
#include "vengine_view.h"
#include "viewpane_ids.h"
#include "window_picture.h"

using namespace control_test;

namespace {

// Fixture that drives the viewer as a late-bound host does, by member names and VARIANTs. Place
// must run before any helper that uses the viewer or its window.
class Demonstration : public RegisteredModuleTest {
 protected:
  Demonstration() : RegisteredModuleTest(VIEWPANE_MODULE) {}

  void Place(int width, int height) {
    host = std::make_unique<ControlHost>(width + 100, height + 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    CreateControl(kProgIdBxlViewer, &viewer);
    ASSERT_TRUE(viewer);
    // The rectangle is one scroll bar larger each way, which leaves width x height for the image
    // when both bars are shown.
    const RECT rect{0, 0, width + ::GetSystemMetrics(SM_CXVSCROLL), height + ::GetSystemMetrics(SM_CYHSCROLL)};
    CreateControlWindow(viewer.Get(), host->frame.m_hWnd, rect, 140, &window);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // The control is closed while its container window still exists, then the references go, then
    // the host, and the base class comes last. The check on viewer covers a test that stopped
    // before the control was created.
    PfComPtr<IPfOleControl> ole;
    if (viewer && viewer->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK) ole->Close();
    // This reference would otherwise last until the function returns, after the base class's
    // teardown.
    ole.Reset();
    viewer.Reset();
    host.reset();
    RegisteredModuleTest::TearDown();
  }
  DISPID Id(const char* name) {
    // A name that is not found records a failure and, if the lookup leaves id alone, returns 0;
    // the test goes on.
    DISPID id = 0;
    EXPECT_EQ(PfDispIdOfName(viewer.Get(), name, &id), S_OK) << name;
    return id;
  }
  // Calls a member by name with VARIANT arguments; the result as a VARIANT.
  VARIANT Invoke(const char* name, std::vector<VARIANT> args) {
    // Invoke takes over the arguments and clears them after the call, so a string made by Text
    // needs no clearing by the test. The result belongs to the caller, who must clear it.
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(PfDispInvoke(viewer.Get(), Id(name), DISPATCH_METHOD, args.data(), static_cast<UINT>(args.size()),
                           &result),
              S_OK)
        << name;
    for (VARIANT& a : args) VariantClear(&a);
    return result;
  }
  bool True(const char* name, std::vector<VARIANT> args = {}) {
    VARIANT r = Invoke(name, std::move(args));
    // Members answer success either as VT_BOOL or as a VT_I4 number, and both are accepted; a
    // result of another type counts as false.
    const bool yes = (r.vt == VT_BOOL && r.boolVal != VARIANT_FALSE) || (r.vt == VT_I4 && r.lVal != 0);
    VariantClear(&r);
    return yes;
  }
  static VARIANT Text(const char* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // The length excludes the terminator, which the allocation adds. The bytes are copied, so the
    // source text need not outlive this call.
    v.bstrVal = SysAllocStringByteLen(text, static_cast<UINT>(std::strlen(text)));
    return v;
  }
  static VARIANT Number(double value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
  }
  static VARIANT Flag(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  void Picture(const char* name) {
    ::UpdateWindow(window);
    // The window is updated first, so the picture shows the last step and not what was painted
    // before it. A picture that cannot be taken ends this helper; one that cannot be saved is only
    // recorded.
    const WindowPictureFacts facts = SaveWindowPicture(window, name);
    ASSERT_TRUE(facts.taken) << name;
    EXPECT_TRUE(facts.saved) << facts.path;
  }
  COLORREF Pixel(int x, int y) {
    HDC dc = ::GetDC(window);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return c;
  }
  // A colour view engine of width x height whose pixel (x, y) is
  // (4x, 5y, 128 + x - y), handed to the viewer as its Handle.
  void GiveImage(int width, int height) {
    OCHANDLE cls = ocInitViewEngineClass();
    // The create method is looked up on the class handle and returns the new engine; the later
    // methods are looked up on that engine.
    OCHANDLE engine = ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 0, 6, width, height);
    ASSERT_NE(engine, nullptr);
    auto insert = ocMethodAs<OcViewInsertFn>(engine, "mInsert");
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // At 64 x 48 the values stay within a byte: red reaches 252, green 235, and blue runs from
        // 81 to 191.
        row[3 * x] = static_cast<std::uint8_t>(4 * x);
        row[3 * x + 1] = static_cast<std::uint8_t>(5 * y);
        row[3 * x + 2] = static_cast<std::uint8_t>(128 + x - y);
      }
      // The three component pointers start one byte apart in the same interleaved row, and the
      // step of 3 leads each to its next pixel.
      insert(engine, y, width, 3, row.data(), row.data() + 1, row.data() + 2);
    }
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    // The engine is handed over by its numeric id, since a handle itself does not fit the VT_I4
    // argument.
    id.lVal = static_cast<LONG>(ocGetHandleId(engine));
    ASSERT_EQ(PfDispInvoke(viewer.Get(), viewer_dispid::kHandle, DISPATCH_PROPERTYPUT, &id, 1, nullptr), S_OK);
  }
  // Repeats the formulas of GiveImage, so the two must be changed together.
  static COLORREF Expected(int x, int y) { return RGB(4 * x, 5 * y, 128 + x - y); }

  std::unique_ptr<ControlHost> host;
  PfComPtr<IDispatch> viewer;
  HWND window = nullptr;
};

TEST_F(Demonstration, OpenATiffThenZoomScrollAndTurnTheWheel) {
  suite_test::TempFolder folder("viewpane-demo");
  const std::string tiff = folder.File("scan.tif");
  // The image is twice the client size each way, so at 1:1 there is something to scroll.
  ASSERT_TRUE(viewer_test::MakeTiff(viewer_test::TiffKind::kRgb, 640, 480, 200, tiff));
  ASSERT_NO_FATAL_FAILURE(Place(320, 240));
  Picture("viewer-0-empty.png");
  // No image is open yet, so a point inside the client must show the bare workspace.
  EXPECT_EQ(Pixel(100, 100), ::GetSysColor(COLOR_APPWORKSPACE));
  ASSERT_TRUE(True("OpenFile", {Text(tiff.c_str())}));
  Picture("viewer-1-opened.png");
  ASSERT_TRUE(True("ScaleExtents"));
  Picture("viewer-2-fit.png");
  ASSERT_TRUE(True("ScaleClear"));
  Picture("viewer-3-one-to-one.png");
  ASSERT_TRUE(True("ScalePlus"));
  Picture("viewer-4-scale-plus.png");
  ASSERT_TRUE(True("Scale", {Number(0.25), Flag(true)}));
  Picture("viewer-5-scale-quarter.png");
  ::SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  ::SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  Picture("viewer-6-scrolled.png");
  // A wheel message carries screen coordinates, unlike most mouse messages, so the client's centre
  // is converted. The negative delta is one notch towards the user.
  POINT centre{160, 120};
  ::ClientToScreen(window, &centre);
  ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                 MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
  Picture("viewer-7-wheel.png");
  ASSERT_TRUE(True("ScaleExtents"));
  Picture("viewer-8-fit-again.png");
  VARIANT id = Invoke("TranslateMethod", {Text("View zoom in")});
  EXPECT_EQ(id.lVal, kViewZoomIn);
  VariantClear(&id);
  // Number passes a VT_R8, so this call also relies on the double being converted to the integer
  // method id.
  EXPECT_TRUE(True("IsMethodAvailable", {Number(kViewZoomIn)}));
}

TEST_F(Demonstration, ShownPixelsAtOneToOneAreTheImagesOwn) {
  ASSERT_NO_FATAL_FAILURE(Place(64, 48));
  // The image is as large as the client and covers it from (0, 0), so window and image coordinates
  // are the same in the loop below.
  ASSERT_NO_FATAL_FAILURE(GiveImage(64, 48));
  ASSERT_TRUE(True("ScaleClear"));
  ::InvalidateRect(window, nullptr, FALSE);
  Picture("viewer-one-to-one-64x48.png");
  // Every differing pixel is counted but only the first five are reported, which keeps a wholly
  // wrong picture from flooding the output.
  int differing = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if (Pixel(x, y) != Expected(x, y) && ++differing <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << Pixel(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
