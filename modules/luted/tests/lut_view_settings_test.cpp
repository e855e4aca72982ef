/*
 * Checks how the creation settings of each view travel between LutCreationSettings and the
 * registry below HKEY_CURRENT_USER. The tests call ReadLutViewSettings, WriteLutViewSettings or
 * CLutRegKey on one side, while Store and StoredBytes reach the same key with plain registry calls
 * on the other, so byte layout and value type are checked apart from the code under test. Stored
 * values outlast a single test, which is why the fixture deletes the keys of the views before each
 * one.
 */
#include "lut_view_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lut_reg_key.h"
#include "pf/registry.h"

namespace {

// SetUp clears the keys of these views and no others; a view left out here would carry its values
// from one test into the next.
const char* const kViews[] = {kLutViewCube, kLutViewHistogram, kLutViewPyramid};

// Built with the module's own functions, so the helpers follow any change of path;
// KeyIsNamedAfterTheProgramAndTheView pins the literal text.
std::string ViewKey(const char* view) { return CLutRegKey::KeyPath(LutHostTitle(), view); }

// The stored bytes and type of a value, or an empty vector when it is missing.
std::vector<BYTE> StoredBytes(const char* view, const char* name, DWORD* type = nullptr) {
  HKEY key = nullptr;
  // When the key does not open, `type` stays untouched; when only the value is missing, it becomes
  // REG_NONE.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, ViewKey(view).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  // Larger than the four bytes of a setting, so a value written too long would show up. Beyond 16
  // bytes the query fails and the result is empty, as for a missing value.
  BYTE data[16] = {};
  DWORD size = sizeof data;
  DWORD stored = REG_NONE;
  const LSTATUS status = RegQueryValueExA(key, name, nullptr, &stored, data, &size);
  RegCloseKey(key);
  if (type) *type = stored;
  if (status != ERROR_SUCCESS) return {};
  return std::vector<BYTE>(data, data + size);
}

// Opens the key or creates it, so repeated calls for one view add values side by side. ASSERT_EQ
// needs a void function, and a failure leaves only this helper: the calling test runs on.
void Store(const char* view, const char* name, DWORD type, const std::vector<BYTE>& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, ViewKey(view).c_str(), &key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
  RegCloseKey(key);
}

std::vector<BYTE> LittleEndian(int value) {
  // The unsigned copy gives negative numbers their two's complement bytes: -5 becomes FB FF FF FF,
  // and 256 becomes 00 01 00 00.
  const auto v = static_cast<DWORD>(value);
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

class LutViewSettingsTest : public testing::Test {
 protected:
  // The registry lives as long as the test program: every test starts
  // without the views' keys.
  void SetUp() override {
    // The result is ignored because a key that does not exist yet is the normal case.
    for (const char* view : kViews) RegDeleteKeyA(HKEY_CURRENT_USER, ViewKey(view).c_str());
  }
};

TEST_F(LutViewSettingsTest, KeyIsNamedAfterTheProgramAndTheView) {
  // Holds only while the test program itself is called luted_tests.
  EXPECT_EQ(LutHostTitle(), "luted_tests");
  EXPECT_EQ(ViewKey(kLutViewPyramid), "Software\\bxl\\luted_tests\\LUT\\Pyramid");
}

TEST(LutHostTitleTest, TitleEndsAtTheFirstDot) {
  // The title runs from behind the last slash or backslash to the first dot, so "scan.view.exe"
  // gives "scan". A name that starts with a dot, a path that ends in a slash and a null path all
  // give an empty title.
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/opt/suite/qiv", "qiv"},  {"/opt/suite/qiv.bin", "qiv"}, {"C:\\bxl\\scan.view.exe", "scan"},
      {"/opt/suite/.hidden", ""}, {"/opt/suite/", ""},           {nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LutHostTitleOf(c.path), c.title) << (c.path ? c.path : "null");
}

TEST_F(LutViewSettingsTest, FirstStartKeepsTheDefaultsAndLeavesFiveFourByteValues) {
  LutCreationSettings settings;
  ReadLutViewSettings(kLutViewCube, settings);
  EXPECT_EQ(settings.colorSpace, 0);
  EXPECT_EQ(settings.linearColors, 252);
  EXPECT_EQ(settings.adaptiveColors, 256);
  EXPECT_EQ(settings.distancePercent, 100);
  EXPECT_EQ(settings.method, 0);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ViewKey(kLutViewCube).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS)
      << "reading creates the key";
  RegCloseKey(key);

  WriteLutViewSettings(kLutViewCube, settings);
  // The spelling of these names is part of the stored format; correcting it would leave values
  // that are already stored unread. The numbers appear low byte first: 252 is FC 00 00 00 and 256
  // is 00 01 00 00.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } expected[] = {{"Color space", {0, 0, 0, 0}},
                  {"Lineare colors", {0xFC, 0, 0, 0}},
                  {"Adaptiv colors", {0, 1, 0, 0}},
                  {"Distance", {100, 0, 0, 0}},
                  {"Method", {0, 0, 0, 0}}};
  for (const auto& value : expected) {
    DWORD type = REG_NONE;
    EXPECT_EQ(StoredBytes(kLutViewCube, value.name, &type), value.bytes) << value.name;
    EXPECT_EQ(type, REG_BINARY) << value.name;
  }
}

