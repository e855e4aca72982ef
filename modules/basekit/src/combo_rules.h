// The placeholder of the combo box, apart from any window: a text shown in
// the list while nothing is chosen, taken out of the list while it is open,
// and kept out of the way of the caller's item indexes.
#pragma once

#include <string>

namespace basekit {

// The list operations the placeholder needs (the combo box's own).
class ComboList {
 public:
  virtual ~ComboList() = default;
  // Index of the added item, or a negative error.
  virtual int AddItem(const char* text) = 0;
  // Items left, or a negative error.
  virtual int DeleteItem(unsigned index) = 0;
  virtual void SelectItem(int index) = 0;
  // The selected index, negative for none.
  virtual int SelectedItem() = 0;
  virtual void CloseList() = 0;
};

class ComboPlaceholder {
 public:
  static constexpr const char* kDefaultText = "XXX";
  static constexpr int kNotInList = -1;
  static constexpr int kRefused = -1;

  const std::string& Text() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  int Index() const { return m_index; }
  bool Shown() const { return m_shown; }

  // Closes the list, adds the placeholder when it is not in it, selects it
  // and marks it shown; false when it cannot be added.
  bool Show(ComboList& list);
  // Deletes the caller's item `index`: the placeholder's own index is
  // refused (kRefused); otherwise the placeholder is taken out first (an
  // index behind it then names the item one place earlier) and shown again
  // afterwards when it was shown. The list's result of the deletion.
  int Delete(ComboList& list, unsigned index);
  // The list was emptied: placeholder "XXX", not in the list, not shown.
  void Reset();
  // The list opens: the placeholder leaves it.
  void ListOpening(ComboList& list);
  // The list closed: with the placeholder shown and nothing chosen it is
  // shown again; a chosen item ends the placeholder.
  void ListClosed(ComboList& list);

 private:
  std::string m_text = kDefaultText;
  int m_index = kNotInList;
  bool m_shown = false;
};

}  // namespace basekit
