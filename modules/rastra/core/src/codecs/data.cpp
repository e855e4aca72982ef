// CCITT code tables, decoding trees and bit tables of the conversion core.
#include "codecs/data.h"

#include <array>

#include "channel/ci_channel.h"

// Turns code words written as strings of bits into length and value pairs, and derives the
// decoding structures from those same pairs, so coders and decoders share one source. The code and
// byte tables are constants, while the trees and lookup tables sit in one object that is built on
// first request. Its constructor gathers a leaf list for white runs, black runs and modes in turn,
// and passes each list to one tree and two lookup tables. The accessors at the end hand out
// pointers into that object, which lives until the program ends.
CI_MODULE_ID("data 01.00");

namespace {

// A code written as its bits, e.g. "00110101".
constexpr ci_code bits(const char* text) {
  // The length is kept beside the value because leading zeros carry meaning: "0001" and "001" both
  // have the value 1 and differ only in their 4 and 3 bits.
  ci_code code{0, 0};
  for (const char* p = text; *p; ++p) {
    code.value = (code.value << 1) | uint32_t(*p == '1');
    ++code.bits;
  }
  return code;
}

}  // namespace

// Indexed by run length. Run 0 needs a code too: a line that begins black opens with an empty
// white run, and a run of exactly 64 is its make-up code followed by entry 0.
const ci_code ci_white_term[64] = {
    bits("00110101"), bits("000111"),   bits("0111"),     bits("1000"),     bits("1011"),     bits("1100"),
    bits("1110"),     bits("1111"),     bits("10011"),    bits("10100"),    bits("00111"),    bits("01000"),
    bits("001000"),   bits("000011"),   bits("110100"),   bits("110101"),   bits("101010"),   bits("101011"),
    bits("0100111"),  bits("0001100"),  bits("0001000"),  bits("0010111"),  bits("0000011"),  bits("0000100"),
    bits("0101000"),  bits("0101011"),  bits("0010011"),  bits("0100100"),  bits("0011000"),  bits("00000010"),
    bits("00000011"), bits("00011010"), bits("00011011"), bits("00010010"), bits("00010011"), bits("00010100"),
    bits("00010101"), bits("00010110"), bits("00010111"), bits("00101000"), bits("00101001"), bits("00101010"),
    bits("00101011"), bits("00101100"), bits("00101101"), bits("00000100"), bits("00000101"), bits("00001010"),
    bits("00001011"), bits("01010010"), bits("01010011"), bits("01010100"), bits("01010101"), bits("00100100"),
    bits("00100101"), bits("01011000"), bits("01011001"), bits("01011010"), bits("01011011"), bits("01001010"),
    bits("01001011"), bits("00110010"), bits("00110011"), bits("00110100"),
};

const ci_code ci_black_term[64] = {
    bits("0000110111"),   bits("010"),          bits("11"),           bits("10"),
    bits("011"),          bits("0011"),         bits("0010"),         bits("00011"),
    bits("000101"),       bits("000100"),       bits("0000100"),      bits("0000101"),
    bits("0000111"),      bits("00000100"),     bits("00000111"),     bits("000011000"),
    bits("0000010111"),   bits("0000011000"),   bits("0000001000"),   bits("00001100111"),
    bits("00001101000"),  bits("00001101100"),  bits("00000110111"),  bits("00000101000"),
    bits("00000010111"),  bits("00000011000"),  bits("000011001010"), bits("000011001011"),
    bits("000011001100"), bits("000011001101"), bits("000001101000"), bits("000001101001"),
    bits("000001101010"), bits("000001101011"), bits("000011010010"), bits("000011010011"),
    bits("000011010100"), bits("000011010101"), bits("000011010110"), bits("000011010111"),
    bits("000001101100"), bits("000001101101"), bits("000011011010"), bits("000011011011"),
    bits("000001010100"), bits("000001010101"), bits("000001010110"), bits("000001010111"),
    bits("000001100100"), bits("000001100101"), bits("000001010010"), bits("000001010011"),
    bits("000000100100"), bits("000000110111"), bits("000000111000"), bits("000000100111"),
    bits("000000101000"), bits("000001011000"), bits("000001011001"), bits("000000101011"),
    bits("000000101100"), bits("000001011010"), bits("000001100110"), bits("000001100111"),
};

// Thirteen codes, spelled once so that both colours get the same ones. With the empty entry 0 and
// the 27 codes of a colour they make up the 41 entries of ci_makeup_count.
#define CI_EXTENDED_MAKEUP                                                                                        \
  bits("00000001000"), bits("00000001100"), bits("00000001101"), bits("000000010010"), bits("000000010011"),    \
      bits("000000010100"), bits("000000010101"), bits("000000010110"), bits("000000010111"),                   \
      bits("000000011100"), bits("000000011101"), bits("000000011110"), bits("000000011111")

