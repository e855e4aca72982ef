// What the scan panel asks of the scan control: the control implements it
// and hands it to the panel with SetOwner.
#pragma once

#include "pf/cstring.h"

class CSOScanSettings;

class CSOScanPanelOwner {
 public:
  CSOScanPanelOwner() = default;
  CSOScanPanelOwner(const CSOScanPanelOwner&) = delete;
  CSOScanPanelOwner& operator=(const CSOScanPanelOwner&) = delete;
  virtual ~CSOScanPanelOwner();

  // The settings page's values changed; the control takes them over and its
  // result goes back to the page.
  virtual int OnSettingsChanged(CSOScanSettings* settings) = 0;
  // Lengths are now shown in scanner units (nonzero) or in the measuring
  // unit.
  virtual int OnScannerUnitsChanged(int scannerUnits) = 0;
  virtual int SetPaperLoadCentered(int centered) = 0;
  // The control shows the text in its information line.
  virtual int ShowInfoText(const CString& text) = 0;
};
