// The 90-degree-step rotation module: turns of every line form at 90, 180
// and 270 degrees, in memory and in bands, its memory budget, the width of a
// turn whose line count is unknown, temporary-file failures, capacities, and
// lines that change between calls.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "pf/memory_status.h"
#include "rotate_test_util.h"

namespace {

using namespace rotate_test;

constexpr int64_t kMiB = int64_t{1} << 20;

// The bytes a band row of an output line of `outWidth` pixels takes: a
// bilevel band is kept in tiles 512 columns wide.
int64_t BandRowBytes(Form form, int64_t outWidth) {
  if (IsBilevel(form)) return (outWidth + 511) / 512 * 64;
  return (form == Form::Rgb || form == Form::Bgr) ? 3 * outWidth : outWidth;
}

// The bytes of a 180-degree record of line 0.
int64_t RecordBytes(const Image& im) {
  const Line line = LineOf(im, 0);
  int64_t bytes = line.length;
  if (im.form == Form::Packed) bytes = (im.width + 7) / 8;
  if (im.form == Form::Palette4) bytes = im.width;
  return 4 + bytes;
}

class Rot90 : public RotateTest {};

TEST_F(Rot90, EveryFormTurnsByEveryAngleInMemoryAndInBandsOfAFewRows) {
  const Form forms[] = {Form::Packed, Form::Runs, Form::Grey,     Form::Grey256,
                        Form::Rgb,    Form::Bgr,  Form::Palette4, Form::Palette256};
  const int angles[] = {90000, 180000, 270000};
  struct Size {
    int width, height;
  };
  // Bilevel bands are kept in tiles of 512 columns: 1100 and 1031 lines
  // take three tiles.
  const Size sizes[] = {{1, 1}, {13, 5}, {16, 21}, {37, 18}, {300, 9}, {11, 1100}, {70, 1031}};
  for (Form form : forms)
    for (int angle : angles)
      for (Size size : sizes)
        for (bool banded : {false, true}) {
          SCOPED_TRACE(std::string(FormName(form)) + " at " + std::to_string(angle) + ", " +
                       std::to_string(size.width) + "x" + std::to_string(size.height) +
                       (banded ? ", a budget of a few rows" : ", in memory"));
          const Image im = Pattern(form, size.width, size.height, static_cast<uint32_t>(size.width + angle));
          const int64_t rows = 3;
          const int64_t budget = angle == 180000 ? 2 * RecordBytes(im) : rows * BandRowBytes(form, size.height);
          rot90fil_set_budget(banded ? budget : 0);
          const Output run = TurnAll(im, angle, size.height, size.width);
          EXPECT_TRUE(run.results.empty()) << "a call with a line gave " << run.results.front();
          EXPECT_EQ(run.end, -1);
          const Image want = Turned(im, angle, size.height);
          EXPECT_EQ(Difference(want, Decoded(form, run, want.width)), "");
          const int bytes = LineBytes(form, want.width);
          for (const Bytes& line : run.lines)
            if (bytes >= 0) {
              EXPECT_EQ(static_cast<int>(line.size()), bytes);
            }

          const rot90fil_info info = Status90();
          EXPECT_EQ(info.lines_in, size.height);
          EXPECT_EQ(info.lines_out, want.height);
          if (!banded) {
            EXPECT_EQ(info.tmp_bytes, 0) << "an image that fits writes no temporary bytes";
            EXPECT_EQ(info.tmp_files, 0);
          } else if (angle != 180000) {
            EXPECT_EQ(info.band_rows, std::min<int64_t>(rows, size.width));
            EXPECT_EQ(info.bands, (size.width + rows - 1) / rows);
            EXPECT_EQ(info.tmp_bytes > 0, size.width > rows);
          } else {
            EXPECT_EQ(info.tmp_bytes > 0, size.height > 2);
          }
        }
}

TEST_F(Rot90, APackedLineWithoutAWidthIsTurnedWithItsPaddingPixels) {
  // 13 pixels in 2 bytes: the 3 padding pixels are white columns of the
  // line, so the 90-degree turn starts with 3 white lines.
  const Image im = Pattern(Form::Packed, 13, 4);
  Image padded{Form::Packed, 16, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) padded.px.push_back(x < 13 ? im.at(x, y) : 1);
  for (int angle : {90000, 180000, 270000}) {
    SCOPED_TRACE(angle);
    const Output run = TurnAll(im, angle, 4, 0);
    const Image want = Turned(padded, angle, 4);
    EXPECT_EQ(Difference(want, Decoded(Form::Packed, run, want.width)), "");
  }
}

TEST_F(Rot90, HalfATurnOfThreeLinesHandsThemOutLastFirstEachMirrored) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const Bytes lines[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  Bytes out(16);
  for (const Bytes& line : lines)
    EXPECT_EQ(rot90fil_line(out.data(), 16, line.data(), &grey, 4, 180000, 3, 0), 0) << "lines are collected";
  const Bytes want[] = {{12, 11, 10, 9}, {8, 7, 6, 5}, {4, 3, 2, 1}};
  for (const Bytes& w : want) {
    ASSERT_EQ(rot90fil_line(out.data(), 16, nullptr, &grey, 0, 180000, 3, 0), 4);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), w);
  }
  EXPECT_EQ(rot90fil_line(out.data(), 16, nullptr, &grey, 0, 180000, 3, 0), -1);
  EXPECT_EQ(rot90fil_line(out.data(), 16, nullptr, &grey, 0, 180000, 3, 0), -1) << "nothing more";
}

