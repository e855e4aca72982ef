// Pixel filters of DIB handles, on the handle's bitmap: grey, a colour
// filter and a running count.
#include "bitmap/dib_record.h"

extern "C" {

// Changes the pixels of a DIB in place, walking the stored rows from the bottom up and leaving the
// padding after each row untouched. Each filter accepts only certain depths and returns 0 without
// changing anything for others.
std::int32_t DibToGray(HPXTDIB dib) {
  PxtBmpRecord* r = PxtDibBitmap(dib);
  if (!r || (PxtBmpBits(*r) != 24 && PxtBmpBits(*r) != 16)) return 0;
  const bool sixteen = PxtBmpBits(*r) == 16;
  for (int row = 0; row < PxtBmpHeight(*r); ++row) {
    std::uint8_t* p = PxtBmpStoredRow(*r, row);
    for (int x = 0; x < PxtBmpWidth(*r); ++x) {
      if (sixteen) {
        std::uint8_t* px = p + 2 * x;
        const unsigned v = px[0] | (px[1] << 8);
        // The weights sum to 1000, so five-bit channels give a five-bit grey and need no scaling.
        // Pure red 31 gives 9269 / 1000 = 9, which is then put in all three fields.
        const unsigned grey = static_cast<unsigned>(PxtBmpLuminance((v >> 10) & 0x1F, (v >> 5) & 0x1F, v & 0x1F));
        const unsigned out = (grey << 10) | (grey << 5) | grey;
        px[0] = static_cast<std::uint8_t>(out);
        px[1] = static_cast<std::uint8_t>(out >> 8);
      } else {
        std::uint8_t* px = p + 3 * x;
        const auto grey = static_cast<std::uint8_t>(PxtBmpLuminance(px[2], px[1], px[0]));
        px[0] = px[1] = px[2] = grey;
      }
    }
  }
  return 1;
}

std::int32_t DibFilterColor(HPXTDIB dib, std::uint32_t colour) {
  PxtBmpRecord* r = PxtDibBitmap(dib);
  if (!r || PxtBmpBits(*r) != 24) return 0;
  const std::uint8_t limit[3] = {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                 static_cast<std::uint8_t>(colour >> 16)};  // blue, green, red
  for (int row = 0; row < PxtBmpHeight(*r); ++row) {
    std::uint8_t* p = PxtBmpStoredRow(*r, row);
    for (int i = 0; i < 3 * PxtBmpWidth(*r); ++i) {
      // A channel above its limit drops to 0 rather than to the limit. With colour 0x80FF40, a
      // pixel of red 200, green 90, blue 64 becomes 0, 90, 64.
      if (p[i] > limit[i % 3]) p[i] = 0;
    }
  }
  return 1;
}

std::int32_t DibFillCount(HPXTDIB dib) {
  PxtBmpRecord* r = PxtDibBitmap(dib);
  if (!r || PxtBmpBits(*r) != 16) return 0;
  // The count runs on across rows and wraps from 65535 to 0. In an image 300 wide, the second
  // stored row starts at 300, stored as bytes 0x2C, 0x01.
  std::uint16_t count = 0;
  for (int row = 0; row < PxtBmpHeight(*r); ++row) {
    std::uint8_t* p = PxtBmpStoredRow(*r, row);
    for (int x = 0; x < PxtBmpWidth(*r); ++x, ++count) {
      p[2 * x] = static_cast<std::uint8_t>(count);
      p[2 * x + 1] = static_cast<std::uint8_t>(count >> 8);
    }
  }
  return 1;
}

}  // extern "C"
