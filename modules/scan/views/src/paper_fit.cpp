/*
 * Computes the largest rectangle of the paper's proportions that fits an area, centred within
 * margins and enlarged by the window border.
 */
#include "paper_fit.h"

#include <algorithm>

namespace {

constexpr int kMargins = 10;  // 5 pixels on each side

}  // namespace

CRect FitPaperPreview(const PaperFitInput& in, const CRect& last) {
  if (in.paperWidth <= 0 || in.paperLength <= 0) return last;
  const int aw = std::max(0, in.areaWidth - (in.borderWidth + kMargins));
  const int ah = std::max(0, in.areaHeight - (in.borderHeight + kMargins));
  // Full height is tried first: paper 200 by 100 at height 400 would be 800 wide, so an available
  // width of 600 gives 600 by 300 instead.
  int w = static_cast<int>(static_cast<double>(ah) * in.paperWidth / in.paperLength + 0.5);
  int l = ah;
  if (w > aw) {
    w = aw;
    l = static_cast<int>(static_cast<double>(aw) * in.paperLength / in.paperWidth + 0.5);
  }
  const int left = (aw - w + kMargins + 1) / 2;
  const int top = (ah - l + kMargins + 1) / 2;
  return CRect(left, top, left + w + in.borderWidth, top + l + in.borderHeight);
}
