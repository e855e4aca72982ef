// The Xerox Xpress printer writer: first against a recording fake of the
// printer commands (the plane data going to a file), then on the simulated
// SCSI bus against the emulated XEROX printer. The printer waits run on a
// manual clock.
#include <sys/resource.h>

#include <deque>
#include <optional>

#include "printers/XesXprss.h"
#include "printers/cicommon.h"
#include "core_test_util.h"
#include "pf/ui.h"
#include "xpress_test_util.h"

namespace rastra_test {
namespace {

using xpress_test::Be16At;
using xpress_test::Be32At;
using xpress_test::ColourLine;
using xpress_test::OpenXpress;
using xpress_test::SetXpressWords;
using xpress_test::SleepDriver;
using xpress_test::WriteXpressLine;

constexpr uint8_t kNotReady[3] = {0x00, 0x00, 0x00};
constexpr uint8_t kReady[3] = {0x00, 0x00, 0x01};
constexpr uint8_t kReady2[3] = {0x00, 0x00, 0x02};
constexpr uint8_t kPrinting[3] = {0x0C, 0x80, 0x01};
constexpr uint8_t kBusy[3] = {0x0C, 0x00, 0x01};

// ---------------------------------------------------------------------------
// The recording fake.

// One printer command as the fake received it.
struct Call {
  std::string what;  // "ready", "page 193", "page 194", "format 0", "format 2", "print", "stop"
  Bytes data;        // format and print data
  bool operator==(const Call& o) const { return what == o.what && data == o.data; }
};

// Records the printer commands and answers them: page 194 from a script of
// status bytes (then ready, or printing once a job was started), page 193
// from its roll page; scripted results fail chosen commands.
struct FakePrinter {
  std::vector<Call> calls;
  std::deque<Bytes> status;     // bytes 8 to 10 of the next page 194 answers
  std::optional<Bytes> always;  // bytes 8 to 10 once the script is done
  Bytes rolls = Bytes(20, 0);
  std::deque<int> inquiryResults;  // results of the next inquiries (0: answer)
  std::deque<int> formatResults;
  std::deque<int> printResults;
  bool jobStarted = false;

  FakePrinter() { SetRoll(1, 25920, 0), SetRoll(2, 17280, 0), SetRoll(3, 30240, 0), SetRoll(4, 0, 1); }
  void SetRoll(int k, int width, uint8_t state) {
    rolls[4 * k] = static_cast<uint8_t>(width >> 8);
    rolls[4 * k + 1] = static_cast<uint8_t>(width);
    rolls[4 * k + 3] = state;
  }
  void Script(std::initializer_list<const uint8_t*> answers) {
    for (const uint8_t* a : answers) status.emplace_back(a, a + 3);
  }
  static int Next(std::deque<int>& results) {
    if (results.empty()) return 0;
    const int r = results.front();
    results.pop_front();
    return r;
  }
  int Count(const std::string& what) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
  }
  std::vector<Bytes> DataOf(const std::string& what) const {
    std::vector<Bytes> data;
    for (const Call& c : calls)
      if (c.what == what) data.push_back(c.data);
    return data;
  }
  // The commands without their data, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Call& c : calls) names.push_back(c.what);
    return names;
  }
};

FakePrinter* g_fake = nullptr;

int FakeReady() {
  g_fake->calls.push_back({"ready", {}});
  return 0;
}
int FakeInquiryPage(uint8_t* buffer, int length, int page) {
  g_fake->calls.push_back({"page " + std::to_string(page), {}});
  if (const int r = FakePrinter::Next(g_fake->inquiryResults); r != 0) return r;
  Bytes answer(static_cast<size_t>(length), 0);
  if (page == 193) {
    answer = g_fake->rolls;
  } else {
    Bytes status = g_fake->jobStarted ? Bytes(kPrinting, kPrinting + 3) : Bytes(kReady, kReady + 3);
    if (!g_fake->status.empty()) {
      status = g_fake->status.front();
      g_fake->status.pop_front();
    } else if (g_fake->always) {
      status = *g_fake->always;
    }
    std::copy(status.begin(), status.end(), answer.begin() + 8);
  }
  std::copy(answer.begin(), answer.begin() + std::min<long>(length, static_cast<long>(answer.size())), buffer);
  return 0;
}
int FakeFormat(uint8_t* bytes, int code, int length) {
  g_fake->calls.push_back({"format " + std::to_string(code), Bytes(bytes, bytes + length)});
  return FakePrinter::Next(g_fake->formatResults);
}
int FakePrint(uint8_t* bytes, int length) {
  g_fake->calls.push_back({"print", bytes ? Bytes(bytes, bytes + length) : Bytes()});
  const int r = FakePrinter::Next(g_fake->printResults);
  if (r == 0 && length == 0) g_fake->jobStarted = true;
  return r;
}
int FakeStop() {
  g_fake->calls.push_back({"stop", {}});
  return 0;
}
constexpr xesxprss_printer kFake = {FakeReady, FakeInquiryPage, FakeFormat, FakePrint, FakeStop};

