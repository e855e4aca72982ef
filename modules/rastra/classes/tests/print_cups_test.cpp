// A plot through a printer's profile road reaches a CUPS raw queue
// unchanged: the queue's device receives byte for byte the job the
// recording back end records for the same plot. Skipped without cupsd.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cups_peer.h"
#include "output_test_support.h"
#include "pf/spooler.h"
#include "rastra_app.h"
#include "rastra_outputdevice.h"
#include "rastra_printer.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::SetRegistryText;

// Plots 200 lines of a changing pattern through the RTL profile on the
// printer "rawq".
void Plot() {
  const std::string printer = "Software\\bxl\\qiv\\rastra\\PrintOptions\\Printers\\rawq";
  SetRegistryText(printer, "UseWindowsDriver", "0");
  SetRegistryText(printer, "Profile", "HP DesignJet 2500C");
  CIPrinter rawq{CXString("rawq")};
  std::unique_ptr<CIOutputDevice> device(rawq.CreateOutputDevice(CI_DT_PACKED, 0));
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->Open(300, 200), 1) << "error " << device->GetLastError();
  std::vector<unsigned char> row(125);
  for (int y = 0; y < 200; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>((i * 37 + static_cast<size_t>(y) * 11) % 256);
    CIImageData line(row.data(), 1000, 1, CI_DT_PACKED);
    ASSERT_EQ(device->Write(&line), 1) << "line " << y;
  }
  ASSERT_EQ(device->Close(), 1);
}

class PrintCupsTest : public FreshRegistry {
 protected:
  void SetUp() override {
    FreshRegistry::SetUp();
    rastra_Initialize("\\Software\\Bxl\\Qiv");
  }
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
    unsetenv("CUPS_SERVER");
    FreshRegistry::TearDown();
  }
};

TEST_F(PrintCupsTest, RawQueueGetsTheRecordedJobUnchanged) {
  // The job as the recording back end keeps it.
  std::string folder = output_test::TempFolder() + "/cupsjob-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  setenv("PF_SPOOL_RECORD", folder.c_str(), 1);
  ASSERT_NO_FATAL_FAILURE(Plot());
  unsetenv("PF_SPOOL_RECORD");
  const std::vector<std::string> jobs = PfSpoolListJobs(folder);
  ASSERT_EQ(jobs.size(), 1u);
  PfSpoolJob recorded;
  ASSERT_TRUE(PfSpoolReadJob(jobs[0], recorded));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  const std::string expected(recorded.data.begin(), recorded.data.end());
  ASSERT_GT(expected.size(), 200u);

  cups_test::CupsPeer cups;
  std::string why;
  if (!cups.Start(why)) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(Plot());
  ASSERT_TRUE(suite_test::WaitUntil("the whole job in the raw queue's device file", [&] {
    std::error_code error;
    const auto size = std::filesystem::file_size(cups.Output(), error);
    return !error && size >= expected.size();
  })) << cups.ErrorLog();
  const std::string printed = suite_test::ReadWholeFile(cups.Output());
  EXPECT_EQ(printed.size(), expected.size());
  EXPECT_TRUE(printed == expected) << "the queue's device got other bytes than the job";
}

}  // namespace
