// What the plotter writers (Graphtec, Versatec, LTX, CCRF, Océ) share: the
// same bytes on a printer queue as in a file, a short write reported as
// error 23, the line limit, a scale of 0 or less, and lines after the
// closing call.
#include "pf/spooler.h"
#include "plot_test_util.h"

namespace plot_test {
namespace {

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

struct Writer {
  const char* name;
  int type;
};
const Writer kWriters[] = {{"Graphtec", CI_TYPE_GRAPHTEC},
                           {"Versatec", CI_TYPE_VERSATEC},
                           {"LTX", CI_TYPE_LTX},
                           {"CCRF", CI_TYPE_CCRF},
                           {"Oce", CI_TYPE_OCE}};

std::vector<Bytes> NoiseLines(int count, int bytes, uint32_t seed) {
  raster_test::Noise noise(seed);
  std::vector<Bytes> lines(size_t(count), Bytes(static_cast<size_t>(bytes)));
  for (Bytes& line : lines)
    for (uint8_t& b : line) b = noise.Next();
  return lines;
}

class PlotterWriters : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    spool_ = Path("spool");
    std::filesystem::create_directories(spool_);
    setenv("PF_SPOOL_RECORD", spool_.c_str(), 1);
  }
  std::string spool_;
};

// Every byte goes through the output sink, so a printer queue receives the
// stream a file would hold.
TEST_F(PlotterWriters, APrinterQueueReceivesTheFilesBytes) {
  const std::vector<Bytes> lines = NoiseLines(6, 20, 3);
  int jobs = 0;
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    const Job file = Run({w.type, kPacked, lines}, std::string("file-") + w.name);
    ASSERT_EQ(0, file.error);
    ASSERT_FALSE(file.file.empty());
    JobSpec queued{w.type, kPacked, lines};
    queued.sink = CI_SINK_QUEUE;
    const Job queue = RunJob("Plotter", queued);
    ASSERT_EQ(0, queue.error);
    const std::vector<std::string> recorded = PfSpoolListJobs(spool_);
    ASSERT_EQ(size_t(++jobs), recorded.size());
    PfSpoolJob job;
    ASSERT_TRUE(PfSpoolReadJob(recorded.back(), job));
    EXPECT_EQ(file.file, Bytes(job.data.begin(), job.data.end()));
  }
}

// A device that takes no more bytes: the job reports error 23, at the line
// whose bytes it refused or at the close.
TEST_F(PlotterWriters, AShortWriteIsErrorTwentyThree) {
  std::FILE* probe = std::fopen("/dev/full", "wb");
  if (!probe) GTEST_SKIP() << "/dev/full is not available";
  std::fclose(probe);
  const std::vector<Bytes> lines = NoiseLines(100, 250, 11);
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    const Job job = RunJob("/dev/full", {w.type, kPacked, lines});
    EXPECT_EQ(ci_err(CI_E_DISK_FULL), job.error);
  }
}

TEST_F(PlotterWriters, ALineLimitOf2147483647) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    const std::string path = Path(std::string("limit-") + w.name);
    ASSERT_TRUE(OpenWrite(path, w.type, 1));
    Bytes bytes = {0x0F, 0xF0};
    ci_line line = rastra_test::WriteLine(kPacked, bytes);
    ASSERT_EQ(1, ci_write(&line)) << line.error;
    ci_channel(CI_HANDLE_WRITE)->lines_done = INT32_MAX;
    EXPECT_EQ(0, ci_write(&line));
    EXPECT_EQ(ci_err(CI_E_MAX_LINES), line.error);
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  }
}

TEST_F(PlotterWriters, AScaleOfZeroOrLessIsTakenAsFullSize) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    SetScale(10000);
    const Job full = Run({w.type, kPacked, {{0x0F}, {0xF0}}}, std::string("full-") + w.name);
    ASSERT_EQ(0, full.error);
    for (int32_t scale : {0, -10000}) {
      SCOPED_TRACE(scale);
      SetScale(scale);
      const Job job = Run({w.type, kPacked, {{0x0F}, {0xF0}}}, std::string("unscaled-") + w.name);
      EXPECT_EQ(0, job.error);
      EXPECT_EQ(full.file, job.file);
    }
  }
}

// The closing call ends the job: a line after it is refused, a second
// closing call writes nothing.
TEST_F(PlotterWriters, NothingIsWrittenAfterTheClosingCall) {
  SetWords(CI_TYPE_CCRF, {1, 400, 1});
  SetWords(CI_TYPE_OCE, {832, 1807, 1, 406});
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    Bytes bytes = {0x0F, 0xF0};
    const Job whole = Run({w.type, kPacked, {bytes}}, std::string("whole-") + w.name);
    ASSERT_EQ(0, whole.error);
    const std::string path = Path(std::string("closed-") + w.name);
    ASSERT_TRUE(OpenWrite(path, w.type, 1));
    ci_line line = rastra_test::WriteLine(kPacked, bytes);
    ASSERT_EQ(1, ci_write(&line)) << line.error;
    ci_line empty = raster_test::LineOf(kPacked, nullptr, 0);
    EXPECT_EQ(0, ci_write(&empty));
    ASSERT_EQ(0, empty.error);
    EXPECT_EQ(0, ci_write(&line));
    EXPECT_EQ(ci_err(CI_E_JOB_ID), line.error);
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
    EXPECT_EQ(whole.file, ReadAll(path));
    EXPECT_EQ(0u, TempFiles());
  }
}

}  // namespace
}  // namespace plot_test
