// The printer property sheet: a working copy of one printer profile edited
// on the profile page (dialog 149: print format, control language, margins,
// resolution) and the page setup page (dialog 145: paper and orientation),
// with Clone and Delete buttons of its own. The sheet reports the
// operator's decision in `*result`: 0 nothing, 1 add the copy as a new
// profile, 2 delete the profile, 3 save the copy over it. 1 and 2 stand
// however the sheet is closed afterwards.
#pragma once

#include "basekit_editdouble.h"
#include "basekit_objects.h"
#include "basekit_spinbuttonctrldouble.h"
#include "pf/afxdlgs.h"
#include "rastra_export.h"
#include "rastra_printerprofile.h"

class CIPersistentStorage;
class CIPrinterFormatRegistry;
class CICtrlFmtMgr;

enum : int {
  CI_DLG_PROFILE_PAGE = 149,
  CI_DLG_PAGE_SETUP_PAGE = 145,
  CI_IDC_SHEET_CLONE = 1065,
  CI_IDC_SHEET_DELETE = 1066,
  CI_IDS_SHEET_CLONE = 5,
  CI_IDS_SHEET_DELETE = 6,
  CI_IDS_SHEET_DELETE_TEXT = 7,
  CI_IDS_SHEET_DELETE_CAPTION = 8,
  CI_IDS_SHEET_PROPERTIES = 26,
  // Profile page.
  CI_IDC_PROFILE_FORMAT = 1017,
  CI_IDC_PROFILE_FORMAT_PROPERTIES = 1075,
  CI_IDC_PROFILE_CONTROL = 1069,
  CI_IDC_PROFILE_CONTROL_PROPERTIES = 1076,
  CI_IDC_PROFILE_TOP = 1055,
  CI_IDC_PROFILE_LEFT = 1057,
  CI_IDC_PROFILE_RIGHT = 1061,
  CI_IDC_PROFILE_BOTTOM = 1062,
  CI_IDC_PROFILE_TOP_SPIN = 1056,
  CI_IDC_PROFILE_LEFT_SPIN = 1058,
  CI_IDC_PROFILE_RIGHT_SPIN = 1063,
  CI_IDC_PROFILE_BOTTOM_SPIN = 1064,
  CI_IDC_PROFILE_RESOLUTION = 1036,
  CI_IDC_PROFILE_RESOLUTION_SPIN = 1037,
  CI_IDC_PROFILE_MARGIN_GROUP = 1208,
  // Page setup page.
  CI_IDC_PAGE_PAPER = 1064,
  CI_IDC_PAGE_PORTRAIT = 1062,
  CI_IDC_PAGE_LANDSCAPE = 1063,
};

class RASTRA_API CIPrinterProfilePage : public CPropertyPage {
 public:
  CIPrinterProfilePage(CIPrinterProfile* profile, int displayUnit, CIPersistentStorage* storage, bool plotterMode);
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;

  // The lists the page offers; by default those of the library's start-up.
  CIPrinterFormatRegistry* m_formats = nullptr;
  CICtrlFmtMgr* m_controls = nullptr;

  CXEditDouble m_top, m_bottom, m_left, m_right;
  CXSpinButtonCtrlDouble m_topSpin, m_bottomSpin, m_leftSpin, m_rightSpin;
  CSpinButtonCtrl m_resolutionSpin;
  int m_resolution = 0;
  CIPrinterProfile* m_profile;
  int m_displayUnit;
  CIPersistentStorage* m_storage;
  bool m_plotterMode;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnFormatChanged();
};

class RASTRA_API CIPageSetupPage : public CPropertyPage {
 public:
  explicit CIPageSetupPage(CIPrinterProfile* profile);
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;

  CIPrinterProfile* m_profile;
  int m_portrait;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class RASTRA_API CIPrinterPropertySheet : public CPropertySheet {
 public:
  CIPrinterPropertySheet(CIPrinterProfile* profile, int displayUnit, bool canClone, int* result,
                         CIPersistentStorage* storage, CXString printerName, bool plotterMode,
                         CWnd* parent = nullptr, UINT selectPage = 0);
  ~CIPrinterPropertySheet() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CIPrinterProfilePage* GetProfilePage() const { return m_profilePage; }
  CIPageSetupPage* GetPageSetupPage() const { return m_pageSetupPage; }

 protected:
  // Runs the new-profile dialog; true with the title entered on OK.
  virtual bool AskNewTitle(CString* title);

 private:
  void SetCaptionFromProfile();

  int m_displayUnit;
  int* m_result;
  CXString m_printerName;
  bool m_canClone;
  CIPageSetupPage* m_pageSetupPage = nullptr;
  CIPrinterProfilePage* m_profilePage = nullptr;
  CButton m_clone;
  CButton m_delete;
  CIPrinterProfile* m_profile;
  CIPersistentStorage* m_storage;
};
