// The filter base: passing lines on, the line buffer, the base flush and
// abort, and the helpers that keep every filter's Put to one rule.
#include "rastra_filter.h"

#include <string>

#include "pf/debug_output.h"
#include "rastra_ci.h"

CIFilter::CIFilter(CIPalette* palette) : m_palette(palette) {}

CIFilter::~CIFilter() = default;

int CIFilter::Put(CIImageData* line) { return PutNext(line); }

int CIFilter::Process() { return 0; }

int CIFilter::Abort() { return Process() == 0 ? 1 : 0; }

void CIFilter::Initialize(int size) {
  if (size < 0) size = 0;
  m_lineBuffer.reset();
  // Value-initialised: a filter that builds a line from part of the buffer
  // never hands on bytes of an earlier use of the heap.
  m_lineBuffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size ? size : 1));
  m_lineBufferSize = size;
  Open();
}

int CIFilter::Open() { return 1; }

double CIFilter::GetHorizScalingFactor(int) { return 1.0; }

int CIFilter::GetOutputDataType(int dataType) { return dataType; }

void CIFilter::SetNext(CIFilter* next) {
  m_next = next;
  if (next) next->m_previous = this;
}

int CIFilter::PutNext(CIImageData* line) {
  if (!m_next) return Fail(CI_ERR_PIPE);
  const int result = m_next->Put(line);
  if (result == 0) SetLastError(m_next->GetLastError());
  return result;
}

int CIFilter::GetPixelWidth(int length, int dataType, int distance) {
  switch (dataType) {
    case CI_DT_RUNLENGTH: {
      // Bounded by the buffer: a run-length line without its 0 byte ends at
      // the buffer's end.
      const unsigned char* p = m_lineBuffer.get();
      long long width = 0;
      for (int i = 0; p && i < m_lineBufferSize && p[i] != 0; ++i) width += p[i] & 0x7f;
      return width > 0x7fffffff ? 0x7fffffff : static_cast<int>(width);
    }
    case CI_DT_PACKED: return length > 0x7fffffff / 8 ? 0x7fffffff : length * 8;
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR: return length > 0x7fffffff / 2 ? 0x7fffffff : length * 2;
    default: return distance < 1 ? 0 : length / distance;
  }
}

int CIFilter::HoldBack() {
  SetLastError(CI_ERR_NONE);
  return 0;
}

int CIFilter::Fail(CIErrorCode code) {
  SetLastError(code);
  return 0;
}

int CIFilter::FailFromCore(int coreCode, const char* what) {
  std::string text = what ? what : "filter";
  text += ": ";
  const char* core = ci_errtext(coreCode);
  text += core ? core : "";
  text += "\n";
  OutputDebugStringA(text.c_str());
  return Fail(coreCode == ci_err(CI_E_DISK_FULL) ? CI_ERR_WRITE : CI_ERR_LIBC);
}
