// What the calibration writes into the scanner and reads back: matrices,
// black and white points, the grey-tone state, the flash, background lines.
#include <gtest/gtest.h>

#include "optix_test_bus.h"
#include "temp_folder.h"

using namespace optix_test;
using pf::aspi::MulticamCommand;

namespace {

// A matrix block: 27 big-endian values.
std::vector<std::uint8_t> Block(const std::vector<std::int16_t>& values) {
  // Two bytes a value, high byte first: -128 becomes FF 80, and 27 values make the 54 bytes the
  // calls below pass.
  std::vector<std::uint8_t> block;
  for (std::int16_t v : values) {
    block.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
    block.push_back(static_cast<std::uint8_t>(v));
  }
  return block;
}

std::vector<std::uint8_t> PointsRecord(std::uint8_t camera) {
  // Nineteen bytes, the last being the camera number; the tests tell the cameras' records apart by
  // it.
  return {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, camera};
}

pf::aspi::MulticamSettings WithFlash(const std::string& path) {
  pf::aspi::MulticamSettings settings;
  settings.flashPath = path;
  return settings;
}

// The folder is made before the bus, whose scanner keeps its flash there.
struct FlashFolder {
  suite_test::TempFolder folder;
};

// Bases are built in the order listed, so the folder's path is ready when the OptixBusTest
// constructor needs it. They are destroyed in reverse, so the folder also outlasts the bus.
class CalibrationDataTest : protected FlashFolder, public OptixBusTest {
 protected:
  CalibrationDataTest() : OptixBusTest(WithFlash(folder.path() + "/flash.bin")) {}
};

TEST_F(CalibrationDataTest, MatricesMakeTheRoundTripAndScansGoThroughTheFirst) {
  const std::int32_t handle = OpenScanner();
  std::vector<std::int16_t> values(27, 0);
  // The extremes of 16 bits and small values of both signs would show a mix-up of byte order or
  // sign.
  const std::int16_t first[9] = {256, -128, 0, 32767, -32768, 1, 0, 0, 128};
  std::copy(first, first + 9, values.begin());
  // Gives the other two matrices distinct values, from -100 at index 9 to 1600 at index 26, so a
  // swapped or shifted matrix cannot compare equal.
  for (int i = 9; i < 27; ++i) values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 100 - 1000);
  const std::vector<std::uint8_t> block = Block(values);
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(handle, block.data(), 54), OX_OK);
  // Six bytes more than a block, filled with 0xEE, so that a write past the 54th byte shows.
  std::vector<std::uint8_t> read(60, 0xEE);
  ASSERT_EQ(oxScan_ReadColorSpaceMatrices(handle, read.data(), 60), OX_OK);
  EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.begin() + 54), block);
  EXPECT_EQ(read[54], 0xEE) << "only the block is written";

  // A short or null read buffer is an argument error, while a block of the wrong length for
  // writing is expected back as a refusal, the result ResultOf gives when the scanner rejects a
  // command.
  EXPECT_EQ(oxScan_ReadColorSpaceMatrices(handle, read.data(), 53), OX_ERR_ARGUMENT);
  EXPECT_EQ(oxScan_ReadColorSpaceMatrices(handle, nullptr, 54), OX_ERR_ARGUMENT);
  EXPECT_EQ(oxScan_WriteColorSpaceMatrices(handle, block.data(), 53), OX_ERR_REFUSED);

  // Red in, through [[1, 0, 0], [0.5, 0.5, 0], [0, 0, 0.25]]: (200, 100, 0).
  const std::vector<std::uint8_t> mix = Block({256, 0, 0, 128, 128, 0, 0, 0, 64, 256, 0, 0, 0, 256, 0, 0, 0, 256,
                                               256, 0, 0, 0, 256, 0, 0, 0, 256});
  // A coefficient of 256 stands for 1.0. Red 200 therefore gives 200 * 256 / 256 = 200, then 200 *
  // 128 / 256 = 100, and 0 in the third channel, which has no share of red.
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(handle, mix.data(), 54), OX_OK);
  LayPlainSheet(10, 10, 200, 0, 0);
  ASSERT_EQ(hsScan_SetResolution(handle, 100), OX_OK);
  // A width and length of 1 leave a single pixel, so the data event carries just three bytes.
  ASSERT_EQ(hsScan_SetRect(handle, 2, 2, 1, 1), OX_OK);
  ASSERT_EQ(oxCtrl_Analyse(handle), OX_OK);
  ProcessAll();
  // The fourth of the five events carries the data. Checking the count first keeps the index below
  // within range.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[3].data, (std::vector<std::uint8_t>{200, 100, 0}));
}

TEST_F(CalibrationDataTest, TheFlashKeepsWhatWasSavedAcrossOpens) {
  std::int32_t handle = OpenScanner();
  // The saved blocks hold 300 throughout and the unsaved ones -7, so the final comparison shows
  // which of the two was kept.
  const std::vector<std::uint8_t> saved = Block(std::vector<std::int16_t>(27, 300));
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(handle, saved.data(), 54), OX_OK);
  for (std::uint8_t camera = 0; camera < 3; ++camera)
    ASSERT_EQ(oxScan_WriteColorBlackAndWhitePoints(handle, PointsRecord(camera).data(), 19), OX_OK);
  ASSERT_EQ(oxScan_SaveCalibration(handle), OX_OK);
  const std::vector<std::uint8_t> unsaved = Block(std::vector<std::int16_t>(27, -7));
  // Written after the save and never saved itself, so it must be gone once the new scanner loads
  // the flash.
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(handle, unsaved.data(), 54), OX_OK);
  ASSERT_EQ(oxScan_Close(handle), OX_OK);

  // A new scanner over the same flash file, as after a power cycle.
  auto again = std::make_shared<pf::aspi::EmulatedMulticamScanner>(WithFlash(folder.path() + "/flash.bin"));
  // Takes the place at adapter 0, target 4. Its state can only come from the file, as the object
  // is new.
  bus_->Attach(0, 4, again);
  // A fresh search is made because the old handle was closed; the scanner must be opened again
  // before the matrices can be read.
  handle = oxIterateScanners(OX_ITERATE_RESTART);
  ASSERT_EQ(oxScan_Open(handle), OX_OK);
  std::vector<std::uint8_t> read(54, 0);
  ASSERT_EQ(oxScan_ReadColorSpaceMatrices(handle, read.data(), 54), OX_OK);
  EXPECT_EQ(read, saved);
  // All three cameras are checked, each against the record with its own number, so mixed-up
  // records would fail.
  for (int camera = 0; camera < 3; ++camera)
    EXPECT_EQ(again->BlackWhiteRecord(camera), PointsRecord(static_cast<std::uint8_t>(camera))) << camera;
}

