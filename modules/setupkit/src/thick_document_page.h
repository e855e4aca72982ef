// What the two thick document pages share: the stitch offsets between the
// cameras A-B, B-C and C-D, their limits from the scanner, and the rows
// shown for the scanner's number of cameras.
#pragma once

#include <array>

#include "basekit_editint.h"
#include "pf/afxcmn.h"
#include "scanner_setup_page_base.h"

class CThickDocumentPage : public CScannerSetupPageBase {
 public:
  // The limits used when the scanner does not give its own.
  static constexpr int kDefaultLowest = -10;
  static constexpr int kDefaultHighest = 30;

  explicit CThickDocumentPage(UINT templateId) : CScannerSetupPageBase(templateId) {}

  void UpdateControls() override;

  int GetCameraCount() const { return m_nCameras; }
  const std::array<int, 3>& GetOffsets() const { return m_offsets; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // Enables or disables the three offset rows.
  void EnableOffsets(bool enable);
  // Reads the offsets from the open scanner into the edits; kept when the
  // read fails.
  void ReadOffsets();
  // The edits differ from the offsets last read or written: then these are
  // remembered.
  bool TakeChangedOffsets();

  std::array<int, 3> m_offsets{};
  int m_nCameras = 3;

 private:
  std::array<CXEditInt, 3> m_edits;
  std::array<CSpinButtonCtrl, 3> m_spins;
};
