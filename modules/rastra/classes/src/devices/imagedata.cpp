// Image lines, the pixel iterator, the sub-line copy, the line's core
// descriptor and the bitmap row converters.
#include "rastra_imagedata.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "rastra_im.h"

namespace {

// Describes lines of pixels in several layouts, walks them and copies parts of them. A CIImageData
// points into a buffer it does not own; a CIImageDataIterator steps along such a line, and the
// sub-line constructor copies pixels from the iterator's place into a buffer that
// SubLineBufferLength measures. The free functions at the end turn a line's type into the core's
// descriptor and write rows as blue, green, red or packed bits. Lengths are computed in 64 bits
// and clamped to 0..INT_MAX, so that a huge width cannot wrap into a small size.
int ClampLength(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, 0, INT_MAX)); }

// A type of 0 asks for a choice by distance: pixels at most one byte apart are taken as planes,
// wider ones as interleaved RGB.
int DefaultType(int dataType, int distance) {
  if (dataType != 0) return dataType;
  return distance <= 1 ? CI_DT_PLANES : CI_DT_RGB;
}

bool IsFourBit(int dataType) { return dataType == CI_DT_PAL16_RGB || dataType == CI_DT_PAL16_BGR; }

// Types whose pixels are not a whole byte or more: the iterator moves one
// pointer through them.
bool IsSubByte(int dataType) {
  return dataType == CI_DT_RUNLENGTH || dataType == CI_DT_PACKED || IsFourBit(dataType);
}

int BytesPerPixel(int dataType) { return dataType == CI_DT_RGB || dataType == CI_DT_BGR ? 3 : 1; }

// The pixels a sub-line copy of `length` takes from the iterator.
int CopyLength(const CIImageDataIterator& from, int length) {
  const int left = std::max(from.PixelsLeft(), 0);
  return length < 0 || length > left ? left : length;
}

// The bytes from the first to the last of `length` pixels of one component
// run (a plane, or interleaved pixels), with the distance between pixels.
int64_t Span(int length, int distance, int bytesPerPixel) {
  if (length <= 0) return 0;
  // The last pixel counts with its own bytes only: 10 RGB pixels at distance 3 take 9 * 3 + 3 =
  // 30, a plane of 10 at distance 4 takes 9 * 4 + 1 = 37.
  return int64_t{length - 1} * std::max(distance, 0) + bytesPerPixel;
}

// Three equal pointers mean one plane serves all components; it is then measured and copied once,
// not three times.
bool SeparatePlanes(const CIImageData& line, const unsigned char* r, const unsigned char* g,
                    const unsigned char* b) {
  return line.GetDataType() == CI_DT_PLANES && !(g == r && b == r);
}

}  // namespace

// ---------------------------------------------------------------------------
// CIImageData

CIImageData::CIImageData(unsigned char* r, unsigned char* g, unsigned char* b, int width, int distance,
                         int dataType)
    : m_dataType(DefaultType(dataType, distance)), m_width(width), m_distance(distance), m_r(r), m_g(g), m_b(b) {}

CIImageData::CIImageData(unsigned char* buffer, int width, int distance, int dataType)
    : m_dataType(DefaultType(dataType, distance)), m_width(width), m_distance(distance) {
  // Needs m_dataType already set, since the type decides which end of the pixel red lies at.
  SetPointers(buffer);
}

CIImageData::CIImageData(unsigned char* buffer, int distance, int dataType) : CIImageData(buffer, 0, distance, dataType) {}

void CIImageData::SetPointers(unsigned char* buffer) {
  if (!buffer) {
    m_r = m_g = m_b = nullptr;
  } else if (m_dataType == CI_DT_BGR) {
    m_r = buffer + 2, m_g = buffer + 1, m_b = buffer;
  } else {
    m_r = buffer, m_g = buffer + 1, m_b = buffer + 2;
  }
}

// Packed and 16-colour widths round up to whole bytes: 10 packed pixels take 2, 5 nibbles take 3.
// A run-length line is measured by its content, so it must end in a 0 byte, which is counted.
int CIImageData::GetBufferLength() const {
  const int64_t width = std::max(m_width, 0);
  switch (m_dataType) {
    case CI_DT_RUNLENGTH: return m_r ? ClampLength(int64_t(std::strlen(reinterpret_cast<const char*>(m_r))) + 1) : 0;
    case CI_DT_PACKED: return ClampLength((width + 7) / 8);
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR: return ClampLength((width + 1) / 2);
    default: return ClampLength(int64_t{m_distance} * width);
  }
}

