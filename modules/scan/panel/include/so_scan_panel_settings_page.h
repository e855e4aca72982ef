// What the scan panel asks of its first page, the settings page, beyond what
// every page offers. The settings page derives from it; the panel forwards
// the control's calls of these operations to it unchanged.
#pragma once

#include "basekit_value.h"
#include "pf/cstring.h"
#include "so_page_basic.h"

class CSOScanPanelSettingsPage : public CSOPageBasic {
 public:
  using CSOPageBasic::CSOPageBasic;

  // Nonzero while the resolution method is turbo.
  virtual int IsTurboDpiMode() = 0;
  // The paper found by the edge detector: left edge and width, pixel lengths
  // at resolution 100. 1 when a settings record was sent, else 0.
  virtual int SetDetectedPaperSize(const CXValue& xOffset, const CXValue& width) = 0;
  // The paper of an aperture card from the text of its Hollerith code;
  // `handling` always receives what to do with a card without a usable size
  // code. 1 when a paper format was found and sent, else 0.
  virtual int SetHollerithPaper(const CString& code, int& handling) = 0;
  // Sets or clears the check mark of the paper centre load item.
  virtual void CheckPaperCentreLoad(int check) = 0;
};
