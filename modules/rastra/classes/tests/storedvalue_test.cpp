/*
 * Checks a settings value that reads its text from a store and writes itself back when it is
 * destroyed. A key struct supplies section, key name and default, so most tests build the value in
 * an inner scope, change it, and look at the store after the scope closes. The first tests go
 * through the registry and the shared global storage, whose current section they move on purpose;
 * the copy and failure tests pass a memory storage to the constructor instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "rastra_globalstorage.h"
#include "rastra_storedvalue.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::MemoryStorage;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

struct TileLengthKey {
  static constexpr const char* kSection = "TestOptions";
  static constexpr const char* kKey = "TileLength";
  static constexpr int kDefault = 256;
};
using TileLength = CIStoredValue<TileLengthKey>;

struct DirectoryKey {
  static constexpr const char* kSection = "TestDialog";
  static constexpr const char* kKey = "Directory";
  static constexpr const char* kDefault = "C:\\Images";
};
using Directory = CIStoredValue<DirectoryKey>;

// The value type follows from the type of kDefault: an int default gives int, a C string default
// gives CXString.
static_assert(std::is_same_v<TileLength::ValueType, int>);
static_assert(std::is_same_v<Directory::ValueType, CXString>);

const std::string kOptions = "Software\\bxl\\qiv\\rastra\\TestOptions";
const std::string kDialog = "Software\\bxl\\qiv\\rastra\\TestDialog";

class StoredValue : public FreshRegistry {};

TEST_F(StoredValue, AMissingKeyIsWrittenWithItsDefaultWhenTheValueDies) {
  {
    TileLength length;
    EXPECT_EQ(static_cast<int>(length), 256);
    Directory directory;
    EXPECT_STREQ(directory.Get(), "C:\\Images");
    EXPECT_EQ(RegistryText(kOptions, "TileLength"), "<missing>") << "a read writes nothing";
  }
  EXPECT_EQ(RegistryText(kOptions, "TileLength"), "256");
  EXPECT_EQ(RegistryText(kDialog, "Directory"), "C:\\Images");
}

TEST_F(StoredValue, ReadsTheStoredValueAndWritesTheNewOne) {
  SetRegistryText(kOptions, "TileLength", "512");
  SetRegistryText(kDialog, "Directory", "D:\\Scans");
  {
    TileLength length;
    Directory directory;
    EXPECT_EQ(length.Get(), 512);
    EXPECT_STREQ(directory.Get(), "D:\\Scans");
    // Assignment yields the new value, so it can be compared in the same expression.
    EXPECT_EQ(length = 128, 128);
    directory = CXString("E:\\Out");
  }
  EXPECT_EQ(RegistryText(kOptions, "TileLength"), "128");
  EXPECT_EQ(RegistryText(kDialog, "Directory"), "E:\\Out");
}

TEST_F(StoredValue, WritesIntoItsOwnSectionWhateverTheSharedSectionIsAtTheEnd) {
  {
    TileLength length;
    length = 64;
    // The shared storage has one current section. The destructor must select TestOptions again
    // itself, or the 64 would land under Elsewhere.
    rastra_GetGlobalStorage()->SetSection("Elsewhere");
  }
  EXPECT_EQ(RegistryText(kOptions, "TileLength"), "64");
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Elsewhere", "TileLength"), "<missing>");
}

TEST_F(StoredValue, SaveAndLoadAtOnce) {
  TileLength length;
  length = 300;
  rastra_GetGlobalStorage()->SetSection("Elsewhere");
  EXPECT_TRUE(length.Save());
  EXPECT_EQ(RegistryText(kOptions, "TileLength"), "300");
  // Parsing stops at the first character that is no digit, so "17abc" loads as 17 and still counts
  // as a success.
  SetRegistryText(kOptions, "TileLength", "17abc");
  rastra_GetGlobalStorage()->SetSection("Elsewhere");
  EXPECT_TRUE(length.Load());
  EXPECT_EQ(length.Get(), 17);
  length = 17;
}

TEST(StoredValueCopies, CopyCarriesStoreSectionKeyAndDefault) {
  MemoryStorage storage;
  {
    TileLength first(&storage);
    first = 5;
    TileLength second(first);
    EXPECT_EQ(second.Get(), 5);
    EXPECT_EQ(second.GetStore(), &storage);
    EXPECT_EQ(second.GetDefault(), 256);
    EXPECT_STREQ(second.GetSection(), "TestOptions");
    EXPECT_STREQ(second.GetKey(), "TileLength");
    TileLength third(&storage);
    third = second;
    EXPECT_EQ(third.Get(), 5);
  }
  storage.SetSection("TestOptions");
  EXPECT_EQ(storage.Text("TileLength"), "5");
  // Copying does not hand over the duty to write: first, second and third each store their own 5
  // on destruction.
  EXPECT_EQ(storage.writes().size(), 3u) << "each of the three objects writes its value";
}

TEST(StoredValueCopies, AFailedReadGivesTheDefault) {
  MemoryStorage storage;
  storage.SetSection("TestOptions");
  storage.Put("TileLength", "999");
  // The stored 999 differs from the default, so a result of 256 shows that the failed read was not
  // used.
  storage.FailReads(true);
  TileLength length(&storage);
  EXPECT_EQ(length.Get(), 256);
  EXPECT_FALSE(length.Load());
  EXPECT_EQ(length.Get(), 256);
}

}  // namespace
