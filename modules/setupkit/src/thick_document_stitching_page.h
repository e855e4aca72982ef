// The thick document page of scanners before generation 5: the stitching
// mode (adjustment for thick documents), whose check box also enables the
// stitch offsets.
#pragma once

#include "thick_document_page.h"

class CScannerSetupPage2A : public CThickDocumentPage {
 public:
  CScannerSetupPage2A();

  void UpdateControls() override;
  void ReadFromScanner() override;
  void WriteToScanner() override;

  int GetStitchMode() const { return m_nStitchMode; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool AdjustChecked() const;

  int m_nStitchMode = 0;
};
