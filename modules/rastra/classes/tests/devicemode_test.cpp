/*
 * Checks how CIDeviceMode keeps the public part of a DEVMODEA and carries it through a settings
 * storage and back. Sample builds a filled block, which Set copies in, WriteTo stores as text
 * under one key for each field, and ReadFrom restores. The bits of dmFields decide which optional
 * fields travel, so they are stored first. Most tests use a storage in memory, while one goes
 * through the registry to see the real key path and number texts. The last tests feed in names
 * that are too long and settings edited by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rastra_devicemode.h"
#include "rastra_inistorage.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::MemoryStorage;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

// Fills the fields whatever the mask says; `fields` sets only dmFields, so a test can see whether
// a value travels without its bit.
DEVMODEA Sample(DWORD fields) {
  DEVMODEA mode;
  // The zeroed bytes behind the names matter, because later tests compare whole blocks with
  // memcmp.
  std::memset(&mode, 0, sizeof mode);
  std::strcpy(reinterpret_cast<char*>(mode.dmDeviceName), "Plotter 1");
  mode.dmSpecVersion = 0x401;
  mode.dmDriverVersion = 7;
  mode.dmSize = sizeof(DEVMODEA);
  // Claims 300 driver bytes that do not follow the block; CIDeviceMode has to bring this down to
  // 0.
  mode.dmDriverExtra = 300;
  mode.dmFields = fields;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  mode.dmPaperSize = 9;
  mode.dmPaperLength = 2970;
  mode.dmPaperWidth = 2100;
  mode.dmScale = 100;
  mode.dmCopies = 3;
  mode.dmDefaultSource = 7;
  mode.dmPrintQuality = -4;
  mode.dmColor = 2;
  mode.dmDuplex = 1;
  mode.dmYResolution = 600;
  mode.dmTTOption = 2;
  mode.dmCollate = 1;
  std::strcpy(reinterpret_cast<char*>(mode.dmFormName), "A4 Roll");
  mode.dmLogPixels = 65535;
  mode.dmBitsPerPel = 24;
  // This value and others with the top bit set do not fit a signed 32-bit number, which puts the
  // text form to the test.
  mode.dmPelsWidth = 0xFFFFFFFFu;
  mode.dmPelsHeight = 0x80000000u;
  mode.dmDisplayFlags = 5;
  mode.dmDisplayFrequency = 60;
  mode.dmICMMethod = 1;
  mode.dmICMIntent = 2;
  mode.dmMediaType = 0x7FFFFFFFu;
  mode.dmDitherType = 0xFFFFFFFEu;
  return mode;
}

// Bits 0 to 4 and 8 to 26 are set; 5 to 7 stay clear.
constexpr DWORD kAllFields = 0x07FFFF1Fu;

TEST(DeviceMode, NewModeIsZeroAndCopiesDropTheDriverExtra) {
  CIDeviceMode mode;
  const DEVMODEA zero{};
  EXPECT_EQ(std::memcmp(&mode.GetDevMode(), &zero, sizeof zero), 0);

  const DEVMODEA sample = Sample(kAllFields);
  mode.Set(&sample);
  EXPECT_EQ(mode.GetDevMode().dmDriverExtra, 0);

  // A caller's buffer with driver-private bytes behind the public part:
  // only the 148 bytes are written.
  std::vector<unsigned char> buffer(sizeof(DEVMODEA) + 16, 0xAB);
  auto* out = reinterpret_cast<DEVMODEA*>(buffer.data());
  // The caller announces 16 private bytes. Get must reset the count to 0 and leave the bytes
  // themselves alone, which the 0xAB pattern shows.
  out->dmDriverExtra = 16;
  mode.Get(out);
  EXPECT_EQ(out->dmDriverExtra, 0);
  EXPECT_EQ(out->dmCopies, 3);
  for (size_t i = sizeof(DEVMODEA); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAB) << "byte " << i;
}

TEST(DeviceMode, WritesTheFixedKeysThenOnlyTheFieldsNamed) {
  MemoryStorage storage;
  storage.SetSection("DeviceMode");
  CIDeviceMode mode;
  // The two bits are 1 and 2, hence the stored Fields text of 3.
  const DEVMODEA sample = Sample(DM_ORIENTATION | DM_PAPERSIZE);
  mode.Set(&sample);
  EXPECT_TRUE(mode.WriteTo(&storage));
  std::vector<std::string> keys;
  for (const auto& write : storage.writes()) keys.push_back(write.second);
  // Six keys are written whatever the mask says; the two behind them follow from the bits. Copies
  // is filled in the sample but must not appear.
  EXPECT_EQ(keys, (std::vector<std::string>{"Fields", "DeviceName", "SpecVersion", "DriverVersion", "Size",
                                            "DriverExtra", "Orientation", "PaperSize"}));
  EXPECT_EQ(storage.Text("Fields"), "3");
  EXPECT_EQ(storage.Text("DeviceName"), "Plotter 1");
  EXPECT_EQ(storage.Text("Size"), "148");
  EXPECT_EQ(storage.Text("DriverExtra"), "0");
  EXPECT_EQ(storage.Text("Orientation"), "2");

  // Read back over a mode whose other fields hold something else.
  DEVMODEA other = Sample(0);
  // These values differ from the stored ones, so the check below can tell a field that was read
  // from one that was left alone.
  other.dmOrientation = 1;
  other.dmPaperSize = 1;
  other.dmCopies = 42;
  std::strcpy(reinterpret_cast<char*>(other.dmFormName), "keep");
  CIDeviceMode back;
  back.Set(&other);
  EXPECT_TRUE(back.ReadFrom(&storage));
  EXPECT_EQ(back.GetDevMode().dmFields, 3u);
  EXPECT_EQ(back.GetDevMode().dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(back.GetDevMode().dmPaperSize, 9);
  EXPECT_EQ(back.GetDevMode().dmCopies, 42) << "a field whose bit is clear keeps its contents";
  EXPECT_STREQ(reinterpret_cast<const char*>(back.GetDevMode().dmFormName), "keep");
}

TEST(DeviceMode, TheResultIsThatOfWritingFields) {
  MemoryStorage storage;
  // With every write failing, the one for Fields fails too, and the result must say so.
  storage.FailWrites(true);
  CIDeviceMode mode;
  EXPECT_FALSE(mode.WriteTo(&storage));
  EXPECT_FALSE(mode.WriteTo(nullptr));
}

class DeviceModeStored : public FreshRegistry {};

TEST_F(DeviceModeStored, EveryFieldTravelsThroughTheRegistry) {
  CIIniStorage storage(new CXIni(""));
  storage.SetMainSection("Software\\Test");
  storage.SetSection("PrintOptions\\Printers");
  // The name goes in with its backslashes. They are turned into dollar signs, giving
  // $$server$plotter, so the printer stays one level of the key path.
  storage.ChangeSection("\\\\server\\plotter");
  storage.ChangeSection("DeviceMode");
  CIDeviceMode mode;
  const DEVMODEA sample = Sample(kAllFields);
  mode.Set(&sample);
  ASSERT_TRUE(mode.WriteTo(&storage));

  const std::string key = "Software\\Test\\PrintOptions\\Printers\\$$server$plotter\\DeviceMode";
  // An unsigned 32-bit field is stored as the signed number with the same bits, so 0x80000000
  // becomes -2147483648.
  EXPECT_EQ(RegistryText(key, "PelsWidth"), "-1") << "0xFFFFFFFF keeps the signed text form";
  EXPECT_EQ(RegistryText(key, "PelsHeight"), "-2147483648");
  EXPECT_EQ(RegistryText(key, "LogPixels"), "65535");
  EXPECT_EQ(RegistryText(key, "PrintQuality"), "-4");
  EXPECT_EQ(RegistryText(key, "FormName"), "A4 Roll");

  CIDeviceMode back;
  EXPECT_TRUE(back.ReadFrom(&storage));
  DEVMODEA expected = sample;
  // The one intended difference, since Set drops the driver's byte count.
  expected.dmDriverExtra = 0;
  EXPECT_EQ(std::memcmp(&back.GetDevMode(), &expected, sizeof expected), 0) << "a field did not read back";
  // The text -1 has to come back as the same 32 bits and not be cut off at the largest signed
  // value.
  EXPECT_EQ(back.GetDevMode().dmPelsWidth, 0xFFFFFFFFu);
  EXPECT_EQ(back.GetDevMode().dmDitherType, 0xFFFFFFFEu);
}

TEST(DeviceModeNames, NamesAreBoundedBothWays) {
  MemoryStorage storage;
  // A device name that fills all 32 bytes without a terminator.
  DEVMODEA full{};
  std::memset(full.dmDeviceName, 'N', sizeof full.dmDeviceName);
  // The form name is written only with this bit; the device name needs none.
  full.dmFields = DM_FORMNAME;
  std::memset(full.dmFormName, 'F', sizeof full.dmFormName);
  CIDeviceMode mode;
  mode.Set(&full);
  mode.WriteTo(&storage);
  // The text stops at the end of the 32-byte field although no terminator is found there.
  EXPECT_EQ(storage.Text("DeviceName"), std::string(32, 'N')) << "read past the field";
  EXPECT_EQ(storage.Text("FormName"), std::string(32, 'F'));

  storage.Put("DeviceName", std::string(40, 'x'));
  // 32 characters, one too many: the z at the end must be cut off. The Fields text stored above
  // still holds the form name's bit, so this key is read.
  storage.Put("FormName", std::string(31, 'y') + "z");
  CIDeviceMode back;
  EXPECT_TRUE(back.ReadFrom(&storage));
  // Reading keeps the last of the 32 bytes for the terminator, so 31 characters remain of the 40.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetDevMode().dmDeviceName)), std::string(31, 'x'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetDevMode().dmFormName)), std::string(31, 'y'));
}

TEST(DeviceModeNames, EmptyOrHandEditedSettings) {
  MemoryStorage storage;
  CIDeviceMode mode;
  // The result of reading depends on a stored device name, and an empty storage has none.
  EXPECT_FALSE(mode.ReadFrom(&storage)) << "no device name";
  EXPECT_EQ(mode.GetDevMode().dmFields, 0u);

  // A text that is no number reads as 0, so no optional field is named and the stored Copies of 5
  // is passed over.
  storage.Put("Fields", "junk");
  storage.Put("DeviceName", "Printer");
  storage.Put("Copies", "5");
  storage.Put("Size", "-1");
  EXPECT_TRUE(mode.ReadFrom(&storage));
  EXPECT_EQ(mode.GetDevMode().dmFields, 0u);
  EXPECT_EQ(mode.GetDevMode().dmCopies, 0) << "Copies is read only when its bit is set";
  // The stored -1 lands in an unsigned 16-bit field, where it becomes 65535.
  EXPECT_EQ(mode.GetDevMode().dmSize, 65535);

  storage.Put("Fields", "-1");
  EXPECT_TRUE(mode.ReadFrom(&storage));
  EXPECT_EQ(mode.GetDevMode().dmFields, 0xFFFFFFFFu);
  // With every bit set the Copies text stored earlier is read at last.
  EXPECT_EQ(mode.GetDevMode().dmCopies, 5);
  EXPECT_FALSE(mode.ReadFrom(nullptr));
}

}  // namespace
