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
  BeginFlush();
  int result = 1;
  while (FlushStep(&result)) {
  }
  return result;
}

void CIPipe::BeginFlush() {
  m_flushing = m_head;
  m_flushRuns = m_sized;
  m_flushFailure = CI_ERR_NONE;
}

bool CIPipe::FlushStep(int* result) {
  if (result) *result = 1;
  if (!m_flushRuns) return false;
  if (m_flushing) {
    if (m_flushing->Process()) return true;
    // This filter holds nothing more: its code counts, and the next one's
    // turn comes.
    const int code = m_flushing->GetLastError();
    if (m_flushFailure == CI_ERR_NONE && code != CI_ERR_NONE && code != CI_ERR_END_OF_DATA) m_flushFailure = code;
    m_flushing = m_flushing->GetNext();
    if (m_flushing) return true;
  }
  m_flushRuns = false;
  if (m_flushFailure == CI_ERR_NONE) return false;
  if (result) *result = 0;
  OnFlushFailed(m_flushFailure);
  return false;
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
