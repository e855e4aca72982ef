// Scan previews on two threads, as the scan control drives them: one thread
// inserts a few thousand lines and draws each strip on a layer window
// through GetDC (the host callbacks scroll or invalidate the window from that
// thread), while the window's own thread paints the window with "mExpose",
// resizes it and maps points. After a last full repaint the window image
// equals that of a run on one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "bounded_wait.h"
#include "pf/ui.h"
#include "preview_test_util.h"

namespace {

using pt::call;

constexpr std::int32_t kHeight = 100;
constexpr std::int32_t kLines = 3000;

// The object the test window paints with, set while a run lasts.
std::atomic<OCHANDLE> g_painted{nullptr};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (OCHANDLE o = g_painted.load())
      call<OcPvExposeFn>(o, "mExpose", dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                         ps.rcPaint.bottom - ps.rcPaint.top);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeWindow(std::int32_t width) {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.lpszClassName = "VenginePreviewThreadsWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    return RegisterClassA(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "VenginePreviewThreadsWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, kHeight, nullptr,
                         nullptr, nullptr, nullptr);
}

void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The host: scrolls and invalidates the window from the inserting thread
// (never waiting for the window's thread).
std::int32_t HostCallback(OCHANDLE, std::uint32_t code, std::int32_t value, OCPARAM user) {
  auto hwnd = reinterpret_cast<HWND>(user);
  if (code == VCB_SCROLL) ScrollWindowEx(hwnd, 0, value, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  if (code == VCB_REPAINT) InvalidateRect(hwnd, nullptr, FALSE);
  return 1;
}

// One kind of preview: how it is made for a window, its lines, and the
// window widths the window thread switches between (the first is the final
// one; none of them changes what the preview holds).
struct Kind {
  const char* name;
  std::function<OCHANDLE(HWND)> make;
  std::int32_t paperWidth;
  bool ownsStrips;  // page and wide strips are the caller's; a live view's line bitmap is not
  std::vector<std::int32_t> widths;
};

std::vector<Kind> Kinds() {
  return {
      {"page",
       [](HWND hwnd) {
         OCHANDLE p = call<OcPreviewCreateFn>(ocInitPreViewClass(), "mCreate", &HostCallback,
                                              reinterpret_cast<OCPARAM>(hwnd), 160, 160);
         call<OcPvIntFn>(p, "mSetFormat", PVF_RGB);
         call<OcPvSizeFn>(p, "mSetPaperSize", 640, kLines);
         call<OcPvSizeFn>(p, "mSetWindow", 200, kHeight);
         call<OcPvValueFn>(p, "mReset");
         return p;
       },
       640, true, {200, 150, 230}},
      {"wide",
       [](HWND hwnd) {
         OCHANDLE p = call<OcPreviewCreateFn>(ocInitPreViewClass(), "mCreate", &HostCallback,
                                              reinterpret_cast<OCPARAM>(hwnd), 160, 160);
         call<OcPvIntFn>(p, "mSetFormat", PVF_RGB);
         call<OcPvSizeFn>(p, "mSetPaperSize", 320, 0);
         call<OcPvSizeFn>(p, "mSetWindow", 200, kHeight);
         call<OcPvValueFn>(p, "mReset");
         return p;
       },
       320, true, {200, 230, 170}},
      {"roll",
       [](HWND hwnd) {
         OCHANDLE cls = ocInitScanViewClass();
         OCHANDLE v = call<OcScanViewCreateFn>(cls, "mCreate", 1, 200, 160);
         call<OcScanViewSetNotifierFn>(v, "mSetNotifier", &HostCallback, reinterpret_cast<OCPARAM>(hwnd));
         call<OcPvIntFn>(v, "mSetFormat", PVF_RGB);
         call<OcPvSizeFn>(v, "mSetWindow", 200, kHeight);
         call<OcPvValueFn>(v, "mReset");
         return v;
       },
       200, false, {200, 180, 150}},
  };
}

// Line y of the scan: three planes of `width` pixels.
struct Line {
  std::vector<std::uint8_t> r, g, b;
};
Line MakeLine(std::int32_t y, std::int32_t width) {
  Line l{std::vector<std::uint8_t>(width), std::vector<std::uint8_t>(width), std::vector<std::uint8_t>(width)};
  for (std::int32_t x = 0; x < width; ++x) {
    l.r[x] = static_cast<std::uint8_t>(x + y);
    l.g[x] = static_cast<std::uint8_t>(y * 3);
    l.b[x] = static_cast<std::uint8_t>((x / 16 + y / 16) % 2 ? 200 : 30);
  }
  return l;
}

// Inserts all lines, drawing each strip on the window through GetDC.
void InsertAll(OCHANDLE object, HWND hwnd, const Kind& kind, const std::function<void()>& between) {
  for (std::int32_t y = 0; y < kLines; ++y) {
    const Line l = MakeLine(y, kind.paperWidth);
    std::int32_t row = 0;
    OCHANDLE strip = call<OcPvInsertFn>(object, "mInsert", &row, kind.paperWidth, 1, l.r.data(), l.g.data(), l.b.data());
    if (strip) {
      const std::int32_t w = pt::Width(strip), h = pt::Height(strip);
      HDC dc = GetDC(hwnd);
      ocMethodAs<OcBmExposeExFn>(strip, "mExposeEx")(strip, dc, 0, row, w, h, 0, 0, w, h, SRCCOPY);
      ReleaseDC(hwnd, dc);
      if (kind.ownsStrips) ocDestroy(strip);
    }
    if (between) between();
  }
}

void Resize(HWND hwnd, OCHANDLE object, std::int32_t width) {
  SetWindowPos(hwnd, nullptr, 0, 0, width, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  call<OcPvSizeFn>(object, "mSetWindow", width, kHeight);
}

// Repaints the whole window and reads its image back.
std::vector<std::uint32_t> FinalImage(HWND hwnd, std::int32_t width) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  Pump();
  std::vector<std::uint32_t> out;
  HDC dc = GetDC(hwnd);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y) & 0xffffff);
  ReleaseDC(hwnd, dc);
  return out;
}

