// The preferences sheet: the pages General, Log and Prescan over the
// preferences record, shaped by what the scanner can do (fixed or free
// paper position, speed control, colour). The record changes only through
// StoreBack after the operator confirmed the sheet.
#pragma once

#include "pf/afxdlgs.h"
#include "preferences.h"
#include "preferences_pages.h"

class CSGenericScanner;

// What the sheet asks of the scanner; a sheet without a scanner leaves the
// paper position free and offers neither speed nor colour.
struct PreferencesScannerTraits {
  int type = 0;
  PaperPositionMode paperPositionMode = kPaperFreeChoice;
  BOOL speedEnabled = FALSE;
  BOOL colorSupport = FALSE;

  static PreferencesScannerTraits Of(const CSGenericScanner* scanner);
};

class CSOPreferencesDlg : public CPropertySheet {
 public:
  CSOPreferencesDlg(CSOPreferences* record, const CSGenericScanner* scanner, UINT captionId,
                    CWnd* parent = nullptr, UINT firstPage = 0);
  CSOPreferencesDlg(CSOPreferences* record, const PreferencesScannerTraits& scanner, UINT captionId,
                    CWnd* parent = nullptr, UINT firstPage = 0);

  // Copies the pages' values into the record; the paper position only for
  // a scanner of type 0, whose operator may choose it.
  void StoreBack();

  // The list position of a prescan resolution, and back.
  static int ResolutionIndex(int dotsPerInch);
  static int ResolutionOfIndex(int index);

  CSOPreferencesGeneral m_general;
  CSOPreferencesLog m_log;
  CSOPreferencesPrescan m_prescan;

 private:
  void FillPages();

  CSOPreferences* m_record;
  PreferencesScannerTraits m_scanner;
};
