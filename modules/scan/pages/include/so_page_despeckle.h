// The despeckle and hole-filling settings of the black-and-white pages: the
// two switches, the filter size and its edit (1 to 255), with what they put
// into presets and the batch log. The page that owns them sends the
// control its messages through the page base (SetDespeckleSize,
// UpdateDespeckleControls).
#pragma once

#include "basekit_editint.h"

class CSOPageBasic;
class CScanPreset;
class CBatchScanLog;

class CSODespeckleSettings {
 public:
  static constexpr int kMinSize = 1;
  static constexpr int kMaxSize = 255;

  // Takes over edit 1035 (once) and gives it and spin 1031 the range.
  void InitControls(CSOPageBasic& page);
  // Shows the fields in the window's controls.
  void LoadControls(CSOPageBasic& page);
  // Takes the switches as ticked in the window.
  void ReadSwitches(CSOPageBasic& page);
  // The size edit's value within 1 to 255; the stored size without an edit.
  int ClampedSize() const;
  BOOL IsSizeEmpty() const;
  // Writes the clamped value back into the edit.
  void ValidateSize();
  // Either switch is on: the filter size counts.
  bool AnyOn() const { return despeckle || holeFilling; }

  void Store(CScanPreset& preset) const;
  void Load(const CScanPreset& preset);
  bool Matches(const CScanPreset& preset) const;
  // Columns 24 and 25: the size for each switch that is on, else 0.
  void AddLogItems(CBatchScanLog& log) const;

  CXEditInt sizeEdit;
  int despeckle = 0;
  int filterSize = 1;
  int holeFilling = 0;
};
