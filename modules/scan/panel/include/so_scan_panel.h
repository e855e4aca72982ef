// CSOScanPanel: the child property sheet "Scan Panel" at the scan control's
// left edge. Its first tab is the settings page, its second the option page
// of the current scan mode. The panel owns all pages and builds them anew for
// every scanner (templates by the scanner's generation and features); the
// pages act through the panel's services, the panel reaches the control
// through its owner interface, and the control reaches the pages through the
// panel's forwarding operations. The pages' messages WM_USER+2, +5 and +6
// go on to the control's window unchanged.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "basekit_common.h"
#include "basekit_value.h"
#include "pf/afxdlgs.h"
#include "pf/cstring.h"
#include "scan_mode_id.h"
#include "scan_panel_services.h"

class CScannerEntry;
class CSIScanInputDevice;
class CSOPageBasic;
class CSOScanPanelOwner;
class CSOScanPanelSettingsPage;
class CIImageData;

class CSOScanPanel : public CPropertySheet, public CXCommon, public CSOScanPanelServices {
 public:
  static constexpr const char* kCaption = "Scan Panel";
  static constexpr int kOptionPageCount = kScanModeLutColour - kScanModeBwThreshold + 1;

  CSOScanPanel();
  ~CSOScanPanel() override;

  // 0 for null, else 1.
  int SetControlWindow(CWnd* window);
  CWnd* GetControlWindow() const { return m_pControlWindow; }
  void SetOwner(CSOScanPanelOwner* owner) { m_pOwner = owner; }
  CSOScanPanelOwner* GetOwner() const { return m_pOwner; }
  // Saves the pages' values under the old scanner's model, rebuilds the pages
  // and reads them under the new one. 0 for null, else 1.
  int SetScanner(CScannerEntry* entry);
  // Detaches the pages from the scanner entry while it still exists and
  // forgets it: a new search frees the entries the pages point into.
  void ReleaseScanner();
  CScannerEntry* GetScannerEntry() const { return m_pScannerEntry; }
  void SetInputDevice(CSIScanInputDevice* device) { m_pInputDevice = device; }
  // Passes the measuring unit on to the settings page; 1.
  int SetUnit(int unit);
  int GetScannerUnits() const { return m_nScannerUnits; }
  // Whether grey tone scans are dithered to black and white.
  int IsDitherMode() const { return m_nScanMode == kScanModeBwPhoto; }
  int GetScanMode() const { return m_nScanMode; }

  // While a scan runs the settings page is locked and the option page shown.
  void LockSettingsPage();
  void UnlockSettingsPage();
  int IsSettingsPageLocked() const { return m_nSavedPageIndex != -1; }
  // Restores (nonzero) or stores and disables the option page's controls.
  void EnableOptionPage(int enable);

  // ---- The control's calls of the pages, passed on unchanged.
  // The option page and then the settings page must both agree.
  int CanStartScan(int starting);
  int GetPrescanRequest(int& kind);
  void CreatePrescanAnalyser();
  int EvaluatePrescan(int aborted);
  // Called from the control's read thread while the option page stays.
  void FeedPrescanLine(CIImageData* line);
  void TakeEdits();
  int NeedsSpeckleFilter();
  void ApplyResolution(int dpi);
  void SetOptionInverse(int inverse);
  int SetOptionWindow(const CXValue& x, const CXValue& y, const CXValue& width, const CXValue& length);
  int IsTurboDpiMode();
  int SetDetectedPaperSize(const CXValue& xOffset, const CXValue& width);
  int SetHollerithPaper(const CString& code, int& handling);
  void CheckPaperCentreLoad(int check);

  // ---- The pages.
  CSOScanPanelSettingsPage* GetSettingsPage() const { return m_pSettingsPage.get(); }
  // The page of a scan mode, null outside 1000-1009.
  CSOPageBasic* GetOptionPage(int mode) const;
  CSOPageBasic* GetCurrentOptionPage() const { return m_pCurrentOptionPage; }
  // The settings page first, then the option pages.
  const std::vector<CSOPageBasic*>& GetPageList() const { return m_Pages; }
  // The dialog template of a mode's page for a scanner of that generation.
  static UINT OptionPageTemplate(int mode, int generation, int greyBlur);

  // ---- CSOScanPanelServices.
  void RunOptionPageDialog() override;
  int HasOptionPageDialog() override;
  int ApplySettings(CSOScanSettings* settings) override;
  int SetScannerUnits(int scannerUnits) override;
  int SelectScanMode(ScanModeId mode) override;
  int SetPaperLoadCentered(int centered) override;
  int ShowInfoText(const CString& text) override;
  int ApplyPreset(CScanPreset* preset) override;
  int StorePreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;
  CSIScanInputDevice* GetInputDevice() override { return m_pInputDevice; }

  BOOL OnInitDialog() override;

 protected:
  // The settings page of a new page set.
  virtual std::unique_ptr<CSOScanPanelSettingsPage> CreateSettingsPage();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void IniFileChangedNotifier(CXIni* store) override;
  void TooltipsEnabledNotifier(int enabled) override;

 private:
  void BuildPages();
  void DeletePages();
  void RemoveCurrentOptionPage();
  void AttachPages();
  void DetachPages();
  // Whether the entry has the option set that a mode's page edits.
  static bool EntryServesMode(CScannerEntry* entry, int mode);

  std::vector<CSOPageBasic*> m_Pages;
  CScannerEntry* m_pScannerEntry = nullptr;
  CSIScanInputDevice* m_pInputDevice = nullptr;
  CWnd* m_pControlWindow = nullptr;
  int m_nScanMode = kScanModeNone;
  int m_nScannerUnits = 0;
  int m_nSavedPageIndex = -1;
  std::array<std::unique_ptr<CSOPageBasic>, kOptionPageCount> m_OptionPages;
  std::unique_ptr<CSOScanPanelSettingsPage> m_pSettingsPage;
  CSOPageBasic* m_pCurrentOptionPage = nullptr;
  CSOScanPanelOwner* m_pOwner = nullptr;
};
