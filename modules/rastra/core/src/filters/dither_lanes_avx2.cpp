// The 64-lane passes of the dither's lane walk with AVX2 (see
// dither_lane_kernels.h): the darkness in lane order (grey transposed, plus
// the carried errors), the chain walked for all lanes at once, the errors
// carried to the next line, and the bits packed back into pixel order.
#include <immintrin.h>

#include "filters/dither_lane_kernels.h"
#include "filters/dither_tones.h"

namespace dither_lanes {
namespace avx2 {
namespace {

using dither_tones::kBlack;
using dither_tones::kThreshold;

#define DITHER_LANES_AVX2 __attribute__((target("avx2")))

constexpr int kVectors = kLanes / 16;

#define DITHER_LANES_AVX2 __attribute__((target("avx2")))

DITHER_LANES_AVX2 inline __m256i ErrorOf(__m256i dark) {
  const __m256i black = _mm256_cmpgt_epi16(dark, _mm256_set1_epi16(kThreshold - 1));
  return _mm256_sub_epi16(dark, _mm256_and_si256(black, _mm256_set1_epi16(kBlack)));
}

// k * error / 16 truncated toward zero, from |error|: the high half of
// |error| * k * 4096 with the error's sign.
template <int k>
DITHER_LANES_AVX2 inline __m256i Sixteenths(__m256i magnitude, __m256i error) {
  return _mm256_sign_epi16(_mm256_mulhi_epu16(magnitude, _mm256_set1_epi16(k * 4096)), error);
}

DITHER_LANES_AVX2 inline __m256i AheadShare(__m256i dark) {
  const __m256i error = ErrorOf(dark);
  return Sixteenths<7>(_mm256_abs_epi16(error), error);
}

// Sixteen runs of eight bytes, `stride` apart from `first` on, as eight
// rows of sixteen bytes: row r holds byte r of every run.
DITHER_LANES_AVX2 void TransposeBlock(const std::uint8_t* first, int stride, __m128i out[8]) {
  __m128i pairs[8];
  for (int k = 0; k < 8; ++k) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first + (2 * k) * stride));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first + (2 * k + 1) * stride));
    pairs[k] = _mm_unpacklo_epi8(a, b);  // word r: byte r of runs 2k, 2k + 1
  }
  __m128i quads[8];  // [2m]: dword r bytes 0-3 of runs 4m .. 4m + 3; [2m + 1]: bytes 4-7
  for (int m = 0; m < 4; ++m) {
    quads[2 * m] = _mm_unpacklo_epi16(pairs[2 * m], pairs[2 * m + 1]);
    quads[2 * m + 1] = _mm_unpackhi_epi16(pairs[2 * m], pairs[2 * m + 1]);
  }
  for (int half = 0; half < 2; ++half) {  // rows 0-3, then 4-7
    // Runs 0-7 and 8-15 of rows 4 half + (0, 1) and 4 half + (2, 3), a quadword each.
    const __m128i low01 = _mm_unpacklo_epi32(quads[half], quads[2 + half]);
    const __m128i low23 = _mm_unpackhi_epi32(quads[half], quads[2 + half]);
    const __m128i high01 = _mm_unpacklo_epi32(quads[4 + half], quads[6 + half]);
    const __m128i high23 = _mm_unpackhi_epi32(quads[4 + half], quads[6 + half]);
    out[4 * half + 0] = _mm_unpacklo_epi64(low01, high01);
    out[4 * half + 1] = _mm_unpackhi_epi64(low01, high01);
    out[4 * half + 2] = _mm_unpacklo_epi64(low23, high23);
    out[4 * half + 3] = _mm_unpackhi_epi64(low23, high23);
  }
}