TEST_F(LutViewSettingsTest, ViewsKeepSeparateValues) {
  // All views are written before the first one is read. If they shared a key, each would return
  // the last values written, method 3 and 12 adaptive colours.
  for (int i = 0; i < 3; ++i) {
    LutCreationSettings s;
    s.method = i + 1;
    s.adaptiveColors = 10 + i;
    WriteLutViewSettings(kViews[i], s);
  }
  for (int i = 0; i < 3; ++i) {
    LutCreationSettings s;
    ReadLutViewSettings(kViews[i], s);
    EXPECT_EQ(s.method, i + 1) << kViews[i];
    EXPECT_EQ(s.adaptiveColors, 10 + i) << kViews[i];
  }
}

struct StoredCase {
  const char* name;
  DWORD type;
  std::vector<BYTE> bytes;
  // A pointer to member lets one loop check a different field in each case.
  int LutCreationSettings::*field;
  int expected;
};

// Stored values are taken as they are, up to 4 bytes whatever their type,
// low byte first over the setting's default; nothing checks their range.
TEST_F(LutViewSettingsTest, StoredValuesAreTakenAsStored) {
  // Short values replace only the low bytes: {12, 0} over 252 (FC 00 00 00) gives 0C 00 00 00,
  // which is 12. Text is not parsed: "128" is stored as 31 32 38 00 and comes back as 0x00383231.
  const StoredCase cases[] = {
      {"Adaptiv colors", REG_BINARY, LittleEndian(-5), &LutCreationSettings::adaptiveColors, -5},
      {"Adaptiv colors", REG_BINARY, LittleEndian(1), &LutCreationSettings::adaptiveColors, 1},
      {"Adaptiv colors", REG_BINARY, LittleEndian(257), &LutCreationSettings::adaptiveColors, 257},
      // One byte replaces the low byte of the default 256 (0x100) only.
      {"Adaptiv colors", REG_BINARY, {16}, &LutCreationSettings::adaptiveColors, 0x110},
      {"Method", REG_BINARY, LittleEndian(7), &LutCreationSettings::method, 7},
      {"Method", REG_BINARY, LittleEndian(-1), &LutCreationSettings::method, -1},
      {"Method", REG_BINARY, {2, 0}, &LutCreationSettings::method, 2},
      {"Distance", REG_BINARY, LittleEndian(101), &LutCreationSettings::distancePercent, 101},
      {"Distance", REG_DWORD, LittleEndian(0), &LutCreationSettings::distancePercent, 0},
      {"Color space", REG_BINARY, LittleEndian(2), &LutCreationSettings::colorSpace, 2},
      {"Lineare colors", REG_BINARY, {0x01, 0x02, 0x03, 0x04}, &LutCreationSettings::linearColors, 0x04030201},
      {"Lineare colors", REG_DWORD, LittleEndian(64), &LutCreationSettings::linearColors, 64},
      {"Lineare colors", REG_BINARY, {12, 0}, &LutCreationSettings::linearColors, 12},
      {"Lineare colors", REG_BINARY, {8, 0, 0}, &LutCreationSettings::linearColors, 8},
      {"Lineare colors", REG_SZ, {'1', '2', '8', 0}, &LutCreationSettings::linearColors, 0x00383231},
      // More than 4 bytes do not fit the field: the default stays.
      {"Lineare colors", REG_BINARY, {8, 0, 0, 0, 0}, &LutCreationSettings::linearColors, 252},
  };
  for (const StoredCase& c : cases) {
    // Called by hand because the fixture runs it once per test, not per case; each case then finds
    // just its own value stored.
    SetUp();
    Store(kLutViewHistogram, c.name, c.type, c.bytes);
    // Has to be fresh for each case, since the expected results of short and overlong values build
    // on the defaults.
    LutCreationSettings settings;
    ReadLutViewSettings(kLutViewHistogram, settings);
    EXPECT_EQ(settings.*c.field, c.expected) << c.name << " stored with " << c.bytes.size() << " bytes";
  }
}

