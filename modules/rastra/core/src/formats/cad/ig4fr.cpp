// The strips are read as regions of the file: from a strip's offset up to
// the next strip's (or the end of the image data), so that a damaged strip
// never decodes into its neighbour, and a seek passes over whole strips by
// their offsets.
#include "formats/cad/ig4fr.h"

#include <cstring>

#include "codecs/grp4fr.h"
#include "formats/cad/ig4.h"
#include "formats/cad/imagesys_directory.h"

CI_MODULE_ID("ig4fr 01.02");

namespace {

using imagesys::Directory;
using imagesys::Entry;

constexpr int kDefaultResolution = 300;
constexpr int kLeastEntries = 3;
constexpr uint16_t kImageType = 1;
constexpr uint16_t kImageCode = 5;
constexpr uint16_t kDescriptionType = 2;
constexpr uint16_t kIndexType = 3;
constexpr uint16_t kIndexCode = 517;
// The bits of an end-of-line code: eleven 0 bits and a 1.
constexpr int kEolBits = 12;

struct Reader {
  std::FILE* file = nullptr;
  bool valid = false;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolution = kDefaultResolution;
  int32_t lines_per_strip = 0;
  uint32_t offsets[ig4_most_strips] = {};
  int64_t data_end = 0;  // where the image data end (the description block)
  g4_decoder dec;
  int32_t line = 0;       // lines delivered or passed
  bool in_strip = false;  // the decoder works on the strip of `line`
  bool ended = false;     // an end-of-line code ended the image
};
Reader g_reader;

void Reset(Reader& r) {
  g4_decoder_free(r.dec);
  r = Reader{};
}

// The directory, when it is the format's: the description block and the
// strip index. 0 (r.valid telling whether the entries matched) or core
// error 8.
int ReadDirectory(Reader& r, std::FILE* stream) {
  int64_t size = 0;
  uint8_t raw[imagesys::kDirectory];
  if (imagesys::ReadTrailer(stream, size, raw) != 1) return ci_err(CI_E_CORRUPT);
  const Directory d = imagesys::ParseDirectory(raw);
  if (!d.signed_ || d.version < imagesys::kVersion || d.marker != imagesys::kMarker || d.count < kLeastEntries)
    return 0;
  const int64_t trailer = size - imagesys::kDirectory;

  uint8_t description[ig4_description_bytes];
  const int64_t got = imagesys::ReadBlock(stream, d.entry[1], description, sizeof description, trailer);
  if (got < 0) return ci_err(CI_E_CORRUPT);
  const int dpi = imagesys::ResolutionOf(description, got);
  if (dpi > 0) r.resolution = dpi;
  const bool sized = got >= imagesys::kWidthAt + 2;
  r.height = raster::le16(description + imagesys::kLinesAt);
  r.width = raster::le16(description + imagesys::kWidthAt);

  const Entry* index = nullptr;
  for (int i = 2; i < d.Used() && !index; ++i)
    if (d.entry[i].Is(kIndexType, kIndexCode)) index = &d.entry[i];
  if (index) {
    uint8_t table[ig4_index_bytes];
    if (int64_t{index->offset} + ig4_index_bytes > trailer || fseeko(stream, index->offset, SEEK_SET) != 0 ||
        !raster::read_exact(stream, table, sizeof table))
      return ci_err(CI_E_CORRUPT);
    r.lines_per_strip = raster::le16(table + 2);
    for (int i = 0; i < ig4_most_strips; ++i) r.offsets[i] = raster::le32(table + 8 + 4 * i);
  }
  r.valid = index && d.entry[0].Is(kImageType, kImageCode) && d.entry[1].Is(kDescriptionType, 0);
  if (!r.valid) return 0;
  // A file whose block does not state the size, or states lines without
  // the strips to find them, cannot be read.
  if (!sized) return ci_err(CI_E_CORRUPT);
  if (r.height > 0) {
    if (r.lines_per_strip <= 0 || r.width <= 0) return ci_err(CI_E_CORRUPT);
    const int64_t strips = (int64_t{r.height} + r.lines_per_strip - 1) / r.lines_per_strip;
    if (strips > ig4_most_strips) return ci_err(CI_E_CORRUPT);
  }
  const int64_t imageEnd = d.entry[0].length;
  r.data_end = imageEnd > imagesys::kHead && imageEnd <= trailer ? imageEnd : trailer;
  return 0;
}

// Whether the bits just before `bit` are an end-of-line code.
bool EolBefore(std::FILE* stream, int64_t bit) {
  if (bit < kEolBits) return false;
  const int64_t first = bit - kEolBits;
  uint8_t bytes[3] = {};
  const int64_t from = first / 8, to = (bit + 7) / 8;
  if (fseeko(stream, from, SEEK_SET) != 0 || !raster::read_exact(stream, bytes, size_t(to - from))) return false;
  uint32_t code = 0;
  for (int64_t b = first; b < bit; ++b) {
    const int64_t k = b - from * 8;
    code = (code << 1) | ((bytes[k / 8] >> (k % 8)) & 1u);  // least significant bit first
  }
  return code == 1;
}

// Starts the decoder on the strip of line r.line: 0 or core error 8 when the
// strip's offset lies outside the image data.
int StartStrip(Reader& r) {
  const int strip = r.line / r.lines_per_strip;
  if (strip >= ig4_most_strips) return ci_err(CI_E_CORRUPT);
  const int64_t at = r.offsets[strip];
  if (at < imagesys::kHead || at >= r.data_end) return ci_err(CI_E_CORRUPT);
  int64_t end = r.data_end;
  if (strip + 1 < ig4_most_strips && r.offsets[strip + 1] > at && r.offsets[strip + 1] < end)
    end = r.offsets[strip + 1];
  if (!g4_source_file(r.dec.src, r.file, at, end - at, true) || !g4_decoder_start(r.dec, r.width))
    return ci_err(CI_E_MEMORY);
  r.in_strip = true;
  return 0;
}

// Decodes line r.line into the decoder's reference line: 0, -1 at the end
// of the image, or an error.
int Next(Reader& r) {
  if (r.ended || r.line >= r.height) return -1;
  if (r.lines_per_strip <= 0) return ci_err(CI_E_CORRUPT);
  if (r.line % r.lines_per_strip == 0) r.in_strip = false;
  if (!r.in_strip) {
    const int started = StartStrip(r);
    if (started != 0) return started;
  }
  const int result = g4_decoder_line(r.dec);
  if (result == -1) {
    // An end-of-line code ends the image; coded data that end before the
    // strip's lines do are a damaged strip.
    if (!EolBefore(r.file, g4_source_tell(r.dec.src))) return ci_err(CI_E_CORRUPT);
    r.ended = true;
    return -1;
  }
  if (result != 0) return result;
  ++r.line;
  return 0;
}

}  // namespace

