// The DIB record behind a DIB handle and its live check.
#pragma once

#include "bitmap/bmp_record.h"
#include "pixtool_dib.h"

struct PxtDibRecord {
  std::uint32_t magic = PXT_DIB_MAGIC;
  HPXTBMP bitmap = nullptr;
  std::uint8_t* bits = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t scanLineWidth = 0;
  std::int32_t colorCount = 0;
  std::int32_t bitsPerPixel = 0;
  HPALETTE palette = nullptr;  // attached, not owned
};

// The record when `dib` is a live one, else null.
PxtDibRecord* PxtDibLive(HPXTDIB dib);
// Its bitmap's record when that is a live DIB, else null.
PxtBmpRecord* PxtDibBitmap(HPXTDIB dib);