int CIImageData::GetBytesPerPixel() const { return BytesPerPixel(m_dataType); }

unsigned char* CIImageData::GetBuffer() const { return m_dataType == CI_DT_BGR ? m_b : m_r; }

void CIImageData::SetBuffer(unsigned char* buffer, int width) {
  SetPointers(buffer);
  // A width of 0 keeps the earlier one, so a line can be moved to another buffer without restating
  // it.
  if (width != 0) m_width = width;
}

int CIImageData::ScaleWidth(LONG factor) {
  // The factor is in ten-thousandths and the result is cut toward zero: 5000 on a width of 301
  // gives 150.
  const int64_t scaled = int64_t{factor} * m_width / 10000;
  m_width = static_cast<int>(std::clamp<int64_t>(scaled, INT_MIN, INT_MAX));
  return m_width;
}

// An upper bound with room to spare, unlike GetBufferLength: 1728 packed pixels fill 216 bytes,
// but 218 are given here; 100 RGB pixels get 900 rather than 300.
int CIImageData::GetMaxBufferSize(int dataType, int width) {
  const int64_t w = std::max(width, 0);
  switch (dataType) {
    case CI_DT_RUNLENGTH: return ClampLength(w + 3);
    case CI_DT_PACKED: return ClampLength((w + 23) / 8);
    case CI_DT_RGB:
    case CI_DT_BGR: return ClampLength(3 * (w + 200));
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR: return ClampLength((w + 9) / 2);
    case CI_DT_PAL256_RGB:
    case CI_DT_GREY:
    case CI_DT_PAL256_BGR: return ClampLength(w + 200);
    default: return ClampLength(w + 2);
  }
}

// Gives the bytes the sub-line constructor may write for the same iterator and length, so the two
// must change together. For runs, each byte written covers at least one pixel, hence one byte per
// pixel and one for the closing 0.
int CIImageData::SubLineBufferLength(const CIImageDataIterator& from, int length) {
  const CIImageData& line = from.Line();
  length = CopyLength(from, length);
  switch (line.m_dataType) {
    case CI_DT_RUNLENGTH: return ClampLength(int64_t{length} + 1);
    case CI_DT_PACKED: return ClampLength((int64_t{length} + 7) / 8);
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR: return ClampLength((int64_t{length} + 1) / 2);
    default: break;
  }
  const int64_t span = Span(length, line.m_distance, line.GetBytesPerPixel());
  return ClampLength(SeparatePlanes(line, from.m_r, from.m_g, from.m_b) ? 3 * span : span);
}

