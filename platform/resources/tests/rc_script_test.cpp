// The resource script reader: what scripts compile to, and where errors are
// reported.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rc_script.h"

namespace {

using Files = std::map<std::string, std::string>;
using Strings = std::vector<std::pair<unsigned, std::string>>;

// Builds options whose reader serves a map instead of the disk. Paths are looked up as exact
// strings, so the cases also fix how the compiler joins a folder and an included name, as in
// "res/" plus "sub\nested.h" being asked for as "res/sub/nested.h".
pfrc::ScriptOptions InMemory(const Files& files, std::vector<std::string> includeDirs = {}) {
  pfrc::ScriptOptions options;
  options.includeDirs = std::move(includeDirs);
  // The map is captured by copy because the reader lives on in the returned options, while callers
  // may pass a temporary such as InMemory({}).
  options.reader = [files](const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    // A missing file is nullopt, which differs from a present but empty one: "inc/x.h" maps to ""
    // in ListsEveryFileRead and still counts as read.
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
  return options;
}

// Reduces the module to id and text pairs that gtest can compare and print. The module's own order
// is kept, so a comparison with the result checks the sorting as well.
Strings StringsOf(const pfrc::ResourceModule& module) {
  Strings out;
  for (const auto& entry : module.strings) out.emplace_back(entry.id, entry.text);
  return out;
}

// One script with the table it must compile to. The name ends up in the gtest test name, so it has
// to be unique within the table and made of letters and digits.
struct StringCase {
  const char* name;
  Files files;  // the script is "res/main.rc"
  // Compared position by position, so entries must be listed by ascending id even where the script
  // gives them in another order: 30, 10 and then 20 is expected as 10, 20, 30.
  Strings expected;
};

// gtest finds this by argument-dependent lookup and uses it in failure output; without it the
// struct would be printed as raw bytes.
void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

class ScriptStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(ScriptStrings, CompilesToTheTable) {
  const StringCase& c = GetParam();
  // Every case gets "inc" as its include folder, though only the include case has a file there.
  const auto module = pfrc::CompileScripts({"res/main.rc"}, InMemory(c.files, {"inc"}));
  EXPECT_EQ(StringsOf(module), c.expected);
}

// In Escapes, \x41 and the octal \101 both give 'A' and \x7 gives '\a'. The expected text needs
// its explicit length of 13 because it ends in a NUL that a plain literal would lose. Numbers
// follow another rule: 0100L is decimal 100, not octal 64, while 0x20 is 32. Ids 0 and 65535 are
// the accepted limits. In ConditionalGroups the #if and #error sit in a skipped group and must
// cause no error, but their #endif still has to be paired, or IDS_C would stay undefined.
const StringCase kStringCases[] = {
    {"Escapes",
     {{"res/main.rc",
       R"(STRINGTABLE BEGIN 1, "a\tb\nc\\d\"e\x41\101\x7\0" END)"}},
     {{1, std::string("a\tb\nc\\d\"eAA\a\0", 13)}}},
    {"DoubledQuoteIsAQuote",
     {{"res/main.rc", R"(STRINGTABLE BEGIN 1, "say ""hi""" 2, """" 3, "" END)"}},
     {{1, "say \"hi\""}, {2, "\""}, {3, ""}}},
    {"AdjacentStringsAreJoined",
     {{"res/main.rc", "STRINGTABLE\nBEGIN\n  7, \"ab\" \"cd\"\n     \"ef\"\n  8 \"x\"L\"y\"\nEND\n"}},
     {{7, "abcdef"}, {8, "xy"}}},
    {"DefinedNamesAndNumbers",
     {{"res/main.rc",
       "#define BASE 0x20\n#define IDS_A BASE\n#define IDS_B 33u\n#define IDS_C 0100L\n"
       "STRINGTABLE BEGIN IDS_A \"a\" IDS_B, \"b\" IDS_C \"c\" 65535 \"max\" 0 \"zero\" END"}},
     {{0, "zero"}, {32, "a"}, {33, "b"}, {100, "c"}, {65535, "max"}}},
    {"DefinedText",
     {{"res/main.rc", "#define NAME \"Qiv\"\nSTRINGTABLE BEGIN 1 NAME \" viewer\" END"}},
     {{1, "Qiv viewer"}}},
    {"IncludesFromTheScriptsFolderAndIncludeDirs",
     {{"res/main.rc",
       "#include \"resource.h\"\n#include <common.h>\n#include \"sub\\nested.h\"\n"
       "STRINGTABLE BEGIN IDS_ONE \"1\" IDS_TWO \"2\" IDS_THREE \"3\" END"},
      {"res/resource.h", "//{{NO_DEPENDENCIES}}\n#define IDS_ONE 1 // trailing comment\n"},
      {"inc/common.h", "#pragma once\n#define IDS_TWO 2\n"},
      {"res/sub/nested.h", "#include \"deeper.h\"\n#define IDS_THREE (IDS_X)\n#undef IDS_THREE\n"
                           "#define IDS_THREE IDS_X\n"},
      {"res/sub/deeper.h", "#define IDS_X 3\n"}},
     {{1, "1"}, {2, "2"}, {3, "3"}}},
    {"IncludedScriptFragment",
     {{"res/main.rc", "#include \"more.rc2\"\nSTRINGTABLE BEGIN 1 \"main\" END"},
      {"res/more.rc2", "STRINGTABLE BEGIN 2 \"fragment\" END\n"}},
     {{1, "main"}, {2, "fragment"}}},
    {"Comments",
     {{"res/main.rc",
       "// STRINGTABLE BEGIN 9 \"no\" END\n/* a comment\n   over \"lines\" */\n"
       "STRINGTABLE /* inline */ BEGIN\n  1, \"a // not a comment /* nor this */\" // end\nEND\n"}},
     {{1, "a // not a comment /* nor this */"}}},
    {"KeywordsInAnyCaseAndBraces",
     {{"res/main.rc", "stringtable { 5 \"x\" }\nStringTable Begin 6 \"y\" End"}},
     {{5, "x"}, {6, "y"}}},
    {"OptionsAndLanguageAreIgnored",
     {{"res/main.rc",
       "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT\n#pragma code_page(65001)\n"
       "STRINGTABLE DISCARDABLE MOVEABLE LANGUAGE 0x11, 1 CHARACTERISTICS 3 VERSION 2\n"
       "BEGIN 1 \"a\" END"}},
     {{1, "a"}}},
    {"SeveralTablesAreMergedAndSorted",
     {{"res/main.rc", "STRINGTABLE BEGIN 30 \"c\" 10 \"a\" END\nSTRINGTABLE BEGIN 20 \"b\" END"}},
     {{10, "a"}, {20, "b"}, {30, "c"}}},
    {"ConditionalGroups",
     {{"res/main.rc",
       "#define HAVE_A\n"
       "#ifdef HAVE_A\n#define IDS_A 1\n#else\n#define IDS_A 2\n#endif\n"
       "#ifndef HAVE_A\n#define IDS_B 3\n#else\n#define IDS_B 4\n#endif\n"
       "#ifdef APSTUDIO_INVOKED\n#ifndef APSTUDIO_READONLY_SYMBOLS\n#if 1\n#error skipped\n"
       "#endif\n#endif\n#else\n#define IDS_C 5\n#endif\n"
       "STRINGTABLE BEGIN IDS_A \"a\" IDS_B \"b\" IDS_C \"c\" END"}},
     {{1, "a"}, {4, "b"}, {5, "c"}}},
    {"JapaneseTexts",
     {{"res/main.rc",
       "STRINGTABLE BEGIN 157 \"CALS 設定\" 2 \"ｷｬﾝｾﾙ\" 200 \"回転角度を入力してください。\" END"}},
     {{2, "ｷｬﾝｾﾙ"}, {157, "CALS 設定"}, {200, "回転角度を入力してください。"}}},
    {"ByteOrderMarkAndCrLf",
     {{"res/main.rc", "\xEF\xBB\xBF#define IDS_A 1\r\nSTRINGTABLE\r\nBEGIN\r\n IDS_A \"a\"\r\nEND\r\n"}},
     {{1, "a"}}},
    {"SameRedefinitionIsAllowed",
     {{"res/main.rc", "#define A 1\n#define A 1 /* again */\nSTRINGTABLE BEGIN A \"a\" END"}},
     {{1, "a"}}},
};

// The last argument names tests after their case, giving
// Table/ScriptStrings.CompilesToTheTable/Escapes instead of a bare index, so that a single case
// can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, ScriptStrings, ::testing::ValuesIn(kStringCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  Files files;
  const char* file;  // where the error must be reported
  int line;
  const char* message;  // part of the message
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

// Passes only if a ScriptError is thrown. Other exception types are not caught here, and gtest
// reports them as failures.
TEST_P(ScriptErrors, NameFileAndLine) {
  const ErrorCase& c = GetParam();
  try {
    // No include folder is given, so an included name can only be found beside the file that
    // includes it.
    pfrc::CompileScripts({"res/main.rc"}, InMemory(c.files));
    // FAIL records the failure and returns from the test; by default it does not throw, so the
    // handler below does not see it.
    FAIL() << "no error";
  } catch (const pfrc::ScriptError& error) {
    EXPECT_EQ(error.where().file, c.file);
    EXPECT_EQ(error.where().line, c.line);
    // A substring is enough, so wording around the listed part may change without touching the
    // table.
    EXPECT_NE(error.message().find(c.message), std::string::npos) << error.what();
    // The full text must also carry the place as file:line, for example "res/main.rc:3", so that
    // it makes sense when printed alone.
    EXPECT_NE(std::string(error.what()).find(std::string(c.file) + ":" + std::to_string(c.line)),
              std::string::npos);
  }
}

const ErrorCase kErrorCases[] = {
    {"UnterminatedString", {{"res/main.rc", "STRINGTABLE\nBEGIN\n 1 \"abc\nEND"}},
     "res/main.rc", 3, "unterminated string"},
    {"UnknownEscape", {{"res/main.rc", "STRINGTABLE BEGIN\n\n 1 \"a\\qb\" END"}},
     "res/main.rc", 3, "unknown escape"},
    {"HexEscapeWithoutDigits", {{"res/main.rc", "STRINGTABLE BEGIN 1 \"\\xg\" END"}},
     "res/main.rc", 1, "hexadecimal"},
    {"DuplicateId", {{"res/main.rc", "STRINGTABLE BEGIN\n 1 \"a\"\nEND\nSTRINGTABLE BEGIN\n 1 \"b\"\nEND"}},
     "res/main.rc", 5, "defined twice (first at res/main.rc:2)"},
    {"DuplicateIdThroughDefines",
     {{"res/main.rc", "#define IDS_A 7\n#define IDS_B 7\nSTRINGTABLE BEGIN\n IDS_A \"a\"\n IDS_B \"b\"\nEND"}},
     "res/main.rc", 5, "string id 7 is defined twice"},
    {"UndefinedName", {{"res/main.rc", "STRINGTABLE BEGIN\n IDS_MISSING \"a\"\nEND"}},
     "res/main.rc", 2, "'IDS_MISSING' is not defined"},
    {"IdOutOfRange", {{"res/main.rc", "STRINGTABLE BEGIN 65536 \"a\" END"}},
     "res/main.rc", 1, "out of range"},
    {"NumberTooLarge", {{"res/main.rc", "STRINGTABLE BEGIN 0x100000000 \"a\" END"}},
     "res/main.rc", 1, "32 bits"},
    {"MalformedNumber", {{"res/main.rc", "STRINGTABLE BEGIN 12ab \"a\" END"}},
     "res/main.rc", 1, "malformed number"},
    {"MissingText", {{"res/main.rc", "STRINGTABLE BEGIN\n 1, 2\nEND"}},
     "res/main.rc", 2, "expected the text of string 1"},
    {"MissingEnd", {{"res/main.rc", "\n\nSTRINGTABLE BEGIN\n 1 \"a\"\n"}},
     "res/main.rc", 3, "STRINGTABLE without END"},
    {"MissingBegin", {{"res/main.rc", "STRINGTABLE DISCARDABLE\n"}},
     "res/main.rc", 1, "STRINGTABLE without BEGIN"},
    {"UnsupportedResourceType", {{"res/main.rc", "STRINGTABLE BEGIN END\n\n100 RCDATA BEGIN END"}},
     "res/main.rc", 3, "unsupported resource type 'RCDATA'"},
    {"UnexpectedCharacter", {{"res/main.rc", "STRINGTABLE BEGIN\n 1 \"a\" ;\nEND"}},
     "res/main.rc", 2, "unexpected character ';'"},
    {"IncludeNotFound", {{"res/main.rc", "\n#include \"missing.h\"\n"}},
     "res/main.rc", 2, "cannot find included file 'missing.h'"},
    {"ErrorInIncludedFile",
     {{"res/main.rc", "#include \"ids.h\"\n"}, {"res/ids.h", "#define A 1\n\n#define B \"open\n"}},
     "res/ids.h", 3, "unterminated string"},
    {"IncludeCycle", {{"res/main.rc", "#include \"main.rc\"\n"}},
     "res/main.rc", 1, "nested too deeply"},
    {"FunctionLikeMacro", {{"res/main.rc", "#define ID(x) x\n"}},
     "res/main.rc", 1, "function-like"},
    {"Redefinition", {{"res/main.rc", "#define A 1\n#define A 2\n"}},
     "res/main.rc", 2, "'A' is redefined (first defined at res/main.rc:1)"},
    {"UnsupportedDirective", {{"res/main.rc", "\n#if 0\n#endif\n"}},
     "res/main.rc", 2, "unsupported directive #if"},
    {"IfdefWithoutEndif", {{"res/main.rc", "#define A\n#ifdef A\nSTRINGTABLE BEGIN END\n"}},
     "res/main.rc", 2, "#ifdef without #endif"},
    {"SkippedIfdefWithoutEndif", {{"res/main.rc", "\n#ifdef A\nSTRINGTABLE BEGIN END\n"}},
     "res/main.rc", 2, "#ifdef without #endif"},
    {"EndifWithoutIfdef", {{"res/main.rc", "\n\n#endif\n"}},
     "res/main.rc", 3, "#endif without #ifdef"},
    {"ElseAfterElse", {{"res/main.rc", "#ifdef A\n#else\n#else\n#endif\n"}},
     "res/main.rc", 3, "#else after #else"},
    {"ConditionalLeftOpenInHeader",
     {{"res/main.rc", "#include \"a.h\"\n#endif\n"}, {"res/a.h", "#ifndef GUARD\n#define GUARD\n"}},
     "res/a.h", 1, "#ifdef without #endif"},
    {"InvalidUtf8", {{"res/main.rc", "STRINGTABLE BEGIN\n 1 \"\x83\x4C\x83\x83\"\nEND"}},
     "res/main.rc", 2, "not valid UTF-8"},
    {"UnterminatedComment", {{"res/main.rc", "STRINGTABLE BEGIN END\n/* open\n\n"}},
     "res/main.rc", 2, "unterminated comment"},
    {"MacroErrorReportedWhereUsed",
     {{"res/main.rc", "#define TEXT 12\nSTRINGTABLE BEGIN\n\n 1 TEXT\nEND"}},
     "res/main.rc", 4, "expected the text of string 1"},
    {"VersionNumberTooLarge",
     {{"res/main.rc", "1 VERSIONINFO\n FILEVERSION 1,65536\nBEGIN END"}},
     "res/main.rc", 2, "exceeds 65535"},
    {"UnknownVersionStatement",
     {{"res/main.rc", "1 VERSIONINFO\n FILEVERSION 1\n FILEDATE 2\nBEGIN END"}},
     "res/main.rc", 3, "unknown VERSIONINFO statement 'FILEDATE'"},
    {"VersionStatementTwice",
     {{"res/main.rc", "1 VERSIONINFO\n FILEOS 1\n FILEOS 2\nBEGIN END"}},
     "res/main.rc", 3, "FILEOS is given twice"},
    {"WordValueTooLarge",
     {{"res/main.rc",
       "1 VERSIONINFO\nBEGIN\n BLOCK \"VarFileInfo\"\n BEGIN\n  VALUE \"Translation\", 0x409,\n"
       "   0x10000\n END\nEND"}},
     "res/main.rc", 6, "does not fit in a WORD"},
    {"VersionValueWithoutComma",
     {{"res/main.rc", "1 VERSIONINFO\nBEGIN\n VALUE \"A\" 5\nEND"}},
     "res/main.rc", 3, "expected ','"},
    {"SecondVersionInfo",
     {{"res/main.rc", "1 VERSIONINFO BEGIN END\n\n2 VERSIONINFO BEGIN END"}},
     "res/main.rc", 3, "a second VERSIONINFO (the first is at res/main.rc:1)"},
    {"VersionBlockNotClosed",
     {{"res/main.rc", "1 VERSIONINFO\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n"}},
     "res/main.rc", 4, "expected BLOCK, VALUE or END"},
};

// The prefix "Table" may be used twice because the suite name is part of the test name and keeps
// the two sets apart.
INSTANTIATE_TEST_SUITE_P(Table, ScriptErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Scripts compiled in one call fill one string table, so an id taken by one script is a duplicate
// in the next, even when one names it by macro and the other by number.
TEST(ScriptModule, IdsAreSharedBetweenScriptsButMacrosAreNot) {
  const Files files = {{"a.rc", "#define IDS_A 1\nSTRINGTABLE BEGIN IDS_A \"a\" END"},
                       {"b.rc", "STRINGTABLE BEGIN IDS_A \"b\" END"},
                       {"c.rc", "STRINGTABLE BEGIN\n\n 1 \"c\" END"}};
  EXPECT_THROW(pfrc::CompileScripts({"a.rc", "b.rc"}, InMemory(files)), pfrc::ScriptError);
  try {
    pfrc::CompileScripts({"a.rc", "c.rc"}, InMemory(files));
    FAIL() << "no error";
  } catch (const pfrc::ScriptError& error) {
    EXPECT_EQ(error.where().file, "c.rc");
    EXPECT_EQ(error.where().line, 3);
  }
}

// The inputs are listed in reading order: a script, then what it includes, going down through
// nested includes before the next script starts.
TEST(ScriptModule, ListsEveryFileRead) {
  const Files files = {{"res/a.rc", "#include \"ids.h\"\n"}, {"res/ids.h", "#include <x.h>\n"},
                       {"inc/x.h", ""}, {"res/b.rc", ""}};
  const auto module = pfrc::CompileScripts({"res/a.rc", "res/b.rc"}, InMemory(files, {"inc"}));
  // The paths are the resolved ones that were handed to the reader, not the names as written:
  // ids.h appears as "res/ids.h" and x.h as "inc/x.h".
  EXPECT_EQ(module.inputs, (std::vector<std::string>{"res/a.rc", "res/ids.h", "inc/x.h", "res/b.rc"}));
}

// The reader returns nullopt for the script itself here, which must throw just as a missing
// include does, rather than give an empty module.
TEST(ScriptModule, MissingScriptIsAnError) {
  EXPECT_THROW(pfrc::CompileScripts({"res/none.rc"}, InMemory({})), pfrc::ScriptError);
}

// Checks the parsed form of a VERSIONINFO before it is turned into bytes: the fixed statements
// become plain fields, while BLOCK and VALUE become a tree of nodes. The resource id is given
// through a macro to show that defines apply there too.
TEST(ScriptVersionInfo, ReadsFixedStatementsAndBlocks) {
  const Files files = {{"res/main.rc", R"(
#define VS_VERSION_INFO 1
VS_VERSION_INFO VERSIONINFO
 FILEVERSION 1,2,3,4
 PRODUCTVERSION 5,6
 FILEFLAGSMASK 0x3fL
 FILEFLAGS 0x1L
 FILEOS 0x40004L
 FILETYPE 0x2L
 FILESUBTYPE 0x0L
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904b0"
        BEGIN
            VALUE "CompanyName", "Maker" " Inc."
            VALUE "Comments", ""
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200, 0x12345678L
    END
END
)"}};
  const auto module = pfrc::CompileScripts({"res/main.rc"}, InMemory(files));
  // An ASSERT, because the next line dereferences the optional and must not run when it is empty.
  ASSERT_TRUE(module.version);
  const pfrc::VersionInfo& info = *module.version;
  EXPECT_EQ(std::vector<int>(info.fileVersion, info.fileVersion + 4), (std::vector<int>{1, 2, 3, 4}));
  // The statement gives only two of the four parts, "5,6"; the remaining ones must be filled with
  // zeros.
  EXPECT_EQ(std::vector<int>(info.productVersion, info.productVersion + 4),
            (std::vector<int>{5, 6, 0, 0}));
  EXPECT_EQ(info.fileFlagsMask, 0x3Fu);
  EXPECT_EQ(info.fileFlags, 1u);
  EXPECT_EQ(info.fileOs, 0x40004u);
  EXPECT_EQ(info.fileType, 2u);
  EXPECT_EQ(info.fileSubtype, 0u);
  EXPECT_EQ(info.where.line, 3);

  // The sizes are asserted before indexing, here and below, so that a wrong tree fails the test
  // instead of reading past a vector.
  ASSERT_EQ(info.children.size(), 2u);
  const pfrc::VersionNode& strings = info.children[0];
  EXPECT_EQ(strings.kind, pfrc::VersionNode::Kind::Block);
  EXPECT_EQ(strings.key, "StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  ASSERT_EQ(strings.children[0].children.size(), 2u);
  EXPECT_EQ(strings.children[0].children[0].kind, pfrc::VersionNode::Kind::Text);
  // Adjacent literals are joined in a VALUE as they are in a STRINGTABLE: "Maker" and " Inc."
  // become one text.
  EXPECT_EQ(strings.children[0].children[0].text, "Maker Inc.");
  // An empty VALUE is kept as a node with empty text; dropping it would have made the size check
  // above fail.
  EXPECT_EQ(strings.children[0].children[1].text, "");
  ASSERT_EQ(info.children[1].children.size(), 1u);
  const pfrc::VersionNode& translation = info.children[1].children[0];
  // Numbers make the node binary. Values without a suffix take a little-endian WORD and those with
  // L a DWORD: 0x409 gives 09 04, 1200 is 0x4B0 and gives B0 04, and 0x12345678L gives 78 56 34
  // 12, eight bytes in all.
  EXPECT_EQ(translation.kind, pfrc::VersionNode::Kind::Binary);
  EXPECT_EQ(translation.binary,
            (std::vector<std::uint8_t>{0x09, 0x04, 0xB0, 0x04, 0x78, 0x56, 0x34, 0x12}));
}

}  // namespace
