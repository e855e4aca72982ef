// Xerox Xpress SCSI colour printer writer: screening into four planes, the
// spool, the job start sequence over INQUIRY pages 193 and 194, PRINT
// FORMAT and PRINT, and the closing of the job.
#include "printers/XesXprss.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "channel/ci_dispatch.h"
#include "channel/ci_sinks.h"
#include "printers/cicommon.h"
#include "pf/clock.h"
#include "pf/ui.h"
#include "rastra_im.h"

CI_MODULE_ID("XesXprss.cpp 1.0");

namespace {

// Inquiry pages: the rolls (four records of width and status) and the
// printer status (bytes 8 to 10).
constexpr int kPageRolls = 193;
constexpr int kRollsLength = 20;
constexpr int kRollCount = 4;
constexpr int kPageStatus = 194;
constexpr int kStatusLength = 16;
constexpr int kStatusAt = 8;

// PRINT FORMAT codes and the job block.
constexpr int kFormatJob = 0;
constexpr int kFormatRoll = 2;
constexpr int kJobBlockLength = 40;
constexpr int kRollSelectionLength = 2;

// The job length while no job is set up.
constexpr int64_t kNoJobLength = 2147483637;
// Roll widths are in 1/720 inch.
constexpr int64_t kRollUnitsPerInch = 720;
// The resolution of a line that states none.
constexpr int32_t kUnknownResolution = 300;
// At this output resolution the printer takes print modes 12 and 13 only.
constexpr int32_t kFineResolution = 720;
constexpr int32_t kFineMode = 12;
constexpr int32_t kFineModeAlt = 13;
constexpr int32_t kMaxPrintMode = 0xFFFF;

// Waiting for the printer: polls a second apart; the fifth matching answer
// in a row settles it; a matching answer is followed by at least six more
// polls.
constexpr DWORD kPollPauseMs = 1000;
constexpr int kReadyPolls = 900;
constexpr int kPrintingPolls = 180;
constexpr int kAnswersInARow = 5;
constexpr int kPollsAfterAnswer = 6;
// Messages are dispatched every this many records sent from the spool (and
// blank lines sent at the close).
constexpr int kRecordsPerDispatch = 180;
// The CDB of PRINT carries a 24-bit length: no plane line, and no blank line
// of four planes, may be longer.
constexpr int64_t kMaxTransfer = 0xFFFFFF;
// "Device Offline": the printer never took the job.
constexpr int kDeviceOffline = 28;

enum PrinterState : int { kIdle = 0, kReady = 1, kJobSetUp = 2, kPrinting = 3 };
enum PlaneIndex : int { kCyan, kMagenta, kYellow, kBlack, kPlanes };

int DefaultReady() { return winscsi_ready(); }
int DefaultInquiryPage(uint8_t* buffer, int length, int page) { return winscsi_inquiry_page(buffer, length, page); }
int DefaultFormat(uint8_t* bytes, int code, int length) { return winscsi_format(bytes, code, length); }
int DefaultPrint(uint8_t* bytes, int length) { return winscsi_print(bytes, length); }
int DefaultStop() { return winscsi_stop(); }

constexpr xesxprss_printer kScsiPrinter = {DefaultReady, DefaultInquiryPage, DefaultFormat, DefaultPrint, DefaultStop};
const xesxprss_printer* g_printer = &kScsiPrinter;

struct Writer {
  bool begun = false;
  bool failed = false;  // a send or a spool append failed: the image is lost
  int32_t in_res = 0;
  int32_t out_res = 0;
  int64_t line_width = 0;
  int64_t out_width = 0;
  int64_t job_length = kNoJobLength;
  int32_t offset = 0;
  int64_t received = 0;
  int64_t produced = 0;
  bool end = false;
  int state = kIdle;
  bool polled = false;  // no poll yet: the next one is not held back
  ULONGLONG last_poll = 0;
  int plane_bytes = 0;  // room of one plane
  std::FILE* spool = nullptr;
  char spool_name[4096] = {};
  std::FILE* stream = nullptr;  // the channel's stream (none for printers)
  ci_buf rgb;                   // a line as red, green, blue bytes: line width x 3
  ci_buf planes;                // four planes and the replay record, plane_bytes each
  ci_buf blank;                 // a blank line of four planes
};
Writer g;

bool Aborted() { return ci_abort_flag.load() != 0; }

const int32_t* Words() { return ci_options(CI_TYPE_XEROX_XPRESS); }

uint8_t* Plane(int index) { return g.planes.data + static_cast<size_t>(index) * static_cast<size_t>(g.plane_bytes); }

void PutBe16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v);
}
void PutBe32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 24);
  at[1] = static_cast<uint8_t>(v >> 16);
  at[2] = static_cast<uint8_t>(v >> 8);
  at[3] = static_cast<uint8_t>(v);
}

