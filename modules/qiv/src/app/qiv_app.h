// The application object of qiv: start-up, the activation of a tab's
// control, the idle work, the refusal to quit during a scan and the
// settings written at every exit.
#pragma once

#include <string>
#include <vector>

#include "basekit_verinfo.h"
#include "pf/afxdisp.h"
#include "pf/afxframe.h"
#include "qiv_export.h"
#include "qiv_ids.h"
#include "settings/qiv_stored_values.h"
#include "startup/command_line.h"
#include "startup/developer_options.h"
#include "startup/help_table.h"
#include "startup/locale_info.h"

class CMainFrame;
class CQivDoc;

// The framework's command-line information, with a parser that ignores every
// word: the program's own walk over the argument vector is the only one.
class CQivCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(LPCSTR, BOOL, BOOL) override {}
};

class QIV_API CQivApp : public CWinApp {
 public:
  CQivApp();
  ~CQivApp() override;

  BOOL InitInstance() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;
  BOOL SaveAllModified() override;

  // The values start-up begins with: platform, units from the locale, the
  // program's folder and version, the registry key, the developer file's
  // switches, the product name and version and the developer file's "SCAN"
  // section.
  void InitDefaults();
  // Walks the argument vector (argv[0] is the program) into the argument
  // list; the program hands it over before start-up.
  void ParseArguments(int argc, const char* const* argv);
  // Opens the "view" files of the command line in the image view, in order.
  void ReplayArguments();

  // Activates the control of the view with `controlId`, then deactivates
  // the control of the previously active id.
  BOOL ActivateControl(int controlId);
  // Writes "Build", "ColorSpace", "MainWinRc", "MainWinState" and the
  // developer file's "SCAN" section.
  BOOL SaveSettings();
  // The two rows of a Help menu without help keys.
  void UseDefaultHelpEntries();
  // Recomputes `m_appDirectory` from the program file's path.
  BOOL GetAppDirectory();

  // The product name, a blank and (for 112, 130, 140) the text.
  BOOL BuildTitle(qiv::ControlId controlId, CString* text) const;
  BOOL SetFrameTitle(qiv::ControlId controlId, LPCSTR text);

  // The scan view's state words (control id 130), while its control exists.
  BOOL IsScanCompleted(int controlId);
  BOOL SetScanCompleted(int controlId, BOOL value);
  BOOL SetScanState(int controlId, int value);
  BOOL SetScanFileKept(int controlId, BOOL value);

  void OnAppAbout();

  COleTemplateServer m_server;
  CMultiDocTemplate* m_pCalibTemplate = nullptr;
  CMultiDocTemplate* m_pFeatureTemplate = nullptr;
  CMultiDocTemplate* m_pScanTemplate = nullptr;
  CQivDoc* m_pScanDocument = nullptr;
  CMultiDocTemplate* m_pViewTemplate = nullptr;
  CMainFrame* m_pMainFrame = nullptr;

  qiv::CDeveloperOptions m_developerOptions;
  CQivCommandLineInfo m_commandLineInfo;
  qiv::CArgumentList m_arguments;
  std::string m_modulePath;
  // The program's folder, ending in '/'; empty when it cannot be had.
  std::string m_appDirectory;

  // The Help menu's rows; built into the menu once, at the first menu
  // initialisation, while `m_helpTableLoaded` is set.
  BOOL m_helpTableLoaded = FALSE;
  std::vector<qiv::HelpEntry> m_helpTable;

  qiv::CLocaleInfo m_localeInfo;
  int m_localeUnits = 0;
  int m_displayUnits = qiv::kUnitMillimetre;
  int m_colorSpace = qiv::kColorSpaceRgb;
  CXVerInfo m_versionInfo;
  std::string m_productName = qiv::kDefaultProductName;
  std::string m_versionText;
  int m_activeControlId = 0;
  BOOL m_isWindowsNT = TRUE;

 private:
  // A view's control by the id of ActivateControl: activate or deactivate
  // it with `option`; FALSE when the view does not exist or refuses.
  BOOL ActivateView(int controlId, BOOL activate, int option);
  static bool NamesView(int controlId);
  // Starts the test hook that closes the main window (see the program).
  void ArmCloseHook();

  std::string m_appName;
};

// The program's application object; null when there is none.
CQivApp* QivApp();
