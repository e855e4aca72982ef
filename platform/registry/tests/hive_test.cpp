// The hive file format: what is written reads back byte for byte, and a
// damaged or hostile file loses only what is damaged.
#include "hive.h"

#include "pf/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace pf::registry {
namespace {

// The loop variable is unsigned, so a byte such as 0xE6 gives the indexes 14 and 6 and comes out
// as "e6". A signed char would be negative here and index before the table.
std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// A description of a tree that does not depend on the file format.
void Dump(const Key& key, const std::string& indent, std::string& out) {
  // Names and data go in as hex, so a newline or quote inside them cannot make two different trees
  // look alike. Values appear in stored order, so a changed order also shows as a difference.
  for (const Value& value : key.values()) {
    out += indent + "value " + Hex(value.name) + " type " + std::to_string(value.type) + " data " + Hex(value.data) +
           "\n";
  }
  for (const auto& [folded, child] : key.subkeys()) {
    out += indent + "key " + Hex(child->name) + "\n";
    // The deeper indent is the only record of nesting. Without it a child and a sibling of the
    // same name would give the same text.
    Dump(*child, indent + "  ", out);
  }
}

std::string Dump(const Hive& hive) {
  std::string out;
  Dump(hive.root, "", out);
  return out;
}

// Creates the key or finds the existing one. The result refers to a key inside the hive, so
// changes made through it show up in hive.root, and the hive has to outlive it.
Key& Make(Hive& hive, const KeyPath& path) {
  Key* key = nullptr;
  bool created = false;
  EXPECT_EQ(hive.Create(path, &key, &created), ERROR_SUCCESS);
  return *key;
}

// Takes ints so that values above 127, such as 0xFE, can be listed without a cast. Zeros are kept
// because the string is built byte by byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The tree is compared through Dump, which knows nothing of the file format, so an error made
// alike by the writer and the reader still shows.
TEST(HiveFormat, EveryNameAndByteReadsBackUnchanged) {
  std::string all_bytes;
  for (int i = 0; i < 256; ++i) all_bytes.push_back(static_cast<char>(i));

  Hive hive;
  // The explicit length keeps the closing zero: 11 characters and the zero make 12. Built from the
  // bare literal, the string would stop before it.
  hive.SetValue(hive.root, "root value", REG_SZ, std::string("at the root\0", 12));
  Key& qiv = Make(hive, {"Software", "Bxl", "Qiv"});
  hive.SetValue(qiv, "", REG_SZ, std::string("default\0", 8));
  hive.SetValue(qiv, "Build", REG_BINARY, "Build 248");
  hive.SetValue(qiv, "ColorSpace", REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12}));
  hive.SetValue(qiv, "Empty binary", REG_BINARY, "");
  hive.SetValue(qiv, "Empty text", REG_SZ, "");
  hive.SetValue(qiv, "No terminator", REG_SZ, "abc");
  hive.SetValue(qiv, "Inner zeros", REG_SZ, std::string("a\0b\0\0", 5));
  // Two bytes cannot fill the eight digits of a dword: line, so the value has to be written in a
  // form that keeps both its type and its length of 2.
  hive.SetValue(qiv, "Short dword", REG_DWORD, Bytes({1, 2}));
  hive.SetValue(qiv, "Expand", REG_EXPAND_SZ, std::string("%TEMP%\\x\0", 10));
  // The largest 32-bit type number, which takes eight hex digits.
  hive.SetValue(qiv, "Big type", 0xFFFFFFFFu, "z");
  hive.SetValue(qiv, "All bytes", REG_BINARY, all_bytes);
  hive.SetValue(qiv, "All bytes text", REG_SZ, all_bytes + '\0');
  // The data mixes valid UTF-8 with bytes that are not: 0xFF occurs in no UTF-8 text, and C0 80 is
  // an overlong form of zero. The length 9 also takes in the literal's own closing zero, so the
  // data ends in two zeros.
  hive.SetValue(qiv, "\xE6\x97\xA5\xE6\x9C\xAC", REG_SZ, std::string("\xE8\xAA\x9E \xFF\xC0\x80\0", 9));
  hive.SetValue(qiv, "quote\" back\\slash =@[x]\t\x01", REG_SZ, std::string("\"\\\r\n\0", 5));
  // The file writes the default value as a bare @, so a value really named "@" must stay distinct
  // from it.
  hive.SetValue(qiv, "@", REG_SZ, std::string("not the default\0", 16));
  Make(hive, {"Odd % [names] \"q\" ;#", "\x7F\x01\xFF", " spaced ", "\xE3\x81\x82"});
  // A key with neither values nor subkeys must still get its own line, or it would vanish on
  // reading.
  Make(hive, {"Software", "Bxl", "Empty"});

  const std::string text = WriteHive(hive, "HKEY_CURRENT_USER");
  const Hive back = ParseHive(text);
  EXPECT_EQ(Dump(back), Dump(hive));
  EXPECT_EQ(back.key_count(), hive.key_count());
  EXPECT_EQ(back.value_count(), hive.value_count());
  // Writing the parsed hive again must give the same text, so repeated load and save cycles do not
  // alter the file.
  EXPECT_EQ(WriteHive(back, "HKEY_CURRENT_USER"), text);
}