TEST_F(CalibrationDataTest, GreyToneValuesAreKeptOrDropped) {
  const std::int32_t handle = OpenScanner();
  EXPECT_EQ(oxScan_SaveGraytoneCalibrationValues(handle), OX_ERR_REFUSED) << "not unadjusted";
  // Opens the state in which grey-tone values can be saved or dropped; the same save was refused
  // just before.
  ASSERT_EQ(oxScan_UnAdjust(handle), OX_OK);
  ASSERT_EQ(oxScan_WriteColorBlackAndWhitePoints(handle, PointsRecord(0).data(), 19), OX_OK);
  ASSERT_EQ(oxScan_IgnoreGraytoneCalibrationValues(handle), OX_OK);
  // Dropping the values leaves camera 0 without a record, while the save further down keeps the
  // one for camera 2.
  EXPECT_FALSE(scanner->BlackWhiteRecord(0));
  // Entered again for the second half, which ends in a save instead of a drop.
  ASSERT_EQ(oxScan_UnAdjust(handle), OX_OK);
  ASSERT_EQ(oxScan_WriteColorBlackAndWhitePoints(handle, PointsRecord(2).data(), 19), OX_OK);
  ASSERT_EQ(oxScan_SaveGraytoneCalibrationValues(handle), OX_OK);
  EXPECT_EQ(scanner->BlackWhiteRecord(2), PointsRecord(2));
  // Cameras count from 0, so 3 is the first number out of range.
  EXPECT_EQ(oxScan_WriteColorBlackAndWhitePoints(handle, PointsRecord(3).data(), 19), OX_ERR_REFUSED) << "three cameras";
  EXPECT_EQ(oxScan_WriteColorBlackAndWhitePoints(handle, nullptr, 19), OX_ERR_ARGUMENT);
}

TEST_F(CalibrationDataTest, TheColourCalibrationModesExistOnGeneration5Only) {
  const std::int32_t handle = OpenScanner();
  // The fixture's scanner keeps the default generation, for which the mode is refused.
  EXPECT_EQ(oxCmd_StartColorCalibration(handle), OX_ERR_REFUSED);
  pf::aspi::MulticamSettings settings;
  settings.generation = 5;
  auto g5 = std::make_shared<pf::aspi::EmulatedMulticamScanner>(settings);
  // Puts a generation 5 scanner at the same address while the handle is still open. The handle
  // only stores the address, so its next command reaches the new device.
  bus_->Attach(0, 4, g5);
  // The close and reopen give the new scanner a session of its own before the calibration
  // commands.
  ASSERT_EQ(oxScan_Close(handle), OX_OK);
  ASSERT_EQ(oxScan_Open(handle), OX_OK);
  EXPECT_EQ(oxCmd_StartColorCalibration(handle), OX_OK);
  // Colour calibration switches the matrices off, and the verify step must bring them back.
  EXPECT_TRUE(g5->MatrixBypassed());
  EXPECT_EQ(oxCmd_StartVerifyCalibration(handle), OX_OK);
  EXPECT_FALSE(g5->MatrixBypassed());
  EXPECT_EQ(oxCmd_EndVerifyCalibration(handle), OX_OK);
}

TEST_F(CalibrationDataTest, BackgroundReadsDeliverWholePixels) {
  const std::int32_t handle = OpenScanner();
  // The cases cover a buffer larger than the line, one that fits exactly, and two that are too
  // small. Those are cut to whole pixels: 100 bytes hold 33 pixels, or 99 bytes, and 5 bytes hold
  // one pixel, or 3 bytes.
  struct Case {
    std::int32_t dpi, size, read;
  } cases[] = {
      {200, 131072, 7208 * 3},
      {100, 3 * 3604, 3 * 3604},
      {200, 100, 99},
      {50, 5, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.size), 0);
    // Starts at a value no successful read can give, so a count left unwritten would show.
    std::int32_t read = -1;
    ASSERT_EQ(oxScan_ReadBackground(handle, c.dpi, buffer.data(), c.size, &read), OX_OK) << c.dpi;
    EXPECT_EQ(read, c.read) << c.dpi << " " << c.size;
    EXPECT_EQ(buffer[0], 230);
  }
  std::uint8_t byte = 0;
  EXPECT_EQ(oxScan_ReadBackground(handle, 200, &byte, 0, nullptr), OX_ERR_ARGUMENT);
  EXPECT_EQ(oxScan_ReadBackground(handle, 200, nullptr, 10, nullptr), OX_ERR_ARGUMENT);
  // A resolution of 0 passes the library's own check, which stops only negative and too large
  // numbers, so here the refusal comes from the scanner.
  EXPECT_EQ(oxScan_ReadBackground(handle, 0, &byte, 1, nullptr), OX_ERR_REFUSED);
}

}  // namespace
