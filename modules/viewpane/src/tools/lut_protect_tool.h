// UiMode 13 ("Tools lut protect"): while the viewer has the focus, the LUT's
// selection shows which entries are protected, and a click turns over the
// protection of the entry of the clicked colour. The protect edit works on
// two copies of the LUT: `protectLut` keeps the protected flags, `viewLut`
// is what the viewer shows; the end of the edit writes the flags back.
// Entries 0 to 254 take part; entry 255 keeps its flag.
#pragma once

#include "tools/colour_tool.h"

class CLutProtectTool : public CColourTool {
 public:
  // The entries a protect edit shows and changes: 0 to 254.
  static constexpr int kEditedEntries = 255;

  explicit CLutProtectTool(CBxlViewerCtrl* control);
  ~CLutProtectTool() override;

  void OnSetFocus() override;
  void OnKillFocus() override;
  void OnLButtonDown(UINT flags, int x, int y) override;

  bool EditActive() const { return m_editActive; }

 private:
  void StartEdit();
  void EndEdit();
  // Copies `lut` into the viewer's LUT.
  void ShowLut(ColorHist* lut);

  bool m_editActive = false;
  ColorHist* m_viewLut = nullptr;
  ColorHist* m_protectLut = nullptr;
};
