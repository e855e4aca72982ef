// The parser on odd lines, and the edits on files with repeated names.
#include "ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using pf::ini::Document;
using pf::ini::kNotFound;

// One row of the lookup table: parse content, look up section and key, compare with expected. The
// content is a std::string so that it can carry zero bytes, and std::nullopt stands for "no
// value", which differs from an empty value.
struct LookupCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST(IniDocument, OddLinesParseAsDocumented) {
  // A line that fails as a header does not end the section above it, so y=2 still belongs to [A].
  // In the zero byte row the length 10 is spelled out, since a plain C string would end after
  // "k=v". In the row with two byte order marks the second one stands before '[', so that line is
  // no header and k=v lies outside any section.
  const LookupCase cases[] = {
      {"a header without ']' is ignored", "[A]\nx=1\n[broken\ny=2\n", "A", "y", "2"},
      {"the name runs to the last ']'", "[a]b] junk\nk=v\n", "A]B", "k", "v"},
      {"text after the header is ignored", "[ x ] ; note\nk=v\n", "x", "k", "v"},
      {"entries before the first section are not read", "k=v\n[A]\n", "A", "k", std::nullopt},
      {"a line without '=' has no value", "[A]\nflag\n", "A", "flag", std::nullopt},
      {"only the first '=' splits", "[A]\nk = a=b \n", "A", "k", "a=b"},
      {"zero bytes are content", std::string("[A]\nk=v\0w\n", 10), "A", "k", std::string("v\0w", 3)},
      {"an empty section name is a name", "[]\nk=v\n", "", "k", "v"},
      {"a lone CR is content", "[A]\nk=a\rb\r\n", "A", "k", "a\rb"},
      {"a comment may be indented", "[A]\n \t;k=v\n", "A", ";k", std::nullopt},
      {"the byte order mark only counts at the start", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nk=v\n", "A", "k",
       std::nullopt},
      {"the last line needs no line end", "[A]\nk=v", "A", "k", "v"},
      {"the first section of a name is read", "[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "j", std::nullopt},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Document document(c.content);
    EXPECT_EQ(document.Lookup(c.section, c.key), c.expected);
  }
}

TEST(IniDocument, ListingsLeaveOutNamesThatCannotBeListed) {
  // An array, not a pointer, so that sizeof counts past the embedded zeros; the 1 taken off is the
  // literal's implicit zero.
  const char content[] = "[]\n=v\n[A\0B]\n[C]\nk\0x=1\n=2\nok=3\nOK=4\n";
  const Document document(std::string(content, sizeof content - 1));
  // The empty name and the one with a zero byte are left out: in a list separated by zeros the
  // first would look like the end and the second like two names.
  EXPECT_EQ(document.SectionNames(), (std::vector<std::string_view>{"C"}));
  const std::size_t c = document.FindSection("c");
  ASSERT_NE(c, kNotFound);
  EXPECT_EQ(document.KeyNames(c), (std::vector<std::string_view>{"ok"}));
  // Entries are whole lines, so "=2" and the repeated OK stay, though KeyNames drops both; only
  // the line with a zero byte is missing.
  EXPECT_EQ(document.SectionEntries(c), (std::vector<std::string>{"=2", "ok=3", "OK=4"}));
}

TEST(IniDocument, EditsOnRepeatedNames) {
  const Document document("[A]\nk=1\nk=2\n[B]\nk=3\n[a]\nk=4\n");
  // The document is const and each edit returns a new text, so every expectation starts from the
  // same content. Here only the first k of the first [A] changes, and it keeps its own spelling.
  EXPECT_EQ(document.WithValue("a", "K", "9"), "[A]\nk=9\nk=2\n[B]\nk=3\n[a]\nk=4\n");
  // Deleting a key removes every line of it in the section that is read, so
  // no second line shows through.
  EXPECT_EQ(document.WithoutKey("A", "k"), "[A]\n[B]\nk=3\n[a]\nk=4\n");
  // Deleting a section removes every section of that name.
  EXPECT_EQ(document.WithoutSection("A"), "[B]\nk=3\n");
  // Both k lines of the first [A] give way to the new entry, while the later [a] is left as it
  // was.
  EXPECT_EQ(document.WithSectionEntries("A", {"n=1"}), "[A]\nn=1\n[B]\nk=3\n[a]\nk=4\n");
  // With nothing to delete the result is std::nullopt, not an unchanged text.
  EXPECT_EQ(document.WithoutKey("C", "k"), std::nullopt);
  EXPECT_EQ(document.WithoutSection("C"), std::nullopt);
}

TEST(IniDocument, WritersRefuseWhatWouldReadBackDifferently) {
  EXPECT_TRUE(pf::ini::ValidSectionName("a]b"));
  EXPECT_FALSE(pf::ini::ValidSectionName("a\nb"));
  EXPECT_TRUE(pf::ini::ValidKeyName(" key with spaces "));
  // The first two are empty once trimmed; "a=b" would read back as key a, "[x" could pass for a
  // header and ";x" for a comment.
  for (const char* key : {"", " ", "a=b", "[x", ";x", "a\rb"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(pf::ini::ValidKeyName(key));
  }
  EXPECT_TRUE(pf::ini::ValidValue("\"quoted\" = ; [anything]"));
  EXPECT_FALSE(pf::ini::ValidValue("a\nb"));
}

}  // namespace
