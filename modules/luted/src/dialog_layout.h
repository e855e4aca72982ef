// Moves chosen controls of a resizable dialog when its client size changes.
// Each control is registered with its rectangle at registration (in the
// dialog's client coordinates) and a mode per edge; every resize places the
// controls from those rectangles, so repeated resizing accumulates no
// rounding.
#pragma once

#include <map>

#include "pf/ui.h"

// How one edge of a control follows the dialog's size.
enum LayoutEdgeMode {
  kEdgeStays = 0,
  kEdgeStaysToo = 1,
  kEdgeFollowsWidth = 2,   // left or right edge moves by the width change
  kEdgeFollowsHeight = 3,  // top or bottom edge moves by the height change
  kEdgeCentresX = 4,       // left and right 4: centred horizontally, width kept
  kEdgeCentresY = 5,       // top and bottom 5: centred vertically, height kept
  kEdgeScales = 6,         // edge scaled by new size / initial size
};

struct LayoutEdges {
  int left = kEdgeStays;
  int right = kEdgeStays;
  int top = kEdgeStays;
  int bottom = kEdgeStays;
};

class CDialogLayout {
 public:
  CDialogLayout() = default;
  explicit CDialogLayout(HWND dialog) { Bind(dialog); }
  CDialogLayout(const CDialogLayout&) = delete;
  CDialogLayout& operator=(const CDialogLayout&) = delete;
  virtual ~CDialogLayout() = default;

  // Takes the dialog and its present client size as the initial size.
  void Bind(HWND dialog);
  // Registers a control with its present rectangle; for a registered id only
  // the modes change.
  void AddControl(int id, int left, int right, int top, int bottom);
  // Places every control for the new client size; width -1 restores the
  // registered layout; a width or height below 1 does nothing.
  void Resize(int width, int height);

  // Where a control registered at `rect` goes for the size (width, height)
  // of a dialog that started at (initialWidth, initialHeight).
  static RECT Place(const RECT& rect, const LayoutEdges& modes, int initialWidth, int initialHeight, int width,
                    int height);

 private:
  struct Record {
    HWND control = nullptr;
    RECT rect{};
    LayoutEdges modes;
  };

  RECT ClientRectOf(HWND control) const;

  HWND m_dialog = nullptr;
  int m_initialWidth = 0;
  int m_initialHeight = 0;
  std::map<int, Record> m_records;
};
