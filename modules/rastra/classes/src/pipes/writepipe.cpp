// The write pipe: lines from the caller through the filters into the
// output device.
#include "rastra_writepipe.h"

CIWritePipe::CIWritePipe(CIOutputDevice* output, CIPalette* palette) : CIPipe(new CIFilterODTail(output), palette) {}

CIWritePipe::~CIWritePipe() = default;

int CIWritePipe::Open(int size) {
  m_size = size < 0 ? 0 : size;
  return 1;
}

int CIWritePipe::Write(CIImageData* line) {
  if (!line) {
    SetLastError(CI_ERR_PIPE);
    return 0;
  }
  if (!FiltersSized()) InitializeFilters(ScaledBufferSize(m_size, line->GetWidth()));
  if (GetHead()->Put(line)) return 1;
  const CIErrorCode code = GetHead()->GetLastError();
  SetLastError(code);
  // A line a filter holds back was taken.
  return code == CI_ERR_NONE ? 1 : 0;
}

int CIWritePipe::GetMaxBufferSize(int width) { return ScaledBufferSize(m_size, width); }
