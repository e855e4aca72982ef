// The 128-lane passes of the dither's lane walk with AVX-512 (see
// dither_lane_kernels.h): the grey turned into row order, the chain walked
// for all lanes at once from the grey and the carried errors, the errors
// carried to the next line, and the bits gathered a byte a lane for every
// eight rows. A row of cells is four vectors of 32 lanes.
#include <immintrin.h>

#include "filters/dither_lane_kernels.h"
#include "filters/dither_tones.h"

// GCC 12's AVX-512 headers start results from deliberately undefined
// vectors, which its own -Wmaybe-uninitialized reports once inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace dither_lanes {
namespace avx512 {
namespace {

using dither_tones::kBlack;
using dither_tones::kThreshold;

#define DITHER_LANES_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))

constexpr int kVectors = kLanes / 32;

DITHER_LANES_AVX512 inline __m512i Load(const std::int16_t* cells) { return _mm512_loadu_si512(cells); }

DITHER_LANES_AVX512 inline __m512i ErrorOf(__m512i dark) {
  const __mmask32 black = _mm512_cmpgt_epi16_mask(dark, _mm512_set1_epi16(kThreshold - 1));
  return _mm512_mask_sub_epi16(dark, black, dark, _mm512_set1_epi16(kBlack));
}

// x / 16 truncated toward zero: 15 added to a negative x before the shift.
DITHER_LANES_AVX512 inline __m512i Sixteenth(__m512i x) {
  const __m512i bias = _mm512_srli_epi16(_mm512_srai_epi16(x, 15), 12);
  return _mm512_srai_epi16(_mm512_add_epi16(x, bias), 4);
}

// 7 * error / 16, the error's seven times taken straight from the darkness
// (7 * darkness, less 7 * black where black), which keeps the chain short.
// 8 * darkness may wrap, seven times the error does not.
DITHER_LANES_AVX512 inline __m512i AheadShare(__m512i dark) {
  const __mmask32 black = _mm512_cmpgt_epi16_mask(dark, _mm512_set1_epi16(kThreshold - 1));
  const __m512i seven = _mm512_sub_epi16(_mm512_slli_epi16(dark, 3), dark);
  return Sixteenth(_mm512_mask_sub_epi16(seven, black, seven, _mm512_set1_epi16(7 * kBlack)));
}

// One stage of the byte transposition: registers i and i + 4 interleaved
// by elements of `kBits`, low halves to 2 i, high halves to 2 i + 1 (every
// 128-bit part on its own).
template <int kBits>
DITHER_LANES_AVX512 inline void Interleave(__m512i v[8]) {
  __m512i next[8];
  for (int i = 0; i < 4; ++i) {
    if constexpr (kBits == 16) {
      next[2 * i] = _mm512_unpacklo_epi16(v[i], v[i + 4]);
      next[2 * i + 1] = _mm512_unpackhi_epi16(v[i], v[i + 4]);
    } else if constexpr (kBits == 32) {
      next[2 * i] = _mm512_unpacklo_epi32(v[i], v[i + 4]);
      next[2 * i + 1] = _mm512_unpackhi_epi32(v[i], v[i + 4]);
    } else {
      next[2 * i] = _mm512_unpacklo_epi64(v[i], v[i + 4]);
      next[2 * i + 1] = _mm512_unpackhi_epi64(v[i], v[i + 4]);
    }
  }
  for (int i = 0; i < 8; ++i) v[i] = next[i];
}

// The lane whose bytes go in the k-th of sixteen loads: k with its bits 1
// and 3 swapped, the order that the stages of Interleave turn into lane
// order.
constexpr int LoadedLane(int k) { return (k & 5) | (k & 2) << 2 | (k & 8) >> 2; }

// The grey of 128 lanes of `rows` bytes each (lane order) in row order:
// byte j * 128 + l is pixel j of lane l. Sixteen lanes by 64 rows at a
// time: the lanes' 64 bytes each, paired byte by byte, then interleaved by
// words, double words and quadwords, so that the 128-bit part c of result
// r holds row 16 c + r (low bytes paired) or 16 c + 8 + r (high).
DITHER_LANES_AVX512 void TransposeGrey(std::uint8_t* rowGrey, const std::uint8_t* grey, int rows) {
  for (int j0 = 0; j0 < rows; j0 += 64) {
    for (int l0 = 0; l0 < kLanes; l0 += 16) {
      __m512i run[16];
      for (int k = 0; k < 16; ++k) run[k] = _mm512_loadu_si512(grey + (l0 + LoadedLane(k)) * rows + j0);
      for (int high = 0; high < 2; ++high) {
        __m512i v[8];
        for (int k = 0; k < 8; ++k) {
          v[k] = high ? _mm512_unpackhi_epi8(run[2 * k], run[2 * k + 1])
                      : _mm512_unpacklo_epi8(run[2 * k], run[2 * k + 1]);
        }
        Interleave<16>(v);
        Interleave<32>(v);
        Interleave<64>(v);
        // rows is a multiple of 8: the eight rows of a part are all in or all out.
        std::uint8_t* at = rowGrey + (j0 + 8 * high) * kLanes + l0;
        auto store = [&](int part, __m128i bytes, int r) {
          if (j0 + 16 * part + 8 * high < rows) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + (16 * part + r) * kLanes), bytes);
          }
        };
        for (int r = 0; r < 8; ++r) {
          store(0, _mm512_castsi512_si128(v[r]), r);
          store(1, _mm512_extracti32x4_epi32(v[r], 1), r);
          store(2, _mm512_extracti32x4_epi32(v[r], 2), r);
          store(3, _mm512_extracti32x4_epi32(v[r], 3), r);
        }
      }
    }
  }
}