// The darkness of every pixel before the walk: its grey's plus its carried
// error, in lane order.
DITHER_LANES_AVX2 void LoadDarkness(std::int16_t* dark, const std::uint8_t* grey, const std::int16_t* carry, int rows) {
  const __m256i black = _mm256_set1_epi16(kBlack);
  for (int j0 = 0; j0 < rows; j0 += 8) {
    for (int q = 0; q < kVectors; ++q) {
      __m128i block[8];
      TransposeBlock(grey + 16 * q * rows + j0, rows, block);
      for (int r = 0; r < 8; ++r) {
        const int cell = (j0 + r) * kLanes + 16 * q;
        const __m256i tone = _mm256_slli_epi16(_mm256_cvtepu8_epi16(block[r]), 4);
        const __m256i carried = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(carry + cell));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dark + cell),
                            _mm256_add_epi16(_mm256_sub_epi16(black, tone), carried));
      }
    }
  }
}

// The chain of every lane at once, darkness in, the walked darkness out.
// Lane l first walks the last kWarmUp pixels of lane l - 1 (left to right)
// or the first of lane l + 1 (right to left), which are the same cells a
// lane over; the lane without such a neighbour walks pads of no darkness,
// which leaves it at no error, as the walk of a line starts.
DITHER_LANES_AVX2 void WalkChains(std::int16_t* dark, int rows, bool leftToRight) {
  __m256i chain[kVectors];
  for (__m256i& c : chain) c = _mm256_setzero_si256();
  const __m256i all = _mm256_set1_epi16(-1);
  const __m256i withoutFirst = _mm256_insert_epi16(all, 0, 0);
  const __m256i withoutLast = _mm256_insert_epi16(all, 0, 15);
  if (leftToRight) {
    for (int t = 0; t < kWarmUp; ++t) {
      const std::int16_t* before = dark + (rows - kWarmUp + t) * kLanes - 1;
      for (int v = 0; v < kVectors; ++v) {
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before + 16 * v));
        if (v == 0) c = _mm256_and_si256(c, withoutFirst);
        chain[v] = _mm256_add_epi16(c, AheadShare(chain[v]));
      }
    }
    for (int j = 0; j < rows; ++j) {
      auto* row = reinterpret_cast<__m256i*>(dark + j * kLanes);
      for (int v = 0; v < kVectors; ++v) {
        chain[v] = _mm256_add_epi16(_mm256_loadu_si256(row + v), AheadShare(chain[v]));
        _mm256_storeu_si256(row + v, chain[v]);
      }
    }
  } else {
    for (int t = 0; t < kWarmUp; ++t) {
      const std::int16_t* after = dark + (kWarmUp - 1 - t) * kLanes + 1;
      for (int v = 0; v < kVectors; ++v) {
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(after + 16 * v));
        if (v == kVectors - 1) c = _mm256_and_si256(c, withoutLast);
        chain[v] = _mm256_add_epi16(c, AheadShare(chain[v]));
      }
    }
    for (int j = rows - 1; j >= 0; --j) {
      auto* row = reinterpret_cast<__m256i*>(dark + j * kLanes);
      for (int v = 0; v < kVectors; ++v) {
        chain[v] = _mm256_add_epi16(_mm256_loadu_si256(row + v), AheadShare(chain[v]));
        _mm256_storeu_si256(row + v, chain[v]);
      }
    }
  }
}

// The errors carried to the next line: a pixel's cell gets 1/16 (rounded
// down) of the error of the pixel walked before it, 5/16 of its own and
// 3/16 of the one walked after it. Rows 1 .. rows - 2 here; their walk
// neighbours lie in the rows beside them.
struct RowShares {
  __m256i error, five, three;
};

DITHER_LANES_AVX2 inline RowShares SharesOf(const std::int16_t* cells) {
  const __m256i error = ErrorOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells)));
  const __m256i magnitude = _mm256_abs_epi16(error);
  return {error, Sixteenths<5>(magnitude, error), Sixteenths<3>(magnitude, error)};
}

DITHER_LANES_AVX2 inline __m256i CarriedError(const RowShares& before, const RowShares& here, const RowShares& after) {
  return _mm256_add_epi16(_mm256_srai_epi16(before.error, 4), _mm256_add_epi16(here.five, after.three));
}

