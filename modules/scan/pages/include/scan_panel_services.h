// What the scan panel offers its pages: the panel implements it and hands it
// to every page, which acts on the panel and the control through it.
#pragma once

#include "pf/cstring.h"
#include "scan_mode_id.h"

class CSOScanSettings;
class CScanPreset;
class CSIScanInputDevice;

class CSOScanPanelServices {
 public:
  CSOScanPanelServices() = default;
  CSOScanPanelServices(const CSOScanPanelServices&) = delete;
  CSOScanPanelServices& operator=(const CSOScanPanelServices&) = delete;
  virtual ~CSOScanPanelServices();

  // Runs the current option page's extra dialog.
  virtual void RunOptionPageDialog() = 0;
  // Whether the current option page has such a dialog.
  virtual int HasOptionPageDialog() = 0;
  virtual int ApplySettings(CSOScanSettings* settings) = 0;
  virtual int SetScannerUnits(int scannerUnits) = 0;
  virtual int SelectScanMode(ScanModeId mode) = 0;
  virtual int SetPaperLoadCentered(int centered) = 0;
  // The control shows the text in its information line.
  virtual int ShowInfoText(const CString& text) = 0;
  virtual int ApplyPreset(CScanPreset* preset) = 0;
  virtual int StorePreset(CScanPreset* preset) = 0;
  virtual int MatchesPreset(CScanPreset* preset) = 0;
  // The control's scan input device; not owned.
  virtual CSIScanInputDevice* GetInputDevice() = 0;
};
