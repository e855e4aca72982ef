/*
 * Exercises a printer's settings against the registry: what construction reads and writes, how a
 * device mode block is loaded, and when a profile title is handed out. The tests that seed values
 * do so before constructing the printer, since construction picks the settings up. General choices
 * sit in the PrintOptions key itself, and those of one device in a key below it named after the
 * device.
 */
#include "rastra_printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rastra_devicemode.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

const std::string kOptions = "Software\\bxl\\qiv\\rastra\\PrintOptions";
const std::string kPlotter = kOptions + "\\Printers\\Plotter 1";

class PrinterSettingsTest : public FreshRegistry {};

TEST_F(PrinterSettingsTest, DefaultPrinterReadsItsChoiceAndWritesItBack) {
  SetRegistryText(kOptions, "Driver", "winspool");
  SetRegistryText(kOptions, "Device", "Plotter 1");
  SetRegistryText(kOptions, "PrintBySCSI", "1");
  CIPrinter printer;
  EXPECT_STREQ(printer.GetDriverName(), "winspool");
  EXPECT_STREQ(printer.GetDeviceName(), "Plotter 1");
  // No output is stored, and the answer is then the text "NULL", not a null pointer, so comparing
  // it with nullptr would not detect the case.
  EXPECT_STREQ(printer.GetOutputName(), "NULL");
  EXPECT_TRUE(printer.GetPrintBySCSI());
  EXPECT_STREQ(printer.GetTitle(), "Xerox Xpress");
  EXPECT_EQ(printer.GetMediaSource(), 0);
  EXPECT_TRUE(printer.IsValid());
}

TEST_F(PrinterSettingsTest, DefaultPrinterWithNothingStoredStoresTheDefaultsAndIsNotValid) {
  CIPrinter printer;
  EXPECT_FALSE(printer.IsValid());
  EXPECT_STREQ(printer.GetTitle(), "");
  EXPECT_EQ(printer.GetDeviceMode(), nullptr);
  EXPECT_EQ(RegistryText(kOptions, "Driver"), "");
  EXPECT_EQ(RegistryText(kOptions, "Device"), "");
  // Nothing was stored beforehand, so the "0" shows that the constructor wrote its default.
  EXPECT_EQ(RegistryText(kOptions, "PrintBySCSI"), "0");
}

TEST_F(PrinterSettingsTest, NamedPrinterStartsWithEveryFlagOff) {
  CIPrinter printer(CXString("Plotter 1"));
  EXPECT_STREQ(printer.GetDriverName(), "NULL");
  EXPECT_STREQ(printer.GetOutputName(), "NULL");
  EXPECT_STREQ(printer.GetTitle(), "Plotter 1");
  EXPECT_FALSE(printer.GetAutoScale());
  EXPECT_FALSE(printer.GetCompForPrinterMargins());
  EXPECT_FALSE(printer.GetUseWindowsDriver());
  EXPECT_FALSE(printer.GetPrintToFile());
  EXPECT_FALSE(printer.GetPrintBySCSI());
  EXPECT_EQ(printer.GetScalingPct(), 100);
  EXPECT_EQ(printer.GetProfile(), nullptr);
}

TEST_F(PrinterSettingsTest, StoredDeviceModeIsCopiedIntoAZeroFilledBlock) {
  DEVMODEA stored{};
  std::strcpy(reinterpret_cast<char*>(stored.dmDeviceName), "Plotter 1");
  stored.dmSize = sizeof(DEVMODEA);
  stored.dmFields = DM_ORIENTATION | DM_COPIES;
  stored.dmOrientation = DMORIENT_LANDSCAPE;
  stored.dmCopies = 3;
  {
    CIIniStorage* storage = rastra_GetGlobalStorage();
    // SetSection starts over and each ChangeSection goes one level down, ending in
    // PrintOptions\Printers\Plotter 1\DeviceMode, where the constructor looks for the device mode
    // of that device.
    storage->SetSection("PrintOptions");
    storage->ChangeSection("Printers");
    storage->ChangeSection("Plotter 1");
    storage->ChangeSection("DeviceMode");
    CIDeviceMode mode;
    mode.Set(&stored);
    ASSERT_TRUE(mode.WriteTo(storage));
  }
  CIPrinter printer(CXString("Plotter 1"));
  ASSERT_NE(printer.GetDeviceMode(), nullptr);
  // The device mode is a global memory handle, so its bytes are read between GlobalLock and
  // GlobalUnlock.
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(printer.GetDeviceMode()));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, &stored, sizeof stored), 0);
  // The block is larger than a DEVMODEA, and the tail past the copied structure has to be zero.
  // ASSERT stops at the first wrong byte instead of reporting each one.
  for (SIZE_T i = sizeof stored; i < CI_DEVICE_MODE_BLOCK_SIZE; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
  GlobalUnlock(printer.GetDeviceMode());

  // Another device has no device mode of its own.
  CIPrinter other(CXString("Plotter 2"));
  EXPECT_EQ(other.GetDeviceMode(), nullptr);
}

