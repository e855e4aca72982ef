// CSOPageSettings: the first page of the scan panel. The operator picks a
// scan preset, the scan mode, the resolution and how it is used (normal,
// turbo, the scanner's physical resolution), and how the paper is given: a
// format of the paper format list, a size the scanner finds (paper edges or
// an aperture card's Hollerith code), or a typed width. Every change becomes
// a CSOScanSettings record that the page hands to the panel's ApplySettings.
// The page's values live per scanner model in "Page Settings"; the paper
// formats and the presets in sections all models share.
#pragma once

#include <cstdint>
#include <vector>

#include "basekit_combobox.h"
#include "basekit_editdouble.h"
#include "basekit_editint.h"
#include "basekit_spinbuttonctrldouble.h"
#include "basekit_value.h"
#include "page_popup_menu.h"
#include "paper_format_list.h"
#include "popup_menu_button.h"
#include "scan_preset_container.h"
#include "scan_settings.h"
#include "so_page_basic.h"
#include "so_scan_panel_settings_page.h"
#include "so_page_settings_resource.h"

class CSOScanSettings;
class CSOSavePresetDlg;
class CXIni;
class CSNumericAttribute;

// How the resolution is used; the values of the presets' DPI mode.
enum DpiMethod : int { kDpiMethodNormal = 1, kDpiMethodTurbo = 2, kDpiMethodPhysical = 3 };

// How a size found during the scan becomes the paper; the item data of the
// paper combo while the paper is found automatically.
enum AutosizeMethod : int {
  kAutosizeIsoPortrait = 0,
  kAutosizeIsoLandscape = 1,
  kAutosizeUsPortrait = 2,
  kAutosizeUsLandscape = 3,
  kAutosizeDetectedWidth = 4,
  kAutosizeDetection = 5,
  kAutosizeHollerith = 6,
};

// What the control does with an aperture card without a usable size code.
enum NoSizeCodeHandling : int { kNoSizeSkipCard = 0, kNoSizeStopReading = 1, kNoSizeUseDefaultCode = 2 };

class CSOPageSettings : public CSOScanPanelSettingsPage {
 public:
  static constexpr const char* kSection = "Page Settings";
  static constexpr const char* kOrderSection = "Paper Format Succession";
  static constexpr int kTurboLowestResolution = 300;
  // naMaxDpiX of some scanners; their typed resolutions go up to the next.
  static constexpr int kReportedMaxDpi = 1680;
  static constexpr int kTypedMaxDpi = 1800;
  static constexpr unsigned kTypedResolutionCorrectionMs = 2000;
  // Detected paper this narrow or narrower is not used.
  static constexpr double kNarrowestDetectedMm = 100.0;
  // The window of an aperture card found automatically.
  static constexpr double kCardWidthMm = 210.0;
  static constexpr double kCardReduction = 15.0;
  static constexpr int kFirstHollerithColumn = 1;
  static constexpr int kLastHollerithColumn = 120;

  CSOPageSettings();
  ~CSOPageSettings() override;

  // ---- Calls the panel forwards from the control.
  int IsTurboDpiMethod() const { return m_nDpiMethod == kDpiMethodTurbo ? 1 : 0; }
  int IsTurboDpiMode() override { return IsTurboDpiMethod(); }
  void CheckPaperCentreLoad(int checked) override;
  // The left edge and width the paper edge detector found; 1 when a record
  // was sent, 0 when the size is of no use.
  int SetDetectedPaperSize(const CXValue& xOffset, const CXValue& width) override;
  // The text read from an aperture card; `handling` always becomes the
  // page's handling of a card without a usable size code. 1 when a format
  // was found and sent.
  int SetHollerithPaper(const CString& code, int& handling) override;

  // ---- Operations.
  void SendScanSettings(int sizeDetermined);
  void SelectPaperMethod(int method);
  void SelectDpiMethod(int method);
  void SelectResolution(int dpi);
  void OnResolutionChanged();
  void FillPaperFormats(CPaperFormatList& list, std::vector<std::uint16_t>& order, const CXValue& maxWidth);
  int SelectPaperFormat(int& id);
  void FillAutosizeMethods();
  void RefreshWidthControls();
  int SelectMode(int mode);
  void UpdateDpiMenu();
  void FillResolutionList();

