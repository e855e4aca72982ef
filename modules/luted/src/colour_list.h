// The sorted list of shown palette entries that the LUT views draw and
// hit-test. The list owns its entries. It only mirrors a palette: changing an
// entry's flags here changes nothing in the LUT.
//
// Entries are inserted at the place of the current order by a binary search
// that puts an entry with an equal key at the probed position, and the whole
// list is re-sorted by a quicksort with the middle entry as pivot, so the
// order among equal keys is not fixed.
#pragma once

#include <memory>
#include <vector>

#include "colour_list_entry.h"
#include "matrix4.h"

// The orders of a colour list; each comes with its key and direction.
enum LutSortOrder {
  kLutSortDepth = 0,       // z, largest first (drawing far to near)
  kLutSortIndex = 1,       // palette index, smallest first
  kLutSortLuma = 2,        // 299 r + 587 g + 114 b, largest first
  kLutSortHsv = 3,         // 1,000,000 (h + s) + v, largest first
  kLutSortPixelCount = 4,  // pixel count, largest first
  kLutSortHsvAlike = 5,    // as kLutSortHsv
};

class CLutColorList {
 public:
  CLutColorList();
  CLutColorList(const CLutColorList&) = delete;
  CLutColorList& operator=(const CLutColorList&) = delete;
  virtual ~CLutColorList();

  // Orders a before b (< 0), after b (> 0) or alike (0) in `order`. A null
  // entry counts as after every entry (depth), index 300 (index) or key 0.
  static int Compare(const CLutColor* a, const CLutColor* b, int order);

  // Inserts the entry at the place of the order and raises the max count to
  // its count; a null entry is ignored.
  void Add(std::unique_ptr<CLutColor> entry);
  // Deletes the entry at `pos` and closes the gap; outside the list nothing.
  void RemoveAt(int pos);
  void RemoveIndex(int index);
  // Deletes every entry; max count, count and cursor become 0.
  void Clear();

  int GetMaxCount() const { return m_maxCount; }
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  int GetOrder() const { return m_order; }
  // Stores the order and answers the old one; a changed order re-sorts a
  // non-empty list. Orders outside 0 to 5 are refused (the old one stays).
  int SetOrder(int order);

  // With pos 0 or more the cursor moves to pos; answers the entry at the
  // cursor and moves past it, null at the end. GetAt(-1) is "next".
  CLutColor* GetAt(int pos);
  CLutColor* GetFirst() { return GetAt(0); }

  CLutColor* FindByIndex(int index) const;
  int PositionOf(int index) const;
  // Exact matches of the colour, the first in list order, or null.
  CLutColor* FindByRgb(int r, int g, int b) const;
  CLutColor* FindByRgb(double r, double g, double b) const;
  CLutColor* FindByHsv(double h, double s, double v) const;
  CLutColor* FindByHsv(int h, int s, int v) const;

  void ClearSelected();

  // Point operations on every entry; a depth-ordered list is re-sorted after
  // Transform and RotateDegrees, since the depths changed.
  void Transform(const CMatrix4& matrix);
  void Scale(double sx, double sy, double sz);
  void Translate(double dx, double dy, double dz);
  void RotateDegrees(double ax, double ay, double az);

 private:
  void Sort();
  void SortRange(int low, int high);
  void ResortByDepth();

  std::vector<std::unique_ptr<CLutColor>> m_entries;
  int m_maxCount = 0;
  int m_cursor = 0;
  int m_order = kLutSortIndex;
};
