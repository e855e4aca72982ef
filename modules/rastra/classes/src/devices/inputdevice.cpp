// The input device base: reading with the cancel check and the device's own
// line buffer, seeking, the maximum buffer size.
#include "rastra_inputdevice.h"

CIInputDevice::CIInputDevice() = default;

CIInputDevice::~CIInputDevice() = default;

int CIInputDevice::Read(unsigned char* buffer, unsigned size, CIImageData* line) {
  ClearWarnings();
  if (!PassCancelCheck()) return 0;
  if (buffer || DevHasOwnBuffer()) return DevRead(buffer, size, line);
  if (!m_ownBuffer) {
    // Made once, with the size as it stands now, and kept to the end.
    m_ownBufferSize = static_cast<unsigned>(m_maxBufferSize);
    m_ownBuffer = std::make_unique<unsigned char[]>(m_ownBufferSize ? m_ownBufferSize : 1);
  }
  return DevRead(m_ownBuffer.get(), m_ownBufferSize, line);
}

int CIInputDevice::Seek(LONG line, int whence) {
  ClearWarnings();
  return DevSeek(line, whence);
}

void CIInputDevice::CalcMaxBufferSize() {
  const int type = GetDataType();
  m_maxBufferSize = (m_width < 0 || type < 0) ? 0 : CIImageData::GetMaxBufferSize(type, m_width);
}