TEST_F(Rot90, AnAngleThatIsNotARightAngleIsRefused) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Bytes line = {1, 2, 3};
  Bytes out(8);
  for (int angle : {45000, 0, -90000, 360000, 90001})
    EXPECT_EQ(rot90fil_line(out.data(), 8, line.data(), &grey, 3, angle, 1, 0), ci_err(CI_E_DISK_FULL)) << angle;
  EXPECT_EQ(rot90fil_line(out.data(), 8, nullptr, &grey, 0, 45000, 1, 0), -1) << "nothing was started";
}

TEST_F(Rot90, WithTheLineCountUnknownTheOutputIs142PercentOfTheWidthAndALineBeyondIsRefused) {
  // 50 pixels wide: 71 columns. The 71 lines that fit come out as columns
  // 0 to 70 (90 degrees) or 70 to 0 (270 degrees); the 72nd is refused and
  // the image collected so far still comes out.
  for (int angle : {90000, 270000})
    for (bool banded : {false, true}) {
      SCOPED_TRACE(std::to_string(angle) + (banded ? " in bands" : " in memory"));
      rot90fil_set_budget(banded ? 4 * 71 : 0);
      const Image im = Pattern(Form::Grey, 50, 72);
      Image fitting = im;
      fitting.height = 71;
      fitting.px.resize(50 * 71);
      const Output run = TurnAll(im, angle, 0, 0);
      ASSERT_EQ(run.results.size(), 1u);
      EXPECT_EQ(run.results[0], ci_err(CI_E_MAX_LINES));
      EXPECT_EQ(run.end, -1);
      EXPECT_EQ(Status90().out_width, 71);
      EXPECT_EQ(Difference(Turned(fitting, angle, 71), Decoded(Form::Grey, run, 71)), "");

      // Fewer lines: the columns no line reached stay white.
      const Image few = Pattern(Form::Grey, 50, 30);
      const Output short_run = TurnAll(few, angle, 0, 0);
      EXPECT_EQ(Difference(Turned(few, angle, 71), Decoded(Form::Grey, short_run, 71)), "");
    }
}

TEST_F(Rot90, ALinePastAKnownLineCountIsRefused) {
  const Image im = Pattern(Form::Runs, 20, 5);
  const Output run = TurnAll(im, 90000, 4, 0);
  ASSERT_EQ(run.results.size(), 1u);
  EXPECT_EQ(run.results[0], ci_err(CI_E_MAX_LINES));
  Image first = im;
  first.height = 4;
  first.px.resize(20 * 4);
  EXPECT_EQ(Difference(Turned(first, 90000, 4), Decoded(Form::Runs, run, 4)), "");
}

