/*
 * Reads a SET WINDOW block into a ScanFormat and codes the window's lines from the page image.
 * ScanFormatOfWindow picks the coding, then places the window across and down the page, and gives
 * a format once each step accepts. CodeScanLine builds a fresh LineCoder for one line, which joins
 * the glass's white with the page's pixels over the span the format names. Nothing is kept between
 * calls, so lines can be coded in either direction and more than once, but a format has to be used
 * with the page it was made for.
 */
#include "scan_lines.h"

#include <algorithm>
#include <cstring>

#include "bytes.h"

namespace pf::aspi {

namespace {

// The longest run one run-length byte carries.
constexpr long long kLongestRun = 127;
// Bit 7 set means white and the low seven bits hold the length, so no run of 1 to 127 pixels codes
// as 0, the byte that ends a line.
constexpr BYTE kWhiteRun = 0x80;
// A page pixel as white as the glass.
constexpr BYTE kGlassWhite = 255;

// A length in 1/1200 inch in pixels at a resolution, truncated.
long long PixelsOf(DWORD value, DWORD resolution) { return static_cast<long long>(value) * resolution / 1200; }

// Runs of one colour, merged and cut into run-length bytes of at most
// kLongestRun pixels, so a white margin and the page's white beside it make
// one run.
class RunCoder {
 public:
  explicit RunCoder(std::vector<BYTE>& out) : out_(out) {}

  void Add(bool white, long long count) {
    if (count <= 0) return;
    if (count_ > 0 && white != white_) Flush();
    white_ = white;
    count_ += count;
  }
  // The line's end byte after the last run.
  void Finish() {
    Flush();
    out_.push_back(0);
  }

 private:
  // Full bytes first, then the rest: 300 white pixels give 0xFF, 0xFF and 0xAE (127 + 127 + 46). A
  // rest of 0 writes nothing, since for black it would be 0x00 and read as the line's end.
  void Flush() {
    const BYTE colour = white_ ? kWhiteRun : 0x00;
    out_.insert(out_.end(), static_cast<std::size_t>(count_ / kLongestRun), static_cast<BYTE>(colour | kLongestRun));
    if (count_ % kLongestRun) out_.push_back(static_cast<BYTE>(colour | count_ % kLongestRun));
    count_ = 0;
  }

  std::vector<BYTE>& out_;
  bool white_ = true;
  long long count_ = 0;
};

// Codes one line: the glass's white wherever the page does not lie, filled
// at once, and the page's pixels over its span.
class LineCoder {
 public:
  // A line at or below the page's end gets a span of 0, so no coding asks the page for a row it
  // does not have.
  LineCoder(const ScanFormat& f, const PageImage& page, int y, const BYTE* colourMap)
      : f_(f), page_(page), y_(y), map_(colourMap), span_(y < page.height ? f.pageTo - f.pageFrom : 0) {}

  std::vector<BYTE> Code() {
    switch (f_.coding) {
      case ScanFormat::Coding::Packed: Packed(); break;
      case ScanFormat::Coding::RunLength: RunLength(); break;
      case ScanFormat::Coding::Grey: Grey(); break;
      case ScanFormat::Coding::Indexed: Indexed(); break;
      case ScanFormat::Coding::Rgb: Rgb(); break;
    }
    return std::move(out_);
  }

 private:
  // At or above the threshold is white: with 128, 128 is white and 127 black, and reverse swaps
  // the two. The glass at 255 passes every threshold, so it is black just when reverse is set.
  bool White(BYTE grey) const { return (grey >= f_.threshold) != f_.reverse; }
  BYTE Sample(BYTE v) const { return f_.reverse ? static_cast<BYTE>(255 - v) : v; }
  // The page's pixel at window pixel pageFrom + i.
  int Column(int i) const { return f_.pageColumn + i; }
  std::size_t At(int i) const { return static_cast<std::size_t>(f_.pageFrom + i); }

  void Packed() {
    const bool glassBlack = !White(kGlassWhite);
    // A set bit is black, the highest bit leftmost. The line starts as glass, so the loop changes
    // just the pixels that differ from it.
    out_.assign(f_.FixedLineBytes(), glassBlack ? 0xFF : 0x00);
    // The bits past the line's last pixel stay 0.
    if (glassBlack && f_.width % 8) out_.back() = static_cast<BYTE>(0xFF << (8 - f_.width % 8));
    for (int i = 0; i < span_; ++i) {
      const bool black = !White(page_.GreyAt(Column(i), y_));
      if (black == glassBlack) continue;
      const std::size_t x = At(i);
      const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      out_[x / 8] = static_cast<BYTE>(black ? out_[x / 8] | bit : out_[x / 8] & ~bit);
    }
  }