TEST(HiveFormat, WritesReadableText) {
  Hive hive;
  Key& qiv = Make(hive, {"Software", "Bxl", "Qiv"});
  // The data is 13 bytes with its closing zero. The sz: form leaves that zero out and doubles the
  // backslash.
  hive.SetValue(qiv, "Name", REG_SZ, std::string("C:\\scans \xE6\x97\xA5\0", 13));
  hive.SetValue(qiv, "ColorSpace", REG_DWORD, Bytes({1, 0, 0, 0}));
  hive.SetValue(qiv, "MainWinRc", REG_BINARY, Bytes({0, 1, 0xFE}));
  hive.SetValue(qiv, "", REG_SZ, std::string("d\0", 2));
  const std::string text = WriteHive(hive, "HKEY_CURRENT_USER");
  // Each search includes the newlines on both sides, so it matches a whole line and not a piece of
  // a longer one.
  EXPECT_NE(text.find("\n[Software\\Bxl\\Qiv]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\"Name\"=sz:\"C:\\\\scans \xE6\x97\xA5\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\"ColorSpace\"=dword:00000001\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\"MainWinRc\"=binary:00 01 fe\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n@=sz:\"d\"\n"), std::string::npos) << text;
}

TEST(HiveFormat, ReadsHandWrittenText) {
  const Hive hive = ParseHive(
      "# comment\r\n"
      "\"top\"=dword:0000002A\r\n"
      "\n"
      "[software\\BXL]\r\n"
      "@=sz:\"x\\x41\\x42\"\r\n"
      "\"Data\"=binary:0A 0b\r\n"
      "\"Multi\"=hex(7):61 00 00\r\n"
      "[Software\\Bxl\\Qiv]\n"
      "[]\n"
      "\"again top\"=hex(0):\n");
  // A value line ahead of any key line belongs to the root, and the later "[]" line leads back to
  // it.
  const Value* top = hive.root.FindValue("TOP");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->type, REG_DWORD);
  // 0000002A is 42. The file shows the highest digit first, while the data holds the lowest byte
  // first.
  EXPECT_EQ(top->data, Bytes({42, 0, 0, 0}));
  ASSERT_NE(hive.root.FindValue("again top"), nullptr);
  EXPECT_EQ(hive.root.FindValue("again top")->type, REG_NONE);

  const Key* bxl = hive.Find({"Software", "bxl"});
  ASSERT_NE(bxl, nullptr);
  EXPECT_EQ(bxl->name, "BXL");  // first spelling kept
  ASSERT_NE(bxl->FindValue(""), nullptr);
  // The reader turns \x41\x42 into "AB" and adds the closing zero that sz: implies, which makes
  // four bytes.
  EXPECT_EQ(bxl->FindValue("")->data, std::string("xAB\0", 4));
  EXPECT_EQ(bxl->FindValue("data")->data, Bytes({10, 11}));
  EXPECT_EQ(bxl->FindValue("multi")->type, REG_MULTI_SZ);
  EXPECT_NE(hive.Find({"SOFTWARE", "BXL", "QIV"}), nullptr);
}

