// Byte transfer tables: brightness, contrast, stretch and per-channel
// percentage corrections applied by one table look-up per byte.
#include "huekit_cotrans.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Builds 256-byte look-up tables and runs channel bytes through them in place. A creation function
// fills a table, the transfer functions check its magic and then replace each visited byte by the
// entry it indexes, and destroying a table clears the magic before the block is freed. The
// percentage correction builds and frees a table of its own.
struct CoTransTable {
  std::uint32_t magic;
  std::uint8_t t[256];
};

namespace {

bool valid(const CoTransTable* table) { return table && table->magic == COTRANS_MAGIC; }

CoTransTable* allocate() {
  auto* table = static_cast<CoTransTable*>(std::calloc(1, sizeof(CoTransTable)));
  if (table) table->magic = COTRANS_MAGIC;
  return table;
}

// Clamping comes before the cast, which drops the fraction: 254.9 becomes 254.
std::uint8_t clampToByte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

void apply(const CoTransTable* table, BYTE* bytes, int n, int step) {
  // The offset advances by `step`, so one channel of interleaved pixels can be changed alone; a
  // count of zero or less touches nothing.
  for (std::ptrdiff_t i = 0, o = 0; i < n; ++i, o += step) bytes[o] = table->t[bytes[o]];
}

}  // namespace

extern "C" {

CoTransTable* coTransCreate(void) {
  CoTransTable* table = allocate();
  if (table)
    for (int i = 0; i < 256; ++i) table->t[i] = static_cast<std::uint8_t>(i);
  return table;
}

int coTransDestroy(CoTransTable* table) {
  if (!valid(table)) return 0;
  table->magic = 0;
  std::free(table);
  return 1;
}

CoTransTable* coTransCreateBrightnessContrast(int brightness, int contrast) {
  CoTransTable* table = allocate();
  if (!table) return nullptr;
  // The divisor is odd for any whole contrast, so it is never zero. Contrast 50 gives 255 / 155,
  // about 1.645, and with brightness 0 input 128 becomes 78 * 1.645 = 128.3, stored as 128.
  const double scale = 255.0 / (255.0 - 2.0 * contrast);
  for (int i = 0; i < 256; ++i) table->t[i] = clampToByte((i - contrast) * scale + brightness);
  return table;
}

CoTransTable* coTransCreateStretch(int low, int high) {
  CoTransTable* table = allocate();
  if (!table) return nullptr;
  // `high` is settled first, so that capping `low` at high - 1 leaves a difference of at least 1
  // for the division.
  high = std::clamp(high, 1, 255);
  if (low < 0) low = 1;
  low = std::min(low, high - 1);
  // For 64 and 192 the slope is 2 and `v` starts at -128: entry 64 gets 0, entry 128 gets 128, and
  // entry 192 reaches 256, held at 255.
  const double s = 256.0 / (high - low);
  double v = -low * s;
  for (int i = 0; i < 256; ++i, v += s) table->t[i] = clampToByte(v);
  return table;
}

int coTransGetItems(CoTransTable* table, BYTE* out, int n) {
  if (!valid(table) || n < 0) return 0;
  std::memcpy(out, table->t, static_cast<std::size_t>(std::min(n, 256)));
  return 1;
}

int coTransSetItems(CoTransTable* table, const BYTE* in, int start, int n) {
  if (!valid(table) || n < 0 || start < 0) return 0;
  if (start < 256) {
    // The sum is made in 64 bits because start + n can overflow an int. Start 250 with n 10 copies
    // six bytes.
    const int end = static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + n, 256));
    if (end > start) std::memcpy(table->t + start, in, static_cast<std::size_t>(end - start));
  }
  return 1;
}

int coTransBytes(CoTransTable* table, BYTE* bytes, int n) {
  if (!valid(table)) return 0;
  apply(table, bytes, n, 1);
  return 1;
}

int coTransBytesEx(CoTransTable* table, BYTE* bytes, int n, int step) {
  if (!valid(table)) return 0;
  apply(table, bytes, n, step);
  return 1;
}

CoTransTable* coMathCreateBrightnessContrast(int brightness, int contrast) {
  return coTransCreateBrightnessContrast(brightness, contrast);
}

int coMathDestroyBrightnessContrast(CoTransTable* table) { return coTransDestroy(table); }

int coMathAdjustBrightnessContrast(CoTransTable* table, BYTE* red, BYTE* green, BYTE* blue, int count, int step) {
  if (!coTransBytesEx(table, red, count, step)) return 0;
  if (!coTransBytesEx(table, green, count, step)) return 0;
  if (!coTransBytesEx(table, blue, count, step)) return 0;
  return 1;
}

int coMathAdjustRgbColors(BYTE* red, BYTE* green, BYTE* blue, int count, int step, int redPercent,
                          int greenPercent, int bluePercent) {
  // Zero is returned both when there is nothing to correct and when allocation fails; the pixels
  // are untouched either way.
  if (redPercent == 0 && greenPercent == 0 && bluePercent == 0) return 0;
  CoTransTable* table = coTransCreate();
  if (!table) return 0;
  BYTE* planes[3] = {red, green, blue};
  const int percents[3] = {redPercent, greenPercent, bluePercent};
  for (int k = 0; k < 3; ++k) {
    const std::int64_t p = percents[k];
    if (p == 0) continue;
    // The whole table is rewritten for each corrected channel, so one allocation serves all three.
    // At 20 percent, 100 becomes 120 and 250 becomes 300, held at 255.
    for (std::int64_t i = 0; i < 256; ++i)
      table->t[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(i + i * p / 100, 0, 255));
    apply(table, planes[k], count, step);
  }
  coTransDestroy(table);
  return 1;
}

}  // extern "C"
