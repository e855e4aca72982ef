// A grid list of paper formats on a parent window, with cells the derived
// class locks or colours, and the operator's clicks and keys.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "grid_list_ctrl.h"
#include "pf/controls.h"
#include "window_picture.h"

// The derived class of a dialog: locked cells cannot be edited, coloured
// cells get their own background.
class PaperGrid : public CGridListCtrl {
 public:
  std::set<std::pair<int, int>> locked;
  std::map<std::pair<int, int>, COLORREF> backgrounds;

  int CanEditCell(int row, int column, DWORD_PTR) override { return locked.count({row, column}) ? 0 : 1; }
  void GetCellColors(int row, int column, DWORD_PTR, BOOL, BOOL, COLORREF&, COLORREF& background) override {
    const auto found = backgrounds.find({row, column});
    if (found != backgrounds.end()) background = found->second;
  }
};

class GridListTest : public ::testing::Test {
 protected:
  static constexpr int kColumnWidths[] = {110, 70, 70};
  static constexpr const char* kRows[][3] = {
      {"A4", "210", "297"}, {"A3", "297", "420"}, {"A2", "420", "594"},
      {"A1", "594", "841"}, {"A0", "841", "1189"}, {"B1", "707", "1000"},
  };
  static constexpr int kRowCount = 6;
  static constexpr int kColumnCount = 3;

  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "Paper",
                                 WS_POPUP | WS_VISIBLE, 0, 0, 300, 190, nullptr, nullptr));
    ASSERT_TRUE(grid_.Create(WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS, CRect(8, 8, 292, 182), &parent_, 300));
    const char* headings[] = {"Format", "Width", "Length"};
    for (int c = 0; c < kColumnCount; ++c) {
      grid_.InsertColumn(c, headings[c], LVCF_TEXT | LVCF_FMT, c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT);
      grid_.SetColumnWidth(c, kColumnWidths[c]);
    }
    for (int r = 0; r < kRowCount; ++r) {
      grid_.SetCell(r, 0, kRows[r][0]);
      grid_.SetCell(r, 1, kRows[r][1]);
      grid_.SetCell(r, 2, kRows[r][2]);
      grid_.SetItemData(r, static_cast<DWORD_PTR>(100 + r));
    }
    grid_.SetHighlightMode(kHighlightRow);
    grid_.SetExclusiveSelection(TRUE);
    SettleWindows();
  }
  void TearDown() override {
    if (grid_.m_hWnd) grid_.DestroyWindow();
    if (parent_.m_hWnd) parent_.DestroyWindow();
    SettleWindows();
  }

  // The middle of a cell, in the list's client coordinates.
  CPoint CellPoint(int row, int column) const {
    CRect bounds;
    grid_.GetItemRect(row, &bounds, LVIR_BOUNDS);
    int left = bounds.left;
    for (int c = 0; c < column; ++c) left += grid_.GetColumnWidth(c);
    return CPoint(left + grid_.GetColumnWidth(column) / 2, (bounds.top + bounds.bottom) / 2);
  }
  void Click(int row, int column) {
    const CPoint at = CellPoint(row, column);
    ::PfPostInputMessage(grid_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PfPostInputMessage(grid_.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    SettleWindows();
  }
  // A key typed into the window with the focus, Shift held when asked.
  void Press(UINT key, bool shift = false) {
    HWND focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    if (shift) ::PfPostInputMessage(focus, WM_KEYDOWN, VK_SHIFT, 0);
    ::PfPostInputMessage(focus, WM_KEYDOWN, key, 0);
    ::PfPostInputMessage(focus, WM_KEYUP, key, 0);
    if (shift) ::PfPostInputMessage(focus, WM_KEYUP, VK_SHIFT, 0);
    SettleWindows();
  }
  HWND Editor() const { return ::GetDlgItem(grid_.m_hWnd, static_cast<int>(kGridCellEditorId)); }
  void Type(const char* text) {
    ASSERT_NE(Editor(), nullptr);
    ::SetWindowTextA(Editor(), text);
  }
  std::string Text(int row, int column) const { return static_cast<const char*>(grid_.GetItemText(row, column)); }
  // Opens the editor on a cell as the operator does: a click focuses the
  // row, a second click edits the cell.
  void OpenEditor(int row, int column) {
    if (grid_.GetNextItem(-1, LVNI_FOCUSED) != row) Click(row, column);
    Click(row, column);
    ASSERT_EQ(grid_.GetEditRow(), row);
    ASSERT_EQ(grid_.GetEditColumn(), column);
  }

  CWnd parent_;
  PaperGrid grid_;
};
