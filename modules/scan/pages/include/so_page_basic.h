// CSOPageBasic: what every page of the scan panel shares. A page is attached
// to one scanner entry and keeps its values in the registry under that
// scanner's product id; it edits one option set of the entry. Every change the
// operator makes reaches the option set after a quiet time of 600 ms (a
// window timer per value) and is then announced to the notify window (the
// scan panel) as WM_USER+2. The base carries the blur and sharpening controls
// of most pages and the despeckle controls of the black-and-white pages.
#pragma once

#include "basekit_common.h"
#include "basekit_editint.h"
#include "basekit_value.h"
#include "length_units.h"
#include "pf/afxdlgs.h"
#include "pf/cstring.h"

class CScannerEntry;
class CSScannerInterface;
class CSBasicOptionSet;
class CSIScanInputDevice;
class CSOScanPanelServices;
class CScanPreset;
class CBatchScanLog;
class CIImageData;

// The window timers of the pages, one per delayed value.
enum PageTimerId : UINT {
  kTimerBrightnessContrast = 12340,
  kTimerBlur = 12341,
  kTimerSharpening = 12342,
  kTimerAdaptiveLevel = 12343,
  kTimerBackgroundLevel = 12344,
  kTimerThresholdLevel = 12345,
  kTimerLightness = 12346,
  kTimerDespeckleSize = 12347,
};

// Messages to the notify window, passed on to the control unchanged.
enum PageNotifyMessage : UINT {
  kPageValuesChanged = WM_USER + 2,     // (0, 0)
  kPageDespeckleSize = WM_USER + 5,     // (size, 0)
  kPageDespeckleSwitches = WM_USER + 6, // (hole filling, despeckle)
};

// The kind of prescan a page asks for.
enum PrescanKind : int { kPrescanNone = 0, kPrescanColourHistogram = 1, kPrescanGreyHistogram = 2 };

class CSOPageBasic : public CPropertyPage, public CXCommon, public CLengthUnits {
 public:
  static constexpr UINT kQuietTimeMs = 600;
  // Aperture cards are 1984/1200 inch long; a shorter window is centred.
  static constexpr LONG kCardLength1200 = 1984;
  // The horizontal resolution of a category-3 scanner stops here.
  static constexpr int kWideBwMaxXResolution = 1680;

  explicit CSOPageBasic(UINT templateId);
  ~CSOPageBasic() override;

  // 0 for null, the earlier attachment kept; otherwise detaches, reads the
  // page's values under the scanner's product id and returns 1.
  int Attach(CScannerEntry* entry);
  void Detach();
  CSScannerInterface* GetScanner() const;
  void GetScannerName(CString& name) const { name = m_strScannerName; }
  void SetOptionSet(CSBasicOptionSet* set) { m_pOptionSet = set; }
  CSBasicOptionSet* GetOptionSet() const { return m_pOptionSet; }
  int GetUnit() const { return m_nUnit; }
  int SetNotifyWindow(CWnd* window);
  CWnd* GetNotifyWindow() const { return m_pNotifyWindow; }
  int SetListener(CSOScanPanelServices* listener);
  CSOScanPanelServices* GetListener() const { return m_pListener; }
  int IsSuspended() const { return m_nSuspended; }
  void SetSuspended(int suspended) { m_nSuspended = suspended; }
  CSIScanInputDevice* GetInputDevice() const;
  int GetTemplateId() const { return m_nTemplateId; }

  void SetResolution(int resolution, int turbo);
  int SetWindow(const CXValue& x, const CXValue& y, const CXValue& width, const CXValue& length, int apertureCard);
  void GetWindow(CXValue* x, CXValue* y, CXValue* width, CXValue* length) const;
  void SaveWindow();
  void RestoreWindow();
  void SetInverse(int on);
  int SetBlurFilter(int on, int size);
  int GetEffectiveBlur() const;
  int GetBlurOn() const { return m_nBlurOn; }
  int GetBlurSize() const { return m_nBlurSize; }
  int GetSharpening() const { return m_nSharpening; }
  void SetSharpening(int value);
  void SetDespeckleSize(int size, int& field);
  void UpdateDespeckleControls();
  void NotifyPanel();
  void NotifyChanged();