int32_t ClampInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Dispatches every message waiting in the calling thread's queue. A WM_QUIT
// is left for the thread's own loop: it is posted again and ends the
// dispatch.
void DispatchMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Waits on the kernel's clock with the thread's messages dispatched first.
void Pause(DWORD milliseconds) {
  DispatchMessages();
  Sleep(milliseconds);
}

void DropSpool() {
  if (g.spool || g.spool_name[0]) ci_tmpclose(g.spool, g.spool_name);
  g.spool = nullptr;
}

void Release() {
  ci_ed_free();
  DropSpool();
  ci_buf_free(g.rgb);
  ci_buf_free(g.planes);
  ci_buf_free(g.blank);
  g.begun = false;
}

// A send or a spool append failed: the spool goes, a job set up is stopped,
// and the image answers error 23 from now on.
int Fail() {
  DropSpool();
  if (g.state >= kJobSetUp) g_printer->stop();
  g.state = kIdle;
  g.failed = true;
  return ci_err(CI_E_DISK_FULL);
}

// The guarded write: the bytes through the output sink; false when the sink
// took nothing or the file output reports an error.
bool Send(const uint8_t* bytes, int count, int64_t* written = nullptr) {
  const int64_t n = ci_fwrite(bytes, 1, count, g.stream);
  if (n <= 0) return false;
  if (g.stream && ci_output_state().file && std::ferror(g.stream)) return false;
  if (written) *written = n;
  return true;
}

// Appends one plane line to the spool as {4-byte little-endian length, bytes}.
bool Append(const uint8_t* bytes, int count) {
  if (!g.spool) {
    g.spool = ci_tmpfile(g.spool_name, static_cast<int>(sizeof g.spool_name));
    if (!g.spool) return false;
  }
  const auto n = static_cast<uint32_t>(count);
  const uint8_t length[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                             static_cast<uint8_t>(n >> 24)};
  return std::fwrite(length, 1, 4, g.spool) == 4 &&
         std::fwrite(bytes, 1, static_cast<size_t>(count), g.spool) == static_cast<size_t>(count);
}

// Sends the spool to the printer record by record, no more lines than the
// job holds, and drops it: true when every record went (or the abort flag
// ended the replay), false on a read or write failure. No spool: true.
bool Replay() {
  if (!g.spool) return true;
  const uint8_t endMark[4] = {0, 0, 0, 0};
  bool ok =
      std::fwrite(endMark, 1, 4, g.spool) == 4 && std::fflush(g.spool) == 0 && std::fseek(g.spool, 0, SEEK_SET) == 0;
  uint8_t* record = Plane(kPlanes);
  for (int64_t records = 0; ok && !Aborted() && records / kPlanes < g.job_length; ++records) {
    if (records > 0 && records % kRecordsPerDispatch == 0) DispatchMessages();
    uint8_t length[4];
    if (std::fread(length, 1, 4, g.spool) != 4) {
      ok = false;
      break;
    }
    const uint32_t n = length[0] | (length[1] << 8) | (length[2] << 16) | (uint32_t{length[3]} << 24);
    if (n == 0) break;
    ok = n <= static_cast<uint32_t>(g.plane_bytes) && std::fread(record, 1, n, g.spool) == n &&
         Send(record, static_cast<int>(n));
  }
  DropSpool();
  return ok;
}

// ---------------------------------------------------------------------------
// The printer.

enum class PollEnd { Settled, Exhausted, Aborted, Failed };

bool IsReady(const uint8_t* s) { return s[0] == 0 && s[1] == 0 && (s[2] == 1 || s[2] == 2); }
bool IsPrinting(const uint8_t* s) { return s[0] == 0x0C && s[1] == 0x80 && (s[2] == 1 || s[2] == 2); }

