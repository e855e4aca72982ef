// CSOPageRGB: the option page of RGB colour scans, over the scanner's RGB
// option set.
#pragma once

#include "scan_mode_id.h"
#include "so_page_rgb_basic.h"

class CSRGBOptionSet;

class CSOPageRGB : public CSOPageRGBBasic {
 public:
  explicit CSOPageRGB(UINT templateId);

  void OnAttach() override;
  void ApplyToScanner() override;
  void ApplySaturation(double factor) override;
  void ApplyGammaTables(const BYTE* red, const BYTE* green, const BYTE* blue, int length) override;
  int PresetScanMode() const override { return kScanModeRgbColour; }

 protected:
  // The values live in the page's own section below the scanner's.
  void DoSpecifyIniValues(int writing) override;
  CSRGBOptionSet* RGBSet() const;
};
