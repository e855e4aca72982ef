/*
 * Checks the named constants CXStringEnum and CXStringEnumData, and CXObject, whose id, title and
 * predefined flag are stored through a CXIni. The constants are compared and copied in memory. The
 * object tests point a CXIni at a section, call Read or Write, and look at the object or directly
 * at the registry. Both calls handle the fields in turn and stop at the first failure, so the
 * order of the fields decides what a failed call leaves behind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "basekit_objects.h"
#include "pf/registry.h"
#include "test_isolation.h"

namespace {

TEST(CXStringEnum, DefaultIsNil) {
  const CXStringEnum nil;
  EXPECT_STREQ(static_cast<const char*>(nil), "[Nil]");
  EXPECT_EQ(static_cast<int>(nil), -1);
  EXPECT_EQ(nil.Id(), -1);

  const CXStringEnumData data;
  EXPECT_STREQ(static_cast<const char*>(data), "[Nil]");
  EXPECT_EQ(data.Id(), -1);
  EXPECT_EQ(data.GetData(), 0u);
}

TEST(CXStringEnum, ComparesByIdAlone) {
  const CXStringEnum a(3, "A");
  const CXStringEnum b(3, "B");
  const CXStringEnum c(4, "A");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a != c);
}

TEST(CXStringEnum, CopiesKeepNameIdAndData) {
  char name[] = "Scanning";
  // The data value sets all 32 bits, so a narrower or signed copy on the way would change it.
  const CXStringEnumData original(41, name, 0xFFFFFFFFu);
  // Both texts have 8 characters, so the new one just fits the array.
  std::strcpy(name, "changed!");  // the constant keeps its own copy
  // Built as nil and then assigned, so the assignment must replace the name, the id and the data.
  CXStringEnumData copy;
  copy = original;
  EXPECT_STREQ(static_cast<const char*>(copy), "Scanning");
  EXPECT_EQ(copy.Id(), 41);
  EXPECT_EQ(copy.GetData(), 0xFFFFFFFFu);
  const CXStringEnum& base = copy;
  EXPECT_TRUE(base == CXStringEnum(41, "other"));
}

TEST(CXObject, EqualityLooksAtThePredefinedFlagOnly) {
  // Two objects with different ids and titles are equal here, so == cannot serve to find a
  // particular object.
  EXPECT_TRUE(CXObject(1, "one", 0) == CXObject(2, "two", 0));
  EXPECT_FALSE(CXObject(1, "same", 1) == CXObject(1, "same", 0));
}

// Objects read from and written to a registry that starts empty.
class CXObjectRegistry : public basekit_test::FreshRegistry {};

TEST_F(CXObjectRegistry, ReadFromAnEmptyRegistry) {
  CXIni ini;
  ini.SetMainSection("Software\\Test\\Objects");
  ini.SetSection("Empty");
  // Each field starts away from its default, so the checks show that Read replaced all three
  // although nothing is stored.
  CXObject object(5, "title", 1);
  EXPECT_EQ(object.Read(&ini), 1);
  EXPECT_EQ(object.GetId(), 0);
  EXPECT_STREQ(object.GetTitle(), "");
  EXPECT_EQ(object.IsPredefined(), 0);
}

TEST_F(CXObjectRegistry, ReadStopsAtTheFirstFailure) {
  CXIni ini;
  ini.SetIniFile("");  // INI mode without a file: every read fails
  ini.SetSection("Section");
  CXObject object(5, "title", 1);
  EXPECT_EQ(object.Read(&ini), 0);
  EXPECT_EQ(object.GetId(), 0) << "the id takes the default of the failed read";
  // The title and the flag come after the id, so they are never reached and keep their values.
  EXPECT_STREQ(object.GetTitle(), "title");
  EXPECT_EQ(object.IsPredefined(), 1);
}

TEST_F(CXObjectRegistry, WriteAndReadBack) {
  CXIni ini;
  ini.SetMainSection("Software\\Test\\Objects");
  ini.SetSection("Preset");
  CXObject written(12, "A4 colour", 1);
  ASSERT_EQ(written.Write(&ini), 1);

  HKEY key = nullptr;
  // The main section and the section together form the key path under HKEY_CURRENT_USER. Reading
  // it without CXIni checks the stored form itself: the flag is the text "1".
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test\\Objects\\Preset", 0, KEY_READ, &key), ERROR_SUCCESS);
  char predefined[8] = {};
  DWORD size = sizeof predefined;
  EXPECT_EQ(RegQueryValueExA(key, "Predefined", nullptr, nullptr, reinterpret_cast<BYTE*>(predefined), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_STREQ(predefined, "1");

  ini.WriteValue("Predefined", 7);
  CXObject read(0, "", 0);
  ASSERT_EQ(read.Read(&ini), 1);
  EXPECT_EQ(read.GetId(), 12);
  EXPECT_STREQ(read.GetTitle(), "A4 colour");
  EXPECT_EQ(read.IsPredefined(), 1) << "any non-zero value reads as 1";
}

TEST_F(CXObjectRegistry, WriteStopsAtTheFirstFailure) {
  CXIni ini;
  ini.SetMainSection("Software\\Test\\Objects");
  ini.SetSection("Failing");
  CXObject object(3, "t", 0);
  // Only the first write fails. If Write went on after it, the next one would succeed and create
  // the key that must be absent below.
  PfRegistryFailNextWrites(1, ERROR_CANTWRITE);
  EXPECT_EQ(object.Write(&ini), 0);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test\\Objects\\Failing", 0, KEY_READ, &key), ERROR_SUCCESS)
      << "nothing was written";
}

}  // namespace
