// JPEG test helpers: files made straight with the JPEG library, frame
// fields and segments of a file, decoding with the djpeg peer, and what a
// read writes to standard error.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "raster_test_util.h"

namespace raster_test {

struct JpegSpec {
  int width = 8;
  int height = 8;
  int components = 3;
  J_COLOR_SPACE space = JCS_RGB;  // of the samples given
  int density_unit = 1;
  int density = 300;
  bool jfif = true;
  bool progressive = false;
  bool scan_a_component = false;  // sequential, one scan for each component
  int quality = 90;
  bool arithmetic = false;     // arithmetic coding instead of Huffman codes
  int restart_rows = 0;        // a restart marker after every this many MCU rows
  int h_samp = 0, v_samp = 0;  // sampling of the first component (0: the library's)
  Bytes samples;  // rows of width x components bytes
};

// The library's compressor on a new file, with its defaults for an image
// of these dimensions.
struct FileCompressor {
  std::FILE* file = nullptr;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  bool Open(const std::string& path, int width, int height, int components, J_COLOR_SPACE space) {
    file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    return true;
  }
  bool Close() {
    jpeg_destroy_compress(&c);
    return std::fclose(file) == 0;
  }
};

// Writes a JPEG file with the library's own compressor.
inline bool MakeJpeg(const std::string& path, const JpegSpec& s) {
  FileCompressor fc;
  if (!fc.Open(path, s.width, s.height, s.components, s.space)) return false;
  jpeg_compress_struct& c = fc.c;
  if (s.space == JCS_CMYK) jpeg_set_colorspace(&c, JCS_CMYK);
  jpeg_set_quality(&c, s.quality, TRUE);
  c.write_JFIF_header = s.jfif ? TRUE : FALSE;
  c.density_unit = static_cast<UINT8>(s.density_unit);
  c.X_density = c.Y_density = static_cast<UINT16>(s.density);
  if (s.progressive) jpeg_simple_progression(&c);
  jpeg_scan_info scans[MAX_COMPONENTS] = {};
  if (s.scan_a_component) {
    for (int i = 0; i < s.components; ++i) {
      scans[i].comps_in_scan = 1;
      scans[i].component_index[0] = i;
      scans[i].Se = DCTSIZE2 - 1;
    }
    c.scan_info = scans;
    c.num_scans = s.components;
  }
  c.restart_in_rows = s.restart_rows;
  c.arith_code = s.arithmetic ? TRUE : FALSE;
  if (s.h_samp > 0) c.comp_info[0].h_samp_factor = s.h_samp;
  if (s.v_samp > 0) c.comp_info[0].v_samp_factor = s.v_samp;
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < s.height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(s.samples.data() + size_t(y) * size_t(s.width) * size_t(s.components));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  return fc.Close();
}

// A tables-only (abbreviated) file.
inline bool MakeTablesOnly(const std::string& path) {
  FileCompressor fc;
  if (!fc.Open(path, 8, 8, 1, JCS_GRAYSCALE)) return false;
  jpeg_write_tables(&fc.c);
  return fc.Close();
}

// The frame header's fields: height, width and component count, or -1s.
struct Frame {
  int marker = -1;
  int height = -1;
  int width = -1;
  int components = -1;
  size_t height_at = 0;  // offset of the height in the file
};

inline Frame FrameOf(const Bytes& f) {
  Frame fr;
  size_t at = 2;
  while (at + 4 <= f.size() && f[at] == 0xFF) {
    const int marker = f[at + 1];
    const size_t length = size_t(f[at + 2] << 8 | f[at + 3]);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      fr.marker = marker;
      fr.height_at = at + 5;
      fr.height = f[at + 5] << 8 | f[at + 6];
      fr.width = f[at + 7] << 8 | f[at + 8];
      fr.components = f[at + 9];
      return fr;
    }
    at += 2 + length;
  }
  return fr;
}

// Where the scans of a file lie: for each scan the first and one past the
// last byte of its entropy-coded data, and the offsets of the restart
// markers inside it.
struct Scan {
  size_t begin = 0, end = 0;
  std::vector<size_t> restarts;
};

inline std::vector<Scan> ScansOf(const Bytes& f) {
  std::vector<Scan> scans;
  auto isRestart = [](uint8_t m) { return m >= 0xD0 && m <= 0xD7; };
  size_t at = 2;
  while (at + 4 <= f.size() && f[at] == 0xFF && f[at + 1] != 0xD9) {
    size_t next = at + 2 + size_t(f[at + 2] << 8 | f[at + 3]);
    if (f[at + 1] == 0xDA) {
      Scan s;
      s.begin = next;
      size_t p = next;
      while (p + 1 < f.size() && !(f[p] == 0xFF && f[p + 1] != 0 && !isRestart(f[p + 1]))) {
        if (f[p] == 0xFF && isRestart(f[p + 1])) {
          s.restarts.push_back(p);
          p += 2;
        } else {
          ++p;
        }
      }
      s.end = p;
      scans.push_back(s);
      next = p;
    }
    at = next;
  }
  return scans;
}

// Everything written to file descriptor 2 (standard error, whoever writes
// it) while the object lives, kept in `path`.
class StderrCapture {
 public:
  explicit StderrCapture(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saved_ >= 0 && file >= 0) dup2(file, 2);
    if (file >= 0) close(file);
  }
  ~StderrCapture() { Restore(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Puts standard error back; what was written meanwhile.
  std::string Finish() {
    Restore();
    return TextOf(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

// Reads `path` line by line up to the first failure, with standard error
// caught around it.
struct CutRead {
  bool opened = false;
  std::vector<Line> lines;
  int end = 0;           // the error that stopped the reading (-1 at the end)
  int again = 0;         // the error of one more read after it
  std::string messages;  // what reached standard error
};

inline CutRead ReadCaught(const std::string& path, const std::string& messages) {
  CutRead c;
  StderrCapture capture(messages);
  {
    OpenedImage image(path, CI_TYPE_JPEG);
    c.opened = image.ok();
    if (c.opened) {
      Line line;
      while (c.lines.size() < size_t(rastra_test::kMostLines) && image.Read(line) == 1) c.lines.push_back(line);
      c.end = image.error();
      image.Read(line);
      c.again = image.error();
    }
  }
  c.messages = capture.Finish();
  return c;
}

// The lines read from a damaged copy are the intact file's lines.
// (Lines past the intact image's are not compared.)
inline void ExpectIntactLines(const ReadResult& intact, const CutRead& cut, const std::string& what) {
  for (size_t y = 0; y < cut.lines.size() && y < intact.lines.size(); ++y)
    if (intact.lines[y].bytes != cut.lines[y].bytes) {
      ADD_FAILURE() << what << ": line " << y << " was delivered from damaged data";
      return;
    }
}

// Decodes with djpeg into a netpbm image; its exit status and messages.
struct Djpeg {
  int status = -1;
  std::string messages;
  Pnm image;
};

inline Djpeg RunDjpeg(const std::string& jpeg, const std::string& folder) {
  Djpeg d;
  const std::string out = folder + "/djpeg.pnm", err = folder + "/djpeg.err";
  d.status = RunPeer({"/usr/bin/djpeg", "-pnm", jpeg}, "", out, err);
  d.messages = TextOf(err);
  // Callers look at the messages: a djpeg that hung must not pass for one
  // that complained.
  if (d.status == kPeerTimedOut) ADD_FAILURE() << d.messages;
  ParsePnm(ReadAll(out), d.image);
  return d;
}

}  // namespace raster_test
