// The plotter writers on arbitrary jobs, written through the channel into a
// memory file, and the CCRF stream encoder on arbitrary calls.
//
// Input: byte 0 the target (Graphtec, Versatec, LTX, CCRF, Océ, or the
// encoder alone), bytes 1-2 the print scale, bytes 3-12 five option words,
// byte 13 the lines' descriptor (packed, run-length, grey, raw), bytes 14-17
// the request's width and height, byte 18 the "CCRF" variable (16-bit
// numbers little-endian and signed); then the lines, each a byte of its
// length less one and its bytes. For the encoder the bytes after the first
// are its calls.
//
// A job whose lines were all taken must have the rows the scale gives, in
// the format's own frame: raw lines come out unchanged; Versatec rows hold
// no byte 0x1A; Océ rows have the row length; LTX rows stay within the
// model's row and hold no byte 26; Graphtec segments lie inside the width,
// rightmost first; a CCRF stream decodes into whole rows.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "printers/ccrf.h"
#include "channel/ci_dispatch.h"
#include "rastra_ci.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kHead = 19;
constexpr int kMostLines = 128;
constexpr int kTypes[5] = {CI_TYPE_GRAPHTEC, CI_TYPE_VERSATEC, CI_TYPE_LTX, CI_TYPE_CCRF, CI_TYPE_OCE};
const char* const kCaps[] = {nullptr, "0", "-1", "abc", "7", "100000"};

int g_file = -1;
char g_path[64];

void Check(bool ok) {
  if (!ok) std::abort();
}

int16_t S16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
uint32_t Be16(const Bytes& b, size_t at) { return uint32_t(b[at] << 8 | b[at + 1]); }
uint32_t Le16(const Bytes& b, size_t at) { return uint32_t(b[at] | b[at + 1] << 8); }

Bytes Output() {
  struct stat st;
  if (fstat(g_file, &st) != 0) std::abort();
  Bytes out(size_t(st.st_size));
  if (!out.empty() && pread(g_file, out.data(), out.size(), 0) != ssize_t(out.size())) std::abort();
  return out;
}

void SetWords(int type, const int32_t* words, int count) {
  ci_ioctl_cmd cmd{};
  cmd.type = type;
  for (int i = 0; i < count; ++i) cmd.words[i] = words[i];
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd);
}

// ---- What a job must look like.

void CheckVersatec(const Bytes& out, const int32_t* words, int64_t rows) {
  const int64_t len = words[1] + (words[1] & 1);
  if (words[4] != 1) {
    Check(int64_t(out.size()) == rows * len);
    for (uint8_t b : out) Check(b != 0x1A);
    return;
  }
  Check(out.size() >= 56 && out[0] == 0x18 && out[1] == 0x01);
  Check(Be16(out, 42) == uint32_t(len));
  size_t at = 44;
  for (int64_t r = 0; r < rows; ++r) {
    Check(at + 6 <= out.size() && out[at] == 0x18 && out[at + 1] == 0x02);
    const uint32_t n = Be16(out, at + 2);
    Check((n >> 8) != 0x1A && (n & 0xFF) != 0x1A && Be16(out, at + 4) == uint32_t(len));
    Check(at + 4 + n <= out.size());
    for (int64_t k = 0; k < len; ++k) Check(out[at + 6 + size_t(k)] != 0x1A);
    at += 4 + n;
  }
  Check(at + 12 == out.size() && out[at + 8] == 0x18 && out[at + 9] == 0x03);
}

void CheckLtx(const Bytes& out, int model, int64_t rows) {
  static const uint32_t kRow[4] = {886, 832, 599, 584};
  Check(out.size() >= 12 && Le16(out, 0) == 0x8001 && Le16(out, out.size() - 2) == 0x8002);
  size_t at = 10;
  for (int64_t r = 0; r < rows; ++r) {
    Check(at + 2 <= out.size() - 2);
    const uint32_t n = Le16(out, at);
    Check(n <= kRow[model] && at + 2 + n <= out.size() - 2);
    for (uint32_t k = 0; k < n; ++k) Check(out[at + 2 + k] != 26);
    at += 2 + n;
  }
  Check(at == out.size() - 2);
}

