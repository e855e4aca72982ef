/*
 * Maps a stored value to a radio button and back. DoDataExchange checks and focuses the button of
 * the current value, OnInitDialog reports whether that focus was set, and OnOK writes the chosen
 * value through the pointer into the derived dialog's member.
 */
#include "dialogs/radio_value_dialog.h"

#include <algorithm>
#include <utility>

namespace qiv {

CRadioValueDlg::CRadioValueDlg(UINT templateId, std::vector<RadioChoice> choices, int otherButton, int* value,
                               CWnd* parent)
    : CDialog(templateId, parent), m_choices(std::move(choices)), m_otherButton(otherButton), m_value(value) {}

int CRadioValueDlg::ButtonOf(int value) const {
  for (const RadioChoice& choice : m_choices) {
    if (choice.value == value) return choice.button;
  }
  return m_otherButton;
}

void CRadioValueDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // CheckRadioButton wants the lowest and highest id of the group, whatever order the choices are
  // listed in.
  auto [lowest, highest] = std::minmax_element(m_choices.begin(), m_choices.end(),
                                               [](const RadioChoice& a, const RadioChoice& b) {
                                                 return a.button < b.button;
                                               });
  if (lowest == m_choices.end()) return;
  const int button = ButtonOf(*m_value);
  CheckRadioButton(lowest->button, highest->button, button);
  m_focused = false;
  if (button == 0) return;
  if (HWND control = ::GetDlgItem(m_hWnd, button)) {
    ::SetFocus(control);
    m_focused = true;
  }
}

BOOL CRadioValueDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // FALSE: the focus is already where the exchange put it.
  return m_focused ? FALSE : TRUE;
}

// Reads the buttons directly, because the exchange would set them from the old value instead.
void CRadioValueDlg::OnOK() {
  for (const RadioChoice& choice : m_choices) {
    if (::IsDlgButtonChecked(m_hWnd, choice.button) == BST_CHECKED) {
      *m_value = choice.value;
      break;
    }
  }
  EndDialog(IDOK);
}

}  // namespace qiv
