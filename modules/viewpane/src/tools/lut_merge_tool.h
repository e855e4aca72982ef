// UiMode 14 ("Tools lut merge"): each click turns over the selection of the
// LUT entry nearest the clicked colour, marking the entries to merge.
#pragma once

#include "tools/colour_tool.h"

class CLutMergeTool : public CColourTool {
 public:
  explicit CLutMergeTool(CBxlViewerCtrl* control);
  ~CLutMergeTool() override;

  void OnLButtonDown(UINT flags, int x, int y) override;
};