TEST_F(Rot90, TenThousandSquareGreyWithATwentyMegabyteBudgetTakesFiveBands) {
  // 48 MiB of memory, 28 MiB of it available: half of what lies above the
  // 8 MiB reserve is 20 MiB, as is the available memory above it.
  PfManualMemoryStatus memory(48 * kMiB, 28 * kMiB);
  constexpr int kSide = 10000;
  auto value = [](int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + (x ^ y)); };
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Bytes line(kSide), out(kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) line[static_cast<size_t>(x)] = value(x, y);
    ASSERT_EQ(rot90fil_line(out.data(), kSide, line.data(), &grey, kSide, 90000, kSide, 0), 0) << "line " << y;
  }
  for (int i = 0; i < kSide; ++i) {
    ASSERT_EQ(rot90fil_line(out.data(), kSide, nullptr, &grey, 0, 90000, kSide, 0), kSide) << "output line " << i;
    for (int k = 0; k < kSide; ++k)
      if (out[static_cast<size_t>(k)] != value(kSide - 1 - i, k))
        FAIL() << "output line " << i << " column " << k << " is " << int(out[static_cast<size_t>(k)]);
  }
  EXPECT_EQ(rot90fil_line(out.data(), kSide, nullptr, &grey, 0, 90000, kSide, 0), -1);
  const rot90fil_info info = Status90();
  EXPECT_EQ(info.budget, 20 * kMiB);
  EXPECT_EQ(info.band_rows, 20 * kMiB / kSide);
  EXPECT_EQ(info.bands, 5);
  EXPECT_EQ(info.tmp_files, 2);
  EXPECT_GT(info.tmp_bytes, int64_t{kSide} * kSide);
  EXPECT_LT(info.memory, 21 * kMiB) << "the band stays within the budget";
}

TEST_F(Rot90, TheBudgetFollowsTheMachinesMemory) {
  struct Case {
    int64_t total, available, budget;
  };
  const Case cases[] = {
      {48 * kMiB, 28 * kMiB, 20 * kMiB},      // half of the memory above the reserve
      {1024 * kMiB, 100 * kMiB, 508 * kMiB},  // the available memory is less: still half
      {1024 * kMiB, 900 * kMiB, 892 * kMiB},  // the available memory above the reserve is more
      {10 * kMiB, 5 * kMiB, 8 * kMiB},        // never below the reserve
      {1024 * kMiB, 0, 254 * kMiB},           // available memory that reads as 0 halves it
      {12 * kMiB, 0, 8 * kMiB},               // but not below the reserve
      {int64_t{64} << 30, int64_t{60} << 30, (int64_t{60} << 30) - 8 * kMiB},  // above 4 GiB
  };
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Bytes line = {1, 2, 3}, out(8);
  for (const Case& c : cases) {
    PfManualMemoryStatus memory(static_cast<ULONGLONG>(c.total), static_cast<ULONGLONG>(c.available));
    ASSERT_EQ(rot90fil_line(out.data(), 8, line.data(), &grey, 3, 180000, 1, 0), 0);
    EXPECT_EQ(Status90().budget, c.budget) << c.total << " total, " << c.available << " available";
    rot90fil_reset();
  }
}

TEST_F(Rot90, BandSizesAreCountedIn64Bits) {
  // 65537 output rows of 65537 bytes are 2^32 + 131073 bytes: counted in 32
  // bits they would seem to fit a 64 MiB budget.
  rot90fil_set_budget(64 * kMiB);
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Bytes line(65537, 0x40), out(16);
  ASSERT_EQ(rot90fil_line(out.data(), 16, line.data(), &grey, 65537, 90000, 65537, 0), 0);
  const rot90fil_info info = Status90();
  EXPECT_EQ(info.band_rows, 64 * kMiB / 65537);
  EXPECT_LE(info.memory, 65 * kMiB);
}

