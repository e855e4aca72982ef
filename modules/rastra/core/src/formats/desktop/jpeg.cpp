// JPEG writer: compresses the lines of one image into a baseline JFIF file
// on the channel's file through the JPEG library's standard file
// destination. Bilevel, palette and grey lines become greyscale or RGB scan
// lines first. When fewer lines come than the header declared, the image is
// completed to a whole row of MCUs with copies of its last row and the frame
// height is patched afterwards.
//
// The library reports errors through an error exit that never returns. It
// jumps back (longjmp) to the one guarded function that made the library
// call; those functions are plain C-style code that holds no C++ object,
// so the jump skips no destructor. Everything else stays outside them.
#include "formats/desktop/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "channel/ci_dispatch.h"
#include "channel/raster_bytes.h"
#include "rastra_im.h"

CI_MODULE_ID("jpeg.cpp 1.0");

namespace {

constexpr int kUnknownHeight = 65500;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Module state: one JPEG image is written at a time.
struct Writer {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  bool active;          // a compressor exists and is started
  int width;            // pixels
  int components;       // 1 grey, 3 RGB
  int declared;         // image height given to the library
  int smoothing;        // input smoothing in use
  int64_t start;        // file offset of the start-of-image marker
  ci_pixdesc desc;      // descriptor of the first line, with its palette
};

Writer g_writer;

// The library's error exit: back to the guarded call in progress.
void ErrorExit(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

// Warnings and texts of the library are not shown: every failure becomes
// core error 8 for the caller.
void NoMessage(j_common_ptr) {}

struct StartParams {
  std::FILE* out;
  int width;
  int height;
  int components;
  int quality;
  int smoothing;
  int density;
};

// ---- Guarded library calls (no C++ objects below, up to the next marker).

int GuardedStart(Writer* w, const StartParams* p) {
  std::memset(&w->cinfo, 0, sizeof w->cinfo);
  w->cinfo.err = jpeg_std_error(&w->err.pub);
  w->err.pub.error_exit = ErrorExit;
  w->err.pub.output_message = NoMessage;
  if (setjmp(w->err.jump)) {
    jpeg_destroy_compress(&w->cinfo);
    return -1;
  }
  jpeg_create_compress(&w->cinfo);
  jpeg_stdio_dest(&w->cinfo, p->out);
  w->cinfo.image_width = static_cast<JDIMENSION>(p->width);
  w->cinfo.image_height = static_cast<JDIMENSION>(p->height);
  w->cinfo.input_components = p->components;
  w->cinfo.in_color_space = p->components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&w->cinfo);
  jpeg_set_quality(&w->cinfo, p->quality, TRUE);
  w->cinfo.density_unit = 1;
  w->cinfo.X_density = static_cast<UINT16>(p->density);
  w->cinfo.Y_density = static_cast<UINT16>(p->density);
  w->cinfo.smoothing_factor = p->smoothing;
  jpeg_start_compress(&w->cinfo, TRUE);
  return 0;
}

// Compresses one row; the number of rows the library took (0 or 1), or -1
// after an error (the compressor is then destroyed).
int GuardedRow(Writer* w, JSAMPROW row) {
  if (setjmp(w->err.jump)) {
    jpeg_destroy_compress(&w->cinfo);
    return -1;
  }
  JSAMPROW rows[1] = {row};
  return static_cast<int>(jpeg_write_scanlines(&w->cinfo, rows, 1));
}

// Feeds copies of `last` up to `target` rows, then sets the rows written
// and the image height back to `real` and finishes the file. 0, or -1 after
// an error; the compressor is destroyed in both cases.
int GuardedFinish(Writer* w, JSAMPROW last, unsigned target, unsigned real) {
  if (setjmp(w->err.jump)) {
    jpeg_destroy_compress(&w->cinfo);
    return -1;
  }
  JSAMPROW rows[1] = {last};
  while (w->cinfo.next_scanline < target) {
    if (jpeg_write_scanlines(&w->cinfo, rows, 1) != 1) break;
  }
  w->cinfo.next_scanline = real;
  w->cinfo.image_height = real;
  jpeg_finish_compress(&w->cinfo);
  jpeg_destroy_compress(&w->cinfo);
  return 0;
}

// ---- End of the guarded calls.

// Width in pixels and components of an image whose first line is this:
// the image's own width (ci_image_width), not the whole bytes or nibbles a
// packed line is stored in.
void Geometry(const ci_io* io, const ci_line& line, int& width, int& components) {
  const ci_pixdesc& d = line.pixdesc;
  components = d.kind == CI_KIND_COLOUR ? 3 : 1;
  int64_t pixels = line.length;
  switch (d.kind) {
    case CI_KIND_COLOUR:
      pixels = d.palkind == CI_PAL_NONE ? line.length / 3
               : d.palkind == CI_PAL_16 ? int64_t{line.length} * 2
                                        : line.length;
      break;
    case CI_KIND_GREY: pixels = d.palkind == CI_PAL_16 ? int64_t{line.length} * 2 : line.length; break;
    case CI_KIND_BILEVEL: pixels = im_width(line.buffer, line.length, &d); break;
    default: break;
  }
  const int64_t w = ci_image_width(io, pixels);
  width = w > INT32_MAX ? INT32_MAX : static_cast<int>(w);
}

// One scan line of width x components bytes from a line read by the first
// line's descriptor; pixels the line does not hold are white.
void ToScanLine(const Writer& w, const ci_line& line, uint8_t* row) {
  const ci_pixdesc& d = w.desc;
  const uint8_t* in = line.buffer;
  const int n = line.length;
  const int width = w.width;
  const int bytes = width * w.components;
  int done = 0;  // bytes of the row filled
  switch (d.kind) {
    case CI_KIND_BILEVEL:
      if (d.form == CI_FORM_RUNS) {
        for (int i = 0; i < n && in[i] != 0 && done < width; ++i) {
          const int run = in[i] & 0x7F;
          const uint8_t v = (in[i] & 0x80) ? 255 : 0;
          const int take = run < width - done ? run : width - done;
          std::memset(row + done, v, static_cast<size_t>(take));
          done += take;
        }
      } else {
        for (; done < width && done / 8 < n; ++done) row[done] = (in[done / 8] & (0x80 >> (done & 7))) ? 255 : 0;
      }
      break;
    case CI_KIND_GREY:
      if (d.palkind == CI_PAL_256) {
        for (; done < width && done < n; ++done) row[done] = raster::grey_value(d, in[done]);
      } else if (d.palkind == CI_PAL_16) {
        for (; done < width && done / 2 < n; ++done) {
          const uint8_t b = in[done / 2];
          row[done] = raster::grey_value(d, (done & 1) ? (b & 0x0F) : (b >> 4));
        }
      } else {
        done = n < width ? n : width;
        std::memcpy(row, in, static_cast<size_t>(done));
      }
      break;
    case CI_KIND_COLOUR:
      if (d.palkind == CI_PAL_NONE) {
        done = n < bytes ? n - n % 3 : bytes;
        if (d.form == CI_FORM_RGB) {
          std::memcpy(row, in, static_cast<size_t>(done));
        } else {
          for (int i = 0; i < done; i += 3) {
            row[i] = in[i + 2];
            row[i + 1] = in[i + 1];
            row[i + 2] = in[i];
          }
        }
      } else {
        const bool nibbles = d.palkind == CI_PAL_16;
        for (int x = 0; x < width; ++x) {
          const int at = nibbles ? x / 2 : x;
          if (at >= n) break;
          const int index = nibbles ? ((x & 1) ? (in[at] & 0x0F) : (in[at] >> 4)) : in[at];
          raster::palette_rgb(d, index, row + 3 * x);
          done = 3 * (x + 1);
        }
      }
      break;
    default:
      done = n < bytes ? n : bytes;
      std::memcpy(row, in, static_cast<size_t>(done));
      break;
  }
  if (done < bytes) std::memset(row + done, 0xFF, static_cast<size_t>(bytes - done));
}

// Rewrites the frame height of the finished file that starts at `start`.
int PatchHeight(std::FILE* f, int64_t start, unsigned height) {
  const int failed = ci_err(CI_E_DISK_FULL);
  if (std::fflush(f) != 0 || fseeko(f, start, SEEK_SET) != 0) return failed;
  uint8_t b[4];
  if (!raster::read_exact(f, b, 2) || b[0] != 0xFF || b[1] != 0xD8) return failed;
  for (;;) {
    if (!raster::read_exact(f, b, 4) || b[0] != 0xFF) return failed;
    const int marker = b[1];
    const int length = raster::be16(b + 2);
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC9) {
      // Past the sample precision: the image height.
      if (fseeko(f, 1, SEEK_CUR) != 0) return failed;
      raster::put_be16(b, height);
      if (fseeko(f, 0, SEEK_CUR) != 0 || !raster::write_exact(f, b, 2)) return failed;
      break;
    }
    if (marker == 0xDA || length < 2 || fseeko(f, length - 2, SEEK_CUR) != 0) return failed;
  }
  return raster::file_end(f) < 0 ? failed : 0;
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  if (!w.active) return ci_err(CI_E_CORRUPT);
  w.active = false;
  const unsigned real = w.cinfo.next_scanline;
  unsigned target = real;
  bool lowered = false;
  if (real < static_cast<unsigned>(w.declared)) {
    // Whole rows of MCUs; with input smoothing the library holds back the
    // last row group until the next one arrives, so one more is fed.
    const unsigned mcu = 8u * static_cast<unsigned>(w.cinfo.max_v_samp_factor);
    target = (real + mcu - 1) / mcu * mcu;
    if (w.smoothing > 0) target += static_cast<unsigned>(w.cinfo.max_v_samp_factor);
    if (target > static_cast<unsigned>(w.declared)) target = static_cast<unsigned>(w.declared);
    lowered = true;
  }
  // The rows past the image repeat its last row, as the library extends the
  // bottom edge of an image whose height it knows: the chroma of the last
  // rows and the last blocks then carry the picture alone, and the file is
  // the one a known height gives. The work line still holds that row (the
  // library does not change the rows it is given).
  ci_buf& buf = io->chan->slot_b.buf;
  if (GuardedFinish(&w, buf.data, target, real) != 0) return ci_err(CI_E_CORRUPT);
  if (!lowered) return std::ferror(io->chan->stream) ? ci_err(CI_E_DISK_FULL) : 0;
  return PatchHeight(io->chan->stream, w.start, real);
}

}  // namespace