TEST_F(LutViewSettingsTest, AMissingValueKeepsItsDefaultWhileOthersAreRead) {
  Store(kLutViewPyramid, "Method", REG_BINARY, LittleEndian(2));
  Store(kLutViewPyramid, "Adaptiv colors", REG_BINARY, LittleEndian(-5));
  LutCreationSettings settings;
  ReadLutViewSettings(kLutViewPyramid, settings);
  EXPECT_EQ(settings.method, 2);
  EXPECT_EQ(settings.adaptiveColors, -5);
  EXPECT_EQ(settings.distancePercent, 100);
  WriteLutViewSettings(kLutViewPyramid, settings);
  EXPECT_EQ(StoredBytes(kLutViewPyramid, "Distance"), LittleEndian(100)) << "written with its default";
  EXPECT_EQ(StoredBytes(kLutViewPyramid, "Adaptiv colors"), LittleEndian(-5)) << "written back as it was read";
}

TEST_F(LutViewSettingsTest, AKeyThatCannotBeMadeLeavesDefaultsAndWritesNothing) {
  LutCreationSettings settings;
  // Differs from the default 0, so a read that reset the settings would be noticed.
  settings.method = 2;
  // Creating the key counts as a write, so this makes the read fail at that step. The read uses
  // the failure up, and another has to be queued for the write below.
  PfRegistryFailNextWrites(1, ERROR_ACCESS_DENIED);
  ReadLutViewSettings(kLutViewCube, settings);
  EXPECT_EQ(settings.method, 2);
  PfRegistryFailNextWrites(1, ERROR_ACCESS_DENIED);
  WriteLutViewSettings(kLutViewCube, settings);
  // Withdraws a failure that was not used up, so it cannot hit a later registry write.
  PfRegistryFailNextWrites(0, ERROR_SUCCESS);
  EXPECT_TRUE(StoredBytes(kLutViewCube, "Method").empty());
}

TEST_F(LutViewSettingsTest, RegKeyWritesAtMostFourBytes) {
  const CLutRegKey key(kLutViewCube);
  ASSERT_TRUE(key.IsOpen());
  EXPECT_TRUE(key.WriteValue("Two", 0x01020304, 2));
  // The length 9 is cut to the four bytes of an int, and the call still reports success.
  EXPECT_TRUE(key.WriteValue("Many", 0x01020304, 9));
  EXPECT_EQ(StoredBytes(kLutViewCube, "Two"), (std::vector<BYTE>{0x04, 0x03}));
  EXPECT_EQ(StoredBytes(kLutViewCube, "Many"), (std::vector<BYTE>{0x04, 0x03, 0x02, 0x01}));
  // In memory this is 4D 00 00 01; the stored 04 03 turns it into 04 03 00 01, which is
  // 0x01000304.
  int field = 0x0100004D;
  EXPECT_TRUE(key.ReadValue("Two", field));
  EXPECT_EQ(field, 0x01000304) << "two bytes replace the field's two low bytes";
  EXPECT_FALSE(key.ReadValue("Absent", field));
  EXPECT_TRUE(key.ReadValue("Many", field));
  EXPECT_EQ(field, 0x01020304);
}

}  // namespace