// The empty entry 0 lets run / 64 serve as the index: a white run of 200 takes entry 3 (192) and
// then terminating code 8. The size is explicit, so an omitted code would not stop the build but
// shift its successors and leave a zero-length entry at the end.
const ci_code ci_white_makeup[ci_makeup_count] = {
    {0, 0},
    bits("11011"),     bits("10010"),     bits("010111"),    bits("0110111"),   bits("00110110"),
    bits("00110111"),  bits("01100100"),  bits("01100101"),  bits("01101000"),  bits("01100111"),
    bits("011001100"), bits("011001101"), bits("011010010"), bits("011010011"), bits("011010100"),
    bits("011010101"), bits("011010110"), bits("011010111"), bits("011011000"), bits("011011001"),
    bits("011011010"), bits("011011011"), bits("010011000"), bits("010011001"), bits("010011010"),
    bits("011000"),    bits("010011011"),
    CI_EXTENDED_MAKEUP,
};

// The longest codes here have 13 bits, which is why the full black table needs one index bit more
// than the white one.
const ci_code ci_black_makeup[ci_makeup_count] = {
    {0, 0},
    bits("0000001111"),    bits("000011001000"),  bits("000011001001"),  bits("000001011011"),
    bits("000000110011"),  bits("000000110100"),  bits("000000110101"),  bits("0000001101100"),
    bits("0000001101101"), bits("0000001001010"), bits("0000001001011"), bits("0000001001100"),
    bits("0000001001101"), bits("0000001110010"), bits("0000001110011"), bits("0000001110100"),
    bits("0000001110101"), bits("0000001110110"), bits("0000001110111"), bits("0000001010010"),
    bits("0000001010011"), bits("0000001010100"), bits("0000001010101"), bits("0000001011010"),
    bits("0000001011011"), bits("0000001100100"), bits("0000001100101"),
    CI_EXTENDED_MAKEUP,
};

#undef CI_EXTENDED_MAKEUP

const ci_code ci_eol = bits("000000000001");
const ci_code ci_pass = bits("0001");
const ci_code ci_horizontal = bits("001");
// Codes at equal distance from the middle differ only in their last bit. With a1 = 17 and b1 = 15
// the offset is 2, so index 5 gives "000011".
const ci_code ci_vertical[7] = {
    bits("0000010"), bits("000010"), bits("010"), bits("1"), bits("011"), bits("000011"), bits("0000011"),
};
// The first two entries only hold the places of pass and horizontal, which have no offset.
const int8_t ci_mode_offset[9] = {0, 0, 0, 1, 2, 3, -1, -2, -3};

const uint8_t ci_bit_msb[8] = {128, 64, 32, 16, 8, 4, 2, 1};
const uint8_t ci_bit_lsb[8] = {1, 2, 4, 8, 16, 32, 64, 128};
const uint8_t ci_keep_msb[8] = {255, 127, 63, 31, 15, 7, 3, 1};
// Entry k is 0xFF << (k + 1) cut to a byte, so bit k itself is dropped, whereas ci_keep_msb[k] is
// 0xFF >> k. The two are not mirror images at the same index: entry 0 is 254 here and 255 there.
const uint8_t ci_keep_lsb[8] = {254, 252, 248, 240, 224, 192, 128, 0};
const uint32_t ci_pow2[16] = {1,   2,   4,    8,    16,   32,   64,    128,
                              256, 512, 1024, 2048, 4096, 8192, 16384, 32768};

namespace {

constexpr std::array<uint8_t, 256> reversal() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    // Bit i moves to bit 7 - i: 0x06 has bits 1 and 2 set and becomes 0x40 | 0x20 = 0x60.
    for (int i = 0; i < 8; ++i)
      if (b & (1 << i)) r |= 0x80 >> i;
    table[b] = uint8_t(r);
  }
  return table;
}
constexpr std::array<uint8_t, 256> kReversal = reversal();

}  // namespace

// A plain array cannot be initialised from a std::array, so the macros spell out all 256 elements
// in four blocks of 64.
const uint8_t ci_bitrev[256] = {
#define R(i) kReversal[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192),
#undef R64
#undef R8
#undef R
};