  // ---- Slots the pages fill.
  virtual void ApplyToScanner() {}
  virtual int IsReadyToScan(int /*starting*/) { return 1; }
  virtual void EditModeDetails() {}
  virtual int ShowModeDetails() { return 0; }
  virtual int NeedsPrescan(int& kind) {
    kind = kPrescanNone;
    return 0;
  }
  virtual void BeginPrescan() {}
  virtual int EndPrescan(int /*aborted*/) { return 1; }
  virtual void PrescanLine(CIImageData* /*line*/) {}
  // A page of one scan mode stores its mode into a preset and takes or
  // matches only presets of that mode (see PresetScanMode).
  virtual int StorePreset(CScanPreset* preset);
  virtual int LoadPreset(CScanPreset* preset);
  virtual int MatchesPreset(CScanPreset* preset);
  // The scan mode the page's presets belong to; kAnyPresetScanMode for a
  // page whose presets carry no mode of its own.
  static constexpr int kAnyPresetScanMode = -1;
  virtual int PresetScanMode() const { return kAnyPresetScanMode; }
  // True when the preset exists and belongs to the page's scan mode.
  bool IsPresetOfPage(const CScanPreset* preset) const;
  virtual void AddLogItems(CBatchScanLog* log);
  virtual void SendDespeckleSettings() {}
  virtual int UsesDespeckleFilter() { return 0; }
  virtual void RestoreControls();
  virtual void DisableControls();
  virtual int SetUnit(int unit);
  virtual void ValidateInput();
  virtual void ApplyValues();
  virtual void ApplyPrescanOptions(int /*resolution*/) {}
  virtual void OnAttach() {}
  virtual void OnDetach() {}
  virtual void OnAttached() {}
  virtual void ApplyBlur(int value);
  virtual void ApplySharpen(int value);
  virtual void RecheckEdits();
  virtual int InitFilterControls();

  // The blur size the spin steps to from `position` (limit 8 or less: 2, 4
  // and 8 only; a position between them goes to the next of them).
  static int BlurSpinTarget(int position, int delta, int upperLimit);
  // The size ValidateInput puts into the edit for a typed value.
  static int ValidBlurSize(int typed, int upperLimit);

 protected:
  void DoSpecifyIniValues(int writing) override;
  void DoSpecifyTooltips() override;
  // The controls that are stored, enabled and restored are the page's own.
  BOOL MakeSureTheWindowWithTheControlsIsSet() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  // Kills and restarts a value's quiet-time timer (when the window exists).
  void RestartTimer(UINT id);
  // The despeckle switches as ticked in the window (0 without one).
  int IsChecked(int id) const;
  BOOL HasControl(int id) const;
  void OnBlurClicked();
  void OnBlurSizeChanged();
  void ShowSharpening(int value);

  CScannerEntry* m_pScannerEntry = nullptr;
  int m_nSuspended = 1;
  CXValue m_SavedX;
  CXValue m_SavedY;
  CXValue m_SavedWidth;
  CXValue m_SavedLength;
  int m_nWindowSaved = 0;
  int m_nTemplateId;
  int m_nUnit = kUnitScannerUnits;
  CSBasicOptionSet* m_pOptionSet = nullptr;
  CWnd* m_pNotifyWindow = nullptr;
  CSOScanPanelServices* m_pListener = nullptr;
  CString m_strScannerName = "Unknown scanner";
  CXEditInt m_BlurSizeEdit;
  int m_nBlurOn = 0;
  int m_nBlurSize = 2;
  int m_nBlurLower = 2;
  int m_nBlurUpper = 8;
  int m_nSharpening = 0;
  int m_nSharpenLower = 0;
  int m_nSharpenUpper = 0;
};
