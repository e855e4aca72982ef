// The Standard toolbar: qiv's flat toolbar with the zoom box on a
// placeholder button.
#pragma once

#include "toolbars/tb_ex.h"
#include "toolbars/zoom_combo.h"

class CZoomToolBar : public CTbEx {
 public:
  static constexpr int kZoomButtonIndex = 12;
  static constexpr int kZoomBoxWidth = 100;
  static constexpr int kDropDownHeight = 200;

  // Replaces the last list entry (the current zoom) by `text` and selects
  // it; choosing it later changes nothing.
  void SetZoomText(LPCSTR text);
  CZoomCombo& GetZoomCombo() { return m_zoomCombo; }
  const CRect& GetZoomRect() const { return m_zoomRect; }

  int OnCreate(LPCREATESTRUCTA cs) override;

 private:
  CZoomCombo m_zoomCombo;
  CRect m_zoomRect;  // where the box was created
};
