// The Xerox Xpress printer writer on the simulated SCSI bus, with arbitrary
// answers of the printer to its roll page (193) and status page (194), and
// arbitrary option words, lines, widths, resolutions and line counts; the
// abort flag may come after any line. The printer's waits run on a manual
// clock that a thread of the target moves on whenever the writer sleeps.
//
// What reaches the printer must be what a job is made of: a job block of 40
// bytes, a roll selection of 2, plane lines of (output width + 7) / 8 bytes
// and blank lines of (output width / 8) x 4 + 4; no plane data after the
// abort; at most the job's lines and the one blank line that passes them.
// The closing call returns.
//
// Input: byte 0 output resolution (from a table), byte 1 line resolution
// (from a table), byte 2 roll word, byte 3 position word, bytes 4-5 print
// mode, byte 6 expected lines, byte 7 width, byte 8 line count, byte 9 line
// kind, byte 10 the line after which to abort (255: never), byte 11 the
// number of page 194 answers, byte 12 the number of page 193 answers; then
// each page 194 answer (a selector byte, and 16 bytes for a raw one), each
// page 193 answer (a selector byte, and 20 bytes for a raw one); the rest
// fills the lines.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "rastra_ci.h"
#include "scsilink.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kPrinterTarget = 5;
constexpr int kOutResolutions[] = {360, 720, 300, 600, 100, 1440, 1, 0, -360};
constexpr int kLineResolutions[] = {300, 200, 254, 400, 600, 100, 0, -1, 1200, 50};
constexpr int kMaxLines = 24;
constexpr int kMaxWidth = 200;

// Ends the run, naming the line of the check that failed.
void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "check failed: fuzz_rastra_xpress.cpp line %d\n", line);
  std::abort();
}
#define Check(ok) CheckAt((ok), __LINE__)

// Reads the input front to back; past its end every byte is 0.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  Bytes Take(size_t n) {
    Bytes b(n);
    for (uint8_t& v : b) v = Byte();
    return b;
  }
};

// Moves the manual clock on by a second whenever a wait is pending.
class SleepDriver {
 public:
  explicit SleepDriver(PfManualClock& clock) : clock_(clock), thread_([this] { Run(); }) {}
  ~SleepDriver() {
    stop_.store(true);
    thread_.join();
  }

