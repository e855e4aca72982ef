// The colour histogram record and the helpers shared by the library's
// sources.
#pragma once

#include "huekit_colorhist.h"
#include "huekit_list.h"

#include <cstdint>
#include <limits>

constexpr int kCellBufferSize = 32768;  // cells held by the buffers (5/5/5)
constexpr int kEntries = 256;

struct ColorHist {
  ListRec* history;           // undo snapshots
  std::uint32_t magic;        // COLORHIST_MAGIC while alive
  std::uint32_t flags;        // COLORHIST_MAPPING, COLORHIST_QUANTISED, COLORHIST_HSV
  std::uint8_t* map;          // palette index per cell
  std::int32_t* counts;       // pixels per cell
  std::uint8_t palette[kEntries][3];  // blue, green, red
  std::uint32_t entryFlags[kEntries];
  std::int32_t entryCounts[kEntries];
  std::uint8_t merge[kEntries];       // entry whose colour each entry shows
  std::int32_t current;               // entry being edited, -1 none
  std::int32_t bits[3];               // red, green, blue: 0..5
};

namespace huekit {

enum : int { kBlue = 0, kGreen = 1, kRed = 2 };  // palette byte order

// Handle table (colorhist_ids.cpp). A handle passes the check when it is in
// the table of live records and carries the magic word; a pointer that is not
// in the table is never read.
DWORD registerHandle(ColorHist* h);
bool retireHandle(ColorHist* h);  // takes a live handle out of the table
bool isLive(ColorHist* h);
inline ColorHist* checked(ColorHist* h) { return isLive(h) ? h : nullptr; }

inline bool validEntry(int index) { return index >= 0 && index < kEntries; }

inline std::int32_t saturate(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

inline int channelMask(int bits) { return (1 << bits) - 1; }

// The n-bit level of an 8-bit value (any int; masked to its bits).
inline int reduce(int v, int bits) { return (v >> (8 - bits)) & channelMask(bits); }

// An n-bit level widened back to 8 bits (masked to its bits first).
int widen(int v, int bits);

inline int cellCount(const ColorHist& h) { return 1 << (h.bits[0] + h.bits[1] + h.bits[2]); }

inline int cellOf(const ColorHist& h, int r, int g, int b) {
  return reduce(r, h.bits[0]) | (reduce(g, h.bits[1]) << h.bits[0]) | (reduce(b, h.bits[2]) << (h.bits[0] + h.bits[1]));
}

// Splits a cell into 8-bit colour values.
void cellColor(const ColorHist& h, int cell, int* r, int* g, int* b);

// Bit operation behind the flag functions: the bit before the change; a value
// of 0 clears, above 0 sets, below 0 only queries.
inline std::uint32_t bitOp(std::uint32_t& word, int bit, int value) {
  if (bit < 0 || bit >= 8) return 0;
  const std::uint32_t mask = 1u << bit;
  const std::uint32_t previous = word & mask;
  if (value > 0) word |= mask;
  else if (value == 0) word &= ~mask;
  return previous;
}

// Unchecked forms of the exported operations for callers that checked the
// handle already.
int setSelect(ColorHist& h, int index, int value);
int setCurSelect(ColorHist& h, int index);
int history(ColorHist& h, int operation);
int remapColors(ColorHist& h, int hsv, int mode, int freeUnused);
int adaptivePalette(ColorHist& h, int kind, int n);

}  // namespace huekit
