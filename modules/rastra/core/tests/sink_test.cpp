// The output sink, the job-control languages and the printer queue (over the
// spooler's job recorder).
#include "core_test_util.h"
#include "pf/spooler.h"

namespace rastra_test {
namespace {

const std::string kUel = "\x1B%-12345X";

// Each test gets its own recording folder, which the spooler finds through PF_SPOOL_RECORD, so
// Jobs() sees only the jobs of the running test.
class SinkTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    spool_ = Path("spool");
    std::filesystem::create_directories(spool_);
    setenv("PF_SPOOL_RECORD", spool_.c_str(), 1);
  }
  // The job limit and the document name outlast a test, so they are put back here.
  // ControlCloseWithoutLinesWritesHeaderAndTrailer relies on this when it expects the name
  // BXL_PRINT.
  void TearDown() override {
    PfSpoolerSetJobLimitForTesting(-1);
    winprn_docname("BXL_PRINT");
    CoreTest::TearDown();
  }
  std::vector<PfSpoolJob> Jobs() {
    std::vector<PfSpoolJob> jobs;
    for (const std::string& path : PfSpoolListJobs(spool_)) {
      PfSpoolJob job;
      EXPECT_TRUE(PfSpoolReadJob(path, job)) << path;
      jobs.push_back(job);
    }
    return jobs;
  }
  // The name is set after the defaults so that they cannot replace it; a null name comes out as
  // IMAGE in the header. The record keeps only the pointer, so the caller's string must outlive
  // it.
  static ci_ctrl Record(int language, const char* name = nullptr) {
    ci_ctrl r{};
    r.language = language;
    ci_ctrl_defaults(&r);
    r.jobname.name = name;
    return r;
  }
  static std::string Header(const ci_ctrl& r) {
    char text[1024];
    const int n = plotctrl_header(text, sizeof text, &r);
    EXPECT_GE(n, 0);
    // EXPECT_GE does not stop the function, so a negative error code is raised to 0 here; as a
    // size_t it would ask for a huge string.
    return std::string(text, static_cast<size_t>(std::max(n, 0)));
  }
  // Writes one grey line through the debug writer on the open writing channel.
  static void WriteGrey(const Bytes& pixels) {
    Bytes copy = pixels;
    ci_line line = WriteLine(Desc(2), copy);
    // A failing ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(1, ci_write(&line)) << line.error;
  }
  std::string spool_;
};

TEST_F(SinkTest, HpPjlDefaults) {
  EXPECT_EQ(kUel + "@PJL RESET\r\n@PJL JOB NAME = \"IMAGE\"\r\n@PJL SET RESOLUTION = 600\r\n", Header(Record(1)));
  char text[64];
  const ci_ctrl r = Record(1);
  // Only the trailer's length is checked here: 9 + 10 + 12 + 9 = 40 bytes, which fit the 64 given.
  EXPECT_EQ(static_cast<int>((kUel + "@PJL EOJ\r\n@PJL RESET\r\n" + kUel).size()), plotctrl_trailer(text, 64, &r));
}

TEST_F(SinkTest, HeadersOfEveryLanguage) {
  ci_ctrl calcomp = Record(2, "plan");
  calcomp.copies.mode = 1;
  calcomp.copies.value = 3;
  EXPECT_EQ("&&&&CALCOMP DEVICE CONTROL\r\nJOB_NAME(plan)\r\nCOPIES(3)\r\nMEDIA_SOURCE(BEST_FIT)\r\n^^^^END OF FILE\r\n",
            Header(calcomp));
  ci_ctrl xerox = Record(4, "x");
  xerox.copies.mode = 2;
  xerox.copies.value = 2;
  EXPECT_EQ(kUel + "@PJL RESET\r\n@PJL JOB NAME = \"x\"\r\n@PJL SET COPIES = 2\r\n@PJL SET COLLATIONENABLE = ON\r\n"
                   "@PJL SET MEDIASOURCE = AUTO\r\n",
            Header(xerox));
  // Language 3 puts nothing before the image; its copy count goes into the trailer instead.
  ci_ctrl copies = Record(3);
  EXPECT_EQ("", Header(copies));
  copies.copies.mode = 2;
  copies.copies.value = 12;
  char text[32];
  // Ten bytes: two for the first escape sequence, six for the one with the count 12, and two for
  // the last.
  ASSERT_EQ(10, plotctrl_trailer(text, sizeof text, &copies));
  EXPECT_EQ(std::string("\x1BS\x1B&l12X\x1BP"), std::string(text, 10));
  // A language without a header gives an empty text and not an error, since Header() also expects
  // a length of at least 0.
  EXPECT_EQ("", Header(Record(0)));
  EXPECT_EQ("", Header(Record(9)));
}