// The darkness of 32 cells of a row before the walk: their grey's plus
// their carried error.
DITHER_LANES_AVX512 inline __m512i Darkness(const std::uint8_t* rowGrey, const std::int16_t* carry) {
  const __m512i grey = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowGrey)));
  return _mm512_add_epi16(_mm512_sub_epi16(_mm512_set1_epi16(kBlack), _mm512_slli_epi16(grey, 4)), Load(carry));
}

// The chain of every lane at once, the walked darkness out. Lane l first
// walks the last kWarmUp pixels of lane l - 1 (left to right) or the first
// of lane l + 1 (right to left), which are the same cells a lane over; the
// lane without such a neighbour walks pads of no darkness, which leaves it
// at no error, as the walk of a line starts.
DITHER_LANES_AVX512 void WalkChains(std::int16_t* dark, const std::uint8_t* rowGrey, const std::int16_t* carry,
                                    int rows, bool leftToRight) {
  __m512i chain[kVectors];
  for (__m512i& c : chain) c = _mm512_setzero_si512();
  const int step = leftToRight ? 1 : -1;
  // The warm-up's cells, one lane before (or after) each lane's own.
  const int neighbour = leftToRight ? -1 : 1;
  const int alone = leftToRight ? 0 : kVectors - 1;
  const __mmask32 withoutAlone = leftToRight ? ~__mmask32{1} : ~(__mmask32{1} << 31);
  for (int t = 0; t < kWarmUp; ++t) {
    const int cell = (leftToRight ? rows - kWarmUp + t : kWarmUp - 1 - t) * kLanes + neighbour;
    for (int v = 0; v < kVectors; ++v) {
      __m512i c = Darkness(rowGrey + cell + 32 * v, carry + cell + 32 * v);
      if (v == alone) c = _mm512_maskz_mov_epi16(withoutAlone, c);
      chain[v] = _mm512_add_epi16(c, AheadShare(chain[v]));
    }
  }
  for (int k = 0, j = leftToRight ? 0 : rows - 1; k < rows; ++k, j += step) {
    const int cell = j * kLanes;
    for (int v = 0; v < kVectors; ++v) {
      chain[v] = _mm512_add_epi16(Darkness(rowGrey + cell + 32 * v, carry + cell + 32 * v), AheadShare(chain[v]));
      _mm512_storeu_si512(dark + cell + 32 * v, chain[v]);
    }
  }
}

