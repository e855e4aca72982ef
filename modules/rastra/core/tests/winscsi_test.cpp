// SCSI printer output on the simulated bus: a scanner (so that the transport
// opens its library) and two XEROX printers whose product identifications
// both begin with "Xpress".
#include <unistd.h>

#include "core_test_util.h"
#include "pf/aspi_simbus.h"
#include "scsilink.h"

namespace rastra_test {
namespace {

// Fixture that puts a scanner at target 2 and printers at targets 4 and 5 of adapter 0. The tests
// use 4 and 5 again as the transport's printer handles, so moving a device here means changing the
// handles below.
class WinScsiTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The process id in the name keeps two test processes running at once from using the same
    // value. Both variables are set before scanOpenLib below.
    setenv("PF_SCSILINK_SHM", ("rastra-test-" + std::to_string(getpid())).c_str(), 1);
    setenv("PF_SCSILINK_DIR", folder_.c_str(), 1);
    bus_ = std::make_shared<pf::aspi::Bus>();
    bus_->AddAdapter("sparrow");
    bus_->Attach(0, 2, std::make_shared<pf::aspi::EmulatedScanner>(pf::aspi::ScannerPreset::Gen4Bw));
    first_ = std::make_shared<pf::aspi::EmulatedPrinter>("Xpress");
    second_ = std::make_shared<pf::aspi::EmulatedPrinter>("Xpress 2");
    bus_->Attach(0, 4, first_);
    bus_->Attach(0, 5, second_);
    pf::aspi::InstallBus(bus_);
    // A failure here skips the test body, but TearDown still runs, so it must cope with a library
    // that never opened.
    ASSERT_EQ(SCAN_OK, scanOpenLib());
  }
  // The printer and the library are closed while the bus is still installed, and the bus is taken
  // away last.
  void TearDown() override {
    CoreTest::TearDown();
    winscsi_close();
    // Closes until a call stops answering SCAN_OK, however many opens are outstanding; the bound
    // of 100 keeps a library that goes on answering SCAN_OK from hanging the run.
    for (int i = 0; i < 100 && scanCloseLib() == SCAN_OK; ++i) {
    }
    pf::aspi::InstallBus(nullptr);
  }
  // Walks the transport's printer list, with 1 to start it and 0 to go on, and maps each handle to
  // its open flag. Indexing the map with an unlisted handle also gives 0.
  static std::map<int, int> OpenFlags() {
    std::map<int, int> flags;
    int handle = -1, isOpen = 0;
    for (int first = 1; scanGetNextPrinter(&handle, &isOpen, first) == SCAN_OK; first = 0) flags[handle] = isOpen;
    return flags;
  }
  std::shared_ptr<pf::aspi::Bus> bus_;
  std::shared_ptr<pf::aspi::EmulatedPrinter> first_, second_;
};

TEST_F(WinScsiTest, ListsThePrintersByProduct) {
  // Sixteen characters of product identification, padded with blanks, and the terminating zero.
  char name[17];
  ASSERT_EQ(0, ci_scsi_printer(name, 1));
  EXPECT_STREQ("Xpress          ", name);
  ASSERT_EQ(0, ci_scsi_printer(name, 0));
  EXPECT_STREQ("Xpress 2        ", name);
  EXPECT_EQ(-1, ci_scsi_printer(name, 0));
}

TEST_F(WinScsiTest, OfTwoMatchingPrintersTheFirstOpens) {
  ASSERT_EQ(0, winscsi_open("Xpress"));
  std::map<int, int> flags = OpenFlags();
  EXPECT_EQ(1, flags[4]);
  EXPECT_EQ(0, flags[5]);
  uint8_t page[16] = {};
  EXPECT_EQ(SCAN_OK, winscsi_inquiry_page(page, 16, 194));
  EXPECT_EQ(SCAN_OK, winscsi_close());
  EXPECT_EQ(0, OpenFlags()[4]);
  // A name that no product begins with, or that is longer than a product
  // identification, opens nothing.
  EXPECT_EQ(-1, winscsi_open("Versatec"));
  // Twenty characters, against the sixteen of a product identification.
  EXPECT_EQ(-1, winscsi_open("Xpress and much more"));
  EXPECT_EQ(0, winscsi_write("x", 1, 1));
}

