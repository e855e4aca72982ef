// The items of a list box or of a combo box's list: texts with a
// pointer-sized datum each, kept sorted when the control sorts.
#pragma once

#include <string>
#include <vector>

#include "pf/win_types.h"

namespace pf_controls {

class ListModel {
 public:
  struct Item {
    std::string text;
    ULONG_PTR data = 0;
  };

  explicit ListModel(bool sorted = false) : sorted_(sorted) {}
  void set_sorted(bool sorted) { sorted_ = sorted; }

  int count() const { return static_cast<int>(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  const Item& at(int index) const { return items_[static_cast<std::size_t>(index)]; }
  Item& at(int index) { return items_[static_cast<std::size_t>(index)]; }

  // Adds at the end, or at its sorted place; returns the index.
  int Add(const std::string& text);
  // Inserts before `index` (-1: at the end); -1 when the index is beyond
  // the end.
  int Insert(int index, const std::string& text);
  // Removes an item; false when there is none at that index.
  bool Remove(int index);
  void Clear() { items_.clear(); }

  // The first item after `after` (-1: from the start), wrapping around,
  // whose text begins with `prefix` (FindPrefix) or equals `text`
  // (FindExact), compared without regard to ASCII case; -1 when none.
  int FindPrefix(int after, const std::string& prefix) const;
  int FindExact(int after, const std::string& text) const;

  // Case-blind comparison of the platform's sorted lists.
  static int Compare(const std::string& a, const std::string& b);

 private:
  template <typename Match>
  int Find(int after, Match match) const;

  bool sorted_;
  std::vector<Item> items_;
};

}  // namespace pf_controls
