// A bare chain of filters with a queue tail; failures also become the
// calling thread's last error.
#include "rastra_filterbag.h"

#include "pf/win_errors.h"

CIFilterBag::CIFilterBag() : CIPipe(new CIFilterDQTail, nullptr) {}

CIFilterBag::~CIFilterBag() = default;

int CIFilterBag::Put(CIImageData* line) {
  if (!line) {
    ::SetLastError(CI_ERR_PIPE);
    return 0;
  }
  if (!FiltersSized())
    InitializeFilters(
        ScaledBufferSize(CIImageData::GetMaxBufferSize(line->GetDataType(), line->GetWidth()), line->GetWidth()));
  const int result = GetHead()->Put(line);
  ::SetLastError(result ? CI_ERR_NONE : GetHead()->GetLastError());
  return result;
}

int CIFilterBag::Get(unsigned char** buffer, CIImageData** line) {
  if (Queue()->Get(line, buffer)) {
    ::SetLastError(CI_ERR_NONE);
    return 1;
  }
  ::SetLastError(Queue()->GetLastError());
  return 0;
}

int CIFilterBag::LinesReady() const { return Queue()->LinesReady(); }
