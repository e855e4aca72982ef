// Reading INI files: names, trimming, quotes, defaults, listings, truncation
// and the integer parse.
#include "pf/profile.h"
#include "pf/win_errors.h"
#include "profile_test_support.h"

#include <string>
#include <vector>

namespace {

// The bytes of a literal that spells out its zeros, the implicit one left off.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the implicit zero, hence N - 1. Building the string from the pointer alone would stop
  // at the first zero: Bytes("A\0B\0\0") has 5 bytes, not 1.
  return std::string(text, N - 1);
}

// Shared by the tests below, which also count its bytes: renaming a section or key, or changing
// the length of Name's value, moves the sizes and results in the truncation and listing tables.
// [Main] comes back as [main] and KEY as key so that "the first one wins" can be checked.
const char kReadFile[] =
    "; leading comment\r\n"
    "stray=before any section\r\n"
    "[Main]\r\n"
    "Name = Value with spaces  \r\n"
    "Quoted = \"  keep inner  \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"abc'\r\n"
    "OnlyQuote=\"\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "\t Indented\t=\tyes\r\n"
    "  ; indented comment = not a key\r\n"
    "KEY=first\r\n"
    "key=second\r\n"
    "\r\n"
    "[ Spaced Section ]  trailing text\r\n"
    "a=1\r\n"
    "[main]\r\n"
    "late=in a second section of the same name\r\n"
    "[\xE8\xA8\x80\xE8\xAA\x9E]\r\n"
    "\xE9\x96\x8B\xE3\x81\x8F=\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\r\n";

// Every test starts with a fresh read.ini, whose full path is kept in file_.
class ProfileRead : public ProfileFolder {
 protected:
  void SetUp() override {
    // The base class creates the folder, so it has to run before Put can write into it.
    ProfileFolder::SetUp();
    Put("read.ini", kReadFile);
    file_ = Path("read.ini");
  }

  // Reads one value and checks the buffer rules on the way. The size must be at least 1, because
  // the returned length is expected to be below it; a size of 0 is tested by a direct call.
  std::string Read(const char* section, const char* key, const char* fallback, DWORD size = 256,
                   DWORD* result = nullptr) {
    // The buffer is 8 bytes longer than the call is told and filled with '#', so a changed byte at
    // index size shows a write past the end.
    std::vector<char> buffer(size + 8, '#');
    const DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file_.c_str());
    if (result) *result = n;
    EXPECT_LT(n, size);
    EXPECT_EQ(buffer[n], '\0');
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
    return std::string(buffer.data(), n);
  }

  // A list call's buffer up to and including the first two zeros in a row
  // (the whole buffer when there are none).
  std::string List(const char* section, DWORD size, DWORD* result) {
    std::vector<char> buffer(size + 8, '#');
    // With a null key the call lists the section's keys, and with a null section too it lists the
    // section names.
    const DWORD n = GetPrivateProfileStringA(section, nullptr, "unused", buffer.data(), size, file_.c_str());
    *result = n;
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
    // Starts at 1 because it looks back one byte. With size 1 the loop does not run and the single
    // byte is returned as it is.
    for (DWORD i = 1; i < size; ++i) {
      if (buffer[i - 1] == '\0' && buffer[i] == '\0') return std::string(buffer.data(), i + 1);
    }
    return std::string(buffer.data(), size);
  }

  std::string file_;
};

// One lookup and the text it must give. Section and key must not be null here, since the trace
// message builds a std::string from them; the fallback may be.
struct ValueCase {
  const char* section;
  const char* key;
  const char* fallback;
  const char* expected;
};

TEST_F(ProfileRead, ValuesFollowTheCaseTrimQuoteAndDefaultRules) {
  // Quotes come off only as a matching pair, so "abc' and a lone quote stay whole. "Empty=" gives
  // an empty value, but "NoEquals" has none and gives the default. A default loses its trailing
  // blanks and keeps the leading ones, and a null default counts as empty. The keys late and stray
  // exist in the file, but in the second [main] and before the first section, so neither is found.
  const ValueCase cases[] = {
      {"Main", "Name", "d", "Value with spaces"},
      {"MAIN", "nAmE", "d", "Value with spaces"},
      {"  Main\t", " Name ", "d", "Value with spaces"},
      {"Main", "Quoted", "d", "  keep inner  "},
      {"Main", "Single", "d", "x"},
      {"Main", "Mismatch", "d", "\"abc'"},
      {"Main", "OnlyQuote", "d", "\""},
      {"Main", "Empty", "d", ""},
      {"Main", "NoEquals", "d", "d"},
      {"Main", "Indented", "d", "yes"},
      {"Main", "; indented comment", "d", "d"},
      {"Main", "key", "d", "first"},
      {"Spaced Section", "A", "d", "1"},
      {"Main", "late", "d", "d"},
      {"Main", "stray", "d", "d"},
      {"\xE8\xA8\x80\xE8\xAA\x9E", "\xE9\x96\x8B\xE3\x81\x8F", "d",
       "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB"},
      {"Main", "Missing", "default  \t ", "default"},
      {"Main", "Missing", "  leading kept", "  leading kept"},
      {"Main", "Missing", nullptr, ""},
      {"Main", "", "empty key", "empty key"},
      {"Nowhere", "Name", "no section", "no section"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key);
    EXPECT_EQ(Read(c.section, c.key, c.fallback), c.expected);
  }
}

