// The scanner setup sheet: a modal property sheet in which the operator
// edits settings kept in the scanner itself (paper loading, paper or card
// offsets and the scan-direction correction, camera stitching for thick
// documents), with a row above the pages that chooses the scanner.
//
// The caller creates the sheet (CreateScannerSetupDlg), adds its scanners
// in order, selects one, runs the sheet with DoModalFromDll, reads the
// chosen scanner back and deletes the sheet. The sheet does not own the
// scanners; its pages open a scanner only for the moment of a read or a
// write when it is not open already.
#pragma once

#include <memory>
#include <vector>

#include "pf/afxdlgs.h"
#include "setupkit_export.h"
#include "setupkit_units.h"

class CSScannerInterface;
class CScannerSetupPage0;
class CScannerSetupPage1;
class CScannerSetupPageBase;

// The setup pages show inches for kUnitInch and millimetres for every other
// unit (setupkit_units.h).

class SETUPKIT_API CScannerSetupDlg : public CPropertySheet {
 public:
  CScannerSetupDlg(int unit, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CScannerSetupDlg() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // Appends a scanner to the list the combo box offers.
  void AddScanner(CSScannerInterface* scanner);
  // Selects the scanner at `index`; an index outside the list is ignored.
  void SetCurrentScanner(int index);
  // The selected scanner's index (after the sheet ran: the one chosen).
  int GetCurrentScanner() const { return m_nCurrent; }
  int GetScannerCount() const { return static_cast<int>(m_scanners.size()); }

  // Runs the sheet with this library's resources and module state, the
  // thread's routing frame cleared meanwhile. IDOK or IDCANCEL; -1 without
  // showing anything when no scanner was added.
  INT_PTR DoModalFromDll();

  // Makes the third page the selected scanner needs (none, or one of the
  // two thick document pages), after the old one wrote its changes.
  void SetupControls();
  BOOL OnInitDialog() override;
  // The combo box chose another scanner: the pages write their changes to
  // the one they had and read from the new one.
  void OnSelchangeScanner();

  // The third page, when the selected scanner has one.
  CPropertyPage* GetThirdPage() const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CSScannerInterface* SelectedScanner() const;
  // Hands the selected scanner to every page.
  void GiveScannerToPages();

  int m_nUnit;
  std::unique_ptr<CScannerSetupPage0> m_page0;
  std::unique_ptr<CScannerSetupPage1> m_page1;
  std::unique_ptr<CScannerSetupPageBase> m_thirdPage;
  CStatic m_label;
  CComboBox m_scannerList;
  std::vector<CSScannerInterface*> m_scanners;
  int m_nCurrent = 0;
};

// Makes a sheet for `unit` and `parent` under this library's module state
// and stores it in *sheet (null when it cannot be made). The caller deletes
// it.
SETUPKIT_API void CreateScannerSetupDlg(int unit, CScannerSetupDlg** sheet, CWnd* parent);