// The printer commands go to the printer the module opened, and only to it;
// without an opened printer they fail with the transport's handle error.
TEST_F(WinScsiTest, CommandsGoToTheOpenedPrinter) {
  ASSERT_EQ(0, winscsi_open("Xpress"));
  EXPECT_EQ(SCAN_OK, winscsi_ready());
  uint8_t inquiry[36] = {};
  ASSERT_EQ(SCAN_OK, winscsi_inquiry(inquiry, sizeof inquiry));
  EXPECT_EQ(3, inquiry[0] & 0x1F) << "a printer";
  // The product identification is bytes 16 to 31 of the answer and has no terminator, hence the
  // explicit length.
  EXPECT_EQ("Xpress          ", std::string(reinterpret_cast<char*>(inquiry + 16), 16));

  Bytes job(40);
  // Values 1 to 40 all differ, so a lost or shifted byte would show in the comparison.
  for (size_t i = 0; i < job.size(); ++i) job[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(SCAN_OK, winscsi_format(job.data(), 0, static_cast<int>(job.size())));
  EXPECT_EQ(job, first_->JobBlock());
  Bytes roll = {0, 2};
  EXPECT_EQ(SCAN_OK, winscsi_format(roll.data(), 2, static_cast<int>(roll.size())));
  EXPECT_EQ(roll, first_->RollSelection());
  Bytes plane = {9, 8, 7, 6};
  EXPECT_EQ(SCAN_OK, winscsi_print(plane.data(), static_cast<int>(plane.size())));
  ASSERT_EQ(1u, first_->Printed().size());
  EXPECT_EQ(plane, first_->Printed().front());
  EXPECT_EQ(SCAN_OK, winscsi_stop());
  EXPECT_EQ(1, first_->StopCount());

  EXPECT_TRUE(second_->JobBlock().empty());
  EXPECT_TRUE(second_->Printed().empty());
  EXPECT_EQ(0, second_->StopCount());

  EXPECT_EQ(SCAN_OK, winscsi_close());
  EXPECT_LT(winscsi_ready(), 0);
  EXPECT_LT(winscsi_inquiry(inquiry, sizeof inquiry), 0);
  EXPECT_LT(winscsi_format(job.data(), 0, static_cast<int>(job.size())), 0);
  EXPECT_LT(winscsi_print(plane.data(), static_cast<int>(plane.size())), 0);
  EXPECT_LT(winscsi_stop(), 0);
  // The counts from before the close are unchanged: the failed calls did not reach the printer.
  EXPECT_EQ(1u, first_->Printed().size());
  EXPECT_EQ(1, first_->StopCount());
}

TEST_F(WinScsiTest, APrinterOpenedElsewhereStaysOpen) {
  ASSERT_EQ(SCAN_OK, scanOpenPrinter(4));
  ASSERT_EQ(0, winscsi_open("Xpress"));
  EXPECT_EQ(SCAN_OK, winscsi_close());
  // winscsi_close leaves open a printer that was already open when winscsi_open chose it; whoever
  // opened it closes it.
  EXPECT_EQ(1, OpenFlags()[4]);
  scanClosePrinter(4);
}

TEST_F(WinScsiTest, ChannelOutputReachesThePrinter) {
  ASSERT_TRUE(OpenWrite("Xpress", CI_TYPE_BXL_DEBUG, 1, CI_SINK_SCSI));
  EXPECT_EQ(1, ci_printer_sink);
  Bytes grey = {1, 2, 3};
  ci_line line = WriteLine(Desc(2), grey);
  ASSERT_EQ(1, ci_write(&line));
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  // The data of all PRINT commands is joined, so the test does not depend on how the output is
  // divided among them.
  Bytes printed;
  for (const auto& data : first_->Printed()) printed.insert(printed.end(), data.begin(), data.end());
  ASSERT_EQ(32u + 8, printed.size());
  EXPECT_EQ('D', printed[0]);
  // The line record is 'G', the length 3 in four bytes with the lowest first, then the three
  // pixels: 1 + 4 + 3 = 8 bytes.
  EXPECT_EQ(Bytes({'G', 3, 0, 0, 0, 1, 2, 3}), Bytes(printed.end() - 8, printed.end()));
  EXPECT_TRUE(second_->Printed().empty());
  // Closing the channel has closed the printer as well.
  EXPECT_EQ(0, OpenFlags()[4]);
}

}  // namespace
}  // namespace rastra_test