// The planes that the screening makes of these lines (red, green, blue of
// `width` pixels, screened as the writer sets it up), one entry of four
// planes per output line. The screening has one state in the process: this
// runs before an image's first line or after its last.
std::vector<Bytes> Screened(const std::vector<Bytes>& lines, int width, int inRes, int outRes, bool bilevel) {
  const double gamma = bilevel ? 1.0 : outRes == 720 ? 1.9 : 1.8;
  const double ink = bilevel ? 1.0 : outRes == 720 ? 0.6 : 1.0;
  std::vector<Bytes> out;
  if (ci_ed_init(width, inRes, outRes, gamma, ink) != 1) return out;
  const size_t plane = (static_cast<size_t>(width) * outRes / inRes + 7) / 8;
  Bytes p[4];
  for (Bytes& b : p) b.resize(plane + 8);
  for (const Bytes& line : lines) {
    int emit = 0, again = 0;
    do {
      const int n = ci_ed_line(line.data(), static_cast<int>(line.size()), p[0].data(), p[1].data(), p[2].data(),
                               p[3].data(), &emit, &again);
      if (!emit) continue;
      Bytes four;
      for (const Bytes& b : p) four.insert(four.end(), b.begin(), b.begin() + n);
      out.push_back(four);
    } while (again);
  }
  ci_ed_free();
  return out;
}

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& b : parts) all.insert(all.end(), b.begin(), b.end());
  return all;
}

// The writes a job of `jobLength` lines makes of these screened lines (four
// planes each): the planes of the lines within the length, then blank lines
// of (output width / 8) x 4 + 4 zero bytes until the count passes the length;
// and the closing call's result, the bytes of the last blank line or 1.
struct Stream {
  std::vector<Bytes> writes;
  int result = 1;
};
Stream Expected(const std::vector<Bytes>& screened, int64_t jobLength, int outWidth) {
  Stream s;
  for (size_t i = 0; i < screened.size() && static_cast<int64_t>(i) < jobLength; ++i) {
    const size_t plane = screened[i].size() / 4;
    for (size_t p = 0; p < 4; ++p)
      s.writes.emplace_back(screened[i].begin() + long(p * plane), screened[i].begin() + long((p + 1) * plane));
  }
  const int blank = outWidth / 8 * 4 + 4;
  for (int64_t n = static_cast<int64_t>(screened.size()); n <= jobLength; ++n) {
    s.writes.push_back(Bytes(static_cast<size_t>(blank), 0));
    s.result = blank;
  }
  return s;
}

// The 40-byte job block, field by field.
Bytes JobBlock(int32_t offset, uint32_t width, uint32_t length, uint16_t mode) {
  Bytes b(40, 0);
  auto be16 = [&](size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
  };
  auto be32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  be16(0, 1);
  be16(2, 1);
  be32(12, static_cast<uint32_t>(offset));
  be32(16, width);
  be32(20, length);
  be16(24, 7);
  be16(26, mode);
  be16(32, 2);
  b[34] = 1, b[35] = 2, b[36] = 3, b[37] = 4;
  return b;
}

// Every test owns a manual clock and the fake; the plane data goes to the
// file "planes" of the test's folder.
class XpressFake : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    clock_ = std::make_unique<PfManualClock>(xpress_test::kClockStart);
    watchdog_ = xpress_test::ClockWatchdog(*clock_, "the writer's calls of the test");
    g_fake = &fake_;
    xesxprss_use_printer(&kFake);
    planes_ = Path("planes");
  }
  void TearDown() override {
    // A test that stopped early may leave a job open: it closes without
    // waiting for the printer.
    ci_abort();
    CoreTest::TearDown();
    xesxprss_use_printer(nullptr);
    g_fake = nullptr;
    watchdog_.reset();
    clock_.reset();
  }
  bool Open(int lines) { return OpenXpress(lines, planes_, CI_SINK_FILE); }
  // Closes the channel while the sleeps pass.
  int Close() {
    SleepDriver driver(*clock_);
    return ci_close(CI_HANDLE_WRITE);
  }
  int Write(Bytes& line, int resolution = 300, int* error = nullptr) {
    return WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB, resolution, error);
  }
  Bytes Planes() const { return ReadAll(planes_); }
  // A blank line of a job `width` output pixels wide.
  static Bytes Blank(int width) { return Bytes(static_cast<size_t>(width / 8 * 4 + 4), 0); }

  FakePrinter fake_;
  std::unique_ptr<PfManualClock> clock_;
  std::unique_ptr<suite_test::Watchdog> watchdog_;
  std::string planes_;
};

// With the lines not known in advance nothing goes to the printer until the
// close: then the job is set up for the lines received (360 x 3 / 300 = 3
// output lines), and the spooled planes follow in plane order, as many as
// the job holds.
TEST_F(XpressFake, UnknownLinesAreAllSpooledAndTheJobIsSetUpAtTheClose) {
  ASSERT_TRUE(Open(0));
  std::vector<Bytes> lines = {ColourLine(40, 1), ColourLine(40, 2), ColourLine(40, 3)};
  for (Bytes& line : lines) ASSERT_EQ(1, Write(line));
  EXPECT_TRUE(fake_.calls.empty()) << "no command before the close";

  const Stream expected = Expected(Screened(lines, 40, 300, 360, false), 3, 48);
  EXPECT_EQ(expected.result, Close());
  const std::vector<std::string> names = {"ready",    "page 194", "page 194", "page 194", "page 194",
                                          "page 194", "page 193", "format 2", "format 0", "print",
                                          "page 194", "page 194", "page 194", "page 194", "page 194"};
  EXPECT_EQ(names, fake_.Names());
  // Width 40 x 360 / 300 = 48; automatic roll: 3 (30240 / 720 x 360 = 15120
  // pixels), offset 48 / 2 - 15120 / 2.
  EXPECT_EQ(JobBlock(24 - 7560, 48, 3, 8), fake_.DataOf("format 0").at(0));
  EXPECT_EQ((Bytes{0, 2}), fake_.DataOf("format 2").at(0));
  EXPECT_EQ(Concat(expected.writes), Planes());
}

