// One image line as it travels between devices, pipes, filters and
// detectors, the iterator over its pixels, and the helpers that map a line
// to the conversion core's pixel descriptor and to Windows bitmap rows.
//
// A line describes bytes that belong to someone else: up to three component
// pointers, the width in pixels, the byte distance from a pixel's component
// to the same component of the next pixel, the data type and the scan
// direction. It never allocates or frees what it points at.
#pragma once

#include <cstdint>

#include "pf/win_types.h"
#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_palette.h"

// Line data types. A data type holds exactly one of these bits; a mask of
// several (a format's accepted types, a selector's filter) is their OR.
enum CIDataType : int {
  CI_DT_RUNLENGTH = 1,     // bilevel: one byte a run, bit 7 white, bits 0-6 the length, 0 ends
  CI_DT_PACKED = 2,        // bilevel: 8 pixels a byte, first in the MSB, 1 white
  CI_DT_RGB = 16,          // colour: 3 bytes a pixel, red, green, blue
  CI_DT_BGR = 32,          // colour: 3 bytes a pixel, blue, green, red
  CI_DT_PAL16_RGB = 64,    // 4-bit palette index, two a byte, high nibble first
  CI_DT_PAL256_RGB = 128,  // 8-bit palette index
  CI_DT_GREY = 256,        // grey, a byte a pixel
  CI_DT_PAL16_BGR = 512,   // as 64, with the core's colour order blue, green, red
  CI_DT_PAL256_BGR = 1024, // as 128, with the core's colour order blue, green, red
  CI_DT_PLANES = 4096,     // colour in three separate planes
};

// The scan direction of a line as the scanner delivers it. The library only
// copies it from line to line.
enum CIDirection : int {
  CI_DIR_FORWARD = 0,
  CI_DIR_BACKWARD = 1,
};

class CIImageDataIterator;

class RASTRA_API CIImageData {
 public:
  // Direction forward, no pixels.
  CIImageData() = default;
  // Data type 0 means CI_DT_PLANES when the distance is 1 or less, else
  // CI_DT_RGB.
  CIImageData(unsigned char* r, unsigned char* g, unsigned char* b, int width, int distance, int dataType);
  // R, G, B = buffer, buffer + 1, buffer + 2.
  CIImageData(unsigned char* buffer, int width, int distance, int dataType);
  // Width 0.
  CIImageData(unsigned char* buffer, int distance, int dataType);
  // The sub-line copy: a new line in `destination` made of `length` pixels
  // from the iterator's current pixel on (a length below 0 or above the
  // iterator's PixelsLeft() is PixelsLeft()). Type, direction and distance
  // come from the iterator's line. `destination` must hold
  // SubLineBufferLength(from, length) bytes. A run-length copy stops at the
  // source's end; its width is the pixels it holds.
  CIImageData(unsigned char* destination, const CIImageDataIterator& from, int length);

  CIImageData(const CIImageData&) = default;
  CIImageData& operator=(const CIImageData&) = default;

  int GetWidth() const { return m_width; }
  void SetWidth(int width) { m_width = width; }
  int GetDataType() const { return m_dataType; }
  void SetDataType(int dataType) { m_dataType = dataType; }
  int GetDistance() const { return m_distance; }
  CIDirection GetDirection() const { return m_direction; }
  void SetDirection(CIDirection direction) { m_direction = direction; }
  // The first pixel's components (the line must point at its bytes).
  unsigned char& R() const { return *m_r; }
  unsigned char& G() const { return *m_g; }
  unsigned char& B() const { return *m_b; }

  // The byte length of the line: a run-length line up to and with its 0
  // byte; packed bilevel (width + 7) / 8; 4-bit indexes (width + 1) / 2;
  // any other type distance x width. Never negative.
  int GetBufferLength() const;
  // 3 for the interleaved colour types, 1 for every other.
  int GetBytesPerPixel() const;
  // The lowest address of the pixel bytes: B for CI_DT_BGR, R otherwise.
  unsigned char* GetBuffer() const;
  // Points R, G, B into `buffer` (buffer + 2, + 1, + 0 for CI_DT_BGR,
  // buffer, + 1, + 2 for every other type); a nonzero width replaces the
  // width.
  void SetBuffer(unsigned char* buffer, int width);
  // width = factor x width / 10000, truncated, computed in 64 bits and kept
  // to the int range; returns the new width.
  int ScaleWidth(LONG factor);

