// Bit writers of the conversion core.
#include "channel/ci_local.h"

#include "channel/ci_channel.h"

CI_MODULE_ID("ci_local 01.03");

namespace {

// Moves to the next byte when the current one is full; the number of bits
// of the current byte already used.
int usedBits(ci_bitcur* cursor) {
  const int used = cursor->bits % 8;
  if (used == 0 && cursor->bits > 0) ++cursor->byte;
  return used;
}

}  // namespace

ci_bitcur* ci_putcode(ci_bitcur* cursor, ci_code code) {
  int left = code.bits;
  if (left <= 0) return cursor;
  if (left > 32) left = 32;
  int used = usedBits(cursor);
  *cursor->byte &= uint8_t(~ci_keep_msb[used]);
  while (left > 0) {
    const int free = 8 - used;
    const int take = left < free ? left : free;
    const uint32_t part = (code.value >> (left - take)) & ((1u << take) - 1);
    *cursor->byte |= uint8_t(part << (free - take));
    left -= take;
    cursor->bits += take;
    used += take;
    if (used == 8 && left > 0) {
      ++cursor->byte;
      *cursor->byte = 0;
      used = 0;
    }
  }
  return cursor;
}

ci_bitcur* ci_putcode_lsb(ci_bitcur* cursor, ci_code code) {
  int left = code.bits;
  if (left <= 0) return cursor;
  if (left > 32) left = 32;
  while (left-- > 0) {
    const int used = usedBits(cursor);
    if ((code.value >> left) & 1)
      *cursor->byte |= ci_bit_lsb[used];
    else
      *cursor->byte &= uint8_t(~ci_bit_lsb[used]);
    ++cursor->bits;
  }
  return cursor;
}
