// JPEG reader: decodes baseline and progressive JPEG files through the JPEG
// library, one line a call. Grey images give grey lines, the others RGB
// lines; four-component (CMYK) output is decoded into the reader's own row
// and turned into RGB there, so that the caller's line only ever receives
// three bytes a pixel.
//
// The library's texts go to no stream. Its warnings that tell of damaged
// data (data cut short, a marker inside the data, a code that does not
// decode, bytes left over) are recorded instead, and the first line whose
// decoding needed the damaged part of the image, and every line after it,
// is a core error rather than the library's grey filler:
//   - a file decoded as it is read (one sequential Huffman-coded scan) is
//     damaged from the iMCU row that was being decoded when the warning
//     came;
//   - a file of several scans (progressive, or sequential with a scan for
//     each component), and an arithmetic-coded one, is read whole when
//     decompression starts. Damage found there is located at its iMCU row
//     only when every component then holds all of its coefficients (the
//     damage lay in the last scan a row needed); otherwise every row lacks
//     data of a later scan, and every line is an error;
//   - a warning that does not tell where the data went wrong (bytes left
//     over before a marker, a scan sequence out of order) counts from the
//     line being decoded on (from the first line for a file read whole); in
//     the header it refuses the file;
//   - damage found after the last row's data (a missing end marker) makes
//     the last line the error.
// "Needed" follows the library: with upsampling that takes the next row of
// the chroma planes as context, the last lines of an iMCU row already need
// the next iMCU row, and the library decodes that row for them.
// JPEG data carries no check: damage the decoder does not notice (bytes
// that still decode, or arithmetic-coded data that ends early at a marker,
// which that coding allows) cannot be told from an intact file.
//
// As in the writer, the library's error exit jumps (longjmp) back into the
// one guarded C-style function that made the library call; no C++ object
// lives in those functions.
#include "formats/desktop/jpegfr.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

CI_MODULE_ID("jpegfr 01.02");

namespace {

// What the library's warnings told of damaged data.
struct Damage {
  bool seen;       // a warning that marks damage came
  bool unlocated;  // one of them does not tell where the data went wrong
  bool located;    // one of them came while the decoder worked on `row`
  JDIMENSION row;  // the first iMCU row a located warning came in
};

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  int* valid;
  Damage* damage;
};

// Module state: the core reads one file at a time.
struct Reader {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  Damage damage;
  int valid;
  bool created;    // the decompressor exists
  bool started;    // decompression started
  JDIMENSION lines;  // lines delivered
  JSAMPARRAY row;  // the reader's row: output width x output components
};

Reader g_reader;

// The library's error exit: the file is not valid; back to the guarded call
// in progress. The message is not shown: the caller gets a core error.
void ErrorExit(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  *err->valid = 0;
  std::longjmp(err->jump, 1);
}

// Texts of the library go nowhere.
void NoOutput(j_common_ptr) {}

// Warnings that say nothing about the image data.
bool Harmless(int code) {
  return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_TOO_MUCH_DATA || code == JWRN_BOGUS_ICC;
}

// Warnings raised while the entropy decoder works on the current iMCU row:
// the data went wrong there, or lacked there.
bool AtTheDecoder(int code) {
  return code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_ARITH_BAD_CODE ||
         code == JWRN_MUST_RESYNC;
}

// The library's message entry: trace messages (level 0 and up) are dropped,
// warnings (level -1) that mark damage are recorded.
//
// The end of the file ("premature end") comes when the source is asked for
// bytes past it, which the Huffman decoder does while reading ahead for its
// bit buffer, before it knows whether it needs them. Huffman data that is
// really lacking is then told by the marker warning that follows, in the row
// that lacks it; a file whose data all came (only its end marker is
// missing) is damaged past its last row. The arithmetic decoder warns of
// nothing but the end of the file, so there the end locates the damage.
void RecordMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  ++err->pub.num_warnings;
  const int code = err->pub.msg_code;
  if (Harmless(code)) return;
  Damage& d = *err->damage;
  d.seen = true;
  if (!cinfo->is_decompressor) {
    d.unlocated = true;
    return;
  }
  const j_decompress_ptr dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (code == JWRN_JPEG_EOF && !dinfo->arith_code) return;
  if (!AtTheDecoder(code) && code != JWRN_JPEG_EOF) {
    d.unlocated = true;
    return;
  }
  if (!d.located || dinfo->input_iMCU_row < d.row) d.row = dinfo->input_iMCU_row;
  d.located = true;
}

// ---- Guarded library calls (no C++ objects below, up to the next marker).
// Each returns 0, or -1 after an error, the decompressor then destroyed.

