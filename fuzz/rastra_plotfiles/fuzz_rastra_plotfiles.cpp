// Drives the plot file writers (CALS plot, JDL, Zmkp) and the rotation
// spools (file and memory strips) with arbitrary lines, widths, expected
// heights, print scales and option words, writing into a file in memory
// (a memfd opened by its /proc path). Whatever the input, nothing may be
// read or written out of bounds, and what the writer completes must hold:
// - CALS plot: the CALS type 1 reader decodes exactly the rows its header
//   announces (when it announces a number), each of the header's width;
// - JDL: after the header no byte 26 is sent but as the high byte of a
//   skip or fill, and the "g" family's commands parse;
// - Zmkp: the header's row count is the number of rows in the file;
// - memory strips: the header's turned height is the number of rows coded.
//
// Input: byte 0 the writer, byte 1 the line descriptor, bytes 2-3 the scale,
// bytes 4-5 the expected height, bytes 6-13 four option words (16 bits
// each), bytes 14-15 the rotation in degrees; then lines, each a length
// byte and that many bytes (a run-length line gets its terminator added).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "channel/ci_dispatch.h"
#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

ci_pixdesc Descriptor(uint8_t pick) {
  static const int32_t kForms[][3] = {
      {1, 2, 0}, {1, 1, 0}, {2, 0, 0}, {4, 4, 0}, {4, 8, 0}, {4, 4, 2}, {2, 0, 1}, {8, 0, 0},
  };
  const auto& f = kForms[pick % (sizeof kForms / sizeof kForms[0])];
  ci_pixdesc d{};
  d.kind = f[0];
  d.form = f[1];
  d.palkind = f[2];
  for (int i = 0; i < 256; ++i) d.palette[i][0] = d.palette[i][1] = d.palette[i][2] = uint8_t(i * 37);
  return d;
}

std::vector<uint8_t> ReadBack(int fd) {
  std::vector<uint8_t> bytes;
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size <= 0) return bytes;
  bytes.resize(size_t(size));
  Check(pread(fd, bytes.data(), bytes.size(), 0) == ssize_t(size));
  return bytes;
}

void CheckCals(const std::string& path, const std::vector<uint8_t>& file) {
  if (file.size() < 2048) return;
  const std::string pelcount(file.begin() + 1024, file.begin() + 1152);
  long width = 0, rows = 0;
  Check(std::sscanf(pelcount.c_str(), "rpelcnt: %ld,%ld", &width, &rows) == 2);
  if (rows == 999999 || width <= 0 || rows <= 0) return;
  o_i in{};
  in.path = path.c_str();
  in.type = CI_TYPE_CAL;
  in.mode = CI_MODE_READ;
  Check(ci_open(&in) == 1);
  Check(in.width == width && in.height == rows);
  std::vector<uint8_t> buffer(size_t(width) + 16);
  long read = 0;
  for (;;) {
    ci_rline line{};
    line.handle = CI_HANDLE_READ;
    line.buffer = buffer.data();
    line.capacity = int32_t(buffer.size());
    if (ci_read(&line) != 1) {
      Check(line.error == -1);
      break;
    }
    long pixels = 0;
    for (int i = 0; i < line.length; ++i) pixels += buffer[size_t(i)] & 0x7F;
    Check(pixels == width);
    ++read;
  }
  ci_close(CI_HANDLE_READ);
  Check(read == rows);
}

void CheckJdl(const std::vector<uint8_t>& file, int family, int dense) {
  // The header: 12 bytes in the "*" family, 8 or 16 in the "g" family.
  const size_t head = family == 1 ? 12 : (dense ? 16 : 8);
  if (file.size() <= head) return;
  if (family == 1) {
    for (size_t i = head; i < file.size(); ++i) Check(file[i] != 26);
    return;
  }
  size_t i = head;
  auto need = [&](size_t n) { Check(i + n <= file.size()); };
  while (i < file.size()) {
    if (file[i] == 0x0C) {
      Check(i + 1 == file.size());
      break;
    }
    need(2);
    Check(file[i] == 0x1B);
    const uint8_t c = file[i + 1];
    if (c == 'v') {
      need(3);
      Check(file[i + 2] == '\r');
      i += 3;
      continue;
    }
    need(3);
    Check(c == 'g');
    const uint8_t op = file[i + 2];
    i += 3;
    if (op == 'I') {
      need(3);
      Check(file[i] == 1 && file[i + 1] != 26);
      const size_t n = file[i + 1] | (file[i + 2] << 8);
      i += 3;
      need(n);
      for (size_t k = 0; k < n; ++k) Check(file[i + k] != 26);
      i += n;
    } else if (op == 'R') {
      need(2);
      Check(file[i] % 8 == 0);
      i += 2;
    } else {
      Check(op == 'D');
      need(6);
      Check(file[i] == 1 && file[i + 1] % 8 == 0 && file[i + 3] == 128 && file[i + 4] == 0 && file[i + 5] == 0);
      i += 6;
    }
  }
}

