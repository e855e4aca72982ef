// CXComboBox: a combo box that shows a placeholder text ("XXX" until set)
// while nothing is chosen, and keeps its own text and background colours for
// the enabled and the disabled state. The edit field of an editable combo box
// stays enabled and is made read-only while the box is read-only or disabled.
// The placeholder leaves the list while it is open; closing the list with
// nothing chosen shows it again. Item indexes count the placeholder while it
// is in the list.
#pragma once

#include <memory>

#include "basekit_export.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"

namespace basekit {
class ComboPlaceholder;
}

class BASEKIT_API CXComboBox : public CComboBox {
 public:
  explicit CXComboBox(int editable = 1);
  ~CXComboBox() override;

  BOOL SetDefaultText(CString* text);
  BOOL GetDefaultText(CString* text) const;
  // Closes the list, adds the placeholder when it is not in the list,
  // selects it; 0 when it cannot be added.
  BOOL ShowDefaultText();
  BOOL IsDefaultTextShown() const;
  // Item `index`; the placeholder's own index gives -1 and deletes nothing.
  int DeleteString(UINT index) override;
  // Empties the list; placeholder, its state and the colours as after
  // construction.
  void ResetContent() override;
  void SetReadOnly(int readOnly);
  void SetEnabledColor(COLORREF text, COLORREF background);
  void SetDisabledColor(COLORREF text, COLORREF background);

  void OnEnable(BOOL enable) override;
  // The colours of the box's parts (its edit field and list) ...
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor) override;
  // ... and of the box itself.
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

 protected:
  BOOL OnDropDown();
  BOOL OnCloseUp();

 private:
  class List;
  HBRUSH Colours(CDC* dc);
  void UpdateEditField();

  std::unique_ptr<basekit::ComboPlaceholder> m_placeholder;
  std::unique_ptr<List> m_list;
  int m_editable;
  COLORREF m_enabledText = 0x000000;
  COLORREF m_enabledBk = 0xFFFFFF;
  COLORREF m_disabledText = 0x000000;
  COLORREF m_disabledBk = 0xC0C0C0;
  CBrush m_disabledBrush;
  CBrush m_enabledBrush;
};
