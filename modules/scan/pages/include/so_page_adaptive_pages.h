// The four adaptive black-and-white pages: plain adaptive (1002), adaptive
// with background suppression (1003), both with the despeckle and
// hole-filling filter, and grey adaptive (1004) and photo adaptive (1005).
#pragma once

#include "so_page_adaptive.h"
#include "so_page_despeckle.h"

// Layers the adaptive pages over the shared level handling of CSOPageBasicAdaptive. The despeckle
// layer and the background suppression page add their values by overriding the same hooks for
// controls, registry values, presets and log items, so one call from the base can pass through
// several levels. The grey and photo pages derive from the base directly and override only
// attachment and the hand-over to the scanner.
class CSBWAdaptiveOptionSet;
class CSBWAdaptiveBSOptionSet;
class CSBWAdaptiveGrayOptionSet;
class CSBWAdaptivePhotoOptionSet;

// What the pages 1002 and 1003 share: the despeckle and hole-filling filter.
// A typed size reaches the control at once, or after the quiet time when
// `delayedSize` is set.
class CSODespeckleAdaptivePage : public CSOPageBasicAdaptive {
 public:
  int GetFilterSize() const { return m_Despeckle.filterSize; }
  int GetDespeckle() const { return m_Despeckle.despeckle; }
  int GetHoleFilling() const { return m_Despeckle.holeFilling; }

  int UsesDespeckleFilter() override { return 1; }
  void SendDespeckleSettings() override;
  void ValidateInput() override;
  int StorePreset(CScanPreset* preset) override;
  int LoadPreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;
  void AddLogItems(CBatchScanLog* log) override;

 protected:
  // Protected, so this layer exists only as the base of a concrete page, which supplies its own
  // mode, section and level limits.
  CSODespeckleAdaptivePage(UINT templateId, const char* section, ScanModeId mode, int levelLower, int levelUpper,
                           int levelDefault, bool delayedSize);

  void InitPageControls() override;
  void LoadPageControls() override;
  void ReadPageControls() override;
  void SpecifyPageIniValues() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void DoSpecifyTooltips() override;
  void SetDespeckleTooltips();

  // Holds both switches, the size and its edit; the size, 1 to 255, counts only while a switch is
  // on.
  CSODespeckleSettings m_Despeckle;

 private:
  bool m_bDelayedSize;
};

class CSOPageBWAdaptive : public CSODespeckleAdaptivePage {
 public:
  // Names the registry section, so changing the text leaves previously stored values unread.
  static constexpr const char* kSection = "Page B/W Adaptive";
  explicit CSOPageBWAdaptive(UINT templateId = IDD_PAGE_BW_ADAPTIVE);
  void OnAttach() override;
  void ApplyToScanner() override;
};

class CSOPageBWAdaptiveBS : public CSODespeckleAdaptivePage {
 public:
  static constexpr const char* kSection = "Page B/W Adaptive with Background Suppression";
  explicit CSOPageBWAdaptiveBS(UINT templateId = IDD_PAGE_BW_ADAPTIVE_BS);

  int GetBackgroundLevel() const { return m_nBackground; }
  int GetBackgroundLower() const { return m_nBackgroundLower; }
  int GetBackgroundUpper() const { return m_nBackgroundUpper; }

  void OnAttach() override;
  void ApplyToScanner() override;
  void ApplyValues() override;
  void ValidateInput() override;
  int StorePreset(CScanPreset* preset) override;
  int LoadPreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;
  void AddLogItems(CBatchScanLog* log) override;

 protected:
  // This replaces the despeckle layer's override, so that version runs only if called explicitly;
  // the same holds for the other hooks below.
  void InitPageControls() override;
  void LoadPageControls() override;
  void ReadPageControls() override;
  void SpecifyPageIniValues() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Level, background and despeckle size have separate timer ids, so ids not handled here must go
  // on to the parent class.
  void OnTimer(UINT_PTR id) override;
  void DoSpecifyTooltips() override;

 private:
  CSBWAdaptiveBSOptionSet* BackgroundSet() const;
  int ClampedBackground() const;
  void WriteBackground();

  CXEditInt m_BackgroundEdit;
  int m_nBackground = 0;
  int m_nBackgroundLower = 0;
  // The limits are fields, not constants: a new page starts at 0 in a range of 0 to 18.
  int m_nBackgroundUpper = 18;
  int m_nBackgroundDefault = 0;
};

// Without the despeckle layer, UsesDespeckleFilter keeps the page base's answer of 0.
class CSOPageBWAdaptiveGray : public CSOPageBasicAdaptive {
 public:
  static constexpr const char* kSection = "Page B/W Adaptive Gray";
  explicit CSOPageBWAdaptiveGray(UINT templateId = IDD_PAGE_BW_ADAPTIVE_GRAY);
  void OnAttach() override;
  void ApplyToScanner() override;
};

class CSOPageBWAdaptivePhoto : public CSOPageBasicAdaptive {
 public:
  static constexpr const char* kSection = "Page B/W Adaptive Photo";
  // The default is the template without sharpening and blur; a caller wanting those passes
  // IDD_PAGE_BW_ADAPTIVE_PHOTO_FILTERS.
  explicit CSOPageBWAdaptivePhoto(UINT templateId = IDD_PAGE_BW_ADAPTIVE_PHOTO);
  void OnAttach() override;
  void ApplyToScanner() override;
};
