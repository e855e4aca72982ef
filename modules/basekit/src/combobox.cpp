/*
 * Draws a combo box in separate colours for the enabled and disabled state and shows a placeholder
 * entry while nothing is chosen. The placeholder rules live in ComboPlaceholder, which works on
 * the box through the List adapter; the drop-down and close-up notifications drive it. Each
 * background colour has a brush that is rebuilt with it, and the colour handlers pick the pair
 * that fits the window's present state.
 */
#include "basekit_combobox.h"

#include "combo_rules.h"

namespace {

constexpr COLORREF kEnabledText = 0x000000;
constexpr COLORREF kEnabledBk = 0xFFFFFF;
constexpr COLORREF kDisabledText = 0x000000;
constexpr COLORREF kDisabledBk = 0xC0C0C0;

void Rebuild(CBrush& brush, COLORREF colour) {
  brush.DeleteObject();
  brush.CreateSolidBrush(colour);
}

}  // namespace

// The combo box's own list operations, as the placeholder uses them.
class CXComboBox::List : public basekit::ComboList {
 public:
  explicit List(CXComboBox& box) : m_box(box) {}
  int AddItem(const char* text) override { return m_box.CComboBox::AddString(text); }
  // The base class is named outright because the box's own DeleteString goes to the placeholder,
  // which would call back here without end.
  int DeleteItem(unsigned index) override { return m_box.CComboBox::DeleteString(index); }
  void SelectItem(int index) override { m_box.SetCurSel(index); }
  int SelectedItem() override { return m_box.GetCurSel(); }
  void CloseList() override { m_box.ShowDropDown(FALSE); }

 private:
  CXComboBox& m_box;
};

CXComboBox::CXComboBox(int editable)
    : m_placeholder(std::make_unique<basekit::ComboPlaceholder>()),
      m_list(std::make_unique<List>(*this)),
      m_editable(editable) {
  Rebuild(m_disabledBrush, m_disabledBk);
  Rebuild(m_enabledBrush, m_enabledBk);
  HandleReflectedCommandEx(CBN_DROPDOWN, &CXComboBox::OnDropDown);
  HandleReflectedCommandEx(CBN_CLOSEUP, &CXComboBox::OnCloseUp);
}

CXComboBox::~CXComboBox() = default;

BOOL CXComboBox::SetDefaultText(CString* text) {
  if (text) m_placeholder->SetText(static_cast<const char*>(*text));
  return 1;
}

BOOL CXComboBox::GetDefaultText(CString* text) const {
  if (text) *text = CString(m_placeholder->Text());
  return 1;
}

BOOL CXComboBox::ShowDefaultText() {
  if (!m_hWnd) return 0;
  return m_placeholder->Show(*m_list) ? 1 : 0;
}

BOOL CXComboBox::IsDefaultTextShown() const { return m_placeholder->Shown(); }

int CXComboBox::DeleteString(UINT index) { return m_placeholder->Delete(*m_list, index); }

void CXComboBox::ResetContent() {
  // This also drops a text given to SetDefaultText, so a caller that wants its own placeholder
  // sets it again after emptying the box.
  m_placeholder->Reset();
  m_enabledText = kEnabledText;
  m_enabledBk = kEnabledBk;
  m_disabledText = kDisabledText;
  m_disabledBk = kDisabledBk;
  // The brushes follow the colours, so that text and background match.
  Rebuild(m_enabledBrush, m_enabledBk);
  Rebuild(m_disabledBrush, m_disabledBk);
  CComboBox::ResetContent();
}

void CXComboBox::UpdateEditField() {
  if (!m_hWnd) return;
  // A box of the drop-down list style has no edit child, and there is nothing to update then.
  const HWND edit = ::GetWindow(m_hWnd, GW_CHILD);
  if (!edit) return;
  ::EnableWindow(edit, TRUE);
  // The field itself stays enabled, so read-only is what blocks typing: an editable box that is
  // disabled gets a read-only field.
  const BOOL readOnly = !m_editable || !IsWindowEnabled();
  ::SendMessageA(edit, EM_SETREADONLY, readOnly, 0);
}

void CXComboBox::SetReadOnly(int readOnly) {
  m_editable = !readOnly;
  UpdateEditField();
}

void CXComboBox::OnEnable(BOOL enable) {
  CComboBox::OnEnable(enable);
  // Read-only depends on the enabled state, so without this call a box enabled again would keep a
  // field that takes no typing.
  UpdateEditField();
}

void CXComboBox::SetEnabledColor(COLORREF text, COLORREF background) {
  m_enabledText = text;
  m_enabledBk = background;
  Rebuild(m_enabledBrush, background);
  if (m_hWnd) Invalidate();
}

void CXComboBox::SetDisabledColor(COLORREF text, COLORREF background) {
  m_disabledText = text;
  m_disabledBk = background;
  Rebuild(m_disabledBrush, background);
  if (m_hWnd) Invalidate();
}

HBRUSH CXComboBox::Colours(CDC* dc) {
  // A box without a window counts as disabled.
  const bool enabled = m_hWnd && IsWindowEnabled();
  if (dc) {
    dc->SetTextColor(enabled ? m_enabledText : m_disabledText);
    dc->SetBkColor(enabled ? m_enabledBk : m_disabledBk);
  }
  // The brush stays the property of the box and is replaced by the next colour change; the
  // receiver must not delete it.
  return enabled ? static_cast<HBRUSH>(m_enabledBrush) : static_cast<HBRUSH>(m_disabledBrush);
}

HBRUSH CXComboBox::OnCtlColor(CDC* dc, CWnd*, UINT) { return Colours(dc); }

HBRUSH CXComboBox::CtlColor(CDC* dc, UINT) { return Colours(dc); }

BOOL CXComboBox::OnDropDown() {
  m_placeholder->ListOpening(*m_list);
  return FALSE;
}

BOOL CXComboBox::OnCloseUp() {
  m_placeholder->ListClosed(*m_list);
  return FALSE;
}
