/*
 * Turns the place shown in the preview into the line and window the scanner works from. On a halt,
 * the visible part of the paper becomes the scan window, its top is stored in the machine, and the
 * scanner is told to scan from a line worked out from that top. Continuing a prescan moves the
 * preview first and then starts the scanner at the line packed in the event's parameter. The
 * holder supplies the preview, option page and scanner, and each of the three may be null, in
 * which case its step is left out. Aperture card scanners get their lines scaled by the reduction
 * factor.
 */
#include "scan_window_position.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basekit_value.h"
#include "plexor_interface.h"
#include "scan_holder.h"
#include "scan_machine_base.h"

namespace {

// The preview's height in pixels (its client rectangle's bottom).
int PreviewHeight(const CScanViewSetSeam& views) {
  RECT rect{};
  views.GetCurrentClientRect(&rect);
  return rect.bottom;
}

// Clamped while still 64 bits wide, since a negative line cast directly would wrap to a huge one:
// -5 gives 0.
std::uint32_t NonNegativeLine(std::int64_t line) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(line, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

// Rounds toward zero: factor 1.5 and 101 lines give 151.5 and so 151.
std::uint32_t ScaledScannerLine(double factor, std::int64_t previewLines) {
  const double scaled = std::trunc(factor * static_cast<double>(previewLines));
  if (!(scaled > 0.0)) return 0;  // negative, zero or not a number
  // Tested before the cast, because converting a double beyond the target's range is undefined
  // behaviour.
  if (scaled >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(scaled);
}

bool IsCardScanner(CScanMachineBase& machine) {
  const CSScannerInterface* scanner = machine.GetHolder().GetCurrentInterface();
  return scanner != nullptr && scanner->GetScannerCategory() == scApertureCard;
}

// The line is set in all views, but only the scroll window is moved to its top, so it has to be
// made current first.
void MovePreviewToLine(CScanMachineBase& machine, int line) {
  CScanHolder& holder = machine.GetHolder();
  CScanViewSetSeam* views = holder.GetPreviewGlue();
  if (views == nullptr) return;
  views->SetLinePosAll(line);
  views->SetCurrent(holder.GetScrollWindowId());
  views->MoveCurrentToTop();
}

// Returns the paper line at the preview's top and leaves it in the machine too. Without a preview
// that line is 0 and the page's window stays as it was.
int StoreScanWindowPosition(CScanMachineBase& machine) {
  CScanHolder& holder = machine.GetHolder();
  CScanOptionPageSeam* page = holder.GetOptionSetHolder();
  CScanViewSetSeam* views = holder.GetPreviewGlue();
  if (page != nullptr) page->SaveWindow();

  int top = 0;
  if (views != nullptr) {
    views->SetCurrent(holder.GetScrollWindowId());
    RECT rect{};
    views->GetCurrentClientRect(&rect);
    int height = rect.bottom;
    int x = 0;
    int bottom = 0;
    views->PointToPaperCurrent(0, 0, &x, &top);
    views->PointToPaperCurrent(rect.right, rect.bottom, &x, &bottom);
    int paperWidth = 0;
    int paperLength = 0;
    views->GetCurrentPaperSize(&paperWidth, &paperLength);

    // The part lies on the paper: not above its top, not past its end (a
    // paper of length 0 is still being measured and has no end yet).
    top = std::max(top, 0);
    // With a paper of 1000, a view of 400 and top at 700, bottom is 1100, so top moves back to
    // 600. A paper of 300 gives top 0 and height 300.
    if (paperLength != 0) {
      if (paperLength < bottom) top = std::max(paperLength - height, 0);
      height = std::min(height, paperLength);
    }

    // An aperture card is always scanned whole.
    if (page != nullptr && !IsCardScanner(machine)) {
      const int dpi = holder.GetScanResolution();
      CXValue windowX;
      // Only the left edge is kept from the page; top, width and height come from the preview.
      page->GetWindow(&windowX, nullptr, nullptr, nullptr);
      const CXValue windowY(top + holder.GetMeasure().GetPixels(dpi), CXValue::Pixel, dpi);
      page->SetWindow(windowX, windowY, CXValue(paperWidth, CXValue::Pixel, dpi), CXValue(height, CXValue::Pixel, dpi),
                      0);
    }
  }
  if (page != nullptr) page->ApplyToScanner();
  machine.SetHaltTopLine(top);
  return top;
}

// Other scanners than card scanners get start and count 0 whatever top is. A card scanner gets the
// preview's top and height, both scaled.
void HaltScanFromTopLine(CScanMachineBase& machine, int top) {
  CScanHolder& holder = machine.GetHolder();
  MovePreviewToLine(machine, top);
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  CScanViewSetSeam* views = holder.GetPreviewGlue();
  if (views != nullptr && IsCardScanner(machine)) {
    start = ScaledScannerLine(holder.GetReductionFactor(), top);
    count = ScaledScannerLine(holder.GetReductionFactor(), PreviewHeight(*views));
  }
  if (CSScannerInterface* scanner = holder.GetCurrentInterface())
    scanner->ScanFromLine(start, kScanFromLineHalt, count);
  holder.SetForwardFlag(0);
}

void GoHalt(CScanMachineBase& machine, int fromBackward) {
  CScanHolder& holder = machine.GetHolder();
  CScanViewSetSeam* views = holder.GetPreviewGlue();
  if (views != nullptr) {
    views->SetFrameMovableAll(0);
    views->EnableScrollBarsAll(0, 0);
  }
  // Must come before the start line is worked out, as both branches below count from this top.
  const int top = StoreScanWindowPosition(machine);
  if (fromBackward != 0) {
    HaltScanFromTopLine(machine, top);
    return;
  }

  // Moving forward, the scanner has read past the preview's top: the halt
  // scan covers what lies between the top and the line read last.
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  if (views != nullptr) {
    const std::int64_t line = views->GetCurrentPaperLineNo();
    if (IsCardScanner(machine)) {
      views->SetCurrent(holder.GetScrollWindowId());
      const double factor = holder.GetReductionFactor();
      start = ScaledScannerLine(factor, line);
      count = ScaledScannerLine(factor, PreviewHeight(*views) + std::int64_t{top} - line);
    } else {
      start = NonNegativeLine(line - top);
    }
  }
  if (CSScannerInterface* scanner = holder.GetCurrentInterface())
    scanner->ScanFromLine(start, kScanFromLineHalt, count);
  holder.SetForwardFlag(0);
}

void PositionAndContinuePrescan(CScanMachineBase& machine, std::intptr_t param) {
  CScanHolder& holder = machine.GetHolder();
  std::uint32_t line = ScanPositionLine(param);
  if (CScanViewSetSeam* views = holder.GetPreviewGlue()) {
    views->SetLinePosAll(ScanPositionViewLine(param));
    if (IsScanPositionAllViews(param)) {
      views->MoveToTopAll();
    } else {
      views->SetCurrent(holder.GetScrollWindowId());
      views->MoveCurrentToTop();
    }
  }
  // Only the scanner's line is scaled; the views were placed with their own line from the same
  // parameter.
  if (IsCardScanner(machine)) line = ScaledScannerLine(holder.GetReductionFactor(), line);
  if (CSScannerInterface* scanner = holder.GetCurrentInterface()) scanner->ScanFromLine(line, kScanFromLinePrescan, 0);
  holder.SetForwardFlag(0);
}