// Polls page 194 up to `limit` times (a second apart when blocking, and from
// the first matching answer on) until the fifth matching answer in a row,
// which sets `settled`. A failed inquiry drops the state to idle.
PollEnd Poll(int limit, bool blocking, bool (*matches)(const uint8_t*), int settled) {
  DWORD pause = blocking ? kPollPauseMs : 0;
  int inRow = 0;
  for (int i = 0; i < limit; ++i) {
    if (Aborted()) return PollEnd::Aborted;
    if (i > 0 && pause > 0) {
      Pause(pause);
      if (Aborted()) return PollEnd::Aborted;
    }
    uint8_t page[kStatusLength] = {};
    if (g_printer->inquiry_page(page, kStatusLength, kPageStatus) != 0) {
      g.state = kIdle;
      return PollEnd::Failed;
    }
    if (!matches(page + kStatusAt)) {
      inRow = 0;
      continue;
    }
    if (++inRow == kAnswersInARow) {
      g.state = settled;
      return PollEnd::Settled;
    }
    pause = kPollPauseMs;
    limit = std::max(limit, i + 1 + kPollsAfterAnswer);
  }
  return PollEnd::Exhausted;
}

// A poll that is not blocking waits for a second to pass since the last.
bool PollDue(bool blocking) {
  const ULONGLONG now = PfClockNow();
  if (!blocking && g.polled && now - g.last_poll < kPollPauseMs) return false;
  g.polled = true;
  g.last_poll = now;
  return true;
}

// Reads the rolls, chooses one by word 2 and sends it, with the offset of
// the image across it by word 3.
void SelectRoll() {
  uint8_t page[kRollsLength] = {};
  if (g_printer->inquiry_page(page, kRollsLength, kPageRolls) != 0) {
    g.state = kIdle;
    return;
  }
  auto status = [&page](int k) { return page[4 * k + 3]; };
  auto width = [&page](int k) { return static_cast<int16_t>((page[4 * k] << 8) | page[4 * k + 1]); };
  auto pixels = [](int64_t units) { return units * g.out_res / kRollUnitsPerInch; };
  auto fits = [&](int k) { return status(k) == 0 && pixels(width(k)) >= g.out_width; };
  const int32_t word = Words()[XPRESS_WORD_ROLL];
  int roll = std::clamp(word, 0, kRollCount);
  if (roll > 0 && status(roll) != 0)
    roll = 0;  // the chosen roll is not usable: none is selected
  else if (roll == 0)
    roll = fits(3) ? 3 : fits(2) ? 2 : 1;
  if (roll == 0 || status(roll) != 0) return;
  const int64_t rollPixels = pixels(width(roll));
  switch (Words()[XPRESS_WORD_POSITION]) {
    case -1: g.offset = ClampInt32(g.out_width / 2 - rollPixels / 2); break;
    case 1: g.offset = ClampInt32(rollPixels / 2 - g.out_width / 2); break;
    default: g.offset = 0; break;
  }
  uint8_t selection[kRollSelectionLength];
  PutBe16(selection, static_cast<uint32_t>(roll - 1));
  if (g_printer->format(selection, kFormatRoll, kRollSelectionLength) != 0) g.state = kIdle;
}

// Waits for five ready answers in a row (state 1) and selects the roll.
bool WaitReady(bool blocking) {
  if (g.state >= kReady || Aborted()) return true;
  if (!PollDue(blocking)) return false;
  g_printer->ready();  // clears a pending unit attention; its result says nothing
  switch (Poll(blocking ? kReadyPolls : 1, blocking, IsReady, kReady)) {
    case PollEnd::Aborted: return true;
    case PollEnd::Failed: return false;
    default: break;
  }
  SelectRoll();
  return g.state != kIdle;
}

// Sends the job block and starts the job (state 2).
bool SetUpJob(int64_t expected) {
  if (g.state >= kJobSetUp || Aborted()) return true;
  int32_t mode = Words()[XPRESS_WORD_MODE];
  if (g.out_res == kFineResolution && mode != kFineMode && mode != kFineModeAlt) mode = kFineMode;
  g.job_length = int64_t{g.out_res} * expected / g.in_res;
  if (g.job_length == 0) g.job_length = g.out_width * 3 / 2;
  g.job_length = std::min<int64_t>(g.job_length, INT32_MAX);

  uint8_t block[kJobBlockLength] = {};
  PutBe16(block + 0, 1);
  PutBe16(block + 2, 1);
  PutBe32(block + 12, static_cast<uint32_t>(g.offset));
  PutBe32(block + 16, static_cast<uint32_t>(g.out_width));
  PutBe32(block + 20, static_cast<uint32_t>(g.job_length));
  PutBe16(block + 24, 7);
  PutBe16(block + 26, static_cast<uint32_t>(mode));
  PutBe16(block + 32, 2);
  block[34] = 1;  // the plane order
  block[35] = 2;
  block[36] = 3;
  block[37] = 4;
  if (g_printer->format(block, kFormatJob, kJobBlockLength) != 0) {
    g.state = kIdle;
    return false;
  }
  Pause(kPollPauseMs);
  if (g_printer->print(nullptr, 0) != 0) {
    g.state = kIdle;
    return false;
  }
  g.state = kJobSetUp;
  return true;
}

