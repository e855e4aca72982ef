// The dialog in which the operator sets up a batch scan: the files are named
// by a counter (from a first number, after a scan file name whose format the
// image library's file selector gives) or from the Hollerith code of
// aperture cards; existing files may be overwritten; a log file may be
// written, with its options on the preferences sheet's Log page. The values
// come from the preferences record and go back to it, saved, on OK.
#pragma once

#include "pf/afxwin.h"
#include "pf/commdlg.h"
#include "pf/cstring.h"
#include "preferences.h"
#include "preferences_dlg.h"

class CSGenericScanner;

// How a batch names its files ("Batch file naming method").
enum BatchFileNaming : int { kBatchNamingByCounter = 0, kBatchNamingByHollerithCode = 1 };

class CBatchScanDlg : public CDialog {
 public:
  // `scanner` may be null (no current scanner); `dataType` is the image
  // library's data type of the scan, which the chosen format must store.
  CBatchScanDlg(CSOPreferences* preferences, CSGenericScanner* scanner, int dataType, CWnd* parent = nullptr);

  int GetFirstNumber() const { return m_nFirstNumber; }
  int GetNaming() const { return m_nNaming; }
  int GetLogToFile() const { return m_nLogToFile; }
  int GetOverwrite() const { return m_nOverwrite; }
  const CString& GetScanFile() const { return m_strScanFile; }
  const CString& GetLogFile() const { return m_strLogFile; }
  int GetImageFormat() const { return m_nImageFormat; }
  // Whether the scanner reads cards (naType 2), so names can come from them.
  bool CanNameFromCards() const { return m_bHollerithPossible; }
  // Whether the operator confirmed the preferences sheet of the log
  // options, so that the preferences (the paper position among them) may
  // have changed.
  bool PreferencesStored() const { return m_bPreferencesStored; }

  static constexpr int kFirstNumberMinimum = 1;
  static constexpr int kFirstNumberMaximum = 999;
  static constexpr int kLongestText = 255;
  // The preferences sheet's page that the log options open.
  static constexpr UINT kLogOptionsPage = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  // The log file chooser and the preferences sheet, run modally over the
  // dialog; tests answer in their place.
  virtual INT_PTR RunLogFileDialog(CFileDialog& chooser);
  virtual INT_PTR RunPreferencesSheet(CSOPreferencesDlg& sheet);

 private:
  void ApplyNamingState();
  void OnChooseScanFile();
  void OnChooseLogFile();
  void OnLogOptions();
  void Refuse(UINT messageId);

  CSOPreferences* m_preferences;
  CSGenericScanner* m_scanner;
  int m_nDataType;
  bool m_bHollerithPossible;
  bool m_bPreferencesStored = false;

  int m_nFirstNumber;
  int m_nNaming;
  int m_nLogToFile;
  int m_nOverwrite;
  CString m_strScanFile;
  CString m_strLogFile;
  int m_nImageFormat;
};