  void RunLength() {
    RunCoder runs(out_);
    const bool glass = White(kGlassWhite);
    // Without page pixels the whole width goes in here, and the right margin below is left out so
    // that it does not count twice.
    runs.Add(glass, span_ > 0 ? f_.pageFrom : f_.width);
    for (int i = 0; i < span_; ++i) runs.Add(White(page_.GreyAt(Column(i), y_)), 1);
    if (span_ > 0) runs.Add(glass, f_.width - f_.pageTo);
    runs.Finish();
  }

  void Grey() {
    out_.assign(static_cast<std::size_t>(f_.width), Sample(kGlassWhite));
    if (span_ <= 0) return;
    // A page that is not colour is read as one byte a pixel, so the row can be copied as it lies;
    // reverse needs each sample changed.
    if (page_.kind != PageImage::Kind::Colour && !f_.reverse) {
      const BYTE* row = page_.PixelAt(Column(0), y_);
      std::copy(row, row + span_, out_.begin() + static_cast<std::ptrdiff_t>(At(0)));
      return;
    }
    for (int i = 0; i < span_; ++i) out_[At(i)] = Sample(page_.GreyAt(Column(i), y_));
  }

  void Rgb() {
    out_.assign(static_cast<std::size_t>(f_.width) * 3, Sample(kGlassWhite));
    if (span_ <= 0) return;
    if (page_.kind == PageImage::Kind::Colour && !f_.reverse) {
      // The page's row as it is: one copy.
      const BYTE* row = page_.PixelAt(Column(0), y_);
      std::copy(row, row + 3 * static_cast<std::size_t>(span_), out_.begin() + static_cast<std::ptrdiff_t>(3 * At(0)));
      return;
    }
    for (int i = 0; i < span_; ++i) {
      const BYTE* p = page_.PixelAt(Column(i), y_);
      for (int c = 0; c < 3; ++c)
        out_[3 * At(i) + static_cast<std::size_t>(c)] = Sample(page_.kind == PageImage::Kind::Colour ? p[c] : p[0]);
    }
  }

  // Each pixel's colour through the colour map (index 0 without one).
  void Indexed() {
    if (!map_) {
      out_.assign(static_cast<std::size_t>(f_.width), 0);
      return;
    }
    const BYTE white[3] = {kGlassWhite, kGlassWhite, kGlassWhite};
    out_.assign(static_cast<std::size_t>(f_.width), MapIndex(white));
    for (int i = 0; i < span_; ++i) {
      const BYTE* p = page_.PixelAt(Column(i), y_);
      const BYTE colour[3] = {p[0], page_.kind == PageImage::Kind::Colour ? p[1] : p[0],
                              page_.kind == PageImage::Kind::Colour ? p[2] : p[0]};
      out_[At(i)] = MapIndex(colour);
    }
  }

  // Keeps the top five bits of each colour, after reverse: 255, 128, 0 gives 31 * 1024 + 16 * 32 +
  // 0 = 32256. The cell never passes 32767, but the map must hold kColourMapEntries bytes, as its
  // size is not checked here.
  BYTE MapIndex(const BYTE rgb[3]) const {
    const std::size_t cell = static_cast<std::size_t>(Sample(rgb[0]) >> 3) << 10 |
                             static_cast<std::size_t>(Sample(rgb[1]) >> 3) << 5 |
                             static_cast<std::size_t>(Sample(rgb[2]) >> 3);
    return map_[cell];
  }

