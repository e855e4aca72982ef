// Rotation spool in a file: the head with zeros first, a record for every
// line that holds bytes, the head again with the line count at the close.
#include "formats/internal/rotate.h"

#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("rotate.cpp 1.0");

namespace {

// Module state: one spool is written at a time.
struct Writer {
  std::FILE* stream = nullptr;  // none until the first stored line
  int64_t start = 0;            // file offset of the head
  ci_pixdesc desc{};
  int32_t resolution = 0;
  int32_t width = 0;
};

Writer g_w;

int FileWrite(const void* data, size_t n) {
  return n == 0 || std::fwrite(data, 1, n, g_w.stream) == n ? 0 : ci_err(CI_E_DISK_FULL);
}

// The head: the descriptor and, once the spool is complete, its numbers.
int rotate_write_head(bool complete, int lines, int rotation) {
  return complete ? rotate_header(g_w.stream, g_w.start, g_w.desc, g_w.resolution, lines, g_w.width, rotation)
                  : rotate_header(g_w.stream, g_w.start, g_w.desc, 0, 0, 0, 0);
}

}  // namespace

int rotate_header(std::FILE* stream, int64_t start, const ci_pixdesc& desc, int resolution, int lines, int width,
                  int rotation) {
  uint8_t head[rotate_head_size];
  raster::put_le32(head + rotate_kind_at, uint32_t(desc.kind));
  raster::put_le32(head + rotate_form_at, uint32_t(desc.form));
  raster::put_le32(head + rotate_palkind_at, uint32_t(desc.palkind));
  std::memcpy(head + rotate_palette_at, desc.palette, sizeof desc.palette);
  raster::put_le32(head + rotate_resolution_at, uint32_t(resolution));
  raster::put_le32(head + rotate_lines_at, uint32_t(lines));
  raster::put_le32(head + rotate_width_at, uint32_t(width));
  raster::put_le32(head + rotate_rotation_at, uint32_t(rotation));
  if (!stream || fseeko(stream, start, SEEK_SET) != 0 || std::fwrite(head, 1, sizeof head, stream) != sizeof head ||
      fseeko(stream, 0, SEEK_END) != 0)
    return ci_err(CI_E_DISK_FULL);
  return rotate_head_size;
}

int rotate_write(ci_io* io, int rotation) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  if (!line->buffer) {
    // Closing call: the head with the lines stored.
    int result = 0;
    if (g_w.stream) {
      result = rotate_write_head(true, chan->lines_done, rotation);
      if (result >= 0) result = std::fflush(g_w.stream) != 0 || std::ferror(g_w.stream) ? ci_err(CI_E_DISK_FULL) : 0;
    }
    g_w = Writer{};
    return result;
  }
  // An empty line is not stored (and so does not count).
  if (line->length <= 0) return 0;
  if (chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    g_w = Writer{};
    if (!chan->stream) return ci_err(CI_E_SEEK);
    g_w.stream = chan->stream;
    const off_t at = ftello(g_w.stream);
    g_w.start = at < 0 ? 0 : at;
    g_w.desc = line->pixdesc;
    g_w.resolution = line->resolution;
    g_w.width = int32_t(ci_image_width(io, im_width_line(line)));
    const int result = rotate_write_head(false, 0, 0);
    if (result < 0) {
      g_w = Writer{};
      return result;
    }
  }
  uint8_t size[rotate_record_head];
  raster::put_le32(size, uint32_t(line->length));
  int result = FileWrite(size, sizeof size);
  if (result == 0) result = FileWrite(line->buffer, size_t(line->length));
  return result < 0 ? result : line->length;
}
