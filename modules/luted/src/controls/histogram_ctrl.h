// The Histogram view: the LUT's colour list as a row of columns, each a bar
// as tall as the entry's pixel count, a marker cell for selected or
// protected and a swatch of the colour; the current entry framed in blue
// under a red arrow. A horizontal scroll bar pages through the list, the
// wheel changes bar width and gap, a press acts on the column under it.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/lut_tooltip.h"
#include "dialogs/memory_dc.h"
#include "histogram_layout.h"
#include "lut_control_base.h"

// A tooltip tool of one paint: its rectangle and its text.
struct HistogramTip {
  RECT rect;
  CString text;
};

class CHistogramCtrl : public CLutControlBase {
 public:
  static CCmdTarget* PfCreateObject() { return new CHistogramCtrl; }
  CHistogramCtrl();
  ~CHistogramCtrl() override;

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  const std::vector<HistogramTip>& Tips() const { return m_tips; }
  // The tooltip control of the last paint with a window; null before.
  CLutToolTip* ToolTip() const { return m_toolTip.get(); }

 protected:
  void OnViewChanged(int kind) override;

 private:
  // The background and the columns into `dc`, of the size of `bounds`.
  void PaintInto(HDC dc, const CRect& bounds, const CRect& invalid);
  void DrawColumns(HDC dc, int width, int height);
  // The tooltip texts, loaded once per paint.
  struct TipTexts {
    CString entry, selected, protectedColour;
  };
  void DrawColumn(HDC dc, int x, int pos, int height, int maxCount, const TipTexts& texts);
  void UpdateScrollBar();
  void SetFirstVisible(int first);
  void OnHorizontalScroll(int code);
  void OnWheel(int delta);
  // Entries of the list that the view shows.
  int ListedEntryCount();
  // The list position under x, or -1.
  int PositionAt(int x) const;
  void AddTip(const RECT& rect, const CString& text);
  // Replaces the tooltip control by a new one holding the tools of the
  // paint that just ended.
  void RebuildToolTip();
  void DestroyToolTip();

  histogram_layout::Spacing m_spacing;
  int m_first = 0;
  bool m_widthFirst = true;
  bool m_partialRepaint = false;
  bool m_paintedOnce = false;
  int m_showAll = 0;
  int m_width = 0;
  int m_height = 0;
  int m_lastInfo = -1;
  std::vector<HistogramTip> m_tips;
  std::unique_ptr<CLutToolTip> m_toolTip;
  // The off-screen surface of the client size, made anew at every resize.
  std::unique_ptr<CMemoryDC> m_surface;
};
