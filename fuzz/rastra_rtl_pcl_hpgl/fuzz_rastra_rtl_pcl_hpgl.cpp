// Drives one of the printer-language writers (raster transfer language,
// PCL, HP-GL) through the writing channel with arbitrary option words, print
// scale, line resolution, expected height and lines of every pixel kind,
// into an in-memory file. The sanitizers catch what a writer does wrong;
// the target also checks that the channel closes and that the coded raster
// data of methods 1 to 3 never holds the byte 26.
//
// Input: byte 0 the writer; bytes 1-10 five 16-bit option words; byte 11
// the scale, byte 12 the line resolution, byte 13 the expected height; then
// lines, each a descriptor byte, a 16-bit length and that many bytes (a
// short tail is taken as it is).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../rastra_fuzz_support.h"
#include "rastra_ci.h"

namespace {

constexpr int kMostLines = 64;
constexpr int kMostLength = 4096;

rastra_fuzz::MemFile g_file;

struct Reader {
  const uint8_t* p;
  size_t left;
  uint8_t Byte() { return left ? (--left, *p++) : 0; }
  int Word() { return Byte() | (Byte() << 8); }
};

ci_pixdesc Descriptor(uint8_t pick) {
  static const int32_t kForms[][3] = {
      {1, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {4, 4, 0}, {4, 8, 0}, {4, 8, 1}, {4, 4, 2}, {8, 0, 0},
  };
  return rastra_fuzz::PickDescriptor(kForms, pick);
}

// Scales from a fifth to four times, and the odd ones (0 and below are
// taken as 100 %).
int32_t Scale(uint8_t pick) {
  static const int32_t kScales[] = {10000, 0, -5, 1, 2000, 5000, 9999, 10001, 15000, 20000, 33333, 40000};
  if (pick < sizeof kScales / sizeof kScales[0]) return kScales[pick];
  return 2000 + (pick * 149) % 38000;
}

int32_t Resolution(uint8_t pick) {
  static const int32_t kResolutions[] = {300, 0, -1, 72, 150, 200, 400, 600};
  return kResolutions[pick % (sizeof kResolutions / sizeof kResolutions[0])];
}

// The raster transfers of an output: ESC * b <count> V or W and their data.
// None of the data of a coded method holds the byte 26.
void CheckNo26(const std::vector<uint8_t>& out) {
  for (size_t i = 0; i + 3 < out.size(); ++i) {
    if (out[i] != 0x1B || out[i + 1] != '*' || out[i + 2] != 'b') continue;
    size_t j = i + 3;
    long long count = 0;
    while (j < out.size() && out[j] >= '0' && out[j] <= '9' && count < (1LL << 40))
      count = count * 10 + (out[j++] - '0');
    if (j >= out.size() || (out[j] != 'V' && out[j] != 'W')) continue;
    const size_t end = std::min(out.size(), j + 1 + size_t(count));
    for (size_t k = j + 1; k < end; ++k)
      if (out[k] == 26) std::abort();
    i = end - 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rastra_fuzz::OpenMemFile(g_file, "rastra_fuzz_writer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 14) return 0;
  Reader in{data, size};
  static const int kTypes[] = {CI_TYPE_RTL, CI_TYPE_PCL, CI_TYPE_HPGL_PLOTTER};
  const int type = kTypes[in.Byte() % 3];
  int32_t words[5];
  for (int32_t& w : words) w = static_cast<int16_t>(in.Word());
  // The resolution words stay in the table's range (a screen's rows grow with it).
  if (type == CI_TYPE_RTL) words[1] = Resolution(uint8_t(words[1]));
  if (type == CI_TYPE_PCL) words[4] = Resolution(uint8_t(words[4]));
  const int32_t scale = Scale(in.Byte());
  const int32_t lineResolution = Resolution(in.Byte());
  const int height = static_cast<int8_t>(in.Byte()) * 37;

  rastra_fuzz::SetOptionWords(type, words, type == CI_TYPE_HPGL_PLOTTER ? 3 : 5);
  const int32_t common[5] = {scale, 127, 29, 59, 11};
  rastra_fuzz::SetOptionWords(CI_TYPE_PRINT_COMMON, common, 5);

  if (ftruncate(g_file.fd, 0) != 0) std::abort();
  o_i req{};
  req.path = g_file.path;
  req.type = type;
  req.mode = CI_MODE_WRITE;
  req.height = height;
  if (ci_open(&req) != 1) return 0;
  const bool rtl = type == CI_TYPE_RTL;
  const int method = words[2];
  std::vector<uint8_t> bytes;
  bool accepted = false;  // a line was taken
  bool raw = false;       // and the first one was raw: the output is the caller's bytes
  for (int n = 0; n < kMostLines && in.left > 0; ++n) {
    ci_pixdesc d = Descriptor(in.Byte());
    const size_t length = std::min<size_t>(size_t(in.Word()) % (kMostLength + 1), in.left);
    bytes.assign(in.p, in.p + length);
    in.p += length;
    in.left -= length;
    bytes.push_back(0);  // a run-length line's terminator
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = lineResolution;
    line.pixdesc = d;
    line.length = static_cast<int32_t>(length);
    line.buffer = bytes.data();
    line.capacity = static_cast<int32_t>(bytes.size());
    if (ci_write(&line) == 1 && !accepted) {
      accepted = true;
      raw = d.kind == CI_KIND_RAW;
    }
  }
  ci_close(CI_HANDLE_WRITE);
  if (rtl && !raw && method >= 1 && method <= 3) {
    const off_t end = lseek(g_file.fd, 0, SEEK_END);
    if (end > 0) {
      std::vector<uint8_t> out(static_cast<size_t>(end));
      if (pread(g_file.fd, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) std::abort();
      CheckNo26(out);
    }
  }
  return 0;
}
