// What the six scanner models share: the current scan mode, the pending
// flag, the scan-mode handlers of the model's modes and the lock that keeps
// the client's thread (taking option sets) and the scanner thread (applying
// them) apart.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "modehandlers.h"
#include "plexor_interface.h"

// Which model a core serves.
enum class PlexorModel { Acs, BW4G, BWFast4G, Color4G, ColorFast4G, Ferrox };

class CSModelCore {
 public:
  CSModelCore(CSScannerInterface* scanner, PlexorModel model);
  CSModelCore(const CSModelCore&) = delete;
  CSModelCore& operator=(const CSModelCore&) = delete;

  eScanMode GetCurrentScanMode() const { return static_cast<eScanMode>(m_mode.load()); }
  void SetCurrentScanMode(eScanMode mode) { m_mode.store(mode); }
  int IsPending() const { return m_pending.load(); }
  int IsBlurFilterAvailable(eScanMode mode) const;
  int IsSharpenFilterAvailable(eScanMode mode) const;
  int IsScanModeSupported(eScanMode mode) const;

  void ApplyScanModeWindow(int preScan, int further);
  int ApplyScanModeAdjustments(int further);

  // Set-options: pending and the handler's take for a mode of the model,
  // else 0.
  int Take(CSBWThresholdOptionSet* set);
  int Take(CSBWAdaptiveOptionSet* set) { return TakeAdaptive(set, smBWAdaptive); }
  int Take(CSBWAdaptiveGrayOptionSet* set) { return TakeAdaptive(set, smBWAdaptiveGray); }
  int Take(CSBWAdaptivePhotoOptionSet* set) { return TakeAdaptive(set, smBWAdaptivePhoto); }
  int Take(CSBWAdaptiveBSOptionSet* set);
  int Take(CSGraytoneOptionSet* set);
  int Take(CSRGBOptionSet* set);
  int Take(CSRGBIndexedOptionSet* set);

  // Create-options: the handler's set for a mode of the model, else no set
  // and 0.
  int Create(CSBWThresholdOptionSet** set);
  int Create(CSBWAdaptiveOptionSet** set) { return CreateAdaptive(set, smBWAdaptive); }
  int Create(CSBWAdaptiveGrayOptionSet** set) { return CreateAdaptive(set, smBWAdaptiveGray); }
  int Create(CSBWAdaptivePhotoOptionSet** set) { return CreateAdaptive(set, smBWAdaptivePhoto); }
  int Create(CSBWAdaptiveBSOptionSet** set);
  int Create(CSGraytoneOptionSet** set);
  int Create(CSRGBOptionSet** set);
  int Create(CSRGBIndexedOptionSet** set);

  // Aperture-card scanner: grey-tone data through the lookup table.
  int PreprocessScanData(unsigned char* data, int count, int direction);

 private:
  template <class Set>
  int TakeAdaptive(Set* set, eScanMode mode);
  template <class Set>
  int CreateAdaptive(Set** set, eScanMode mode);
  // The generation-5 model offers an adaptive kind only with its bit in
  // naThresholdModeSupport.
  bool OffersAdaptiveKind(eScanMode mode) const;

  CSScannerInterface* m_scanner;
  PlexorModel m_model;
  std::atomic<int> m_mode{smNone};
  std::atomic<int> m_pending{0};
  std::recursive_mutex m_lock;
  CSBWThresholdMode m_threshold;
  std::unique_ptr<CSBWAdaptiveMode> m_adaptive;
  std::unique_ptr<CSBWAdaptiveBSMode> m_backgroundSuppression;
  std::unique_ptr<CSGraytoneMode> m_grey;
  std::unique_ptr<CSColorGraytoneMode> m_colourGrey;
  std::unique_ptr<CSRGBMode> m_rgb;
  unsigned char m_lookup[256];
};

// A new model on an internal device number (a scsilink handle, or
// CSBasicScanner::kSimulatedDevice); null when memory runs out.
CSScannerInterface* CreatePlexorModel(PlexorModel model, int device);