TEST_F(PrinterSettingsTest, CloneIsTheSameDeviceWithItsStoredSettings) {
  CIPrinter printer(CXString("winspool"), CXString("Plotter 1"), CXString("LPT1:"), nullptr);
  printer.SetAutoScale(true);
  printer.SetMediaSource(2);
  // Only the device carries over. Driver, auto scale and media source were set on this object and
  // not stored, so the copy shows "NULL", false and 0. The caller owns the copy and deletes it.
  CIPrinter* copy = printer.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetDeviceName(), "Plotter 1");
  EXPECT_STREQ(copy->GetDriverName(), "NULL");
  EXPECT_FALSE(copy->GetAutoScale());
  EXPECT_EQ(copy->GetMediaSource(), 0);
  delete copy;
}

TEST_F(PrinterSettingsTest, SetPrinterProfileTitleStoresItUnderTheDevice) {
  CIPrinter printer(CXString("Plotter 1"));
  printer.SetPrinterProfileTitle("STD01");
  EXPECT_EQ(RegistryText(kPlotter, "Profile"), "STD01");
  printer.SetPrinterProfileTitle(nullptr);
  EXPECT_EQ(RegistryText(kPlotter, "Profile"), "");
}

// GetPrinterProfileTitle: what is stored, the buffer given, and the answer.
struct TitleCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  const char* useDriver;  // "UseWindowsDriver", null: not stored
  const char* scsi;       // "PrintBySCSI", null: not stored
  unsigned size;          // buffer size given (the buffer holds 32 bytes)
  bool nullBuffer;
  int result;
  const char* buffer;     // the buffer afterwards ("#" untouched)
};

class PrinterProfileTitleTest : public FreshRegistry, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(PrinterProfileTitleTest, AnswersAndCopiesOnlyWhatFits) {
  const TitleCase& c = GetParam();
  SetRegistryText(kPlotter, "Profile", "STD01 roll");
  if (c.useDriver) SetRegistryText(kPlotter, "UseWindowsDriver", c.useDriver);
  if (c.scsi) SetRegistryText(kOptions, "PrintBySCSI", c.scsi);
  CIPrinter printer(CXString("Plotter 1"));
  char buffer[32];
  std::memset(buffer, 0, sizeof buffer);
  // Zeros follow the mark, so a buffer that was not written to still reads as "#", and a partial
  // copy would show in the comparison.
  buffer[0] = '#';
  EXPECT_EQ(printer.GetPrinterProfileTitle(c.nullBuffer ? nullptr : buffer, c.size), c.result);
  EXPECT_STREQ(buffer, c.buffer);
}

// The title is handed out only where UseWindowsDriver is stored as "0" and PrintBySCSI is not "1".
// A null buffer just asks whether a title applies, so size 0 still gives 1, while a real buffer of
// size 0 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterProfileTitleTest,
    ::testing::Values(
        // The driver is the default road, even with a stored profile.
        TitleCase{"DriverByDefault", nullptr, nullptr, 32, false, 0, "#"},
        TitleCase{"DriverStored", "1", nullptr, 32, false, 0, "#"},
        TitleCase{"BySCSI", "0", "1", 32, false, 0, "#"},
        TitleCase{"Profile", "0", "0", 32, false, 1, "STD01 roll"},
        // "STD01 roll" is 10 characters: 11 bytes are enough, 10 are not.
        TitleCase{"ExactFit", "0", nullptr, 11, false, 1, "STD01 roll"},
        TitleCase{"OneByteShort", "0", nullptr, 10, false, 0, "#"},
        TitleCase{"NoRoom", "0", nullptr, 0, false, 0, "#"},
        TitleCase{"NoBufferOnlyAsks", "0", nullptr, 0, true, 1, "#"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
