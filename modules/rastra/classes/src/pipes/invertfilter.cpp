// The invert filter: the line's bytes copied into the line buffer and
// inverted there by the conversion core's line operation.
#include "rastra_invertfilter.h"

#include <cstring>

#include "rastra_im.h"

CIInvertFilter::CIInvertFilter(CIPalette* palette) : CIFilter(palette) {}

int CIInvertFilter::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  unsigned char* buffer = GetLineBuffer();
  const int capacity = GetLineBufferSize();
  if (!buffer) return Fail(CI_ERR_PIPE);
  const int width = line->GetWidth() > 0 ? line->GetWidth() : 0;

  if (line->GetDataType() == CI_DT_PLANES) {
    // Three planes of a byte a pixel: inverted one after the other into the
    // buffer, which then holds the planes side by side.
    if (int64_t{width} * 3 > capacity) return FailFromCore(ci_err(CI_E_COMPLEX), "CIInvertFilter");
    unsigned char* planes[3] = {buffer, buffer + width, buffer + 2 * width};
    const unsigned char* from[3] = {&line->R(), &line->G(), &line->B()};
    const int distance = line->GetDistance() > 0 ? line->GetDistance() : 1;
    for (int p = 0; p < 3; ++p) {
      if (!from[p] && width > 0) return Fail(CI_ERR_DATA_TYPE);
      for (int i = 0; i < width; ++i)
        planes[p][i] = static_cast<unsigned char>(~from[p][static_cast<std::ptrdiff_t>(i) * distance]);
    }
    CIImageData out(planes[0], planes[1], planes[2], width, 1, CI_DT_PLANES);
    out.SetDirection(line->GetDirection());
    return PutNext(&out);
  }

  ci_pixdesc desc{};
  if (!LineDescriptorFromDataType(line, GetPalette(), &desc)) return Fail(CI_ERR_DATA_TYPE);
  const int length = line->GetBufferLength();
  if (length > capacity) return FailFromCore(ci_err(CI_E_COMPLEX), "CIInvertFilter");
  const unsigned char* source = line->GetBuffer();
  if (length > 0) {
    if (!source) return Fail(CI_ERR_DATA_TYPE);
    std::memcpy(buffer, source, static_cast<std::size_t>(length));
  }
  im_invert(buffer, length, &desc);

  CIImageData out(*line);
  out.SetBuffer(buffer, 0);
  return PutNext(&out);
}