// A bad line between good ones: the good ones are all read, the bad one not.
TEST(HiveFormat, MalformedLinesAreSkipped) {
  // The binary entries show how strict the form is: two digits per byte, exactly one space between
  // bytes and none at the end. A dword needs exactly eight digits, and a type in hex() at most
  // eight.
  const char* const bad_lines[] = {
      "\"bad\"=sz:\"unterminated",
      "\"bad\"=sz:\"a\"trailing",
      "\"bad\"=sz:\"escape \\q\"",
      "\"bad\"=sz:\"cut escape \\x4\"",
      "\"bad\"=sz:",
      "\"bad\"=dword:123",
      "\"bad\"=dword:123456789",
      "\"bad\"=dword:1234567g",
      "\"bad\"=binary:0g",
      "\"bad\"=binary:001",
      "\"bad\"=binary:00  11",
      "\"bad\"=binary:00 ",
      "\"bad\"=hex(zz):00",
      "\"bad\"=hex(123456789):00",
      "\"bad\"=hex(1:00",
      "\"bad\"=text:\"a\"",
      "\"bad\"",
      "\"bad\"=",
      "bad=sz:\"a\"",
      "\"bad\\x00name\"=sz:\"a\"",
      " \"bad\"=sz:\"a\"",
      "\xFF\xFE",
  };
  for (const char* bad : bad_lines) {
    SCOPED_TRACE(bad);
    const Hive hive = ParseHive(std::string("[K]\n\"before\"=dword:00000001\n") + bad +
                                "\n\"after\"=dword:00000002\n[L]\n\"next\"=binary:ff\n");
    const Key* k = hive.Find({"K"});
    ASSERT_NE(k, nullptr);
    EXPECT_NE(k->FindValue("before"), nullptr);
    EXPECT_NE(k->FindValue("after"), nullptr);
    EXPECT_EQ(k->FindValue("bad"), nullptr);
    // The count catches a bad line stored under some other name, which the search for "bad" would
    // miss, such as the entry with a zero inside its name.
    EXPECT_EQ(k->values().size(), 2u);
    ASSERT_NE(hive.Find({"L"}), nullptr);
    EXPECT_NE(hive.Find({"L"})->FindValue("next"), nullptr);
  }
}

// The values under a key line that cannot be read are dropped rather than
// given to the key above it; the next good key line starts afresh.
TEST(HiveFormat, DamagedKeyLineLosesOnlyItsOwnValues) {
  // Covers empty path parts, broken or cut % escapes, and escapes that would put a zero or a
  // backslash inside a name.
  const char* const bad_headers[] = {
      "[unterminated",      "[a\\\\b]",        "[\\a]",         "[a\\]",
      "[bad%zz]",           "[bad%0]",         "[nul%00]",      "[back%5cslash]",
      "[]trailing",
  };
  for (const char* header : bad_headers) {
    SCOPED_TRACE(header);
    const Hive hive = ParseHive(std::string("[A]\n\"a\"=dword:00000001\n") + header +
                                "\n\"lost\"=dword:00000002\n[B]\n\"b\"=dword:00000003\n");
    ASSERT_NE(hive.Find({"A"}), nullptr);
    EXPECT_EQ(hive.Find({"A"})->values().size(), 1u);
    // The orphaned value must not fall back to the root either, which matters most for
    // "[]trailing", as it begins like the root's own line.
    EXPECT_EQ(hive.root.values().size(), 0u);
    ASSERT_NE(hive.Find({"B"}), nullptr);
    EXPECT_NE(hive.Find({"B"})->FindValue("b"), nullptr);
    // Only A and B exist, so no part of a refused path was created, such as "back" from the
    // escaped backslash.
    EXPECT_EQ(hive.key_count(), 2u);
  }
}

TEST(HiveFormat, NamesAndDepthWithinLimits) {
  std::string deepest = "[k";
  // The loop starts at 1 because the first level is already in the string, so the path has exactly
  // kMaxDepth parts.
  for (std::size_t i = 1; i < kMaxDepth; ++i) deepest += "\\k";
  const Hive ok = ParseHive(deepest + "]\n\"v\"=dword:00000001\n");
  EXPECT_EQ(ok.key_count(), kMaxDepth);
  EXPECT_EQ(ok.value_count(), 1u);

  const Hive too_deep = ParseHive(deepest + "\\k]\n\"v\"=dword:00000001\n");
  // Zero keys, not kMaxDepth: the path is refused as a whole, before its upper levels are created.
  EXPECT_EQ(too_deep.key_count(), 0u);
  EXPECT_EQ(too_deep.value_count(), 0u);

  const std::string longest(kMaxKeyNameChars, 'n');
  EXPECT_EQ(ParseHive("[" + longest + "]\n").key_count(), 1u);
  EXPECT_EQ(ParseHive("[" + longest + "n]\n").key_count(), 0u);
  // The limit counts characters, not bytes.
  std::string japanese;
  // Each character takes three bytes, so this name is three times as long in bytes as the limit in
  // characters.
  for (std::size_t i = 0; i < kMaxKeyNameChars; ++i) japanese += "\xE3\x81\x82";
  EXPECT_EQ(ParseHive("[" + japanese + "]\n").key_count(), 1u);
}

