// The pages of the preferences sheet: General (what the views show, the
// default scan file, paper position and scan speed), Log (what the batch
// scan log records and in which form) and Prescan (prescan lengths and
// resolutions). The sheet fills the members before the pages are shown and
// reads them back after OK.
#pragma once

#include "batch_log_choices.h"
#include "paper_position.h"
#include "pf/afxdlgs.h"
#include "pf/cstring.h"

class CSOPreferencesGeneral : public CPropertyPage {
 public:
  CSOPreferencesGeneral();

  int m_nShowDetailView = 1;
  int m_nPaperPosition = kPaperCentre;
  int m_nShowOverview = 1;
  int m_nDefaultScanFile = 1;
  // 1 to 100 percent; 0 stands for 100.
  int m_nScanSpeed = 0;
  PaperPositionMode m_nPaperPositionMode = kPaperFreeChoice;
  BOOL m_bSpeedEnabled = FALSE;

  static constexpr int kSlowest = 1;
  static constexpr int kFastest = 100;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;

 private:
  void ShowSpeed(int percent);
};

class CSOPreferencesLog : public CPropertyPage, public BatchLogChoices {
 public:
  CSOPreferencesLog();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CSOPreferencesPrescan : public CPropertyPage {
 public:
  CSOPreferencesPrescan();

  int m_nAlignmentLength = 4;
  int m_nPaperSizeLength = 4;
  // Positions in the lists of resolutions (50, 100, 150, 200 dpi).
  int m_nHistogramResolutionIndex = 1;
  int m_nIndexResolutionIndex = 1;
  CString m_strUnit;
  int m_nPrescanMode = 0;
  BOOL m_bColorSupport = FALSE;
  int m_nMinLength = 1;
  int m_nMaxLength = 10;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
