// The paper loading page: manual or automatic loading and the delay before
// an automatic load, in tenths of a second. Only scanners of type 0 have
// these settings; on the others the page stays disabled and never opens
// the scanner.
#pragma once

#include "scanner_setup_page_base.h"

// How the scanner loads paper, as it stores it; kNoLoadMethod stands for a
// method not read, shown with no button chosen.
enum PaperLoadMethod : int { kNoLoadMethod = -1, kManualLoad = 0, kAutomaticLoad = 2 };

class CScannerSetupPage0 : public CScannerSetupPageBase {
 public:
  static constexpr int kDefaultDelay = 10;
  static constexpr int kLongestDelay = 100;

  CScannerSetupPage0();

  void UpdateControls() override;
  void ReadFromScanner() override;
  void WriteToScanner() override;

  int GetDelay() const { return m_nDelay; }
  // -1: no button chosen; 0 manual; 1 automatic.
  int GetRadioIndex() const { return m_nRadio; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool HasPaperLoading() const;
  void EnableDelay(bool enable);

  int m_nDelay = kDefaultDelay;
  int m_nRadio = -1;
  int m_nReadDelay = kDefaultDelay;
  int m_nReadRadio = -1;
};
