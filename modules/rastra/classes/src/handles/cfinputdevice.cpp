/*
 * Forwards reading, seeking and status calls to an input device, which the handle deletes only if
 * it was told to own it. It also holds the title copying that CFOutputDevice shares.
 */
#include "rastra_cfinputdevice.h"

#include <cstring>

#include "rastra_inputdevice.h"

CFInputDevice::CFInputDevice(void* device, bool owning)
    : m_device(static_cast<CIInputDevice*>(device)), m_owning(owning) {}

CFInputDevice::~CFInputDevice() {
  // A handle made with owning false leaves the device to its other owner, who must keep it alive
  // while the handle is in use.
  if (m_owning) delete m_device;
}

int CFInputDevice::GetLastError() { return m_device->GetLastError(); }
int CFInputDevice::GetWarning(int restart) { return m_device->GetWarning(restart); }
void CFInputDevice::InvokeErrorMessage(int code) { m_device->InvokeErrorMessage(code); }

int CFInputDevice::Open(int mode) { return m_device->Open(mode); }
int CFInputDevice::Close() { return m_device->Close(); }

// Copies the whole title or nothing. "abc" has length 3: a size of 3 returns 0 and leaves the
// buffer alone, a size of 4 takes the three characters and the terminator and returns 3. An empty
// title also returns 0.
int CFInputDevice::CopyTitle(const char* text, char* buffer, unsigned size) {
  if (!buffer || !text) return 0;
  const std::size_t length = std::strlen(text);
  if (length >= size) return 0;
  std::memcpy(buffer, text, length + 1);
  return static_cast<int>(length);
}

int CFInputDevice::GetTitle(char* buffer, unsigned size) {
  // The local string keeps the text alive until CopyTitle has copied it.
  const CXString title = m_device->GetTitle();
  return CopyTitle(title, buffer, size);
}

int CFInputDevice::GetDataType() { return m_device->GetDataType(); }
int CFInputDevice::GetResolution() { return m_device->GetResolution(); }
CIPalette* CFInputDevice::GetPalette() { return m_device->GetPalette(); }
void CFInputDevice::SetPalette(CIPalette* palette) { m_device->SetPalette(static_cast<const CIPalette*>(palette)); }
void CFInputDevice::EnableCancel(int enable) { m_device->EnableCancel(enable); }
void CFInputDevice::EnableProcessMessages(int enable) { m_device->EnableProcessMessages(enable); }

int CFInputDevice::Read(unsigned char* buffer, unsigned size, CIImageData* line) {
  return m_device->Read(buffer, size, line);
}

int CFInputDevice::Seek(LONG line, int whence) { return m_device->Seek(line, whence); }
int CFInputDevice::GetHeight() { return m_device->GetHeight(); }
int CFInputDevice::GetWidth() { return m_device->GetWidth(); }
int CFInputDevice::GetMaxBufferSize() { return m_device->GetMaxBufferSize(); }
void CFInputDevice::Cancel() { m_device->Cancel(); }
