// The rotate filter over the core's 90-degree-step rotation module.
#include "rastra_rotatefilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pipes/filterline.h"
#include "rastra_im.h"
#include "filters/rot90fil.h"

namespace {

constexpr int kRotateMask = 0x04;

bool Bit(const unsigned char* line, int64_t i) { return (line[i >> 3] >> (7 - (i & 7))) & 1; }
void SetBit(unsigned char* line, int64_t i, bool white) {
  const unsigned char mask = static_cast<unsigned char>(0x80 >> (i & 7));
  line[i >> 3] = white ? static_cast<unsigned char>(line[i >> 3] | mask) : static_cast<unsigned char>(line[i >> 3] & ~mask);
}
unsigned char Nibble(const unsigned char* line, int64_t i) {
  return (i & 1) ? (line[i >> 1] & 0x0F) : static_cast<unsigned char>(line[i >> 1] >> 4);
}
void SetNibble(unsigned char* line, int64_t i, unsigned char v) {
  unsigned char& b = line[i >> 1];
  b = (i & 1) ? static_cast<unsigned char>((b & 0xF0) | (v & 0x0F)) : static_cast<unsigned char>((b & 0x0F) | (v << 4));
}

// Keeps `count` pixels from pixel `from` of a turned line of `length` bytes
// (a run-length line without its terminator), in place; the new length (a
// run-length line's terminator written after it).
int KeepColumns(unsigned char* line, int length, int dataType, int64_t from, int64_t count) {
  switch (dataType) {
    case CI_DT_PACKED: {
      for (int64_t i = 0; i < count; ++i) SetBit(line, i, Bit(line, from + i));
      const int64_t bytes = (count + 7) / 8;
      for (int64_t i = count; i < bytes * 8; ++i) SetBit(line, i, true);
      return static_cast<int>(bytes);
    }
    case CI_DT_RUNLENGTH: {
      std::vector<unsigned char> runs;
      int64_t x = 0;
      const int64_t end = from + count;
      for (int i = 0; i < length && x < end; ++i) {
        const int64_t a = x;
        x += line[i] & 0x7F;
        int64_t n = std::min(x, end) - std::max(a, from);
        while (n > 0) {
          const int64_t piece = std::min<int64_t>(n, 127);
          runs.push_back(static_cast<unsigned char>((line[i] & 0x80) | piece));
          n -= piece;
        }
      }
      // Never longer than the line it comes from: each run byte read gives
      // at most one byte.
      std::memcpy(line, runs.data(), runs.size());
      line[runs.size()] = 0;
      return static_cast<int>(runs.size());
    }
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR: {
      for (int64_t i = 0; i < count; ++i) SetNibble(line, i, Nibble(line, from + i));
      if (count % 2) SetNibble(line, count, 0x0F);
      return static_cast<int>((count + 1) / 2);
    }
    case CI_DT_RGB:
    case CI_DT_BGR:
      std::memmove(line, line + from * 3, static_cast<size_t>(count * 3));
      return static_cast<int>(count * 3);
    default:
      std::memmove(line, line + from, static_cast<size_t>(count));
      return static_cast<int>(count);
  }
}

}  // namespace

CIRotateFilter::CIRotateFilter(int angle, int lines, CIPalette* palette)
    : CIFilter(palette), m_angle(angle), m_lines(lines < 0 ? 0 : lines) {
  im_filters_reset(kRotateMask);
}

CIRotateFilter::~CIRotateFilter() { im_filters_close(kRotateMask); }

bool CIRotateFilter::Quarter() const { return m_angle == ROT90FIL_90 || m_angle == ROT90FIL_270; }

double CIRotateFilter::GetHorizScalingFactor(int width) {
  if (m_lines == 0) return 1.5;
  if (m_angle == ROT90FIL_180) return 1.0;
  return width > 0 ? static_cast<double>(m_lines) / width : 1.0;
}

int CIRotateFilter::Put(CIImageData* line) {
  if (m_angle != ROT90FIL_90 && m_angle != ROT90FIL_180 && m_angle != ROT90FIL_270) {
    // The module would call this a full disk.
    return FailFromCore(ci_err(CI_E_HEADER), "CIRotateFilter: an angle other than 90, 180 or 270 degrees");
  }
  ci_pixdesc desc;
  if (!filterline::Describe(*line, GetPalette(), &desc)) return Fail(CI_ERR_DATA_TYPE);
  if (!m_started || m_done) {
    // The first line of an image fixes its form and width.
    m_started = true;
    m_done = false;
    m_firstOut = true;
    m_desc = desc;
    m_inWidth = line->GetWidth();
    m_line = *line;
  }
  const int result = rot90fil_line(GetLineBuffer(), GetLineBufferSize(), line->GetBuffer(), &desc,
                                   filterline::CoreLength(*line), m_angle, m_lines, m_inWidth);
  if (result == 0) return 1;
  if (result < 0) return FailFromCore(result, "CIRotateFilter");
  return PassOn(result);
}

int CIRotateFilter::Process() {
  if (m_done || !m_started) return 0;
  const int result = rot90fil_line(GetLineBuffer(), GetLineBufferSize(), nullptr, &m_desc, 0, m_angle, m_lines,
                                   m_inWidth);
  if (result <= 0) {
    m_done = true;
    m_started = false;
    if (result < -1) {
      im_filters_reset(kRotateMask);
      return FailFromCore(result, "CIRotateFilter");
    }
    return 0;
  }
  if (PassOn(result) == 0 && GetLastError() != CI_ERR_NONE) {
    m_done = true;
    m_started = false;
    im_filters_reset(kRotateMask);
    return 0;
  }
  return 1;
}

int CIRotateFilter::PassOn(int length) {
  if (m_firstOut) {
    m_firstOut = false;
    rot90fil_info info{};
    rot90fil_status(&info);
    if (Quarter()) {
      // Without a line count the module's lines are longer than the image
      // is tall: only the columns the lines reached are kept.
      m_moduleWidth = info.out_width;
      m_outWidth = static_cast<int>(m_lines > 0 ? m_lines : std::min<int64_t>(info.lines_in, info.out_width));
    } else {
      m_moduleWidth = m_inWidth;
      m_outWidth = m_inWidth;
    }
  }
  if (Quarter() && m_moduleWidth > m_outWidth) {
    // At 270 degrees the columns of the lines are the last ones.
    const int64_t from = m_angle == ROT90FIL_270 ? m_moduleWidth - m_outWidth : 0;
    KeepColumns(GetLineBuffer(), length, m_line.GetDataType(), from, m_outWidth);
  }
  CIImageData out(m_line);
  out.SetBuffer(GetLineBuffer(), 0);
  out.SetWidth(m_outWidth);
  return PutNext(&out);
}

int CIRotateFilter::Abort() {
  m_done = true;
  m_started = false;
  im_filters_reset(kRotateMask);
  return 1;
}
