// Support of the LUT and palette file fuzzers: the input as a file (a memory
// file rewritten for every input and opened through its /proc path, so the
// readers run on a real CFile), and the palette comparison of a round trip.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "huekit_colorhist.h"

inline int FuzzMemoryFile(const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

// Replaces the file's contents with the bytes given; returns its path.
inline std::string FuzzRewrite(int fd, const std::uint8_t* data, std::size_t size) {
  if (ftruncate(fd, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

// Aborts unless the 256 entry colours of both are the same.
inline void FuzzRequireSamePalette(ColorHist* a, ColorHist* b) {
  for (int i = 0; i < 256; ++i) {
    int r1, g1, b1, r2, g2, b2;
    ColorHistGetIndexRgb(a, &r1, &g1, &b1, i);
    ColorHistGetIndexRgb(b, &r2, &g2, &b2, i);
    if (r1 != r2 || g1 != g2 || b1 != b2) std::abort();
  }
}