// The lane walked before lane l is l - 1 (left to right) or l + 1; its
// last pixel is in the last row or the first, a lane over.
DITHER_LANES_AVX512 void CheckLaneStarts(std::uint64_t disagree[2], const std::int16_t* dark,
                                         const std::uint8_t* rowGrey, const std::int16_t* carry, int rows,
                                         bool leftToRight) {
  const int first = (leftToRight ? 0 : rows - 1) * kLanes;
  const int before = leftToRight ? (rows - 1) * kLanes - 1 : 1;
  const int alone = leftToRight ? 0 : kVectors - 1;
  const __mmask32 withoutAlone = leftToRight ? ~__mmask32{1} : ~(__mmask32{1} << 31);
  disagree[0] = disagree[1] = 0;
  for (int v = 0; v < kVectors; ++v) {
    const __m512i truth = _mm512_add_epi16(Darkness(rowGrey + first + 32 * v, carry + first + 32 * v),
                                           AheadShare(Load(dark + before + 32 * v)));
    __mmask32 differ = _mm512_cmpneq_epi16_mask(truth, Load(dark + first + 32 * v));
    if (v == alone) differ &= withoutAlone;
    disagree[v / 2] |= std::uint64_t{differ} << (32 * (v % 2));
  }
}

// The errors carried to the next line: a pixel's cell gets 1/16 (rounded
// down) of the error of the pixel walked before it, 5/16 of its own and
// 3/16 of the one walked after it.
struct RowShares {
  __m512i error, five, three;
};

DITHER_LANES_AVX512 inline RowShares SharesOf(__m512i dark) {
  const __m512i error = ErrorOf(dark);
  const __m512i magnitude = _mm512_abs_epi16(error);
  const __mmask32 negative = _mm512_movepi16_mask(error);
  const __m512i five = _mm512_mulhi_epu16(magnitude, _mm512_set1_epi16(5 * 4096));
  const __m512i three = _mm512_mulhi_epu16(magnitude, _mm512_set1_epi16(3 * 4096));
  const __m512i zero = _mm512_setzero_si512();
  return {error, _mm512_mask_sub_epi16(five, negative, zero, five),
          _mm512_mask_sub_epi16(three, negative, zero, three)};
}

DITHER_LANES_AVX512 inline __m512i CarriedError(const RowShares& before, const RowShares& here,
                                                const RowShares& after) {
  return _mm512_add_epi16(_mm512_srai_epi16(before.error, 4), _mm512_add_epi16(here.five, after.three));
}

// Rows 1 .. rows - 2, whose walk neighbours lie in the rows beside them.
DITHER_LANES_AVX512 void CarryInnerRows(std::int16_t* carry, const std::int16_t* dark, int rows, bool leftToRight) {
  for (int v = 0; v < kVectors; ++v) {
    RowShares above = SharesOf(Load(dark + 32 * v)), here = SharesOf(Load(dark + kLanes + 32 * v));
    for (int j = 1; j + 1 < rows; ++j) {
      const RowShares below = SharesOf(Load(dark + (j + 1) * kLanes + 32 * v));
      const __m512i sum = leftToRight ? CarriedError(above, here, below) : CarriedError(below, here, above);
      _mm512_storeu_si512(carry + j * kLanes + 32 * v, sum);
      above = here;
      here = below;
    }
  }
}

