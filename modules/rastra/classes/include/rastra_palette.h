// The colour table of an indexed or bilevel image as the image library hands
// it around: a plain value of fixed size (772 bytes) that is copied whole.
//
// Up to 256 entries stored blue, green, red (the layout of RGBTRIPLE) and the
// number in use. Entries at and beyond the size are always zero: a new
// palette, Clear and every operation that shrinks the palette zero them, so
// that no copy of the table ever carries colours of an earlier use. Indexes
// and counts are kept to 0..255 and 0..256; what lies outside is ignored.
#pragma once

#include <cstdint>

#include "pf/gdi.h"
#include "rastra_ci.h"
#include "rastra_export.h"

// The conversion core's palette record, as a descriptor holds it
// (ci_pixdesc::palette): 256 entries red, green, blue.
using rgb_palette = uint8_t[256][3];
static_assert(sizeof(rgb_palette) == sizeof(ci_pixdesc::palette), "rgb_palette is the descriptor's palette");

class RASTRA_API CIPalette {
 public:
  static constexpr int kMaxEntries = 256;

  // Size 0.
  CIPalette();
  // A grey ramp of last - first + 1 entries (at most 256), entry i having
  // all three components first + i (as a byte); empty when last < first.
  CIPalette(int first, int last);
  // `count` entries (at most 256) read from three component arrays, each
  // advanced by `step` bytes an entry: step 3 reads interleaved R, G, B
  // triplets through pointers one byte apart, step 1 three separate tables.
  // Empty when a pointer is null or the count is not positive.
  CIPalette(const unsigned char* r, const unsigned char* g, const unsigned char* b, int step, int count);

  // Size 0, every entry zero.
  void Clear();
  // Sets entry `index` (0 to 255); an index at or beyond the size makes
  // the size index + 1 (the entries between stay zero). 1, or 0 for an
  // index outside 0..255 (nothing changes).
  int Insert(int index, unsigned char r, unsigned char g, unsigned char b);

  // The entry (blue, green, red); zero for an index outside 0..255.
  RGBTRIPLE GetColor(int index) const;
  int GetSize() const { return m_size; }
  // The byte distance between consecutive entries of one component.
  static int GetDistance() { return 3; }
  // The red, green and blue byte of entry 0; entry i's red is R() + 3 * i.
  unsigned char& R() { return m_entries[0][2]; }
  unsigned char& G() { return m_entries[0][1]; }
  unsigned char& B() { return m_entries[0][0]; }
  const unsigned char& R() const { return m_entries[0][2]; }
  const unsigned char& G() const { return m_entries[0][1]; }
  const unsigned char& B() const { return m_entries[0][0]; }

  // size x 3 bytes as stored (blue, green, red); returns the size.
  int CopyTo(RGBTRIPLE* out) const;
  // size quads blue, green, red, 0; the count is not used; returns the size.
  int CopyTo(RGBQUAD* out, int unused) const;
  // palVersion 0x300, palNumEntries the size, then size entries red, green,
  // blue with flags 0 (`out` holds that many); returns the size.
  int CopyTo(LOGPALETTE* out, int unused) const;
  // The first n entries (n kept to 0..256) as red, green, blue triplets into
  // the core's palette record; the palette's own size becomes n (entries
  // that come into use are zero, entries dropped are zeroed). Returns n.
  int CopyTo(rgb_palette* out, int n);
  // Size n (kept to 0..256); entry i takes the quad's red, green and blue.
  // Returns n.
  int CopyFrom(const RGBQUAD* in, int n);

  bool operator==(const CIPalette& other) const;
  bool operator!=(const CIPalette& other) const { return !(*this == other); }

 private:
  // Zeroes the entries from `from` on.
  void ZeroFrom(int from);

  unsigned char m_entries[kMaxEntries][3];  // blue, green, red
  int m_size;
};
static_assert(sizeof(CIPalette) == 772, "CIPalette is 256 triplets and a size");

// All size entries as red, green, blue triplets into `triplets` (3 x size
// bytes); returns the size. It fills the palette part of a core descriptor.
RASTRA_API int PaletteToTriplets(const CIPalette* palette, unsigned char* triplets);
// Sets entries 0 to n - 1 (n kept to 0..256) from red, green, blue
// triplets; the size becomes n unless it was larger. Returns n.
RASTRA_API int PaletteFromTriplets(CIPalette* palette, const unsigned char* triplets, int n);
