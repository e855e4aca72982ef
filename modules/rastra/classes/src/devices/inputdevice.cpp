// The input device base: reading with the cancel check and the device's own
// line buffer, seeking, the maximum buffer size.
#include "rastra_inputdevice.h"

#include <new>

CIInputDevice::CIInputDevice() = default;

CIInputDevice::~CIInputDevice() = default;

int CIInputDevice::Read(unsigned char* buffer, unsigned size, CIImageData* line) {
  ClearWarnings();
  if (!PassCancelCheck()) return 0;
  if (buffer || DevHasOwnBuffer()) return DevRead(buffer, size, line);
  if (!m_ownBuffer) {
    // Made once, with the size as it stands now, and kept to the end; the
    // device writes a line into it before it is read, so it is not cleared.
    const unsigned size = static_cast<unsigned>(m_maxBufferSize);
    m_ownBuffer.reset(new (std::nothrow) unsigned char[size ? size : 1]);
    if (!m_ownBuffer) {
      SetLastError(CI_ERR_READ);
      return 0;
    }
    m_ownBufferSize = size;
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
