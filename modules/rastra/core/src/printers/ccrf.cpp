// CalComp compressed raster (CCRF) stream encoder.
//
// A block that the file does not take whole is remembered (ccrf_write_failed)
// until the next reset, so that the driver can report it: the calls
// themselves answer only for their arguments.
#include "printers/ccrf.h"

#include <cstring>

#include "channel/ci_channel.h"

// Turns units of image data into a buffered stream of text header, commands and run-length data. A
// job resets the encoder, sets its write function and copy count, begins a plot and an image,
// sends lines or skips, then ends the image and the stream. Compress gathers equal or differing
// units across line ends, and EndRun must send what is pending before a command follows, or the
// command would overtake the data. All calls share one global encoder, and its bytes pass through
// Raw into the buffer that Flush writes.
CI_MODULE_ID("ccrf.cpp 1.0");

namespace {

constexpr int kBufferBytes = 4096;
// The count byte is 128 plus the number of literals, so 127 gives 255, the most a byte holds.
constexpr int kMostLiterals = 127;
// Runs in 8-bit and 6-bit mode: the longest short repeat, the longest long one.
constexpr int kMaxRun8 = 127;
constexpr int kMaxLong8 = 0x7FFF;
constexpr int kMaxRun6 = 31;
constexpr int kMaxLong6 = 511;
// The most a number holds: 16 bits, or two 6-bit digits.
constexpr int64_t kMostNumber8 = 0xFFFF;
constexpr int64_t kMostNumber6 = 4095;
constexpr uint8_t kSixBitOffset = 0x20;
constexpr int kDefaultCopies = 1;

enum Command : uint8_t {
  kEndStream = 0,
  kStartImage = 1,
  kEndImage = 2,
  kEndPlot = 3,
  kUnitsPerLine = 4,
  kSkipLines = 5,
  kTransferMode = 6,
  kPlotParameter = 7,
  kUnitSize = 8,
  kDataKind = 9,
  kPlotFlag = 10,
  kPlotType = 12,
};

// Image codes of command 1 for an image with a length, by image type 0 to 8.
constexpr uint8_t kImageCodes[9] = {0, 4, 9, 10, 11, 8, 5, 6, 7};

int64_t FileWrite(const void* bytes, int64_t count, std::FILE* file) {
  // Reporting 0 bytes taken makes Flush record a failure when there is no file.
  if (!file) return 0;
  return static_cast<int64_t>(std::fwrite(bytes, 1, static_cast<size_t>(count), file));
}

struct Encoder {
  std::FILE* file = nullptr;
  ccrf_put_fn put = FileWrite;
  uint8_t buffer[kBufferBytes];
  int fill = 0;
  bool failed = false;
  int mode = 8;
  int unit_bytes = 1;
  int max_run = kMaxRun8;
  int max_long = kMaxLong8;
  // Compression: literal units pending, or a repeat of `value`.
  uint32_t literals[kMostLiterals];
  int literal_count = 0;
  int64_t repeat = 0;
  // The unit seen last, or all ones when no run is pending, so data opening with 0xFF counts as a
  // repeat from its first unit.
  uint32_t value = 0xFF;
  bool header_written = false;
  bool plot_open = false;
  bool image_open = false;
  int copies = kDefaultCopies;
};

Encoder g_enc;

// Shifting a 32-bit value by 32 is undefined, so four bytes are a separate case; two bytes give
// 0x10000 - 1 = 0xFFFF.
uint32_t AllOnes(int unitBytes) { return unitBytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * unitBytes)) - 1; }

// The buffer is emptied even after a short write, so coding carries on and the loss shows only in
// failed.
void Flush() {
  Encoder& e = g_enc;
  if (e.fill > 0 && e.put(e.buffer, e.fill, e.file) != e.fill) e.failed = true;
  e.fill = 0;
}

// A byte as it is (the text header).
void Raw(uint8_t b) {
  Encoder& e = g_enc;
  e.buffer[e.fill++] = b;
  // Flushing at once when full keeps fill below kBufferBytes between calls, so the store needs no
  // check of its own.
  if (e.fill == kBufferBytes) Flush();
}

// A byte of the command and data stream: shifted into printable range in
// 6-bit mode.
void Put(uint32_t b) { Raw(static_cast<uint8_t>(g_enc.mode == 6 ? b + kSixBitOffset : b)); }

