// A static control that shows the entries of a colour list as a grid of
// swatches, lets the operator select entries with the mouse and tells its
// parent which entry is under the mouse and which one is current.
//
// Two layouts: fixed swatch sizes with as many columns as fit and rows as
// needed (the import strip), or a fixed number of rows and columns that
// fill the control (the palette colour dialog). The list is not owned;
// selection is a flag of each entry, so it lives in the list.
#pragma once

#include <map>
#include <memory>

#include "colour_list.h"
#include "dialogs/memory_dc.h"
#include "pf/afxwin.h"

// Layout and drawing flags.
enum PaletteGridFlags {
  kGridRaised = 1,        // unselected swatches raised (else sunken)
  kGridCarried = 2,       // kept, never tested
  kGridFixedSize = 4,     // fixed swatch size, rows and columns from the size
  kGridCurrentEntry = 8,  // one current entry, framed and reported
};

// Notifications to the parent, sent synchronously; the entry pointer rides
// in the pointer-sized wParam.
constexpr UINT WM_GRID_ENTRY_UNDER_MOUSE = WM_USER + 100;
constexpr UINT WM_GRID_FEWER_ROWS = WM_USER + 101;
constexpr UINT WM_GRID_CURRENT_CHANGED = WM_USER + 102;

class CPaletteGrid : public CStatic {
 public:
  CPaletteGrid();
  CPaletteGrid(CLutColorList* list, int flags, int swatchWidth, int swatchHeight, int gap);
  ~CPaletteGrid() override;

  void SetList(CLutColorList* list) { m_list = list; }
  CLutColorList* GetList() const { return m_list; }
  int GetFlags() const { return m_flags; }
  void SetFlags(int flags) { m_flags = flags; }

  // Lays the cells out again; flags 0 keeps flags and sizes.
  void SetLayout(int flags, int swatchWidth, int swatchHeight, int gap);
  // The height the list needs at `width` in the fixed-size layout; a width
  // without room for one swatch still gets one column.
  int NeededHeight(int width) const;
  // Sorts the list (index, RGB or HSV order), finds the current entry's cell
  // again, lays out and repaints.
  void SortBy(int order);
  // Makes `entry` current when it is in the list (current-entry mode only).
  void MakeCurrent(CLutColor* entry);
  // Removes the current entry from the list (current-entry mode only).
  void RemoveCurrent();
  void AddEntry(std::unique_ptr<CLutColor> entry);

  CLutColor* GetCurrent() const { return m_current; }
  int GetCurrentIndex() const { return m_currentIndex; }
  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }
  int SwatchWidth() const { return m_swatchWidth; }
  int SwatchHeight() const { return m_swatchHeight; }
  int LeftMargin() const { return m_leftMargin; }
  int TopMargin() const { return m_topMargin; }
  // The cell index at a client point, -1 for none (gaps, margins, empty
  // cells).
  int HitTest(POINT point) const;
  // The outer rectangle of a laid-out cell; empty for none.
  RECT CellRect(int index) const;

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  struct Cell {
    CLutColor* entry = nullptr;
    RECT outer{};
    RECT inner{};
  };

  int StepX() const { return m_swatchWidth + m_gap; }
  int StepY() const { return m_swatchHeight + m_gap; }
  int PositionOf(const CLutColor* entry) const;
  void MakeCurrentAt(CLutColor* entry, int index);
  void ToggleAt(int index);
  void RepaintCell(int index);
  void DrawCell(HDC dc, const Cell& cell) const;
  LRESULT Notify(UINT message, WPARAM wParam) const;

  CLutColorList* m_list = nullptr;
  int m_flags = kGridCarried | kGridFixedSize | kGridCurrentEntry;
  int m_gap = 4;
  int m_leftMargin = 8;
  int m_topMargin = 8;
  int m_swatchWidth = 20;
  int m_swatchHeight = 20;
  int m_rows = 16;
  int m_columns = 16;
  int m_lastIndex = -1;
  CLutColor* m_lastEntry = nullptr;
  CLutColor* m_current = nullptr;
  int m_currentIndex = -1;
  bool m_captured = false;
  RECT m_rect{};
  COLORREF m_background = 0;
  std::unique_ptr<CMemoryDC> m_surface;
  std::map<int, Cell> m_cells;
};
