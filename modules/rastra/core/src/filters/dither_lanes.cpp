// The lane walk of the dither (see dither_lanes.h). A line goes through:
// its darkness in lane order (grey transposed, plus the carried errors), the
// chain walked for all lanes at once, the lanes' starts mended, the errors
// carried to the next line, and the bits packed back into pixel order. The
// vector passes are AVX-512's 128 lanes where the processor has them and the
// line is wide enough, else AVX2's 64 (dither_lane_kernels.h).
#include "filters/dither_lanes.h"

#include <algorithm>
#include <cstring>

#include "filters/dither_lane_kernels.h"
#include "filters/dither_tones.h"
#include "filters/filter_probe.h"

namespace dither_lanes {
namespace {

using dither_tones::kBlack;
using dither_tones::kThreshold;
using dither_tones::kToneStep;
using dither_tones::kWhite;

int ErrorOf(int dark) { return dark < kThreshold ? dark : dark - kBlack; }

// The share of a pixel's error the pixel after it in the walk gets.
int AheadShare(int dark) { return 7 * ErrorOf(dark) / 16; }

// Whether an image of `width` pixels takes AVX-512's lanes.
bool WalksWide(int width) {
  return width >= avx512::kMinWidth && !filter_probe::g_narrow_dither_lanes && avx512::Available();
}

constexpr int kGreySlack = 64;  // bytes read past the lanes by the AVX-512 walk

}  // namespace

bool Available() { return avx2::Available(); }

bool LaneWalk::Start(int width) {
  Release();
  const bool wide = WalksWide(width);
  const int lanes = wide ? avx512::kLanes : avx2::kLanes;
  const int rows = ((width + lanes - 1) / lanes + 7) / 8 * 8;
  const std::size_t cells = static_cast<std::size_t>(rows) * lanes;
  m_grey = filter_probe::Allocate<std::uint8_t>(cells + kGreySlack);
  m_rowGrey = filter_probe::Allocate<std::uint8_t>(wide ? cells : 1);
  m_blocks = filter_probe::Allocate<std::uint8_t>(static_cast<std::size_t>((rows / 8 + 15) / 16 * 16) * lanes);
  m_bits = filter_probe::Allocate<std::uint8_t>(cells / 8 + 16);
  m_carry = filter_probe::Allocate<std::int16_t>(cells);
  m_dark = filter_probe::Allocate<std::int16_t>(cells);
  if (!m_grey || !m_rowGrey || !m_blocks || !m_bits || !m_carry || !m_dark) {
    Release();
    return false;
  }
  m_width = width;
  m_rows = rows;
  m_lanes = lanes;
  return true;
}

void LaneWalk::Release() {
  m_grey.reset();
  m_rowGrey.reset();
  m_blocks.reset();
  m_bits.reset();
  m_carry.reset();
  m_dark.reset();
  m_width = m_rows = m_lanes = 0;
}

int LaneWalk::Cell(int pixel) const { return (pixel % m_rows) * m_lanes + pixel / m_rows; }

void LaneWalk::LoadCarry(const int* carry) {
  for (int p = 0; p < m_rows * m_lanes; ++p) m_carry[Cell(p)] = static_cast<std::int16_t>(p < m_width ? carry[p] : 0);
}

void LaneWalk::StoreCarry(int* carry) const {
  for (int p = 0; p < m_width; ++p) carry[p] = m_carry[Cell(p)];
}

int LaneWalk::Carry(int pixel) const { return m_carry[Cell(pixel)]; }

void LaneWalk::ClearPads(std::int16_t* cells) const {
  const int lane = m_width / m_rows;  // the first lane with a pad
  if (lane >= m_lanes) return;
  for (int j = m_width % m_rows; j < m_rows; ++j) cells[j * m_lanes + lane] = 0;
  // The lanes after it are pads throughout.
  for (int j = 0; j < m_rows; ++j) std::fill_n(cells + j * m_lanes + lane + 1, m_lanes - lane - 1, std::int16_t{0});
}

void LaneWalk::MendStarts(bool leftToRight, const std::uint64_t* disagree) {
  const int rows = m_rows;
  const int lanes = m_lanes;
  const std::uint8_t* line = m_grey.get();
  const std::int16_t* carry = m_carry.get();
  std::int16_t* dark = m_dark.get();
  // Walks lane `lane` again from row `first` on, after the true darkness
  // `previous` of the pixel walked before, until it meets its own walk;
  // true when it never met it, so that the lane's last pixel changed.
  auto mend = [&](int lane, int previous, int first, int step) {
    for (int j = first; j >= 0 && j < rows; j += step) {
      const int cell = j * lanes + lane;
      const int d = kBlack - kToneStep * line[lane * rows + j] + carry[cell] + AheadShare(previous);
      if (d == dark[cell]) return false;
      dark[cell] = static_cast<std::int16_t>(d);
      previous = d;
    }
    return true;
  };
  // A lane that agreed at its start is skipped, unless the lane walked
  // before it has changed its end since.
  bool endChanged = false;
  auto skips = [&](int lane) { return disagree && !endChanged && !(disagree[lane / 64] >> (lane % 64) & 1); };
  if (leftToRight) {
    for (int lane = 1; lane < lanes; ++lane) {
      if (!skips(lane)) endChanged = mend(lane, dark[(rows - 1) * lanes + lane - 1], 0, 1);
    }
  } else {
    for (int lane = lanes - 2; lane >= 0; --lane) {
      if (!skips(lane)) endChanged = mend(lane, dark[lane + 1], rows - 1, -1);
    }
  }
}

void LaneWalk::Walk(std::uint8_t* out, const std::uint8_t* grey, int pixels, bool leftToRight) {
  const int rows = m_rows;
  const bool wide = m_lanes == avx512::kLanes;
  std::uint8_t* line = m_grey.get();
  std::memcpy(line, grey, static_cast<std::size_t>(pixels));
  std::memset(line + pixels, kWhite, static_cast<std::size_t>(rows * m_lanes - pixels));

  if (wide) {
    avx512::Walk(m_dark.get(), m_rowGrey.get(), line, m_carry.get(), rows, leftToRight);
    std::uint64_t disagree[2];
    avx512::CheckStarts(disagree, m_dark.get(), m_rowGrey.get(), m_carry.get(), rows, leftToRight);
    MendStarts(leftToRight, disagree);
  } else {
    avx2::Walk(m_dark.get(), line, m_carry.get(), rows, leftToRight);
    MendStarts(leftToRight, nullptr);
  }
  // Pads walked first stay at no darkness; walked last, they hold the
  // line's error, which no pixel of the line may get.
  if (leftToRight) ClearPads(m_dark.get());
  if (wide) {
    avx512::Carry(m_carry.get(), m_dark.get(), rows, leftToRight);
  } else {
    avx2::Carry(m_carry.get(), m_dark.get(), rows, leftToRight);
  }
  // Of the pads, only the first has a pixel of the line beside it.
  if (m_width < rows * m_lanes) m_carry[Cell(m_width)] = 0;
  if (wide) {
    avx512::Pack(m_bits.get(), m_blocks.get(), m_dark.get(), rows);
  } else {
    avx2::Pack(m_bits.get(), m_blocks.get(), m_dark.get(), rows);
  }
  std::memcpy(out, m_bits.get(), static_cast<std::size_t>((m_width + 7) / 8));
}

}  // namespace dither_lanes
