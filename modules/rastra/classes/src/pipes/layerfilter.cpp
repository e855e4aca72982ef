// The layer filter: a packed mask of the pixels whose byte is a listed value.
#include "rastra_layerfilter.h"

#include <cstring>

// Turns each palette or grey line into a packed one in the filter's own line buffer. The
// constructor makes a lookup table from the listed byte values, and Put clears the bit of each
// pixel whose byte is in that table before it hands the line on.
CILayerFilter::CILayerFilter(unsigned char* values, int count, CIPalette* palette) : CIFilter(palette) {
  if (values && count > 0) m_values.assign(values, values + count);
  for (unsigned char v : m_values) m_selected[v] = true;
}

int CILayerFilter::GetOutputDataType(int) { return CI_DT_PACKED; }

int CILayerFilter::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  const int type = line->GetDataType();
  if (type != CI_DT_PAL256_RGB && type != CI_DT_GREY && type != CI_DT_PAL256_BGR) return Fail(CI_ERR_DATA_TYPE);
  unsigned char* buffer = GetLineBuffer();
  if (!buffer) return Fail(CI_ERR_PIPE);
  const int width = line->GetWidth() > 0 ? line->GetWidth() : 0;
  const int bytes = static_cast<int>((int64_t{width} + 7) / 8);
  if (bytes > GetLineBufferSize()) return FailFromCore(ci_err(CI_E_COMPLEX), "CILayerFilter");
  const unsigned char* source = &line->R();
  if (width > 0 && !source) return Fail(CI_ERR_DATA_TYPE);
  const int distance = line->GetDistance() > 0 ? line->GetDistance() : 1;

  // Starting with all bits at 1 leaves only the selected pixels to write and keeps the padding at
  // 1: a width of 10 takes 2 bytes, and bits 10 to 15 stay set.
  std::memset(buffer, 0xff, static_cast<std::size_t>(bytes));
  for (int i = 0; i < width; ++i)
    if (m_selected[source[static_cast<std::ptrdiff_t>(i) * distance]])
      buffer[i / 8] &= static_cast<unsigned char>(~(0x80 >> (i % 8)));

  CIImageData out(buffer, width, 1, CI_DT_PACKED);
  out.SetDirection(line->GetDirection());
  return PutNext(&out);
}
