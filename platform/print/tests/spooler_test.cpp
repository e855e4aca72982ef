// The raw spooler: the job recorder, and the CUPS back end against a cupsd
// of the test's own, whose raw queue prints to a file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bounded_wait.h"
#include "pf/print_queues.h"
#include "pf/spooler.h"
#include "pf/win_errors.h"

namespace {

std::string TestFolder(const std::string& name) {
  const char* tmp = std::getenv("TMP");
  const std::string folder = std::string(tmp ? tmp : "/tmp") + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

DOC_INFO_1A Doc(const char* name, const char* datatype = "RAW") {
  DOC_INFO_1A info{};
  info.pDocName = const_cast<char*>(name);
  info.pDatatype = const_cast<char*>(datatype);
  return info;
}

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestFolder("spool-" + std::to_string(++serial_));
    setenv("PF_SPOOL_RECORD", folder_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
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
  EXPECT_EQ(0u, StartDocPrinterA(printer, 2, reinterpret_cast<LPBYTE>(&raw)));
  DWORD written = 7;
  char byte = 'x';
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));  // no document
  EXPECT_EQ(0u, written);
  EXPECT_FALSE(EndDocPrinter(printer));
  ASSERT_TRUE(ClosePrinter(printer));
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
  EXPECT_TRUE(WritePrinter(printer, data, 6, &written));
  EXPECT_EQ(4u, written);
  EXPECT_EQ(ERROR_NO_SPOOL_SPACE, GetLastError());
  EXPECT_FALSE(WritePrinter(printer, data + 4, 2, &written));
  EXPECT_EQ(0u, written);
  EXPECT_EQ(ERROR_NO_SPOOL_SPACE, GetLastError());
  // Closing with the document open drops it.
  ASSERT_TRUE(ClosePrinter(printer));
  EXPECT_TRUE(PfSpoolListJobs(folder_).empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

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

// A cupsd of the test's own on a Unix socket, with one raw queue. Its
// device is a backend of the test's own that writes what the scheduler sends
// the printer into a file (a raw job on a "file:" device runs no process in
// this scheduler, so nothing would reach the file).
class CupsPeer {
 public:
  bool Start(std::string& why) {
    if (access("/usr/sbin/cupsd", X_OK) != 0 || access("/usr/sbin/lpadmin", X_OK) != 0) {
      why = "cupsd or lpadmin is not installed";
      return false;
    }
    // A short folder: the socket's path must fit a Unix socket address.
    char pattern[] = "/tmp/pfcups-XXXXXX";
    if (!mkdtemp(pattern)) {
      why = "no folder";
      return false;
    }
    root_ = pattern;
    // The job runs as the scheduler's user, which must reach the device file.
    chmod(root_.c_str(), 0755);
    for (const char* sub : {"conf", "spool", "cache", "state", "logs", "tmp", "bin/backend"})
      std::filesystem::create_directories(root_ + "/" + sub);
    for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor"}) {
      const std::string system = std::string("/usr/lib/cups/") + sub;
      if (std::filesystem::exists(system)) std::filesystem::create_directory_symlink(system, root_ + "/bin/" + sub);
    }
    const std::string backend = root_ + "/bin/backend/capture";
    std::ofstream(backend) << "#!/bin/sh\n"
                           << "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
                           << "out=\"${DEVICE_URI#capture:}\"\n"
                           << "if [ $# -ge 6 ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n";
    chmod(backend.c_str(), 0700);
    socket_ = root_ + "/cups.sock";
    output_ = root_ + "/device.prn";
    std::ofstream(output_).close();
    chmod(output_.c_str(), 0666);
    std::ofstream(root_ + "/conf/cupsd.conf") << "Listen " << socket_ << "\n"
                                              << "LogLevel warn\nBrowsing No\nWebInterface No\n"
                                              << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                              << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                              << "  </Limit>\n</Policy>\n";
    std::ofstream(root_ + "/conf/cups-files.conf")
        << "ServerRoot " << root_ << "/conf\nStateDir " << root_ << "/state\nCacheDir " << root_
        << "/cache\nRequestRoot " << root_ << "/spool\nTempDir " << root_ << "/tmp\nErrorLog " << root_
        << "/logs/error_log\nAccessLog " << root_ << "/logs/access_log\nPageLog " << root_
        << "/logs/page_log\nServerBin " << root_ << "/bin\nDataDir /usr/share/cups\n";
    pid_ = fork();
    if (pid_ == 0) {
      const int log = open((root_ + "/logs/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (root_ + "/conf/cupsd.conf").c_str(), "-s",
            (root_ + "/conf/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) {
      why = "fork failed";
      return false;
    }
    const ::testing::AssertionResult started =
        suite_test::WaitUntil("cupsd's socket", [&] { return std::filesystem::exists(socket_); });
    if (!started) {
      why = std::string(started.message()) + "; cupsd did not start: " + ReadText(root_ + "/logs/error_log");
      return false;
    }
    // lpadmin runs under a limit: a scheduler that takes the connection and
    // never answers must not hold the test.
    const std::string command = "timeout " + std::to_string(suite_test::kWaitLimitMs / 1000) +
                                " /usr/sbin/lpadmin -h " + socket_ + " -p rawq -E -v capture:" + output_ + " > " +
                                root_ + "/logs/lpadmin 2>&1";
    if (std::system(command.c_str()) != 0) {
      why = "lpadmin failed: " + ReadText(root_ + "/logs/lpadmin");
      return false;
    }
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    return true;
  }

  ~CupsPeer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      const ::testing::AssertionResult ended =
          suite_test::WaitUntil("cupsd to end after SIGTERM", [&] { return waitpid(pid_, &status, WNOHANG) != 0; });
      if (!ended) {
        ADD_FAILURE() << ended.message();
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    if (!root_.empty() && !std::getenv("PF_TEST_KEEP")) {
      std::error_code ignored;
      std::filesystem::remove_all(root_, ignored);
    }
  }

  const std::string& Output() const { return output_; }
  std::string ErrorLog() const { return ReadText(root_ + "/logs/error_log"); }

 private:
  std::string root_, socket_, output_;
  pid_t pid_ = -1;
};

TEST(CupsSpooler, RawQueueGetsTheJobUnchanged) {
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
  for (int i = 0; i < 70000; ++i) job.push_back(static_cast<char>(i * 31));
  job += std::string("\0\x1A\xFF", 3);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, job.data(), static_cast<DWORD>(job.size()), &written));
  EXPECT_EQ(job.size(), written);
  EXPECT_TRUE(EndPagePrinter(printer));
  ASSERT_TRUE(EndDocPrinter(printer));
  ASSERT_TRUE(ClosePrinter(printer));
  ASSERT_TRUE(suite_test::WaitUntil("the whole job in the queue's device file", [&] {
    std::error_code error;
    const auto size = std::filesystem::file_size(cups.Output(), error);
    return !error && size >= job.size();
  })) << cups.ErrorLog();
  const std::string printed = ReadText(cups.Output());
  EXPECT_EQ(job.size(), printed.size());
  EXPECT_TRUE(printed == job) << "the device got other bytes than were sent";
}

TEST(CupsSpooler, ListsTheSchedulersQueues) {
  unsetenv("PF_SPOOL_RECORD");
  unsetenv("PF_SPOOL_QUEUES");
  CupsPeer cups;
  std::string why;
  if (!cups.Start(why)) GTEST_SKIP() << why;
  const auto queues = PfListPrintQueues();
  const auto found = std::find_if(queues.begin(), queues.end(), [](const PfPrintQueue& q) { return q.name == "rawq"; });
  ASSERT_NE(found, queues.end()) << cups.ErrorLog();
  EXPECT_EQ(found->status.rfind("Ready", 0), 0u) << found->status;
}

}  // namespace
