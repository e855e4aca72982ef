// The application object of qiv: start-up, the activation of a tab's
// control, the idle work, the refusal to quit during a scan and the
// settings written at every exit.
#pragma once

#include "pf/afxdisp.h"
#include "pf/afxframe.h"

class CMainFrame;
class CQivDoc;

// One row of the Help menu: its text and the file it opens.
struct HelpEntry {
  int index = 0;
  int valid = 0;
  char menuText[260] = {};
  char path[260] = {};
};

class CQivApp : public CWinApp {
 public:
  CQivApp();
  ~CQivApp() override;

  BOOL InitInstance() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;
  BOOL SaveAllModified() override;

  // Activates the control of the view with `controlId`, then deactivates
  // the control of the previously active id.
  BOOL ActivateControl(int controlId);
  BOOL SaveSettings();
  // The two rows of a Help menu without help keys.
  void UseDefaultHelpEntries();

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

  // The Help menu's rows; built into the menu once, at the first menu
  // initialisation, while `m_helpTableLoaded` is set.
  BOOL m_helpTableLoaded = FALSE;
  int m_helpEntryCount = 0;
  HelpEntry m_helpTable[10];
  char m_appDirectory[260] = {};

  int m_localeUnits = 0;
  int m_displayUnits = 2;
  int m_colorSpace = 1;
  int m_activeControlId = 0;
  BOOL m_isWindowsNT = TRUE;
};

// The program's application object; null when there is none.
CQivApp* QivApp();
