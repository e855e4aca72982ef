// CSOPageRGBIndexed: the page of indexed colour scans (mode 1008). The
// scanner delivers one palette index per pixel through a 15-bit colour map
// that the page computes: at once from evenly spaced levels (the linear
// method), or after an index prescan from the colours it counted (photos
// and artwork; maps and CAD plots). The operator chooses method and number
// of colours in the index colour dialog, opened by the "..." button of the
// settings page; a scan is refused until that dialog was confirmed on this
// page. Values live in the section "Page RGB Indexed" of the scanner's
// model.
#pragma once

#include "huekit_colorhist.h"
#include "rastra_palette.h"
#include "so_page_rgb_indexed_set.h"

class CSOPageRGBIndexed : public CSOPageRGBIndexedSet {
 public:
  static constexpr const char* kSection = "Page RGB Indexed";
  static constexpr int kDefaultColors = 64;

  CSOPageRGBIndexed();
  ~CSOPageRGBIndexed() override;

  int IsLutGenerated() const { return m_nLutGenerated; }
  int IsLutDefined() const { return m_nLutDefined; }
  int GetGenerationMethod() const { return m_nMethod; }
  int GetNumberOfColors() const { return m_nColors; }
  const CIPalette& GetPalette() const { return m_Palette; }

  // The index colour dialog; on OK the method and number of colours, and for
  // the linear method the map at once.
  void EditModeDetails() override;
  int IsReadyToScan(int starting) override;
  // A colour-histogram prescan for the adaptive methods.
  int NeedsPrescan(int& kind) override;
  void ApplyPrescanOptions(int resolution) override;
  void BeginPrescan() override;
  void PrescanLine(CIImageData* line) override;
  // The adaptive map from the counted colours; 0 when aborted or failed.
  int EndPrescan(int aborted) override;
  void ApplyToScanner() override;
  void AddLogItems(CBatchScanLog* log) override;

 protected:
  void DoSpecifyIniValues(int writing) override;
  void DestroyHistogram();
  CString MethodName() const;

  int m_nLutGenerated = 0;
  int m_nLutDefined = 0;
  int m_nMethod = 0;
  int m_nColors = kDefaultColors;
  ColorHist* m_pHistogram = nullptr;
  CIPalette m_Palette;
};
