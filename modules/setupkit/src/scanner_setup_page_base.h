// What every page of the scanner setup sheet shares: its scanner (not
// owned), the order of reading and writing, and the writing on OK.
#pragma once

#include <initializer_list>

#include "pf/afxdlgs.h"

class CSScannerInterface;

class CScannerSetupPageBase : public CPropertyPage {
 public:
  explicit CScannerSetupPageBase(UINT templateId) : CPropertyPage(templateId) {}

  // With the page's window: the changes go to the scanner the page had,
  // then the controls are set up for the new one and read from it.
  // Without it, the scanner is only kept.
  void SetScanner(CSScannerInterface* scanner);
  CSScannerInterface* GetScanner() const { return m_pScanner; }

  // Ranges, enabled and shown controls for the scanner.
  virtual void UpdateControls() = 0;
  // The values from the scanner into the controls; remembered.
  virtual void ReadFromScanner() = 0;
  // What changed since the last read or write goes to the scanner.
  virtual void WriteToScanner() = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void EnableControls(std::initializer_list<int> ids, bool enable);
  void ShowControls(std::initializer_list<int> ids, bool show);

  CSScannerInterface* m_pScanner = nullptr;
};
