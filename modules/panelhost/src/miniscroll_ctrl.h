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
  HRESULT AddThump(PfDispCall& call);
  HRESULT GetScrollBars(PfDispCall& call);
  HRESULT PutScrollBars(PfDispCall& call);
  HRESULT GetThumpPos(PfDispCall& call);
  HRESULT GetRange(PfDispCall& call);
  HRESULT SetThumpRange(PfDispCall& call);
  HRESULT CountThumps(PfDispCall& call);
  HRESULT SetBarColor(PfDispCall& call);
  HRESULT SetRange(PfDispCall& call);
  HRESULT SetThumpPos(PfDispCall& call);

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
