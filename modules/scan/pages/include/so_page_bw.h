// CSOPageBW: the option page of black-and-white scanning with a fixed
// threshold (scan mode 1000). The operator types the threshold, or has it
// taken from the grey histogram of a prescan, automatically or by choosing
// it in the manual threshold dialog; the page also carries the despeckle and
// hole-filling filter of the read pipe and (template 132) blur and
// sharpening. Values live in the section "Page B/W" of the scanner's model.
#pragma once

#include <cstdint>
#include <optional>

#include "rastra_palette.h"
#include "scan_mode_id.h"
#include "so_page_basic.h"
#include "so_page_bw_resource.h"
#include "so_page_despeckle.h"

class CFHistogramDetector;
class CSBWThresholdOptionSet;

// How the threshold is found; the radio buttons 1020, 1022, 1021 in order.
enum ThresholdMethod : int {
  kThresholdMethodManual = 0,
  kThresholdMethodHistogramAuto = 1,
  kThresholdMethodHistogramManual = 2,
};

class CSOPageBW : public CSOPageBasic {
 public:
  static constexpr const char* kSection = "Page B/W";
  // Scanners whose product id begins with this miss the middle bin of their
  // grey histogram: it is smoothed before the operator sees it.
  static constexpr const char* kMiddleBinProductPrefix = "MTX6600";

  explicit CSOPageBW(UINT templateId = IDD_PAGE_BW);
  ~CSOPageBW() override;

  int GetThreshold() const { return m_nThreshold; }
  int GetThresholdMethod() const { return m_nThresholdMethod; }
  int GetFilterSize() const { return m_Despeckle.filterSize; }
  int GetDespeckle() const { return m_Despeckle.despeckle; }
  int GetHoleFilling() const { return m_Despeckle.holeFilling; }
  int GetThresholdLower() const { return m_nThresholdLower; }
  int GetThresholdUpper() const { return m_nThresholdUpper; }

  // Bin 128 becomes the mean of bins 127 and 129 (integer division) for a
  // product id with the prefix above; other histograms stay as they are.
  static void SmoothMiddleBin(const CString& productId, std::int64_t* histogram);
  // The log's text of a threshold method.
  static const char* MethodLogText(int method);

  void ApplyToScanner() override;
  int NeedsPrescan(int& kind) override;
  void BeginPrescan() override;
  int EndPrescan(int aborted) override;
  void PrescanLine(CIImageData* line) override;
  int StorePreset(CScanPreset* preset) override;
  int LoadPreset(CScanPreset* preset) override;
  int MatchesPreset(CScanPreset* preset) override;
  int PresetScanMode() const override { return kScanModeBwThreshold; }
  void AddLogItems(CBatchScanLog* log) override;
  void SendDespeckleSettings() override;
  int UsesDespeckleFilter() override { return 1; }
  void ValidateInput() override;
  void ApplyValues() override;
  void ApplyPrescanOptions(int resolution) override;
  void OnAttach() override;

 protected:
  // Shows the manual threshold dialog with the histogram and `threshold` as
  // the first level; 1 with the chosen level in `threshold` on OK, 0 when
  // the operator cancels.
  virtual int RunThresholdDialog(const std::int64_t* histogram, int& threshold);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void DoSpecifyIniValues(int writing) override;
  void DoSpecifyTooltips() override;

  CSBWThresholdOptionSet* ThresholdSet() const;
  void LoadControls();
  void ReadControls();
  void OnMethodClicked();
  void OnThresholdChanged();
  int ClampedThreshold() const;
  void WriteThreshold();

  CSODespeckleSettings m_Despeckle;
  CXEditInt m_ThresholdEdit;
  int m_nThreshold = 128;
  int m_nThresholdMethod = kThresholdMethodManual;
  int m_nThresholdLower = 0;
  int m_nThresholdUpper = 255;
  int m_nThresholdDefault = 128;
  CFHistogramDetector* m_pDetector = nullptr;
  // The scan input device's palette as the prescan began; the detector
  // counts indexed lines by it (a copy: the device replaces its own).
  std::optional<CIPalette> m_DetectorPalette;
};
