// Helpers of the bilevel codec and format tests: lines as one byte a pixel
// (1 white, 0 black), their run-length and packed forms, generated drawings,
// and bit strings of coded data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "codecs/data.h"

namespace g4test {

using Pixels = std::vector<uint8_t>;  // one byte a pixel: 1 white, 0 black
using Image = std::vector<Pixels>;

// Run bytes of a line (runs above 127 split), with the terminating 0.
inline std::vector<uint8_t> runsOf(const Pixels& px) {
  std::vector<uint8_t> runs;
  size_t i = 0;
  while (i < px.size()) {
    size_t j = i;
    while (j < px.size() && px[j] == px[i]) ++j;
    size_t n = j - i;
    const uint8_t colour = px[i] ? 0x80 : 0x00;
    while (n > 127) {
      runs.push_back(colour | 127);
      n -= 127;
    }
    runs.push_back(uint8_t(colour | n));
    i = j;
  }
  runs.push_back(0);
  return runs;
}

// Pixels of run bytes (up to `length` bytes or a 0 byte).
inline Pixels pixelsOfRuns(const uint8_t* runs, int length) {
  Pixels px;
  for (int i = 0; i < length && runs[i]; ++i) px.insert(px.end(), runs[i] & 0x7F, uint8_t(runs[i] >> 7));
  return px;
}

// Packed bits of a line, first pixel in the most significant bit, 1 white;
// the pad bits of the last byte are `pad`.
inline std::vector<uint8_t> packedOf(const Pixels& px, int pad = 1) {
  std::vector<uint8_t> bytes((px.size() + 7) / 8, 0);
  for (size_t i = 0; i < bytes.size() * 8; ++i) {
    const int bit = i < px.size() ? px[i] : pad;
    if (bit) bytes[i / 8] |= uint8_t(0x80 >> (i % 8));
  }
  return bytes;
}

inline Pixels pixelsOfPacked(const uint8_t* bytes, int width) {
  Pixels px(size_t(width > 0 ? width : 0));
  for (int i = 0; i < width; ++i) px[size_t(i)] = (bytes[i / 8] >> (7 - i % 8)) & 1;
  return px;
}

// A line drawing: white paper, a frame, horizontal and vertical strokes,
// diagonal lines, blocks of text-like dots and some noise; deterministic by
// seed.
inline Image drawing(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  Image img(size_t(height), Pixels(size_t(width), 1));
  auto dot = [&](int x, int y) {
    if (x >= 0 && x < width && y >= 0 && y < height) img[size_t(y)][size_t(x)] = 0;
  };
  for (int x = 0; x < width; ++x) {
    dot(x, 0);
    dot(x, height - 1);
  }
  for (int y = 0; y < height; ++y) {
    dot(0, y);
    dot(width - 1, y);
  }
  const int strokes = 4 + int(rng() % 8);
  for (int s = 0; s < strokes; ++s) {
    const int y = int(rng() % unsigned(height)), x0 = int(rng() % unsigned(width));
    const int len = int(rng() % unsigned(width)), thick = 1 + int(rng() % 4);
    for (int t = 0; t < thick; ++t)
      for (int x = x0; x < x0 + len; ++x) dot(x, y + t);
    const int vx = int(rng() % unsigned(width)), vy = int(rng() % unsigned(height));
    for (int y2 = vy; y2 < vy + int(rng() % unsigned(height)); ++y2) dot(vx, y2);
    for (int k = 0; k < width && k < height; ++k) dot(x0 + k, y + k / 2);
  }
  const int texts = 2 + int(rng() % 4);
  for (int t = 0; t < texts; ++t) {
    const int tx = int(rng() % unsigned(width)), ty = int(rng() % unsigned(height));
    for (int y = ty; y < ty + 12; ++y)
      for (int x = tx; x < tx + 120; ++x)
        if (rng() % 3 == 0) dot(x, y);
  }
  for (int n = 0; n < width * height / 200; ++n) dot(int(rng() % unsigned(width)), int(rng() % unsigned(height)));
  return img;
}

// The bits of a buffer as text ("0101..."), the first `bits` of them.
inline std::string bitString(const uint8_t* data, size_t bits) {
  std::string s;
  for (size_t i = 0; i < bits; ++i) s += ((data[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}

inline std::string codeString(ci_code code) {
  std::string s;
  for (int b = code.bits - 1; b >= 0; --b) s += ((code.value >> b) & 1) ? '1' : '0';
  return s;
}

// The code string of one run by the T.4 tables: make-up codes given as run
// values, then the terminating code.
inline std::string runString(bool white, const std::vector<int>& makeups, int term) {
  // (Tables picked by pointer: GCC 12 under -fsanitize=undefined misreads
  // a conditional between two arrays when it is indexed.)
  const ci_code* makeup = white ? ci_white_makeup : ci_black_makeup;
  const ci_code* terminating = white ? ci_white_term : ci_black_term;
  std::string s;
  for (int m : makeups) s += codeString(makeup[m / 64]);
  s += codeString(terminating[term]);
  return s;
}

// Writes an image through the writing channel as run-length lines; 0, or
// the first error (of a line or of the close).
inline int writeImage(const std::string& path, int type, const Image& img, int resolution = 300, int sink = 0) {
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = CI_MODE_WRITE;
  req.sink = sink;
  req.height = int(img.size());
  if (ci_open(&req) != 1) return req.error;
  int error = 0;
  for (const Pixels& px : img) {
    std::vector<uint8_t> runs = runsOf(px);
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = resolution;
    line.pixdesc.kind = CI_KIND_BILEVEL;
    line.pixdesc.form = CI_FORM_RUNS;
    line.length = int(runs.size() - 1);
    line.buffer = runs.data();
    line.capacity = int(runs.size());
    if (ci_write(&line) != 1) {
      error = line.error;
      break;
    }
  }
  const int closed = ci_close(CI_HANDLE_WRITE);
  return error != 0 ? error : (closed < 0 ? closed : 0);
}

// An image written to a file after a job-control header (HP PJL) and
// before its trailer, as a print job to a file: the whole file, and the
// image's own bytes between the two.
struct FramedImage {
  int error = 0;       // writeImage's result, or -1 when the job did not open
  std::string header;  // the job-control header and trailer as written
  std::string trailer;
  std::vector<uint8_t> file;
  std::vector<uint8_t> image;
};
inline FramedImage writeFramed(const std::string& path, int type, const Image& img) {
  FramedImage f;
  ci_ctrl record{};
  record.language = 1;
  ci_ctrl_defaults(&record);
  f.header = plotctrl_header_text(&record);
  f.trailer = plotctrl_trailer_text(&record);
  if (!ci_ctrl_open(path.c_str(), CI_SINK_FILE, &record)) {
    f.error = -1;
    return f;
  }
  f.error = writeImage(path, type, img);
  ci_ctrl_close(nullptr, CI_SINK_FILE, &record);
  f.file = rastra_test::ReadAll(path);
  if (f.file.size() >= f.header.size() + f.trailer.size())
    f.image.assign(f.file.begin() + long(f.header.size()), f.file.end() - long(f.trailer.size()));
  return f;
}

// The job-control bytes of a framed image are as written.
inline void expectFrameIntact(const FramedImage& f) {
  ASSERT_GE(f.file.size(), f.header.size() + f.trailer.size());
  EXPECT_EQ(std::string(f.file.begin(), f.file.begin() + long(f.header.size())), f.header) << "job-control header";
  EXPECT_EQ(std::string(f.file.end() - long(f.trailer.size()), f.file.end()), f.trailer) << "job-control trailer";
}

// The pixels of a line record: run-length or packed bilevel.
inline Pixels pixelsOfLine(const ci_rline& line, int width) {
  if (line.pixdesc.form == CI_FORM_RUNS) return pixelsOfRuns(line.buffer, line.length);
  return pixelsOfPacked(line.buffer, std::min(width, line.length * 8));
}

// Opens the reading channel on a file: the completed request (handle 1, or
// 0 with the error).
inline o_i openRead(const std::string& path, int type) {
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = CI_MODE_READ;
  ci_open(&req);
  return req;
}

// A reading line over a buffer of its own.
struct LineBuffer {
  std::vector<uint8_t> bytes;
  ci_rline line{};
  explicit LineBuffer(size_t capacity) : bytes(capacity) {
    line.handle = CI_HANDLE_READ;
    line.buffer = bytes.data();
    line.capacity = int(capacity);
  }
};

// Reads every line of an image file as pixels; `info` receives the open
// request, `error` the error that ended the reading (-1 at the end).
inline Image readImage(const std::string& path, int type, o_i* info = nullptr, int* error = nullptr) {
  const o_i req = openRead(path, type);
  if (info) *info = req;
  Image img;
  if (req.handle != CI_HANDLE_READ) {
    if (error) *error = req.error;
    return img;
  }
  LineBuffer b(size_t(req.width) * 3 + 1024);
  while (img.size() < size_t(rastra_test::kMostLines) && ci_read(&b.line) == 1)
    img.push_back(pixelsOfLine(b.line, req.width));
  if (img.size() >= size_t(rastra_test::kMostLines)) ADD_FAILURE() << rastra_test::kReaderDidNotEnd;
  if (error) *error = b.line.error;
  ci_close(CI_HANDLE_READ);
  return img;
}

// Every line cut or padded (white) to `width` pixels.
inline Image cropped(Image img, int width) {
  for (Pixels& px : img) px.resize(size_t(width), 1);
  return img;
}
inline Image widened(const Image& img, int width) { return cropped(img, width); }

// The first row in which two images differ, or -1 (also -1 ... for equal
// images; a size difference is the shorter image's row count).
inline int firstDifference(const Image& a, const Image& b) {
  for (size_t y = 0; y < a.size() && y < b.size(); ++y)
    if (a[y] != b[y]) return int(y);
  return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

}  // namespace g4test