namespace {

// The codes of one decoding tree: {code, value} pairs.
struct Leaf {
  ci_code code;
  // Must fit an int16_t, as the trees and lookup tables store it in one; the largest is
  // ci_run_eol.
  int value;
};

// build takes nodes without checking this limit, so a larger code set needs it raised first.
constexpr int kMaxNodes = 256;
// A run list takes 64 + 40 + 1 = 105 leaves, the mode list 10.
constexpr int kMaxLeaves = 128;

struct Tree {
  ci_tree_node nodes[kMaxNodes];
  int count = 0;
};

// The leaves of the run tree of one colour: terminating codes, make-up
// codes (with the shared extended ones) and the end of line.
int runLeaves(bool white, Leaf* leaves) {
  const ci_code* term = white ? ci_white_term : ci_black_term;
  const ci_code* makeup = white ? ci_white_makeup : ci_black_makeup;
  int n = 0;
  for (int r = 0; r < 64; ++r) leaves[n++] = {term[r], r};
  // Starts at 1 because entry 0 has no bits: as a leaf it would give the root a value and match
  // every index in fill.
  for (int i = 1; i < ci_makeup_count; ++i) leaves[n++] = {makeup[i], i * 64};
  leaves[n++] = {ci_eol, ci_run_eol};
  return n;
}

// The leaf number is stored rather than the offset, since the -1 of VL1 would look like an inner
// node. Leaf 6, for instance, has offset -1 and so takes ci_vertical[2], "010".
int modeLeaves(Leaf* leaves) {
  int n = 0;
  leaves[n++] = {ci_pass, CI_MODE_PASS};
  leaves[n++] = {ci_horizontal, CI_MODE_HORIZONTAL};
  // Leaves 2 to 8: V0, VR1, VR2, VR3, VL1, VL2, VL3.
  for (int leaf = CI_MODE_V0; leaf <= 8; ++leaf) leaves[n++] = {ci_vertical[ci_mode_offset[leaf] + 3], leaf};
  leaves[n++] = {ci_eol, CI_MODE_EOL};
  return n;
}

// Walks each code from the root, first transmitted bit first, and adds nodes only where the path
// is new. In the mode tree "0001" creates nodes 1 to 4; "001" then reuses 1 and 2 and adds 5. No
// code may be the beginning of another, or a leaf would gain children.
void build(Tree& tree, const Leaf* leaves, int count) {
  tree.nodes[0] = {-1, {0, 0}};
  tree.count = 1;
  for (int i = 0; i < count; ++i) {
    int node = 0;
    const ci_code code = leaves[i].code;
    for (int b = code.bits - 1; b >= 0; --b) {
      const int bit = int((code.value >> b) & 1);
      if (tree.nodes[node].child[bit] == 0) {
        tree.nodes[tree.count] = {-1, {0, 0}};
        tree.nodes[node].child[bit] = int16_t(tree.count++);
      }
      node = tree.nodes[node].child[bit];
    }
    tree.nodes[node].value = int16_t(leaves[i].value);
  }
}

// Every index whose leading bits are a code gets that code's entry (codes
// longer than the index are left out).
void fill(ci_fast_entry* table, int indexBits, const Leaf* leaves, int count) {
  // Value 0 is a real result (run 0 or pass), so a miss shows only in the length of 0.
  for (int i = 0; i < (1 << indexBits); ++i) table[i] = {0, 0};
  for (int i = 0; i < count; ++i) {
    const ci_code code = leaves[i].code;
    // Drops codes only from the short tables; the full ones are as wide as their longest code.
    if (code.bits > indexBits) continue;
    const int shift = indexBits - code.bits;
    // The white code "0111" (run 2) in a 9-bit table has shift 5 and first 7 << 5 = 224, so
    // entries 224 to 255 all become {2, 4}.
    const int first = int(code.value) << shift;
    for (int j = 0; j < (1 << shift); ++j) table[first + j] = {int16_t(leaves[i].value), uint8_t(code.bits)};
  }
}

struct Tables {
  Tree white, black, mode;
  ci_fast_entry fastWhite[1 << ci_fast_white_bits];
  ci_fast_entry fastBlack[1 << ci_fast_black_bits];
  ci_fast_entry fastMode[1 << ci_fast_mode_bits];
  ci_fast_entry shortWhite[1 << ci_short_white_bits];
  ci_fast_entry shortBlack[1 << ci_short_black_bits];
  ci_fast_entry shortMode[1 << ci_short_mode_bits];

  Tables() {
    // Scratch list reused for all three sets. Each new n must reach build and fill, because the
    // shorter mode list leaves old black leaves behind it.
    Leaf leaves[kMaxLeaves];
    int n = runLeaves(true, leaves);
    build(white, leaves, n);
    fill(fastWhite, ci_fast_white_bits, leaves, n);
    fill(shortWhite, ci_short_white_bits, leaves, n);
    n = runLeaves(false, leaves);
    build(black, leaves, n);
    fill(fastBlack, ci_fast_black_bits, leaves, n);
    fill(shortBlack, ci_short_black_bits, leaves, n);
    n = modeLeaves(leaves);
    build(mode, leaves, n);
    fill(fastMode, ci_fast_mode_bits, leaves, n);
    fill(shortMode, ci_short_mode_bits, leaves, n);
  }
};

const Tables& tables() {
  // Built on the first call, and only once even if threads arrive together. The code tables it
  // reads are constant-initialised, so a call during static initialisation also finds them filled.
  static const Tables t;
  return t;
}

}  // namespace

const ci_tree_node* ci_tree_white() { return tables().white.nodes; }
const ci_tree_node* ci_tree_black() { return tables().black.nodes; }
const ci_tree_node* ci_tree_mode() { return tables().mode.nodes; }
const ci_fast_entry* ci_fast_white() { return tables().fastWhite; }
const ci_fast_entry* ci_fast_black() { return tables().fastBlack; }
const ci_fast_entry* ci_fast_mode() { return tables().fastMode; }
const ci_fast_entry* ci_short_white() { return tables().shortWhite; }
const ci_fast_entry* ci_short_black() { return tables().shortBlack; }
const ci_fast_entry* ci_short_mode() { return tables().shortMode; }