// Waits for five printing answers in a row (state 3).
bool WaitPrinting(bool blocking) {
  if (g.state >= kPrinting || Aborted()) return true;
  if (!PollDue(blocking)) return false;
  if (Poll(blocking ? kPrintingPolls : 1, blocking, IsPrinting, kPrinting) == PollEnd::Aborted) return true;
  return g.state > kJobSetUp;
}

void StartJob(int64_t expected, bool blocking) {
  if (WaitReady(blocking) && SetUpJob(expected) && WaitPrinting(blocking) && !Aborted()) Pause(kPollPauseMs);
}

// ---------------------------------------------------------------------------
// Lines.

// The first line: resolutions, widths, screening and the buffers, all sized
// from the line and the output width.
int Begin(const ci_line* line) {
  Release();
  g = Writer{};
  const int32_t* words = Words();
  g.in_res = line->resolution > 0 ? line->resolution : kUnknownResolution;
  g.out_res = words[XPRESS_WORD_RESOLUTION];
  g.line_width = im_width(line->buffer, line->length, &line->pixdesc);
  if (g.out_res <= 0 || words[XPRESS_WORD_MODE] < 0 || words[XPRESS_WORD_MODE] > kMaxPrintMode || g.line_width <= 0 ||
      g.line_width > INT32_MAX / 3)
    return ci_err(CI_E_COMPLEX);
  g.out_width = g.line_width * g.out_res / g.in_res;
  if (g.out_width <= 0 || g.out_width / 8 * kPlanes + kPlanes > kMaxTransfer) return ci_err(CI_E_COMPLEX);

  const bool bilevel = line->pixdesc.kind == CI_KIND_BILEVEL;
  const double gamma = bilevel ? 1.0 : g.out_res == kFineResolution ? 1.9 : 1.8;
  const double ink = bilevel ? 1.0 : g.out_res == kFineResolution ? 0.6 : 1.0;
  g.plane_bytes = static_cast<int>((g.out_width + 7) / 8);
  if (!ci_buf_reserve(g.rgb, static_cast<size_t>(g.line_width) * 3) ||
      !ci_buf_reserve(g.planes, static_cast<size_t>(g.plane_bytes) * (kPlanes + 1)) ||
      ci_ed_init(static_cast<int>(g.line_width), g.in_res, g.out_res, gamma, ink) != 1) {
    Release();
    return ci_err(CI_E_MEMORY);
  }
  g.begun = true;
  return 0;
}

// Fills `count` pixels of red, green and blue bytes with one value.
uint8_t* FillPixels(uint8_t* at, int64_t count, uint8_t value) {
  std::memset(at, value, static_cast<size_t>(count) * 3);
  return at + count * 3;
}

