// qiv's registry classes, accessors and stored values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "basekit_verinfo.h"
#include "pf/stored_placement.h"
#include "qiv_settings_fixture.h"
#include "settings/qiv_registry.h"
#include "settings/qiv_stored_values.h"
#include "settings/registry_key.h"
#include "settings/registry_value.h"

namespace {

using qiv_test::SettingsTest;

constexpr char kKey[] = "Software\\Bxl\\Qiv";
constexpr char kTestKey[] = "Software\\Bxl\\QivTest";

// Builds the string byte by byte so that zeros stay in it: Bytes({1, 0, 0, 0}) has size 4, where a
// plain literal would end after the first byte. The cast keeps the bit pattern of values above 127
// such as 0xFF.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

using RegistryKeyTest = SettingsTest;

// Follows one value through its sizes: 300 after the second Allocate, 4 after KeepFirst(4), still
// 4 after KeepFirst(40), and 0 after Allocate(0). The last two steps tell an empty value, whose
// data pointer is not null, from a freed one, whose pointer is null.
TEST(RegistryValue, HoldsTheLastAllocationOnItsOwnHeap) {
  qiv::CRegistryValue value;
  EXPECT_EQ(value.GetType(), REG_NONE);
  EXPECT_EQ(value.GetData(), nullptr);
  BYTE* first = value.Allocate(8);
  ASSERT_NE(first, nullptr);
  std::memset(first, 1, 8);
  ASSERT_NE(value.Allocate(300), nullptr);
  EXPECT_EQ(value.GetSize(), 300u);
  value.KeepFirst(4);
  EXPECT_EQ(value.GetSize(), 4u);
  value.KeepFirst(40);
  EXPECT_EQ(value.GetSize(), 4u) << "a larger size does not grow the value";
  ASSERT_NE(value.Allocate(0), nullptr) << "an empty value still has a block";
  EXPECT_EQ(value.GetSize(), 0u);
  value.Free();
  EXPECT_EQ(value.GetData(), nullptr);
  EXPECT_EQ(value.GetSize(), 0u);
}

// Type and content are checked separately: the same four bytes of "abc" and a zero read as text
// under REG_SZ and are refused under REG_BINARY.
TEST_F(RegistryKeyTest, QueryStringTakesTextTypesUpToTheirFirstZeroOrTheirEnd) {
  struct Case {
    DWORD type;
    std::string stored;
    bool read;
    std::string text;
  };
  // Strings with zeros inside are built with an explicit count, since the constructor would
  // otherwise stop at the first zero. The third case stores three bytes and reads back one.
  const Case cases[] = {
      {REG_SZ, std::string("abc\0", 4), true, "abc"},
      {REG_SZ, "no terminator", true, "no terminator"},  // never read past the value
      {REG_SZ, std::string("a\0b", 3), true, "a"},
      {REG_SZ, "", true, ""},
      {REG_EXPAND_SZ, std::string("%HOME%\\x\0", 10), true, "%HOME%\\x"},  // not expanded
      {REG_LINK, std::string("link\0", 5), true, "link"},
      {REG_BINARY, std::string("abc\0", 4), false, "untouched"},
      {REG_DWORD, Bytes({1, 0, 0, 0}), false, "untouched"},
      {REG_MULTI_SZ, std::string("a\0b\0\0", 5), false, "untouched"},
  };
  const qiv::CRegistryKey key(HKEY_CURRENT_USER);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " " << testing::PrintToString(c.stored));
    StoreValue(kTestKey, "Text", c.type, c.stored);
    // The preset word tells a refusal that leaves the output alone from one that clears it; the
    // empty REG_SZ case, by contrast, succeeds and must replace it with "".
    std::string text = "untouched";
    EXPECT_EQ(key.QueryString(kTestKey, "Text", &text), c.read);
    EXPECT_EQ(text, c.text);
  }
}

