// The blur filter: running values along the line and down the image.
#include "rastra_blurfilter.h"

#include <algorithm>

CIBlurFilter::CIBlurFilter(int strength, CIPalette* palette)
    : CIFilter(palette), m_strength(std::clamp(strength, 0, 16)) {}

int CIBlurFilter::Open() {
  m_first = true;
  m_width = 0;
  m_blur.clear();
  return 1;
}

int CIBlurFilter::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  // Strength 0 hands the caller's line on before the type check, so other data types pass as well.
  if (m_strength == 0) return PutNext(line);
  const int type = line->GetDataType();
  if (type != CI_DT_GREY && type != CI_DT_RGB && type != CI_DT_BGR) return Fail(CI_ERR_DATA_TYPE);
  const bool colour = type != CI_DT_GREY;
  const int width = line->GetWidth() > 0 ? line->GetWidth() : 0;
  const int bytes = colour ? 3 : 1;
  const int distance = std::max(line->GetDistance(), bytes);
  const unsigned char* source = line->GetBuffer();
  if (width > 0 && !source) return Fail(CI_ERR_DATA_TYPE);

  if (m_first) {
    // The first line fixes type and width until Open is called again, and it seeds m_blur so that
    // the running values do not start from black.
    m_first = false;
    m_dataType = type;
    m_width = width;
    // At least one byte, so that an empty line still points somewhere.
    m_blur.assign(std::max<std::size_t>(static_cast<std::size_t>(width) * bytes, 1), 0);
    for (int i = 0; i < width; ++i)
      for (int c = 0; c < bytes; ++c)
        m_blur[static_cast<std::size_t>(i) * bytes + c] = source[static_cast<std::ptrdiff_t>(i) * distance + c];
  } else if (type != m_dataType || width != m_width) {
    return Fail(CI_ERR_DATA_TYPE);
  }

  const int s = m_strength;
  const int k = 16 - s;
  for (int c = 0; c < bytes && width > 0; ++c) {
    // Starting from the first pixel leaves v equal to it at i = 0, so the left edge does not
    // darken.
    int v = source[c];
    for (int i = 0; i < width; ++i) {
      const int x = source[static_cast<std::ptrdiff_t>(i) * distance + c];
      // First v is mixed along the line, then m_blur down the column. With strength 8, v = 100, x
      // = 200 and b = 100, v becomes 150 and b becomes (800 + 1200) / 16 = 125. At strength 16, k
      // is 0 and the output stays equal to the first line.
      v = (k * x + s * v) / 16;
      unsigned char& b = m_blur[static_cast<std::size_t>(i) * bytes + c];
      b = static_cast<unsigned char>((s * b + k * v) / 16);
    }
  }

  // The blur line keeps the byte order of the first line's type.
  CIImageData out(m_blur.data(), width, bytes, m_dataType);
  out.SetDirection(line->GetDirection());
  return PutNext(&out);
}