void CheckGraphtec(const Bytes& out, int64_t rows) {
  Check(out.size() >= 20 && std::memcmp(out.data(), "GRAPHTEC", 8) == 0);
  const uint32_t width = Be16(out, 12);
  Check(width % 8 == 0 && Be16(out, 18) == width);
  size_t at = 20;
  for (int64_t r = 0; r < rows; ++r) {
    Check(at + 2 <= out.size());
    const uint32_t count = Be16(out, at);
    Check(at + 2 + 4 * size_t(count) <= out.size());
    int64_t last = -1;
    for (uint32_t s = 0; s < count; ++s) {
      const int64_t a = Be16(out, at + 2 + 4 * s), b = Be16(out, at + 4 + 4 * s);
      Check(a > last && b > a && b <= width);
      last = b;
    }
    at += 2 + 4 * size_t(count);
  }
  Check(at == out.size());
}

void CheckCcrf(const Bytes& out, int64_t rows) {
  const char* text = "&&&&CALCOMP DEVICE CONTROL\n";
  Check(out.size() > std::strlen(text) && std::memcmp(out.data(), text, std::strlen(text)) == 0);
  size_t at = 0;
  while (at < out.size() && out[at] != 0x02) ++at;
  Check(at < out.size());
  ++at;
  int64_t units = -1, inRow = 0, done = 0;
  bool ended = false;
  auto need = [&](size_t n) { Check(at + n <= out.size()); };
  auto add = [&](int64_t n) {
    Check(units > 0);
    inRow += n;
    done += inRow / units;
    inRow %= units;
  };
  while (at < out.size()) {
    Check(!ended);
    const uint8_t b = out[at++];
    if (b >= 0x80) {
      need(b - 0x80);
      at += b - 0x80;
      add(b - 0x80);
    } else if (b > 0) {
      need(1);
      ++at;
      add(b);
    } else {
      need(1);
      const uint8_t c = out[at++];
      if (c & 0x80) {
        need(2);
        add((c & 0x7F) << 8 | out[at]);
        at += 2;
        continue;
      }
      switch (c) {
        case 0: ended = true; break;
        case 1: need(3); at += 3; break;
        case 2:
        case 3: break;
        case 4: need(2); units = Be16(out, at); at += 2; break;
        case 5: need(2); Check(inRow == 0); done += Be16(out, at); at += 2; break;
        case 6: case 7: case 8: case 9: case 10: case 12: need(1); ++at; break;
        default: Check(false);
      }
    }
  }
  Check(ended && inRow == 0 && done == rows);
}

// ---- A job through the writing channel.

