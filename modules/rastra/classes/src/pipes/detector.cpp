// The base of the detectors.
#include "rastra_detector.h"

CIDetector::CIDetector(CIPalette* palette) : m_palette(palette) {}

CIDetector::~CIDetector() = default;

void CIDetector::Clear() { ClearWarnings(); }

bool CIDetector::IsPaletteType(int dataType) {
  switch (dataType) {
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL256_RGB:
    case CI_DT_PAL16_BGR:
    case CI_DT_PAL256_BGR: return true;
    default: return false;
  }
}

int CIDetector::DescribeLine(const CIImageData* line, ci_pixdesc* desc) {
  // Palette indexes have no colour without a palette, so such a line is refused like a null one,
  // before desc is touched. The error is then already set when a detector's Put returns 0.
  if (!line || (IsPaletteType(line->GetDataType()) && !m_palette)) {
    SetLastError(CI_ERR_DATA_TYPE);
    return 0;
  }
  *desc = ci_pixdesc{};
  LineDescriptorFromDataType(line, m_palette, desc);
  return 1;
}