  const ScanFormat& f_;
  const PageImage& page_;
  const int y_;
  const BYTE* map_;
  const int span_;  // page pixels on this line
  std::vector<BYTE> out_;
};

// The coding of a window block; false for a format the scanner lacks.
bool CodingOfWindow(const std::vector<BYTE>& window, ScanFormat::Coding& coding) {
  namespace w = window_block;
  // Indexed directly because the caller has refused blocks shorter than kLeastLength. Colour
  // output lies past that length, so it is read through At.
  const BYTE composition = window[w::kComposition], bits = window[w::kBitsPerPixel];
  const bool bilevel = composition == w::kCompositionBilevel || composition == w::kCompositionHalftone;
  if (bits == w::kBitsBilevel && bilevel)
    coding = window[w::kCompression] == w::kCompressionRunLength ? ScanFormat::Coding::RunLength
                                                                 : ScanFormat::Coding::Packed;
  else if (bits == w::kBitsGray && (composition == w::kCompositionHalftone || composition == w::kCompositionGray))
    coding = ScanFormat::Coding::Grey;
  else if (bits == w::kBitsRgb && composition == w::kCompositionRgb)
    coding = ScanFormat::Coding::Rgb;
  else if (bits == w::kBitsGray && composition == w::kCompositionRgb &&
           At(window, w::kColourOutput) == w::kColourOutputIndexed)
    coding = ScanFormat::Coding::Indexed;
  else
    return false;
  return true;
}

// The window across the glass: its pixels and the span that shows the page.
bool Across(DWORD offset, DWORD extent, DWORD resolution, const PageImage& page, const Glass& glass, ScanFormat& f) {
  if (resolution == 0) {
    f.width = f.pageTo = page.width;
    f.pageFrom = f.pageColumn = 0;
    return true;
  }
  const long long x0 = PixelsOf(offset, resolution);
  // Half of what the page leaves of the glass, in pixels: a glass of 43200 at 200 dpi is 7200
  // pixels, so a centred page of 1728 starts at 2736. It is negative for a centred page wider than
  // the glass.
  const long long pageLeft =
      glass.centred
          ? (static_cast<long long>(glass.width) * resolution - static_cast<long long>(page.width) * 1200) / 2400
          : 0;
  const long long pageRight = pageLeft + page.width;
  const long long width = extent == 0 ? std::max(pageRight - x0, 0LL) : PixelsOf(extent, resolution);
  // Checked before the casts to int, which a wide extent would overflow.
  if (width > kMaxImageSide) return false;
  f.width = static_cast<int>(width);
  // Page edges counted from the window's left and kept inside it. With the page at 2736 to 4464, a
  // window from 3000 and 2000 wide gets pageFrom 0, pageTo 1464 and pageColumn 264; one that
  // misses the page gets pageFrom equal to pageTo.
  f.pageFrom = static_cast<int>(std::clamp(pageLeft - x0, 0LL, width));
  f.pageTo = static_cast<int>(std::clamp(pageRight - x0, 0LL, width));
  f.pageColumn = static_cast<int>(std::clamp(x0 + f.pageFrom - pageLeft, 0LL, static_cast<long long>(page.width)));
  return true;
}

// The window down the sheet: its first line and its lines.
bool Down(DWORD offset, DWORD extent, DWORD resolution, const PageImage& page, ScanFormat& f) {
  if (resolution == 0) {
    f.y0 = 0;
    f.lines = page.height;
    return true;
  }
  const long long y0 = PixelsOf(offset, resolution);
  // Tested before the extent, so even an oversized length is accepted here and gives no line.
  if (y0 >= page.height) {
    f.y0 = page.height;
    f.lines = 0;
    return true;
  }
  const long long lines = extent == 0 ? page.height - y0 : PixelsOf(extent, resolution);
  if (lines > kMaxImageSide) return false;
  f.y0 = static_cast<int>(y0);
  f.lines = static_cast<int>(lines);
  return true;
}

}  // namespace

// Bytes of each coded line, packed bits rounded up to whole bytes: 1729 pixels take 217.
// Run-length lines vary in size, so they give 0 and a caller has to measure the coded line
// instead.
DWORD ScanFormat::FixedLineBytes() const {
  switch (coding) {
    case Coding::Packed: return static_cast<DWORD>((width + 7) / 8);
    case Coding::Grey:
    case Coding::Indexed: return static_cast<DWORD>(width);
    case Coding::Rgb: return static_cast<DWORD>(width) * 3;
    case Coding::RunLength: break;
  }
  return 0;
}

bool ScanFormatOfWindow(const std::vector<BYTE>& window, const PageImage& page, const Glass& glass,
                        ScanFormat& format) {
  namespace w = window_block;
  if (window.size() < w::kLeastLength) return false;
  // Filled apart and copied at the end, so a refused window leaves the caller's format as it was.
  ScanFormat f;
  if (!CodingOfWindow(window, f.coding)) return false;
  f.threshold = window[w::kThreshold];
  f.reverse = (window[w::kReverseImage] & w::kReverseImageBit) != 0;
  f.yResolution = Be16(window, w::kYResolution);
  f.backward = At(window, w::kDirection) == w::kBackward;
  if (!Across(Be32(window, w::kUpperLeftX), Be32(window, w::kWidth), Be16(window, w::kXResolution), page, glass, f) ||
      !Down(Be32(window, w::kUpperLeftY), Be32(window, w::kLength), f.yResolution, page, f))
    return false;
  // A window without pixels gets no lines either, so a run-length scan does not send bare end
  // bytes.
  if (f.width == 0) f.lines = 0;
  format = f;
  return true;
}

std::vector<BYTE> CodeScanLine(const ScanFormat& format, const PageImage& page, int index, const BYTE* colourMap) {
  return LineCoder(format, page, format.y0 + index, colourMap).Code();
}

}  // namespace pf::aspi