// One run: a window of the kind's first width that paints a new object of
// the kind; Finish answers the final image and takes both away.
class Run {
 public:
  explicit Run(const Kind& kind) : kind_(kind), hwnd_(MakeWindow(kind.widths[0])), object_(kind.make(hwnd_)) {
    g_painted = object_;
    Pump();
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  HWND hwnd() const { return hwnd_; }
  OCHANDLE object() const { return object_; }

  std::vector<std::uint32_t> Finish() {
    std::vector<std::uint32_t> image = FinalImage(hwnd_, kind_.widths[0]);
    g_painted = nullptr;
    ocDestroy(object_);
    DestroyWindow(hwnd_);
    Pump();
    return image;
  }

 private:
  const Kind& kind_;
  HWND hwnd_;
  OCHANDLE object_;
};

std::vector<std::uint32_t> SingleThreaded(const Kind& kind) {
  Run run(kind);
  std::int32_t n = 0;
  InsertAll(run.object(), run.hwnd(), kind, [&] {
    if (++n % 64 == 0) Pump();
  });
  return run.Finish();
}

std::vector<std::uint32_t> TwoThreads(const Kind& kind) {
  Run run(kind);
  HWND hwnd = run.hwnd();
  OCHANDLE object = run.object();
  std::atomic<bool> done{false};
  std::atomic<int> inserted{0};
  std::thread reader([&] {
    InsertAll(object, hwnd, kind, [&] { inserted.fetch_add(1); });
    done = true;
  });
  // The window's thread: paints, resizes and maps points while lines arrive.
  std::size_t step = 0;
  const bool finished = suite_test::PumpUntil("the inserting thread to insert every line", [&] { return done.load(); },
                                              [&] {
                                                Pump();
                                                ++step;
                                                if (step % 7 == 0) InvalidateRect(hwnd, nullptr, FALSE);
                                                if (step % 29 == 0)
                                                  Resize(hwnd, object, kind.widths[(step / 29) % kind.widths.size()]);
                                                std::int32_t x = 0, y = 0;
                                                call<OcPvMapFn>(object, "mPointToPaper", 10, 10, &x, &y);
                                                call<OcPvMapFn>(object, "mPaperToPoint", x, y, &x, &y);
                                                std::this_thread::yield();
                                              });
  reader.join();
  EXPECT_TRUE(finished);
  EXPECT_EQ(inserted.load(), kLines);
  Resize(hwnd, object, kind.widths[0]);
  return run.Finish();
}

TEST(PreviewThreads, WindowImageAfterARepaintEqualsOneThreadsRun) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const std::vector<std::uint32_t> one = SingleThreaded(kind);
    ASSERT_EQ(one.size(), static_cast<std::size_t>(kind.widths[0] * kHeight));
    const std::vector<std::uint32_t> two = TwoThreads(kind);
    ASSERT_EQ(two.size(), one.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < one.size(); ++i) differ += one[i] != two[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from the run on one thread";
    std::size_t distinct = 0;
    for (std::size_t i = 1; i < one.size(); ++i) distinct += one[i] != one[0];
    EXPECT_GT(distinct, one.size() / 10) << "the window shows the scan";
  }
}

}  // namespace