  // ---- Presets on the page.
  void FillPresets();
  void ResetPresetSelection();
  void UpdatePresetMenu();
  void ConfirmPresetSelection(int id);
  void EditPresetName(int rename);
  int CreatePreset(const CString& name);
  void DeleteCurrentPreset();
  void ToggleHideStandardPresets();

  // ---- Overrides of the page base.
  void ApplyToScanner() override {}
  int IsReadyToScan(int starting) override;
  int StorePreset(CScanPreset* preset) override;
  int LoadPreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;
  int SetUnit(int unit) override;
  void ValidateInput() override;
  void OnAttach() override;
  void OnDetach() override;
  void OnAttached() override;
  void IniFileChangedNotifier(CXIni* store) override;

  // ---- State, for the panel and the tests.
  int GetScanMode() const { return m_nScanMode; }
  int GetResolution() const { return m_nResolution; }
  int GetDpiMethod() const { return m_nDpiMethod; }
  int GetPaperMethod() const { return m_nPaperMethod; }
  int GetAutosizeMethod() const { return m_nAutosizeMethod; }
  int GetOversize() const { return m_nOversize; }
  int GetPaperFormatId() const { return m_nPaperFormatId; }
  int GetUseScannerUnits() const { return m_nUseScannerUnits; }
  int GetChosenUnit() const { return m_nChosenUnit; }
  int GetHollerithColumn() const { return m_nHollerithColumn; }
  int GetNoSizeHandling() const { return m_nNoSizeHandling; }
  const CString& GetDefaultSizeCode() const { return m_strDefaultSizeCode; }
  int GetTypedLowest() const { return m_nTypedLowest; }
  int GetTypedHighest() const { return m_nTypedHighest; }
  int IsResolutionEditable() const { return m_nResolutionEditable; }
  const CXValue& GetWidth() const { return m_Width; }
  const CXValue& GetXOffset() const { return m_XOffset; }
  const CXValue& GetYOffset() const { return m_YOffset; }
  double GetWidthShown() const { return m_dWidthShown; }
  double GetXOffsetShown() const { return m_dXOffsetShown; }
  std::vector<std::uint16_t>& GetPaperOrder() { return m_PaperOrder; }
  CPaperFormatList& GetPaperFormats() { return m_PaperFormats; }
  CScanPresetContainer& GetPresets() { return m_Presets; }
  CPagePopupMenu& GetPaperMenu() { return m_PaperMenu; }
  CPagePopupMenu& GetDpiMenu() { return m_DpiMenu; }
  CPagePopupMenu& GetPresetsMenu() { return m_PresetsMenu; }
  void SetHandling(int handling, const char* defaultCode) {
    m_nNoSizeHandling = handling;
    m_strDefaultSizeCode = defaultCode != nullptr ? defaultCode : "";
  }
  void SetHollerithColumn(int column) { m_nHollerithColumn = ClampHollerithColumn(column); }

  // The offset that keeps offset + width within 0 and `maxWidth`: when the
  // sum exceeds it, maxWidth - width if that lies within 0 and
  // maxWidth - minWidth, else 0; otherwise the offset as given.
  static double ClampOffset(double offset, double width, double minWidth, double maxWidth);
  // A stored start column outside the columns a card has becomes the
  // nearest of them.
  static int ClampHollerithColumn(int column);
  // Every number of the length multiplied by `factor` (whole-number units
  // truncated).
  static void ScaleLength(CXValue& length, double factor);

 protected:
  // Runs the save-preset dialog; 1 after OK with the name typed and the
  // preset taken (-1: a new one), 0 after Cancel.
  virtual int RunSavePresetDialog(CSOSavePresetDlg& dialog, CString& name, int& target);
  // The paper size dialog of the paper sub-menu, run modally on the page's
  // paper format list and order; after OK the page takes the card options,
  // lists the formats again, selects the dialog's last selected format and
  // sends its settings. After Cancel the page stays as it was.
  virtual void RunPaperSizeDialog();
  // The Y offset dialog, run modally in the page's unit; after OK the page's
  // Y offset takes the value, which the next record that carries it sends.
  virtual void RunYOffsetDialog();
  // The attached entry's option set of a scan mode (null when the entry has
  // none); the resolutions come from it while the panel has given no set.
  virtual CSBasicOptionSet* OptionSetOfMode(int mode) const;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  void DoSpecifyIniValues(int writing) override;
  void DoSpecifyTooltips() override;

