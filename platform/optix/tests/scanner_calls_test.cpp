// Finding, opening and closing scanners; attributes; the test binding of
// handle 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "optix_test_bus.h"
#include "temp_folder.h"

using namespace optix_test;
using pf::aspi::MulticamCommand;

namespace {

// Follows a handle through its life: the search numbers a scanner, opening starts a session, calls
// use it and the last close ends it. The library keeps handles and open counts between calls, so
// the order of calls within a test matters, and the fixture makes it forget them before and after.
// The emulator's command log shows which calls really reached the device. The last test works
// without the fixture and lets the library build its bus from a file.
class ScannerCallsTest : public OptixBusTest {};

TEST_F(ScannerCallsTest, IterationNumbersTheMulticamScannersFromOneAndKeepsTheirNumbers) {
  bus_->AddAdapter("second");
  bus_->Attach(1, 2, std::make_shared<pf::aspi::EmulatedMulticamScanner>());
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_RESTART), 1);
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_NEXT), 2);
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_NEXT), OX_NO_SCANNER);
  // Asking again past the end gives the same answer; the iteration does not wrap round to the
  // first scanner.
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_NEXT), OX_NO_SCANNER);
  EXPECT_EQ(oxScan_GetDevice(1), 0x0004);
  // The adapter is in the high byte and the target in the low one: 1:2 gives 0x0102, and 0:4 above
  // gives 0x0004.
  EXPECT_EQ(oxScan_GetDevice(2), 0x0102);
  EXPECT_EQ(oxScan_GetDevice(3), -1);

  // With handle 1's scanner gone, a restart gives 2, so callers must not take the first handle
  // found to be 1.
  bus_->Attach(0, 4, nullptr);
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_RESTART), 2) << "the scanner at 1:2 keeps its number";
  EXPECT_EQ(oxIterateScanners(7), OX_NO_SCANNER);
  bus_->Attach(1, 2, nullptr);
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_RESTART), OX_NO_SCANNER);
}

TEST_F(ScannerCallsTest, AttributesComeFromTheScanner) {
  // The handle is never opened here: attributes can be read from a scanner that was only found.
  const std::int32_t handle = oxIterateScanners(OX_ITERATE_RESTART);
  struct Case {
    std::int32_t attribute, value;
    const char* text;
  } cases[] = {
      {OX_ATTR_PRESENT, 1, "1"},         {OX_ATTR_GENERATION, 4, "4"},     {OX_ATTR_CAMERA_COUNT, 3, "3"},
      {OX_ATTR_READ_BUFFER_SIZE, 8192, "8192"}, {OX_ATTR_BACKGROUND_DPI, 200, "200"}, {OX_ATTR_LEVEL, 400, "400"},
      {OX_ATTR_CAPABILITY, 0, "0"},      {33, 0, ""},                      {-1, 0, ""},
  };
  // The read buffer size is the fixture's allocation of 8192 bytes. Unknown attributes give 0 and
  // an empty text, the same number as a capability of 0, so the number alone does not tell them
  // apart.
  for (const Case& c : cases) {
    EXPECT_EQ(oxScan_GetAttr(handle, c.attribute), c.value) << c.attribute;
    EXPECT_STREQ(oxScan_GetAttrStr(handle, c.attribute), c.text) << c.attribute;
  }
  EXPECT_EQ(oxScan_GetAttr(9, OX_ATTR_PRESENT), 0);
  EXPECT_STREQ(oxScan_GetAttrStr(9, OX_ATTR_LEVEL), "");
  scanner->SetPresent(false);
  EXPECT_EQ(oxScan_GetAttr(handle, OX_ATTR_PRESENT), 0) << "a scanner that does not answer is not present";
}

TEST_F(ScannerCallsTest, CallsNeedAKnownOpenHandle) {
  const std::int32_t handle = oxIterateScanners(OX_ITERATE_RESTART);
  std::uint8_t block[54] = {};
  struct Case {
    const char* call;
    std::int32_t (*run)(std::int32_t);
  } cases[] = {
      {"Initialize", oxCtrl_Initialize},
      {"SetResolution", [](std::int32_t h) { return hsScan_SetResolution(h, 100); }},
      {"GetRect", [](std::int32_t h) { return hsScan_GetRect(h, nullptr, nullptr, nullptr, nullptr); }},
      {"UnAdjust", oxScan_UnAdjust},
      {"SaveCalibration", oxScan_SaveCalibration},
      {"Close", oxScan_Close},
  };
  for (const Case& c : cases) {
    // The search has made this handle known but nobody has opened it, while 42 was never given
    // out; the two cases have different results.
    EXPECT_EQ(c.run(handle), OX_ERR_NOT_OPEN) << c.call;
    EXPECT_EQ(c.run(42), OX_ERR_HANDLE) << c.call;
  }
  EXPECT_EQ(oxScan_ReadColorSpaceMatrices(handle, block, 54), OX_ERR_NOT_OPEN);
  EXPECT_EQ(oxScan_Open(42), OX_ERR_HANDLE);
  EXPECT_EQ(oxCtrl_RegisterCallback(42, Record, 0), OX_ERR_HANDLE);
  // A command sent by one of the refused calls would stand after the search's inquiry, so the last
  // entry is enough to look at.
  EXPECT_TRUE(scanner->CommandLog().empty() ||
              scanner->CommandLog().back() == MulticamCommand::Inquiry)
      << "nothing but the search reached the scanner";
}