DITHER_LANES_AVX2 void CarryInnerRows(std::int16_t* carry, const std::int16_t* dark, int rows, bool leftToRight) {
  for (int v = 0; v < kVectors; ++v) {
    RowShares above = SharesOf(dark + 16 * v), here = SharesOf(dark + kLanes + 16 * v);
    for (int j = 1; j + 1 < rows; ++j) {
      const RowShares below = SharesOf(dark + (j + 1) * kLanes + 16 * v);
      const __m256i sum = leftToRight ? CarriedError(above, here, below) : CarriedError(below, here, above);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(carry + j * kLanes + 16 * v), sum);
      above = here;
      here = below;
    }
  }
}

// The shares of a row of cells one lane over, the lane `alone` (0 or the
// last), which has no cell there, at no error.
DITHER_LANES_AVX2 inline RowShares SharesOfShifted(const std::int16_t* cells, int alone, int v) {
  __m256i dark = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells));
  if (alone / 16 == v) {
    const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    dark = _mm256_andnot_si256(_mm256_cmpeq_epi16(lane, _mm256_set1_epi16(static_cast<short>(alone % 16))), dark);
  }
  const __m256i error = ErrorOf(dark);
  const __m256i magnitude = _mm256_abs_epi16(error);
  return {error, Sixteenths<5>(magnitude, error), Sixteenths<3>(magnitude, error)};
}

// Rows 0 and rows - 1, whose walk neighbours on one side are the last row
// of the lane before or the first row of the lane after.
DITHER_LANES_AVX2 void CarryEdgeRows(std::int16_t* carry, const std::int16_t* dark, int rows, bool leftToRight) {
  const std::int16_t* last = dark + (rows - 1) * kLanes;
  for (int v = 0; v < kVectors; ++v) {
    const RowShares first = SharesOf(dark + 16 * v), second = SharesOf(dark + kLanes + 16 * v);
    const RowShares lastBefore = SharesOfShifted(last - 1 + 16 * v, 0, v);
    __m256i sum = leftToRight ? CarriedError(lastBefore, first, second) : CarriedError(second, first, lastBefore);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(carry + 16 * v), sum);

    const RowShares final = SharesOf(last + 16 * v), penultimate = SharesOf(last - kLanes + 16 * v);
    const RowShares firstAfter = SharesOfShifted(dark + 1 + 16 * v, kLanes - 1, v);
    sum = leftToRight ? CarriedError(penultimate, final, firstAfter) : CarriedError(firstAfter, final, penultimate);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(carry + (rows - 1) * kLanes + 16 * v), sum);
  }
}

// Whether each lane of row `cells` is white (bit l for lane l).
DITHER_LANES_AVX2 inline std::uint64_t WhiteLanes(const std::int16_t* cells) {
  const __m256i threshold = _mm256_set1_epi16(kThreshold);
  const auto* row = reinterpret_cast<const __m256i*>(cells);
  std::uint64_t white = 0;
  for (int h = 0; h < kVectors / 2; ++h) {
    const __m256i a = _mm256_cmpgt_epi16(threshold, _mm256_loadu_si256(row + 2 * h));
    const __m256i b = _mm256_cmpgt_epi16(threshold, _mm256_loadu_si256(row + 2 * h + 1));
    const __m256i inOrder = _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8);
    white |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(inOrder))} << (32 * h);
  }
  return white;
}

// The 8 x 8 bit matrices in the quadwords with bit 8 i + j moved to 8 j + i.
DITHER_LANES_AVX2 inline __m256i TransposeBits(__m256i x) {
  __m256i t = _mm256_and_si256(_mm256_xor_si256(x, _mm256_srli_epi64(x, 7)), _mm256_set1_epi64x(0x00AA00AA00AA00AAll));
  x = _mm256_xor_si256(x, _mm256_xor_si256(t, _mm256_slli_epi64(t, 7)));
  t = _mm256_and_si256(_mm256_xor_si256(x, _mm256_srli_epi64(x, 14)), _mm256_set1_epi64x(0x0000CCCC0000CCCCll));
  x = _mm256_xor_si256(x, _mm256_xor_si256(t, _mm256_slli_epi64(t, 14)));
  t = _mm256_and_si256(_mm256_xor_si256(x, _mm256_srli_epi64(x, 28)), _mm256_set1_epi64x(0x00000000F0F0F0F0ll));
  return _mm256_xor_si256(x, _mm256_xor_si256(t, _mm256_slli_epi64(t, 28)));
}

