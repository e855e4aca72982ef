// A printer's profile road end to end: the output device it makes writes
// one raw job to the recording back end of the printer queues, framed by
// the header and the trailer of the profile's control language.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host_setup_undone.h"
#include "output_test_support.h"
#include "pf/spooler.h"
#include "rastra_app.h"
#include "rastra_outputdevice.h"
#include "rastra_printer.h"
#include "settings_test_support.h"
#include "spool_record_test_support.h"

namespace {

using rastra_settings_test::SetRegistryText;
using spool_record_test::Escaped;
using spool_record_test::RecordingTest;

const std::string kPlotter = "Software\\bxl\\qiv\\rastra\\PrintOptions\\Printers\\Plotter 1";
const std::string kUel = "\x1b%-12345X";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class PrinterJobTest : public RecordingTest {
 protected:
  PrinterJobTest() : RecordingTest("jobs") {}
  void SetUp() override {
    RecordingTest::SetUp();
    rastra_Initialize("\\Software\\Bxl\\Qiv");
  }
  // Prints `lines` packed lines of 800 pixels at 300 dpi through the
  // profile of `title`; the one recorded job.
  std::string PrintThrough(const char* title, int lines) {
    SetRegistryText(kPlotter, "UseWindowsDriver", "0");
    SetRegistryText(kPlotter, "Profile", title);
    CIPrinter printer{CXString("Plotter 1")};
    std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
    if (!device) {
      ADD_FAILURE() << "no output device for " << title;
      return {};
    }
    EXPECT_EQ(device->Open(300, lines), 1) << device->GetLastError();
    std::vector<unsigned char> row(100, 0xF0);
    CIImageData line(row.data(), 800, 1, CI_DT_PACKED);
    for (int i = 0; i < lines; ++i) {
      if (device->Write(&line) != 1) {
        ADD_FAILURE() << "line " << i << ": error " << device->GetLastError();
        break;
      }
    }
    EXPECT_EQ(device->Close(), 1);
    device.reset();
    const std::vector<std::string> jobs = PfSpoolListJobs(m_folder);
    if (jobs.size() != 1) {
      ADD_FAILURE() << jobs.size() << " jobs recorded, one expected";
      return {};
    }
    const output_test::Bytes bytes = output_test::ReadFile(jobs[0]);
    const std::string record(bytes.begin(), bytes.end());
    // The recording's description ("printer: ...", "bytes: <n>") ends at
    // the first empty line; the job's bytes follow.
    const size_t body = record.find("\n\n");
    if (body == std::string::npos) {
      ADD_FAILURE() << "no job description in " << jobs[0];
      return {};
    }
    EXPECT_NE(record.find("printer: Plotter 1\n"), std::string::npos);
    return record.substr(body + 2);
  }

 private:
  rastra_test::HostSetUpUndone hostSetUp_;
};

// STD01: RTL framed by HP PJL, the profile's 600 dpi in the header.
TEST_F(PrinterJobTest, RtlProfilePrintsOneJobFramedByHpPjl) {
  const std::string job = PrintThrough("HP DesignJet 2500C", 100);
  ASSERT_FALSE(job.empty());
  EXPECT_EQ(job.rfind(kUel + "@PJL RESET\r\n", 0), 0u) << "the job starts with the PJL header: " << Escaped(job.substr(0, 100));
  EXPECT_EQ(Count(job, "@PJL SET RESOLUTION = 600\r\n"), 1u);
  const std::string trailer = kUel + "@PJL EOJ\r\n@PJL RESET\r\n" + kUel;
  ASSERT_GE(job.size(), trailer.size());
  EXPECT_EQ(job.substr(job.size() - trailer.size()), trailer) << "the job ends with the PJL trailer";
  EXPECT_EQ(Count(job, "@PJL EOJ"), 1u);
  EXPECT_EQ(Count(job, "@PJL RESET"), 2u);
}

// STD07: CALS framed by Xerox PJL.
TEST_F(PrinterJobTest, CalsProfilePrintsOneJobFramedByXeroxPjl) {
  const std::string job = PrintThrough("XEROX 8830", 100);
  ASSERT_FALSE(job.empty());
  EXPECT_EQ(job.rfind(kUel + "@PJL RESET\r\n", 0), 0u) << "the job starts with the PJL header";
  EXPECT_EQ(Count(job, "@PJL EOJ"), 1u);
  const std::string trailer = kUel + "@PJL EOJ\r\n@PJL RESET\r\n" + kUel;
  ASSERT_GE(job.size(), trailer.size());
  EXPECT_EQ(job.substr(job.size() - trailer.size()), trailer);
}

// Three images through one device as a set: the set's channel frames the
// whole set once, in one job.
TEST_F(PrinterJobTest, ASetOfThreePagesIsFramedOnce) {
  SetRegistryText(kPlotter, "UseWindowsDriver", "0");
  SetRegistryText(kPlotter, "Profile", "HP DesignJet 2500C");
  CIPrinter printer{CXString("Plotter 1")};
  std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
  ASSERT_NE(device, nullptr);
  std::vector<unsigned char> row(100, 0xF0);
  CIImageData line(row.data(), 800, 1, CI_DT_PACKED);
  for (int page = 0; page < 3; ++page) {
    device->TreatAsPartOfSet(1);
    device->TreatAsFirstInSet(page == 0 ? 1 : 0);
    device->TreatAsLastInSet(page == 2 ? 1 : 0);
    ASSERT_EQ(device->Open(300, 10), 1) << "page " << page;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(device->Write(&line), 1) << "page " << page << " line " << i;
    ASSERT_EQ(device->Close(), 1) << "page " << page;
  }
  device.reset();
  const std::vector<std::string> jobs = PfSpoolListJobs(m_folder);
  ASSERT_EQ(jobs.size(), 1u);
  const output_test::Bytes bytes = output_test::ReadFile(jobs[0]);
  const std::string record(bytes.begin(), bytes.end());
  const size_t body = record.find("\n\n");
  ASSERT_NE(body, std::string::npos);
  const std::string job = record.substr(body + 2);
  EXPECT_EQ(job.rfind(kUel + "@PJL RESET\r\n", 0), 0u) << Escaped(job.substr(0, 100));
  EXPECT_EQ(Count(job, "@PJL JOB NAME"), 1u);
  EXPECT_EQ(Count(job, "@PJL EOJ"), 1u);
  // Each page is a whole RTL image of its own (a reset each).
  EXPECT_EQ(Count(job, "\x1b" "E"), 3u);
  const std::string trailer = kUel + "@PJL EOJ\r\n@PJL RESET\r\n" + kUel;
  ASSERT_GE(job.size(), trailer.size());
  EXPECT_EQ(job.substr(job.size() - trailer.size()), trailer);
}

}  // namespace
