/*
 * Returns stored lengths after stamping them with the current resolution.
 */
#include "scan_settings.h"

CXValue& CSOScanSettings::GetWidth() {
  m_width.SetResolution(m_resolution);
  return m_width;
}

CXValue& CSOScanSettings::GetLength() {
  m_length.SetResolution(m_resolution);
  return m_length;
}