TEST_F(Rot90, AnOutputLineLongerThanTheCallersBufferIsRefusedAndComesAgain) {
  for (Form form : {Form::Grey, Form::Runs, Form::Packed, Form::Palette4})
    for (int angle : {90000, 180000}) {
      SCOPED_TRACE(std::string(FormName(form)) + " at " + std::to_string(angle));
      const Image im = Pattern(form, 24, 20);
      const ci_pixdesc d = DescOf(form);
      Bytes out(256, 0xAA);
      for (int y = 0; y < im.height; ++y) {
        Line line = LineOf(im, y);
        ASSERT_EQ(rot90fil_line(out.data(), 256, line.bytes.data(), &d, line.length, angle, 20, 0), 0);
      }
      const int first = rot90fil_line(out.data(), 256, nullptr, &d, 0, angle, 20, 0);
      ASSERT_GT(first, 0);
      const Bytes want(out.begin(), out.begin() + first + (form == Form::Runs ? 1 : 0));
      rot90fil_reset();
      for (int y = 0; y < im.height; ++y) {
        Line line = LineOf(im, y);
        ASSERT_EQ(rot90fil_line(out.data(), 256, line.bytes.data(), &d, line.length, angle, 20, 0), 0);
      }
      const int tight = static_cast<int>(want.size());
      Bytes small(static_cast<size_t>(tight - 1) + 8, 0x55);
      EXPECT_EQ(rot90fil_line(small.data(), tight - 1, nullptr, &d, 0, angle, 20, 0), ci_err(CI_E_COMPLEX));
      for (size_t i = static_cast<size_t>(tight - 1); i < small.size(); ++i)
        EXPECT_EQ(small[i], 0x55) << "byte " << i << " past the capacity";
      EXPECT_EQ(rot90fil_line(out.data(), tight, nullptr, &d, 0, angle, 20, 0), first) << "the same line again";
      EXPECT_EQ(Bytes(out.begin(), out.begin() + tight), want);
    }
}

TEST_F(Rot90, TheOutputMayBeTheInputLinesBuffer) {
  // As the reading channel calls it: one buffer for the line and the result.
  for (Form form : {Form::Packed, Form::Runs, Form::Rgb})
    for (int angle : {90000, 180000, 270000}) {
      SCOPED_TRACE(std::string(FormName(form)) + " at " + std::to_string(angle));
      const Image im = Pattern(form, 19, 11);
      const ci_pixdesc d = DescOf(form);
      Bytes buffer(4096);
      for (int y = 0; y < im.height; ++y) {
        Line line = LineOf(im, y);
        std::copy(line.bytes.begin(), line.bytes.end(), buffer.begin());
        ASSERT_EQ(rot90fil_line(buffer.data(), 4096, buffer.data(), &d, line.length, angle, 11, 19), 0);
      }
      Output run;
      for (int r; (r = rot90fil_line(buffer.data(), 4096, nullptr, &d, 0, angle, 11, 19)) > 0;)
        run.lines.emplace_back(buffer.begin(), buffer.begin() + r + (form == Form::Runs ? 1 : 0));
      const Image want = Turned(im, angle, 11);
      EXPECT_EQ(Difference(want, Decoded(form, run, want.width)), "");
    }
}

