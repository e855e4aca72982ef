// Shared pieces of the raster format tests (JPEG, BMP, PCX, Sun raster,
// DXB, DXF, HRF, SCN): writing and reading whole images through the
// channels, netpbm images, and running the outside peers.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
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

namespace raster_test {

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

// Opens `path` as `type`, reads every line; info.error holds an open error.
inline ReadResult ReadImage(const std::string& path, int type, int capacity = 1 << 20) {
  ReadResult r;
  r.info.path = path.c_str();
  r.info.type = type;
  r.info.mode = 1;
  if (ci_open(&r.info) != 1) return r;
  Bytes buffer(static_cast<size_t>(capacity) + 1);
  for (;;) {
    ci_rline line{};
    line.handle = 1;
    line.buffer = buffer.data();
    line.capacity = capacity;
    if (ci_read(&line) != 1) {
      r.end = line.error;
      break;
    }
    r.lines.push_back({line.pixdesc, Bytes(buffer.begin(), buffer.begin() + line.length)});
  }
  ci_close(1);
  return r;
}

// Writes lines of one descriptor to `path` as `type`; the first failing
// error, or the result of ci_close.
inline int WriteImage(const std::string& path, int type, const ci_pixdesc& desc, const std::vector<Bytes>& lines,
                      int height = -1, int resolution = 300) {
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = 2;
  req.height = height < 0 ? static_cast<int32_t>(lines.size()) : height;
  if (ci_open(&req) != 1) return req.error;
  for (const Bytes& bytes : lines) {
    Bytes copy = bytes;
    copy.push_back(0);  // a run-length line's terminator
    ci_line line{};
    line.handle = 2;
    line.resolution = resolution;
    line.pixdesc = desc;
    line.length = static_cast<int32_t>(bytes.size());
    line.buffer = copy.data();
    if (ci_write(&line) != 1) {
      ci_close(2);
      return line.error;
    }
  }
  return ci_close(2);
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

// ---- netpbm images.

struct Pnm {
  char kind = '6';  // '4' bitmap (1 = black), '5' grey, '6' RGB
  int width = 0, height = 0;
  Bytes data;  // rows as stored: packed rows for P4
  int RowBytes() const { return kind == '4' ? (width + 7) / 8 : kind == '5' ? width : 3 * width; }
};

inline Bytes PnmBytes(const Pnm& p) {
  std::string head = std::string("P") + p.kind + "\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
  if (p.kind != '4') head += "255\n";
  Bytes out(head.begin(), head.end());
  out.insert(out.end(), p.data.begin(), p.data.end());
  return out;
}

inline bool ParsePnm(const Bytes& file, Pnm& p) {
  size_t at = 0;
  auto token = [&]() {
    std::string t;
    while (at < file.size()) {
      const char c = static_cast<char>(file[at]);
      if (c == '#') {
        while (at < file.size() && file[at] != '\n') ++at;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (!t.empty()) break;
        ++at;
      } else {
        t += c;
        ++at;
      }
    }
    return t;
  };
  const std::string magic = token();
  if (magic.size() != 2 || magic[0] != 'P' || (magic[1] != '4' && magic[1] != '5' && magic[1] != '6')) return false;
  p.kind = magic[1];
  p.width = std::stoi(token());
  p.height = std::stoi(token());
  if (p.kind != '4' && std::stoi(token()) != 255) return false;
  ++at;
  const size_t need = static_cast<size_t>(p.RowBytes()) * static_cast<size_t>(p.height);
  if (file.size() < at + need) return false;
  p.data.assign(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + need));
  return true;
}

// ---- Outside peers.

inline bool HavePeer(const std::string& program) { return access(program.c_str(), X_OK) == 0; }

// Runs a program without a shell, stdin from `in` (or /dev/null), stdout to
// `out` (or /dev/null), stderr to `err`; its exit status, or -1.
inline int RunPeer(const std::vector<std::string>& args, const std::string& in, const std::string& out,
                   const std::string& err) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int i = open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
    const int o = open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (i < 0 || o < 0 || e < 0) _exit(126);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string TextOf(const std::string& path) {
  const Bytes b = ReadAll(path);
  return std::string(b.begin(), b.end());
}

#define RASTER_NEED_PEER(program)                                              \
  do {                                                                         \
    if (!::raster_test::HavePeer(program)) GTEST_SKIP() << (program) << " is not installed"; \
  } while (0)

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
