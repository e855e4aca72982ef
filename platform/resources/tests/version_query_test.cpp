// VerQueryValueA over version trees written by the resource compiler, and
// over truncated and damaged ones.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "pf/resources.h"
#include "pf/win_errors.h"
#include "rc_script.h"
#include "version_format.h"

namespace {

// The version parts all differ, so that swapped halves or words show up in the root test. The
// offsets in kDamages depend on this text: a longer key or an added entry ahead of the first
// "Maker" moves them.
const char kScript[] = R"(
1 VERSIONINFO
 FILEVERSION 1,2,3,4
 PRODUCTVERSION 5,6,7,8
 FILEFLAGSMASK 0x3fL
 FILEFLAGS 0x1L
 FILEOS 0x40004L
 FILETYPE 0x2L
 FILESUBTYPE 0x7L
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904b0"
    BEGIN
      VALUE "CompanyName", "Maker"
      VALUE "FileDescription", "スキャナ ﾄﾞﾗｲﾊﾞ"
      VALUE "Comments", ""
    END
    BLOCK "041104b0"
    BEGIN
      VALUE "CompanyName", "メーカー"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200, 0x411, 1200
  END
END
)";

// Compiles kScript and returns its bare version tree, without the header that Block adds. The
// reader ignores the path and returns the same text for any name, so the script must not include
// anything.
std::vector<BYTE> GoodTree() {
  pfrc::ScriptOptions options;
  options.reader = [](const std::string&) { return std::optional<std::string>(kScript); };
  const pfrc::ResourceModule module = pfrc::CompileScripts({"version.rc"}, options);
  return pfrc::BuildVersionBlock(*module.version);
}

// Version data as GetFileVersionInfoA hands it out: the header and the first
// `stored` bytes of the tree, in a buffer of exactly that size.
std::vector<BYTE> Block(const std::vector<BYTE>& tree, std::size_t stored) {
  // The header holds the magic and then the stored length as four little-endian bytes: 300 is
  // written as 2C 01 00 00. The length describes the stored bytes, not the full tree, so a cut
  // block has a truthful header and only its tree is incomplete.
  std::vector<BYTE> block(pfversion::kCopyHeaderSize + stored);
  std::memcpy(block.data(), pfversion::kCopyMagic, 4);
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<BYTE>(stored >> (8 * i));
  // The caller must keep stored within tree.size(), or this copy reads past the tree.
  std::memcpy(block.data() + pfversion::kCopyHeaderSize, tree.data(), stored);
  return block;
}

std::vector<BYTE> Block(const std::vector<BYTE>& tree) { return Block(tree, tree.size()); }

// The result of one query. The value is expected to point into the queried block, so callers keep
// that block in a variable while they read it.
struct Found {
  bool ok = false;
  const BYTE* value = nullptr;
  UINT length = 0;
};

Found Query(const std::vector<BYTE>& block, const char* path) {
  Found found;
  LPVOID value = nullptr;
  found.ok = VerQueryValueA(block.data(), path, &value, &found.length) != FALSE;
  found.value = static_cast<const BYTE*>(value);
  return found;
}

// Reads up to the first NUL and ignores the length, which the tests check separately. It needs a
// non-null value, so callers assert ok first.
std::string Text(const Found& found) {
  return std::string(reinterpret_cast<const char*>(found.value));
}

// Covers the root, a block, a text in each language and a binary value. The truncation and damage
// tests expect all of these to fail, including paths whose own branch is intact.
const char* const kQueries[] = {
    "\\",
    "\\StringFileInfo",
    "\\StringFileInfo\\040904b0\\CompanyName",
    "\\StringFileInfo\\041104b0\\CompanyName",
    "\\VarFileInfo\\Translation",
};