// `destination` must hold SubLineBufferLength(from, length) bytes. The iterator stays where it is.
// A null destination gives a line with type, distance and width but no pixels.
CIImageData::CIImageData(unsigned char* destination, const CIImageDataIterator& from, int length) {
  const CIImageData& source = from.Line();
  length = CopyLength(from, length);
  m_dataType = source.m_dataType;
  m_direction = source.m_direction;
  m_distance = source.m_distance;
  m_width = length;
  m_r = m_g = m_b = destination;
  if (!destination) return;

  switch (m_dataType) {
    case CI_DT_RUNLENGTH: {
      // The rest of the current run, then whole runs, the last one cut.
      unsigned char* out = destination;
      const unsigned char* run = from.m_r;
      int wanted = length;
      int passed = from.m_count;
      while (wanted > 0 && run && *run != 0) {
        // With 2 pixels passed in a run 0x85 and 6 wanted, the first byte out is 0x83; a following
        // run 0x0A is cut to 0x03. The top bit goes over unchanged, and `passed` counts for the
        // first run only.
        const int take = std::min((*run & 0x7F) - passed, wanted);
        if (take > 0) {
          *out++ = static_cast<unsigned char>((*run & 0x80) | take);
          wanted -= take;
        }
        passed = 0;
        ++run;
      }
      *out = 0;
      // A line whose runs end early holds fewer pixels.
      m_width = length - wanted;
      return;
    }
    case CI_DT_PACKED: {
      // The position as a bit number from the line's start. m_count may stand at 8 on the byte
      // before, which gives the same number as 0 on the next.
      const int64_t startBit = (from.m_r - source.m_r) * int64_t{8} + from.m_count;
      const int64_t sourceBits = std::max(source.m_width, 0);
      const int64_t bytes = (int64_t{length} + 7) / 8;
      const int64_t sourceBytes = (sourceBits + 7) / 8;
      const unsigned char* in = source.m_r;
      for (int64_t i = 0; i < bytes; ++i) {
        // Eight bits from `at` on; the bits past the source line's end are 0.
        const int64_t at = startBit + i * 8;
        const int64_t index = at / 8;
        const int shift = static_cast<int>(at % 8);
        const unsigned high = in && index < sourceBytes ? in[index] : 0;
        const unsigned low = in && index + 1 < sourceBytes ? in[index + 1] : 0;
        // At a shift of 3, the lower five bits of one byte move up and the top three of the next
        // fill in behind them.
        unsigned value = (high << shift | (shift ? low >> (8 - shift) : 0)) & 0xFF;
        const int64_t valid = sourceBits - at;
        // With 3 valid bits the mask is 0xFF00 >> 3, low byte 0xE0, which keeps the top three. The
        // limit is the source line's width, not `length`.
        if (valid < 8) value &= valid <= 0 ? 0 : (0xFF00u >> valid) & 0xFF;
        destination[i] = static_cast<unsigned char>(value);
      }
      return;
    }
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR: {
      const int64_t start = (from.m_r - source.m_r) * int64_t{2} + from.m_count;
      const int64_t sourceNibbles = std::max(source.m_width, 0);
      const unsigned char* in = source.m_r;
      // The nibbles are OR-ed in below, so the bytes must start at 0; an odd length leaves the
      // last low nibble 0.
      std::memset(destination, 0, static_cast<size_t>((int64_t{length} + 1) / 2));
      for (int64_t i = 0; i < length; ++i) {
        const int64_t at = start + i;
        if (!in || at >= sourceNibbles) break;
        // The even pixel lies in the high nibble, in the source and in the copy alike.
        const unsigned nibble = (at % 2 == 0 ? in[at / 2] >> 4 : in[at / 2]) & 0x0F;
        destination[i / 2] |= static_cast<unsigned char>(i % 2 == 0 ? nibble << 4 : nibble);
      }
      return;
    }
    default: break;
  }

  const int64_t span = Span(length, m_distance, GetBytesPerPixel());
  if (span == 0) {
    SetPointers(destination);
    return;
  }
  if (SeparatePlanes(source, from.m_r, from.m_g, from.m_b)) {
    // The planes are packed one behind the other, `span` bytes apart. Bytes between pixels are
    // copied along, since the new line keeps the source's distance.
    std::memcpy(destination, from.m_r, static_cast<size_t>(span));
    std::memcpy(destination + span, from.m_g, static_cast<size_t>(span));
    std::memcpy(destination + 2 * span, from.m_b, static_cast<size_t>(span));
    m_r = destination, m_g = destination + span, m_b = destination + 2 * span;
    return;
  }
  // The copy must start at the pixel's lowest address, which is blue in BGR order.
  const unsigned char* low = m_dataType == CI_DT_BGR ? from.m_b : from.m_r;
  std::memcpy(destination, low, static_cast<size_t>(span));
  SetPointers(destination);
}

// ---------------------------------------------------------------------------
// CIImageDataIterator

CIImageDataIterator::CIImageDataIterator(CIImageData& line)
    : m_line(&line), m_r(line.m_r), m_g(line.m_g), m_b(line.m_b) {
  if (IsSubByte(line.m_dataType)) m_g = m_b = m_r;
  if (line.m_dataType == CI_DT_RUNLENGTH) SettleRun();
}

// Moves past used-up and empty runs, so that m_r rests on a run with pixels left or on the closing
// 0, which it does not pass.
void CIImageDataIterator::SettleRun() {
  if (!m_r) return;
  while (*m_r != 0 && (*m_r & 0x7F) <= m_count) {
    ++m_r;
    m_count = 0;
  }
  m_g = m_b = m_r;
}

// Returns 1 while there is a pixel to stand on. The first call stays on the first pixel, so a loop
// can call before each use; the pointers move from the second call on.
int CIImageDataIterator::operator()() {
  if (m_position >= m_line->m_width) return 0;
  ++m_position;
  if (m_position == 1) return 1;
  switch (m_line->m_dataType) {
    case CI_DT_RUNLENGTH:
      // When the runs end before the width, the pointer stays on the 0 byte while the position
      // still counts up.
      if (m_r && *m_r != 0) {
        ++m_count;
        SettleRun();
      }
      break;
    case CI_DT_PACKED:
      if (++m_count > 8) {
        ++m_r;
        m_count = 1;
      }
      m_g = m_b = m_r;
      break;
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR:
      // m_count is 0 on the high nibble and 1 on the low one; the byte advances after the low one.
      if (m_count == 0) {
        m_count = 1;
      } else {
        ++m_r;
        m_count = 0;
      }
      m_g = m_b = m_r;
      break;
    default: {
      const int d = m_line->m_distance;
      m_r += d, m_g += d, m_b += d;
      break;
    }
  }
  return 1;
}