// Both the class and the free accessor must return all 5000 characters, so neither may cut the
// text at a fixed buffer size. An empty value name addresses the key's default value.
TEST_F(RegistryKeyTest, QueryStringReadsTheDefaultValueAndKeepsLongTextsWhole) {
  const std::string long_text(5000, 'x');
  StoreText(kTestKey, "", long_text);
  std::string text;
  ASSERT_TRUE(qiv::CRegistryKey(HKEY_CURRENT_USER).QueryString(kTestKey, "", &text));
  EXPECT_EQ(text, long_text);
  // Emptied so that the next read cannot pass on the text left by the one before.
  text.clear();
  ASSERT_TRUE(qiv::ReadRegDefaultString(kTestKey, &text));
  EXPECT_EQ(text, long_text);
  // A missing key and a missing value in an existing key both give false.
  EXPECT_FALSE(qiv::CRegistryKey(HKEY_CURRENT_USER).QueryString("Software\\Missing", "", &text));
  EXPECT_FALSE(qiv::CRegistryKey(HKEY_CURRENT_USER).QueryString(kTestKey, "Missing", &text));
}

// The length asked for must equal the stored length, so both 3 and 5 bytes fail against a buffer
// of 4. A longer value is refused, not truncated.
TEST_F(RegistryKeyTest, QueryBinaryTakesOnlyBinaryTypesOfExactlyTheLength) {
  struct Case {
    DWORD type;
    std::string stored;
    bool read;
  };
  const Case cases[] = {
      {REG_BINARY, "abcd", true},
      {REG_RESOURCE_LIST, "abcd", true},
      {REG_FULL_RESOURCE_DESCRIPTOR, "abcd", true},
      {REG_BINARY, "abc", false},    // one byte short
      {REG_BINARY, "abcde", false},  // one byte long
      {REG_DWORD, "abcd", false},
      {REG_SZ, "abcd", false},
  };
  const qiv::CRegistryKey key(HKEY_CURRENT_USER);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.stored);
    StoreValue(kTestKey, "Bytes", c.type, c.stored);
    // The dashes show that a refused read writes nothing into the caller's buffer, not even the
    // bytes that would have fitted.
    char buffer[4] = {'-', '-', '-', '-'};
    EXPECT_EQ(key.QueryBinary(kTestKey, "Bytes", buffer, 4), c.read);
    EXPECT_EQ(std::string(buffer, 4), c.read ? "abcd" : "----");
  }
}

// The zeros at both ends of the value show that the length argument decides what is stored, not a
// terminator. None of the path's keys is created beforehand by the test.
TEST_F(RegistryKeyTest, SetBinaryCreatesThePathAndStoresExactlyTheBytes) {
  const qiv::CRegistryKey key(HKEY_CURRENT_USER);
  const std::string bytes = Bytes({0, 1, 0xFF, 0});
  ASSERT_TRUE(key.SetBinary("Software\\New\\Deep\\Path", "Value", bytes.data(), 4));
  DWORD type = 0;
  std::string stored;
  ASSERT_TRUE(LoadValue("Software\\New\\Deep\\Path", "Value", &type, &stored));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(stored, bytes);

  // A null pointer is accepted along with length 0, and the read below accepts the same pair
  // because 0 equals the stored length.
  ASSERT_TRUE(key.SetBinary(kTestKey, "Empty", nullptr, 0)) << "an empty binary value";
  ASSERT_TRUE(LoadValue(kTestKey, "Empty", &type, &stored));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(stored, "");
  EXPECT_TRUE(key.QueryBinary(kTestKey, "Empty", nullptr, 0));

  // Each hook is armed for one failure just before the call it is meant for. The closing LoadValue
  // shows that neither failed call left a value behind.
  PfRegistryFailNextWrites(1, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(key.SetBinary(kTestKey, "Refused", "x", 1));
  PfRegistryFailNextSetValues(1, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(key.SetBinary(kTestKey, "Refused", "x", 1));
  EXPECT_FALSE(LoadValue(kTestKey, "Refused", &type, &stored));
}

// A null path and an empty one are refused alike by the three readers and the writer, and the
// outputs checked after the loop are still as they were preset.
TEST_F(RegistryKeyTest, AccessorsRefuseAMissingSubkeyPath) {
  std::string text = "untouched";
  char buffer[1] = {'-'};
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_FALSE(qiv::ReadRegDefaultString(path, &text));
    EXPECT_FALSE(qiv::ReadRegString(path, "Name", &text));
    EXPECT_FALSE(qiv::ReadRegBinary(path, "Name", buffer, 1));
    EXPECT_FALSE(qiv::WriteRegBinary(path, "Name", "x", 1));
  }
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(buffer[0], '-');
  ASSERT_TRUE(qiv::WriteRegBinary(kTestKey, "Name", "xy", 2));
  EXPECT_FALSE(qiv::ReadRegBinary(kTestKey, "Name", buffer, 1)) << "another length";
  char two[2] = {};
  EXPECT_TRUE(qiv::ReadRegBinary(kTestKey, "Name", two, 2));
  EXPECT_EQ(std::string(two, 2), "xy");
}

using StoredValuesTest = SettingsTest;

// A placement with negative and positive coordinates, so that a reader which lost the sign would
// show up. The length field must be filled in because the stored form begins with it.
WINDOWPLACEMENT SomePlacement() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(WINDOWPLACEMENT);
  placement.flags = 0;
  placement.showCmd = SW_SHOWMAXIMIZED;
  placement.ptMinPosition = {-1, -1};
  placement.ptMaxPosition = {-8, -8};
  placement.rcNormalPosition = {10, 20, 810, 620};
  return placement;
}

