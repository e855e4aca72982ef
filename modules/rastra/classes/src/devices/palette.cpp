// The palette value: 256 entries blue, green, red and the size in use.
#include "rastra_palette.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps up to 256 colours as blue, green, red bytes with a count of those in use. Constructors,
// Insert and CopyFrom fill the table, and the CopyTo forms write it out in each target's own
// component order. Entries from the count on are kept 0, which the comparison relies on. The
// triplet functions at the end work through GetColor and Insert.
int ClampCount(int n) { return std::clamp(n, 0, CIPalette::kMaxEntries); }

}  // namespace

CIPalette::CIPalette() : m_size(0) { std::memset(m_entries, 0, sizeof m_entries); }

// Makes a grey ramp: 0 to 255 gives 256 levels. A longer range is cut to the table, a reversed one
// leaves the palette empty, and levels beyond a byte keep their low eight bits.
CIPalette::CIPalette(int first, int last) : CIPalette() {
  if (last < first) return;
  const int64_t count = int64_t{last} - first + 1;
  m_size = count > kMaxEntries ? kMaxEntries : static_cast<int>(count);
  for (int i = 0; i < m_size; ++i) {
    const auto level = static_cast<unsigned char>(static_cast<int64_t>(first) + i);
    m_entries[i][0] = m_entries[i][1] = m_entries[i][2] = level;
  }
}

CIPalette::CIPalette(const unsigned char* r, const unsigned char* g, const unsigned char* b, int step,
                     int count)
    : CIPalette() {
  if (!r || !g || !b) return;
  m_size = ClampCount(count);
  // `step` is the distance between entries in bytes, so separate arrays (1) and interleaved
  // triplets (3) both fit.
  const std::ptrdiff_t advance = step;
  for (int i = 0; i < m_size; ++i) {
    m_entries[i][0] = b[i * advance];
    m_entries[i][1] = g[i * advance];
    m_entries[i][2] = r[i * advance];
  }
}

void CIPalette::ZeroFrom(int from) {
  if (from < kMaxEntries) std::memset(m_entries[from], 0, sizeof(m_entries[0]) * (kMaxEntries - from));
}

void CIPalette::Clear() {
  ZeroFrom(0);
  m_size = 0;
}

int CIPalette::Insert(int index, unsigned char r, unsigned char g, unsigned char b) {
  if (index < 0 || index >= kMaxEntries) return 0;
  m_entries[index][0] = b;
  m_entries[index][1] = g;
  m_entries[index][2] = r;
  // The size only grows here: index 5 in an empty palette makes it 6, with entries 0 to 4 black.
  if (index >= m_size) m_size = index + 1;
  return 1;
}

RGBTRIPLE CIPalette::GetColor(int index) const {
  // The limit is the table, not the size in use; an unused entry reads as black.
  if (index < 0 || index >= kMaxEntries) return RGBTRIPLE{0, 0, 0};
  return RGBTRIPLE{m_entries[index][0], m_entries[index][1], m_entries[index][2]};
}

// `out` must have room for GetSize() entries, as no capacity is passed.
int CIPalette::CopyTo(RGBTRIPLE* out) const {
  if (!out) return 0;
  for (int i = 0; i < m_size; ++i) out[i] = GetColor(i);
  return m_size;
}

int CIPalette::CopyTo(RGBQUAD* out, int) const {
  if (!out) return 0;
  for (int i = 0; i < m_size; ++i) out[i] = RGBQUAD{m_entries[i][0], m_entries[i][1], m_entries[i][2], 0};
  return m_size;
}

int CIPalette::CopyTo(LOGPALETTE* out, int) const {
  if (!out) return 0;
  out->palVersion = 0x300;
  out->palNumEntries = static_cast<WORD>(m_size);
  // The entries run on past the declared one-entry array.
  PALETTEENTRY* entries = out->palPalEntry;
  for (int i = 0; i < m_size; ++i) entries[i] = PALETTEENTRY{m_entries[i][2], m_entries[i][1], m_entries[i][0], 0};
  return m_size;
}

// Also resizes this palette to n, even when `out` is null: 16 on a 256-colour palette clears the
// other 240 entries, while a larger n adds black ones.
int CIPalette::CopyTo(rgb_palette* out, int n) {
  n = ClampCount(n);
  if (n < m_size) ZeroFrom(n);
  m_size = n;
  if (!out) return n;
  for (int i = 0; i < n; ++i) {
    (*out)[i][0] = m_entries[i][2];
    (*out)[i][1] = m_entries[i][1];
    (*out)[i][2] = m_entries[i][0];
  }
  return n;
}

int CIPalette::CopyFrom(const RGBQUAD* in, int n) {
  // A null source empties the palette.
  n = in ? ClampCount(n) : 0;
  for (int i = 0; i < n; ++i) {
    m_entries[i][0] = in[i].rgbBlue;
    m_entries[i][1] = in[i].rgbGreen;
    m_entries[i][2] = in[i].rgbRed;
  }
  ZeroFrom(n);
  m_size = n;
  return n;
}

bool CIPalette::operator==(const CIPalette& other) const {
  // Comparing the whole table works because unused entries are 0; code that shrinks the size must
  // clear them.
  return m_size == other.m_size && std::memcmp(m_entries, other.m_entries, sizeof m_entries) == 0;
}

int PaletteToTriplets(const CIPalette* palette, unsigned char* triplets) {
  if (!palette || !triplets) return 0;
  const int size = palette->GetSize();
  for (int i = 0; i < size; ++i) {
    const RGBTRIPLE c = palette->GetColor(i);
    triplets[3 * i] = c.rgbtRed;
    triplets[3 * i + 1] = c.rgbtGreen;
    triplets[3 * i + 2] = c.rgbtBlue;
  }
  return size;
}

int PaletteFromTriplets(CIPalette* palette, const unsigned char* triplets, int n) {
  if (!palette || !triplets) return 0;
  n = ClampCount(n);
  // Insert never shrinks the palette, so entries from n on and a larger size survive.
  for (int i = 0; i < n; ++i) palette->Insert(i, triplets[3 * i], triplets[3 * i + 1], triplets[3 * i + 2]);
  return n;
}