TEST(VersionQuery, RootIsTheFixedBlock) {
  const auto block = Block(GoodTree());
  const Found root = Query(block, "\\");
  ASSERT_TRUE(root.ok);
  // Asserted before the cast, so that the fields are read only when the whole structure is there.
  ASSERT_EQ(root.length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = reinterpret_cast<const VS_FIXEDFILEINFO*>(root.value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwStrucVersion, 0x00010000u);
  // Each DWORD packs two parts of the version with the earlier one in the high word: 1,2 becomes
  // 0x00010002 and 3,4 becomes 0x00030004.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00050006u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00070008u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 1u);
  EXPECT_EQ(fixed->dwFileOS, 0x40004u);
  EXPECT_EQ(fixed->dwFileType, 2u);
  EXPECT_EQ(fixed->dwFileSubtype, 7u);
  // The script has no statement for the date, so both halves are expected to be zero.
  EXPECT_EQ(fixed->dwFileDateMS, 0u);
  EXPECT_EQ(fixed->dwFileDateLS, 0u);
  // The empty path names the root as well.
  EXPECT_EQ(Query(block, "").value, root.value);
}

TEST(VersionQuery, StringsOfEachLanguageInAnyCase) {
  const auto block = Block(GoodTree());
  struct Case {
    const char* path;
    const char* text;
  };
  // Keys match in any case at every level of the path. Lengths are in bytes, not characters:
  // "メーカー" is four characters of three UTF-8 bytes, so 13 with the terminator, and the empty
  // comment has length 1.
  const Case cases[] = {
      {"\\StringFileInfo\\040904b0\\CompanyName", "Maker"},
      {"\\StringFileInfo\\040904B0\\companyname", "Maker"},
      {"\\stringfileinfo\\040904b0\\FileDescription", "スキャナ ﾄﾞﾗｲﾊﾞ"},
      {"\\StringFileInfo\\041104B0\\CompanyName", "メーカー"},
      {"\\StringFileInfo\\040904b0\\Comments", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Found found = Query(block, c.path);
    ASSERT_TRUE(found.ok);
    EXPECT_EQ(Text(found), c.text);
    // The length counts the bytes of the text with its terminator.
    EXPECT_EQ(found.length, std::strlen(c.text) + 1);
  }
}

// Tries an absent name at several levels, and a path that goes on below a text value. In an intact
// tree these must give the not-found error, which differs from the one for damaged data.
TEST(VersionQuery, MissingEntriesAreNotFound) {
  const auto block = Block(GoodTree());
  for (const char* path : {"\\StringFileInfo\\040904b0\\SpecialBuild",
                           "\\StringFileInfo\\040904e4\\CompanyName", "\\VarFileInfo\\Other",
                           "\\StringFileInfo\\040904b0\\CompanyName\\More", "\\Company"}) {
    SCOPED_TRACE(path);
    // Cleared on each pass so that the check below cannot be met by an error left from the
    // previous path.
    SetLastError(0);
    LPVOID value = nullptr;
    // A marker value: a failed query must leave the caller's length as it was.
    UINT length = 99;
    EXPECT_FALSE(VerQueryValueA(block.data(), path, &value, &length));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(length, 99u);
  }
}

TEST(VersionQuery, TranslationIsWordPairs) {
  const auto block = Block(GoodTree());
  const Found found = Query(block, "\\VarFileInfo\\Translation");
  ASSERT_TRUE(found.ok);
  // Four WORDs of two bytes. 1200 is 0x04B0, so the pairs 0x409, 1200 and 0x411, 1200 match the
  // block keys "040904b0" and "041104b0".
  ASSERT_EQ(found.length, 8u);
  const auto* words = reinterpret_cast<const WORD*>(found.value);
  EXPECT_EQ(words[0], 0x409);
  EXPECT_EQ(words[1], 1200);
  EXPECT_EQ(words[2], 0x411);
  EXPECT_EQ(words[3], 1200);
}

// A block has no value of its own, yet naming one succeeds. The length is 0, without a terminator
// counted, but the pointer must still be readable as an empty string.
TEST(VersionQuery, BlockReadsAsEmptyText) {
  const auto block = Block(GoodTree());
  const Found found = Query(block, "\\StringFileInfo\\040904b0");
  ASSERT_TRUE(found.ok);
  EXPECT_EQ(found.length, 0u);
  EXPECT_EQ(Text(found), "");
}

TEST(VersionQuery, RefusesMissingArguments) {
  const auto block = Block(GoodTree());
  LPVOID value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValueA(nullptr, "\\", &value, &length));
  EXPECT_FALSE(VerQueryValueA(block.data(), nullptr, &value, &length));
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\", nullptr, &length));
  // The length is an optional output, unlike the other three arguments, so a null pointer for it
  // is accepted.
  EXPECT_TRUE(VerQueryValueA(block.data(), "\\", &value, nullptr));
}

// Cuts the tree at each length short of the full one. Even the root query must fail when the fixed
// block itself is complete, so the tree has to be checked as a whole before anything is answered.
TEST(VersionQuery, TruncatedAtEveryLength) {
  const auto tree = GoodTree();
  for (std::size_t stored = 0; stored < tree.size(); ++stored) {
    const auto block = Block(tree, stored);
    for (const char* path : kQueries) {
      EXPECT_FALSE(Query(block, path).ok) << path << " with " << stored << " bytes";
    }
  }
}

// Overwrites a 16-bit field with the low byte first: 40 is stored as 28 00. Bits above the
// sixteenth are dropped, and offset + 1 must lie inside the tree.
void PutWord(std::vector<BYTE>& tree, std::size_t offset, unsigned value) {
  tree[offset] = static_cast<BYTE>(value & 0xFF);
  tree[offset + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// One edit made in place to a good tree. A node starts with three WORDs, its length at +0, value
// length at +2 and value type at +4, followed by the key at +6. Offset 118 is therefore the value
// length of the node at 116, and 80 the type of the one at 76.
struct Damage {
  const char* name;
  std::function<void(std::vector<BYTE>&)> apply;
};

// Offsets in the tree of kScript: root at 0 (key at 6, fixed block at 24),
// "StringFileInfo" at 76, "040904b0" at 100, "CompanyName" at 116 with its
// value "Maker" at 136.
const Damage kDamages[] = {
    {"RootLongerThanTheData", [](auto& t) { PutWord(t, 0, static_cast<unsigned>(t.size() + 4)); }},
    {"RootShorterThanItsHeader", [](auto& t) { PutWord(t, 0, 4); }},
    {"RootEndsInsideItsValue", [](auto& t) { PutWord(t, 0, 40); }},
    {"RootEndsInsideItsKey", [](auto& t) { PutWord(t, 0, 12); }},
    {"ChildLongerThanItsParent", [](auto& t) { PutWord(t, 76, static_cast<unsigned>(t.size())); }},
    {"ChildOfLengthZero", [](auto& t) { PutWord(t, 76, 0); }},
    {"LeafLongerThanItsBlock", [](auto& t) { PutWord(t, 116, 0x400); }},
    {"ValueLongerThanItsNode", [](auto& t) { PutWord(t, 118, 0x7FFF); }},
    {"KeyWithoutTerminator", [](auto& t) { PutWord(t, 116, 12); }},
    {"TextWithoutTerminator", [](auto& t) { t[141] = '!'; }},
    {"UnknownValueType", [](auto& t) { PutWord(t, 80, 2); }},
    {"WrongRootKey", [](auto& t) { t[6] = 'X'; }},
    {"FixedBlockTooShort", [](auto& t) { PutWord(t, 2, 48); }},
    {"FixedBlockAsText", [](auto& t) { PutWord(t, 4, 1); }},
    {"WrongSignature", [](auto& t) { t[24] ^= 0xFF; }},
};

void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }

class DamagedTree : public ::testing::TestWithParam<Damage> {};

// Damage anywhere in the tree must fail every query, and with the error for invalid data rather
// than the one for a missing name.
TEST_P(DamagedTree, EveryQueryFails) {
  auto tree = GoodTree();
  // The offsets above must still match the layout.
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&tree[82])), "StringFileInfo");
  // Keys sit 6 bytes into their node, and what follows a key is aligned to 4. This key ends with
  // its terminator at 114, so "CompanyName" starts at 116; that key fills 122 to 133, so its value
  // starts at 136.
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&tree[106])), "040904b0");
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&tree[122])), "CompanyName");
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&tree[136])), "Maker");
  GetParam().apply(tree);
  // The header is written after the damage and gives the real size, so the tree is the only thing
  // wrong with the block.
  const auto block = Block(tree);
  for (const char* path : kQueries) {
    SetLastError(0);
    EXPECT_FALSE(Query(block, path).ok) << path;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedTree, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VersionQuery, TreeDeeperThanTheLimitFails) {
  pfrc::VersionInfo info;
  // Points at the list that takes the next node, which builds a single chain of nested blocks.
  // Each list receives just one node, so no later push_back moves an element that the pointer
  // refers into.
  std::vector<pfrc::VersionNode>* level = &info.children;
  for (int depth = 0; depth < pfversion::kMaxDepth + 2; ++depth) {
    pfrc::VersionNode node;
    node.key = "b";
    level->push_back(node);
    // Must follow the push_back: the list stores a copy, and the next node has to go into that
    // copy, not into the local one.
    level = &level->back().children;
  }
  const auto block = Block(pfrc::BuildVersionBlock(info));
  // The root lies well within the limit, but the query still fails because of the nodes far below
  // it.
  EXPECT_FALSE(Query(block, "\\").ok);
  EXPECT_FALSE(Query(block, "\\b\\b").ok);
}