// The ready answer: bytes 8-10 of 00 00 01 or 00 00 02; five in a row make
// the printer ready, any other answer starts the count again.
TEST_F(XpressFake, FiveReadyAnswersInARowAndAnyOtherAnswerStartsAgain) {
  struct Case {
    const char* name;
    std::vector<const uint8_t*> script;
    int polls;  // page 194 polls until ready
  } cases[] = {
      {"five at once", {kReady, kReady2, kReady, kReady2, kReady}, 5},
      {"one not ready after four", {kReady, kReady, kReady, kReady, kNotReady}, 10},
      {"busy between", {kNotReady, kReady, kBusy, kReady, kReady, kPrinting}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = FakePrinter();
    for (const uint8_t* s : c.script) fake_.status.emplace_back(s, s + 3);
    // Once the script is done: ready until the job starts.
    Bytes line = ColourLine(8, 0);
    ASSERT_TRUE(Open(0));
    ASSERT_EQ(1, Write(line));
    Close();
    const std::vector<std::string> names = fake_.Names();
    const auto rolls = std::find(names.begin(), names.end(), "page 193");
    ASSERT_NE(rolls, names.end());
    EXPECT_EQ(c.polls, std::count(names.begin(), rolls, "page 194"));
  }
}

// While lines arrive with a known line count, the printer is polled once,
// without waiting, at most once a second; an answer of ready makes the call
// go on polling, a second apart, until five in a row or six polls after the
// last ready one.
TEST_F(XpressFake, LinesPollOnceASecondAndOnAfterAReadyAnswer) {
  ASSERT_TRUE(Open(100));
  fake_.Script({kNotReady, kReady, kReady, kNotReady, kNotReady, kNotReady, kNotReady, kNotReady, kNotReady});
  fake_.always = Bytes(kNotReady, kNotReady + 3);
  Bytes line = ColourLine(8, 0);
  ASSERT_EQ(1, Write(line));
  EXPECT_EQ(1, fake_.Count("page 194"));
  EXPECT_EQ(1, fake_.Count("ready"));
  EXPECT_EQ(1, fake_.Count("page 193")) << "the roll is read after every poll";
  ASSERT_EQ(1, Write(line));
  clock_->Advance(999);
  ASSERT_EQ(1, Write(line));
  EXPECT_EQ(1, fake_.Count("page 194")) << "less than a second after the last poll";

  clock_->Advance(1);
  {
    SleepDriver driver(*clock_);
    ASSERT_EQ(1, Write(line));
  }
  // Ready, ready, then six more polls.
  EXPECT_EQ(1 + 8, fake_.Count("page 194"));
  EXPECT_EQ(2, fake_.Count("ready"));
  EXPECT_EQ(0, fake_.Count("format 0"));
  EXPECT_TRUE(fake_.status.empty());

  // Five ready answers in one call set the job up and wait for printing:
  // five printing answers, a second apart after the first.
  fake_.always.reset();
  clock_->Advance(1000);
  {
    SleepDriver driver(*clock_);
    ASSERT_EQ(1, Write(line));
  }
  EXPECT_EQ(1, fake_.Count("format 0"));
  EXPECT_EQ(1, fake_.Count("print"));
  EXPECT_EQ(9 + 5 + 5, fake_.Count("page 194"));
  // Printing: no more polls; at the close the sent lines and the padding
  // of the job (100 lines) are in the output.
  ASSERT_EQ(1, Write(line));
  EXPECT_EQ(19, fake_.Count("page 194"));
  // 8 pixels at 300 dpi are 9 at 360; 100 lines are 120.
  const std::vector<Bytes> screened = Screened(std::vector<Bytes>(6, line), 8, 300, 360, false);
  const Stream expected = Expected(screened, 120, 9);
  EXPECT_EQ(expected.result, Close());
  EXPECT_EQ(19, fake_.Count("page 194"));
  EXPECT_EQ(Concat(expected.writes), Planes());
}

// A failed inquiry drops the printer to idle; the next poll comes a second
// later.
TEST_F(XpressFake, AFailedInquiryIsRetriedOnceASecond) {
  ASSERT_TRUE(Open(10));
  fake_.inquiryResults = {2};
  fake_.always = Bytes(kNotReady, kNotReady + 3);
  Bytes line = ColourLine(8, 0);
  ASSERT_EQ(1, Write(line));
  EXPECT_EQ((std::vector<std::string>{"ready", "page 194"}), fake_.Names()) << "no roll read after the failure";
  clock_->Advance(999);
  ASSERT_EQ(1, Write(line));
  EXPECT_EQ(1, fake_.Count("page 194"));
  clock_->Advance(1);
  ASSERT_EQ(1, Write(line));
  EXPECT_EQ(2, fake_.Count("page 194"));
  EXPECT_EQ(1, fake_.Count("page 193"));
  ci_abort();
  ci_close(CI_HANDLE_WRITE);
}

// The roll: word 2 chooses one (above 4 counts as 4); a chosen roll whose
// status is not 0 becomes roll 0 and nothing is selected; automatic takes
// roll 3 when it is usable and wide enough, else roll 2, else roll 1.
TEST_F(XpressFake, RollChoice) {
  struct Roll {
    int width;
    uint8_t status;
  };
  struct Case {
    const char* name;
    int word;
    Roll rolls[4];
    std::optional<Bytes> selection;
  } cases[] = {
      {"roll 2", 2, {{7200, 0}, {7200, 0}, {7200, 0}, {7200, 0}}, Bytes{0, 1}},
      {"roll 2 not usable", 2, {{7200, 0}, {7200, 4}, {7200, 0}, {7200, 0}}, std::nullopt},
      {"word 9 is roll 4", 9, {{7200, 0}, {7200, 0}, {7200, 0}, {7200, 0}}, Bytes{0, 3}},
      {"automatic: roll 3", 0, {{7200, 0}, {7200, 0}, {7200, 0}, {0, 1}}, Bytes{0, 2}},
      {"automatic: roll 3 too narrow", 0, {{7200, 0}, {7200, 0}, {1999, 0}, {0, 1}}, Bytes{0, 1}},
      {"automatic: roll 3 not usable", 0, {{7200, 0}, {7200, 0}, {7200, 1}, {0, 1}}, Bytes{0, 1}},
      {"automatic: roll 1 as the last", 0, {{100, 0}, {100, 0}, {100, 0}, {0, 1}}, Bytes{0, 0}},
      {"automatic: roll 1 not usable", 0, {{100, 2}, {100, 0}, {100, 0}, {0, 1}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = FakePrinter();
    for (int k = 1; k <= 4; ++k) fake_.SetRoll(k, c.rolls[k - 1].width, c.rolls[k - 1].status);
    ASSERT_TRUE(Open(0));
    SetXpressWords(360, c.word, -1, 8);
    // 1000 pixels at 360 dpi: a roll must be 2000 / 720 inch wide.
    Bytes line = ColourLine(1000, 0);
    ASSERT_EQ(1, Write(line, 360));
    Close();
    const std::vector<Bytes> selections = fake_.DataOf("format 2");
    if (c.selection) {
      ASSERT_EQ(1u, selections.size());
      EXPECT_EQ(*c.selection, selections[0]);
    } else {
      EXPECT_TRUE(selections.empty());
      EXPECT_EQ(0u, Be32At(fake_.DataOf("format 0").at(0), 12)) << "no offset without a roll";
    }
  }
}

// The offset across the roll: word 3 of -1 or 1 centres the image (the
// sign gives the direction), any other value puts it at 0.
TEST_F(XpressFake, OffsetAcrossTheRoll) {
  // Roll 1 of 7201 / 720 inch at 360 dpi: 3600 pixels; the image 1001.
  const struct {
    int position;
    int32_t offset;
  } cases[] = {{-1, 500 - 1800}, {1, 1800 - 500}, {0, 0}, {2, 0}, {-2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    fake_ = FakePrinter();
    fake_.SetRoll(1, 7201, 0);
    ASSERT_TRUE(Open(0));
    SetXpressWords(360, 1, c.position, 8);
    Bytes line = ColourLine(1001, 0);
    ASSERT_EQ(1, Write(line, 360));
    Close();
    const Bytes block = fake_.DataOf("format 0").at(0);
    EXPECT_EQ(c.offset, static_cast<int32_t>(Be32At(block, 12)));
    EXPECT_EQ(1001u, Be32At(block, 16));
  }
}

// At 720 dpi the printer takes print modes 12 and 13 only: any other mode
// becomes 12. The output width and the job length follow from the
// resolutions; a line resolution of 0 counts as 300 dpi.
TEST_F(XpressFake, JobBlockByResolutionAndMode) {
  const struct {
    int out;
    int mode;
    int lineRes;
    Bytes block;
  } cases[] = {
      {720, 8, 300, JobBlock(0, 240, 12, 12)}, {720, 13, 300, JobBlock(0, 240, 12, 13)},
      {720, 2, 300, JobBlock(0, 240, 12, 12)}, {360, 8, 300, JobBlock(0, 120, 6, 8)},
      {360, 2, 300, JobBlock(0, 120, 6, 2)},   {600, 8, 0, JobBlock(0, 200, 10, 8)},
      {600, 8, -5, JobBlock(0, 200, 10, 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.out << " dpi, mode " << c.mode << ", line at " << c.lineRes);
    fake_ = FakePrinter();
    ASSERT_TRUE(Open(5));
    SetXpressWords(c.out, 0, 0, c.mode);
    Bytes line = ColourLine(100, 0);
    {
      SleepDriver driver(*clock_);
      ASSERT_EQ(1, Write(line, c.lineRes));
    }
    ci_abort();
    ASSERT_EQ(1, ci_close(CI_HANDLE_WRITE));
    ASSERT_EQ(1u, fake_.DataOf("format 0").size());
    EXPECT_EQ(c.block, fake_.DataOf("format 0")[0]);
  }
}

// The job length in 64 bits: 10000000 lines from 300 to 720 dpi are 24000000
// output lines (7200000000 overflows 32 bits on the way).
TEST_F(XpressFake, LongJobLength) {
  ASSERT_TRUE(Open(10000000));
  SetXpressWords(720, 0, 0, 12);
  Bytes line = ColourLine(100, 0);
  {
    SleepDriver driver(*clock_);
    ASSERT_EQ(1, Write(line));
  }
  ASSERT_EQ(1u, fake_.DataOf("format 0").size());
  EXPECT_EQ(24000000u, Be32At(fake_.DataOf("format 0")[0], 20));
  // The padding of such a job would be long: the abort flag ends it.
  ci_abort();
  ci_close(CI_HANDLE_WRITE);
}

// A job of fewer output lines than its length is padded with blank lines of
// (output width / 8) x 4 + 4 zero bytes until the count passes the length.
TEST_F(XpressFake, ShortJobPaddedWithBlankLines) {
  ASSERT_TRUE(Open(10));
  SetXpressWords(300, 0, 0, 8);
  std::vector<Bytes> lines = {ColourLine(75, 1), ColourLine(75, 2)};
  {
    SleepDriver driver(*clock_);
    for (Bytes& line : lines) ASSERT_EQ(1, Write(line));
  }
  ASSERT_EQ(1u, fake_.DataOf("format 0").size());
  EXPECT_EQ(10u, Be32At(fake_.DataOf("format 0")[0], 20));
  const int blank = 75 / 8 * 4 + 4;
  EXPECT_EQ(blank, Close());
  const std::vector<Bytes> screened = Screened(lines, 75, 300, 300, false);
  ASSERT_EQ(2u, screened.size());
  std::vector<Bytes> expected = screened;
  for (int i = 2; i <= 10; ++i) expected.push_back(Bytes(blank, 0));
  EXPECT_EQ(Concat(expected), Planes());
  EXPECT_EQ(0, fake_.Count("stop"));
}

// Output lines past the job length are dropped; a job that is full gets
// the one blank line that passes the count.
TEST_F(XpressFake, LinesPastTheJobLength) {
  for (const int count : {2, 3}) {
    SCOPED_TRACE(testing::Message() << count << " lines in a job of 2");
    Reset();
    fake_ = FakePrinter();
    ASSERT_TRUE(Open(2));
    SetXpressWords(300, 0, 0, 8);
    std::vector<Bytes> lines;
    for (int i = 0; i < count; ++i) lines.push_back(ColourLine(16, i));
    {
      SleepDriver driver(*clock_);
      for (Bytes& line : lines) ASSERT_EQ(1, Write(line));
    }
    const std::vector<Bytes> screened = Screened(lines, 16, 300, 300, false);
    ASSERT_EQ(static_cast<size_t>(count), screened.size());
    const Bytes blank = Blank(16);
    EXPECT_EQ(count == 2 ? int(blank.size()) : 1, Close());
    EXPECT_EQ(count == 2 ? Concat({screened[0], screened[1], blank}) : Concat({screened[0], screened[1]}), Planes());
  }
}

// A bilevel line is expanded into the writer's own buffer: the caller's
// runs stay as they were (the line's buffer holds just its runs), and the
// planes are those of the expanded colours (black 0, white 255), screened
// with gamma and ink 1.
TEST_F(XpressFake, BilevelLinesExpandIntoTheWritersOwnBuffer) {
  ASSERT_TRUE(Open(0));
  const Bytes runs = {0x85, 0x0A, 0x80 | 100, 0x03};  // 5 white, 10 black, 100 white, 3 black: 118
  Bytes line = runs;
  ASSERT_EQ(1, WriteXpressLine(line, CI_KIND_BILEVEL, CI_FORM_RUNS));
  EXPECT_EQ(runs, line);
  // A shorter line is white beyond its runs; a longer one is cut.
  Bytes shorter = {0x05};
  ASSERT_EQ(1, WriteXpressLine(shorter, CI_KIND_BILEVEL, CI_FORM_RUNS));
  Bytes longer = {0x7F, 0x7F};
  ASSERT_EQ(1, WriteXpressLine(longer, CI_KIND_BILEVEL, CI_FORM_RUNS));
  ci_abort();
  ci_close(CI_HANDLE_WRITE);

  // The same through the writer entry itself, on a run line with no room
  // after its bytes.
  Reset();
  ASSERT_TRUE(Open(0));
  ci_chan* chan = ci_channel(CI_HANDLE_WRITE);
  ASSERT_NE(nullptr, chan);
  auto exact = std::make_unique<uint8_t[]>(runs.size());
  std::copy(runs.begin(), runs.end(), exact.get());
  ci_line direct{};
  direct.handle = CI_HANDLE_WRITE;
  direct.resolution = 300;
  direct.pixdesc = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  direct.length = static_cast<int32_t>(runs.size());
  direct.buffer = exact.get();
  ci_io io;
  io.line = &direct;
  io.chan = chan;
  ASSERT_EQ(1, xesxprss_write(&io, 0));
  EXPECT_EQ(runs, Bytes(exact.get(), exact.get() + runs.size()));
  chan->lines_done = 1;
  ci_abort();
  ci_close(CI_HANDLE_WRITE);

  // The planes of the first image.
  Reset();
  fake_ = FakePrinter();
  ASSERT_TRUE(Open(0));
  Bytes again = runs;
  ASSERT_EQ(1, WriteXpressLine(again, CI_KIND_BILEVEL, CI_FORM_RUNS));
  Close();
  Bytes rgb;
  for (const auto& [white, n] : {std::pair{true, 5}, {false, 10}, {true, 100}, {false, 3}})
    rgb.insert(rgb.end(), static_cast<size_t>(n) * 3, white ? 255 : 0);
  const std::vector<Bytes> screened = Screened({rgb}, 118, 300, 360, true);
  ASSERT_FALSE(screened.empty());
  const Bytes planes = Planes();
  ASSERT_GE(planes.size(), screened[0].size());
  EXPECT_EQ(screened[0], Bytes(planes.begin(), planes.begin() + long(screened[0].size())));
}

// A palette line is converted to red, green, blue before the screening.
TEST_F(XpressFake, PaletteLinesScreenAsTheirColours) {
  ASSERT_TRUE(Open(0));
  ci_pixdesc d = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  for (int i = 0; i < 256; ++i) d.palette[i][0] = uint8_t(i), d.palette[i][1] = uint8_t(255 - i), d.palette[i][2] = 7;
  Bytes indexes(30);
  for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = uint8_t(i * 8);
  ci_line line = WriteLine(d, indexes);
  ASSERT_EQ(1, ci_write(&line));
  Close();
  Bytes rgb;
  for (uint8_t i : indexes) rgb.insert(rgb.end(), {i, uint8_t(255 - i), 7});
  const std::vector<Bytes> screened = Screened({rgb}, 30, 300, 360, false);
  ASSERT_FALSE(screened.empty());
  const Bytes planes = Planes();
  ASSERT_GE(planes.size(), screened[0].size());
  EXPECT_EQ(screened[0], Bytes(planes.begin(), planes.begin() + long(screened[0].size())));
}

// Lines and planes are as long as the image needs: a 50000-pixel colour
// line (150000 bytes) from 100 to 720 dpi gives planes of 45000 bytes.
TEST_F(XpressFake, WideLinesAndPlanesAreSizedFromTheImage) {
  ASSERT_TRUE(Open(0));
  SetXpressWords(720, 0, 0, 12);
  Bytes line = ColourLine(50000, 5);
  ASSERT_EQ(1, Write(line, 100));
  const std::vector<Bytes> screened = Screened({line}, 50000, 100, 720, false);
  ASSERT_FALSE(screened.empty());
  EXPECT_EQ(4u * 45000, screened[0].size());
  const Stream expected = Expected(screened, 7, 360000);
  EXPECT_EQ(expected.result, Close());
  EXPECT_EQ(Concat(expected.writes), Planes());
}

// What the printer cannot take is refused at the first line: no pixels, an
// output resolution of 0 or less, a print mode beyond 16 bits, a blank line
// of four planes beyond a 24-bit transfer.
TEST_F(XpressFake, ImagesThePrinterCannotTakeAreRefused) {
  const struct {
    const char* name;
    int resolution;
    int mode;
    int width;
    int lineRes;
  } cases[] = {
      {"resolution 0", 0, 8, 100, 300}, {"resolution -360", -360, 8, 100, 300}, {"mode 65536", 360, 65536, 100, 300},
      {"mode -1", 360, -1, 100, 300},   {"too wide", 720, 12, 1400000, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(0));
    SetXpressWords(c.resolution, 0, 0, c.mode);
    Bytes line(static_cast<size_t>(c.width) * 3, 0x80);
    int error = 0;
    EXPECT_EQ(0, Write(line, c.lineRes, &error));
    EXPECT_EQ(ci_err(CI_E_COMPLEX), error);
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
    EXPECT_TRUE(fake_.calls.empty());
  }
  // A run line of no pixels.
  ASSERT_TRUE(Open(0));
  Bytes empty = {0x00};
  int error = 0;
  EXPECT_EQ(0, WriteXpressLine(empty, CI_KIND_BILEVEL, CI_FORM_RUNS, 300, &error));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), error);
  ci_close(CI_HANDLE_WRITE);
}

// A spool that cannot be written fails the line that needed it with error
// 23, and every later call of the image; nothing is printed.
TEST_F(XpressFake, AFailedSpoolAppendIsError23) {
  ASSERT_TRUE(Open(0));
  const char* tmp = std::getenv("TMP");
  const std::string saved = tmp ? tmp : "";
  setenv("TMP", Path("missing/folder").c_str(), 1);
  Bytes line = ColourLine(800, 0);
  int error = 0;
  EXPECT_EQ(0, Write(line, 300, &error));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), error);
  setenv("TMP", saved.c_str(), 1);
  // The first line failed: the next is the image's first again.
  ASSERT_EQ(1, Write(line));
  // A spool write that fails on the way: the file size limit (the spool's
  // buffer of 4 KiB fills within a few lines).
  struct rlimit old;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
  struct rlimit small = old;
  small.rlim_cur = 64;
  const auto handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  int written = 0;
  for (; written < 100 && Write(line, 300, &error) == 1; ++written) {
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, handler);
  ASSERT_LT(written, 100);
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), error);
  error = 0;
  EXPECT_EQ(0, Write(line, 300, &error));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), error);
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), Close());
  EXPECT_TRUE(fake_.calls.empty());
  EXPECT_TRUE(Planes().empty());
}

