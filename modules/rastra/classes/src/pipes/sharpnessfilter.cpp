// The sharpness filter: unsharp masking against a running blurred image.
#include "rastra_sharpnessfilter.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kTwoTaps[] = {2, 2};
constexpr int kThreeTaps[] = {2, 4, 4};
}  // namespace

int CISharpnessFilter::Boost(int v, int d) {
  d = std::clamp(d, -127, 128);
  if (d < 0) return -Boost(v, -d + 1);
  // Wide arithmetic: the level is the caller's and may be large.
  const long long level = v;
  if (d < 2 * (14 - level)) return 0;
  if (d < 10 * level + 20) return static_cast<int>(std::min<long long>(127, 2 * level + d - 28));
  if (d < 22 * level + 12) return static_cast<int>(std::min<long long>(127, 22 * level + 12 - d));
  return 0;
}

CISharpnessFilter::CISharpnessFilter(int size, int level, CIPalette* palette)
    : CIFilter(palette), m_size(std::clamp(size, 0, 4)), m_level(level) {
  switch (m_size) {
    case 1: m_taps = 2, m_divisors = kTwoTaps, m_horizWeight = 2, m_vertWeight = 2; break;
    case 2: m_taps = 3, m_divisors = kThreeTaps, m_horizWeight = 3, m_vertWeight = 4; break;
    case 3: m_taps = 3, m_divisors = kThreeTaps, m_horizWeight = 5, m_vertWeight = 5; break;
    case 4: m_taps = 3, m_divisors = kThreeTaps, m_horizWeight = 6, m_vertWeight = 6; break;
    default: break;
  }
  for (int d = -127; d <= 128; ++d) m_boost[d + 127] = Boost(m_level, d);
}

int CISharpnessFilter::Open() {
  m_first = true;
  m_width = 0;
  m_held = 0;
  m_oldest = 0;
  m_raw.clear();
  m_rawDirection.clear();
  m_tapLines.clear();
  m_blurred.clear();
  return 1;
}

void CISharpnessFilter::Blur(const unsigned char* grey) {
  const int w = m_width;
  // Horizontal sum over the taps ahead of each pixel, the pixels past the
  // end taken as the last one; each term divided on its own.
  std::vector<unsigned char> h(static_cast<std::size_t>(w));
  for (int i = 0; i < w; ++i) {
    int sum = 0;
    for (int j = 0; j < m_taps; ++j) sum += grey[std::min(i + j, w - 1)] / m_divisors[j];
    h[static_cast<std::size_t>(i)] = static_cast<unsigned char>(sum);
  }
  if (m_first) {
    // The first line's sums fill every tap and start the blurred image.
    m_tapLines.assign(static_cast<std::size_t>(m_taps), h);
    m_blurred.assign(h.begin(), h.end());
  } else {
    std::rotate(m_tapLines.rbegin(), m_tapLines.rbegin() + 1, m_tapLines.rend());
    m_tapLines.front() = std::move(h);
  }
  // Vertical sum over the taps' lines, the newest with the first divisor;
  // then running smoothing along the line and down the image.
  int a = w > 0 ? m_blurred[0] : 0;
  for (int i = 0; i < w; ++i) {
    int sum = 0;
    for (int j = 0; j < m_taps; ++j) sum += m_tapLines[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] / m_divisors[j];
    sum &= 0xff;
    a = (sum + a * (m_horizWeight - 1)) / m_horizWeight;
    int& b = m_blurred[static_cast<std::size_t>(i)];
    b = (a + b * (m_vertWeight - 1)) / m_vertWeight;
  }
}

int CISharpnessFilter::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  if (m_size == 0 || m_level == 0) return PutNext(line);
  const int type = line->GetDataType();
  if (type != CI_DT_GREY && type != CI_DT_RGB && type != CI_DT_BGR) return Fail(CI_ERR_DATA_TYPE);
  const int width = line->GetWidth() > 0 ? line->GetWidth() : 0;
  const int bytes = type == CI_DT_GREY ? 1 : 3;
  if (int64_t{width} * bytes > GetLineBufferSize()) return FailFromCore(ci_err(CI_E_COMPLEX), "CISharpnessFilter");
  const unsigned char* source = line->GetBuffer();
  if (width > 0 && !source) return Fail(CI_ERR_DATA_TYPE);
  if (!m_first && (type != m_dataType || width != m_width)) return Fail(CI_ERR_DATA_TYPE);

  if (m_first) {
    m_dataType = type;
    m_width = width;
    m_bytes = bytes;
    // At least one byte a line, so that an empty line still points somewhere.
    m_raw.assign(static_cast<std::size_t>(m_size),
                 std::vector<unsigned char>(std::max<std::size_t>(static_cast<std::size_t>(width) * bytes, 1)));
    m_rawDirection.assign(static_cast<std::size_t>(m_size), CI_DIR_FORWARD);
    m_grey.assign(static_cast<std::size_t>(width), 0);
  }

  // The raw line goes into the ring behind the lines held.
  const int slot = (m_oldest + m_held) % m_size;
  std::vector<unsigned char>& raw = m_raw[static_cast<std::size_t>(slot)];
  const int distance = std::max(line->GetDistance(), bytes);
  for (int i = 0; i < width; ++i)
    std::memcpy(&raw[static_cast<std::size_t>(i) * bytes], source + static_cast<std::ptrdiff_t>(i) * distance,
                static_cast<std::size_t>(bytes));
  m_rawDirection[static_cast<std::size_t>(slot)] = line->GetDirection();
  ++m_held;

  for (int i = 0; i < width; ++i) m_grey[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(i) * bytes + (bytes == 3 ? 1 : 0)];
  Blur(m_grey.data());
  m_first = false;

  if (m_held < m_size) return 1;
  return PassOldest();
}

int CISharpnessFilter::Process() {
  if (m_held == 0) return 0;
  return PassOldest();
}

int CISharpnessFilter::PassOldest() {
  unsigned char* buffer = GetLineBuffer();
  if (!buffer) return Fail(CI_ERR_PIPE);
  const std::vector<unsigned char>& raw = m_raw[static_cast<std::size_t>(m_oldest)];
  const CIDirection direction = m_rawDirection[static_cast<std::size_t>(m_oldest)];
  m_oldest = (m_oldest + 1) % m_size;
  --m_held;

  const int w = m_width;
  const int b = m_bytes;
  const int judged = b == 3 ? 1 : 0;
  for (int i = 0; i < w; ++i) {
    const int blurred = m_blurred[static_cast<std::size_t>(std::min(i + m_size, w - 1))];
    const unsigned char* pixel = &raw[static_cast<std::size_t>(i) * b];
    const int d = std::clamp(pixel[judged] - blurred, -127, 128);
    const int boost = m_boost[d + 127];
    for (int c = 0; c < b; ++c)
      buffer[i * b + c] = static_cast<unsigned char>(std::clamp(pixel[c] + boost, 0, 255));
  }
  CIImageData out(buffer, w, b, m_dataType);
  out.SetDirection(direction);
  return PutNext(&out);
}