void Job(const uint8_t* data, size_t size) {
  const int type = kTypes[data[0] % 6];
  const int32_t scale = S16(data + 1);
  int32_t words[5];
  for (int i = 0; i < 5; ++i) words[i] = S16(data + 3 + 2 * i);
  static const int32_t kDescs[4][2] = {{CI_KIND_BILEVEL, CI_FORM_PACKED}, {CI_KIND_BILEVEL, CI_FORM_RUNS},
                                       {CI_KIND_GREY, 0}, {CI_KIND_RAW, 0}};
  const auto& form = kDescs[data[13] % 4];
  const char* cap = kCaps[data[18] % 6];
  if (cap)
    setenv("CCRF", cap, 1);
  else
    unsetenv("CCRF");

  ci_data_reset();
  ci_ioctl_cmd common{};
  common.type = CI_TYPE_PRINT_COMMON;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &common);
  common.words[0] = scale;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &common);
  SetWords(type, words, 5);
  // The words as the writer keeps them (the store holds fewer for some).
  const int32_t* kept = ci_options(type);

  o_i req{};
  req.path = g_path;
  req.type = type;
  req.mode = CI_MODE_WRITE;
  req.width = S16(data + 14);
  req.height = S16(data + 16);
  if (ci_open(&req) != 1) std::abort();
  Bytes raw;
  int lines = 0;
  bool allTaken = true;
  size_t at = kHead;
  while (at < size && lines < kMostLines) {
    const size_t length = std::min<size_t>(size_t(data[at]) + 1, size - at - 1);
    ++at;
    if (length == 0) break;
    Bytes bytes(data + at, data + at + length);
    at += length;
    raw.insert(raw.end(), bytes.begin(), bytes.end());
    bytes.push_back(0);  // a run-length line's terminator
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = 300;
    line.pixdesc.kind = form[0];
    line.pixdesc.form = form[1];
    line.length = int32_t(length);
    line.buffer = bytes.data();
    const int written = ci_write(&line);
    Check(written == 1 || line.error < 0);
    if (written != 1) allTaken = false;
    ++lines;
  }
  const int closed = ci_close(CI_HANDLE_WRITE);
  if (!allTaken || lines == 0 || closed < 0) return;
  const Bytes out = Output();
  if (form[0] == CI_KIND_RAW) {
    Check(out == raw);
    return;
  }
  Check(scale > 0);
  const int64_t rows = ci_print_row(lines - 1, scale) + 1;
  switch (type) {
    case CI_TYPE_VERSATEC: CheckVersatec(out, kept, rows); break;
    case CI_TYPE_OCE: Check(int64_t(out.size()) == rows * std::max(kept[1], 0)); break;
    case CI_TYPE_LTX: CheckLtx(out, kept[0], rows); break;
    case CI_TYPE_GRAPHTEC: CheckGraphtec(out, rows); break;
    case CI_TYPE_CCRF: CheckCcrf(out, rows); break;
    default: break;
  }
}

// ---- The encoder alone, on a memory stream.

void Encoder(const uint8_t* data, size_t size) {
  char* buffer = nullptr;
  size_t length = 0;
  std::FILE* file = open_memstream(&buffer, &length);
  if (!file) std::abort();
  ccrf_reset();
  size_t at = 1;
  auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  auto s16 = [&]() {
    const uint8_t low = byte();
    return int16_t(uint16_t(low | byte() << 8));
  };
  static const int kModes[4] = {8, 6, 7, 8};
  static const int kUnits[4] = {8, 16, 32, 12};
  int calls = 0;
  // Blocks written before a plot named the file cannot be taken.
  const bool filed = size > 1 && data[1] % 8 == 0;
  while (at < size && calls++ < 256) {
    switch (byte() % 8) {
      case 0: {
        const int mode = kModes[byte() % 4];
        const int unit = kUnits[byte() % 4];
        const int units = s16();
        const int kind = byte() % 3;
        const int flag = byte() % 3;
        const int parameter = s16();
        const int type = byte() % 5 - 1;
        const int result = ccrf_begin_plot(file, mode, unit, units, kind, flag, parameter, type, 0);
        Check(result >= CCRF_OK && result <= CCRF_BAD_TYPE);
        break;
      }
      case 1: {
        const int type = byte() % 12;
        ccrf_begin_image(type, int64_t(s16()) * 977);
        break;
      }
      case 2: {
        const int count = byte();
        Bytes units(size_t(count) * 4, 0);
        for (uint8_t& u : units) u = byte();
        const int result = ccrf_line(units.data(), count);
        Check(result == CCRF_OK || result == CCRF_BAD_MODE);
        break;
      }
      case 3: ccrf_skip_lines(int64_t(s16()) * 31); break;
      case 4: ccrf_end_image(); break;
      case 5: ccrf_end_plot(); break;
      case 6: ccrf_end(); break;
      default: ccrf_set_copies(s16()); break;
    }
  }
  ccrf_end();
  if (filed) Check(ccrf_write_failed() == 0);
  std::fclose(file);
  std::free(buffer);
  ccrf_reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_file = memfd_create("rastra_plotters", MFD_CLOEXEC);
  if (g_file < 0) std::abort();
  std::snprintf(g_path, sizeof g_path, "/proc/self/fd/%d", g_file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] % 6 == 5) {
    Encoder(data, size);
    return 0;
  }
  if (size < size_t(kHead)) return 0;
  Job(data, size);
  return 0;
}