int jpeg_write(ci_io* io, int height) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  ci_line* line = io->line;
  if (line->length <= 0) return Complete(io);
  if (chan->lines_done <= 0) {
    if (w.active) jpeg_destroy_compress(&w.cinfo);
    w.active = false;
    w.desc = line->pixdesc;
    Geometry(io, *line, w.width, w.components);
    w.declared = height > 0 ? height : kUnknownHeight;
    const int32_t* words = ci_options(CI_TYPE_JPEG);
    const int quality = words ? words[0] : 100;
    w.smoothing = height > 0 && words ? words[1] : 0;
    int density = line->resolution;
    if (density < 0) density = 0;
    if (density > 65535) density = 65535;
    w.start = ftello(chan->stream);
    if (w.start < 0) w.start = 0;
    const StartParams p{chan->stream, w.width, w.declared, w.components, quality, w.smoothing, density};
    if (GuardedStart(&w, &p) != 0) return ci_err(CI_E_CORRUPT);
    w.active = true;
  }
  if (!w.active) return ci_err(CI_E_CORRUPT);
  // The library takes no row past the declared height.
  if (w.cinfo.next_scanline >= w.cinfo.image_height) return ci_err(CI_E_MAX_LINES);
  const size_t rowBytes = static_cast<size_t>(w.width) * static_cast<size_t>(w.components);
  ci_buf& buf = chan->slot_b.buf;
  if (!ci_buf_reserve(buf, rowBytes)) {
    jpeg_destroy_compress(&w.cinfo);
    w.active = false;
    return ci_err(CI_E_MEMORY);
  }
  ToScanLine(w, *line, buf.data);
  const int taken = GuardedRow(&w, buf.data);
  if (taken < 0) {
    w.active = false;
    return ci_err(CI_E_CORRUPT);
  }
  if (taken == 0) return ci_err(CI_E_MAX_LINES);
  return line->length;
}
