// The mini scroll control: horizontal bars carrying thumbs that the operator
// drags. A thin window over one slider object of vengine, which keeps the
// bars, thumbs, ranges, colours and layout and finds the thumb under the
// mouse; the control paints, routes the mouse and fires ThumpDown,
// ThumpMoved and ThumpUp to every connected sink. Its page edits the number
// of bars.
#pragma once

#include "buffered_ctrl.h"
#include "vengine_core.h"

class BxlMiniScroll : public BxlBufferedControl {
 public:
  static CCmdTarget* PfCreateObject() { return new BxlMiniScroll; }
  BxlMiniScroll();
  ~BxlMiniScroll() override;

  void GetPropPageIDs(std::vector<CLSID>& pages) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  OCHANDLE Slider() const { return m_slider; }

 protected:
  void DrawSurface(HDC surface, const CRect& bounds, int width, int height) override;

 private:
  // The slider's calls; those without a value answer S_FALSE where the
  // slider refuses.
  PfDispStatus AddThump(LONG bar, LONG value);
  LONG ScrollBars() const { return m_bars; }
  // 1 to 100 bars; S_FALSE, nothing changed, for any other count.
  PfDispStatus SetScrollBars(LONG bars);
  LONG GetThumpPos(LONG bar, LONG thumb);
  LONG GetRange(LONG bar, LONG* low, LONG* high);
  LONG SetThumpRange(LONG bar, LONG thumb, LONG minimum, LONG maximum);
  LONG CountThumps(LONG bar);
  LONG SetBarColor(LONG bar, LONG red, LONG green, LONG blue);
  PfDispStatus SetRange(LONG bar, LONG minimum, LONG maximum);
  PfDispStatus SetThumpPos(LONG bar, LONG thumb, LONG value);

  void FireActive(DISPID event);

  OCHANDLE m_slider = nullptr;
  LONG m_bars = 1;
};

class BxlMiniScrollProp : public COlePropertyPage {
 public:
  static CCmdTarget* PfCreateObject() { return new BxlMiniScrollProp; }
  BxlMiniScrollProp();
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnApply() override;
  bool IsDirty() const { return m_dirty; }

  int m_bars = 0;

 private:
  bool m_dirty = false;
  bool m_loading = false;
};
