// The actions' shared data.
#include "plexor_actioninfo.h"

CSActionInfo::CSActionInfo() = default;

CSActionInfo::~CSActionInfo() = default;

void CSActionInfo::CreateScanDataBuffer(int count, int blockSize) {
  // The old ring is freed before the new one is allocated, so the two never occupy memory
  // together.
  m_ring.reset();
  m_blockSize = blockSize;
  m_readSize = blockSize;
  m_ring = std::make_unique<CSScanDataBuffer>(count, blockSize);
}