 private:
  void Run() {
    while (!stop_.load()) {
      if (clock_.PendingWaits() > 0) clock_.Advance(1000);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  }
  PfManualClock& clock_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct World {
  std::string folder;
  PfManualClock clock{5000000};
  std::shared_ptr<pf::aspi::Bus> bus = std::make_shared<pf::aspi::Bus>();
  std::unique_ptr<SleepDriver> driver;
};
World* g_world = nullptr;

pf::aspi::Answer StatusAnswer(Input& in) {
  static constexpr uint8_t kStatus[][3] = {{0, 0, 1}, {0, 0, 2},    {0x0C, 0x80, 1}, {0x0C, 0x80, 2},
                                           {0, 0, 0}, {0x0C, 0, 1}, {0, 0x80, 1}};
  const uint8_t selector = in.Byte();
  if (selector >= 0xF0) return pf::aspi::Answer::Sense(0x0400, pf::aspi::kSenseNotReady);
  if (selector >= 0xE0) return pf::aspi::Answer::Data(in.Take(selector & 0x0F));  // short answers
  if (selector >= 0x80) return pf::aspi::Answer::Data(in.Take(16));
  return pf::aspi::Answer::Data(pf::aspi::EmulatedPrinter::StatusPage(kStatus[selector % 7]));
}

pf::aspi::Answer RollAnswer(Input& in) {
  const uint8_t selector = in.Byte();
  if (selector >= 0xF0) return pf::aspi::Answer::Sense(0x2400, pf::aspi::kSenseIllegalRequest);
  if (selector >= 0xE0) return pf::aspi::Answer::Data(in.Take(selector & 0x0F));
  return pf::aspi::Answer::Data(in.Take(20));
}

Bytes LineOf(int kind, int width, Input& in) {
  Bytes line;
  switch (kind) {
    case 1: {  // runs: lengths 1 to 127 from the input, up to about the width
      for (int x = 0; x < width + 8;) {
        uint8_t run = in.Byte();
        if ((run & 0x7F) == 0) run |= 1;
        line.push_back(run);
        x += run & 0x7F;
      }
      break;
    }
    case 2: line = in.Take(static_cast<size_t>(width)); break;       // grey
    case 3: line = in.Take(static_cast<size_t>(width)); break;       // palette indexes
    default: line = in.Take(static_cast<size_t>(width) * 3); break;  // red, green, blue
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/fuzz-xpress-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  setenv("PF_SCSILINK_SHM", ("fuzz-xpress-" + std::to_string(getpid())).c_str(), 1);
  setenv("PF_SCSILINK_DIR", folder, 1);
  setenv("TMP", folder, 1);
  g_world = new World();
  g_world->folder = folder;
  g_world->bus->AddAdapter("sparrow");
  g_world->bus->Attach(0, 2, std::make_shared<pf::aspi::EmulatedScanner>(pf::aspi::ScannerPreset::Gen4Bw));
  g_world->bus->Attach(0, kPrinterTarget, std::make_shared<pf::aspi::EmulatedPrinter>("Xpress"));
  pf::aspi::InstallBus(g_world->bus);
  if (scanOpenLib() != SCAN_OK) std::abort();
  g_world->driver = std::make_unique<SleepDriver>(g_world->clock);
  // The transport's shared table and the settings folder go with the process.
  std::atexit([] {
    for (int i = 0; i < 100 && scanCloseLib() == SCAN_OK; ++i) {
    }
    std::error_code error;
    std::filesystem::remove_all(g_world->folder, error);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  const int outRes = kOutResolutions[in.Byte() % std::size(kOutResolutions)];
  const int lineRes = kLineResolutions[in.Byte() % std::size(kLineResolutions)];
  const int roll = static_cast<int8_t>(in.Byte());
  const int position = static_cast<int8_t>(in.Byte());
  const int mode = static_cast<int16_t>(in.Byte() << 8 | in.Byte());
  const int expected = in.Byte();
  const int width = 1 + in.Byte() % kMaxWidth;
  const int lines = in.Byte() % (kMaxLines + 1);
  const int kind = in.Byte() % 4;
  const int abortAfter = in.Byte();
  const int statusAnswers = in.Byte() % 48;
  const int rollAnswers = in.Byte() % 8;

  auto printer = std::make_shared<pf::aspi::EmulatedPrinter>("Xpress");
  for (int i = 0; i < statusAnswers; ++i) printer->QueuePage(194, StatusAnswer(in));
  for (int i = 0; i < rollAnswers; ++i) printer->QueuePage(193, RollAnswer(in));
  g_world->bus->Attach(0, kPrinterTarget, printer);

  o_i req{};
  req.path = "Xpress";
  req.type = CI_TYPE_XEROX_XPRESS;
  req.mode = CI_MODE_WRITE;
  req.sink = CI_SINK_SCSI;
  req.height = expected;
  if (ci_open(&req) != 1) std::abort();
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_XEROX_XPRESS;
  block.words[0] = outRes;
  block.words[1] = roll;
  block.words[2] = position;
  block.words[3] = mode;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block);

  ci_pixdesc desc{};
  switch (kind) {
    case 1: desc.kind = CI_KIND_BILEVEL, desc.form = CI_FORM_RUNS; break;
    case 2: desc.kind = CI_KIND_GREY; break;
    case 3:
      desc.kind = CI_KIND_COLOUR, desc.form = CI_FORM_RGB, desc.palkind = CI_PAL_256;
      for (int i = 0; i < 256; ++i) desc.palette[i][0] = uint8_t(i), desc.palette[i][1] = uint8_t(i * 7);
      break;
    default: desc.kind = CI_KIND_COLOUR, desc.form = CI_FORM_RGB; break;
  }
  size_t printedAtAbort = SIZE_MAX;
  bool written = false;
  for (int i = 0; i < lines; ++i) {
    Bytes line = LineOf(kind, width, in);
    ci_line l{};
    l.handle = CI_HANDLE_WRITE;
    l.resolution = lineRes;
    l.pixdesc = desc;
    l.length = static_cast<int32_t>(line.size());
    l.buffer = line.data();
    if (ci_write(&l) == 1) written = true;
    if (i == abortAfter) {
      printedAtAbort = printer->Printed().size();
      ci_abort();
    }
  }
  const int closed = ci_close(CI_HANDLE_WRITE);
  (void)closed;

  const std::vector<std::vector<BYTE>> printed = printer->Printed();
  if (printedAtAbort != SIZE_MAX) Check(printed.size() == printedAtAbort);
  if (!written) {
    Check(printed.empty() && printer->JobBlock().empty());
    return 0;
  }
  // The geometry the writer took from the first line it accepted.
  const int64_t inRes = lineRes > 0 ? lineRes : 300;
  const std::vector<BYTE> job = printer->JobBlock();
  Check(job.empty() || job.size() == 40);
  Check(printer->RollSelection().empty() || printer->RollSelection().size() == 2);
  if (job.size() == 40) {
    const uint32_t outWidth = uint32_t(job[16]) << 24 | uint32_t(job[17]) << 16 | uint32_t(job[18]) << 8 | job[19];
    const uint32_t jobLength = uint32_t(job[20]) << 24 | uint32_t(job[21]) << 16 | uint32_t(job[22]) << 8 | job[23];
    Check(outWidth > 0 && outRes > 0);
    // Run lines go on to 8 pixels past the width, and a run is up to 127.
    Check(int64_t{outWidth} <= int64_t{width + 8 + 127} * outRes / inRes);
    const size_t plane = (outWidth + 7) / 8;
    const size_t blank = outWidth / 8 * 4 + 4;
    // A blank line is always longer than a plane: 4 x (width / 8 + 1) bytes.
    size_t planes = 0, blanks = 0;
    for (const auto& data : printed) {
      Check(data.size() == plane || data.size() == blank);
      if (data.size() == plane) {
        Check(blanks == 0);  // the padding comes last
        ++planes;
      } else {
        ++blanks;
      }
    }
    Check(planes / 4 + blanks <= size_t{jobLength} + 1);
  } else {
    Check(printed.empty());
  }
  return 0;
}