// Bits of the walked darkness (1 white), a byte a lane for each block of
// eight rows: byte 64 b + l holds rows 8 b .. 8 b + 7 of lane l, the first
// in bit 7.
DITHER_LANES_AVX2 void PackBlocks(std::uint8_t* blocks, const std::int16_t* dark, int rows) {
  for (int j0 = 0; j0 < rows; j0 += 8) {
    alignas(32) std::uint64_t white[8];  // white[7 - r]: row j0 + r
    for (int r = 0; r < 8; ++r) white[7 - r] = WhiteLanes(dark + (j0 + r) * kLanes);
    // Quadword g of the transposed bytes: byte i is byte g of white[i],
    // the lanes 8 g .. 8 g + 7 of row j0 + 7 - i.
    __m128i pairs[4];
    for (int k = 0; k < 4; ++k) {
      const __m128i two = _mm_load_si128(reinterpret_cast<const __m128i*>(white + 2 * k));
      pairs[k] = _mm_unpacklo_epi8(two, _mm_srli_si128(two, 8));
    }
    const __m128i low01 = _mm_unpacklo_epi16(pairs[0], pairs[1]), high01 = _mm_unpackhi_epi16(pairs[0], pairs[1]);
    const __m128i low23 = _mm_unpacklo_epi16(pairs[2], pairs[3]), high23 = _mm_unpackhi_epi16(pairs[2], pairs[3]);
    const __m256i groups0123 = _mm256_set_m128i(_mm_unpackhi_epi32(low01, low23), _mm_unpacklo_epi32(low01, low23));
    const __m256i groups4567 = _mm256_set_m128i(_mm_unpackhi_epi32(high01, high23), _mm_unpacklo_epi32(high01, high23));
    auto* block = reinterpret_cast<__m256i*>(blocks + j0 / 8 * kLanes);
    _mm256_storeu_si256(block, TransposeBits(groups0123));
    _mm256_storeu_si256(block + 1, TransposeBits(groups4567));
  }
}

}  // namespace

// Sixteen blocks at a time, the last of them first, so that the bytes a
// lane's store writes past its end into the next lane's start are written
// again; the last lane's go up to 16 bytes past the end.
DITHER_LANES_AVX2 void LaneBytes(std::uint8_t* bits, const std::uint8_t* blocks, int count, int lanes) {
  for (int b0 = (count - 1) / 16 * 16; b0 >= 0; b0 -= 16) {
    for (int l0 = 0; l0 < lanes; l0 += 8) {
      __m128i bytes[8];  // lane l0 + r's bytes of blocks b0 .. b0 + 15
      TransposeBlock(blocks + b0 * lanes + l0, lanes, bytes);
      for (int r = 0; r < 8; ++r) _mm_storeu_si128(reinterpret_cast<__m128i*>(bits + (l0 + r) * count + b0), bytes[r]);
    }
  }
}

bool Available() { return __builtin_cpu_supports("avx2"); }

void Walk(std::int16_t* dark, const std::uint8_t* grey, const std::int16_t* carry, int rows, bool leftToRight) {
  LoadDarkness(dark, grey, carry, rows);
  WalkChains(dark, rows, leftToRight);
}

void Carry(std::int16_t* carry, const std::int16_t* dark, int rows, bool leftToRight) {
  CarryInnerRows(carry, dark, rows, leftToRight);
  CarryEdgeRows(carry, dark, rows, leftToRight);
}

void Pack(std::uint8_t* bits, std::uint8_t* blocks, const std::int16_t* dark, int rows) {
  PackBlocks(blocks, dark, rows);
  LaneBytes(bits, blocks, rows / 8, kLanes);
}

}  // namespace avx2
}  // namespace dither_lanes
#undef DITHER_LANES_AVX2
