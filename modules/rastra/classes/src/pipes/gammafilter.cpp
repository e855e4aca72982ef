// The gamma filter: three byte tables applied to a copy of each line.
#include "rastra_gammafilter.h"

#include <cstring>

namespace {
// A null table becomes the identity, so its bytes pass unchanged. A given table must hold 256
// bytes; it is copied, so the caller's need not outlive the constructor.
void CopyTable(unsigned char* to, const unsigned char* from) {
  if (from) {
    std::memcpy(to, from, 256);
  } else {
    for (int i = 0; i < 256; ++i) to[i] = static_cast<unsigned char>(i);
  }
}
}  // namespace

CIGammaFilter::CIGammaFilter(unsigned char* first, unsigned char* second, unsigned char* third,
                             CIPalette* palette)
    : CIFilter(palette) {
  CopyTable(m_first, first);
  CopyTable(m_second, second);
  CopyTable(m_third, third);
}

int CIGammaFilter::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  const int type = line->GetDataType();
  if (type != CI_DT_GREY && type != CI_DT_RGB && type != CI_DT_BGR) return Fail(CI_ERR_DATA_TYPE);
  unsigned char* buffer = GetLineBuffer();
  if (!buffer) return Fail(CI_ERR_PIPE);
  const int length = line->GetBufferLength();
  if (length > GetLineBufferSize()) return FailFromCore(ci_err(CI_E_COMPLEX), "CIGammaFilter");
  const unsigned char* source = line->GetBuffer();
  if (length > 0) {
    if (!source) return Fail(CI_ERR_DATA_TYPE);
    std::memcpy(buffer, source, static_cast<std::size_t>(length));
  }

  const int width = line->GetWidth() > 0 ? line->GetWidth() : 0;
  if (type == CI_DT_GREY) {
    const int distance = line->GetDistance() > 0 ? line->GetDistance() : 1;
    // Bounded by the width and by the bytes present, so a line shorter than its width claims is
    // not overrun; the 64-bit index keeps i * distance from overflowing.
    for (int64_t i = 0; i < width && i * distance < length; ++i) buffer[i * distance] = m_first[buffer[i * distance]];
  } else {
    // Three bytes a pixel at the line's distance; a distance below 3 would
    // overlap the pixels, so it counts as 3.
    const int distance = line->GetDistance() >= 3 ? line->GetDistance() : 3;
    // A pixel is mapped only when all three bytes are there: with distance 3, width 4 and 11
    // bytes, offsets 0, 3 and 6 are mapped, while 9 + 2 < 11 fails.
    for (int64_t i = 0; i < width && i * distance + 2 < length; ++i) {
      unsigned char* p = buffer + i * distance;
      // The tables go by byte position, whether the line is RGB or BGR.
      p[0] = m_first[p[0]];
      p[1] = m_second[p[1]];
      p[2] = m_third[p[2]];
    }
  }

  CIImageData out(*line);
  out.SetBuffer(buffer, 0);
  return PutNext(&out);
}