int GuardedOpen(Reader* r, std::FILE* f) {
  std::memset(&r->cinfo, 0, sizeof r->cinfo);
  r->cinfo.err = jpeg_std_error(&r->err.pub);
  r->err.pub.error_exit = ErrorExit;
  r->err.pub.emit_message = RecordMessage;
  r->err.pub.output_message = NoOutput;
  r->err.valid = &r->valid;
  r->err.damage = &r->damage;
  if (setjmp(r->err.jump)) {
    jpeg_destroy_decompress(&r->cinfo);
    return -1;
  }
  jpeg_create_decompress(&r->cinfo);
  jpeg_stdio_src(&r->cinfo, f);
  jpeg_read_header(&r->cinfo, TRUE);
  return 0;
}

int GuardedStart(Reader* r) {
  if (setjmp(r->err.jump)) {
    jpeg_destroy_decompress(&r->cinfo);
    return -1;
  }
  // Arithmetic-coded data is read whole before the first line (as the
  // library does for files of several scans): its decoder meets the end of
  // a scan's data without a warning, so the damage that shows after it (a
  // marker or bytes that do not belong there) must be known before any line
  // is delivered.
  r->cinfo.buffered_image = r->cinfo.arith_code;
  jpeg_start_decompress(&r->cinfo);
  if (r->cinfo.buffered_image) {
    for (;;) {
      const int read = jpeg_consume_input(&r->cinfo);
      if (read == JPEG_REACHED_EOI || read == JPEG_SUSPENDED) break;
    }
    jpeg_start_output(&r->cinfo, r->cinfo.input_scan_number);
  }
  r->row = (*r->cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&r->cinfo), JPOOL_IMAGE,
                                         r->cinfo.output_width * static_cast<JDIMENSION>(r->cinfo.output_components),
                                         1);
  return 0;
}

// Decodes one row into `row`.
int GuardedRow(Reader* r, JSAMPROW row) {
  if (setjmp(r->err.jump)) {
    jpeg_destroy_decompress(&r->cinfo);
    return -1;
  }
  JSAMPROW rows[1] = {row};
  if (jpeg_read_scanlines(&r->cinfo, rows, 1) != 1) ERREXIT(&r->cinfo, JERR_BAD_STATE);
  return 0;
}

// Finishes the decompression after the image's last row; this releases the
// reader's row.
int GuardedFinish(Reader* r) {
  if (setjmp(r->err.jump)) {
    jpeg_destroy_decompress(&r->cinfo);
    return -1;
  }
  if (r->cinfo.buffered_image) jpeg_finish_output(&r->cinfo);
  jpeg_finish_decompress(&r->cinfo);
  return 0;
}

// ---- End of the guarded calls.

bool IsGrey(const Reader& r) { return r.cinfo.out_color_space == JCS_GRAYSCALE; }
bool IsCmyk(const Reader& r) { return r.cinfo.out_color_space == JCS_CMYK; }

void Describe(ci_pixdesc& d, const Reader& r) {
  d.kind = IsGrey(r) ? CI_KIND_GREY : CI_KIND_COLOUR;
  d.form = IsGrey(r) ? 0 : CI_FORM_RGB;
  d.palkind = CI_PAL_NONE;
}

void Release(Reader& r) {
  if (r.created) jpeg_destroy_decompress(&r.cinfo);
  r.created = false;
  r.started = false;
  r.row = nullptr;
}

// Every component holds all of its coefficients: it has had a scan, and in
// a progressive file every coefficient is known to its last bit. No scan
// that a row needs is still to come.
bool AllCoefficientsKnown(const jpeg_decompress_struct& c) {
  for (int ci = 0; ci < c.num_components; ++ci) {
    if (c.comp_info[ci].quant_table == nullptr) return false;
    if (!c.progressive_mode) continue;
    if (c.coef_bits == nullptr) return false;
    for (int k = 0; k < DCTSIZE2; ++k)
      if (c.coef_bits[ci][k] != 0) return false;
  }
  return true;
}

// The first iMCU row of the recorded damage: the located row when nothing
// else is missing, none (past the last row) when only the end of the file
// is, else the first row. Only while decompressing (the progression state
// lives in the image's memory).
JDIMENSION DamagedFrom(const Reader& r) {
  if (r.damage.unlocated || !AllCoefficientsKnown(r.cinfo)) return 0;
  return r.damage.located ? r.damage.row : r.cinfo.total_iMCU_rows;
}