TEST(VersionQuery, BlocksThatAreNotVersionData) {
  const auto tree = GoodTree();
  auto wrongMagic = Block(tree);
  wrongMagic[0] = 'X';
  const std::vector<BYTE> zeros(64, 0);
  std::vector<BYTE> noise(256);
  // A fixed pattern, so that a failure can be repeated. As 37 is odd, the 256 entries take each
  // byte value once.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<BYTE>(i * 37 + 11);
  // as_const makes all three pointers the same type, which the braced list needs: zeros is const
  // and the other two are not.
  for (const std::vector<BYTE>* block : {&std::as_const(wrongMagic), &zeros, &std::as_const(noise)}) {
    for (const char* path : kQueries) EXPECT_FALSE(Query(*block, path).ok) << path;
  }
}

// Node lengths are 16 bits, so they end at 65535. Cut to 16 bits, 70000 would become 4464 and
// describe a different tree; the writer must throw instead.
TEST(VersionBlockWriter, RefusesATreeTooLargeForItsLengths) {
  pfrc::VersionInfo info;
  pfrc::VersionNode text;
  text.kind = pfrc::VersionNode::Kind::Text;
  text.key = "Comments";
  text.text.assign(70000, 'x');
  info.children.push_back(text);
  EXPECT_THROW(pfrc::BuildVersionBlock(info), pfrc::ScriptError);
}

}  // namespace
