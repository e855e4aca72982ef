// The turbo-resolution filter: every line doubled, grey and RGB ones by
// interpolation with the line before.
#include "rastra_turboresolutionfilter.h"

#include <cstring>

#include "rastra_ci.h"

CITurboResolutionFilter::CITurboResolutionFilter(CIPalette* palette) : CIFilter(palette) {}

CITurboResolutionFilter::~CITurboResolutionFilter() = default;

// Grey, RGB and BGR lines leave one call late, because the line between two others needs both.
// Lines A, B and C go out as A, the mean of A and B, B, the mean of B and C, and finally C from
// Process. Run-length, packed and palette lines cannot be averaged byte by byte and are simply
// sent twice.
int CITurboResolutionFilter::Put(CIImageData* line) {
  switch (line->GetDataType()) {
    case CI_DT_RUNLENGTH:
    case CI_DT_PACKED:
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL256_RGB:
    case CI_DT_PAL16_BGR:
    case CI_DT_PAL256_BGR: {
      m_pending = false;
      const int first = PutNext(line);
      // A 0 without an error means a later filter held the first copy back, so the second one is
      // still sent.
      if (first == 0 && GetLastError() != CI_ERR_NONE) return 0;
      return PutNext(line);
    }
    case CI_DT_RGB:
    case CI_DT_BGR:
    case CI_DT_GREY: break;
    default: return 1;
  }

  const int length = line->GetBufferLength();
  const int size = GetLineBufferSize();
  // The interpolated line is built in the line buffer, so a line longer than that buffer is
  // refused before anything is sent or saved.
  if (length > size || !GetLineBuffer()) {
    return FailFromCore(ci_err(CI_E_COMPLEX), "CITurboResolutionFilter: the line does not fit the line buffer");
  }
  m_pending = true;
  int result = 1;
  if (m_first || !m_saved) {
    m_first = false;
    m_saved = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size > 0 ? size : 1));
    m_savedSize = size;
  } else {
    result = PutNext(&m_savedLine);
    if (result == 0 && GetLastError() != CI_ERR_NONE) return 0;
    unsigned char* mid = GetLineBuffer();
    const unsigned char* now = line->GetBuffer();
    const unsigned char* before = m_saved.get();
    // The sum is formed as int, so it cannot overflow a byte, and the half is rounded down: 100
    // and 201 give 301 >> 1 = 150.
    for (int i = 0; i < length; ++i) mid[i] = static_cast<unsigned char>((now[i] + before[i]) >> 1);
    CIImageData between(*line);
    between.SetBuffer(mid, 0);
    result = PutNext(&between);
    if (result == 0 && GetLastError() != CI_ERR_NONE) return 0;
  }
  // m_savedSize dates from the allocation, while the check above used the present buffer size; the
  // copy must fit the former.
  if (length > m_savedSize) return FailFromCore(ci_err(CI_E_COMPLEX), "CITurboResolutionFilter");
  // This copy has to come after both sends above, which still read the previous line. m_savedLine
  // then points at the copy, so it does not depend on the caller's buffer after Put returns.
  std::memcpy(m_saved.get(), line->GetBuffer(), static_cast<std::size_t>(length));
  m_savedLine = *line;
  m_savedLine.SetBuffer(m_saved.get(), 0);
  return result;
}

// Sends the last saved line once; clearing m_pending first makes the next call return 0.
int CITurboResolutionFilter::Process() {
  if (!m_pending) return 0;
  m_pending = false;
  // A line held further down is passed on all the same; only a failure
  // ends the flush here.
  return PutNext(&m_savedLine) != 0 || GetLastError() == CI_ERR_NONE ? 1 : 0;
}