// 400 goes out as 1 and 0x90 in 8-bit mode, and as the digits 6 and 16 (6 * 64 + 16) in 6-bit
// mode, before the shift by Put.
void Number(int64_t n) {
  if (g_enc.mode == 6) {
    Put((n >> 6) & 63);
    Put(n & 63);
  } else {
    Put((n >> 8) & 0xFF);
    Put(n & 0xFF);
  }
}

// The codes stay below 0x80, which tells a command from a long repeat: that also starts with 0,
// but its second byte has the high bit set.
void Command(uint8_t code) {
  Put(0);
  Put(code);
}

void Unit(uint32_t u) {
  for (int shift = 8 * (g_enc.unit_bytes - 1); shift >= 0; shift -= 8) Put((u >> shift) & 0xFF);
}

void SendLiterals() {
  Encoder& e = g_enc;
  if (e.literal_count <= 0) return;
  // A single literal goes as a repeat of 1.
  Put(e.literal_count == 1 ? 1 : 128 + e.literal_count);
  for (int i = 0; i < e.literal_count; ++i) Unit(e.literals[i]);
  e.literal_count = 0;
}

void SendRepeat() {
  Encoder& e = g_enc;
  // A repeat of 300 goes as 0, 0x81, 0x2C and the unit. One of 32867 goes as a long repeat of
  // 32767, then a short one of 100.
  while (e.repeat > e.max_run) {
    const int64_t n = e.repeat > e.max_long ? e.max_long : e.repeat;
    Put(0);
    Put(((n >> 8) & 0xFF) | 0x80);
    Put(n & 0xFF);
    Unit(e.value);
    e.repeat -= n;
  }
  if (e.repeat > 0) {
    Put(static_cast<uint32_t>(e.repeat));
    Unit(e.value);
  }
  e.repeat = 0;
}

// Either literals or a repeat are pending, not both. For the units 1, 2, 2, 3 the first two become
// literals; the second 2 takes its twin back from them, sends the lone 1 and makes the repeat 2;
// the 3 then sends that repeat and becomes a literal.
void Compress(uint32_t u) {
  Encoder& e = g_enc;
  if (u == e.value) {
    if (e.literal_count > 0) {
      // The last literal equals u: it starts the repeat.
      --e.literal_count;
      e.repeat = 1;
      SendLiterals();
    }
    ++e.repeat;
    return;
  }
  SendRepeat();
  e.literals[e.literal_count++] = u;
  e.value = u;
  // After a full block value keeps its last unit, already sent, so an equal unit that follows
  // starts a repeat at 1.
  if (e.literal_count == kMostLiterals) SendLiterals();
}

void EndRun() {
  Encoder& e = g_enc;
  if (e.literal_count > 0)
    SendLiterals();
  else
    SendRepeat();
  // Later data must not be counted onto the run just sent, so the comparison starts afresh.
  e.value = AllOnes(e.unit_bytes);
}

void Text(const char* text) {
  for (const char* p = text; *p; ++p) Raw(static_cast<uint8_t>(*p));
}

void Header() {
  Encoder& e = g_enc;
  Text("&&&&CALCOMP DEVICE CONTROL\n");
  Text("CCRF()\n");
  if (e.copies > 1) {
    char line[32];
    std::snprintf(line, sizeof line, "COPIES(%d)\n", e.copies);
    Text(line);
  }
  Text("^^^^END OF FILE\n");
  Raw(0x02);
  e.header_written = true;
}

// The order matters: pending units first, then the end of an open image, then the end of the plot.
// The flush sends it all to the current file before ccrf_begin_plot can change it.
void EndPlot() {
  Encoder& e = g_enc;
  EndRun();
  if (e.image_open) Command(kEndImage);
  e.image_open = false;
  Command(kEndPlot);
  Flush();
  e.plot_open = false;
}

}  // namespace

void ccrf_reset() {
  g_enc = Encoder{};
  g_enc.value = AllOnes(g_enc.unit_bytes);
}

void ccrf_set_put(ccrf_put_fn put) { g_enc.put = put ? put : FileWrite; }

// Read when the header is written, so it must be called after ccrf_reset, which restores 1, and
// before ccrf_begin_plot.
void ccrf_set_copies(int copies) { g_enc.copies = copies; }

int ccrf_write_failed() { return g_enc.failed ? 1 : 0; }