  // The largest line buffer an input device announces for lines of
  // `dataType` and `width` (the device's maximum buffer size).
  static int GetMaxBufferSize(int dataType, int width);
  // The bytes the sub-line copy of `length` pixels from the iterator's
  // current pixel writes.
  static int SubLineBufferLength(const CIImageDataIterator& from, int length);

 private:
  friend class CIImageDataIterator;
  void SetPointers(unsigned char* buffer);

  int m_dataType = 0;
  int m_width = 0;
  int m_distance = 0;
  unsigned char* m_r = nullptr;
  unsigned char* m_g = nullptr;
  unsigned char* m_b = nullptr;
  CIDirection m_direction = CI_DIR_FORWARD;
};

// Steps through the pixels of one line. Before and after the first step it
// stands on pixel 0; after n steps (n >= 1) on pixel n - 1. A step fails,
// changing nothing, once the position has reached the width.
//
// Run-length lines: the iterator stands on a run byte and counts the pixels
// of that run already passed; runs of length 0 are skipped and it never
// moves past the 0 byte that ends the line. Packed lines: (byte, count)
// names bit 8 x byte + count, a count of 8 the first bit of the next byte.
// 4-bit index lines: (byte, count) names the high (0) or low (1) nibble.
// Every other type: R, G and B advance by the distance.
class RASTRA_API CIImageDataIterator {
 public:
  explicit CIImageDataIterator(CIImageData& line);

  // One step: 1 when it stepped, 0 at the end of the line.
  int operator()();
  // n steps: 1 when all were made, 0 when the end came first; n <= 0 is 1.
  int operator+(int n);

  unsigned char& R() const { return *m_r; }
  unsigned char& G() const { return *m_g; }
  unsigned char& B() const { return *m_b; }
  // The byte at R.
  unsigned char Pixel() const { return *m_r; }
  int Position() const { return m_position; }
  int PixelsLeft() const { return m_line->GetWidth() - m_position; }
  // The pixels of the current run, or the bits or nibble of the current
  // byte, already passed.
  int Count() const { return m_count; }
  const CIImageData& Line() const { return *m_line; }

 private:
  friend class CIImageData;
  // Run-length: moves past the runs that are used up (and the 0-length
  // ones), never past the end byte.
  void SettleRun();

  int m_position = 0;
  unsigned char m_count = 0;
  CIImageData* m_line;
  unsigned char* m_r;
  unsigned char* m_g;
  unsigned char* m_b;
};

// Fills the kind, form and palette kind of `desc` for the line's data type
// and, for the palette types, its palette from `palette` (when given), in
// the component order the descriptor states. 1 when the type is one of the
// table's, else 0 with the descriptor untouched.
RASTRA_API int LineDescriptorFromDataType(const CIImageData* line, const CIPalette* palette, ci_pixdesc* desc);

// Windows bitmap rows. Each writes into a caller buffer large enough for
// the row.
// For each of the line's pixels 3 bytes blue, green, red, read through R, G
// and B advancing by the distance.
RASTRA_API void RgbLineToBgr(const CIImageData* line, unsigned char* row);
// For each of `count` index bytes the palette entry's 3 bytes in stored
// order (blue, green, red).
RASTRA_API void PaletteLineToBgr(const unsigned char* indexes, int count, const CIPalette* palette,
                                 unsigned char* row);
// A run-length line to 8 pixels a byte through the core's line conversion,
// at most `capacity` bytes; the length written, 0 when the line is not
// run-length, or the core's error.
RASTRA_API int RunLengthLineToPacked(const CIImageData* line, unsigned char* row, int capacity);
