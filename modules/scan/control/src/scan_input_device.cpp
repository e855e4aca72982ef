/*
 * Feeds the read pipe with image lines out of the scanner's ring of data blocks. DevRead takes the
 * next line of the block in the line buffer and, when that is used up, copies the next block from
 * the ring. The read state steers this: a start state becomes reading with the first line and
 * returns to no data at the end block. The lock covers the ring pointer and the line buffer, while
 * the state is atomic and can be set during a read.
 */
#include "scan_input_device.h"

#include "rastra_palette.h"

CScanInputDevice::CScanInputDevice() = default;

CScanInputDevice::~CScanInputDevice() = default;

void CScanInputDevice::OnOptionSetApplied(int, int, eDataType) {}

void CScanInputDevice::OnModeChanged(int width, int height, eDataType type) {
  SetDataType(type);
  SetWidth(width);
  SetHeight(height);
  CalcMaxBufferSize();
  // Two-level lines get index 0 as black and 1 as white, grey lines a ramp from 0 to 255. Other
  // types keep the palette set before.
  if (type == dtRunLength || type == dtBitmap) {
    CIPalette blackWhite;
    blackWhite.Insert(0, 0, 0, 0);
    blackWhite.Insert(1, 255, 255, 255);
    SetPalette(blackWhite);
  } else if (type == dtGray) {
    SetPalette(CIPalette(0, 255));
  }
  // After a mode change DevRead reports the end of data until SetReadPipeState sets another state.
  m_readState.store(kReadNoData);
}

void CScanInputDevice::SetActualLineWidth(int pixels) {
  SetWidth(pixels);
  CalcMaxBufferSize();
}

void CScanInputDevice::SetScanDataBuffer(CSScanDataBuffer* buffer, int blockSize) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_ring = buffer;
  // The line buffer is replaced only when it is too small, so smaller blocks reuse it.
  if (!m_lineBuffer || m_lineBuffer->GetBufferSize() < blockSize)
    m_lineBuffer = std::make_unique<CSLineBuffer>(blockSize);
}

void CScanInputDevice::SetReadPipeState(eReadPipeState state) { m_readState.store(state); }

int CScanInputDevice::GetLineBufferSize() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_lineBuffer ? m_lineBuffer->GetBufferSize() : 0;
}

int CScanInputDevice::DevOpen(int) { return 1; }
int CScanInputDevice::DevClose() { return 1; }

int CScanInputDevice::DevSeek(LONG, int) {
  SetLastError(CI_ERR_SEEK);
  return 0;
}

int CScanInputDevice::DevHasOwnBuffer() { return 0; }
int CScanInputDevice::DevGetMaxBufferSize() { return GetCalculatedMaxBufferSize(); }
CIDeviceOptions* CScanInputDevice::DevGetDeviceOptions() { return nullptr; }

int CScanInputDevice::FillLineBuffer() {
  if (!m_ring || !m_lineBuffer) return 0;
  // A ring whose blocks outgrew the line buffer (handed over without a new
  // block size) gets a buffer of its blocks' size before the copy.
  if (m_lineBuffer->GetBufferSize() < m_ring->GetBlockSize())
    m_lineBuffer = std::make_unique<CSLineBuffer>(m_ring->GetBlockSize());
  const int result = m_ring->FillLineBuffer(m_lineBuffer.get());
  if (result == 0) return 0;
  // A result of 0 means no block was obtained, -1 the end block and 1 a block with lines.
  return m_lineBuffer->GetFlag() == btEndOfData ? -1 : 1;
}

int CScanInputDevice::TakeLine(CIImageData* line) {
  unsigned char* planes[3] = {};
  int components = 0;
  int width = 0;
  if (!m_lineBuffer->GetLine(&planes[0], &planes[1], &planes[2], &components, &width)) return 0;
  CIImageData taken(planes[0], planes[1], planes[2], width, components, m_lineBuffer->GetPlexorDataType());
  taken.SetDirection(m_lineBuffer->GetDirection() == dirBackward ? CI_DIR_BACKWARD : CI_DIR_FORWARD);
  if (line) *line = taken;
  return 1;
}

int CScanInputDevice::DevRead(unsigned char*, unsigned, CIImageData* line) {
  std::lock_guard<std::mutex> lock(m_lock);
  const int state = m_readState.load();
  if (state == kReadNoData) {
    SetLastError(CI_ERR_END_OF_DATA);
    return 0;
  }
  // Only the reading state uses lines already in the buffer. A starting scan skips this, so lines
  // left from the scan before don't come out as its first.
  if (state == kReadReading && m_lineBuffer && TakeLine(line)) return 1;
  if (state != kReadStarting && state != kReadReading) return 0;
  const int filled = FillLineBuffer();
  if (filled == 0) {
    SetLastError(CI_ERR_READ_TIMEOUT);
    return 0;
  }
  if (filled < 0) {
    // The end block as the first block leaves the scan starting, so the
    // next read tries again; after lines it ends the scan.
    int expected = state;
    if (state == kReadReading) m_readState.compare_exchange_strong(expected, kReadNoData);
    SetLastError(CI_ERR_END_OF_DATA);
    return 0;
  }
  if (!TakeLine(line)) {
    SetLastError(CI_ERR_READ_TIMEOUT);
    return 0;
  }
  // A scan that started meanwhile keeps its starting state.
  int expected = state;
  m_readState.compare_exchange_strong(expected, kReadReading);
  return 1;
}
