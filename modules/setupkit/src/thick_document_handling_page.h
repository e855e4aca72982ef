// The thick document page of scanners from generation 5 on: the paper
// handling method for thick documents and the stitch offsets for documents
// over 2 mm.
#pragma once

#include "thick_document_page.h"

class CScannerSetupPage2B : public CThickDocumentPage {
 public:
  CScannerSetupPage2B();

  void ReadFromScanner() override;
  void WriteToScanner() override;

  int GetPaperHandlingMethod() const { return m_nMethod; }

 private:
  int m_nMethod = 0;
};
