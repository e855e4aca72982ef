// The items of list boxes and combo boxes.
#include "list_model.h"

#include <algorithm>

namespace pf_controls {

namespace {

// Holds a list's items in one vector, compares texts with ASCII letters folded to lower case, and
// searches from a given item onwards. Sorting happens only on the way in: Add finds the place in a
// sorted list, while Insert takes the place it is given. Both searches go through Find and differ
// only in the test they pass.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWith(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

int ListModel::Compare(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Lower(a[i]));
    const auto y = static_cast<unsigned char>(Lower(b[i]));
    // Bytes compare as unsigned, so those above 0x7F sort after ASCII. On a tie the shorter text
    // comes first, "app" before "apple".
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int ListModel::Add(const std::string& text) {
  if (!sorted_) {
    items_.push_back(Item{text, 0});
    return count() - 1;
  }
  // After the items that sort equal, as the platform's lists do.
  const auto at = std::upper_bound(items_.begin(), items_.end(), text,
                                   [](const std::string& t, const Item& item) { return Compare(t, item.text) < 0; });
  // With "a", "B", "b" and "c" in the list, a new "B" goes to index 3. The index is taken before
  // the insertion, which makes `at` invalid.
  const auto index = at - items_.begin();
  items_.insert(at, Item{text, 0});
  return static_cast<int>(index);
}

int ListModel::Insert(int index, const std::string& text) {
  if (index < 0) index = count();
  if (index > count()) return -1;
  items_.insert(items_.begin() + index, Item{text, 0});
  return index;
}

bool ListModel::Remove(int index) {
  if (!valid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

template <typename Match>
int ListModel::Find(int after, Match match) const {
  const int n = count();
  if (n == 0) return -1;
  const int start = (after < 0 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    // In five items, after item 3 the order is 4, 0, 1, 2, 3, so the starting item is tried last
    // and can be found again.
    const int i = (start + k) % n;
    if (match(items_[static_cast<std::size_t>(i)].text)) return i;
  }
  return -1;
}

int ListModel::FindPrefix(int after, const std::string& prefix) const {
  return Find(after, [&](const std::string& text) { return StartsWith(text, prefix); });
}

int ListModel::FindExact(int after, const std::string& wanted) const {
  return Find(after, [&](const std::string& text) { return Compare(text, wanted) == 0; });
}

}  // namespace pf_controls
