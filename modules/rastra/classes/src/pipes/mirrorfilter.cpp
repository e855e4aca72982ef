// The mirror filter: a copy of each line mirrored with the core's im_mirror.
#include "rastra_mirrorfilter.h"

#include <cstring>

#include "pipes/filterline.h"
#include "rastra_im.h"

namespace {

bool Bit(const unsigned char* line, int i) { return (line[i >> 3] >> (7 - (i & 7))) & 1; }
void SetBit(unsigned char* line, int i, bool white) {
  const unsigned char mask = static_cast<unsigned char>(0x80 >> (i & 7));
  line[i >> 3] = white ? static_cast<unsigned char>(line[i >> 3] | mask) : static_cast<unsigned char>(line[i >> 3] & ~mask);
}

// After im_mirror the `pad` padding bits of a packed line stand in front of
// its `width` pixels: the pixels move to the start and the padding, white,
// to the end.
void MovePaddingToEnd(unsigned char* line, int width, int pad) {
  if (pad <= 0) return;
  for (int i = 0; i < width; ++i) SetBit(line, i, Bit(line, i + pad));
  for (int i = width; i < width + pad; ++i) SetBit(line, i, true);
}

// The same for a 4-bit line of an odd width: its padding nibble.
void MoveNibblePaddingToEnd(unsigned char* line, int width) {
  if (width <= 0 || width % 2 == 0) return;
  for (int i = 0; i < width; ++i) {
    const int from = i + 1;
    const unsigned char v = (from & 1) ? (line[from >> 1] & 0x0F) : (line[from >> 1] >> 4);
    unsigned char& b = line[i >> 1];
    b = (i & 1) ? static_cast<unsigned char>((b & 0xF0) | v) : static_cast<unsigned char>((b & 0x0F) | (v << 4));
  }
  line[width >> 1] = static_cast<unsigned char>(line[width >> 1] & 0xF0);
}

}  // namespace

CIMirrorFilter::CIMirrorFilter(CIPalette* palette) : CIFilter(palette) {}

int CIMirrorFilter::Put(CIImageData* line) {
  ci_pixdesc desc;
  if (!filterline::Describe(*line, GetPalette(), &desc)) return Fail(CI_ERR_DATA_TYPE);
  const int bytes = filterline::CopyLength(*line);
  if (bytes > GetLineBufferSize() || !GetLineBuffer())
    return FailFromCore(ci_err(CI_E_COMPLEX), "CIMirrorFilter: the line does not fit the line buffer");
  unsigned char* buffer = GetLineBuffer();
  if (bytes > 0) std::memcpy(buffer, line->GetBuffer(), static_cast<std::size_t>(bytes));
  im_mirror(buffer, filterline::CoreLength(*line), &desc);
  if (line->GetDataType() == CI_DT_PACKED) MovePaddingToEnd(buffer, line->GetWidth(), bytes * 8 - line->GetWidth());
  if (line->GetDataType() == CI_DT_PAL16_RGB || line->GetDataType() == CI_DT_PAL16_BGR)
    MoveNibblePaddingToEnd(buffer, line->GetWidth());
  CIImageData out(*line);
  out.SetBuffer(buffer, 0);
  return PutNext(&out);
}
