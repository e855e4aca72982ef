// One scanner of the control's scanner list: the library's scanner interface
// (owned by the scanner set) and the eight option sets, one per scan mode,
// that the option pages edit. The sets are made at the first preparation, so
// they take the scanner's limits and defaults once and then keep the
// operator's values for as long as the entry lives.
#pragma once

#include "plexor_interface.h"
#include "plexor_optionsets.h"

class CScannerEntry {
 public:
  explicit CScannerEntry(CSScannerInterface* scanner);
  // Deletes the option sets that exist.
  virtual ~CScannerEntry();
  CScannerEntry(const CScannerEntry&) = delete;
  CScannerEntry& operator=(const CScannerEntry&) = delete;

  // Initialises the scanner; the first time also makes the option sets the
  // scanner offers (a mode it lacks keeps a null set).
  void Prepare();

  CSScannerInterface* GetScanner() const { return m_pScanner; }
  BOOL OptionSetsCreated() const { return m_bOptionSetsCreated; }

  CSBWThresholdOptionSet* GetBWThresholdOptionSet() const { return m_pBWThreshold; }
  CSBWAdaptiveOptionSet* GetBWAdaptiveOptionSet() const { return m_pBWAdaptive; }
  CSBWAdaptiveBSOptionSet* GetBWAdaptiveBSOptionSet() const { return m_pBWAdaptiveBS; }
  CSBWAdaptiveGrayOptionSet* GetBWAdaptiveGrayOptionSet() const { return m_pBWAdaptiveGray; }
  CSBWAdaptivePhotoOptionSet* GetBWAdaptivePhotoOptionSet() const { return m_pBWAdaptivePhoto; }
  CSGraytoneOptionSet* GetGraytoneOptionSet() const { return m_pGraytone; }
  CSRGBOptionSet* GetRGBOptionSet() const { return m_pRGB; }
  CSRGBIndexedOptionSet* GetRGBIndexedOptionSet() const { return m_pRGBIndexed; }

 private:
  void CreateOptionSets();

  BOOL m_bOptionSetsCreated = FALSE;
  CSScannerInterface* m_pScanner;
  CSBWThresholdOptionSet* m_pBWThreshold = nullptr;
  CSBWAdaptiveOptionSet* m_pBWAdaptive = nullptr;
  CSBWAdaptiveBSOptionSet* m_pBWAdaptiveBS = nullptr;
  CSBWAdaptiveGrayOptionSet* m_pBWAdaptiveGray = nullptr;
  CSBWAdaptivePhotoOptionSet* m_pBWAdaptivePhoto = nullptr;
  CSGraytoneOptionSet* m_pGraytone = nullptr;
  CSRGBOptionSet* m_pRGB = nullptr;
  CSRGBIndexedOptionSet* m_pRGBIndexed = nullptr;
};