// Checks the stored form as well as the round trip, so a change made to writer and reader together
// still fails here if it alters the layout. Before the first write the reader gives no value.
TEST_F(StoredValuesTest, MainWindowPlacementSurvivesAWriteAndARead) {
  EXPECT_FALSE(qiv::ReadMainWindowPlacement().has_value());
  ASSERT_TRUE(qiv::WriteMainWindowPlacement(SomePlacement()));
  DWORD type = 0;
  std::string stored;
  ASSERT_TRUE(LoadValue(kKey, "MainWinState", &type, &stored));
  EXPECT_EQ(type, REG_BINARY);
  ASSERT_EQ(stored.size(), 44u);
  EXPECT_EQ(stored.substr(0, 4), Bytes({44, 0, 0, 0})) << "the length field, little-endian";
  const auto read = qiv::ReadMainWindowPlacement();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(read->rcNormalPosition.right, 810);
  EXPECT_EQ(read->ptMaxPosition.x, -8);
}

// Every case starts from one good record and spoils one thing, its length field, a coordinate, its
// size or its type, so a failure points to the check that is missing.
TEST_F(StoredValuesTest, DamagedPlacementsGiveTheDefault) {
  BYTE good[PF_STORED_PLACEMENT_SIZE];
  PfWriteStoredPlacement(SomePlacement(), good);
  const std::string bytes(reinterpret_cast<const char*>(good), sizeof good);
  std::string wrongLength = bytes;
  // Changes the low byte of the length field from 44 to 40; the other three bytes are already
  // zero.
  wrongLength[0] = 40;
  std::string farAway = bytes;
  // Offset 28 is where the normal rectangle begins, after three 4-byte fields and two 8-byte
  // points. The bytes 01 90 00 00 read little-endian as 0x9001, which is 36865.
  farAway.replace(28, 4, Bytes({0x01, 0x90, 0, 0}));  // left = 36865
  struct Case {
    const char* what;
    DWORD type;
    std::string stored;
  };
  const Case cases[] = {
      {"length field not 44", REG_BINARY, wrongLength},
      {"a coordinate beyond 32768", REG_BINARY, farAway},
      {"43 bytes", REG_BINARY, bytes.substr(0, 43)},
      {"45 bytes", REG_BINARY, bytes + "x"},
      {"a text value", REG_SZ, bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreValue(kKey, "MainWinState", c.type, c.stored);
    EXPECT_FALSE(qiv::ReadMainWindowPlacement().has_value());
  }
}

// The fields are stored in the order left, top, right, bottom. -4 becomes FC FF FF FF, 1600 is
// 0x640 and so 40 06 00 00, and 258 is 0x102 and so 02 01 00 00.
TEST_F(StoredValuesTest, MainWindowRectIsFourLittleEndianNumbers) {
  ASSERT_TRUE(qiv::WriteMainWindowRect(RECT{-4, 2, 1600, 258}));
  DWORD type = 0;
  std::string stored;
  ASSERT_TRUE(LoadValue(kKey, "MainWinRc", &type, &stored));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(stored, Bytes({0xFC, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x40, 0x06, 0, 0, 0x02, 0x01, 0, 0}));
  const auto read = qiv::ReadMainWindowRect();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->left, -4);
  EXPECT_EQ(read->bottom, 258);
}

