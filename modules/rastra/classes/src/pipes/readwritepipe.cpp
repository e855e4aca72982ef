// The read-write pipe: lines from the caller through the filters into a
// queue the caller reads back.
#include "rastra_readwritepipe.h"

// Lets the caller push lines in with Write and fetch the filtered ones with Read from the queue at
// the chain's tail. Open only stores the size from which a Write that finds the filters unsized
// works out their buffers. Close aborts the filters first, then flushes them and discards what is
// queued.
CIReadWritePipe::CIReadWritePipe(CIPalette* palette) : CIPipe(new CIFilterDQTail, palette) {}

CIReadWritePipe::~CIReadWritePipe() = default;

int CIReadWritePipe::Open(int size) {
  m_size = size < 0 ? 0 : size;
  return 1;
}

int CIReadWritePipe::Write(CIImageData* line) {
  if (!line) {
    SetLastError(CI_ERR_PIPE);
    return 0;
  }
  if (!FiltersSized()) InitializeFilters(GetMaxBufferSize(line->GetWidth()));
  if (GetHead()->Put(line)) return 1;
  const CIErrorCode code = GetHead()->GetLastError();
  SetLastError(code);
  // A Put that fails without an error code is no failure, so the line counts as written.
  return code == CI_ERR_NONE ? 1 : 0;
}

int CIReadWritePipe::Read(unsigned char** buffer, CIImageData** line) {
  if (buffer) *buffer = nullptr;
  if (line) *line = nullptr;
  // An empty queue gives 0 without setting an error.
  if (!buffer || !line || Queue()->LinesReady() == 0) return 0;
  if (Queue()->Get(line, buffer)) return 1;
  SetLastError(Queue()->GetLastError());
  return 0;
}

int CIReadWritePipe::LinesReady() const { return Queue()->LinesReady(); }

int CIReadWritePipe::Close() {
  Abort();
  Reset();
  return 1;
}

void CIReadWritePipe::Reset() {
  Flush();
  Queue()->Discard();
}

int CIReadWritePipe::GetMaxBufferSize(int width) { return ScaledBufferSize(m_size + 10.0, width); }
