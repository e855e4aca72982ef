// The six scanner models and their factories. A model is what a client
// finally holds as a CSScannerInterface: the state-machine base of its
// hardware generation with the scan modes the model offers and, for each
// group of modes, a scan-mode handler that creates option sets with the
// model's defaults, takes a client's set and writes the mode's window.
//
// The factories take the scsilink device handle; 0 is the simulated scanner
// "Demo". They give null when memory runs out; the caller deletes the model.
#pragma once

#include <cstdint>
#include <memory>

#include "plexor_export.h"
#include "plexor_scanner3g.h"
#include "plexor_scanner4g.h"
#include "plexor_scanner5g.h"

class CSModelCore;

// The operations every model implements over its model core.
#define PLEXOR_MODEL_OPERATIONS                                         \
  eScanMode GetCurrentScanMode() override;                              \
  void SetCurrentScanMode(eScanMode mode) override;                     \
  int IsBlurFilterAvailable(eScanMode mode) override;                   \
  int IsSharpenFilterAvailable(eScanMode mode) override;                \
  void ApplyScanModeWindow(int preScan, int further) override;          \
  int ApplyScanModeAdjustments(int further) override;                   \
  int SetBWThresholdOptions(CSBWThresholdOptionSet* set) override;      \
  int SetBWAdaptiveOptions(CSBWAdaptiveOptionSet* set) override;        \
  int SetBWAdaptiveBSOptions(CSBWAdaptiveBSOptionSet* set) override;    \
  int SetBWAdaptiveGrayOptions(CSBWAdaptiveGrayOptionSet* set) override; \
  int SetBWAdaptivePhotoOptions(CSBWAdaptivePhotoOptionSet* set) override; \
  int SetGraytoneOptions(CSGraytoneOptionSet* set) override;            \
  int SetRGBOptions(CSRGBOptionSet* set) override;                      \
  int SetRGBIndexedOptions(CSRGBIndexedOptionSet* set) override;        \
  int CreateBWThresholdOptions(CSBWThresholdOptionSet** set) override;  \
  int CreateBWAdaptiveOptions(CSBWAdaptiveOptionSet** set) override;    \
  int CreateBWAdaptiveBSOptions(CSBWAdaptiveBSOptionSet** set) override; \
  int CreateBWAdaptiveGrayOptions(CSBWAdaptiveGrayOptionSet** set) override; \
  int CreateBWAdaptivePhotoOptions(CSBWAdaptivePhotoOptionSet** set) override; \
  int CreateGraytoneOptions(CSGraytoneOptionSet** set) override;        \
  int CreateRGBOptions(CSRGBOptionSet** set) override;                  \
  int CreateRGBIndexedOptions(CSRGBIndexedOptionSet** set) override;    \
  int IsScanModeSupported(eScanMode mode) override

#define PLEXOR_DECLARE_MODEL(Model, Base)                \
  class PLEXOR_API Model : public Base {                 \
   public:                                               \
    /* `device`: a scsilink handle or kSimulatedDevice */ \
    explicit Model(int device);                          \
    ~Model() override;                                   \
    PLEXOR_MODEL_OPERATIONS;                             \
                                                         \
   private:                                              \
    std::unique_ptr<CSModelCore> m_core;                 \
  }

// Generation 4, black and white: modes 1, 3 and 6.
PLEXOR_DECLARE_MODEL(CS4GBWScanner, CS4GScanner);
// Generation 4, black and white, fast: modes 1, 2, 4, 5 and 6.
PLEXOR_DECLARE_MODEL(CS4GBWFastScanner, CS4GScanner);
// Generation 4, colour: modes 1, 3, 6, 7 and 8; blur in 6 to 8.
PLEXOR_DECLARE_MODEL(CS4GColorScanner, CS4GScanner);
// Generation 4, colour, fast: modes 1, 2, 4 to 8; blur in 6 to 8.
PLEXOR_DECLARE_MODEL(CS4GColorFastScanner, CS4GScanner);
// Generation 5: modes 1, 2, 4 to 8, adaptive sets where the scanner offers
// them; blur and sharpen always.
PLEXOR_DECLARE_MODEL(CSFerroxScanner, CS5GScanner);

// The aperture-card scanner of generation 3: modes 1, 3 and 6. Grey-tone
// data goes through a 256-entry lookup table made from the client's curve.
class PLEXOR_API CSAcsScanner : public CS3GScanner {
 public:
  explicit CSAcsScanner(int device);
  ~CSAcsScanner() override;
  PLEXOR_MODEL_OPERATIONS;
  int PreprocessScanData(unsigned char* data, int count, int direction) override;

 private:
  std::unique_ptr<CSModelCore> m_core;
};

#undef PLEXOR_DECLARE_MODEL
#undef PLEXOR_MODEL_OPERATIONS

PLEXOR_API CSScannerInterface* CreateAcsScanner(int device);
PLEXOR_API CSScannerInterface* Create4GBWScanner(int device);
PLEXOR_API CSScannerInterface* Create4GBWFastScanner(int device);
PLEXOR_API CSScannerInterface* Create4GColorScanner(int device);
PLEXOR_API CSScannerInterface* Create4GColorFastScanner(int device);
PLEXOR_API CSScannerInterface* CreateFerroxScanner(int device);
