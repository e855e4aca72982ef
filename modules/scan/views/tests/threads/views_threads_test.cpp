// Lines inserted into the three views on a read thread while the
// user-interface thread paints, resizes, changes palette and paper size,
// scrolls and drags the live view's thumb. Built as a program of its own for
// the ThreadSanitizer build: no race may be reported, and after a final
// repaint the views show what a run on one thread shows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bounded_wait.h"
#include "views_test_support.h"

using namespace views_test;

namespace {

constexpr int kLineWidth = 800;
constexpr int kPaperLength = 3000;
constexpr int kLines = 3000;

// A grey palette: what SetPaletteAll gives while lines arrive (the RGB lines
// of these runs do not use it, so the images stay comparable).
struct GreyPalette {
  std::uint8_t v[256];
  GreyPalette() {
    for (int i = 0; i < 256; ++i) v[i] = static_cast<std::uint8_t>(i);
  }
};

class ViewThreads : public ViewsFixture {
 protected:
  // Starts the read thread: every line through the view set.
  void StartReader() {
    reader = std::thread([this] {
      for (int line = 0; line < kLines; ++line) {
        const std::vector<std::uint8_t> px = RgbLine(line, kLineWidth);
        views->InsertLine(kLineWidth, 3, &px[0], &px[1], &px[2]);
      }
      done = true;
    });
  }
  // Runs `step` on this thread, with the thread's messages handled between
  // steps, until the reader has ended.
  template <typename Step>
  void WhileReading(Step step) {
    int round = 0;
    const bool ended = suite_test::PumpUntil("the read thread's last line", [&] { return done.load(); }, [&] {
      step(round++);
      PumpPending();
    });
    reader.join();
    ASSERT_TRUE(ended);
    PumpPending();
  }
  std::vector<std::vector<std::uint32_t>> RepaintedImages() {
    std::vector<std::vector<std::uint32_t>> images;
    for (int i = 0; i < views->Count(); ++i) {
      RepaintNow(views->View(i)->m_hWnd);
      images.push_back(WindowPixels(views->View(i)->m_hWnd));
    }
    return images;
  }

  std::thread reader;
  std::atomic<bool> done{false};
  GreyPalette grey;
};

}  // namespace

// Painting, sizing and palette changes leave what the views keep of the
// lines as it is; scrolling does not (the live scan object keeps only what
// its window shows), so it belongs to the next test.
TEST_F(ViewThreads, ImagesEqualASingleThreadedRunAfterAFinalRepaint) {
  PrepareRgbScan(kLineWidth, kPaperLength);
  views->EnableScrollBarsAll(1, 1);
  InsertRgbLines(0, kLines, kLineWidth);
  PumpPending();
  const auto alone = RepaintedImages();

  PrepareRgbScan(kLineWidth, kPaperLength);
  views->EnableScrollBarsAll(1, 1);
  StartReader();
  WhileReading([&](int round) {
    switch (round % 3) {
      case 0: RepaintNow(Live().m_hWnd); RepaintNow(Paper().m_hWnd); break;
      case 1: LayOut(); break;
      case 2: views->SetPaletteAll(256, 1, grey.v, grey.v, grey.v); break;
    }
  });
  const auto together = RepaintedImages();
  ASSERT_EQ(together.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_TRUE(together[i] == alone[i]) << "view " << i;
}

// The live view leaves the rows of lines from the read thread to its own
// paint: with the thread's messages handled, and no repaint asked for, it
// shows what it shows when the lines come on its own thread.
TEST_F(ViewThreads, TheLiveViewPaintsTheReadThreadsLinesByItself) {
  PrepareRgbScan(kLineWidth, kPaperLength);
  InsertRgbLines(0, kLines, kLineWidth);
  PumpPending();
  const auto alone = WindowPixels(Live().m_hWnd);

  PrepareRgbScan(kLineWidth, kPaperLength);
  StartReader();
  WhileReading([](int) {});
  EXPECT_TRUE(WindowPixels(Live().m_hWnd) == alone);
}

TEST_F(ViewThreads, PaperSizeChangesScrollsAndThumbDragsMeetNoInsertion) {
  PrepareRgbScan(kLineWidth, kPaperLength);
  views->EnableScrollBarsAll(1, 1);
  StartReader();
  WhileReading([&](int round) {
    switch (round % 8) {
      case 0: RepaintNow(Live().m_hWnd); RepaintNow(Plain().m_hWnd); break;
      case 1: views->SetPaperSizeAll(kLineWidth, round % 4 == 1 ? 0 : kPaperLength); break;
      case 2: Live().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, round % 300)); break;
      case 3: Live().SendMessage(WM_VSCROLL, SB_ENDSCROLL); break;
      case 4: views->SetPaletteAll(256, 1, grey.v, grey.v, grey.v); LayOut(); break;
      case 5: views->ResetAll(1); views->SetFormatByDataType(16); views->EnableScrollBarsAll(1, 1); break;
      case 6: Live().SendMessage(WM_HSCROLL, SB_PAGERIGHT); break;
      case 7: Live().SendMessage(WM_HSCROLL, SB_LEFT); Live().SendMessage(WM_HSCROLL, SB_ENDSCROLL); break;
    }
  });
  // The views still take lines and paint after all of it.
  views->SuspendAll(0);
  InsertRgbLines(0, 50, kLineWidth);
  PumpPending();
  EXPECT_GT(Live().LineCount(), 0);
}
