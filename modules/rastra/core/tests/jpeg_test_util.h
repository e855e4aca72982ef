// JPEG test helpers: files made straight with the JPEG library, frame
// fields of a file, and decoding with the djpeg peer.
#pragma once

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
  int quality = 90;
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
