// The Pyramid view: the LUT's entries as dots in an HSV pyramid beside a
// brightness band of 32 levels that the operator drags (announced by
// LevelChanged). It speaks the views' protocol; it paints its background
// only so far.
#pragma once

#include "brightness_band.h"
#include "lut_control_base.h"

class CPyramidCtrl : public CLutControlBase {
 public:
  static CCmdTarget* PfCreateObject() { return new CPyramidCtrl; }
  CPyramidCtrl();

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;

 protected:
  void OnViewChanged(int kind) override;
  void OnTakingLut(BOOL quantised) override;

 private:
  BrightnessBand m_band;
};
