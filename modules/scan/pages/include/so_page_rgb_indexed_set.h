// CSOPageRGBIndexedSet: what the LUT colour page and the indexed colour page
// share over the scanner's indexed-colour option set: the set itself (its
// gamma tables and saturation), the information text handed to the control,
// the file warning box and the scan mode their presets carry.
#pragma once

#include "pf/cstring.h"
#include "scan_mode_id.h"
#include "so_page_rgb_basic.h"

class CSRGBIndexedOptionSet;

class CSOPageRGBIndexedSet : public CSOPageRGBBasic {
 public:
  CSOPageRGBIndexedSet(UINT templateId, ScanModeId mode);
  ~CSOPageRGBIndexedSet() override;

  CSRGBIndexedOptionSet* GetIndexedSet() const;
  const CString& GetInfoText() const { return m_strInfoText; }

  void OnAttach() override;
  void ApplyGammaTables(const BYTE* red, const BYTE* green, const BYTE* blue, int length) override;
  void ApplySaturation(double factor) override;
  // Hands the information text to the control; 1.
  int ShowModeDetails() override;
  int PresetScanMode() const override { return m_nMode; }

 protected:
  // The control's file warning box with string `stringId`, modal.
  virtual void ShowFileWarning(UINT stringId);
  // Stores the text and hands it to the control.
  void SetInfoText(const CString& text);

  ScanModeId m_nMode;
  CString m_strInfoText;
};
