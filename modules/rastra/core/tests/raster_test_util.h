// Shared pieces of the raster format tests (JPEG, BMP, PCX, Sun raster,
// DXB, DXF, HRF, SCN): writing and reading whole images through the
// channels, netpbm images, and running the outside peers.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "pnm_image.h"
#include "peer_process.h"

namespace raster_test {

// The raster tests run their peers through the suite's runner.
using suite_test::kPeerNotStarted;
using suite_test::kPeerTimedOut;
using suite_test::RunPeer;

using rastra_test::Bytes;
using rastra_test::Desc;
using rastra_test::ReadAll;
using rastra_test::WriteAll;

// One line as a reader delivered it or a writer is given it.
struct Line {
  ci_pixdesc desc{};
  Bytes bytes;
};

// An image read through the reading channel.
struct ReadResult {
  o_i info{};
  std::vector<Line> lines;
  int end = 0;  // the error of the read that ended the image (-1 at its end)
};

// The reading channel on a file, closed when the object goes.
class OpenedImage {
 public:
  OpenedImage(const std::string& path, int type, int capacity = 1 << 20)
      : path_(path), buffer_(static_cast<size_t>(capacity) + 1), capacity_(capacity) {
    info_.path = path_.c_str();
    info_.type = type;
    info_.mode = CI_MODE_READ;
    open_ = ci_open(&info_) == 1;
  }
  ~OpenedImage() {
    if (open_) ci_close(CI_HANDLE_READ);
  }
  OpenedImage(const OpenedImage&) = delete;
  OpenedImage& operator=(const OpenedImage&) = delete;

  bool ok() const { return open_; }
  const o_i& info() const { return info_; }
  // The next line: 1, or 0 with the line's error in error().
  int Read(Line& out) {
    ci_rline line{};
    line.handle = CI_HANDLE_READ;
    line.buffer = buffer_.data();
    line.capacity = capacity_;
    const int ok = ci_read(&line);
    error_ = line.error;
    if (ok == 1) out = {line.pixdesc, Bytes(buffer_.begin(), buffer_.begin() + line.length)};
    return ok;
  }
  int Seek(int target) { return ci_seek(CI_HANDLE_READ, target, SEEK_SET); }
  // Seeks to line `target` and reads it; ci_seek's result, or 1 when the
  // read failed after it.
  int SeekRead(int target, Line& out) {
    const int sought = Seek(target);
    if (sought != 0) return sought;
    return Read(out) == 1 ? 0 : 1;
  }
  int error() const { return error_; }

 private:
  std::string path_;
  o_i info_{};
  Bytes buffer_;
  int capacity_;
  bool open_ = false;
  int error_ = 0;
};

// Opens `path` as `type`, reads every line; info.error holds an open error.
inline ReadResult ReadImage(const std::string& path, int type, int capacity = 1 << 20) {
  ReadResult r;
  OpenedImage image(path, type, capacity);
  r.info = image.info();
  r.info.path = nullptr;
  if (!image.ok()) return r;
  for (Line line; r.lines.size() < size_t(rastra_test::kMostLines) && image.Read(line) == 1;)
    r.lines.push_back(line);
  if (r.lines.size() >= size_t(rastra_test::kMostLines)) ADD_FAILURE() << rastra_test::kReaderDidNotEnd;
  r.end = image.error();
  return r;
}

// A writing line of `desc` over `bytes` (a run-length line's terminator
// must follow them).
inline ci_line LineOf(const ci_pixdesc& desc, uint8_t* bytes, int length, int resolution = 300) {
  ci_line line{};
  line.handle = CI_HANDLE_WRITE;
  line.resolution = resolution;
  line.pixdesc = desc;
  line.length = length;
  line.buffer = bytes;
  return line;
}

// Writes lines of one descriptor to `path` as `type`; the first failing
// error, or the result of ci_close. `width`, when set, is the open request's
// width (the image's own width, which packed bilevel lines may exceed).
inline int WriteImage(const std::string& path, int type, const ci_pixdesc& desc, const std::vector<Bytes>& lines,
                      int height = -1, int resolution = 300, int width = 0) {
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = CI_MODE_WRITE;
  req.height = height < 0 ? static_cast<int32_t>(lines.size()) : height;
  req.width = width;
  if (ci_open(&req) != 1) return req.error;
  for (const Bytes& bytes : lines) {
    Bytes copy = bytes;
    copy.push_back(0);  // a run-length line's terminator
    ci_line line = LineOf(desc, copy.data(), static_cast<int32_t>(bytes.size()), resolution);
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return line.error;
    }
  }
  return ci_close(CI_HANDLE_WRITE);
}