TEST(HiveFormat, KeyCountIsBounded) {
  std::string text;
  for (std::size_t i = 0; i < kMaxHiveKeys + 10; ++i) text.append("[k").append(std::to_string(i)).append("]\n");
  text += "[k0]\n\"still read\"=dword:00000001\n";
  const Hive hive = ParseHive(text);
  EXPECT_EQ(hive.key_count(), kMaxHiveKeys);
  // Numbering starts at 0, so the key numbered kMaxHiveKeys is the first that no longer fits.
  EXPECT_EQ(hive.Find({std::string("k").append(std::to_string(kMaxHiveKeys))}), nullptr);
  ASSERT_NE(hive.Find({"k0"}), nullptr);
  // A full hive still accepts lines for keys it already has; the limit stops only new ones.
  EXPECT_NE(hive.Find({"k0"})->FindValue("still read"), nullptr);
}

TEST(HiveFormat, TextPastTheSizeLimitIsIgnoredWithItsCutLine) {
  std::string text = "\"first\"=dword:00000001\n";
  const std::size_t line_start = kMaxHiveFileBytes - 100;
  // The 3 stands for "; " and the newline, so the comment line ends exactly at line_start, 100
  // bytes before the limit.
  text += "; " + std::string(line_start - text.size() - 3, '.') + "\n";
  // This line begins inside the limit and ends beyond it. It must be dropped whole, not stored as
  // a shorter value.
  text += "\"cut\"=binary:";
  while (text.size() < kMaxHiveFileBytes + 100) text += "00 ";
  text += "00\n\"after\"=dword:00000002\n";
  const Hive hive = ParseHive(text);
  EXPECT_NE(hive.root.FindValue("first"), nullptr);
  EXPECT_EQ(hive.root.FindValue("cut"), nullptr);
  EXPECT_EQ(hive.root.FindValue("after"), nullptr);
}

TEST(HiveTree, DeleteRules) {
  Hive hive;
  Key& b = Make(hive, {"A", "B"});
  hive.SetValue(b, "one", REG_DWORD, Bytes({1, 0, 0, 0}));
  hive.SetValue(b, "two", REG_DWORD, Bytes({2, 0, 0, 0}));
  hive.SetValue(b, "three", REG_DWORD, Bytes({3, 0, 0, 0}));
  EXPECT_EQ(hive.DeleteValue(b, "TWO"), ERROR_SUCCESS);
  EXPECT_EQ(hive.DeleteValue(b, "two"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(b.values().size(), 2u);
  // Removing the middle value moves "three" from index 2 to 1, and the lookup by name below must
  // follow that move.
  EXPECT_EQ(b.values()[1].name, "three");
  ASSERT_NE(b.FindValue("three"), nullptr);
  EXPECT_EQ(b.FindValue("three")->data, Bytes({3, 0, 0, 0}));

  EXPECT_EQ(hive.DeleteKey({"A"}), ERROR_ACCESS_DENIED);
  EXPECT_EQ(hive.DeleteKey({}), ERROR_ACCESS_DENIED);
  EXPECT_EQ(hive.DeleteKey({"A", "C"}), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(hive.DeleteKey({"X", "B"}), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(hive.DeleteKey({"a", "b"}), ERROR_SUCCESS);
  // Deleting the key took its two remaining values with it, and the count has to drop by both.
  EXPECT_EQ(hive.value_count(), 0u);
  EXPECT_EQ(hive.DeleteKey({"A"}), ERROR_SUCCESS);
  EXPECT_EQ(hive.key_count(), 0u);
}

}  // namespace
}  // namespace pf::registry
