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
  // Nothing for the framework to do at start: no document made or opened.
  void SetNothingToDo() { m_nShellCommand = FileNothing; }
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
  BOOL ActivateControl(qiv::ControlId controlId);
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
  BOOL IsScanCompleted(qiv::ControlId controlId);
  BOOL SetScanCompleted(qiv::ControlId controlId, BOOL value);
  BOOL SetScanState(qiv::ControlId controlId, int value);
  BOOL SetScanFileKept(qiv::ControlId controlId, BOOL value);

  void OnAppAbout();

  // The units the image and scan views measure in, and the colour space of
  // the colour read-out, as the operator chose them.
  qiv::DisplayUnit DisplayUnits() const { return m_displayUnits; }
  void SetDisplayUnits(qiv::DisplayUnit units) { m_displayUnits = units; }
  qiv::DisplayUnit LocaleUnits() const { return m_localeUnits; }
  qiv::ColorSpace GetColorSpace() const { return m_colorSpace; }
  void SetColorSpace(qiv::ColorSpace space) { m_colorSpace = space; }
  // The control whose tab's toolbars are shown.
  qiv::ControlId ActiveControlId() const { return m_activeControlId; }
  void SetActiveControlId(qiv::ControlId controlId) { m_activeControlId = controlId; }

  // The Help menu's rows, and whether they still wait to be put into it.
  const std::vector<qiv::HelpEntry>& HelpTable() const { return m_helpTable; }
  bool IsHelpMenuPending() const { return m_helpTableLoaded; }
  void MarkHelpMenuBuilt() { m_helpTableLoaded = false; }

  // The document template of the tab with control id `tabId` (130, 140,
  // 112, 100); null for another id.
  CMultiDocTemplate* TabTemplate(qiv::ControlId tabId) const;
  qiv::CDeveloperOptions& DeveloperOptions() { return m_developerOptions; }
  const std::string& AppDirectory() const { return m_appDirectory; }
  const std::string& ProductName() const { return m_productName; }
  const std::string& VersionText() const { return m_versionText; }
  bool IsWindowsNT() const { return m_isWindowsNT; }

  // The tests' view of the state below; defined by the tests alone.
  struct TestAccess;

 private:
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
  bool m_helpTableLoaded = false;
  std::vector<qiv::HelpEntry> m_helpTable;

  qiv::CLocaleInfo m_localeInfo;
  qiv::DisplayUnit m_localeUnits{};
  qiv::DisplayUnit m_displayUnits = qiv::kUnitMillimetre;
  qiv::ColorSpace m_colorSpace = qiv::kColorSpaceRgb;
  CXVerInfo m_versionInfo;
  std::string m_productName = qiv::kDefaultProductName;
  std::string m_versionText;
  qiv::ControlId m_activeControlId = qiv::kNoControl;
  bool m_isWindowsNT = true;

  // A view's control by the id of ActivateControl: activate or deactivate
  // it with `option`; FALSE when the view does not exist or refuses.
  BOOL ActivateView(qiv::ControlId controlId, BOOL activate, qiv::HostCallOption option);
  static bool NamesView(qiv::ControlId controlId);
  // Starts the test hook that closes the main window (see the program), at
  // the first idle moment after start-up.
  void ArmCloseHook();
  bool m_closeHookPending = false;

  std::string m_appName;
};

// The program's application object; null when there is none.
CQivApp* QivApp();
