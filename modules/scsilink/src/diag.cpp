// Diagnostics: settings switches, log records and the line-length check.
#include "diag.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <strings.h>

#include "big_endian.h"
#include "pf/clock.h"
#include "pf/debug_output.h"

namespace scsilink {

namespace {

constexpr int kMaxLoggedErrorsCap = 100;
constexpr DWORD kBeepFrequency = 1000;
constexpr DWORD kBeepDuration = 300;
constexpr std::uint32_t kLargeBufferMaxKb = 512;

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string VFormat(const char* format, va_list args) {
  va_list copy;
  // The measuring pass uses up a va_list, so it works on a copy and leaves `args` for the pass
  // that writes the text.
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative size is a formatting error; both that and an empty result give an empty string.
  if (size <= 0) return {};
  // vsnprintf also writes a terminator, so the buffer is one byte longer and is cut back
  // afterwards: "ab" needs 3 bytes and ends as 2.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(size));
  return text;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  return text;
}

// The leading decimal number of a text, as the settings reader takes it.
long long LeadingNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The word joins the two sense bytes as SrbAfter computes it, ASC in the high byte and ASCQ in the
// low one: 0x3B09 is ASC 0x3B with ASCQ 0x09.
struct SenseEntry {
  int word;
  const char* name;
};

constexpr SenseEntry kSenseNames[] = {
    {0x1A00, "ERROR_PARMLISTLENGTH"},
    {0x2601, "ERROR_PARNNOTSUPP"},
    {0x2602, "ERROR_INVALID_PARM"},
    {0x2900, "ERROR_WARMING_UP"},
    {0x2C00, "ERROR_COMMAND_SEQ"},
    {0x2C01, "ERROR_TO_MANY_WINDOWS"},
    {0x3A00, "ERROR_MEDIA_NOT_PRESENT"},
    {0x3A80, "ERROR_MEDIA_NOT_LOADED"},
    {0x3A81, "ERROR_MEDIA_LOAD_ABORT"},
    {0x3A82, "ERROR_MEDIA_LOAD_PROGRESS"},
    {0x3A83, "ERROR_OBJECT_POSITION_PROGRESS"},
    {0x3B09, "ERROR_READ_PAST_END"},
    {0x3B0A, "ERROR_READ_PAST_BEGINNING"},
    {0x4200, "ERROR_SELFTEST"},
    {0x4300, "ERROR_MESSAGE"},
    {0x4500, "ERROR_SELECT"},
    {0x4700, "ERROR_SCSIPARITY"},
    {0x4A00, "ERROR_COMMAND_PHASE"},
    {0x4B00, "ERROR_DATAPHASE"},
    {0x5300, "ERROR_EJECT_FAILED"},
    {0x9101, "ERROR_WHITE_CAM_A"},
    {0x9102, "ERROR_WHITE_CAM_B"},
    {0x9103, "ERROR_WHITE_CAM_C"},
    {0x9104, "ERROR_WHITE_CAM_D"},
    {0x9111, "ERROR_BLACK_CAM_A"},
    {0x9112, "ERROR_BLACK_CAM_B"},
    {0x9113, "ERROR_BLACK_CAM_C"},
    {0x9114, "ERROR_BLACK_CAM_D"},
    {0x9121, "ERROR_STITCH_AB"},
    {0x9122, "ERROR_STITCH_BC"},
    {0x9123, "ERROR_STITCH_CD"},
    {0x9130, "ERROR_CALIB"},
    {0x9131, "ERROR_CALIB_A_R"},
    {0x9132, "ERROR_CALIB_A_G"},
    {0x9133, "ERROR_CALIB_A_B"},
    {0x9134, "ERROR_CALIB_B_R"},
    {0x9135, "ERROR_CALIB_B_G"},
    {0x9136, "ERROR_CALIB_B_B"},
    {0x9137, "ERROR_CALIB_C_R"},
    {0x9138, "ERROR_CALIB_C_G"},
    {0x9139, "ERROR_CALIB_C_B"},
    {0x913A, "ERROR_CALIB_D_R"},
    {0x913B, "ERROR_CALIB_D_G"},
    {0x913C, "ERROR_CALIB_D_B"},
    {0x9150, "ERROR_FLASH"},
    {0x9301, "ERROR_EXT_INT"},
    {0x9302, "ERROR_SERIAL_INT"},
    {0x9304, "ERROR_HSO_INT"},
    {0x9305, "ERROR_HSI_INT"},
    {0x9306, "ERROR_AD_INT"},
    {0x9307, "ERROR_TIMER_INT"},
    {0x9308, "ERROR_SHIFT_INT"},
    {0x9309, "ERROR_CTRL_PRG"},
    {0x930A, "ERROR_STATE"},
    {0xA000, "ERROR_NO_IN_TEST_MODE"},
    {0xA001, "ERROR_IN_TEST_MODE"},
    {0xA002, "ERROR_END_OF_TILE"},
    {0xA004, "ERROR_SOEM_TIMEOUT"},
    {0xA005, "ERROR_NOT_PCEPC"},
    {0xA006, "ERROR_PCEPC_ERR"},
    {0xB000, "ERROR_KBD_SWITCH"},
    {0xB001, "ERROR_SCB"},
    {0xB002, "ERROR_CCB"},
    {0xB003, "ERROR_EEPROM"},
    {0xB007, "ERROR_SCU"},
    {0xB008, "ERROR_CCF"},
    {0xB009, "ERROR_PPU"},
    {0xB00A, "ERROR_SFD"},
    {0xC000, "ERROR_UNUSABLE_DSP"},
    {0xC001, "ERROR_FATALDSP"},
    {0xD000, "ERROR_HOLERITH_DATA_NOT_READY"},
    {0xD001, "ERROR_COVER_OPEN"},
    {0xD002, "ERROR_ABORT"},
};

// The rule brings its own newline and LogLocked adds another, so an empty line follows it in the
// log.
const std::string kStatisticsRule = "=============================\n";

}  // namespace

// Compares the whole text without regard to case: "on" counts, while "1" or "ON " with a trailing
// space is off.
bool SwitchIsOn(const std::string& text) { return strcasecmp(text.c_str(), "ON") == 0; }

LogSettings ReadLogSettings(SettingReader read) {
  LogSettings s;
  s.globalEnable = SwitchIsOn(read("LOG", "GLOBAL_ENABLE", "OFF"));
  // The dependent switches are read only when their main switch is on; otherwise they keep the
  // defaults of LogSettings.
  if (s.globalEnable) {
    s.srbBefore = SwitchIsOn(read("LOG", "SRB_BEFORE", "OFF"));
    s.srbAfter = SwitchIsOn(read("LOG", "SRB_AFTER", "OFF"));
    s.srbIo = SwitchIsOn(read("LOG", "SRB_IO", "OFF"));
  }
  s.lineCheck = SwitchIsOn(read("CHECK_LINE_LENGTH", "ENABLE", "OFF"));
  if (s.lineCheck) {
    const long long maxErrors = LeadingNumber(read("CHECK_LINE_LENGTH", "MAX_ERRORS", "10"));
    // A negative number or one of 100 and above becomes 100, so "250" and "-1" both give 100. Text
    // without a leading number gives 0, which means no single error is logged.
    s.maxErrors = (maxErrors < 0 || maxErrors >= kMaxLoggedErrorsCap)
                      ? kMaxLoggedErrorsCap
                      : static_cast<int>(maxErrors);
    s.beepOnError = SwitchIsOn(read("CHECK_LINE_LENGTH", "BEEP_ON_ERROR", "OFF"));
  }
  return s;
}

// A result of 0 means no large buffer, and SetupLargeBuffer then stops before any inquiry.
std::uint32_t ReadLargeBufferBytes(SettingReader read) {
  if (!SwitchIsOn(read("DATA_IO", "LARGE_BUFFERS", "OFF"))) return 0;
  // The size is taken as an unsigned number, so a negative one is large too.
  std::uint32_t kb = static_cast<std::uint32_t>(LeadingNumber(read("DATA_IO", "SIZE", "512")));
  // Capping before the multiplication keeps the byte count within 32 bits: "64" gives 65536, and
  // anything above 512 gives 524288.
  if (kb > kLargeBufferMaxKb) kb = kLargeBufferMaxKb;
  return kb * 1024u;
}

// Pads each part to a fixed width, so log lines stay aligned: 9:05:03 and 7 milliseconds gives
// 09:05:03,007.
std::string TimeText(const SYSTEMTIME& t) {
  return Format("%02d:%02d:%02d,%03d", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

// An unknown opcode gives an empty string rather than null, so the result can go straight into a
// %s.
const char* CommandName(BYTE opcode) {
  switch (opcode) {
    case 0x00: return "TEST UNIT READY";
    case 0x12: return "INQUIRY";
    case 0x16: return "RESERVE UNIT";
    case 0x17: return "RELEASE UNIT";
    case 0x1B: return "SCAN";
    case 0x1C: return "RECEIVE DIAGNOSTIC";
    case 0x1D: return "SET DIAGNOSTIC";
    case 0x24: return "SET WINDOW";
    case 0x28: return "READ";
    case 0x2A: return "SEND";
    case 0x31: return "OBJECT POSITION";
    case 0x34: return "GET BUFFER STATUS";
    case 0x3B: return "WRITE BUFFER";
    case 0x3C: return "READ BUFFER";
    default: return "";
  }
}

// A linear search, so the order of the table does not matter. Unknown words give null, which
// SenseText turns into "unknown".
const char* SenseName(int senseWord) {
  for (const SenseEntry& e : kSenseNames) {
    if (e.word == senseWord) return e.name;
  }
  return nullptr;
}

std::string SenseText(int senseWord) {
  // SrbAfter appends this text to a line it has begun, so even the case without a sense word must
  // supply the newline.
  if (senseWord == 0) return "\n";
  const char* name = SenseName(senseWord);
  return Format("ASC/ASCQ: %X (%s)\n", static_cast<unsigned>(senseWord), name ? name : "unknown");
}

Diagnostics::Diagnostics() = default;

std::string Diagnostics::Now() const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return TimeText(now);
}

// Expects the caller to hold the mutex and to have checked that file_ is not null.
void Diagnostics::Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), file_);
}