int ig4fr_open(std::FILE* file) {
  Reader& r = g_reader;
  Reset(r);
  r.file = file;
  const int read = ReadDirectory(r, file);
  if (read < 0) return read;
  return imagesys::kHead;
}

int ig4fr_valid() { return g_reader.valid ? 1 : 0; }

void ig4fr_info(o_i* request) {
  const Reader& r = g_reader;
  g4_runs_info(request, r.width, r.height, r.resolution);
}

int ig4fr_line(ci_io* io) {
  Reader& r = g_reader;
  const int result = Next(r);
  if (result != 0) return result;
  ci_rline* line = io->rline;
  const int n = g4_line_runs(r.dec.reference, 0, line->buffer, line->capacity);
  if (n < 0) return n;
  g4_runs_desc(line->pixdesc);
  line->length = n;
  return n;
}

int ig4fr_seek(ci_io* io, int linesDone, int target) {
  (void)io;
  (void)linesDone;
  Reader& r = g_reader;
  if (target > r.height) return -1;
  // The strips before the target's are passed over whole.
  if (r.lines_per_strip > 0) {
    const int32_t first = target / r.lines_per_strip * r.lines_per_strip;
    if (first > r.line) {
      r.line = first;
      r.in_strip = false;
    }
  }
  while (r.line < target) {
    const int result = Next(r);
    if (result != 0) return result;
  }
  return 0;
}

void ig4fr_free() { Reset(g_reader); }
