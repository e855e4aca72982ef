// UiMode 10 ("Tools pick lut color", "Tools lut select current"): a click
// makes the LUT entry of the colour under the pointer the current entry.
#pragma once

#include "tools/colour_tool.h"

class CPickLutColorTool : public CColourTool {
 public:
  explicit CPickLutColorTool(CBxlViewerCtrl* control);
  ~CPickLutColorTool() override;

  void OnSetFocus() override;
  void OnKillFocus() override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
};
