// What the conversion core's file-to-file benchmarks share: a generated
// drawing as run bytes, written as an uncompressed TIFF, and a conversion of
// one file into another through the channel calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_support.h"
#include "rastra_ci.h"

struct RunsDrawing {
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> runs;  // run bytes a line, without the terminator
};

// A drawing sheet (bench_support.h) with title block and hatching, drawn
// row by row on all cores.
inline RunsDrawing GenerateRunsDrawing(int width, int height) {
  RunsDrawing d;
  d.width = width;
  d.height = height;
  d.runs.resize(size_t(height));
  const Sheet sheet(width, height, {1234, true, true, height / 3});
  auto rows = [&](int first, int last) {
    std::vector<uint8_t> px;
    for (int y = first; y < last; ++y) {
      sheet.Pixels(y, px);
      AppendRuns(px, width, d.runs[size_t(y)]);
    }
  };
  ForRowsOnAllCores(height, rows);
  return d;
}

// The TIFF writer's option words of these benchmarks, with the compression
// selector given (0 none, 2 Group 4).
inline void SetTiffCompression(int compression) {
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_TIFF;
  const int32_t words[7] = {512, compression, -1, 0, 256, 256, 0};
  std::copy(words, words + 7, cmd.words);
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd);
}

// Writes the drawing as an uncompressed TIFF at 400 dpi.
inline bool WriteDrawingTiff(const RunsDrawing& d, const std::string& file) {
  SetTiffCompression(0);
  o_i out{};
  out.path = file.c_str();
  out.type = CI_TYPE_TIFF;
  out.mode = CI_MODE_WRITE;
  out.height = d.height;
  if (ci_open(&out) != 1) return false;
  std::vector<uint8_t> copy;
  for (const auto& runs : d.runs) {
    copy.assign(runs.begin(), runs.end());
    copy.push_back(0);
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = 400;
    line.pixdesc.kind = CI_KIND_BILEVEL;
    line.pixdesc.form = CI_FORM_RUNS;
    line.length = int(runs.size());
    line.buffer = copy.data();
    line.capacity = int(copy.size());
    if (ci_write(&line) != 1) {
      ci_close(CI_HANDLE_WRITE);
      return false;
    }
  }
  return ci_close(CI_HANDLE_WRITE) >= 0;
}

// Converts a file of one type into a file of another through the channels:
// ci_open both, ci_copy_line every line, ci_close both. The writer's options
// are the caller's to set before.
inline bool ConvertThroughChannels(const std::string& from, int fromType, const std::string& to, int toType) {
  o_i in{};
  in.path = from.c_str();
  in.type = fromType;
  in.mode = CI_MODE_READ;
  if (ci_open(&in) != 1) return false;
  o_i out{};
  out.path = to.c_str();
  out.type = toType;
  out.mode = CI_MODE_WRITE;
  out.height = in.height;
  if (ci_open(&out) != 1) {
    ci_close(CI_HANDLE_READ);
    return false;
  }
  std::vector<uint8_t> a(size_t(in.width) * 2 + 64), b(size_t(in.width) * 2 + 64);
  bool ok = true;
  for (int y = 0; y < in.height && ok; ++y) {
    ci_rline r{};
    r.handle = CI_HANDLE_READ;
    r.buffer = a.data();
    r.capacity = int(a.size());
    ci_line w{};
    w.handle = CI_HANDLE_WRITE;
    w.buffer = b.data();
    w.capacity = int(b.size());
    ok = ci_copy_line(&r, &w) == 1;
  }
  ci_close(CI_HANDLE_READ);
  return ci_close(CI_HANDLE_WRITE) >= 0 && ok;
}