// Expects the mutex to be held. Members that already hold it call this instead of Log, which takes
// the mutex itself.
void Diagnostics::LogLocked(const std::string& text) {
  if (!file_) return;
  Write(Now() + " " + text + "\n");
  // Flushing after each record hands it to the system at once, so the log is complete up to the
  // last call if the process dies.
  std::fflush(file_);
}

// Takes over ownership of `log`, which is closed by Stop or by the next Start. A log still open is
// closed first, so the new one must be a different stream. The line check state starts afresh.
void Diagnostics::Start(const LogSettings& settings, std::FILE* log) {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  settings_ = settings;
  file_ = log;
  runLength_ = false;
  expectedLineBytes_ = 0;
  totalLines_ = 0;
  firstWidth_ = 0;
  if (!file_) {
    // Without a log there is neither logging nor a line check.
    settings_.globalEnable = false;
    settings_.lineCheck = false;
    return;
  }
  Write(std::string(79, '*') + "\nLogging started " + Now() + "\n\n");
  std::fflush(file_);
}

void Diagnostics::Stop() {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  Write("\nLogging ended " + Now() + "\n" + std::string(79, '-') + "\n\n\n");
  std::fclose(file_);
  // With the pointer cleared, later log calls return at once and a second Stop does nothing.
  file_ = nullptr;
}

