/*
 * Lets the operator mark palette colours in a grid that works directly on the caller's list. The
 * sort buttons reorder that list, the reset button clears its selection, and messages from the
 * grid about the entry under the mouse refresh the number fields. The list is borrowed, so it must
 * outlive the dialog's use of it.
 */
#include "dialogs/palette_color_dlg.h"

#include <cstdio>

#include "dialogs/luted_dialog_resource.h"
#include "pf/controls.h"

CPaletteColorDlg::CPaletteColorDlg(CLutColorList* list, CWnd* parent)
    : CDialog(IDD_PALETTE_COLOR, parent), m_list(list), m_grid(list, kGridRaised, 20, 20, 4) {}

BOOL CPaletteColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(IDC_PALETTE_BY_INDEX, BST_CHECKED);
  CheckDlgButton(IDC_PALETTE_BY_HSV, BST_UNCHECKED);
  // The grid needs its window before SetLayout, which measures the client area; without
  // kGridFixedSize the zero swatch sizes are ignored and computed from that area.
  m_grid.SubclassDlgItem(IDC_PALETTE_GRID, this);
  m_grid.SetLayout(kGridRaised, 0, 0, 4);
  m_grid.SortBy(kLutSortIndex);
  ShowInfo(nullptr);
  return TRUE;
}

// Hue, saturation and value are scaled to thousandths and cut to whole numbers: a hue of 180 shows
// 500, a value of 255 shows 1000.
void CPaletteColorDlg::ShowInfo(const CLutColor* entry) {
  CLutColor empty;
  const CLutColor& shown = entry ? *entry : empty;
  const struct {
    int id;
    int value;
  } fields[] = {
      {IDC_PALETTE_INDEX, shown.GetIndex()},
      {IDC_PALETTE_RED, static_cast<int>(shown.r)},
      {IDC_PALETTE_GREEN, static_cast<int>(shown.g)},
      {IDC_PALETTE_BLUE, static_cast<int>(shown.b)},
      {IDC_PALETTE_HUE, static_cast<int>(shown.h * 1000.0 / 360.0)},
      {IDC_PALETTE_SATURATION, static_cast<int>(shown.s * 1000.0)},
      {IDC_PALETTE_VALUE, static_cast<int>(shown.v * 1000.0 / 255.0)},
  };
  for (const auto& field : fields) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", field.value);
    SetDlgItemText(field.id, text);
  }
}

BOOL CPaletteColorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A non-null lParam marks a message from a control; menu and accelerator commands go on to the
  // base class.
  if (lParam && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_PALETTE_BY_INDEX: m_grid.SortBy(kLutSortIndex); return TRUE;
      case IDC_PALETTE_BY_HSV: m_grid.SortBy(kLutSortHsv); return TRUE;
      case IDC_PALETTE_RESET:
        if (m_list) m_list->ClearSelected();
        m_grid.Invalidate(FALSE);
        return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CPaletteColorDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_GRID_ENTRY_UNDER_MOUSE) {
    ShowInfo(reinterpret_cast<const CLutColor*>(wParam));
    if (result) *result = 0;
    return TRUE;
  }
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}