  // The scanner attribute, 0 without a scanner.
  int Attribute(const CSNumericAttribute& attribute) const;
  int ScannerType() const;
  int ScannerCategory() const;
  CComboBox* Combo(int id);
  void ShowControl(int id, int show);
  void EnableControl(int id, int enabled);
  void SetLabel(int id, UINT stringId);
  void LoadMenus();
  void FillScanModes();
  void AddScanMode(int mode, UINT stringId);
  void OnModeChanged();
  void OnResolutionPicked();
  void OnResolutionTyped();
  void OnPaperPicked();
  void OnWidthChanged();
  void OnPresetPicked();
  void OnOversize(int percent);
  void OnScannerUnits();
  void OnShowWindow(BOOL showing);
  int AddPaperFormatItem(int position, const CString& name, int id);
  CString OversizeSuffix() const;
  double OversizeFactor() const { return (m_nOversize + 100) * 0.01; }
  // Whether a paper format brings its reduction (an aperture card's film).
  enum FormatReduction { kWithoutReduction, kWithReduction };
  // The paper format `id` into `settings`: its name, offsets and size at the
  // page's resolution (the size grown by the oversize) and, when asked, its
  // reduction; a user-defined format's reduction becomes the standard one
  // not below it, with the ratio between the two.
  void SetPaperFormat(int id, FormatReduction withReduction, CSOScanSettings& settings) const;
  void ReadPaperOrder();
  void WritePaperOrder();
  int CurrentPresetInContainer() const;

  CButton m_ModeDetailsButton;
  CPopupMenuButton m_DpiMenuButton;
  CPopupMenuButton m_PresetsMenuButton;
  CPopupMenuButton m_PaperMenuButton;
  CXSpinButtonCtrlDouble m_XOffsetSpin;
  CXSpinButtonCtrlDouble m_WidthSpin;
  CXEditDouble m_XOffsetEdit;
  CXEditDouble m_WidthEdit;
  CXComboBox m_PresetCombo{0};
  CString m_strPresetName;
  double m_dWidthShown = 1.0;
  double m_dXOffsetShown = 0.0;
  int m_nUseScannerUnits = 0;
  int m_nResolutionEditable = 0;
  int m_nVariableDpi = 0;
  int m_nHideStandardPresets = 0;
  std::vector<std::uint16_t> m_PaperOrder;
  int m_nWidthGuard = 0;
  CXValue m_MinWidth{1.0, CXValue::ScaleUnit, 1};
  CXValue m_MaxWidth{3.0, CXValue::ScaleUnit, 1};
  CXValue m_Width = CXValue::From1200(5088);
  CXValue m_XOffset = CXValue::From1200(0);
  CXValue m_YOffset = CXValue::From1200(0);
  int m_nPaperMethod = kPaperStandardFormat;
  int m_nAutosizeMethod = kAutosizeDetectedWidth;
  int m_nDpiMethod = kDpiMethodNormal;
  CPagePopupMenu m_PaperMenu;
  CPagePopupMenu m_DpiMenu;
  CPagePopupMenu m_PresetsMenu;
  int m_nPaperFormatId = -1;
  int m_nScanMode = kScanModeBwThreshold;
  int m_nResolution = 300;
  int m_nOversize = 0;
  int m_nChosenUnit = kUnitMillimetre;
  int m_nTypedLowest = 25;
  int m_nTypedHighest = 800;
  CXEditInt m_TypedResolutionEdit;
  int m_nHollerithColumn = 1;
  int m_nNoSizeHandling = kNoSizeSkipCard;
  CString m_strDefaultSizeCode;
  CXIni* m_pStore = nullptr;
  struct ModeEntry {
    int mode;
    CString text;
    int index;
  };
  ModeEntry m_Modes[10];
  CPaperFormatList m_PaperFormats;
  CScanPresetContainer m_Presets;
};
