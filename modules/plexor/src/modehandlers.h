// The scan-mode handlers of the scanner models. For each family of modes a
// model keeps one handler with its stored option set(s). A handler creates
// option sets with the scanner's limits and defaults, takes the client's set
// into its stored set, writes the mode's fixed window parameters, applies
// the stored set just before a scan (image size to the client, window,
// mode parameters, curves, colour correction, LUT) and rewrites the
// adjustable parameters.
//
// A download's mark (curves, black and white point, LUT) is cleared only
// when the scanner took the download, so that a failed one is sent again.
// The models call the handlers under their own lock.
#pragma once

#include "plexor_interface.h"
#include "plexor_optionsets.h"

// Mode 1.
class CSBWThresholdMode {
 public:
  int CreateOptions(CSGenericScanner* scanner, CSBWThresholdOptionSet** set) const;
  int TakeOptions(const CSBWThresholdOptionSet& set);
  void WriteModeWindow(CSBasicScanner* device) const;
  void ApplyOptions(CSScannerInterface* scanner, int preScan, int further);
  void WriteAdjustments(CSScannerInterface* scanner, int further);
  const CSBWThresholdOptionSet& Stored() const { return m_set; }

 private:
  CSBWThresholdOptionSet m_set;
};

// Modes 2, 4 and 5: one stored set whose AdaptiveBase tells which kind was
// taken last.
class CSBWAdaptiveMode {
 public:
  int CreateOptions(CSGenericScanner* scanner, CSBWAdaptiveOptionSet** set) const;
  int CreateOptions(CSGenericScanner* scanner, CSBWAdaptiveGrayOptionSet** set) const;
  int CreateOptions(CSGenericScanner* scanner, CSBWAdaptivePhotoOptionSet** set) const;
  int TakeOptions(const CSBasicAdaptiveOptionSet& set);
  void WriteModeWindow(CSBasicScanner* device, eScanMode mode) const;
  void ApplyOptions(CSScannerInterface* scanner, int preScan, int further);
  void WriteAdjustments(CSScannerInterface* scanner, int further);
  const CSBasicAdaptiveOptionSet& Stored() const { return m_set; }

 private:
  template <class Set>
  int Create(CSGenericScanner* scanner, Set** set) const;

  CSBasicAdaptiveOptionSet m_set;
};

// Mode 3, with the level limits of generation-4 or of aperture-card scanners.
class CSBWAdaptiveBSMode {
 public:
  enum Limits { kGeneration4, kApertureCard };
  explicit CSBWAdaptiveBSMode(Limits limits) : m_limits(limits) {}
  int CreateOptions(CSGenericScanner* scanner, CSBWAdaptiveBSOptionSet** set) const;
  int TakeOptions(const CSBWAdaptiveBSOptionSet& set);
  void WriteModeWindow(CSBasicScanner* device) const;
  void ApplyOptions(CSScannerInterface* scanner, int preScan, int further);
  void WriteAdjustments(CSScannerInterface* scanner, int further);
  const CSBWAdaptiveBSOptionSet& Stored() const { return m_set; }

 private:
  Limits m_limits;
  CSBWAdaptiveBSOptionSet m_set;
};

// Mode 6: the grey curve goes to the feature RAM of black-and-white and
// aperture-card scanners (CSGraytoneMode), to the three gamma tables of
// colour scanners (CSColorGraytoneMode).
class CSGraytoneModeBase {
 public:
  int CreateOptions(CSGenericScanner* scanner, CSGraytoneOptionSet** set) const;
  int TakeOptions(CSGraytoneOptionSet& set);
  void ApplyOptions(CSScannerInterface* scanner, int preScan, int further);
  virtual void WriteModeWindow(CSBasicScanner* device) const = 0;
  virtual void WriteAdjustments(CSScannerInterface* scanner, int further) = 0;
  const CSGraytoneOptionSet& Stored() const { return m_set; }

 protected:
  ~CSGraytoneModeBase() = default;
  CSGraytoneOptionSet m_set;
};

class CSGraytoneMode final : public CSGraytoneModeBase {
 public:
  void WriteModeWindow(CSBasicScanner* device) const override;
  void WriteAdjustments(CSScannerInterface* scanner, int further) override;
};

class CSColorGraytoneMode final : public CSGraytoneModeBase {
 public:
  void WriteModeWindow(CSBasicScanner* device) const override;
  void WriteAdjustments(CSScannerInterface* scanner, int further) override;
};

// Modes 7 (RGB) and 8 (RGB indexed), each with its stored set.
class CSRGBMode {
 public:
  int CreateOptions(CSGenericScanner* scanner, CSRGBOptionSet** set) const;
  int CreateOptions(CSGenericScanner* scanner, CSRGBIndexedOptionSet** set) const;
  int TakeOptions(CSRGBOptionSet& set);
  int TakeOptions(CSRGBIndexedOptionSet& set);
  void WriteModeWindow(CSBasicScanner* device, eScanMode mode) const;
  void ApplyOptions(CSScannerInterface* scanner, eScanMode mode, int preScan, int further);
  void WriteAdjustments(CSScannerInterface* scanner, eScanMode mode, int further);
  const CSRGBOptionSet& StoredRGB() const { return m_rgb; }
  const CSRGBIndexedOptionSet& StoredIndexed() const { return m_indexed; }

 private:
  CSRGBOptionSet& Stored(eScanMode mode) { return mode == smRGBIndexed ? m_indexed : m_rgb; }

  CSRGBOptionSet m_rgb;
  CSRGBIndexedOptionSet m_indexed;
};

// The colour correction of RGB scans: the scanner's matrix (READ BUFFER 4)
// with the saturation applied, written to WRITE BUFFER 7. Nothing is
// written when the matrix cannot be read.
void ApplyColourMatrix(CSBasicScanner* device, double saturation);
// The saturation step on the 54-byte matrix block: every row of the 3 x 3
// matrix (bytes 0 to 17, signed 8.8 fixed point) moves toward its mean.
void SaturateColourMatrix(unsigned char* block, double saturation);