int ccrf_begin_plot(std::FILE* file, int mode, int unitBits, int unitsPerLine, int kind, int flag, int parameter,
                    int type, int reserved) {
  (void)reserved;
  Encoder& e = g_enc;
  // An open plot ends on the file it was sent to.
  if (e.plot_open) EndPlot();
  e.file = file;
  if (!e.header_written) Header();
  if (mode != 6 && mode != 8) return CCRF_BAD_MODE;
  // Set before the first command, so that even the transfer mode command is sent in the new mode.
  e.mode = mode;
  e.max_run = mode == 8 ? kMaxRun8 : kMaxRun6;
  e.max_long = mode == 8 ? kMaxLong8 : kMaxLong6;
  // From here on a rejected argument leaves the plot open, and ccrf_end will still close it.
  e.plot_open = true;
  Command(kTransferMode);
  Put(static_cast<uint32_t>(mode));
  if (flag != 0 && flag != 1) return CCRF_BAD_FLAG;
  Command(kPlotFlag);
  Put(static_cast<uint32_t>(flag));
  if (unitBits != 8 && unitBits != 16 && unitBits != 32) return CCRF_BAD_UNIT;
  e.unit_bytes = unitBits / 8;
  e.value = AllOnes(e.unit_bytes);
  Command(kUnitSize);
  Put(static_cast<uint32_t>(unitBits));
  Command(kUnitsPerLine);
  Number(unitsPerLine);
  if (kind != 1 && kind != 2) return CCRF_BAD_KIND;
  Command(kDataKind);
  Put(kind == 1 ? 0 : 2);
  if (type < 0 || type > 3) return CCRF_BAD_TYPE;
  Command(kPlotType);
  Put(static_cast<uint32_t>(type));
  Command(kPlotParameter);
  if (mode == 6) {
    // Parameter 99 is split into 1 and 35 (64 + 35); 8-bit mode sends it as one byte.
    Put((parameter >> 6) & 3);
    Put(parameter & 63);
  } else {
    Put(static_cast<uint32_t>(parameter) & 0xFF);
  }
  return CCRF_OK;
}

int ccrf_begin_image(int type, int64_t length) {
  Encoder& e = g_enc;
  int64_t number = 0;
  int code = 0;
  if (length > 0) {
    // A length of 100000 gives 250; larger results stop at 65535.
    number = length / 400;
    if (number > kMostNumber8) number = kMostNumber8;
    code = type >= 0 && type <= 8 ? kImageCodes[type] : 0;
  } else if (type >= 5) {
    code = type - 5;
  } else if (type >= 1) {
    code = type - 1;
  }
  Command(kStartImage);
  Number(number);
  Put(static_cast<uint32_t>(code) & 0xFF);
  Flush();
  e.image_open = true;
  return CCRF_OK;
}

int ccrf_line(const uint8_t* units, int count) {
  Encoder& e = g_enc;
  if (e.mode != 8) return CCRF_BAD_MODE;
  if (!units || count <= 0) return CCRF_OK;
  const int step = e.unit_bytes;
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = units + static_cast<int64_t>(i) * step;
    uint32_t u = 0;
    for (int b = 0; b < step; ++b) u = (u << 8) | p[b];
    Compress(u);
  }
  return CCRF_OK;
}

int ccrf_skip_lines(int64_t lines) {
  EndRun();
  const int64_t most = g_enc.mode == 6 ? kMostNumber6 : kMostNumber8;
  int64_t left = lines;
  // The body runs at least once, so 0 lines still send one command with the number 0. In 8-bit
  // mode 70000 lines go as 65535 and 4465.
  do {
    if (left < 0) break;
    const int64_t step = left > most ? most : left;
    Command(kSkipLines);
    Number(step);
    left -= step;
  } while (left > 0);
  return CCRF_OK;
}

int ccrf_end_image() {
  EndRun();
  Command(kEndImage);
  Flush();
  // Keeps EndPlot from sending the end of image a second time.
  g_enc.image_open = false;
  return CCRF_OK;
}

int ccrf_end_plot() {
  EndPlot();
  return CCRF_OK;
}

int ccrf_end() {
  Encoder& e = g_enc;
  EndRun();
  // EndPlot runs before the end of stream command, so a caller may go straight from ccrf_end_image
  // to this call.
  if (e.plot_open) EndPlot();
  Command(kEndStream);
  Flush();
  e.header_written = false;
  return CCRF_OK;
}
