// CSOPageRGBClassified: the page of LUT colour scans (mode 1009). The
// scanner classifies every colour through a LUT that the operator loads
// from a LUT file with the "..." button of the settings page; the table
// travels to the scanner once, with the next application of the option
// set. A scan is refused until a LUT has been loaded on this page. Values
// live in the section "Page RGB Classified" of the scanner's model.
#pragma once

#include "so_page_rgb_indexed_set.h"

class CSOPageRGBClassified : public CSOPageRGBIndexedSet {
 public:
  static constexpr const char* kSection = "Page RGB Classified";

  CSOPageRGBClassified();
  ~CSOPageRGBClassified() override;

  int IsLutLoaded() const { return m_nLutLoaded; }
  const CString& GetLutFile() const { return m_strLutFile; }

  // Reads the LUT file at `path` into the option set, the scan input
  // device's palette and the page's brightness, contrast and blur. A file
  // that cannot be read, or whose palette or colour map is out of bounds,
  // is refused with a warning and changes nothing. 1 or 0.
  int LoadLutFile(const CString& path);

  void ApplyToScanner() override;
  int IsReadyToScan(int starting) override;
  // Lets the operator choose a LUT file and loads it.
  void EditModeDetails() override;

 protected:
  void DoSpecifyIniValues(int writing) override;
  // The file-open dialog in the folder of the stored LUT file; 1 with the
  // chosen path, 0 when cancelled.
  virtual int ChooseLutFile(CString& path);

  int m_nLutLoaded = 0;
  CString m_strLutFile;
};