// Job names cannot end their line or their quotes and are cut to the
// language's longest name.
TEST_F(SinkTest, HostileJobNames) {
  // `line` is the whole job name line expected in the header. Quotes and control characters are
  // dropped for languages 1 and 4, brackets and line ends for language 2. A name with nothing left
  // becomes IMAGE, and the longest name is 80 characters for language 1 but 16 for language 2.
  struct Case {
    int language;
    std::string name;
    std::string line;
  } cases[] = {
      {1, "a\"b\r\n@PJL SET COPIES = 99", "@PJL JOB NAME = \"ab@PJL SET COPIES = 99\"\r\n"},
      {1, "\"\r\n", "@PJL JOB NAME = \"IMAGE\"\r\n"},
      {1, "", "@PJL JOB NAME = \"IMAGE\"\r\n"},
      {1, std::string(200, 'n'), "@PJL JOB NAME = \"" + std::string(80, 'n') + "\"\r\n"},
      {4, "tab\there", "@PJL JOB NAME = \"tabhere\"\r\n"},
      {2, "x)\r\nCOPIES(99", "JOB_NAME(xCOPIES99)\r\n"},
      {2, std::string(40, 'c'), "JOB_NAME(" + std::string(16, 'c') + ")\r\n"},
      {2, "()", "JOB_NAME(IMAGE)\r\n"},
  };
  for (const Case& c : cases) {
    const std::string header = Header(Record(c.language, c.name.c_str()));
    EXPECT_NE(std::string::npos, header.find(c.line)) << c.name << "\n" << header;
    // Only the language's own lines: every CR LF ends a line the language writes.
    size_t lines = 0;
    for (size_t at = header.find("\r\n"); at != std::string::npos; at = header.find("\r\n", at + 2)) ++lines;
    // With default settings language 2 writes four lines and languages 1 and 4 write three, so a
    // line smuggled in through the name would raise the count.
    EXPECT_EQ(c.language == 2 ? 4u : 3u, lines) << c.name;
  }
}

TEST_F(SinkTest, FullHeaderNeedsMoreThan200Bytes) {
  // 80 characters is the longest name language 1 keeps, so together with the optional settings it
  // makes a long header. A buffer that is too small must give an error, not a header cut short.
  const std::string name(80, 'j');
  ci_ctrl r = Record(1, name.c_str());
  r.copies.mode = 1;
  r.copies.value = 999;
  r.media.mode = 1;
  r.media.value = 9;
  r.quality.mode = 4;
  r.area.mode = 1;
  const std::string header = plotctrl_header_text(&r);
  EXPECT_GT(header.size(), 200u);
  char small[200];
  EXPECT_EQ(ci_err(CI_E_COMPLEX), plotctrl_header(small, sizeof small, &r));
  EXPECT_EQ(header, Header(r));
}

TEST_F(SinkTest, ImageAfterAHeaderStartsAtPositionZero) {
  const std::string path = Path("job.prn");
  ci_ctrl r = Record(1);
  std::FILE* stream = ci_ctrl_open(path.c_str(), CI_SINK_FILE, &r);
  ASSERT_NE(nullptr, stream);
  ASSERT_TRUE(OpenWrite(path, CI_TYPE_BXL_DEBUG, 1));
  // The header is already in the file, yet the image's position starts at 0, because a writer that
  // goes back to patch its own header counts from its own first byte.
  EXPECT_EQ(0, ci_ftell(ci_channel(CI_HANDLE_WRITE)->stream));
  WriteGrey({1, 2, 3});
  // The debug image takes 32 bytes and then, for each line, 5 bytes more than its pixels: 8 for
  // three pixels.
  EXPECT_EQ(32 + 8, ci_ftell(ci_channel(CI_HANDLE_WRITE)->stream));
  // A writer going back seeks relative to its own first byte.
  ASSERT_EQ(0, ci_fseek(ci_channel(CI_HANDLE_WRITE)->stream, 0, SEEK_SET));
  EXPECT_EQ(0, ci_ftell(ci_channel(CI_HANDLE_WRITE)->stream));
  EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  EXPECT_EQ(1u, ci_ctrl_close(nullptr, CI_SINK_FILE, &r));
  const Bytes file = ReadAll(path);
  const std::string header = plotctrl_header_text(&r);
  const std::string trailer = plotctrl_trailer_text(&r);
  // The 40 image bytes are still whole although the position was last set to 0, so the trailer
  // went behind the image and not over it.
  ASSERT_EQ(header.size() + 40 + trailer.size(), file.size());
  EXPECT_EQ(header, std::string(file.begin(), file.begin() + header.size()));
  EXPECT_EQ('D', file[header.size()]);
  EXPECT_EQ(trailer, std::string(file.end() - trailer.size(), file.end()));
}

