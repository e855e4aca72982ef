// The messages that the scan views post to their owner window, and the
// packing of a paper point into a message parameter.
#pragma once

#include <cstdint>

#include "pf/ui.h"

enum ScanViewMessage : UINT {
  // A paper point: a click in a preview (wParam the key flags) or the end of
  // a scroll of the live scan view (wParam 0 horizontal, kVerticalScrollReport
  // vertical); lParam PackPaperPoint.
  kViewPaperPoint = WM_USER + 3,
  // The live scan view's visible area changed (wParam 0, lParam 0).
  kViewAreaChanged = WM_USER + 4,
  // The operator released an alignment line handle: wParam 0, lParam the
  // signed angle in thousandths of a degree, passed on unchanged.
  kViewAlignmentAngle = WM_USER + 9,
};

// wParam of kViewPaperPoint after a vertical scroll of the live scan view.
constexpr WPARAM kVerticalScrollReport = 0x8000;

static_assert(sizeof(LPARAM) == 8, "a paper point needs two 32-bit halves");

// x in the high 32 bits and y in the low 32 bits, so that columns and lines
// past 65535 (a roll of some metres) arrive whole.
constexpr LPARAM PackPaperPoint(std::int32_t x, std::int32_t y) {
  return static_cast<LPARAM>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
                             static_cast<std::uint32_t>(y));
}
constexpr POINT UnpackPaperPoint(LPARAM lParam) {
  const auto bits = static_cast<std::uint64_t>(lParam);
  return POINT{static_cast<LONG>(static_cast<std::int32_t>(bits >> 32)),
               static_cast<LONG>(static_cast<std::int32_t>(bits & 0xFFFFFFFFu))};
}