TEST_F(Rot90, LinesOfOtherWidthsAndFormsAreTakenAtTheFirstLinesWidthAndForm) {
  // Runs of 12 pixels; a line of 8 pixels is filled with white, one of 20
  // cut, a packed line converted; a raw line is refused.
  const ci_pixdesc runs = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  const ci_pixdesc packed = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  const ci_pixdesc raw = Desc(CI_KIND_RAW);
  Bytes out(64);
  Bytes l0 = {0x03, 0x89, 0};  // 3 black, 9 white
  Bytes l1 = {0x88, 0};        // 8 white: 4 more white pixels
  Bytes l2 = {0x8A, 0x0A, 0};  // 10 white, 10 black: cut after 2 black
  Bytes l3 = {0x0F, 0xF0};     // packed: 4 black, 8 white (4 cut)
  Bytes l4 = {1, 2, 3};
  EXPECT_EQ(rot90fil_line(out.data(), 64, l0.data(), &runs, 2, 180000, 0, 0), 0);
  EXPECT_EQ(rot90fil_line(out.data(), 64, l1.data(), &runs, 1, 180000, 0, 0), 0);
  EXPECT_EQ(rot90fil_line(out.data(), 64, l2.data(), &runs, 2, 180000, 0, 0), 0);
  EXPECT_EQ(rot90fil_line(out.data(), 64, l3.data(), &packed, 2, 180000, 0, 0), 0);
  EXPECT_EQ(rot90fil_line(out.data(), 64, l4.data(), &raw, 3, 180000, 0, 0), ci_err(CI_E_FORMAT));
  // Mirrored, last first: line 3 is 4 black then 8 white, line 2 10
  // white then 2 black, line 1 white, line 0 3 black then 9 white.
  const std::vector<std::vector<uint32_t>> want = {
      {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
      {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},
  };
  std::vector<std::vector<uint32_t>> got;
  for (int r; (r = rot90fil_line(out.data(), 64, nullptr, &runs, 0, 180000, 0, 0)) > 0;)
    got.push_back(PixelsOf(Form::Runs, Bytes(out.begin(), out.begin() + r + 1), 12));
  EXPECT_EQ(got, want);
}

TEST_F(Rot90, ALineAfterTheHandOutBeganStartsANewImage) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Bytes a = {1, 2}, b = {3, 4}, c = {7, 8, 9};
  Bytes out(8);
  EXPECT_EQ(rot90fil_line(out.data(), 8, a.data(), &grey, 2, 180000, 0, 0), 0);
  EXPECT_EQ(rot90fil_line(out.data(), 8, b.data(), &grey, 2, 180000, 0, 0), 0);
  ASSERT_EQ(rot90fil_line(out.data(), 8, nullptr, &grey, 0, 180000, 0, 0), 2);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 2), Bytes({4, 3}));
  // A new image of one line, turned by 90 degrees.
  EXPECT_EQ(rot90fil_line(out.data(), 8, c.data(), &grey, 3, 90000, 1, 0), 0);
  for (uint8_t want : {9, 8, 7}) {
    ASSERT_EQ(rot90fil_line(out.data(), 8, nullptr, &grey, 0, 90000, 1, 0), 1);
    EXPECT_EQ(out[0], want);
  }
  EXPECT_EQ(rot90fil_line(out.data(), 8, nullptr, &grey, 0, 90000, 1, 0), -1);
  EXPECT_EQ(Status90().lines_in, 1);
}

TEST_F(Rot90, FlushCallsWithoutAnImageGiveTheEnd) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Bytes out(8);
  EXPECT_EQ(rot90fil_line(out.data(), 8, nullptr, &grey, 0, 90000, 0, 0), -1);
  EXPECT_EQ(rot90fil_line(out.data(), 8, out.data(), &grey, 0, 90000, 0, 0), -1) << "length 0 is no line";
}

// The temporary folder switched for one test.
class ScopedTmp {
 public:
  explicit ScopedTmp(const std::string& folder) {
    const char* old = std::getenv("TMP");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TMP", folder.c_str(), 1);
  }
  ~ScopedTmp() {
    if (had_)
      setenv("TMP", old_.c_str(), 1);
    else
      unsetenv("TMP");
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Runs `body` while no file of the process may grow past `bytes` (writes
// past it fail instead of raising SIGXFSZ).
template <class Body>
void WithFileSizeLimit(rlim_t bytes, Body body) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limited = old;
  limited.rlim_cur = bytes;
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  body();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
}

// The temporary files of the core in the temporary folder.
std::vector<std::filesystem::path> TemporaryFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::getenv("TMP")))
    if (entry.is_regular_file() && entry.path().filename().string().rfind("rastra", 0) == 0)
      files.push_back(entry.path());
  return files;
}

// Feeds the lines of an image; the results of the calls that were not 0.
std::vector<int> Feed(const Image& im, int angle) {
  std::vector<int> results;
  Bytes out(64);
  const ci_pixdesc d = DescOf(im.form);
  for (int y = 0; y < im.height; ++y) {
    Line line = LineOf(im, y);
    const int r = rot90fil_line(out.data(), 64, line.bytes.data(), &d, line.length, angle, im.height, 0);
    if (r != 0) results.push_back(r);
  }
  return results;
}

// Flush calls until the result is not above 0; that result.
int FlushAll(Form form, int angle) {
  Bytes out(1 << 16);
  const ci_pixdesc d = DescOf(form);
  for (int calls = 0; calls < kMostFlushCalls; ++calls) {
    const int r = rot90fil_line(out.data(), 1 << 16, nullptr, &d, 0, angle, 0, 0);
    if (r <= 0) return r;
  }
  ADD_FAILURE() << "the flush did not end within kMostFlushCalls calls";
  return 0;
}

