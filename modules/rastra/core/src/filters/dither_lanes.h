// The dither's serpentine walk over a wide line, run as 64 stretches of the
// line side by side (its lanes) with AVX2, or 128 with AVX-512, each
// stretch's bits and carried errors those of the plain pixel-by-pixel walk.
//
// The walk is a chain: a pixel's darkness is its grey's, plus the error
// carried from the line before, plus 7/16 of the error of the pixel before
// it. Each lane starts that chain a few pixels early, on the end of the lane
// before it (the warm-up), from no error; the chain forgets where it started
// within a few pixels, so the lane's first pixel almost always gets its true
// darkness. Each lane is then checked against the true end of the lane
// before it and walked again pixel by pixel until the two walks meet (from a
// pixel of equal darkness on, the walks are the same), so no bit depends on
// the guess.
//
// The rows are kept lane by lane: the cell of pixel p is (p % rows) * lanes
// + p / rows, `rows` the lane's length (a multiple of 8). Cells past the image
// width (the pads) hold white without error, which changes no walk: walked
// last they are dropped, walked first (right to left) they keep the chain at
// no error.
//
// Values are 16-bit: an error stays within about 2600 in magnitude (the
// shares a pixel gets add up to at most the largest error, a masked pixel's
// 160 aside), far from the limits of 7 times an error.
#pragma once

#include <cstdint>
#include <memory>

namespace dither_lanes {

// The narrowest image the lane walk takes (a lane of at least 64 pixels).
constexpr int kMinWidth = 4096;

// Whether this processor has what the lane walk needs (AVX2).
bool Available();

class LaneWalk {
 public:
  // Takes an image of `width` (at least kMinWidth) pixels with no carried
  // error; false when memory is short (then it holds no image).
  bool Start(int width);
  void Release();
  bool Holds() const { return m_width > 0; }

  // The errors carried to the next line, pixel i in carry[i], taken from or
  // given to the plain walk's row.
  void LoadCarry(const int* carry);
  void StoreCarry(int* carry) const;
  int Carry(int pixel) const;

  // Dithers a line of `pixels` grey values (at most the width; the rest of
  // the width white) into the packed bits of the image's width, walked left
  // to right or back, as the plain walk would.
  void Walk(std::uint8_t* out, const std::uint8_t* grey, int pixels, bool leftToRight);

 private:
  int Cell(int pixel) const;
  void ClearPads(std::int16_t* cells) const;
  // `disagree`: the lanes to mend (as avx512::CheckStarts gives them), or
  // null for all.
  void MendStarts(bool leftToRight, const std::uint64_t* disagree);

  int m_width = 0;
  int m_rows = 0;                             // pixels a lane
  int m_lanes = 0;                            // 64 (AVX2) or 128 (AVX-512)
  std::unique_ptr<std::uint8_t[]> m_grey;     // the line, padded with white
  std::unique_ptr<std::uint8_t[]> m_rowGrey;  // the line in row order (AVX-512)
  std::unique_ptr<std::uint8_t[]> m_blocks;   // its bits by blocks of eight rows
  std::unique_ptr<std::uint8_t[]> m_bits;     // the packed line, pads included
  std::unique_ptr<std::int16_t[]> m_carry;
  std::unique_ptr<std::int16_t[]> m_dark;  // darkness, then what the walk gives each pixel
};

}  // namespace dither_lanes
