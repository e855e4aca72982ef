/*
 * Moves a placeholder item in and out of a list: m_index says whether it is there now, while
 * m_shown outlasts its removal on opening, so that closing without a choice brings it back.
 */
#include "combo_rules.h"

namespace basekit {

bool ComboPlaceholder::Show(ComboList& list) {
  list.CloseList();
  if (m_index == kNotInList) {
    const int index = list.AddItem(m_text.c_str());
    if (index < 0) return false;
    m_index = index;
  }
  list.SelectItem(m_index);
  m_shown = true;
  return true;
}

int ComboPlaceholder::Delete(ComboList& list, unsigned index) {
  if (m_index == kNotInList) return list.DeleteItem(index);
  const auto placeholder = static_cast<unsigned>(m_index);
  if (index == placeholder) return kRefused;
  const bool wasShown = m_shown;
  list.DeleteItem(placeholder);
  m_index = kNotInList;
  // With the placeholder at 2, item 5 has moved to 4 by now, while item 1 keeps its index.
  const int result = list.DeleteItem(index > placeholder ? index - 1 : index);
  if (wasShown) Show(list);
  return result;
}

void ComboPlaceholder::Reset() {
  m_text = kDefaultText;
  m_index = kNotInList;
  m_shown = false;
}

void ComboPlaceholder::ListOpening(ComboList& list) {
  if (m_index == kNotInList) return;
  list.DeleteItem(static_cast<unsigned>(m_index));
  m_index = kNotInList;
}

void ComboPlaceholder::ListClosed(ComboList& list) {
  if (!m_shown) return;
  if (list.SelectedItem() < 0) {
    Show(list);
  } else {
    m_shown = false;
  }
}

}  // namespace basekit