TEST_F(Rot90, ATemporaryFileThatCannotBeMadeEndsTheTurn) {
  const ScopedTmp tmp(Path("no such folder"));
  for (int angle : {90000, 180000, 270000}) {
    SCOPED_TRACE(angle);
    const Image im = Pattern(Form::Grey, 40, 30);
    rot90fil_set_budget(angle == 180000 ? 100 : 3 * 30);
    const std::vector<int> results = Feed(im, angle);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0], ci_err(CI_E_TMPFILE));
    rot90fil_set_budget(0);
    if (angle != 180000) {
      EXPECT_EQ(FlushAll(Form::Grey, angle), -1) << "the turn was released";
    }
    rot90fil_reset();
  }
}

TEST_F(Rot90, ATemporaryFileThatCannotBeWrittenIsADiskFull) {
  for (int angle : {90000, 180000, 270000}) {
    SCOPED_TRACE(angle);
    // 200 x 200 grey in bands of 3 rows: megabytes of records.
    const Image im = Pattern(Form::Grey, 200, 200);
    rot90fil_set_budget(angle == 180000 ? 1000 : 3 * 200);
    std::vector<int> results;
    int end = 0;
    WithFileSizeLimit(8192, [&] {
      results = Feed(im, angle);
      end = FlushAll(Form::Grey, angle);
    });
    const int failure = results.empty() ? end : results[0];
    EXPECT_EQ(failure, ci_err(CI_E_DISK_FULL));
    EXPECT_EQ(FlushAll(Form::Grey, angle), -1) << "the turn was released";
    EXPECT_TRUE(TemporaryFiles().empty()) << "its files were deleted";
  }
}

TEST_F(Rot90, ATemporaryFileThatCannotBeReadBackEndsTheTurn) {
  for (int angle : {90000, 180000, 270000}) {
    SCOPED_TRACE(angle);
    const Image im = Pattern(Form::Runs, 60, 40);
    rot90fil_set_budget(angle == 180000 ? 64 : 3 * BandRowBytes(Form::Runs, 40));
    ASSERT_TRUE(Feed(im, angle).empty());
    Bytes out(4096);
    const ci_pixdesc d = DescOf(Form::Runs);
    ASSERT_GT(rot90fil_line(out.data(), 4096, nullptr, &d, 0, angle, 0, 0), 0) << "the first band is in memory";
    const std::vector<std::filesystem::path> files = TemporaryFiles();
    EXPECT_EQ(files.size(), 1u) << "the first pass's records";
    for (const auto& file : files) std::filesystem::resize_file(file, 0);
    EXPECT_EQ(FlushAll(Form::Runs, angle), ci_err(CI_E_TMPFILE));
    EXPECT_EQ(FlushAll(Form::Runs, angle), -1) << "the turn was released";
    EXPECT_TRUE(TemporaryFiles().empty()) << "its files were deleted";
  }
}

// A turn abandoned half way is ended by the filters' reset and close with
// the rotation's bit (0x04) alone: its memory and temporary files go.
TEST_F(Rot90, TheFiltersResetBitEndsATurnAndDeletesItsFiles) {
  for (int mask : {0x04, 0xFF}) {
    SCOPED_TRACE(mask);
    const Image im = Pattern(Form::Runs, 60, 40);
    rot90fil_set_budget(3 * BandRowBytes(Form::Runs, 40));
    ASSERT_TRUE(Feed(im, 90000).empty());
    ASSERT_FALSE(TemporaryFiles().empty()) << "the turn spilled to a temporary file";
    im_filters_reset(0xFF & ~0x04);
    EXPECT_FALSE(TemporaryFiles().empty()) << "a reset without the rotation's bit ended the turn";
    im_filters_close(mask);
    EXPECT_TRUE(TemporaryFiles().empty()) << "the turn's files were deleted";
    EXPECT_EQ(FlushAll(Form::Runs, 90000), -1) << "the turn was released";
    rot90fil_set_budget(0);
  }
}

}  // namespace