// Stops with 0 when the line ends on the way, and the steps made so far stand. With n of 0 or less
// nothing moves and the result is 1.
int CIImageDataIterator::operator+(int n) {
  for (int i = 0; i < n; ++i)
    if (!(*this)()) return 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Descriptors and rows

int LineDescriptorFromDataType(const CIImageData* line, const CIPalette* palette, ci_pixdesc* desc) {
  // A 0 result, here or for a type without a case, leaves `desc` untouched.
  if (!line || !desc) return 0;
  int kind, form, palkind = CI_PAL_NONE;
  switch (line->GetDataType()) {
    case CI_DT_RUNLENGTH: kind = CI_KIND_BILEVEL, form = CI_FORM_RUNS; break;
    case CI_DT_PACKED: kind = CI_KIND_BILEVEL, form = CI_FORM_PACKED; break;
    case CI_DT_RGB: kind = CI_KIND_COLOUR, form = CI_FORM_RGB; break;
    case CI_DT_BGR: kind = CI_KIND_COLOUR, form = CI_FORM_BGR; break;
    case CI_DT_PAL16_RGB: kind = CI_KIND_COLOUR, form = CI_FORM_RGB, palkind = CI_PAL_16; break;
    case CI_DT_PAL256_RGB: kind = CI_KIND_COLOUR, form = CI_FORM_RGB, palkind = CI_PAL_256; break;
    case CI_DT_GREY: kind = CI_KIND_GREY, form = 0; break;
    case CI_DT_PAL16_BGR: kind = CI_KIND_COLOUR, form = CI_FORM_BGR, palkind = CI_PAL_16; break;
    case CI_DT_PAL256_BGR: kind = CI_KIND_COLOUR, form = CI_FORM_BGR, palkind = CI_PAL_256; break;
    default: return 0;
  }
  desc->kind = kind;
  desc->form = form;
  desc->palkind = palkind;
  if (palkind != CI_PAL_NONE && palette) {
    // The core reads palette entries in the descriptor's component order.
    std::memset(desc->palette, 0, sizeof desc->palette);
    const int size = PaletteToTriplets(palette, &desc->palette[0][0]);
    // PaletteToTriplets writes red first, so the outer two components are swapped for BGR.
    if (form == CI_FORM_BGR)
      for (int i = 0; i < size; ++i) std::swap(desc->palette[i][0], desc->palette[i][2]);
  }
  return 1;
}

// Reads through the three component pointers, so interleaved lines of either order and planes all
// work. `row` must hold three bytes a pixel.
void RgbLineToBgr(const CIImageData* line, unsigned char* row) {
  if (!line || !row || line->GetWidth() <= 0) return;
  const unsigned char* r = &line->R();
  const unsigned char* g = &line->G();
  const unsigned char* b = &line->B();
  const std::ptrdiff_t distance = line->GetDistance();
  for (int i = 0; i < line->GetWidth(); ++i) {
    row[3 * i] = b[i * distance];
    row[3 * i + 1] = g[i * distance];
    row[3 * i + 2] = r[i * distance];
  }
}

void PaletteLineToBgr(const unsigned char* indexes, int count, const CIPalette* palette, unsigned char* row) {
  if (!indexes || !palette || !row) return;
  for (int i = 0; i < count; ++i) {
    const RGBTRIPLE c = palette->GetColor(indexes[i]);
    row[3 * i] = c.rgbtBlue;
    row[3 * i + 1] = c.rgbtGreen;
    row[3 * i + 2] = c.rgbtRed;
  }
}

int RunLengthLineToPacked(const CIImageData* line, unsigned char* row, int capacity) {
  if (!line || !row || line->GetDataType() != CI_DT_RUNLENGTH || !line->GetBuffer()) return 0;
  ci_pixdesc source{};
  source.kind = CI_KIND_BILEVEL;
  source.form = CI_FORM_RUNS;
  ci_pixdesc target{};
  target.kind = CI_KIND_BILEVEL;
  target.form = CI_FORM_PACKED;
  // The length passed leaves out the closing 0, so the core gets run bytes only.
  return im_convert(row, capacity, &target, line->GetBuffer(), line->GetBufferLength() - 1, &source);
}
