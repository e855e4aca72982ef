/*
 * Checks reading version information from module files: building the language part and the query
 * path, fetching one text from a raw version block, and loading the fixed block with all twelve
 * texts into an object. Small fixture modules supply the data. Buffers and fields are filled with
 * marker text beforehand, so that a test can tell a value that was cleared from one that was left
 * alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "basekit_verinfo.h"
#include "test_isolation.h"

namespace {

// The text is both numbers as four hex digits each: 1033 is 0409, 1200 is 04B0 and 1252 is 04E4. A
// refused pair returns 0 and also empties the buffer.
TEST(CXVerInfoQuery, LanguageAndCodePage) {
  char out[16] = "junk";
  EXPECT_EQ(CXVerInfo::BldLangStr(out, 1033, 1200), 1);
  EXPECT_STREQ(out, "040904B0");
  EXPECT_EQ(CXVerInfo::BldLangStr(out, 1033, 1252), 1);
  EXPECT_STREQ(out, "040904E4");
  EXPECT_EQ(CXVerInfo::BldLangStr(out, 1031, 1252), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(CXVerInfo::BldLangStr(out, 1033, 932), 0);
  EXPECT_STREQ(out, "");
}

TEST(CXVerInfoQuery, QueryPaths) {
  char out[64] = "junk";
  EXPECT_EQ(CXVerInfo::BldQryStr(out, 3, 1033, 1200), 1);
  EXPECT_STREQ(out, "\\StringFileInfo\\040904B0\\FileVersion");
  EXPECT_EQ(CXVerInfo::BldQryStr(out, 1, 1033, 1252), 1);
  EXPECT_STREQ(out, "\\StringFileInfo\\040904E4\\CompanyName");
  EXPECT_EQ(CXVerInfo::BldQryStr(out, 12, 1033, 1252), 1);
  EXPECT_STREQ(out, "\\StringFileInfo\\040904E4\\SpecialBuild");
  // 0 and 13 lie just outside the valid numbers 1 to 12. The buffer is refilled each round, since
  // the call before left it empty.
  for (WORD number : {0, 13}) {
    std::strcpy(out, "junk");
    EXPECT_EQ(CXVerInfo::BldQryStr(out, number, 1033, 1200), 0) << number;
    EXPECT_STREQ(out, "");
  }
  EXPECT_EQ(CXVerInfo::BldQryStr(out, 3, 1031, 1200), 0);
  EXPECT_STREQ(out, "");
}

TEST(CXVerInfoLoad, AllStandardStrings) {
  CXVerInfo info;
  ASSERT_EQ(info.Load(VERFIXA_FILE, 1033, 1200), 1);
  // The signature that every VS_FIXEDFILEINFO block starts with.
  EXPECT_EQ(info.m_FixedInfo.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.m_FixedInfo.dwFileVersionMS, 0x00020007u);
  EXPECT_EQ(info.m_FixedInfo.dwFileVersionLS, 0x00000029u);
  // In the order of the string numbers, which start at 1, hence the index number - 1 below. The
  // ninth text is not ASCII and is compared byte for byte.
  const char* expected[] = {"Fixture Works",   "Version fixture A", "2.7.0.41",  "VERFIXA",
                            "Copyright fixture", "libbasekit_verfixa.so", "Fixture product", "2.7",
                            "スキャナー",        "none",              "private 1", "special 2"};
  for (int number = 1; number <= CXVerInfo::StringCount; ++number) {
    EXPECT_STREQ(info.GetString(number), expected[number - 1]) << "string " << number;
  }
  EXPECT_STREQ(info.GetString(CXVerInfo::FileVersion), "2.7.0.41");
  EXPECT_STREQ(info.GetString(13), "");

  CXVerInfo copy(info);
  EXPECT_STREQ(copy.GetString(CXVerInfo::SpecialBuild), "special 2");
  EXPECT_EQ(copy.m_FixedInfo.dwFileVersionLS, 0x29u);
}

TEST(CXVerInfoLoad, MissingStringsBecomeEmptyAndLongOnesAreCut) {
  CXVerInfo info;
  // Load must overwrite this, because a text absent from the file may not keep an earlier value.
  info.m_Strings[CXVerInfo::SpecialBuild - 1] = "stale";
  ASSERT_EQ(info.Load(VERFIXB_FILE, 1033, 1252), 1);
  EXPECT_EQ(info.m_FixedInfo.dwFileVersionLS, 3u);
  EXPECT_STREQ(info.GetString(CXVerInfo::FileVersion), "1.0.0.3");
  EXPECT_STREQ(info.GetString(CXVerInfo::SpecialBuild), "");
  const CString comment = info.GetString(CXVerInfo::Comments);
  ASSERT_EQ(comment.GetLength(), 255) << "at most 255 characters";
  // The ending shows where the text was cut, which the length alone would not.
  EXPECT_EQ(comment.Right(5), "01234");

  // The same file asked for the other code page: every text empty.
  ASSERT_EQ(info.Load(VERFIXB_FILE, 1033, 1200), 1);
  for (int number = 1; number <= CXVerInfo::StringCount; ++number) EXPECT_STREQ(info.GetString(number), "");
}

// An unsupported language is treated differently from a missing text: Load returns 1 and fills the
// fixed block, but leaves the strings as they were.
TEST(CXVerInfoLoad, UnknownLanguageFillsOnlyTheBlock) {
  CXVerInfo info;
  info.m_Strings[0] = "kept";
  ASSERT_EQ(info.Load(VERFIXA_FILE, 1031, 1252), 1);
  EXPECT_EQ(info.m_FixedInfo.dwSignature, 0xFEEF04BDu);
  EXPECT_STREQ(info.GetString(CXVerInfo::CompanyName), "kept");
  EXPECT_STREQ(info.GetString(CXVerInfo::FileVersion), "");
}

TEST(CXVerInfoLoad, FilesWithoutVersionInformation) {
  const basekit_test::TestFolder folder;
  const std::string text = (folder / "not-a-module.txt").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(text) << "plain text";
  // A module without version data, a file that is no module, and a path that does not exist.
  for (const char* file : {VERFIXNONE_FILE, text.c_str(), "/nonexistent/libnothing.so"}) {
    CXVerInfo info;
    info.m_FixedInfo.dwFileFlags = 77;
    info.m_Strings[2] = "kept";
    EXPECT_EQ(info.Load(file, 1033, 1200), 0) << file;
    EXPECT_EQ(info.m_FixedInfo.dwFileFlags, 77u) << "nothing changed";
    EXPECT_STREQ(info.GetString(3), "kept");
  }
}

TEST(CXVerInfoQuery, GetValStrEndsTheText) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(VERFIXB_FILE, &handle);
  ASSERT_GT(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(VERFIXB_FILE, handle, size, block.data()));
  // The eight bytes beyond the 256 that GetValStr may fill act as a guard area; the Z written
  // below shows whether they were touched.
  char out[256 + 8];
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(CXVerInfo::GetValStr(block.data(), "\\StringFileInfo\\040904E4\\Comments", out), 1);
  EXPECT_EQ(std::strlen(out), 255u);
  EXPECT_EQ(out[256], 'Z') << "nothing written past the 256-byte buffer";
  EXPECT_EQ(CXVerInfo::GetValStr(block.data(), "\\StringFileInfo\\040904E4\\SpecialBuild", out), 0);
  EXPECT_STREQ(out, "");
}

}  // namespace
