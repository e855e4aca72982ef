// The packets of a line are read in the file's order and bounded by the end
// of the image data (the description block, when the directory states it),
// so that a line never reads the trailer; pixels are placed only inside the
// line.
#include "formats/cad/igsfr.h"

#include <cstring>

#include "formats/cad/igs.h"
#include "formats/cad/imagesys_directory.h"

CI_MODULE_ID("igsfr 01.02");

namespace {

using imagesys::Directory;

constexpr int kDefaultResolution = 300;
constexpr int kLeastEntries = 2;
constexpr uint8_t kWhite = 255;
// Bytes a packet holds at most: its 16-bit count evened.
constexpr size_t kMostPacketBytes = 0x10000;

struct Reader {
  std::FILE* file = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolution = kDefaultResolution;
  int64_t position = 0;  // the next byte of the image data
  int64_t data_end = 0;
  int32_t line = 0;
  ci_buf packet;
};
Reader g_reader;

void Reset(Reader& r) {
  ci_buf packet = r.packet;  // kept for the next image
  r = Reader{};
  r.packet = packet;
}

// The directory, when the file ends in one: the resolution and where the
// image data end. 0, or core error 8 when the file cannot be read.
int ReadDirectory(Reader& r, std::FILE* stream) {
  int64_t size = 0;
  uint8_t raw[imagesys::kDirectory];
  const int got = imagesys::ReadTrailer(stream, size, raw);
  if (got < 0) return ci_err(CI_E_CORRUPT);
  r.data_end = size;
  if (got == 0) return 0;
  const Directory d = imagesys::ParseDirectory(raw);
  if (!d.signed_ || d.version < imagesys::kVersion || d.count < kLeastEntries) return 0;
  const int64_t trailer = size - imagesys::kDirectory;
  const int64_t imageEnd = d.entry[0].length;
  r.data_end = imageEnd > imagesys::kHead && imageEnd <= trailer ? imageEnd : trailer;
  uint8_t description[igs_description_bytes];
  const int64_t read = imagesys::ReadBlock(stream, d.entry[1], description, sizeof description, trailer);
  if (read < 0) return ci_err(CI_E_CORRUPT);
  const int dpi = imagesys::ResolutionOf(description, read);
  if (dpi > 0) {
    r.resolution = dpi;
  }
  return 0;
}

// Reads n bytes of the image data: false when they pass its end.
bool Take(Reader& r, void* into, size_t n) {
  if (r.position + int64_t(n) > r.data_end) return false;
  if (!raster::read_exact(r.file, into, n)) return false;
  r.position += int64_t(n);
  return true;
}

}  // namespace

int igsfr_open(std::FILE* file) {
  Reader& r = g_reader;
  Reset(r);
  r.file = file;
  const int read = ReadDirectory(r, file);
  if (read < 0) return read;
  uint8_t head[imagesys::kHead];
  if (fseeko(file, 0, SEEK_SET) != 0 || !raster::read_exact(file, head, sizeof head)) return ci_err(CI_E_CORRUPT);
  r.height = raster::be16(head);
  r.width = raster::be16(head + 2);
  r.position = imagesys::kHead;
  if (r.height > 0 && r.width <= 0) return ci_err(CI_E_CORRUPT);
  if (!ci_buf_reserve(r.packet, kMostPacketBytes)) return ci_err(CI_E_MEMORY);
  return imagesys::kHead;
}

int igsfr_valid() { return 1; }

void igsfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = r.width;
  request->height = r.height;
  request->resolution = r.resolution;
  // Counted as known, also the 300 dpi that a file without its directory
  // gets.
  request->res_known = 1;
  request->image_class = CI_CLASS_GREY;
  std::memset(&request->pixdesc, 0, sizeof request->pixdesc);
  request->pixdesc.kind = CI_KIND_GREY;
}

int igsfr_line(ci_io* io, int skip) {
  Reader& r = g_reader;
  if (r.line >= r.height) return -1;
  ci_rline* line = io->rline;
  uint8_t* out = skip ? nullptr : line->buffer;
  if (out) {
    if (line->capacity < r.width) return ci_err(CI_E_COMPLEX);
    std::memset(out, kWhite, size_t(r.width));
  }
  int64_t x = r.width;  // pixels are placed leftwards from here
  bool run = true;      // packets alternate from a run packet
  int empties = 0;
  uint8_t* bytes = r.packet.data;
  while (empties < 2) {
    uint8_t count[2];
    if (!Take(r, count, sizeof count)) return ci_err(CI_E_CORRUPT);
    const size_t n = raster::be16(count);
    const size_t stored = n + n % 2;
    if (!Take(r, bytes, stored)) return ci_err(CI_E_CORRUPT);
    empties = n == 0 ? empties + 1 : 0;
    if (run) {
      // (repeat, level) pairs; an odd last byte is the evening.
      for (size_t i = 0; i + 2 <= n; i += 2) {
        const int64_t repeat = bytes[i];
        if (repeat > x) return ci_err(CI_E_CORRUPT);
        x -= repeat;
        if (out) std::memset(out + x, bytes[i + 1], size_t(repeat));
      }
    } else {
      // n levels in (left, right) pairs, the right one placed first.
      if (int64_t(n) > x) return ci_err(CI_E_CORRUPT);
      for (size_t k = 0; k < n; ++k) {
        --x;
        if (out) out[x] = bytes[k % 2 == 0 ? k + 1 : k - 1];
      }
    }
    run = !run;
  }
  ++r.line;
  if (!out) return r.width;
  std::memset(&line->pixdesc, 0, sizeof line->pixdesc);
  line->pixdesc.kind = CI_KIND_GREY;
  line->length = r.width;
  return r.width;
}

int igsfr_seek(ci_io* io, int linesDone, int target) {
  (void)linesDone;
  Reader& r = g_reader;
  if (target > r.height) return -1;
  while (r.line < target) {
    const int result = igsfr_line(io, 1);
    if (result < 0) return result;
  }
  return 0;
}

void igsfr_free() {
  Reader& r = g_reader;
  ci_buf_free(r.packet);
  r = Reader{};
}
