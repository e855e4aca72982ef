// The scan presets of the settings page: the operator's presets, kept in the
// section "Scan Presets" below the control's settings key, and the
// predefined media presets of the current scanner, which are made again at
// every load and never stored.
#pragma once

#include "preset_container.h"
#include "scan_preset.h"

class CScanPresetContainer : public TContainer<CScanPreset> {
 public:
  static constexpr char kSection[] = "Scan Presets";
  // The resolution of every predefined preset.
  static constexpr int kPredefinedDpi = 400;

  // Sets the store's section to "Scan Presets".
  BOOL SelectSection() override;

  // Makes the predefined presets of a scanner category (eScannerCategory),
  // ids 1 to 9, in place of items with the same ids: one group for the fast,
  // new-control-unit, copy and generation-5 scanners, another for the
  // black-and-white and colour scanners, none for the others.
  void AddPredefined(int category);
};