// The line as red, green, blue bytes: a bilevel line is expanded into the
// writer's own buffer (white 255, black 0; line width pixels, white beyond
// its runs or bits), a colour line of red, green, blue is taken as it is,
// every other line is converted into slot B of the channel.
int ToRgb(ci_line* line, ci_chan* chan, const uint8_t** rgb) {
  const ci_pixdesc& d = line->pixdesc;
  if (d.kind == CI_KIND_BILEVEL && (d.form == CI_FORM_RUNS || d.form == CI_FORM_PACKED)) {
    uint8_t* out = g.rgb.data;
    int64_t left = g.line_width;
    if (d.form == CI_FORM_RUNS) {
      for (int i = 0; i < line->length && line->buffer[i] != 0 && left > 0; ++i) {
        const int64_t n = std::min<int64_t>(line->buffer[i] & 0x7F, left);
        out = FillPixels(out, n, (line->buffer[i] & 0x80) ? 255 : 0);
        left -= n;
      }
    } else {
      for (int64_t x = 0; x < int64_t{line->length} * 8 && left > 0; ++x, --left)
        out = FillPixels(out, 1, ((line->buffer[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0);
    }
    FillPixels(out, left, 255);
    *rgb = g.rgb.data;
    return static_cast<int>(g.line_width * 3);
  }
  if (d.kind == CI_KIND_COLOUR && d.form == CI_FORM_RGB && d.palkind == CI_PAL_NONE) {
    *rgb = line->buffer;
    return line->length;
  }
  ci_line target{};
  target.pixdesc = ci_pixdesc{CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_NONE, {}};
  const int need = im_convert_size(&target.pixdesc, line->buffer, line->length, &line->pixdesc);
  if (!ci_buf_reserve(chan->slot_b.buf, static_cast<size_t>(std::max(need, 1)))) return ci_err(CI_E_MEMORY);
  target.buffer = chan->slot_b.buf.data;
  target.capacity = static_cast<int32_t>(chan->slot_b.buf.size);
  const int n = im_convert_line(&target, line);
  if (n < 0) return n;
  if (n == 0) return ci_err(CI_E_FORMAT);  // no conversion for the line's kind
  chan->slot_b.desc = target.pixdesc;
  chan->slot_b.length = n;
  *rgb = target.buffer;
  return n;
}

// Screens one line into output lines and sends or spools each of them.
int WriteLine(ci_line* line, ci_chan* chan, int64_t expected) {
  const uint8_t* rgb = nullptr;
  const int bytes = ToRgb(line, chan, &rgb);
  if (bytes < 0) return bytes;
  int emit = 0, again = 0;
  do {
    const int n = ci_ed_line(rgb, bytes, Plane(kCyan), Plane(kMagenta), Plane(kYellow), Plane(kBlack), &emit, &again);
    if (n <= 0 || n > g.plane_bytes) return ci_err(CI_E_COMPLEX);
    if (!emit) continue;
    if (g.produced < g.job_length) {
      if (expected != 0 && g.state == kPrinting) {
        if (!Replay()) return Fail();
        for (int p = 0; p < kPlanes; ++p)
          if (!Send(Plane(p), n)) return Fail();
      } else {
        for (int p = 0; p < kPlanes; ++p)
          if (!Append(Plane(p), n)) return Fail();
      }
    }
    ++g.produced;
  } while (again);
  return 1;
}

// The closing call, after the start sequence: the spool, the padding of a
// short job, the end of the job.
int Close() {
  ci_ed_free();
  int result = 1;
  const bool aborted = Aborted();
  if (!aborted && g.state != kPrinting) {
    // The printer never took the job: nothing of it is sent.
    if (g.state >= kJobSetUp) g_printer->stop();
    result = ci_err(kDeviceOffline);
  } else if (!Replay()) {
    result = ci_err(CI_E_DISK_FULL);
  } else if (g.produced <= g.job_length && !Aborted()) {
    const int64_t blank = g.out_width / 8 * kPlanes + kPlanes;
    if (!ci_buf_reserve(g.blank, static_cast<size_t>(blank))) {
      result = ci_err(CI_E_MEMORY);
    } else {
      std::memset(g.blank.data, 0, static_cast<size_t>(blank));
      for (int64_t sent = 1; g.produced <= g.job_length && !Aborted(); ++sent) {
        int64_t written = 0;
        if (!Send(g.blank.data, static_cast<int>(blank), &written)) {
          result = ci_err(CI_E_DISK_FULL);
          break;
        }
        result = ClampInt32(written);
        ++g.produced;
        if (sent % kRecordsPerDispatch == 0) DispatchMessages();
      }
    }
  }
  DropSpool();
  g.state = kIdle;
  if (Aborted()) g_printer->stop();
  Release();
  return result;
}

}  // namespace

void xesxprss_use_printer(const xesxprss_printer* printer) { g_printer = printer ? printer : &kScsiPrinter; }

int xesxprss_write(ci_io* io, int expected) {
  ci_line* line = io->line;
  ci_chan* chan = io->chan;
  const bool closing = line->length <= 0 || !line->buffer;
  if (closing && chan->lines_done <= 0) {
    // Nothing was written: nothing to close.
    Release();
    return 1;
  }
  if (!closing && chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  if (chan->lines_done <= 0) {
    const int begun = Begin(line);
    if (begun < 0) return begun;
  }
  if (!g.begun) return ci_err(CI_E_COMPLEX);
  g.stream = chan->stream;
  if (g.failed) {
    if (closing) Release();
    return ci_err(CI_E_DISK_FULL);
  }

  int64_t lines = expected > 0 ? expected : 0;
  if (closing) {
    g.end = true;
    if (lines == 0) lines = g.received;
  }
  if (closing || (lines != 0 && g.state != kPrinting)) StartJob(lines, g.end);
  if (closing) return Close();

  ++g.received;
  // An aborted job sends nothing more: the line is taken and dropped.
  if (Aborted()) return 1;
  return WriteLine(line, chan, lines);
}
