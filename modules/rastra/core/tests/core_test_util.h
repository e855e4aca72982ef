// Shared pieces of the conversion core's tests: a fixture that leaves the
// core's module state as it found it, file helpers, descriptors, and
// stand-in readers and writers for format codes whose modules are not built.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "channel/ci_channel.h"
#include "channel/ci_dispatch.h"
#include "channel/ci_sinks.h"
#include "rastra_ci.h"
#include "rastra_im.h"
#include "whole_file.h"

namespace rastra_test {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadAll(const std::string& path) { return suite_test::ReadWholeFile<Bytes>(path); }

inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline ci_pixdesc Desc(int kind, int form = 0, int palkind = 0) {
  ci_pixdesc d{};
  d.kind = kind;
  d.form = form;
  d.palkind = palkind;
  return d;
}

// The 256-byte value table of a grey descriptor.
inline uint8_t* GreyTableOf(ci_pixdesc& d) { return &d.palette[0][0]; }

// A writing line over `bytes` (which must outlive it).
inline ci_line WriteLine(const ci_pixdesc& d, Bytes& bytes, int resolution = 300) {
  ci_line line{};
  line.handle = CI_HANDLE_WRITE;
  line.resolution = resolution;
  line.pixdesc = d;
  line.length = static_cast<int32_t>(bytes.size());
  line.buffer = bytes.data();
  return line;
}

// The most lines a reading loop of the tests takes: a reader that never
// ends its image fails the test (kReaderDidNotEnd) instead of hanging it.
inline constexpr int kMostLines = 1 << 20;
inline constexpr const char* kReaderDidNotEnd = "the reader did not end the image within kMostLines lines";

// The lines a recording stand-in writer received.
struct WrittenLine {
  ci_pixdesc desc;
  Bytes bytes;
  int height;
  int resolution;
};
inline std::vector<WrittenLine> g_written;

inline int RecordingWrite(ci_io* io, int height) {
  const ci_line* line = io->line;
  if (line->length <= 0 || !line->buffer) return 0;
  g_written.push_back({line->pixdesc, Bytes(line->buffer, line->buffer + line->length), height, line->resolution});
  return line->length;
}

// A stand-in reader of grey images: "SL", width and height as 4-byte
// little-endian words, then height lines of width bytes. It counts its
// header parses.
inline int g_parses = 0;
inline int g_width = 0;
inline int g_height = 0;

inline uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

inline int GreyOpen(std::FILE* stream) {
  uint8_t head[10];
  if (std::fread(head, 1, 10, stream) != 10 || head[0] != 'S' || head[1] != 'L') return ci_err(CI_E_HEADER);
  g_width = static_cast<int>(Le32(head + 2));
  g_height = static_cast<int>(Le32(head + 6));
  ++g_parses;
  return 10;
}
inline int GreyValid() { return g_width > 0 ? 1 : 0; }
inline void GreyInfo(o_i* req) {
  req->width = g_width;
  req->height = g_height;
  req->resolution = 200;
  req->res_known = 1;
  req->image_class = CI_CLASS_GREY;
  req->pixdesc = Desc(CI_KIND_GREY);
}
inline int GreyLine(ci_io* io) {
  ci_rline* line = io->rline;
  if (io->chan->lines_done >= g_height) return -1;
  if (line->capacity < g_width) return ci_err(CI_E_COMPLEX);
  if (std::fread(line->buffer, 1, static_cast<size_t>(g_width), io->chan->stream) != static_cast<size_t>(g_width))
    return ci_err(CI_E_CORRUPT);
  line->pixdesc = Desc(CI_KIND_GREY);
  return g_width;
}
inline int GreySeek(ci_io* io, int done, int target) {
  if (target > g_height) return ci_err(CI_E_SEEK);
  return std::fseek(io->chan->stream, static_cast<long>(target - done) * g_width, SEEK_CUR) == 0 ? 0 : -1;
}

inline Bytes GreyImage(int width, int height) {
  Bytes file = {'S', 'L'};
  for (int v : {width, height})
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) file.push_back(static_cast<uint8_t>(y * 16 + x));
  return file;
}

inline const ci_standin kGreyReader = [] {
  ci_standin s;
  s.open = GreyOpen;
  s.valid = GreyValid;
  s.info = GreyInfo;
  s.line = GreyLine;
  s.seek = GreySeek;
  return s;
}();

inline const ci_standin kRecordingWriter = [] {
  ci_standin s;
  s.write = RecordingWrite;
  return s;
}();

// Every test starts and ends with the core's channels closed, options and
// table at their load values, no stand-ins and the output closed.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    const char* tmp = std::getenv("TMP");
    static int serial = 0;
    folder_ = std::string(tmp ? tmp : "/tmp") + "/core-" + std::to_string(++serial);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    Reset();
    unsetenv("PF_SPOOL_RECORD");
  }
  static void Reset() {
    ci_close(CI_HANDLE_READ);
    ci_close(CI_HANDLE_WRITE);
    for (int t = 0; t < ci_type_count; ++t) ci_call_standin(t, nullptr);
    ci_data_reset();
    ci_force_close(nullptr, CI_SINK_FILE, CI_MODE_WRITE);
    ci_abort_flag.store(0);
    g_written.clear();
    g_parses = 0;
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Opens the writing channel on a file.
  bool OpenWrite(const std::string& path, int type, int height = 0, int sink = 0) {
    o_i req{};
    req.path = path.c_str();
    req.type = type;
    req.mode = CI_MODE_WRITE;
    req.sink = sink;
    req.height = height;
    return ci_open(&req) == 1;
  }
  o_i OpenRead(const std::string& path, int type) {
    o_i req{};
    req.path = path.c_str();
    req.type = type;
    req.mode = CI_MODE_READ;
    ci_open(&req);
    return req;
  }

  std::string folder_;
};

}  // namespace rastra_test
