// The raw spooler: the job recorder, and the CUPS back end against a cupsd
// of the test's own, whose raw queue prints to a file.
#include "pf/spooler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bounded_wait.h"
#include "cups_peer.h"
#include "pf/print_queues.h"
#include "pf/win_errors.h"
#include "whole_file.h"

namespace {

std::string TestFolder(const std::string& name) {
  const char* tmp = std::getenv("TMP");
  const std::string folder = std::string(tmp ? tmp : "/tmp") + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

// The structure only borrows both strings, so they must outlive it; the callers here pass
// literals. The casts are needed because its fields are pointers to non-const text.
DOC_INFO_1A Doc(const char* name, const char* datatype = "RAW") {
  DOC_INFO_1A info{};
  info.pDocName = const_cast<char*>(name);
  info.pDatatype = const_cast<char*>(datatype);
  return info;
}

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new number for each test gives it a folder of its own, so the job counts do not mix within
    // a run.
    folder_ = TestFolder("spool-" + std::to_string(++serial_));
    setenv("PF_SPOOL_RECORD", folder_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
    // Undoes the limit that the full-spool test sets, which would otherwise carry over into the
    // next test.
    PfSpoolerSetJobLimitForTesting(-1);
  }
  static inline int serial_ = 0;
  std::string folder_;
};

TEST_F(RecorderTest, RecordsEachDocument) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterA("Plotter\n1", &printer, nullptr));
  for (const char* text : {"first job", "second\x1B%-12345X"}) {
    DOC_INFO_1A info = Doc("doc");
    ASSERT_NE(0u, StartDocPrinterA(printer, 1, reinterpret_cast<LPBYTE>(&info)));
    DWORD written = 0;
    const std::string data = text;
    ASSERT_TRUE(WritePrinter(printer, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()), &written));
    EXPECT_EQ(data.size(), written);
    EXPECT_TRUE(EndPagePrinter(printer));  // no page was started
    // Nothing is recorded before the document ends.
    EXPECT_EQ(data == "first job" ? 0u : 1u, PfSpoolListJobs(folder_).size());
    ASSERT_TRUE(EndDocPrinter(printer));
  }
  ASSERT_TRUE(ClosePrinter(printer));
  const auto jobs = PfSpoolListJobs(folder_);
  ASSERT_EQ(2u, jobs.size());
  PfSpoolJob job;
  ASSERT_TRUE(PfSpoolReadJob(jobs[1], job));
  // The line feed of the opened name comes back as '?'. A record's header holds one field per
  // line, so a raw line feed would split the printer field.
  EXPECT_EQ("Plotter?1", job.printer);
  EXPECT_EQ("doc", job.document);
  EXPECT_EQ("RAW", job.datatype);
  EXPECT_EQ("second\x1B%-12345X", std::string(job.data.begin(), job.data.end()));
  EXPECT_EQ(0, PfSpoolerOpenHandles());
}

TEST_F(RecorderTest, RefusesWhatItCannotDo) {
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterA("", &printer, nullptr));
  EXPECT_EQ(ERROR_INVALID_PRINTER_NAME, GetLastError());
  ASSERT_TRUE(OpenPrinterA("P", &printer, nullptr));
  DOC_INFO_1A text = Doc("d", "TEXT");
  EXPECT_EQ(0u, StartDocPrinterA(printer, 1, reinterpret_cast<LPBYTE>(&text)));
  DOC_INFO_1A raw = Doc("d");
  // The document is valid here, so only the level can be the cause: a DOC_INFO_1A goes with level
  // 1.
  EXPECT_EQ(0u, StartDocPrinterA(printer, 2, reinterpret_cast<LPBYTE>(&raw)));
  // Starts at 7 so that the check for 0 proves the failing call stored its count.
  DWORD written = 7;
  char byte = 'x';
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));  // no document
  EXPECT_EQ(0u, written);
  EXPECT_FALSE(EndDocPrinter(printer));
  ASSERT_TRUE(ClosePrinter(printer));
  // The closed handle is used again on purpose: it must be recognised as invalid, both by a second
  // close and by a write.
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));
}

