// What the view tests share: an owner window that records what the views
// post to it, a control-like parent with the three views made and laid out as
// the control does, a fake alignment line window, and image lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "live_scan_view.h"
#include "paper_preview.h"
#include "plain_preview.h"
#include "scan_view_set.h"

namespace views_test {

// Handles the thread's pending messages.
void PumpPending();

struct PostedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A hidden top-level window standing for the control: records the messages
// it receives from the views.
class RecordingOwner : public CWnd {
 public:
  RecordingOwner();
  ~RecordingOwner() override;
  std::vector<PostedMessage> received;
  std::vector<PostedMessage> Of(UINT message) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The alignment line window of the tests: a child of the view drawn as a red
// line between its end points, which it keeps in the view's coordinates.
class FakeAlignmentLine : public IAlignmentLineOverlay {
 public:
  FakeAlignmentLine(CScanView& view, POINT first, POINT second);
  ~FakeAlignmentLine() override;
  HWND Window() const override { return window_.m_hWnd; }
  void GetEndPoints(POINT& first, POINT& second) const override;
  void SetEndPoints(POINT first, POINT second) override;
  POINT first{}, second{};

 private:
  class LineWnd : public CWnd {
   public:
    FakeAlignmentLine* line = nullptr;
    void OnPaint() override;
  };
  void Place();
  CScanView& view_;
  LineWnd window_;
};
AlignmentLineFactory FakeAlignmentLineMaker();

// Indexes of the views that the control makes, in its order.
enum ViewIndex { kPaperPreviewIndex = 0, kPlainPreviewIndex = 1, kLiveScanIndex = 2 };

// A parent of 640 x 560 with the views of the control: a paper preview at
// 0,10 and a plain preview at 0,10 (50 x 50 each), a live scan view at 200,0
// (400 x 550), laid out, reset and owned by `owner`.
class ViewsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  CLiveScanView& Live() const { return *static_cast<CLiveScanView*>(views->View(kLiveScanIndex)); }
  CPaperPreview& Paper() const { return *static_cast<CPaperPreview*>(views->View(kPaperPreviewIndex)); }
  CPlainPreview& Plain() const { return *static_cast<CPlainPreview*>(views->View(kPlainPreviewIndex)); }
  // Moves the views to the control's layout: the previews at the left, one
  // above the other, the live scan view at the right.
  void LayOut();
  // Sets every view up for lines of `width` RGB pixels on a sheet of
  // `width` x `length` and shows the paper preview.
  void PrepareRgbScan(int width, int length);
  // Inserts `count` RGB lines of `width` pixels through the view set,
  // starting at line `first` (the colours follow the line number).
  void InsertRgbLines(int first, int count, int width);

  CWnd parent;
  RecordingOwner owner;
  std::unique_ptr<CScanViewSet> views;
};

// The client image of a window as the window layer keeps it, 0xRRGGBB a
// pixel, rows top-down.
std::vector<std::uint32_t> WindowPixels(HWND window);
// Invalidates the whole window and paints it at once.
void RepaintNow(HWND window);

// One RGB line (three bytes a pixel) whose colours depend on the line number.
std::vector<std::uint8_t> RgbLine(int line, int width);

}  // namespace views_test