// Writes one line again and again until the writer refuses it or `most`
// are written, then closes.
struct Repeated {
  int taken = 0;    // lines written
  int refused = 0;  // the error of the refused line, 0 when none was
  int closed = 0;   // ci_close's result
};
inline Repeated WriteRepeated(const std::string& path, int type, const ci_pixdesc& desc, Bytes bytes, int most) {
  Repeated r;
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = CI_MODE_WRITE;
  if (ci_open(&req) != 1) {
    r.refused = req.error;
    return r;
  }
  const int length = static_cast<int>(bytes.size());
  bytes.push_back(0);
  ci_line line = LineOf(desc, bytes.data(), length);
  while (r.taken < most && ci_write(&line) == 1) ++r.taken;
  if (r.taken < most) r.refused = line.error;
  r.closed = ci_close(CI_HANDLE_WRITE);
  return r;
}

// Run-length line from (white, count) pairs.
inline Bytes Runs(std::initializer_list<std::pair<bool, int>> runs) {
  Bytes out;
  for (auto [white, n] : runs) {
    while (n > 0) {
      const int r = n > 127 ? 127 : n;
      out.push_back(static_cast<uint8_t>((white ? 0x80 : 0) | r));
      n -= r;
    }
  }
  return out;
}

// Packed bits (1 = white) of a row of 0/1 pixels, 1 meaning black.
inline Bytes PackBlack(const std::vector<int>& black) {
  Bytes out((black.size() + 7) / 8, 0xFF);
  for (size_t x = 0; x < black.size(); ++x)
    if (black[x]) out[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  return out;
}

// Pixels of a packed or run-length bilevel line: 1 for black.
inline std::vector<int> BlackPixels(const Line& line, int width) {
  std::vector<int> px(static_cast<size_t>(width), 0);
  if (line.desc.form == CI_FORM_RUNS) {
    int x = 0;
    for (uint8_t b : line.bytes) {
      if (b == 0) break;
      for (int i = 0; i < (b & 0x7F); ++i, ++x)
        if (x < width) px[static_cast<size_t>(x)] = (b & 0x80) ? 0 : 1;
    }
  } else {
    for (int x = 0; x < width && x / 8 < static_cast<int>(line.bytes.size()); ++x)
      px[static_cast<size_t>(x)] = (line.bytes[static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) ? 0 : 1;
  }
  return px;
}

// A line as red, green, blue bytes (through the core's conversion).
inline Bytes ToRgb(const Line& line) {
  ci_pixdesc target = Desc(CI_KIND_COLOUR, CI_FORM_RGB);
  Bytes in = line.bytes;
  in.push_back(0);
  const int need = im_convert_size(&target, in.data(), static_cast<int>(line.bytes.size()), &line.desc);
  Bytes out(static_cast<size_t>(need > 0 ? need : 1));
  const int n = im_convert(out.data(), static_cast<int>(out.size()), &target, in.data(),
                           static_cast<int>(line.bytes.size()), &line.desc);
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  return out;
}

// Every line of an image as RGB, `width` pixels each, rows joined.
inline Bytes RgbImage(const ReadResult& r, int width) {
  Bytes out;
  for (const Line& line : r.lines) {
    Bytes rgb = ToRgb(line);
    rgb.resize(static_cast<size_t>(width) * 3);
    out.insert(out.end(), rgb.begin(), rgb.end());
  }
  return out;
}

// Every line of an image as RGB, `width` pixels each, rows joined, with
// bilevel lines (packed or runs, a set bit white) taken pixel by pixel as
// black and white; a short line shows as black pixels at its end.
inline Bytes RgbOfLines(const ReadResult& r, int width) {
  Bytes out;
  for (const Line& line : r.lines) {
    Bytes rgb;
    if (line.desc.kind == CI_KIND_BILEVEL) {
      for (int black : BlackPixels(line, width)) rgb.insert(rgb.end(), 3, black ? 0 : 255);
    } else {
      rgb = ToRgb(line);
    }
    rgb.resize(size_t(width) * 3, 0);
    out.insert(out.end(), rgb.begin(), rgb.end());
  }
  return out;
}

// ---- netpbm images.

using Pnm = pnm_test::PnmImage;
using pnm_test::RgbOf;

inline Bytes PnmBytes(const Pnm& p) {
  std::string head = std::string("P") + p.kind + "\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
  if (p.kind != '4') head += "255\n";
  Bytes out(head.begin(), head.end());
  out.insert(out.end(), p.data.begin(), p.data.end());
  return out;
}

// A netpbm image of 8-bit samples.
inline ::testing::AssertionResult ParsePnm(const Bytes& file, Pnm& p) {
  ::testing::AssertionResult parsed = pnm_test::ReadPnmBytes(file, p);
  if (parsed && !p.ByteSamples())
    return ::testing::AssertionFailure() << "netpbm maximum value " << p.maxval << ", not 255";
  return parsed;
}

inline std::string TextOf(const std::string& path) {
  const Bytes b = ReadAll(path);
  return std::string(b.begin(), b.end());
}


// A deterministic pseudo-random byte source.
struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
  uint8_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<uint8_t>(s >> 11);
  }
};

}  // namespace raster_test