// The shares of a row of cells one lane over, the lane `alone` (0 or the
// last), which has no cell there, at no error.
DITHER_LANES_AVX512 inline RowShares SharesOfShifted(const std::int16_t* cells, int alone, int v) {
  __m512i dark = Load(cells);
  if (alone / 32 == v) dark = _mm512_maskz_mov_epi16(~(__mmask32{1} << (alone % 32)), dark);
  return SharesOf(dark);
}

// Rows 0 and rows - 1, whose walk neighbours on one side are the last row
// of the lane before or the first row of the lane after.
DITHER_LANES_AVX512 void CarryEdgeRows(std::int16_t* carry, const std::int16_t* dark, int rows, bool leftToRight) {
  const std::int16_t* last = dark + (rows - 1) * kLanes;
  for (int v = 0; v < kVectors; ++v) {
    const RowShares first = SharesOf(Load(dark + 32 * v)), second = SharesOf(Load(dark + kLanes + 32 * v));
    const RowShares lastBefore = SharesOfShifted(last - 1 + 32 * v, 0, v);
    __m512i sum = leftToRight ? CarriedError(lastBefore, first, second) : CarriedError(second, first, lastBefore);
    _mm512_storeu_si512(carry + 32 * v, sum);

    const RowShares final = SharesOf(Load(last + 32 * v)), penultimate = SharesOf(Load(last - kLanes + 32 * v));
    const RowShares firstAfter = SharesOfShifted(dark + 1 + 32 * v, kLanes - 1, v);
    sum = leftToRight ? CarriedError(penultimate, final, firstAfter) : CarriedError(firstAfter, final, penultimate);
    _mm512_storeu_si512(carry + (rows - 1) * kLanes + 32 * v, sum);
  }
}

// Bits of the walked darkness (1 white), a byte a lane for each block of
// eight rows: byte 128 b + l holds rows 8 b .. 8 b + 7 of lane l, the first
// in bit 7. A cell is white when its darkness less the threshold is
// negative: its sign bit, shifted in row by row.
DITHER_LANES_AVX512 void PackBlocks(std::uint8_t* blocks, const std::int16_t* dark, int rows) {
  const __m512i threshold = _mm512_set1_epi16(kThreshold);
  for (int j0 = 0; j0 < rows; j0 += 8) {
    for (int v = 0; v < kVectors; ++v) {
      __m512i bits = _mm512_setzero_si512();
      for (int r = 0; r < 8; ++r) {
        const __m512i below = _mm512_sub_epi16(Load(dark + (j0 + r) * kLanes + 32 * v), threshold);
        bits = _mm512_or_si512(_mm512_slli_epi16(bits, 1), _mm512_srli_epi16(below, 15));
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(blocks + j0 / 8 * kLanes + 32 * v), _mm512_cvtepi16_epi8(bits));
    }
  }
}

}  // namespace

bool Available() { return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"); }

void Walk(std::int16_t* dark, std::uint8_t* rowGrey, const std::uint8_t* grey, const std::int16_t* carry, int rows,
          bool leftToRight) {
  TransposeGrey(rowGrey, grey, rows);
  WalkChains(dark, rowGrey, carry, rows, leftToRight);
}

void CheckStarts(std::uint64_t disagree[2], const std::int16_t* dark, const std::uint8_t* rowGrey,
                 const std::int16_t* carry, int rows, bool leftToRight) {
  CheckLaneStarts(disagree, dark, rowGrey, carry, rows, leftToRight);
}

void Carry(std::int16_t* carry, const std::int16_t* dark, int rows, bool leftToRight) {
  CarryInnerRows(carry, dark, rows, leftToRight);
  CarryEdgeRows(carry, dark, rows, leftToRight);
}

void Pack(std::uint8_t* bits, std::uint8_t* blocks, const std::int16_t* dark, int rows) {
  PackBlocks(blocks, dark, rows);
  avx2::LaneBytes(bits, blocks, rows / 8, kLanes);
}

}  // namespace avx512
}  // namespace dither_lanes

#undef DITHER_LANES_AVX512