// A plane that the output does not take is error 23 from that line and the
// later ones; the job is stopped.
TEST_F(XpressFake, AFailedPlaneSendIsError23) {
  ASSERT_TRUE(OpenXpress(1000, "/dev/full", CI_SINK_FILE));
  SetXpressWords(300, 0, 0, 8);
  Bytes line = ColourLine(2000, 0);
  int error = 0;
  int written = 0;
  {
    SleepDriver driver(*clock_);
    // The stream's buffer takes the first lines; its flush fails.
    for (; written < 100 && Write(line, 300, &error) == 1; ++written) {
    }
  }
  ASSERT_LT(written, 100);
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), error);
  EXPECT_EQ(1, fake_.Count("stop"));
  EXPECT_EQ(0, Write(line, 300, &error));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), error);
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), Close());
  EXPECT_EQ(1, fake_.Count("stop"));
}

// A printer that never becomes ready is polled 900 times a second apart; one
// whose job never prints 180 times; nothing is sent and the close answers
// "Device Offline". A job that was set up is stopped.
TEST_F(XpressFake, APrinterThatNeverTakesTheJobIsOffline) {
  {
    fake_.always = Bytes(kNotReady, kNotReady + 3);
    ASSERT_TRUE(Open(0));
    Bytes line = ColourLine(16, 0);
    ASSERT_EQ(1, Write(line));
    EXPECT_EQ(ci_err(28), Close());
    EXPECT_EQ(900, fake_.Count("page 194"));
    EXPECT_EQ(0, fake_.Count("format 0"));
    EXPECT_EQ(0, fake_.Count("stop"));
    EXPECT_TRUE(Planes().empty());
  }
  {
    fake_ = FakePrinter();
    fake_.Script({kReady, kReady, kReady, kReady, kReady});
    fake_.always = Bytes(kBusy, kBusy + 3);
    ASSERT_TRUE(Open(0));
    Bytes line = ColourLine(16, 0);
    ASSERT_EQ(1, Write(line));
    EXPECT_EQ(ci_err(28), Close());
    EXPECT_EQ(5 + 180, fake_.Count("page 194"));
    EXPECT_EQ(1, fake_.Count("format 0"));
    EXPECT_EQ(1, fake_.Count("stop"));
    EXPECT_TRUE(Planes().empty());
  }
  {
    // A failed job block: the state is idle again.
    fake_ = FakePrinter();
    fake_.formatResults = {0, -60};  // the roll goes, the job block fails
    ASSERT_TRUE(Open(0));
    Bytes line = ColourLine(16, 0);
    ASSERT_EQ(1, Write(line));
    EXPECT_EQ(ci_err(28), Close());
    EXPECT_EQ(0, fake_.Count("print"));
  }
}

