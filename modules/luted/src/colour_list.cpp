/*
 * Keeps the entries in one chosen order and looks them up by position, index or colour. Compare
 * reduces two entries to numeric keys and applies the direction of the order; Add relies on it for
 * its binary search and SortRange for its quicksort, so the list must stay sorted by m_order
 * between calls. Lookups by index or colour walk the list from the front. GetAt moves a single
 * shared cursor, so two walks cannot be interleaved.
 */
#include "colour_list.h"

#include <utility>

namespace {

double SortKey(const CLutColor* e, int order) {
  switch (order) {
    // The null key of 300 lies beyond palette indexes 0 to 255, so it sorts last.
    case kLutSortIndex: return e ? e->GetIndex() : 300.0;
    case kLutSortLuma: return e ? 299.0 * e->r + 587.0 * e->g + 114.0 * e->b : 0.0;
    case kLutSortHsv:
    // Hue dominates: a full saturation of 1 weighs as much as one degree, and value merely
    // separates near ties. For h 120, s 0.5 and v 200 the key is 120,500,200.
    case kLutSortHsvAlike: return e ? ((e->h * 1000.0) + (e->s * 1000.0)) * 1000.0 + e->v : 0.0;
    case kLutSortPixelCount: return e ? e->GetCount() : 0.0;
    default: return e ? e->z : 0.0;
  }
}

}  // namespace

CLutColorList::CLutColorList() { m_entries.reserve(256); }

CLutColorList::~CLutColorList() = default;

int CLutColorList::Compare(const CLutColor* a, const CLutColor* b, int order) {
  // Depth can be negative, so a null key of 0 would rank ahead of entries with z below 0. Nulls
  // are therefore placed last by hand.
  if (order == kLutSortDepth && (!a || !b)) {
    if (!a && !b) return 0;
    return a ? -1 : 1;
  }
  const double ka = SortKey(a, order);
  const double kb = SortKey(b, order);
  if (ka == kb) return 0;
  // For keys 5 and 9, index order puts 5 first and the other orders put 9 first.
  const bool smallestFirst = order == kLutSortIndex;
  if (smallestFirst) return ka < kb ? -1 : 1;
  return ka > kb ? -1 : 1;
}

void CLutColorList::Add(std::unique_ptr<CLutColor> entry) {
  if (!entry) return;
  int low = 0;
  int high = GetEntryCount() - 1;
  int place = -1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = Compare(entry.get(), m_entries[middle].get(), m_order);
    if (c == 0) {
      place = middle;
      break;
    }
    if (c < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  // Without an equal key, low ends at the first entry that ranks after the new one. Adding index 7
  // to 2, 5, 9 probes 5, then 9, and inserts at position 2.
  if (place < 0) place = low;
  // The count is read before std::move empties the pointer.
  if (entry->GetCount() > m_maxCount) m_maxCount = entry->GetCount();
  m_entries.insert(m_entries.begin() + place, std::move(entry));
}

// Neither m_maxCount nor the cursor is adjusted: the maximum remains the largest count added since
// the last Clear, and removing an entry the walk has passed makes the next GetAt(-1) skip one.
void CLutColorList::RemoveAt(int pos) {
  if (pos < 0 || pos >= GetEntryCount()) return;
  m_entries.erase(m_entries.begin() + pos);
}

// An unknown index gives position -1, which RemoveAt ignores.
void CLutColorList::RemoveIndex(int index) { RemoveAt(PositionOf(index)); }

void CLutColorList::Clear() {
  m_entries.clear();
  m_maxCount = 0;
  m_cursor = 0;
}

int CLutColorList::SetOrder(int order) {
  const int old = m_order;
  if (order < kLutSortDepth || order > kLutSortHsvAlike) return old;
  m_order = order;
  if (order != old && !m_entries.empty()) Sort();
  return old;
}

CLutColor* CLutColorList::GetAt(int pos) {
  if (pos >= 0) m_cursor = pos;
  if (m_cursor < 0 || m_cursor >= GetEntryCount()) return nullptr;
  return m_entries[m_cursor++].get();
}

CLutColor* CLutColorList::FindByIndex(int index) const {
  const int pos = PositionOf(index);
  return pos < 0 ? nullptr : m_entries[pos].get();
}

// An entry without a valid index reports 0 and so can match a search for 0.
int CLutColorList::PositionOf(int index) const {
  for (int pos = 0; pos < GetEntryCount(); ++pos)
    if (m_entries[pos]->GetIndex() == index) return pos;
  return -1;
}

CLutColor* CLutColorList::FindByRgb(int r, int g, int b) const {
  return FindByRgb(static_cast<double>(r), static_cast<double>(g), static_cast<double>(b));
}

// Compares doubles exactly, so a channel of 127.5 is not found by 127.
CLutColor* CLutColorList::FindByRgb(double r, double g, double b) const {
  for (const auto& e : m_entries)
    if (e->r == r && e->g == g && e->b == b) return e.get();
  return nullptr;
}

CLutColor* CLutColorList::FindByHsv(double h, double s, double v) const {
  for (const auto& e : m_entries)
    if (e->h == h && e->s == s && e->v == v) return e.get();
  return nullptr;
}

CLutColor* CLutColorList::FindByHsv(int h, int s, int v) const {
  return FindByHsv(static_cast<double>(h), static_cast<double>(s), static_cast<double>(v));
}

void CLutColorList::ClearSelected() {
  for (auto& e : m_entries) e->SetSelected(0);
}

void CLutColorList::Transform(const CMatrix4& matrix) {
  for (auto& e : m_entries) matrix.TransformPoint(*e);
  ResortByDepth();
}

// No re-sort follows: a positive sz keeps the depth order, as does the common offset in Translate.
void CLutColorList::Scale(double sx, double sy, double sz) {
  for (auto& e : m_entries) {
    e->x *= sx;
    e->y *= sy;
    e->z *= sz;
  }
}

void CLutColorList::Translate(double dx, double dy, double dz) {
  for (auto& e : m_entries) {
    e->x += dx;
    e->y += dy;
    e->z += dz;
  }
}

void CLutColorList::RotateDegrees(double ax, double ay, double az) {
  for (auto& e : m_entries) RotatePointDegrees(*e, ax, ay, az);
  ResortByDepth();
}

void CLutColorList::ResortByDepth() {
  if (m_order == kLutSortDepth && !m_entries.empty()) Sort();
}

void CLutColorList::Sort() { SortRange(0, GetEntryCount() - 1); }

void CLutColorList::SortRange(int low, int high) {
  while (low < high) {
    // The pivot points at the entry itself, not at its slot, so it stays valid while the swaps
    // move the owning pointers around.
    const CLutColor* pivot = m_entries[(low + high) / 2].get();
    int i = low;
    int j = high;
    while (i <= j) {
      while (Compare(m_entries[i].get(), pivot, m_order) < 0) ++i;
      while (Compare(pivot, m_entries[j].get(), m_order) < 0) --j;
      if (i <= j) {
        std::swap(m_entries[i], m_entries[j]);
        ++i;
        --j;
      }
    }
    // Recurses into the left part and loops on the right. Entries left between j and i equal the
    // pivot and are already in place.
    if (low < j) SortRange(low, j);
    low = i;
  }
}
