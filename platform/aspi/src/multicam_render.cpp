/*
 * Renders output lines by averaging the sheet pixels under each output pixel and passing the mean
 * through the colour matrix. Line first fills the whole line with background, then overwrites the
 * columns whose footprint touches the sheet. Footprint parts beyond the sheet count as background,
 * so the sheet's edges blend into it.
 */
#include "multicam_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf::aspi {

namespace {

// The sheet pixels (first, end) whose centres lie in the footprint of pixel p
// at `dpi`, along an axis where the sheet starts at `offset` (1/1200 inch)
// and has `sheetDpi`; the pixel under the footprint's centre when the
// footprint is smaller than a sheet pixel.
std::pair<long, long> Footprint(long p, int dpi, LONG offset, int sheetDpi) {
  const double start = (static_cast<double>(p) / dpi - offset / 1200.0) * sheetDpi;
  const double end = (static_cast<double>(p + 1) / dpi - offset / 1200.0) * sheetDpi;
  // Pixel k has its centre at k + 0.5, hence the shift by a half. At 100 dpi over a 300 dpi sheet
  // with offset 0, p = 0 spans 0 to 3 and gives {0, 3}: pixels 0, 1 and 2.
  long first = static_cast<long>(std::ceil(start - 0.5));
  long last = static_cast<long>(std::ceil(end - 0.5));
  // At 600 dpi over 300 dpi, p = 0 spans 0 to 0.5 and holds no centre; the middle, 0.25, selects
  // pixel 0. The range is thus never empty, which keeps the count given to Colour above zero.
  if (first >= last) {
    first = static_cast<long>(std::floor((start + end) / 2));
    last = first + 1;
  }
  return {first, last};
}

}  // namespace

std::array<int, 9> FirstMatrix(const std::array<BYTE, 54>& block) {
  std::array<int, 9> m{};
  // Entries are signed 16-bit, high byte first: FF 00 is -256, a factor of -1.0.
  for (std::size_t i = 0; i < m.size(); ++i)
    m[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(block[2 * i] << 8 | block[2 * i + 1]));
  return m;
}

// Needs a nonzero count. The matrix works on the unrounded means, and the clamp keeps negative or
// large results from wrapping in the byte.
void MulticamRender::Colour(long sum0, long sum1, long sum2, long count, BYTE* out) const {
  const double in[3] = {static_cast<double>(sum0) / count, static_cast<double>(sum1) / count,
                        static_cast<double>(sum2) / count};
  for (int c = 0; c < 3; ++c) {
    double v = std::round(in[c]);
    if (!bypassMatrix) {
      const int* row = &matrix[static_cast<std::size_t>(c) * 3];
      v = std::round((row[0] * in[0] + row[1] * in[1] + row[2] * in[2]) / 256.0);
    }
    out[c] = static_cast<BYTE>(std::clamp(v, 0.0, 255.0));
  }
}

void MulticamRender::BackgroundLine(int width, BYTE* out) const {
  BYTE pixel[3];
  Colour(background.red, background.green, background.blue, 1, pixel);
  for (int i = 0; i < width; ++i) std::copy(pixel, pixel + 3, out + static_cast<std::size_t>(i) * 3);
}

int MulticamRender::SheetEndLine() const {
  if (!sheet || sheet->dpi <= 0) return 0;
  const double bottomInch = sheet->y / 1200.0 + static_cast<double>(sheet->image.height) / sheet->dpi;
  constexpr double kLongest = 1e9;  // lines: far beyond any sheet
  // The small subtraction stops rounding error from adding a line when the edge falls exactly on
  // one. Clamping precedes the cast because converting an out-of-range double to int is undefined.
  return static_cast<int>(std::clamp(std::ceil(bottomInch * dpi - 1e-9), 0.0, kLongest));
}

void MulticamRender::Line(int x0, int line, int width, BYTE* out) const {
  BackgroundLine(width, out);
  if (!sheet) return;
  const PageImage& image = sheet->image;
  const auto [rowFirst, rowEnd] = Footprint(line, dpi, sheet->y, sheet->dpi);
  if (rowEnd <= 0 || rowFirst >= image.height) return;
  const int channels = image.Channels();
  // Only the columns near the sheet can show it.
  const double leftInch = sheet->x / 1200.0;
  const double rightInch = leftInch + static_cast<double>(image.width) / sheet->dpi;
  const double w = width;
  // One spare column on each side absorbs rounding; the footprint test in the loop decides which
  // columns really show the sheet.
  const int first = static_cast<int>(std::clamp(std::floor(leftInch * dpi) - 1 - x0, 0.0, w));
  const int end = static_cast<int>(std::clamp(std::ceil(rightInch * dpi) + 1 - x0, static_cast<double>(first), w));
  for (int i = first; i < end; ++i) {
    const auto [colFirst, colEnd] = Footprint(x0 + i, dpi, sheet->x, sheet->dpi);
    if (colEnd <= 0 || colFirst >= image.width) continue;
    long sums[3] = {0, 0, 0}, count = 0;
    for (long row = rowFirst; row < rowEnd; ++row) {
      for (long col = colFirst; col < colEnd; ++col, ++count) {
        if (row < 0 || row >= image.height || col < 0 || col >= image.width) {
          sums[0] += background.red;
          sums[1] += background.green;
          sums[2] += background.blue;
          continue;
        }
        const BYTE* p = image.PixelAt(static_cast<int>(col), static_cast<int>(row));
        for (int c = 0; c < 3; ++c) sums[c] += p[channels == 3 ? c : 0];
      }
    }
    Colour(sums[0], sums[1], sums[2], count, out + static_cast<std::size_t>(i) * 3);
  }
}

}  // namespace pf::aspi