TEST_F(ProfileRead, MissingKeysAndFilesReportFileNotFound) {
  // Cleared first, so that the check after the successful read shows that finding a value sets no
  // error.
  SetLastError(ERROR_SUCCESS);
  Read("Main", "Name", "d");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  Read("Main", "Missing", "d");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  SetLastError(ERROR_SUCCESS);
  char buffer[32];
  // The result is the length of the copied default, 8 for "fallback". The return value alone does
  // not tell a missing file from a found value; the last error does.
  EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "fallback", buffer, sizeof buffer,
                                     Path("absent.ini").c_str()),
            8u);
  EXPECT_STREQ(buffer, "fallback");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// One read of a value or default into a buffer of the given size; the returned count must equal
// the length of expected.
struct TruncationCase {
  const char* key;
  const char* fallback;
  DWORD size;
  const char* expected;
};

TEST_F(ProfileRead, SingleValuesAreCutToSizeMinusOne) {
  // "Value with spaces" has 17 characters, so 18 is the first size that holds it with its zero,
  // and 17 gives 16 characters. Defaults are cut by the same rule: "abcdef" at size 4 gives "abc".
  const TruncationCase cases[] = {
      {"Name", "", 1, ""},
      {"Name", "", 2, "V"},
      {"Name", "", 5, "Valu"},
      {"Name", "", 17, "Value with space"},
      {"Name", "", 18, "Value with spaces"},
      {"Name", "", 100, "Value with spaces"},
      {"Missing", "abcdef", 4, "abc"},
      {"Missing", "abcdef", 7, "abcdef"},
  };
  for (const TruncationCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
    DWORD n = 0;
    EXPECT_EQ(Read("Main", c.key, c.fallback, c.size, &n), c.expected);
    EXPECT_EQ(n, std::string(c.expected).size());
  }
  // A single character is enough to show that size 0 writes nothing, not even a terminating zero.
  char untouched = '#';
  EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "", &untouched, 0, file_.c_str()), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST_F(ProfileRead, NullSectionListsSectionsOnceEach) {
  // The names take 5, 15 and 7 bytes with their zeros, 27 together, and a last zero ends the list.
  // The later [main] adds no second entry.
  const std::string all = Bytes("Main\0Spaced Section\0\xE8\xA8\x80\xE8\xAA\x9E\0\0");
  struct {
    DWORD size;
    DWORD result;
    std::string expected;
  } cases[] = {
      {100, 27, all},
      {28, 27, all},
      {27, 25, Bytes("Main\0Spaced Section\0\xE8\xA8\x80\xE8\xAA\0\0")},
      {26, 24, Bytes("Main\0Spaced Section\0\xE8\xA8\x80\xE8\0\0")},
      {10, 8, Bytes("Main\0Spa\0\0")},
      {6, 4, Bytes("Main\0\0")},
      {2, 0, Bytes("\0\0")},
      {1, 0, Bytes("\0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    DWORD n = 0;
    EXPECT_EQ(List(nullptr, c.size, &n), c.expected);
    EXPECT_EQ(n, c.result);
  }
}

TEST_F(ProfileRead, NullKeyListsKeysOfTheFirstSectionOnceEach) {
  // NoEquals is listed although it has no value, and KEY stands for both spellings. The key late
  // is absent because only the first section of the name is listed.
  const std::string keys = Bytes("Name\0Quoted\0Single\0Mismatch\0OnlyQuote\0Empty\0NoEquals\0Indented\0KEY\0\0");
  DWORD n = 0;
  EXPECT_EQ(List("main", 200, &n), keys);
  EXPECT_EQ(n, keys.size() - 1);
  // Size 12 leaves 10 bytes for names: "Name", its zero and the first 5 letters of "Quoted".
  EXPECT_EQ(List("Main", 12, &n), Bytes("Name\0Quote\0\0"));
  EXPECT_EQ(n, 10u);

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(List("Nowhere", 20, &n), Bytes("\0\0"));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(ProfileRead, ListsOfAMissingFileAreEmpty) {
  // Filled with letters first, so the two zeros checked below must come from the call.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "d", buffer, sizeof buffer, Path("absent.ini").c_str()), 0u);
  EXPECT_EQ(std::string(buffer, 2), Bytes("\0\0"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(ProfileRead, SectionReadGivesEveryEntryAsWritten) {
  // "As written" still means trimmed around the key and the value: "Name = Value with spaces  "
  // becomes "Name=Value with spaces". Quotes, repeated keys and lines without '=' stay, while the
  // comment line is dropped.
  const std::string entries = Bytes(
      "Name=Value with spaces\0Quoted=\"  keep inner  \"\0Single='x'\0Mismatch=\"abc'\0OnlyQuote=\"\0Empty=\0"
      "NoEquals\0Indented=yes\0KEY=first\0key=second\0\0");
  std::vector<char> buffer(300, '#');
  DWORD n = GetPrivateProfileSectionA("MAIN", buffer.data(), 300, file_.c_str());
  EXPECT_EQ(n, entries.size() - 1);
  EXPECT_EQ(std::string(buffer.data(), n + 1), entries);

  // Cut: the last entry is shortened, two zeros end the list, size - 2 returned.
  std::fill(buffer.begin(), buffer.end(), '#');
  n = GetPrivateProfileSectionA("Main", buffer.data(), 30, file_.c_str());
  EXPECT_EQ(n, 28u);
  // The first entry takes 22 bytes and a zero, which leaves 5 of the 28 for "Quote". The two zeros
  // fill bytes 28 and 29, and the '#' at 30 shows that nothing was written beyond the size.
  EXPECT_EQ(std::string(buffer.data(), 31), Bytes("Name=Value with spaces\0Quote\0\0#"));

  n = GetPrivateProfileSectionA("Nowhere", buffer.data(), 300, file_.c_str());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(std::string(buffer.data(), 2), Bytes("\0\0"));
}

TEST_F(ProfileRead, IntegersAreParsedAsDecimal) {
  // The blank after the opening quote in "quoted" survives the removal of the quotes, so the
  // number parse has to skip it.
  Put("int.ini",
      "[Int]\n"
      "plain=42\n"
      "negative=-17\n"
      "plus=+5\n"
      "spaced=   12   \n"
      "trailing=102abc\n"
      "alpha=abc\n"
      "empty=\n"
      "blank=   \n"
      "quoted=\" 77\"\n"
      "hex=0x1F\n"
      "wraps=4294967297\n"
      "sign=-\n");
  const std::string file = Path("int.ini");
  // The default 9 appears only when there is no text to parse: a missing, empty or blank value.
  // Text without leading digits gives 0, and parsing stops at the first character that is no
  // digit, so 0x1F gives 0 and 102abc gives 102. The value 4294967297 is 2^32 + 1 and wraps to 1.
  struct {
    const char* key;
    UINT expected;
  } cases[] = {
      {"plain", 42},   {"NEGATIVE", static_cast<UINT>(-17)}, {"plus", 5},  {"spaced", 12}, {"trailing", 102},
      {"alpha", 0},    {"empty", 9},                         {"blank", 9}, {"quoted", 77}, {"hex", 0},
      {"wraps", 1},    {"sign", 0},                          {"missing", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetPrivateProfileIntA("Int", c.key, 9, file.c_str()), c.expected);
  }
  // A negative default comes back through the unsigned result, so -3 reads as 4294967293.
  EXPECT_EQ(GetPrivateProfileIntA("Int", "plain", -3, Path("absent.ini").c_str()), static_cast<UINT>(-3));
}

TEST_F(ProfileRead, LineEndsAndByteOrderMarkDoNotShowInValues) {
  // One file with CRLF, LF and a lone CR, a byte order mark in front and no line end after the
  // last value.
  Put("mixed.ini", "\xEF\xBB\xBF[A]\r\nx=1\r\ny=2\n\n[B]\rC\nz=3");
  const std::string file = Path("mixed.ini");
  char buffer[16];
  GetPrivateProfileStringA("A", "x", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "1");
  GetPrivateProfileStringA("A", "y", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "2");
  // A lone CR is no line end: "[B]\rC" is a header whose name ends at ']'.
  GetPrivateProfileStringA("B", "z", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "3");
  char names[32];
  const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", names, sizeof names, file.c_str());
  // The names are exactly A and B: neither the byte order mark nor the CR and the C after "[B]"
  // became part of one.
  EXPECT_EQ(std::string(names, n + 1), Bytes("A\0B\0\0"));
}

TEST_F(ProfileRead, VeryLongLinesAreRead) {
  const std::string value(1 << 20, 'v');
  // The second long line is a million '[' without a ']', so it is no header and "next" still
  // belongs to [L].
  Put("long.ini", "[L]\nk=" + value + "\n" + std::string(1 << 20, '[') + "\nnext=1\n");
  // Exactly the value and its terminating zero, so one byte less would already cut the value.
  std::vector<char> buffer(value.size() + 1);
  EXPECT_EQ(GetPrivateProfileStringA("L", "k", "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                     Path("long.ini").c_str()),
            value.size());
  EXPECT_EQ(std::string(buffer.data()), value);
  EXPECT_EQ(GetPrivateProfileIntA("L", "next", 0, Path("long.ini").c_str()), 1u);
}

TEST_F(ProfileRead, NullBuffersAreRefused) {
  // Cleared first, so that the error checked below is the one set by the refusal.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "d", nullptr, 10, file_.c_str()), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetPrivateProfileSectionA("Main", nullptr, 10, file_.c_str()), 0u);
  char buffer[8];
  // A null file name is treated unlike a null buffer: the default is still delivered, and 7 is its
  // length.
  EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "default", buffer, sizeof buffer, nullptr), 7u);
  EXPECT_STREQ(buffer, "default");
}

}  // namespace
