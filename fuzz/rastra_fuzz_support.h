// What the conversion core's fuzz targets share: an in-memory file opened by
// its /proc path, option words set from the input, pixel descriptors picked
// by a byte, the checks every line read must pass, and a bounded read of a
// whole file through the reading channel.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rastra_ci.h"

namespace rastra_fuzz {

// A memfd and the path the core opens it by.
struct MemFile {
  int fd = -1;
  char path[64] = {};
};

// Creates the file (close-on-exec); aborts when it cannot.
inline void OpenMemFile(MemFile& file, const char* name) {
  file.fd = memfd_create(name, MFD_CLOEXEC);
  if (file.fd < 0) std::abort();
  std::snprintf(file.path, sizeof file.path, "/proc/self/fd/%d", file.fd);
}

// Makes the file hold exactly the `size` bytes of `data`; aborts when it
// cannot.
inline void Fill(const MemFile& file, const uint8_t* data, size_t size) {
  if (ftruncate(file.fd, 0) != 0) std::abort();
  if (size > 0 && pwrite(file.fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
}

// Sets the first `count` option words of `type`; the rest are 0.
inline void SetOptionWords(int type, const int32_t* words, int count) {
  ci_ioctl_cmd cmd{};
  cmd.type = type;
  std::memcpy(cmd.words, words, sizeof(int32_t) * size_t(count));
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd);
}

// The descriptor of row `pick` (modulo their count) of a table of kind,
// form and palette kind, with a palette whose three components differ.
template <size_t N>
ci_pixdesc PickDescriptor(const int32_t (&forms)[N][3], uint8_t pick) {
  const auto& f = forms[pick % N];
  ci_pixdesc d{};
  d.kind = f[0];
  d.form = f[1];
  d.palkind = f[2];
  for (int i = 0; i < 256; ++i) {
    d.palette[i][0] = static_cast<uint8_t>(i);
    d.palette[i][1] = static_cast<uint8_t>(255 - i);
    d.palette[i][2] = static_cast<uint8_t>(i * 7);
  }
  return d;
}

// A line a reader gave: it holds bytes within the buffer's capacity and is
// of a pixel kind; aborts otherwise.
inline void CheckReadLine(const ci_rline& line, int capacity) {
  if (line.length <= 0 || line.length > capacity) std::abort();
  const int kind = line.pixdesc.kind;
  if (kind != CI_KIND_BILEVEL && kind != CI_KIND_GREY && kind != CI_KIND_COLOUR) std::abort();
}

// Bounds of one read through a file: the line buffer's capacity, lines,
// and bytes delivered.
inline constexpr int kReadCapacity = 1 << 20;
inline constexpr int kMostReadLines = 4096;
inline constexpr int64_t kMostReadBytes = int64_t{4} << 20;

// Opens `path` on the reading channel as `type`, reads every line (within
// the bounds), seeks back to the start and reads a few lines again, seeks
// to the middle and reads one, and closes. Images wider than `mostSeekWidth`
// are read once, not seeked. Every line read passes CheckReadLine.
inline void ReadThrough(const char* path, int type, int mostSeekWidth = INT_MAX) {
  static std::vector<uint8_t> buffer(kReadCapacity + 16);
  o_i req{};
  req.path = path;
  req.type = type;
  req.mode = CI_MODE_READ;
  if (ci_open(&req) != 1) return;
  int64_t bytes = 0;
  auto readLine = [&] {
    if (bytes > kMostReadBytes) return false;
    ci_rline line{};
    line.handle = CI_HANDLE_READ;
    line.buffer = buffer.data();
    line.capacity = kReadCapacity;
    if (ci_read(&line) != 1) return false;
    CheckReadLine(line, kReadCapacity);
    bytes += line.length;
    return true;
  };
  int lines = 0;
  while (lines < kMostReadLines && readLine()) ++lines;
  // Back to the start: the header again, and the first lines.
  if (lines > 0 && req.width <= mostSeekWidth && ci_seek(CI_HANDLE_READ, 0, SEEK_SET) == 0) {
    for (int i = 0; i < 4 && readLine(); ++i) {
    }
    ci_seek(CI_HANDLE_READ, lines / 2, SEEK_SET);
    readLine();
  }
  ci_close(CI_HANDLE_READ);
}

}  // namespace rastra_fuzz
