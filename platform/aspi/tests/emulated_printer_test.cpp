// The emulated printer as the Xpress writer drives it.
#include <gtest/gtest.h>

#include "aspi_test_helpers.h"
#include "bytes.h"
#include "pf/aspi_simbus.h"

using namespace pf::aspi;

namespace {

// Sends raw command bytes to an emulated printer and checks both its answers and what it recorded.
// The helpers put the data length big-endian into bytes 2 to 4 of the command and poll the status
// as INQUIRY page 194. Polling is not passive: the countdowns to ready and to printing run on it,
// so the number and order of status reads matter wherever a countdown is set. A full job goes
// format block, roll selection, empty print, then one print per plane line.
Command Cdb(std::vector<BYTE> cdb, std::vector<BYTE> data = {}) {
  return aspi_test::DeviceCommand(std::move(cdb), std::move(data), 0x40);
}

// Every call counts as a poll and can move the printer on to its next state. The answer must hold
// at least 11 bytes, so a queued sense answer is fetched with Execute instead.
std::vector<BYTE> Status(EmulatedPrinter& printer) {
  const std::vector<BYTE> page = printer.Execute(Cdb({0x12, 1, 194, 0, 16, 0})).data;
  return {page[8], page[9], page[10]};
}

Command PrintFormat(BYTE type, const std::vector<BYTE>& data) {
  const auto n = static_cast<DWORD>(data.size());
  return Cdb({0x04, type, static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n), 0}, data);
}

Command Print(const std::vector<BYTE>& data) {
  const auto n = static_cast<DWORD>(data.size());
  return Cdb({0x0A, 0, static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n), 0}, data);
}

const std::vector<BYTE> kReady = {0x00, 0x00, 0x01};
const std::vector<BYTE> kPrinting = {0x0C, 0x80, 0x01};

TEST(EmulatedPrinterTest, InquiryNamesTheVendorAndProduct) {
  EmulatedPrinter printer;
  EXPECT_EQ(printer.DeviceType(), 3);
  const std::vector<BYTE> d = printer.Execute(Cdb({0x12, 0, 0, 0, 255, 0})).data;
  ASSERT_EQ(d.size(), 36u);
  EXPECT_EQ(d[0], 3);
  EXPECT_GT(d[4], 15);
  EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 13), "XEROX");
  EXPECT_EQ(std::string(d.begin() + 16, d.begin() + 22), "Xpress");
}

// Two polls answer all zeros and the third is ready; the empty print then starts a second
// countdown, of three polls, before printing shows.
TEST(EmulatedPrinterTest, StatusPageThroughAJob) {
  EmulatedPrinter printer;
  printer.SetReadyAfterPolls(2);
  printer.SetPrintingAfterPolls(3);
  EXPECT_EQ(Status(printer), (std::vector<BYTE>{0, 0, 0}));
  EXPECT_EQ(Status(printer), (std::vector<BYTE>{0, 0, 0}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Status(printer), kReady);

  std::vector<BYTE> job(40, 0);
  PutBe32(job, 20, 2);  // two lines: eight plane lines
  printer.Execute(PrintFormat(0, job));
  printer.Execute(PrintFormat(2, {0, 2}));
  // The empty print starts the job but adds nothing to Printed(), which holds 8 entries at the
  // end, not 9.
  printer.Execute(Print({}));
  for (int i = 0; i < 3; ++i) {
    const std::vector<BYTE> s = Status(printer);
    EXPECT_NE(s, kReady);
    EXPECT_NE(s, kPrinting);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Status(printer), kPrinting);
  EXPECT_TRUE(printer.Printing());

  // The job block's 2 lines times 4 planes make 8 prints, and the eighth ends the job without a
  // stop command.
  for (int plane = 0; plane < 8; ++plane) printer.Execute(Print({static_cast<BYTE>(plane), 0xFF}));
  EXPECT_EQ(Status(printer), kReady);
  EXPECT_EQ(printer.JobBlock(), job);
  EXPECT_EQ(printer.RollSelection(), (std::vector<BYTE>{0, 2}));
  ASSERT_EQ(printer.Printed().size(), 8u);
  EXPECT_EQ(printer.Printed()[7], (std::vector<BYTE>{7, 0xFF}));
}

// With no countdown set, printing already shows at the first poll after the empty print.
TEST(EmulatedPrinterTest, StopPrintEndsTheJob) {
  EmulatedPrinter printer;
  printer.Execute(Print({}));
  EXPECT_EQ(Status(printer), kPrinting);
  printer.Execute(Cdb({0x1B, 0, 0, 0, 0, 0}));
  EXPECT_EQ(printer.StopCount(), 1);
  EXPECT_EQ(Status(printer), kReady);
}

TEST(EmulatedPrinterTest, RollsPage) {
  EmulatedPrinter printer;
  printer.SetRoll(2, 17280, 0);
  printer.SetRoll(3, 1000, 4);
  const std::vector<BYTE> p = printer.Execute(Cdb({0x12, 1, 193, 0, 20, 0})).data;
  ASSERT_EQ(p.size(), 20u);
  EXPECT_EQ(p[1], 193);
  // Roll 2 starts at byte 8 and roll 3 at byte 12: a big-endian word (17280 is 0x43 0x80), with
  // the second setting in the fourth byte.
  EXPECT_EQ(Be16(p, 8), 17280u);
  EXPECT_EQ(p[11], 0);
  EXPECT_EQ(Be16(p, 12), 1000u);
  EXPECT_EQ(p[15], 4);
}

// Scripted page answers come first, one per INQUIRY of their page, and leave
// the emulated status alone; every poll of a page is counted.
TEST(EmulatedPrinterTest, ScriptedPageAnswersComeFirst) {
  EmulatedPrinter printer;
  printer.SetReadyAfterPolls(1);
  printer.QueuePage(194, Answer::Data(EmulatedPrinter::StatusPage(EmulatedPrinter::kStatusPrinting)));
  printer.QueuePage(194, Answer::Sense(0x0400, kSenseNotReady));
  printer.QueuePage(193, Answer::Data(std::vector<BYTE>(40, 7)));
  EXPECT_EQ(printer.QueuedPages(194), 2u);
  EXPECT_EQ(Status(printer), kPrinting);
  const Answer failed = printer.Execute(Cdb({0x12, 1, 194, 0, 16, 0}));
  EXPECT_EQ(failed.sense, 0x0400);
  EXPECT_EQ(failed.senseKey, kSenseNotReady);
  EXPECT_EQ(printer.QueuedPages(194), 0u);
  // The emulation answers again from where it stood: its first poll.
  EXPECT_EQ(Status(printer), (std::vector<BYTE>{0, 0, 0}));
  EXPECT_EQ(Status(printer), kReady);
  // Two scripted answers and two emulated ones: both kinds count as polls.
  EXPECT_EQ(printer.PagePolls(194), 4);

  // A scripted answer is cut to the allocation length like any other.
  EXPECT_EQ(printer.Execute(Cdb({0x12, 1, 193, 0, 20, 0})).data, std::vector<BYTE>(20, 7));
  EXPECT_EQ(printer.Execute(Cdb({0x12, 1, 193, 0, 20, 0})).data[1], 193);
  EXPECT_EQ(printer.PagePolls(193), 2);
  EXPECT_EQ(printer.PagePolls(192), 0);
  // The standard inquiry is no page poll.
  printer.Execute(Cdb({0x12, 0, 0, 0, 36, 0}));
  EXPECT_EQ(printer.PagePolls(0), 0);
}

}  // namespace
