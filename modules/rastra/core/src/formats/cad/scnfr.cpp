// SCN raster reader. The line table at the end of the file gives where each
// line's codes begin; it is copied into a temporary file when the file is
// opened, and each line is decoded from its codes. A line whose codes give
// more bytes than the header's bytes per line keeps that many and skips the
// rest of its codes, so that every line has the image's width.
#include "formats/cad/scnfr.h"

#include <algorithm>
#include <cstring>

#include "channel/raster_bytes.h"

CI_MODULE_ID("scnfr.cpp 1.0");

namespace {

constexpr int kHeader = 128;

// Module state: one SCN file is read at a time.
struct Reader {
  uint32_t table_at;
  uint16_t lines;
  uint16_t bytes_per_line;
  bool block_coded;
  uint16_t resolution;
  // The copy of the line table.
  std::FILE* table;
  char table_name[1024];
  int64_t entries;   // entries copied
  int64_t entry;     // index of the current entry
  int64_t current;   // offset of the current line's codes
};

Reader g_reader;

int64_t Decode(const Reader& r, uint32_t v) {
  return r.block_coded ? int64_t{v & 0xFFFF} * 128 + (v >> 16) : int64_t{v};
}

// The entry after the current one (where the current line's codes end);
// false when there is none. Read at its place, so that a line that failed
// is tried again from its own entry.
bool NextEntry(Reader& r, int64_t& offset) {
  if (!r.table || r.entry + 1 >= r.entries) return false;
  const int64_t at = (r.entry + 1) * 4;
  if (ftello(r.table) != at && fseeko(r.table, at, SEEK_SET) != 0) return false;
  uint8_t e[4];
  if (!raster::read_exact(r.table, e, sizeof e)) return false;
  offset = Decode(r, raster::le32(e));
  return true;
}

// Decodes the codes of one line (`count` bytes) into `out`, bytes_per_line
// bytes; false when they run past their end.
bool DecodeLine(const Reader& r, const uint8_t* in, int64_t count, uint8_t* out) {
  const int64_t width = r.bytes_per_line;
  int64_t p = 0;  // bytes the codes gave
  int64_t i = 0;
  auto put = [&](uint8_t v, int64_t n) {
    if (p < width) std::memset(out + p, v, static_cast<size_t>(std::min(n, width - p)));
    p += n;
  };
  while (i < count) {
    const uint8_t code = in[i++];
    int64_t n = code & 0x1F;
    const int kind = code >> 5;
    if (kind == 2 || kind == 3) {
      // One edge byte.
      const int k = (code >> 1) & 7;
      put((code & 0x20) ? static_cast<uint8_t>((1 << k) - 1) : static_cast<uint8_t>(0xFF << k), 1);
      continue;
    }
    if (kind & 1) {
      if (i >= count) return false;
      n = n * 256 + in[i++];
    }
    switch (kind) {
      case 0:
      case 1: put(0x00, n); break;
      case 6:
      case 7: put(0xFF, n); break;
      default:
        if (n > count - i) return false;
        if (p < width) std::memcpy(out + p, in + i, static_cast<size_t>(std::min(n, width - p)));
        p += n;
        i += n;
        break;
    }
  }
  if (p < width) std::memset(out + p, 0x00, static_cast<size_t>(width - p));
  return true;
}

}  // namespace

int scnfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  uint8_t h[kHeader];
  if (!raster::read_exact(stream, h, sizeof h)) return ci_err(CI_E_HEADER);
  r.table_at = raster::le32(h);
  r.lines = raster::le16(h + 4);
  r.bytes_per_line = raster::le16(h + 6);
  r.block_coded = raster::le16(h + 122) == 0xAAAA;
  r.resolution = raster::le16(h + 124);
  r.entries = 0;
  r.entry = 0;
  r.current = kHeader;
  return kHeader;
}

int scnfr_index(std::FILE* stream) {
  Reader& r = g_reader;
  const int64_t back = ftello(stream);
  if (r.table) {
    std::rewind(r.table);
  } else {
    r.table = ci_tmpfile(r.table_name, sizeof r.table_name);
    if (!r.table) return ci_err(CI_E_TMPFILE);
  }
  r.entries = 0;
  if (fseeko(stream, r.table_at, SEEK_SET) == 0) {
    uint8_t e[4];
    while (raster::read_exact(stream, e, sizeof e)) {
      if (!raster::write_exact(r.table, e, sizeof e)) return ci_err(CI_E_TMPFILE);
      ++r.entries;
    }
  }
  std::fflush(r.table);
  std::rewind(r.table);
  if (back >= 0) fseeko(stream, back, SEEK_SET);
  r.entry = 0;
  r.current = kHeader;
  uint8_t e[4];
  if (r.entries > 0 && raster::read_exact(r.table, e, sizeof e)) r.current = Decode(r, raster::le32(e));
  return 0;
}

int scnfr_valid() { return 1; }

void scnfr_info(o_i* request) {
  const Reader& r = g_reader;
  request->width = int32_t{r.bytes_per_line} * 8;
  request->height = r.lines;
  request->resolution = r.resolution;
  request->res_known = 1;
  request->image_class = CI_CLASS_BILEVEL;
  request->pixdesc.kind = CI_KIND_BILEVEL;
  request->pixdesc.form = CI_FORM_PACKED;
  request->pixdesc.palkind = CI_PAL_NONE;
}

int scnfr_line(ci_io* io) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  if (r.bytes_per_line > line->capacity) return ci_err(CI_E_COMPLEX);
  if (r.entry >= r.lines) return -1;
  // A line of the header's count without its table entry, or whose codes
  // do not lie in the file, is a damaged image, not its end.
  int64_t next;
  if (!NextEntry(r, next)) return ci_err(CI_E_CORRUPT);
  const int64_t count = next - r.current;
  if (count < 0 || count > io->chan->req.file_length) return ci_err(CI_E_CORRUPT);
  ci_buf& work = io->chan->slot_a.buf;
  if (!ci_buf_reserve(work, static_cast<size_t>(std::max<int64_t>(count, 1)))) return ci_err(CI_E_MEMORY);
  std::FILE* f = io->chan->stream;
  if (ftello(f) != r.current && fseeko(f, r.current, SEEK_SET) != 0) return ci_err(CI_E_CORRUPT);
  if (!raster::read_exact(f, work.data, static_cast<size_t>(count))) return ci_err(CI_E_CORRUPT);
  if (!DecodeLine(r, work.data, count, line->buffer)) return ci_err(CI_E_CORRUPT);
  ++r.entry;
  r.current = next;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_PACKED;
  line->pixdesc.palkind = CI_PAL_NONE;
  line->length = r.bytes_per_line;
  return r.bytes_per_line;
}

int scnfr_seek(ci_io* io, int linesDone, int target) {
  ci_buf& scratch = io->chan->slot_b.buf;
  if (!ci_buf_reserve(scratch, std::max<size_t>(g_reader.bytes_per_line, 1))) return ci_err(CI_E_MEMORY);
  ci_rline line{};
  line.buffer = scratch.data;
  line.capacity = static_cast<int32_t>(scratch.size);
  ci_io step{&line, nullptr, io->chan};
  for (int at = linesDone; at < target; ++at) {
    const int result = scnfr_line(&step);
    if (result < 0) return result;
  }
  return 0;
}

void scnfr_free() {
  Reader& r = g_reader;
  if (r.table) ci_tmpclose(r.table, r.table_name);
  r.table = nullptr;
  r.entries = 0;
}
