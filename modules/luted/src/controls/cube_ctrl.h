// The Cube view: the LUT's entries as dots in a turning RGB cube or an HSV
// wheel, limited to a brightness band that the host sets with SetLevel.
// It speaks the views' protocol; it paints its background only so far.
#pragma once

#include "brightness_band.h"
#include "lut_control_base.h"

class CCubeCtrl : public CLutControlBase {
 public:
  static CCmdTarget* PfCreateObject() { return new CCubeCtrl; }
  CCubeCtrl();

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;

 protected:
  void OnViewChanged(int kind) override;
  void OnTakingLut(BOOL quantised) override;
  void OnSetLevel(LONG maxLevel, LONG minLevel) override;

 private:
  BrightnessBand m_band;
};