bool Diagnostics::LoggingOn() const {
  // Start and Stop change file_ under this mutex, so reading it needs the lock too.
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

void Diagnostics::Log(const char* format, ...) {
  std::lock_guard lock(mutex_);
  // An open file is the only condition here; globalEnable is not consulted.
  if (!file_) return;
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  LogLocked(text);
}

void Diagnostics::SrbBefore(const SRB_ExecSCSICmd& srb) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  const char* name = CommandName(srb.CDBByte[0]);
  // The start line is written whenever a log is open; only the dump below depends on the srbBefore
  // switch.
  std::string text = Format("%s start SCSI Command: %s\n", Now().c_str(), name);
  if (settings_.srbBefore) {
    text += "SRB Before I/O\n";
    text += Format("  SRB_HaId         %02X\n", srb.SRB_HaId);
    text += Format("  SRB_Target       %02X\n", srb.SRB_Target);
    text += Format("  SRB_BufLen       %02X\n", srb.SRB_BufLen);
    text += Format("  *SRB_BufPointer  %" PRIXPTR "\n", reinterpret_cast<std::uintptr_t>(srb.SRB_BufPointer));
    text += "  Command          ";
    // The length field is limited to the size of the command array, so a larger value cannot make
    // the dump read past it.
    const int cdbLength = srb.SRB_CDBLen < sizeof srb.CDBByte ? srb.SRB_CDBLen : sizeof srb.CDBByte;
    for (int i = 0; i < cdbLength; ++i) text += Format("%02X ", srb.CDBByte[i]);
    text += "\n";
  }
  Write(text);
  std::fflush(file_);
}