// While it waits the writer dispatches the messages of its thread: a
// thread timer fires; a WM_QUIT is left for the thread's own loop.
TEST_F(XpressFake, MessagesAreDispatchedWhileItWaits) {
  static int fired = 0;
  fired = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
  ASSERT_NE(0u, timer);
  fake_.Script({kNotReady, kNotReady, kNotReady});
  ASSERT_TRUE(Open(0));
  Bytes line = ColourLine(16, 0);
  ASSERT_EQ(1, Write(line));
  Close();
  KillTimer(nullptr, timer);
  EXPECT_GT(fired, 0);

  fake_ = FakePrinter();
  fake_.Script({kNotReady, kNotReady, kNotReady});
  ASSERT_TRUE(Open(0));
  ASSERT_EQ(1, Write(line));
  PostQuitMessage(3);
  EXPECT_GT(Close(), 0);
  EXPECT_EQ(3 + 5 + 5, fake_.Count("page 194")) << "the wait went on";
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_QUIT, msg.message);
  EXPECT_EQ(3u, msg.wParam);
}

// The abort flag, set while lines arrive, ends the waits at once: no job
// block, no planes; the close stops the printer.
TEST_F(XpressFake, AbortedWhileLinesArrive) {
  ASSERT_TRUE(Open(100));
  fake_.always = Bytes(kNotReady, kNotReady + 3);
  Bytes line = ColourLine(16, 0);
  ASSERT_EQ(1, Write(line));
  ci_abort();
  for (int i = 0; i < 5; ++i) {
    clock_->Advance(1000);
    ASSERT_EQ(1, Write(line));
  }
  EXPECT_EQ(1, fake_.Count("page 194")) << "no poll once aborted";
  EXPECT_EQ(1, ci_close(CI_HANDLE_WRITE)) << "no sleep: the close needs no clock";
  EXPECT_EQ(0, fake_.Count("format 0"));
  EXPECT_EQ(1, fake_.Count("stop"));
  EXPECT_TRUE(Planes().empty());
}

