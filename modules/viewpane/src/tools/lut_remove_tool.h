// UiMode 12 ("Tools lut remove"): each click turns over the selection of
// the LUT entry nearest the colour under the pointer, marking the entries
// that a removal takes away.
#pragma once

#include "tools/colour_tool.h"

class CLutRemoveTool : public CColourTool {
 public:
  explicit CLutRemoveTool(CBxlViewerCtrl* control);
  ~CLutRemoveTool() override;

  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
};
