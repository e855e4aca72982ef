// The debug dump writer (CI_TYPE_BXL_DEBUG, "bxd"): records of a tag byte, a 4-byte
// little-endian length and the data, that keep every line as the core held
// it, so that reading the file back gives the same lines byte for byte.
// Header records "D" (resolution), "W" (width), "H" (expected lines), "E";
// then one "B", "R", "G" or "C" record a line (packed, run-length, grey,
// colour). Palette lines are stored with their palette applied.
#include "formats/internal/bxldf.h"

#include <climits>
#include <cstring>

#include "channel/ci_channel.h"
#include "channel/ci_dispatch.h"
#include "rastra_im.h"

CI_MODULE_ID("bxldf.cpp 1.0");

namespace {

using namespace bxldf_format;

bool PutRecord(std::FILE* stream, char tag, const void* data, int64_t length) {
  uint8_t head[kRecordHead];
  head[0] = static_cast<uint8_t>(tag);
  const uint32_t n = static_cast<uint32_t>(length);
  for (int i = 0; i < 4; ++i) head[1 + i] = static_cast<uint8_t>(n >> (8 * i));
  if (ci_fwrite(head, 1, kRecordHead, stream) != kRecordHead) return false;
  return length == 0 || ci_fwrite(data, 1, length, stream) == length;
}

bool PutWord(std::FILE* stream, char tag, int32_t value) {
  uint8_t data[kWordBytes];
  for (int i = 0; i < kWordBytes; ++i) data[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  return PutRecord(stream, tag, data, kWordBytes);
}

}  // namespace

int bxldf_write(ci_io* io, int height) {
  ci_chan* chan = io->chan;
  ci_line* line = io->line;
  if (chan->lines_done >= INT_MAX) return ci_err(CI_E_MAX_LINES);
  std::FILE* stream = chan->stream;
  if (line->length <= 0 || !line->buffer) return 0;  // the completing call: no trailer
  if (chan->lines_done <= 0) {
    if (!PutWord(stream, kResolution, line->resolution) || !PutWord(stream, kWidth, im_width_line(line)) ||
        !PutWord(stream, kHeader, height) || !PutRecord(stream, kPlainResolution, nullptr, 0))
      return ci_err(CI_E_DISK_FULL);
  }
  const uint8_t* bytes = line->buffer;
  int length = line->length;
  const ci_pixdesc& d = line->pixdesc;
  char tag;
  switch (d.kind) {
    case CI_KIND_BILEVEL: tag = d.form == CI_FORM_RUNS ? kRuns : kPacked; break;
    case CI_KIND_GREY: tag = kGrey; break;
    case CI_KIND_COLOUR: tag = kColour; break;
    default: return ci_err(CI_E_FORMAT);
  }
  if ((d.kind == CI_KIND_GREY || d.kind == CI_KIND_COLOUR) && d.palkind != CI_PAL_NONE) {
    ci_pixdesc plain{};
    plain.kind = d.kind;
    plain.form = d.kind == CI_KIND_COLOUR ? CI_FORM_RGB : 0;
    ci_slot& slot = chan->slot_b;
    const int need = im_convert_size(&plain, bytes, length, &d);
    if (!ci_buf_reserve(slot.buf, static_cast<size_t>(need))) return ci_err(CI_E_MEMORY);
    length = im_convert(slot.buf.data, static_cast<int>(slot.buf.size), &plain, bytes, length, &d);
    if (length <= 0) return length < 0 ? length : ci_err(CI_E_FORMAT);
    slot.desc = plain;
    slot.length = length;
    bytes = slot.buf.data;
  }
  if (!PutRecord(stream, tag, bytes, length)) return ci_err(CI_E_DISK_FULL);
  return line->length;
}