// ---------------------------------------------------------------------------
// The emulated printer on the simulated bus.

class XpressPrinter : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    clock_ = std::make_unique<PfManualClock>(xpress_test::kClockStart);
    watchdog_ = xpress_test::ClockWatchdog(*clock_, "the writer's calls of the test");
    bus_ = std::make_unique<xpress_test::PrinterBus>(folder_);
    ASSERT_TRUE(bus_->Opened());
  }
  void TearDown() override {
    ci_abort();
    CoreTest::TearDown();
    bus_.reset();
    watchdog_.reset();
    clock_.reset();
  }
  pf::aspi::EmulatedPrinter& Printer() { return bus_->Printer(); }

  std::unique_ptr<PfManualClock> clock_;
  std::unique_ptr<suite_test::Watchdog> watchdog_;
  std::unique_ptr<xpress_test::PrinterBus> bus_;
};

// Known lines: the job starts while the lines arrive (the printer ready
// after two polls, printing three polls after the job starts); the lines
// spooled until then go first, then the rest straight on, then the padding.
TEST_F(XpressPrinter, AJobWithItsLinesKnown) {
  Printer().SetReadyAfterPolls(2);
  Printer().SetPrintingAfterPolls(3);
  Printer().SetRoll(3, 500, 0);  // too narrow: roll 2
  ASSERT_TRUE(OpenXpress(6));
  SetXpressWords(360, 0, 1, 8);
  std::vector<Bytes> lines;
  for (int i = 0; i < 6; ++i) lines.push_back(ColourLine(250, i));
  const Stream expected = Expected(Screened(lines, 250, 300, 360, false), 7, 300);
  {
    SleepDriver driver(*clock_);
    for (Bytes& line : lines) {
      ASSERT_EQ(1, WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
      clock_->Advance(1000);
    }
    EXPECT_EQ(expected.result, ci_close(CI_HANDLE_WRITE));
  }
  // 250 x 360 / 300 = 300 pixels; 6 x 360 / 300 = 7 lines; roll 2 of 17280
  // / 720 x 360 = 8640 pixels, the image at 8640 / 2 - 150.
  EXPECT_EQ(JobBlock(4320 - 150, 300, 7, 8), Printer().JobBlock());
  EXPECT_EQ((Bytes{0, 1}), Printer().RollSelection());
  EXPECT_EQ(expected.writes, bus_->Printed());
  EXPECT_EQ(0, Printer().StopCount());
}

// Unknown lines: everything is spooled and printed at the close.
TEST_F(XpressPrinter, AJobSpooledToTheClose) {
  Printer().SetReadyAfterPolls(4);
  Printer().SetPrintingAfterPolls(2);
  ASSERT_TRUE(OpenXpress(0));
  SetXpressWords(720, 2, -1, 8);
  std::vector<Bytes> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(ColourLine(60, i));
  for (Bytes& line : lines) ASSERT_EQ(1, WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
  EXPECT_EQ(0, Printer().PagePolls(194));
  EXPECT_TRUE(bus_->Printed().empty());
  const Stream expected = Expected(Screened(lines, 60, 300, 720, false), 12, 144);
  {
    SleepDriver driver(*clock_);
    EXPECT_EQ(expected.result, ci_close(CI_HANDLE_WRITE));
  }
  // Four not ready, five ready; two busy, five printing.
  EXPECT_EQ(4 + 5 + 2 + 5, Printer().PagePolls(194));
  EXPECT_EQ(1, Printer().PagePolls(193));
  // 60 x 720 / 300 = 144 pixels; 5 x 720 / 300 = 12 lines; mode 12 at 720;
  // roll 2: 17280 pixels, the image at 72 - 8640.
  EXPECT_EQ(JobBlock(72 - 8640, 144, 12, 12), Printer().JobBlock());
  EXPECT_EQ(expected.writes, bus_->Printed());
}

// A PRINT that fails is error 23 from its line and every later one, and the
// job is stopped.
TEST_F(XpressPrinter, AFailedPrintIsError23) {
  ASSERT_TRUE(OpenXpress(20));
  SetXpressWords(300, 0, 0, 8);
  Bytes line = ColourLine(40, 0);
  {
    SleepDriver driver(*clock_);
    ASSERT_EQ(1, WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
  }
  ASSERT_TRUE(Printer().Printing());
  Printer().Queue(pf::aspi::kOpPrint, pf::aspi::Answer::Sense(0x0400, pf::aspi::kSenseNotReady));
  int error = 0;
  EXPECT_EQ(0, WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB, 300, &error));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), error);
  EXPECT_EQ(1, Printer().StopCount());
  const size_t printed = bus_->Printed().size();
  EXPECT_EQ(0, WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB, 300, &error));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), error);
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), ci_close(CI_HANDLE_WRITE));
  EXPECT_EQ(printed, bus_->Printed().size());
}