// Decodes the next row into the reader's row or straight into `out`.
int NextRow(Reader& r, uint8_t* out, int capacity) {
  if (!r.created) return ci_err(CI_E_CORRUPT);
  if (!r.started) {
    if (GuardedStart(&r) != 0) {
      r.created = false;
      return ci_err(CI_E_CORRUPT);
    }
    r.started = true;
  }
  if (r.lines >= r.cinfo.output_height) return -1;
  const int width = static_cast<int>(r.cinfo.output_width);
  const int64_t bytes = int64_t{width} * (IsGrey(r) ? 1 : 3);
  if (out && bytes > capacity) return ci_err(CI_E_COMPLEX);
  const bool own = !out || IsCmyk(r);
  if (GuardedRow(&r, own ? r.row[0] : out) != 0) {
    r.created = false;
    r.started = false;
    return ci_err(CI_E_CORRUPT);
  }
  ++r.lines;
  // The line needed an iMCU row at or past the damage: it and every later
  // line are errors.
  const bool last = r.lines >= r.cinfo.output_height;
  if (r.damage.seen && !last && r.cinfo.output_iMCU_row > DamagedFrom(r)) {
    Release(r);
    return ci_err(CI_E_CORRUPT);
  }
  if (out && IsCmyk(r)) {
    // Inverted inks as the library delivers them: each of C, M and Y
    // times K / 255 gives red, green and blue.
    const uint8_t* in = r.row[0];
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = static_cast<uint8_t>(in[0] * in[3] / 255);
      out[1] = static_cast<uint8_t>(in[1] * in[3] / 255);
      out[2] = static_cast<uint8_t>(in[2] * in[3] / 255);
    }
  }
  if (last) {
    // The end marker is read here; damage recorded at any point (also past
    // the last row's data) makes the last line the error.
    r.row = nullptr;
    if (GuardedFinish(&r) != 0) {
      r.created = false;
      r.started = false;
      return ci_err(CI_E_CORRUPT);
    }
    if (r.damage.seen) {
      Release(r);
      return ci_err(CI_E_CORRUPT);
    }
  }
  return static_cast<int>(bytes);
}

}  // namespace

int jpegfr_open(std::FILE* stream) {
  Reader& r = g_reader;
  Release(r);
  r.valid = 1;
  r.lines = 0;
  r.damage = Damage{};
  if (GuardedOpen(&r, stream) != 0) {
    r.valid = 0;
    return ci_err(CI_E_CORRUPT);
  }
  r.created = true;
  // A header the library had to warn about (data cut short, bytes between
  // markers) is not trusted for the image's size.
  if (r.damage.seen) {
    r.valid = 0;
    Release(r);
    return ci_err(CI_E_CORRUPT);
  }
  // Only grey, RGB and CMYK output can be delivered as core lines.
  const J_COLOR_SPACE out = r.cinfo.out_color_space;
  if (out != JCS_GRAYSCALE && out != JCS_RGB && out != JCS_CMYK) {
    r.valid = 0;
    Release(r);
    return ci_err(CI_E_CORRUPT);
  }
  return 0;
}

int jpegfr_valid() { return g_reader.valid; }

void jpegfr_info(o_i* request) {
  const Reader& r = g_reader;
  if (!r.created) return;
  const jpeg_decompress_struct& c = r.cinfo;
  if (c.density_unit == 1) {
    request->resolution = c.X_density;
    request->res_known = 1;
  } else if (c.density_unit == 2) {
    request->resolution = static_cast<int32_t>(c.X_density * 2.54);
    request->res_known = 1;
  } else {
    request->resolution = 300;
    request->res_known = 0;
  }
  request->width = static_cast<int32_t>(c.image_width);
  request->height = static_cast<int32_t>(c.image_height);
  request->image_class = IsGrey(r) ? CI_CLASS_GREY : CI_CLASS_COLOUR;
  Describe(request->pixdesc, r);
}

int jpegfr_line(ci_io* io) {
  Reader& r = g_reader;
  ci_rline* line = io->rline;
  const int n = NextRow(r, line->buffer, line->capacity);
  if (n < 0) return n;
  Describe(line->pixdesc, r);
  line->length = n;
  return n;
}

int jpegfr_seek(ci_io* io, int linesDone, int target) {
  Reader& r = g_reader;
  // The decoder cannot go back: a reader past the target, one whose count
  // is not the channel's (after a seek that failed), or one stopped by an
  // error or by damage starts again from the header.
  if ((!r.created || static_cast<int64_t>(r.lines) > target || static_cast<int64_t>(r.lines) != linesDone) &&
      io->chan->stream) {
    if (fseeko(io->chan->stream, 0, SEEK_SET) != 0) return ci_err(CI_E_SEEK);
    const int opened = jpegfr_open(io->chan->stream);
    if (opened < 0) return opened;
  }
  while (static_cast<int64_t>(r.lines) < target) {
    const int n = NextRow(r, nullptr, 0);
    if (n < 0) return n;
  }
  return 0;
}

void jpegfr_free() { Release(g_reader); }