void Diagnostics::SrbAfter(const SRB_ExecSCSICmd& srb) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  const char* name = CommandName(srb.CDBByte[0]);
  const std::string now = Now();
  // Bytes 12 and 13 of fixed-format sense data are ASC and ASCQ: 0x3B and 0x0A give 59 * 256 + 10
  // = 15114, which is 0x3B0A.
  const int senseWord = srb.SenseArea[12] * 256 + srb.SenseArea[13];
  std::string text = Format("%s end   SCSI Command: %s ", now.c_str(), name) + SenseText(senseWord);
  if (settings_.srbAfter) {
    text += "SRB After I/O\n";
    text += Format("  SRB_Status       %02X\n", srb.SRB_Status);
    text += "  Sense data       ";
    for (int i = 0; i < SENSE_LEN; ++i) text += Format("%02X ", srb.SenseArea[i]);
    text += Format("\n%s end SRB dump (%s)\n", now.c_str(), name);
  }
  if (settings_.srbIo) {
    // READ with 0 in byte 2 transfers image data, which would swamp the log; other READs are
    // dumped.
    if (srb.CDBByte[0] == 0x28 && srb.CDBByte[2] == 0) {
      text += "I/O dump skipped for image data\n";
    } else {
      text += "  srb->*SRB_BufPointer: \n  ";
      // Without a buffer pointer the length counts as 0 and the dump stays empty.
      const DWORD length = srb.SRB_BufPointer ? srb.SRB_BufLen : 0;
      // Each byte takes five characters and each further row adds three, so 16 bytes need at most
      // 83 of the 96 reserved and the string need not grow while it is filled.
      text.reserve(text.size() + length * 6 + 64);
      for (DWORD i = 0; i < length; ++i) {
        if (i != 0 && i % 16 == 0) text += "\n  ";
        text += Format("0x%02X ", srb.SRB_BufPointer[i]);
      }
      text += Format("\n%s end I/O dump: (%s)\n", now.c_str(), name);
    }
  }
  Write(text);
  std::fflush(file_);
}

// Only the line count and reference width are reset; the encoding and expected line length from
// SetupLineCheck stay in force.
void Diagnostics::StartLineCheck() {
  std::lock_guard lock(mutex_);
  totalLines_ = 0;
  firstWidth_ = 0;
  if (settings_.lineCheck) LogLocked("Line length checking started");
}

void Diagnostics::SetupLineCheck(const BYTE* block, int length) {
  std::lock_guard lock(mutex_);
  if (!file_ || !settings_.lineCheck || !block) return;
  const unsigned blockLength = static_cast<unsigned>(length) & 0xFFFF;
  // Byte 33 exists only from 34 bytes on. A 0 there selects the run-length check, and a shorter
  // block keeps the previous choice.
  if (blockLength > 33) runLength_ = block[33] == 0;
  // The width and the X resolution lie in bytes 10 to 25 of the block; a
  // shorter block leaves the expected line length as it was.
  if (blockLength < 26) return;
  const std::uint64_t width = BigEndian32(block + 22);
  const std::uint64_t xResolution = (static_cast<unsigned>(block[10]) << 8) | block[11];
  // Rounds up to whole pixels: a width of 10201 at a resolution of 300 gives 3060300 / 1200 =
  // 2550.25, so 2551. The 64-bit types hold the product of a 32-bit width and a 16-bit resolution.
  const std::int64_t pixels = static_cast<std::int64_t>((width * xResolution + 1199) / 1200);
  LogLocked(Format("SET WINDOW requested no. of pixels pr. line = %" PRId64, pixels));
  // Three bytes per pixel, so 2551 pixels make an expected line of 7653 bytes.
  expectedLineBytes_ = pixels * 3;
}

