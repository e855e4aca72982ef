// The pipe base: the chain, its flush and abort, the output data type and
// the line buffer size the filters get.
#include "rastra_pipe.h"

#include <cmath>

CIPipe::CIPipe(CIFilter* tail, CIPalette* palette) : m_head(tail), m_tail(tail), m_palette(palette) {}

CIPipe::~CIPipe() {
  CIFilter* filter = m_head;
  while (filter) {
    CIFilter* next = filter->GetNext();
    delete filter;
    filter = next;
  }
}

int CIPipe::AddFilter(CIFilter* filter) {
  if (!filter) return 0;
  filter->SetNext(m_head);
  filter->ClearPrevious();
  m_head = filter;
  ++m_count;
  return 1;
}

int CIPipe::Flush() {
  if (!m_sized) return 1;
  int failure = CI_ERR_NONE;
  for (CIFilter* f = m_head; f; f = f->GetNext()) {
    while (f->Process()) {
    }
    const int code = f->GetLastError();
    if (failure == CI_ERR_NONE && code != CI_ERR_NONE && code != CI_ERR_END_OF_DATA) failure = code;
  }
  if (failure == CI_ERR_NONE) return 1;
  OnFlushFailed(failure);
  return 0;
}

int CIPipe::Abort() {
  if (!m_sized) {
    // No filter has been sized, so none holds a line; only the tail may
    // have something to cancel (an output device).
    if (m_tail) m_tail->Abort();
    return 1;
  }
  for (CIFilter* f = m_head; f; f = f->GetNext())
    while (!f->Abort()) {
    }
  return 1;
}

int CIPipe::GetOutputDataType(int dataType) {
  for (CIFilter* f = m_head; f; f = f->GetNext()) dataType = f->GetOutputDataType(dataType);
  return dataType;
}

int CIPipe::GetMaxBufferSize(int) { return -1; }

int CIPipe::ScaledBufferSize(double base, int width) {
  double size = base;
  for (CIFilter* f = m_head; f; f = f->GetNext()) {
    if (!f->GetPalette()) f->SetPalette(m_palette);
    const double factor = f->GetHorizScalingFactor(width);
    if (std::isfinite(factor) && factor > 1.0) size *= factor;
  }
  if (!(size > 0)) return 0;
  size = std::floor(size + 0.5);
  return size >= kMaxLineBufferSize ? kMaxLineBufferSize : static_cast<int>(size);
}

void CIPipe::InitializeFilters(int size) {
  m_lineBufferSize = size;
  for (CIFilter* f = m_head; f; f = f->GetNext()) f->Initialize(size);
  m_sized = true;
}
