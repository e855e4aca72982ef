// The palette colour dialog: a 16 x 16 grid of a file's palette in which the
// operator marks the colours to import. It shows the palette index and the
// RGB and HSV values of the colour under the mouse; the marks stay in the
// list's entries for the caller.
#pragma once

#include "colour_list.h"
#include "dialogs/palette_grid.h"
#include "pf/afxwin.h"

class CPaletteColorDlg : public CDialog {
 public:
  CPaletteColorDlg(CLutColorList* list, CWnd* parent = nullptr);

  CPaletteGrid& Grid() { return m_grid; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // The fields of the colour information; a null entry shows all "0".
  void ShowInfo(const CLutColor* entry);

  CLutColorList* m_list;
  CPaletteGrid m_grid;
};
