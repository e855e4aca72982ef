#include "formats/cad/ig4.h"

#include <cstring>

#include "codecs/grp4.h"
#include "formats/cad/imagesys_directory.h"
#include "rastra_im.h"

CI_MODULE_ID("ig4 01.04");

namespace {

using imagesys::Entry;

// Directory entries of the image data, the description block and the strip
// index.
constexpr uint16_t kImageType = 1;
constexpr uint16_t kImageCode = 5;
constexpr uint16_t kDescriptionType = 2;
constexpr uint16_t kIndexType = 3;
constexpr uint16_t kIndexCode = 517;
constexpr int kUsedEntries = 3;
// Description block fields of this format.
constexpr uint16_t kDescriptionMark = 0x4949;
constexpr uint16_t kDescriptionSecond = 1;
constexpr int kFlagsAt = 48;
constexpr int kPlanesAt = 54;
constexpr int kKindAt = 56;
// Bytes the close adds behind the image data.
constexpr int64_t kTrailer = ig4_description_bytes + ig4_index_bytes + imagesys::kDirectory;

struct Writer {
  g4_coder coder;
  int64_t start = 0;    // the head's offset in the stream
  int64_t written = 0;  // bytes from the head on
  int32_t width = 0;
  int32_t resolution = 0;
  uint32_t offsets[ig4_most_strips] = {};
  int32_t strips = 0;
  bool started = false;
};
Writer g_writer;

// Writes bytes of the image: 0, core error 19 when the file would pass what
// its 32-bit offsets reach, or core error 23.
int Put(Writer& w, std::FILE* f, const void* data, size_t n) {
  if (w.written + int64_t(n) + kTrailer > int64_t{UINT32_MAX}) return ci_err(CI_E_COMPLEX);
  const int r = g4_write_all(f, data, n);
  if (r == 0) w.written += int64_t(n);
  return r;
}

// Hands the whole coded bytes over, bits mirrored (least significant first).
int PutCoded(Writer& w, std::FILE* f) {
  g4_bits_drain(w.coder.bits);
  g4_bits_reverse(w.coder.bits, 0);
  const size_t n = g4_bits_take(w.coder.bits);
  return Put(w, f, w.coder.bits.data, n);
}

// Completes the strip's last byte with zero bits and writes it.
int EndStrip(Writer& w, std::FILE* f) {
  g4_bits_align(w.coder.bits);
  return PutCoded(w, f);
}

int Begin(Writer& w, const ci_io* io) {
  const ci_line* line = io->line;
  std::FILE* f = io->chan->stream;
  g4_coder_free(w.coder);
  w = Writer{};
  const int64_t width = ci_image_width(io, im_width_line(line));
  if (width > imagesys::kMost16) return ci_err(CI_E_COMPLEX);
  w.width = int32_t(width > 0 ? width : 0);
  w.resolution = line->resolution;
  w.start = g4_image_start(f);
  if (!g4_coder_start(w.coder, w.width)) return ci_err(CI_E_MEMORY);
  uint8_t head[imagesys::kHead];
  imagesys::PutHead(head, 0, uint32_t(w.width));
  const int r = Put(w, f, head, sizeof head);
  if (r != 0) return r;
  w.offsets[0] = imagesys::kHead;
  w.strips = 1;
  w.started = true;
  return 0;
}

// The close: the last strip's fill, the description block, the strip index
// and the directory behind the data, then the line count into the head.
int Finish(Writer& w, std::FILE* f, int32_t lines) {
  int r = EndStrip(w, f);
  if (r != 0) return r;
  const uint32_t descriptionAt = uint32_t(w.written);
  const uint32_t indexAt = descriptionAt + ig4_description_bytes;

  uint8_t description[ig4_description_bytes] = {};
  imagesys::PutDescription(description, kDescriptionMark, kDescriptionSecond, uint32_t(lines), uint32_t(w.width),
                           w.resolution);
  raster::put_le16(description + kFlagsAt, 0xFFFF);
  raster::put_le16(description + kPlanesAt, 1);
  raster::put_le16(description + kKindAt, 1);

  uint8_t index[ig4_index_bytes] = {};
  raster::put_le16(index, uint32_t(w.strips));
  raster::put_le16(index + 2, ig4_strip_lines);
  raster::put_le16(index + 4, uint32_t(lines % ig4_strip_lines));
  for (int i = 0; i < w.strips; ++i) raster::put_le32(index + 8 + 4 * i, w.offsets[i]);

  const Entry entries[kUsedEntries] = {
      {kImageType, kImageCode, imagesys::kEntryCount, 0, 0, descriptionAt},
      {kDescriptionType, 0, imagesys::kEntryCount, 1, descriptionAt, ig4_description_bytes},
      {kIndexType, kIndexCode, imagesys::kEntryCount, 0, indexAt, ig4_index_bytes},
  };
  return imagesys::WriteTrailer(f, {{description, sizeof description}, {index, sizeof index}}, entries, kUsedEntries,
                                w.start, uint32_t(lines), uint32_t(w.width));
}

}  // namespace

int ig4_write(ci_io* io) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  std::FILE* f = chan->stream;
  Writer& w = g_writer;
  const int32_t lines = chan->lines_done;

  if (line->length <= 0 || !line->buffer) {
    if (!w.started) return 0;
    w.started = false;
    const int r = Finish(w, f, lines);
    g4_coder_free(w.coder);
    return r;
  }
  if (lines >= imagesys::kMostLines) return ci_err(CI_E_MAX_LINES);
  if (lines <= 0 || !w.started) {
    const int r = Begin(w, io);
    if (r != 0) {
      w.started = false;
      g4_coder_free(w.coder);
      return r;
    }
  } else if (lines % ig4_strip_lines == 0) {
    // A new strip: a stream of its own from a white reference line.
    if (w.strips >= ig4_most_strips) return ci_err(CI_E_MAX_LINES);
    int r = EndStrip(w, f);
    if (r == 0 && !g4_coder_start(w.coder, w.width)) r = ci_err(CI_E_MEMORY);
    if (r != 0) return r;
    w.offsets[w.strips++] = uint32_t(w.written);
  }
  int r = g4_coder_line(w.coder, line->buffer, line->length, G4_LONG_2560);
  if (r == 0) r = PutCoded(w, f);
  return r != 0 ? r : line->length;
}
