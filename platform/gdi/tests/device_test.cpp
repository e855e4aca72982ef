// Device DCs from the printing layer's factory, and the frame controls'
// rectangles in a DC whose origin is moved.
#include <mutex>
#include <string>

#include "gdi_test_support.h"
#include "pf/gdi_qt.h"
#include "pf/win_errors.h"

namespace {

// A device with pixels of its own and its own answers to GetDeviceCaps, as a
// printer page is.
class PageSurface : public PfDrawSurface {
 public:
  PageSurface() : image_(8, 4, QImage::Format_RGB32) { image_.fill(0xFFFFFFFFu); }
  Access Lock() override {
    mutex_.lock();
    return Access{&image_, nullptr};
  }
  void Unlock(const QRect&) override { mutex_.unlock(); }
  int DeviceCaps(int index) const override {
    switch (index) {
      case TECHNOLOGY: return DT_RASPRINTER;
      case HORZRES: return 4960;
      case LOGPIXELSX: return 600;
      default: return PfDrawSurface::DeviceCaps(index);
    }
  }
  COLORREF Pixel(int x, int y) {
    std::lock_guard<std::mutex> guard(mutex_);
    return PfColorRef(image_.pixel(x, y));
  }

 private:
  std::mutex mutex_;
  QImage image_;
};

// Takes the factory away again when the test ends.
class FactoryReset {
 public:
  FactoryReset() = default;
  ~FactoryReset() { PfSetDeviceDCFactory(nullptr); }
  FactoryReset(const FactoryReset&) = delete;
  FactoryReset& operator=(const FactoryReset&) = delete;
};

TEST(DeviceDC, DriversOtherThanTheDisplayGoToTheInstalledFactory) {
  FactoryReset reset;
  SetLastError(0);
  EXPECT_EQ(CreateDCA("WINSPOOL", "Plotter", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);

  auto page = std::make_shared<PageSurface>();
  int calls = 0;
  std::string driver, device;
  const void* init = nullptr;
  PfSetDeviceDCFactory([&](LPCSTR d, LPCSTR n, LPCSTR, const void* data) -> HDC {
    ++calls;
    driver = d ? d : "";
    device = n ? n : "";
    init = data;
    return device == "Plotter" ? PfCreateSurfaceDC(page) : nullptr;
  });
  const int deviceMode = 7;
  HDC dc = CreateDCA("WINSPOOL", "Plotter", nullptr, &deviceMode);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(driver, "WINSPOOL");
  EXPECT_EQ(init, &deviceMode);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4960);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  const RECT corner{6, 2, 8, 4};
  FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(page->Pixel(7, 3), RGB(0, 0, 0));
  EXPECT_EQ(page->Pixel(5, 3), RGB(255, 255, 255));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(CreateDCA("WINSPOOL", "Missing", nullptr, nullptr), nullptr) << "the factory's refusal is the call's";

  // The display stays the layer's own, whatever the spelling.
  HDC screen = CreateDCA("display", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  DeleteDC(screen);

  PfSetDeviceDCFactory(nullptr);
  EXPECT_EQ(CreateDCA("WINSPOOL", "Plotter", nullptr, nullptr), nullptr);
  EXPECT_EQ(calls, 2);
}

struct AdjustCase {
  const char* name;
  POINT origin;  // the viewport origin
};

// DFCS_ADJUSTRECT gives back the push button's inside in the caller's
// coordinates, as BF_ADJUST does for an edge.
TEST(FrameControls, TheAdjustedRectangleIsInTheCallersCoordinates) {
  const AdjustCase cases[] = {{"at the origin", {0, 0}}, {"origin moved", {5, 4}}};
  for (const AdjustCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (UINT pushed : {0u, static_cast<UINT>(DFCS_PUSHED)}) {
      SCOPED_TRACE(pushed ? "pushed" : "raised");
      Canvas canvas(30, 20);
      SetViewportOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
      RECT r{0, 0, 20, 10};
      ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | pushed));
      EXPECT_EQ(r.left, 2);
      EXPECT_EQ(r.top, 2);
      EXPECT_EQ(r.right, 18);
      EXPECT_EQ(r.bottom, 8);
      RECT edge{0, 0, 20, 10};
      ASSERT_TRUE(DrawEdge(canvas.dc(), &edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST));
      EXPECT_TRUE(EqualRect(&r, &edge));
    }
  }
}

}  // namespace