TEST_F(SinkTest, QueueJobsAreRawDocuments) {
  winprn_docname("plan 7");
  ci_ctrl r = Record(1);
  ci_ctrl_open("Plotter", CI_SINK_QUEUE, &r);
  EXPECT_EQ(1, ci_printer_sink);
  // This open joins the job that ci_ctrl_open began, which is why a single job is recorded below.
  // ci_close leaves that job open for the trailer, and only ci_ctrl_close resets ci_printer_sink.
  ASSERT_TRUE(OpenWrite("Plotter", CI_TYPE_BXL_DEBUG, 1, CI_SINK_QUEUE));
  WriteGrey({9, 9});
  // On a queue the position counts the image's bytes and seeking does nothing.
  EXPECT_EQ(32 + 7, ci_ftell(nullptr));
  EXPECT_EQ(0, ci_fseek(nullptr, 0, SEEK_SET));
  EXPECT_EQ(32 + 7, ci_ftell(nullptr));
  ci_close(CI_HANDLE_WRITE);
  EXPECT_EQ(1, ci_printer_sink);
  ci_ctrl_close(nullptr, CI_SINK_QUEUE, &r);
  EXPECT_EQ(0, ci_printer_sink);
  const auto jobs = Jobs();
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ("Plotter", jobs[0].printer);
  EXPECT_EQ("plan 7", jobs[0].document);
  EXPECT_EQ("RAW", jobs[0].datatype);
  const std::string header = plotctrl_header_text(&r);
  const std::string trailer = plotctrl_trailer_text(&r);
  ASSERT_EQ(header.size() + 39 + trailer.size(), jobs[0].data.size());
  EXPECT_EQ(header, std::string(jobs[0].data.begin(), jobs[0].data.begin() + header.size()));
  EXPECT_EQ(0, PfSpoolerOpenHandles());
}

TEST_F(SinkTest, ControlCloseWithoutLinesWritesHeaderAndTrailer) {
  ci_ctrl r = Record(4);
  ci_ctrl_open("Q", CI_SINK_QUEUE, &r);
  ASSERT_TRUE(OpenWrite("Q", CI_TYPE_BXL_DEBUG, 0, CI_SINK_QUEUE));
  ci_close(CI_HANDLE_WRITE);
  ci_ctrl_close(nullptr, CI_SINK_QUEUE, &r);
  const auto jobs = Jobs();
  ASSERT_EQ(1u, jobs.size());
  // With no line written the image adds no bytes at all, not even the 32 that otherwise come
  // first.
  EXPECT_EQ(plotctrl_header_text(&r) + plotctrl_trailer_text(&r), std::string(jobs[0].data.begin(), jobs[0].data.end()));
  EXPECT_EQ("BXL_PRINT", jobs[0].document);
}

TEST_F(SinkTest, AbortDropsTheRestOfTheJob) {
  const std::string path = Path("aborted.bxd");
  ASSERT_TRUE(OpenWrite(path, CI_TYPE_BXL_DEBUG, 3));
  WriteGrey({1, 2, 3, 4});
  ci_abort();
  // The writer goes on and believes its bytes were written.
  WriteGrey({1, 2, 3, 4});
  EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  EXPECT_EQ(0, ci_abort_flag.load());  // closing the channel clears it
  // Only the first line is in the file: 32 bytes, then 5 + 4. The flag has to be clear again by
  // now, or the queue job below would lose its first line too.
  EXPECT_EQ(32u + 9, ReadAll(path).size());
  // The same on a queue: the job holds what came before the abort.
  ASSERT_TRUE(OpenWrite("P", CI_TYPE_BXL_DEBUG, 2, CI_SINK_QUEUE));
  WriteGrey({5});
  ci_abort();
  WriteGrey({5});
  ci_close(CI_HANDLE_WRITE);
  const auto jobs = Jobs();
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ(32u + 6, jobs[0].data.size());
}

