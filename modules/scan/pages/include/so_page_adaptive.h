// CSOPageBasicAdaptive: the base of the four adaptive black-and-white pages
// (scan modes 1002 to 1005), on which the scanner adapts the threshold to
// the neighbourhood of each pixel and the operator sets only the adaptive
// level, with edit 229 and slider 533. A level the option set does not
// accept is kept and shown but not written into the set.
#pragma once

#include "scan_mode_id.h"
#include "so_page_adaptive_resource.h"
#include "so_page_basic.h"

class CSBasicAdaptiveOptionSet;

class CSOPageBasicAdaptive : public CSOPageBasic {
 public:
  // The slider shows a tick every this many positions on wide ranges.
  static constexpr int kTickSpacing = 5;
  static constexpr int kTicksAboveRange = 20;

  // `section` names the page's registry section; the level limits hold
  // until the option set gives its own at attachment.
  CSOPageBasicAdaptive(UINT templateId, const char* section, ScanModeId mode, int levelLower, int levelUpper,
                       int levelDefault);
  ~CSOPageBasicAdaptive() override;

  ScanModeId GetScanMode() const { return m_nMode; }
  const char* GetSection() const { return m_pszSection; }
  int GetLevel() const { return m_nLevel; }
  int GetLevelLower() const { return m_nLevelLower; }
  int GetLevelUpper() const { return m_nLevelUpper; }
  int GetLevelDefault() const { return m_nLevelDefault; }

  // Slider range and position, ticks for ranges above 20, the edit's limits.
  void SetLevelRange(int lower, int upper);

  // Writes the level into the option set when the set accepts it.
  virtual void ApplyLevel();

  void ApplyValues() override;
  void ValidateInput() override;
  int StorePreset(CScanPreset* preset) override;
  int LoadPreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;
  int PresetScanMode() const override { return m_nMode; }
  void AddLogItems(CBatchScanLog* log) override;

 protected:
  CSBasicAdaptiveOptionSet* AdaptiveSet() const;
  // The option set's level restriction becomes the page's limits.
  void TakeLevelLimits();

  // The pages' own steps of the dialog initialisation, data exchange and
  // settings, each after the shared ones.
  virtual void InitPageControls() {}
  virtual void LoadPageControls() {}
  virtual void ReadPageControls() {}
  virtual void SpecifyPageIniValues() {}

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
  void OnTimer(UINT_PTR id) override;
  void DoSpecifyIniValues(int writing) override;
  void DoSpecifyTooltips() override;

  void LoadControls();
  int ClampedLevel() const;
  void OnLevelChanged();

  CXEditInt m_LevelEdit;
  int m_nLevel;
  int m_nLevelLower;
  int m_nLevelUpper;
  int m_nLevelDefault;

 private:
  const char* m_pszSection;
  ScanModeId m_nMode;
};