TEST_F(RecorderTest, AFullSpoolTakesPartThenNothing) {
  PfSpoolerSetJobLimitForTesting(4);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterA("P", &printer, nullptr));
  DOC_INFO_1A info = Doc("d");
  ASSERT_NE(0u, StartDocPrinterA(printer, 1, reinterpret_cast<LPBYTE>(&info)));
  DWORD written = 0;
  char data[] = "abcdef";
  // With a limit of 4, six bytes are offered and four taken: the call succeeds, yet sets the last
  // error. The next call offers the other two, takes none and fails.
  EXPECT_TRUE(WritePrinter(printer, data, 6, &written));
  EXPECT_EQ(4u, written);
  EXPECT_EQ(ERROR_NO_SPOOL_SPACE, GetLastError());
  EXPECT_FALSE(WritePrinter(printer, data + 4, 2, &written));
  EXPECT_EQ(0u, written);
  EXPECT_EQ(ERROR_NO_SPOOL_SPACE, GetLastError());
  // Closing with the document open drops it.
  ASSERT_TRUE(ClosePrinter(printer));
  EXPECT_TRUE(PfSpoolListJobs(folder_).empty());
  // Goes further than the job listing: no partial file of any other name may remain either.
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

// The byte count must match the data: 3 with "abc" is a job, 4 is not. A negative count, a missing
// document line and an empty file are refused too.
TEST(SpoolRecord, ReaderRejectsWhatIsNotAJob) {
  const std::string folder = TestFolder("records");
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"printer: p\ndocument: d\ndatatype: RAW\nbytes: 3\n\nabc", true},
      {"printer: p\ndocument: d\ndatatype: RAW\nbytes: 4\n\nabc", false},
      {"printer: p\ndocument: d\ndatatype: RAW\nbytes: -1\n\n", false},
      {"printer: p\ndatatype: RAW\nbytes: 0\n\n", false},
      {"", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder + "/job-" + std::to_string(++n) + ".spl";
    std::ofstream(path, std::ios::binary) << c.text;
    PfSpoolJob job;
    EXPECT_EQ(c.ok, PfSpoolReadJob(path, job)) << c.text;
  }
}

using cups_test::CupsPeer;

TEST(CupsSpooler, RawQueueGetsTheJobUnchanged) {
  // With the variable set the jobs would go to the recorder instead of CUPS.
  unsetenv("PF_SPOOL_RECORD");
  CupsPeer cups;
  std::string why;
  if (!cups.Start(why)) GTEST_SKIP() << why;
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterA("noqueue", &printer, nullptr));
  ASSERT_TRUE(OpenPrinterA("rawq", &printer, nullptr));
  DOC_INFO_1A info = Doc("BXL_PRINT");
  ASSERT_NE(0u, StartDocPrinterA(printer, 1, reinterpret_cast<LPBYTE>(&info))) << cups.ErrorLog();
  std::string job = "\x1B%-12345X@PJL RESET\r\n";
  // As 31 is odd, the low byte of i * 31 takes all 256 values in every 256 steps. The 70000 bytes
  // also exceed what a 16-bit count can hold.
  for (int i = 0; i < 70000; ++i) job.push_back(static_cast<char>(i * 31));
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  job += std::string("\0\x1A\xFF", 3);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, job.data(), static_cast<DWORD>(job.size()), &written));
  EXPECT_EQ(job.size(), written);
  EXPECT_TRUE(EndPagePrinter(printer));
  ASSERT_TRUE(EndDocPrinter(printer));
  ASSERT_TRUE(ClosePrinter(printer));
  // The scheduler prints the job after EndDocPrinter, so the file has to be polled. It exists,
  // empty, from the start, which makes its size the sign to wait for. Accepting a larger size lets
  // the checks below report surplus bytes instead of a timeout.
  ASSERT_TRUE(suite_test::WaitUntil("the whole job in the queue's device file", [&] {
    std::error_code error;
    const auto size = std::filesystem::file_size(cups.Output(), error);
    return !error && size >= job.size();
  })) << cups.ErrorLog();
  const std::string printed = suite_test::ReadWholeFile(cups.Output());
  EXPECT_EQ(job.size(), printed.size());
  // Compared as a bool, so that a failure does not print both binary jobs.
  EXPECT_TRUE(printed == job) << "the device got other bytes than were sent";
}

TEST(CupsSpooler, ListsTheSchedulersQueues) {
  unsetenv("PF_SPOOL_RECORD");
  // A list named here would be read in place of the scheduler's queues.
  unsetenv("PF_SPOOL_QUEUES");
  CupsPeer cups;
  std::string why;
  if (!cups.Start(why)) GTEST_SKIP() << why;
  const auto queues = PfListPrintQueues();
  const auto found = std::find_if(queues.begin(), queues.end(), [](const PfPrintQueue& q) { return q.name == "rawq"; });
  ASSERT_NE(found, queues.end()) << cups.ErrorLog();
  // A search from position 0 only tests the beginning, so the status may carry more text after
  // "Ready".
  EXPECT_EQ(found->status.rfind("Ready", 0), 0u) << found->status;
}

}  // namespace