void Diagnostics::CheckReadLines(const BYTE* data, int requested, int received) {
  std::lock_guard lock(mutex_);
  if (!file_ || !settings_.lineCheck || received <= 0 || !data) return;
  // The encoding noted by the last SetupLineCheck picks the check; only the run-length one looks
  // at the data, the packed one at the byte counts.
  if (runLength_) {
    CheckRunLengthLines(data, requested, received);
  } else {
    CheckPackedLines(requested, received);
  }
}

void Diagnostics::CheckRunLengthLines(const BYTE* data, int requested, int received) {
  std::int64_t width = 0;
  std::int64_t errors = 0;
  bool errorLogged = false;
  const std::int64_t linesBefore = totalLines_;
  for (int i = 0; i < received; ++i) {
    const BYTE b = data[i];
    // A zero byte ends a line; any other adds its low seven bits to the width. The bytes 0x85 0x03
    // 0x00 make one line of 5 + 3 = 8 pixels.
    if (b != 0) {
      width += b & 0x7F;
      continue;
    }
    // The first line since StartLineCheck sets the width that later lines are held to, also those
    // in later buffers.
    if (totalLines_ == 0) {
      firstWidth_ = width;
    } else if (width != firstWidth_) {
      // The limit applies to each buffer separately and only to the logged lines; errors beyond it
      // are still counted for the statistics.
      if (errors < settings_.maxErrors) {
        LogLocked(Format("line no %" PRId64 " has width = %" PRId64, totalLines_, width));
        errorLogged = true;
      }
      ++errors;
    }
    ++totalLines_;
    width = 0;
  }
  LogLocked(kStatisticsRule);
  LogLocked("Buffer statistics:");
  LogLocked(Format("  No of bytes requested:  %d\n", requested));
  LogLocked(Format("  No of bytes received:   %d\n", received));
  LogLocked(Format("  No of lines in buffer:  %" PRId64 "\n", totalLines_ - linesBefore));
  LogLocked(Format("  No of errors in buffer: %" PRId64 "\n", errors));
  LogLocked(Format("  Total lines read:       %" PRId64 "\n", totalLines_));
  LogLocked(Format("  Width of first line:    %" PRId64 "\n", firstWidth_));
  LogLocked(kStatisticsRule);
  // At most one beep per buffer, and only if an error line was logged, so a limit of 0 also
  // silences it.
  if (errorLogged && settings_.beepOnError) Beep(kBeepFrequency, kBeepDuration);
}

void Diagnostics::CheckPackedLines(int requested, int received) {
  // Until SetupLineCheck has supplied a line length there is nothing to compare with, and the
  // remainder below would divide by 0.
  if (expectedLineBytes_ <= 0) return;
  std::int64_t lines = received;
  // The buffer holds whole lines when the count divides evenly: at 7650 bytes per line, 30600
  // bytes are 4 lines. A remainder brings the beep if that switch is on.
  if (received % expectedLineBytes_ == 0) {
    lines = received / expectedLineBytes_;
  } else if (settings_.beepOnError) {
    Beep(kBeepFrequency, kBeepDuration);
  }
  LogLocked(kStatisticsRule);
  LogLocked("Buffer statistics:");
  LogLocked(Format("  No of bytes requested:  %d\n", requested));
  LogLocked(Format("  No of bytes received:   %d\n", received));
  LogLocked(Format("  No of lines in buffer:  %" PRId64 "\n", lines));
  LogLocked(kStatisticsRule);
}

Diagnostics& Diag() {
  static Diagnostics* diagnostics = new Diagnostics;  // outlives every static destructor
  return *diagnostics;
}

}  // namespace scsilink