void CheckZmkp(const std::vector<uint8_t>& file) {
  if (file.size() < 48) return;
  size_t rows = 0;
  for (size_t i = 48; i < file.size(); ++i) rows += file[i] == 0;
  Check(file.back() == 0);
  Check(Le32(file.data() + 32) == rows);
}

void CheckRotmem(const std::vector<uint8_t>& file) {
  if (file.size() < 28) return;
  const int32_t kind = int32_t(Le32(file.data() + 24));
  if (kind != 0 && kind != 1 && kind != 3) return;  // the file spool took it
  const int64_t width = int32_t(Le32(file.data())), height = int32_t(Le32(file.data() + 4));
  size_t at = 28;
  for (int64_t r = 0; r < height; ++r) {
    if (kind == 0) {
      Check(at + 8 <= file.size());
      const size_t n = Le32(file.data() + at);
      Check(int64_t(Le32(file.data() + at + 4)) == width);
      at += 8;
      Check(at + n <= file.size());
      int64_t pixels = 0;
      for (size_t k = at; k < at + n; ++k) pixels += file[k] & 0x7F;
      Check(pixels == width);
      at += n;
      continue;
    }
    for (int plane = 0; plane < kind; ++plane) {
      int64_t samples = 0;
      while (samples < width) {
        Check(at < file.size());
        const uint8_t b = file[at++];
        if (b >= 0xC0) {
          Check(at < file.size() && b > 0xC0);
          ++at;
          samples += b & 0x3F;
        } else {
          ++samples;
        }
      }
      Check(samples == width);
    }
  }
  Check(at == file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  static const int kTypes[] = {CI_TYPE_CALS_PLOT, CI_TYPE_JDL, CI_TYPE_ZMKP, CI_TYPE_ROT, CI_TYPE_ROT};
  const int pick = data[0] % 5;
  const int type = kTypes[pick];
  const ci_pixdesc desc = Descriptor(data[1]);
  // Scales from -100 to 65435 ten-thousandths: refused, reduced and enlarged.
  const int scale = int(data[2] | (data[3] << 8)) - 100;
  // Rotations in memory keep to small images.
  const int height = int(data[4] | (data[5] << 8)) % (pick == 4 ? 300 : 3000) - 20;
  int32_t words[4];
  for (int i = 0; i < 4; ++i) words[i] = int16_t(data[6 + 2 * i] | (data[7 + 2 * i] << 8));
  const int rotation = int(data[14] | (data[15] << 8)) % 720 * 1000 - 180000;

  ci_data_reset();
  ci_options(CI_TYPE_PRINT_COMMON)[0] = scale;
  if (type != CI_TYPE_ROT) rastra_fuzz::SetOptionWords(type, words, type == CI_TYPE_ZMKP ? 4 : 3);
  // JDL families other than 0 and 1 are refused at once; keep most inputs
  // on the two that write.
  int32_t* jdl = ci_options(CI_TYPE_JDL);
  if (type == CI_TYPE_JDL && words[2] > 2) jdl[2] = words[2] & 1;
  const int family = jdl[2], dense = jdl[0] != 0;

  const int fd = memfd_create("plotfile", 0);
  if (fd < 0) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  o_i req{};
  req.path = path.c_str();
  req.type = type;
  req.mode = CI_MODE_WRITE;
  req.height = height;
  req.rotation = rotation;
  if (ci_open(&req) != 1) {
    close(fd);
    return 0;
  }
  ci_rotmem_flag = pick == 4 ? 1 : 0;
  bool written = false;
  std::vector<uint8_t> bytes;
  for (size_t at = 16; at < size;) {
    // Lines turned in memory keep to 48 bytes, so that a turn by 45 degrees
    // stays a small image.
    const size_t n = std::min<size_t>(pick == 4 ? data[at] % 49 : data[at], size - at - 1);
    bytes.assign(data + at + 1, data + at + 1 + n);
    bytes.push_back(0);
    at += 1 + n;
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = 300;
    line.pixdesc = desc;
    line.length = int32_t(n);
    line.buffer = bytes.data();
    if (ci_write(&line) == 1) {
      written = true;
    } else if (line.error != 0) {
      break;
    }
  }
  const int closed = ci_close(CI_HANDLE_WRITE);
  const bool whole = written && closed >= 0 && desc.kind != CI_KIND_RAW;
  const std::vector<uint8_t> file = ReadBack(fd);
  if (whole) {
    if (type == CI_TYPE_CALS_PLOT) CheckCals(path, file);
    if (type == CI_TYPE_JDL) CheckJdl(file, family, dense);
    if (type == CI_TYPE_ZMKP) CheckZmkp(file);
    if (pick == 4 && ci_rotmem_flag == 1) CheckRotmem(file);
  }
  ci_rotmem_flag = 0;
  close(fd);
  return 0;
}
