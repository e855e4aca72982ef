// The grey-tone histogram control: up to four sets of counts drawn as
// vertical lines over one axis, with a slider strip below holding a black
// point and a white point that the operator moves with the mouse or the
// arrow keys. Two-slider mode draws the range between the points in the
// sets' colours and the rest in greys; one-slider mode has the black point
// alone. Its property page edits ClientEdge.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "histogram_rules.h"
#include "pf/afxctl.h"

class CBxlGtHistogramCtrl : public COleControl {
 public:
  static CCmdTarget* PfCreateObject() { return new CBxlGtHistogramCtrl; }
  CBxlGtHistogramCtrl();

  void DoPropExchange(CPropExchange* px) override;
  void OnResetState() override;
  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  void AboutBox() override;
  void GetPropPageIDs(std::vector<CLSID>& pages) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The state the members and the window work on.
  std::int32_t LongestLength() const { return m_longest; }
  std::int32_t Maximum() const { return m_maximum; }
  std::int32_t WhitePos() const { return m_white; }
  std::int32_t BlackPos() const { return m_black; }
  bool WhiteActive() const { return m_activeWhite; }
  gt_histogram::Mode SliderMode() const { return m_mode; }

  // InsertDataEx: FALSE for a set outside 0 to kSetCount - 1 or a negative
  // count. A null `values` copies nothing: a used set keeps its length
  // without values, a hidden one is not read. (Dispatch never passes null:
  // the component layer refuses a null by-reference argument before the
  // call.)
  bool InsertDataEx(std::int32_t set, bool use, std::int32_t count, const LONG* values);
  // InsertData: the values of set 0.
  bool InsertData(std::int32_t count, const LONG* values) { return InsertDataEx(0, true, count, values); }
  // SetPositions: clamps, fires the events of the points that changed;
  // always true.
  bool SetPositions(std::int32_t white, std::int32_t black);
  // SetColor: FALSE for a set outside 0 to kSetCount - 1; each part is
  // taken modulo 256.
  bool SetColor(std::int32_t set, std::int32_t red, std::int32_t green, std::int32_t blue);
  bool SetOneSliderMode() { return SetSliderMode(gt_histogram::Mode::kOneSlider); }
  bool SetTwoSliderMode() { return SetSliderMode(gt_histogram::Mode::kTwoSliders); }
  bool ClientEdge() const { return m_edge != FALSE; }
  void SetClientEdgeProperty(bool edge);

 private:
  bool SetSliderMode(gt_histogram::Mode mode);

  gt_histogram::Layout CurrentLayout() const;
  void OnKeyDown(WPARAM key);
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void DrawHistogram(HDC dc, RECT area);

  struct DataSet {
    COLORREF colour = 0;
    std::int32_t length = 0;
    std::vector<std::int32_t> values;  // the control's own copy; empty: none
    bool hasValues = false;
  };
  std::array<DataSet, gt_histogram::kSetCount> m_sets;
  gt_histogram::Mode m_mode = gt_histogram::Mode::kTwoSliders;
  std::int32_t m_maximum = 0;
  std::int32_t m_longest = 0;
  unsigned m_used = 1;
  gt_histogram::Drag m_drag = gt_histogram::Drag::kNone;
  bool m_activeWhite = false;
  std::int32_t m_white = 256;
  std::int32_t m_black = 0;
  BOOL m_edge = TRUE;
};

class CBxlGtHistogramPropPage : public COlePropertyPage {
 public:
  static CCmdTarget* PfCreateObject() { return new CBxlGtHistogramPropPage; }
  CBxlGtHistogramPropPage();
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_edge = 0;
};