TEST_F(SinkTest, AStalledQueueEndsTheWrite) {
  PfSpoolerSetJobLimitForTesting(10);
  ASSERT_TRUE(OpenWrite("Full", CI_TYPE_BXL_DEBUG, 1, CI_SINK_QUEUE));
  Bytes grey(100, 1);
  ci_line line = WriteLine(Desc(2), grey);
  // The limit is reached within the first line, so ci_write returns 0 and puts the reason in
  // line.error. The close after it must still give back the printer handle.
  EXPECT_EQ(0, ci_write(&line));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), line.error);
  ci_close(CI_HANDLE_WRITE);
  EXPECT_EQ(0, PfSpoolerOpenHandles());
}

TEST_F(SinkTest, QueueFailuresStillCloseThePrinter) {
  // No printer name: the queue does not open.
  EXPECT_EQ(-1, winprn_open(""));
  // The document cannot start (no recording folder): the printer is closed.
  setenv("PF_SPOOL_RECORD", Path("absent").c_str(), 1);
  EXPECT_EQ(-1, winprn_open("P"));
  EXPECT_EQ(0, PfSpoolerOpenHandles());
  // The document cannot end (its folder went away): still closed.
  const std::string gone = Path("gone");
  std::filesystem::create_directories(gone);
  setenv("PF_SPOOL_RECORD", gone.c_str(), 1);
  ASSERT_EQ(0, winprn_open("P"));
  EXPECT_EQ(3, winprn_write("abc", 1, 3));
  std::filesystem::remove_all(gone);
  EXPECT_EQ(-1, winprn_close());
  EXPECT_EQ(0, PfSpoolerOpenHandles());
  // Nothing is open any more, so a second close reports failure too.
  EXPECT_EQ(-1, winprn_close());
}

TEST_F(SinkTest, NestedOutputsCloseOnce) {
  const std::string path = Path("nested");
  ASSERT_NE(nullptr, ci_prefix_open(path.c_str(), "w+b", CI_SINK_FILE, CI_MODE_WRITE, "AB", 2));
  // The second open joins the first and must not truncate the file, despite its "w+b". Prefixes
  // are written in the order of the opens and suffixes in the order of the closes, which gives
  // ABCDEFGH.
  ASSERT_NE(nullptr, ci_prefix_open(path.c_str(), "w+b", CI_SINK_FILE, CI_MODE_WRITE, "CD", 2));
  EXPECT_EQ(2, ci_output_state().nesting);
  EXPECT_EQ(0, ci_suffix_close(nullptr, CI_SINK_FILE, CI_MODE_WRITE, "EF", 2));
  EXPECT_EQ(0, ci_suffix_close(nullptr, CI_SINK_FILE, CI_MODE_WRITE, "GH", 2));
  EXPECT_EQ(0, ci_output_state().nesting);
  EXPECT_EQ(Text("ABCDEFGH"), ReadAll(path));
  // A file that cannot be made leaves the output closed.
  EXPECT_EQ(nullptr, ci_prefix_open(Path("no/such/dir").c_str(), "w+b", CI_SINK_FILE, CI_MODE_WRITE, nullptr, 0));
  EXPECT_EQ(0, ci_output_state().nesting);
  EXPECT_EQ(nullptr, ci_ctrl_open(path.c_str(), 1, nullptr));
  // An abandoned job is closed at once whatever its nesting.
  ci_ctrl r = Record(1);
  ASSERT_NE(nullptr, ci_ctrl_open(path.c_str(), CI_SINK_FILE, &r));
  ASSERT_TRUE(OpenWrite(path, CI_TYPE_BXL_DEBUG, 1));
  // One abort brings the nesting to 0, where the normal way needs a close for each open.
  ci_ctrl_abort(nullptr, CI_SINK_FILE);
  EXPECT_EQ(0, ci_output_state().nesting);
}

}  // namespace
}  // namespace rastra_test