// Only a REG_BINARY value of four bytes that make the number 2 reads as HSV. {2, 0, 0, 1} is
// 0x01000002, so a reader that looked at the first byte alone would fail here.
TEST_F(StoredValuesTest, ColorSpaceKeepsHsvAndTurnsEverythingElseToRgb) {
  struct Case {
    DWORD type;
    std::string stored;
    qiv::ColorSpace expected;
  };
  const Case cases[] = {
      {REG_BINARY, Bytes({2, 0, 0, 0}), qiv::kColorSpaceHsv},
      {REG_BINARY, Bytes({1, 0, 0, 0}), qiv::kColorSpaceRgb},
      {REG_BINARY, Bytes({0, 0, 0, 0}), qiv::kColorSpaceRgb},
      {REG_BINARY, Bytes({7, 0, 0, 0}), qiv::kColorSpaceRgb},
      {REG_BINARY, Bytes({2, 0, 0, 1}), qiv::kColorSpaceRgb},  // 2 in the low byte only
      {REG_BINARY, Bytes({2, 0, 0}), qiv::kColorSpaceRgb},     // 3 bytes
      {REG_DWORD, Bytes({2, 0, 0, 0}), qiv::kColorSpaceRgb},
  };
  EXPECT_EQ(qiv::ReadColorSpace(), qiv::kColorSpaceRgb) << "nothing stored";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stored));
    StoreValue(kKey, "ColorSpace", c.type, c.stored);
    EXPECT_EQ(qiv::ReadColorSpace(), c.expected);
  }
  // The last case left a REG_DWORD under this name, which reads as RGB, so the write must replace
  // the type along with the bytes.
  ASSERT_TRUE(qiv::WriteColorSpace(qiv::kColorSpaceHsv));
  EXPECT_EQ(qiv::ReadColorSpace(), qiv::kColorSpaceHsv);
}

TEST_F(StoredValuesTest, BuildIsTheFileVersionTextWithoutTerminator) {
  CXVerInfo version;
  // FileVersion counts from one while the array counts from zero, hence the subtraction.
  version.m_Strings[CXVerInfo::FileVersion - 1] = "3.21.0.7";
  ASSERT_TRUE(qiv::WriteBuild(version));
  DWORD type = 0;
  std::string stored;
  ASSERT_TRUE(LoadValue(kKey, "Build", &type, &stored));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(stored, "3.21.0.7");
}

// The name has two fallbacks, one for a missing key and another for a stored text that is too
// short, while the version falls back to an empty string in both situations.
TEST_F(StoredValuesTest, ProductNameAndVersionFollowTheirMinimumLengths) {
  constexpr char kInfo[] = "Software\\Bxl\\Qiv\\ProductInfo";
  EXPECT_EQ(qiv::ReadProductName(), "ZQT      ") << "no ProductInfo key";
  EXPECT_EQ(qiv::ReadProductVersion(), "");
  struct Case {
    std::string stored;
    std::string name;
    std::string version;
  };
  // The minimum is four characters, not four bytes: "abc" is refused and "abcd" accepted, and the
  // three-character UTF-8 text is refused although it takes nine bytes.
  const Case cases[] = {
      {"ab", "TARNscope", ""},
      {"abc", "TARNscope", ""},
      {"abcd", "abcd", "abcd"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "TARNscope", ""},  // three characters, nine bytes
      {std::string(40, 'N'), std::string(40, 'N'), std::string(40, 'N')},  // kept whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StoreText(kInfo, "Name", c.stored);
    StoreText(kInfo, "Version", c.stored);
    EXPECT_EQ(qiv::ReadProductName(), c.name);
    EXPECT_EQ(qiv::ReadProductVersion(), c.version);
  }
  // Replaces the name alone, with another text type, and expects the percent signs back
  // unexpanded.
  StoreValue(kInfo, "Name", REG_EXPAND_SZ, std::string("%NAME%\0", 7));
  EXPECT_EQ(qiv::ReadProductName(), "%NAME%") << "returned as stored";
}

}  // namespace