// A failed status inquiry on the bus drops the printer to idle; a second
// later it is asked again and the job goes on.
TEST_F(XpressPrinter, AFailedInquiryOnTheBusIsRetried) {
  Printer().QueuePage(194, pf::aspi::Answer::Sense(0x0400, pf::aspi::kSenseNotReady));
  ASSERT_TRUE(OpenXpress(3));
  SetXpressWords(300, 0, 0, 8);
  Bytes line = ColourLine(40, 0);
  ASSERT_EQ(1, WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
  EXPECT_EQ(1, Printer().PagePolls(194));
  EXPECT_EQ(0, Printer().PagePolls(193));
  ASSERT_EQ(1, WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
  EXPECT_EQ(1, Printer().PagePolls(194));
  clock_->Advance(1000);
  int closed = 0;
  {
    SleepDriver driver(*clock_);
    ASSERT_EQ(1, WriteXpressLine(line, CI_KIND_COLOUR, CI_FORM_RGB));
    EXPECT_EQ(40u, Printer().JobBlock().size()) << "the job is set up";
    closed = ci_close(CI_HANDLE_WRITE);
  }
  // (The screening has one state: the reference runs after the writer's.)
  const Stream expected = Expected(Screened(std::vector<Bytes>(3, line), 40, 300, 300, false), 3, 40);
  EXPECT_EQ(expected.result, closed);
  EXPECT_EQ(expected.writes, bus_->Printed());
}

}  // namespace
}  // namespace rastra_test
