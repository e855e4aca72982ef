// The base of every detector of the image library: an object that is shown
// image lines (or a file) and reports what it found in them, without
// changing anything. It carries the error status of the library's objects,
// the palette of the lines it is given (not owned) and whether its current
// results are valid.
#pragma once

#include "rastra_errorstatus.h"
#include "rastra_export.h"
#include "rastra_imagedata.h"
#include "rastra_palette.h"

// Result of the detectors' getters: the value was written.
constexpr int CI_DETECTION_OK = 100;

class RASTRA_API CIDetector : public CIErrorStatus {
 public:
  // Not valid until a detector says so.
  explicit CIDetector(CIPalette* palette = nullptr);
  CIDetector(const CIDetector&) = delete;
  CIDetector& operator=(const CIDetector&) = delete;
  virtual ~CIDetector();

  // Starts the detection again; the base clears the warnings.
  virtual void Clear();
  // Shows the detector one line: 1 when it was taken (or ignored), 0 when
  // it could not be, with the reason in the status.
  virtual int Put(CIImageData* line) = 0;

 protected:
  CIPalette* GetPalette() const { return m_palette; }
  int IsCurrentDetectionValid() const { return m_valid ? 1 : 0; }
  void SetCurrentDetectionValid() { m_valid = true; }
  void SetCurrentDetectionInvalid() { m_valid = false; }
  // The core's pixel descriptor of `line` (its data type, and the
  // detector's palette for the palette types); a type the core has no
  // descriptor for (colour planes) gives one of no kind, whose pixels the
  // modules do not look at. 0 with error CI_ERR_DATA_TYPE (12), the descriptor untouched, for
  // no line, or a palette type when the detector has no palette (its
  // indexes would mean nothing).
  int DescribeLine(const CIImageData* line, ci_pixdesc* desc);
  // Whether lines of `dataType` are indexes into a palette.
  static bool IsPaletteType(int dataType);

 private:
  CIPalette* m_palette;
  bool m_valid = false;
};
