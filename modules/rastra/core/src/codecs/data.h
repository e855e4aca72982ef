// The CCITT code tables of the conversion core (ITU-T T.4 and T.6), the
// decoding trees built over them, and the small bit and byte tables that the
// bit writers and the coders share. Every coder and decoder of the core
// takes its codes from here.
#pragma once

#include <cstdint>

// One code word: its length in bits and its value, right-aligned.
struct ci_code {
  int32_t bits;
  uint32_t value;
};

// Terminating codes of white and black runs 0 to 63.
extern const ci_code ci_white_term[64];
extern const ci_code ci_black_term[64];
// Make-up codes indexed by run / 64 (index 0 holds no code): 64 to 1728 of
// each colour at indexes 1 to 27, the extended make-up codes 1792 to 2560,
// shared by both colours, at indexes 28 to 40.
inline constexpr int ci_makeup_count = 41;
extern const ci_code ci_white_makeup[ci_makeup_count];
extern const ci_code ci_black_makeup[ci_makeup_count];
// End of line, 000000000001.
extern const ci_code ci_eol;
// Two-dimensional mode codes: pass 0001, horizontal 001 and the vertical
// codes indexed by a1 - b1 + 3 (VL3, VL2, VL1, V0, VR1, VR2, VR3).
extern const ci_code ci_pass;
extern const ci_code ci_horizontal;
extern const ci_code ci_vertical[7];

// Run value of the end-of-line code in the run trees and tables.
inline constexpr int ci_run_eol = 9999;
// Leaves of the mode tree: 0 pass, 1 horizontal, 2 V0, 3 VR1, 4 VR2, 5 VR3,
// 6 VL1, 7 VL2, 8 VL3, 128 end of line. ci_mode_offset maps the vertical
// leaves 2 to 8 to the offset a1 - b1.
enum : int {
  CI_MODE_PASS = 0,
  CI_MODE_HORIZONTAL = 1,
  CI_MODE_V0 = 2,
  CI_MODE_EOL = 128,
};
extern const int8_t ci_mode_offset[9];

// A node of a decoding tree: an inner node has the value -1 and child links
// for bit 0 and bit 1 (node indexes, 0 = none: the root is never a child);
// a leaf has its value and no children.
struct ci_tree_node {
  int16_t value;
  int16_t child[2];
};
// The three decoding trees (white runs, black runs, mode codes); node 0 is
// the root. A run value of 64 or more is a make-up code, followed by further
// codes up to a terminating one; ci_run_eol marks the end-of-line code.
const ci_tree_node* ci_tree_white();
const ci_tree_node* ci_tree_black();
const ci_tree_node* ci_tree_mode();

// Table decoding: the entry for the next 12 (white, mode) or 13 (black)
// bits of the stream, most significant first: the value of the code that
// begins there and its length; length 0 when no code begins with those bits.
struct ci_fast_entry {
  int16_t value;
  uint8_t bits;
};
inline constexpr int ci_fast_white_bits = 12;
inline constexpr int ci_fast_black_bits = 13;
inline constexpr int ci_fast_mode_bits = 12;
const ci_fast_entry* ci_fast_white();
const ci_fast_entry* ci_fast_black();
const ci_fast_entry* ci_fast_mode();
// Small tables of the short codes, tried first: entries of codes no longer
// than the index (9, 9 and 7 bits); length 0 sends the decoder to the full
// table.
inline constexpr int ci_short_white_bits = 9;
inline constexpr int ci_short_black_bits = 9;
inline constexpr int ci_short_mode_bits = 7;
const ci_fast_entry* ci_short_white();
const ci_fast_entry* ci_short_black();
const ci_fast_entry* ci_short_mode();

// Byte tables: single-bit masks most significant bit first (128 ... 1) and
// least significant first (1 ... 128); keep masks, entry k the bits that
// are still free after k bits were written most significant first (255, 127
// ... 1) and the bits above bit k least significant first (254, 252 ... 0);
// the powers of two 1 to 32768 and the bit reversal of a byte.
extern const uint8_t ci_bit_msb[8];
extern const uint8_t ci_bit_lsb[8];
extern const uint8_t ci_keep_msb[8];
extern const uint8_t ci_keep_lsb[8];
extern const uint32_t ci_pow2[16];
extern const uint8_t ci_bitrev[256];