TEST_F(ScannerCallsTest, TheSessionOpensAtTheFirstOpenAndClosesAtTheLastClose) {
  const std::int32_t handle = oxIterateScanners(OX_ITERATE_RESTART);
  // Drops the search's own commands, so that the exact comparison below sees only opens and
  // closes.
  scanner->ClearLog();
  EXPECT_EQ(oxScan_Open(handle), OX_OK);
  EXPECT_EQ(oxScan_Open(handle), OX_OK);
  EXPECT_EQ(oxScan_Close(handle), OX_OK);
  // Two opens and one close leave one open outstanding, so the session stays.
  EXPECT_TRUE(scanner->SessionOpen());
  EXPECT_EQ(oxScan_Close(handle), OX_OK);
  EXPECT_FALSE(scanner->SessionOpen());
  EXPECT_EQ(oxScan_Close(handle), OX_ERR_NOT_OPEN);
  // Two opens and two closes send one Open and one Close; the inner pair only changes the count.
  EXPECT_EQ(scanner->CommandLog(), (std::vector<MulticamCommand>{MulticamCommand::Open, MulticamCommand::TestUnitReady,
                                                                MulticamCommand::Close}));
  scanner->SetPresent(false);
  // The handle is still known, so the result names the missing scanner and not a bad handle.
  EXPECT_EQ(oxScan_Open(handle), OX_ERR_NO_SCANNER);
}

TEST_F(ScannerCallsTest, TestInitBindsHandleZeroToTheDevice) {
  EXPECT_EQ(oxQ7TestInit(0, 0x0003), 0) << "not a multi-camera scanner";
  EXPECT_EQ(oxQ7TestInit(0, 0x0005), 0) << "nothing there";
  EXPECT_EQ(oxQ7TestInit(0, -1), 0);
  // Here 0 means failure, unlike the calls that return OX_OK. Success also opens the session, so
  // the calls below need no oxScan_Open.
  EXPECT_NE(oxQ7TestInit(0, 0x0004), 0);
  EXPECT_TRUE(scanner->SessionOpen());
  EXPECT_EQ(oxScan_GetDevice(0), 0x0004);
  EXPECT_EQ(oxScan_GetAttr(0, OX_ATTR_CAMERA_COUNT), 3);
  EXPECT_EQ(oxCtrl_RegisterCallback(0, Record, reinterpret_cast<std::intptr_t>(&events)), OX_OK);
  EXPECT_EQ(oxCtrl_Initialize(0), OX_OK);
  ProcessAll();
  EXPECT_EQ(Kinds(events), (std::vector<std::int32_t>{OX_EVENT_STARTING, OX_EVENT_WARMING_UP, OX_EVENT_OPERATION_END}));
  // The same scanner gets number 1 from the search although handle 0 is already bound to it.
  EXPECT_EQ(oxIterateScanners(OX_ITERATE_RESTART), 1) << "iterated handles start at 1";
}

}  // namespace

namespace {

TEST(ConfiguredBus, TheLibraryFindsTheScannerThatTheBusFileDescribes) {
  // Without the fixture the test clears the handles itself: here so that numbering starts at 1,
  // and at the end so that later tests do not inherit this scanner.
  optix::ForgetScanners();
  suite_test::TempFolder folder;
  const std::string path = folder.path() + "/bus.conf";
  {
    // The inner scope closes the file, which writes it out before the library reads it.
    std::ofstream file(path);
    // Generation 5, four cameras and level 447 differ from the default emulator's 4, 3 and 400, so
    // matching answers can only come from this file.
    file << "adapter 0 sim\nmulticam 0:6 generation=5 cameras=4 level=447 capability=1\n";
  }
  // The variable must be set before the search, which is the first call here that needs a bus.
  setenv("PF_ASPI_SIMBUS", path.c_str(), 1);
  const std::int32_t handle = oxIterateScanners(OX_ITERATE_RESTART);
  EXPECT_EQ(handle, 1);
  EXPECT_EQ(oxScan_GetDevice(handle), 0x0006);
  EXPECT_EQ(oxScan_GetAttr(handle, OX_ATTR_GENERATION), 5);
  EXPECT_EQ(oxScan_GetAttr(handle, OX_ATTR_CAMERA_COUNT), 4);
  EXPECT_STREQ(oxScan_GetAttrStr(handle, OX_ATTR_LEVEL), "447");
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run.
  unsetenv("PF_ASPI_SIMBUS");
  optix::ForgetScanners();
}

}  // namespace
