/*
 * Checks CString operation by operation, mostly with tables that pair an input with the exact
 * result. The tables lean on the edges: null pointers, negative or too large indexes and counts,
 * empty strings and multi-byte UTF-8. Most tests build fresh strings for a case, but some go on
 * editing one string, so the order of their steps matters. The buffer test in particular carries
 * content and room from one GetBuffer call to the next.
 */
#include "pf/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// "Grün" and "日本" in UTF-8: multi-byte characters that case changes and
// reversal must keep intact.
const char kGruen[] = "Gr\xC3\xBCn";
// Two characters of three bytes each.
const char kNihon[] = "\xE6\x97\xA5\xE6\x9C\xAC";

// Null pointers and counts of zero or less give an empty string, not an error.
TEST(CStringConstruction, GivesTheDocumentedContent) {
  EXPECT_EQ(CString(), "");
  EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(CString("abc"), "abc");
  EXPECT_EQ(CString('x', 3), "xxx");
  EXPECT_EQ(CString('x', 0), "");
  EXPECT_EQ(CString('x', -2), "");
  EXPECT_EQ(CString("abcdef", 4), "abcd");
  EXPECT_EQ(CString("abc", -1), "");
  EXPECT_EQ(CString(nullptr, 5), "");
  EXPECT_EQ(CString(std::string("from std")), "from std");

  // With an explicit length the zero byte is ordinary content, so the string has 3 characters and
  // differs from "a".
  const CString withZero("a\0b", 3);
  EXPECT_EQ(withZero.GetLength(), 3);
  EXPECT_NE(withZero, CString("a"));
  EXPECT_EQ(withZero[2], 'b');
}

TEST(CStringConstruction, AssignmentAndConcatenation) {
  CString s = "one";
  s += ' ';
  s += "two";
  s += CString(" three");
  // Appending null adds nothing: the length stays 3 + 1 + 3 + 6 = 13.
  s += static_cast<const char*>(nullptr);
  EXPECT_EQ(s, "one two three");
  EXPECT_EQ(s.GetLength(), 13);

  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  s = 'z';
  EXPECT_EQ(s, "z");

  const CString a("ab");
  EXPECT_EQ(a + "cd", "abcd");
  EXPECT_EQ("cd" + a, "cdab");
  EXPECT_EQ(a + a, "abab");
  EXPECT_EQ(a + '!', "ab!");
  EXPECT_EQ('<' + a, "<ab");

  // Self-append and copies are independent values.
  CString self("xy");
  // The source is the same string that has to grow, so the append must not read from a buffer it
  // has already replaced.
  self += self;
  EXPECT_EQ(self, "xyxy");
  CString copy = self;
  // Writing to the copy must not show in the original, whether or not the two share storage until
  // then.
  copy.SetAt(0, 'Q');
  EXPECT_EQ(self, "xyxy");
  EXPECT_EQ(copy, "Qyxy");

  self.Empty();
  EXPECT_TRUE(self.IsEmpty());
  EXPECT_STREQ(static_cast<const char*>(self), "");
}

TEST(CStringAccess, IndexesInsideAndOutsideTheString) {
  CString s("abc");
  EXPECT_EQ(s.GetAt(0), 'a');
  EXPECT_EQ(s[2], 'c');
  EXPECT_EQ(s[size_t{1}], 'b');
  // Reading outside the string gives a zero byte, and the SetAt calls at 3 and -1 below change
  // nothing, neither content nor length.
  EXPECT_EQ(s.GetAt(3), '\0');
  EXPECT_EQ(s.GetAt(-1), '\0');
  EXPECT_EQ(s[100u], '\0');
  s.SetAt(1, 'X');
  s.SetAt(3, 'Y');
  s.SetAt(-1, 'Y');
  EXPECT_EQ(s, "aXc");
  EXPECT_STREQ(static_cast<const char*>(s), "aXc");
}

TEST(CStringComparison, OrdersBytesAsUnsigned) {
  // Results are exactly -1, 0 or 1. Bytes count as unsigned, so 0xC3 sorts after 'z'. Ignoring
  // case folds to lower case: "_" (0x5F) is above "A" (0x41) but below "a" (0x61), so that pair
  // gives 1 and then -1. Only ASCII is folded, so the two-byte forms of Ü and ü stay different.
  const struct {
    const char* a;
    const char* b;
    int compare;
    int noCase;
  } cases[] = {
      {"abc", "abc", 0, 0},   {"abc", "abd", -1, -1}, {"abd", "abc", 1, 1},    {"ab", "abc", -1, -1},
      {"abc", "ab", 1, 1},    {"ABC", "abc", -1, 0},  {"abc", "ABD", 1, -1},   {"", "", 0, 0},
      {"", "a", -1, -1},      {"Z", "a", -1, 1},      {"a\xC3", "az", 1, 1},  {"_", "a", -1, -1},
      {"_", "A", 1, -1},       {kGruen, "GR\xC3\xBCN", 1, 0}, {"\xC3\x9C", "\xC3\xBC", -1, -1},
  };
  for (const auto& c : cases) {
    const CString a(c.a);
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(a.Compare(c.b), c.compare);
    EXPECT_EQ(a.CompareNoCase(c.b), c.noCase);
    // Each operator is checked in three forms: two CStrings, a C string on the right and a C
    // string on the left. All must agree with the sign of Compare.
    const CString b(c.b);
    EXPECT_EQ(a == b, c.compare == 0);
    EXPECT_EQ(a == c.b, c.compare == 0);
    EXPECT_EQ(c.a == b, c.compare == 0);
    EXPECT_EQ(a != b, c.compare != 0);
    EXPECT_EQ(a != c.b, c.compare != 0);
    EXPECT_EQ(c.a != b, c.compare != 0);
    EXPECT_EQ(a < b, c.compare < 0);
    EXPECT_EQ(a < c.b, c.compare < 0);
    EXPECT_EQ(c.a < b, c.compare < 0);
    EXPECT_EQ(a > b, c.compare > 0);
    EXPECT_EQ(a > c.b, c.compare > 0);
    EXPECT_EQ(c.a > b, c.compare > 0);
    EXPECT_EQ(a <= b, c.compare <= 0);
    EXPECT_EQ(a <= c.b, c.compare <= 0);
    EXPECT_EQ(c.a <= b, c.compare <= 0);
    EXPECT_EQ(a >= b, c.compare >= 0);
    EXPECT_EQ(a >= c.b, c.compare >= 0);
    EXPECT_EQ(c.a >= b, c.compare >= 0);
  }
  // A null argument compares like an empty string.
  EXPECT_EQ(CString("").Compare(nullptr), 0);
  EXPECT_EQ(CString("a").CompareNoCase(nullptr), 1);
}

TEST(CStringPieces, LeftMidRightClampOutOfRangeArguments) {
  const CString s("abcdef");
  // A negative start becomes 0 while the count is kept, so (-3, 2) gives "ab". The cases with
  // 2147483647 make first + count overflow an int if it is added before clamping.
  const struct {
    int first;
    int count;
    const char* mid;
  } midCases[] = {
      {0, 3, "abc"}, {2, 2, "cd"},  {4, 10, "ef"}, {6, 1, ""},  {7, 1, ""},   {-3, 2, "ab"},
      {2, -1, ""},   {2, 0, ""},    {0, 6, "abcdef"}, {5, 2147483647, "f"}, {2147483647, 2147483647, ""},
  };
  for (const auto& c : midCases) {
    EXPECT_EQ(s.Mid(c.first, c.count), c.mid) << c.first << "," << c.count;
  }
  // A negative n means nothing for Left and Right, but for Mid it means from the start, hence the
  // whole string.
  const struct {
    int n;
    const char* left;
    const char* right;
    const char* midFrom;
  } cases[] = {
      {0, "", "", "abcdef"},   {2, "ab", "ef", "cdef"}, {6, "abcdef", "abcdef", ""},
      {9, "abcdef", "abcdef", ""}, {-1, "", "", "abcdef"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.Left(c.n), c.left) << c.n;
    EXPECT_EQ(s.Right(c.n), c.right) << c.n;
    EXPECT_EQ(s.Mid(c.n), c.midFrom) << c.n;
  }
  EXPECT_EQ(CString().Mid(0, 5), "");
}

TEST(CStringPieces, SpanIncludingAndExcluding) {
  const CString s("123abc456");
  EXPECT_EQ(s.SpanIncluding("0123456789"), "123");
  EXPECT_EQ(s.SpanIncluding("abc"), "");
  // An empty set stops SpanIncluding at the first character and never stops SpanExcluding.
  EXPECT_EQ(s.SpanIncluding(""), "");
  EXPECT_EQ(s.SpanExcluding("abc"), "123");
  EXPECT_EQ(s.SpanExcluding("xyz"), "123abc456");
  EXPECT_EQ(s.SpanExcluding(""), "123abc456");
  // The argument is a set of single characters, not a substring: the "=" at index 3 ends the span.
  EXPECT_EQ(CString("key=value;x").SpanExcluding("=;"), "key");
}

TEST(CStringSearch, FindReverseFindAndFindOneOf) {
  const CString s("a.b.c\\d");
  // The string has 7 bytes, at indexes 0 to 6. A negative start searches from 0, and a start past
  // the end finds nothing.
  const struct {
    char ch;
    int start;
    int found;
  } charCases[] = {{'.', 0, 1}, {'.', 1, 1}, {'.', 2, 3}, {'.', 4, -1}, {'x', 0, -1},
                   {'a', -5, 0}, {'d', 6, 6}, {'d', 7, -1}, {'a', 100, -1}};
  for (const auto& c : charCases) EXPECT_EQ(s.Find(c.ch, c.start), c.found) << c.ch << "@" << c.start;

  // Empty text is found at the start position itself, up to and including the length 7; a start of
  // 8 is past the end and gives -1.
  const struct {
    const char* text;
    int start;
    int found;
  } textCases[] = {{"b.c", 0, 2}, {".", 2, 3}, {"c\\d", 0, 4}, {"zz", 0, -1}, {"a.b.c\\d!", 0, -1},
                   {"", 0, 0},    {"", 3, 3},  {"", 7, 7},     {"", 8, -1},   {"b", 3, -1}};
  for (const auto& c : textCases) EXPECT_EQ(s.Find(c.text, c.start), c.found) << c.text << "@" << c.start;

  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find("c"), 4);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  EXPECT_EQ(s.ReverseFind('a'), 0);
  EXPECT_EQ(s.ReverseFind('q'), -1);
  // The result is the index of the first character that is in the set, here the backslash at 5.
  EXPECT_EQ(s.FindOneOf("\\/"), 5);
  EXPECT_EQ(s.FindOneOf("xyz"), -1);
  EXPECT_EQ(s.FindOneOf(""), -1);
  EXPECT_EQ(CString().Find('a'), -1);
  EXPECT_EQ(CString().ReverseFind('a'), -1);
}

TEST(CStringCase, ChangesAsciiLettersOnly) {
  CString upper(kGruen);
  upper += " straße 1-9 ";
  upper += kNihon;
  CString lower = upper;
  upper.MakeUpper();
  lower.MakeLower();
  // The literal is split after \x9F because a following E would be read as another hex digit. The
  // bytes of ü and ß stay as they were.
  EXPECT_EQ(upper, std::string("GR\xC3\xBCN STRA\xC3\x9F") + "E 1-9 " + kNihon);
  EXPECT_EQ(lower, std::string("gr\xC3\xBCn stra\xC3\x9F") + "e 1-9 " + kNihon);
}

TEST(CStringCase, ReverseKeepsUtf8SequencesWhole) {
  // Characters change places but the bytes inside each one keep their order: the two three-byte
  // characters swap as whole units.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"abc", "cba"},
      {kGruen, "n\xC3\xBCrG"},
      {std::string("a") + kNihon + "b", std::string("b\xE6\x9C\xAC\xE6\x97\xA5") + "a"},
      // Stray bytes that form no sequence are simply reversed.
      {"a\x80\x81", "\x81\x80" "a"},
  };
  for (const auto& c : cases) {
    CString s(c.in);
    s.MakeReverse();
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(CStringTrim, WhiteSpaceOneCharOrASet) {
  // Each side is trimmed on its own copy to show that the other side and the inner spaces are left
  // alone. Vertical tab and form feed count as white space too.
  const struct {
    const char* in;
    const char* left;
    const char* right;
  } whiteSpace[] = {
      {"  \t\r\n x y \v\f ", "x y \v\f ", "  \t\r\n x y"},
      {"", "", ""},
      {" \t ", "", ""},
      {"none", "none", "none"},
  };
  for (const auto& c : whiteSpace) {
    CString left(c.in);
    CString right(c.in);
    left.TrimLeft();
    right.TrimRight();
    EXPECT_EQ(left, c.left) << '"' << c.in << '"';
    EXPECT_EQ(right, c.right) << '"' << c.in << '"';
  }

  CString s("\\\\Software\\bxl\\\\");
  CString t = s;
  // The whole run of the character goes at one end; the backslash inside the text stays.
  s.TrimLeft('\\');
  t.TrimRight('\\');
  EXPECT_EQ(s, "Software\\bxl\\\\");
  EXPECT_EQ(t, "\\\\Software\\bxl");

  CString set("-+-value+-");
  // The argument is a set in which order does not matter, so the mixed run "-+-" is removed
  // completely.
  set.TrimLeft("+-");
  EXPECT_EQ(set, "value+-");
  set.TrimRight("+-");
  EXPECT_EQ(set, "value");
  // An empty or null set leaves this text as it is.
  set.TrimRight("");
  set.TrimLeft(static_cast<const char*>(nullptr));
  EXPECT_EQ(set, "value");
  CString all("xxxx");
  all.TrimRight('x');
  EXPECT_TRUE(all.IsEmpty());
}

TEST(CStringEdit, ReplaceRemoveInsertDelete) {
  // Replace returns the number of replacements. Matches do not overlap, so "aaaa" holds "aa"
  // twice. An empty search text matches nothing, and a null replacement deletes the match.
  const struct {
    const char* in;
    const char* from;
    const char* to;
    int count;
    const char* out;
  } replaceCases[] = {
      {"a\\b\\c", "\\", "/", 2, "a/b/c"},
      {"aaaa", "aa", "a", 2, "aa"},
      {"abc", "b", "bbb", 1, "abbbc"},  // replacements are not searched again
      {"abc", "x", "y", 0, "abc"},
      {"abc", "", "y", 0, "abc"},
      {"abcabc", "abc", "", 2, ""},
      {"abcabc", "bc", nullptr, 2, "aa"},
      {"", "a", "b", 0, ""},
  };
  for (const auto& c : replaceCases) {
    CString s(c.in);
    EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }

  CString chars("a.b.c");
  EXPECT_EQ(chars.Replace('.', ','), 2);
  EXPECT_EQ(chars, "a,b,c");
  EXPECT_EQ(chars.Replace('x', 'y'), 0);
  EXPECT_EQ(chars.Remove(','), 2);
  EXPECT_EQ(chars, "abc");
  EXPECT_EQ(chars.Remove('q'), 0);

  const struct {
    int index;
    const char* out;
  } insertCases[] = {{0, "XYabc"}, {1, "aXYbc"}, {3, "abcXY"}, {9, "abcXY"}, {-4, "XYabc"}};
  // Insert returns the new length: 3 + 2 = 5, and 4 for a single character. An index past the end
  // appends, a negative one inserts in front.
  for (const auto& c : insertCases) {
    CString s("abc");
    EXPECT_EQ(s.Insert(c.index, "XY"), 5);
    EXPECT_EQ(s, c.out) << c.index;
    CString one("abc");
    EXPECT_EQ(one.Insert(c.index, '!'), 4);
  }

  // A negative index is taken as 0 with the count unchanged, so (-2, 2) removes "ab". A count past
  // the end is cut, and one of zero or less removes nothing. The return value is the length that
  // remains.
  const struct {
    int index;
    int count;
    const char* out;
  } deleteCases[] = {{0, 1, "bcdef"}, {2, 2, "abef"}, {4, 10, "abcd"}, {6, 1, "abcdef"},
                     {9, 1, "abcdef"}, {-2, 2, "cdef"}, {1, 0, "abcdef"}, {1, -3, "abcdef"}};
  for (const auto& c : deleteCases) {
    CString s("abcdef");
    EXPECT_EQ(s.Delete(c.index, c.count), static_cast<int>(std::strlen(c.out)));
    EXPECT_EQ(s, c.out) << c.index << "," << c.count;
  }
  CString d("abc");
  // Without a count, one character is removed.
  EXPECT_EQ(d.Delete(1), 2);
  EXPECT_EQ(d, "ac");
}

TEST(CStringFormat, PrintfSemanticsAtAnyLength) {
  CString s;
  s.Format("%d|%5.2f|%s|%c|%x|%%|%-4s|", -12, 3.14159, "text", 'Q', 255u, "ab");
  EXPECT_EQ(s, "-12| 3.14|text|Q|ff|%|ab  |");

  // Longer than any fixed buffer.
  const std::string big(5000, 'x');
  s.Format("[%s]%d", big.c_str(), 7);
  // 5000 characters plus two brackets and one digit.
  EXPECT_EQ(s.GetLength(), 5003);
  EXPECT_EQ(s, "[" + big + "]7");

  // The arguments may be the string's own content.
  CString self("abc");
  // Both pointers lead into the buffer that receives the result, so Format must finish reading its
  // arguments before it overwrites or frees that buffer. The casts pass plain pointers, as %s
  // requires.
  self.Format("%s-%s", static_cast<const char*>(self), static_cast<const char*>(self));
  EXPECT_EQ(self, "abc-abc");
  // The same with 5000 characters, so the result also needs more room than the old content had.
  CString longSelf(big);
  longSelf.Format("%s%s", static_cast<const char*>(longSelf), "!");
  EXPECT_EQ(longSelf, big + "!");

  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
  s.Format("%s", kNihon);
  EXPECT_EQ(s, kNihon);
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer) {
  // Filled by a C-style call, then cut at the first zero byte.
  CString s;
  char* buffer = s.GetBuffer(256);
  ASSERT_NE(buffer, nullptr);
  std::strcpy(buffer, "written");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "written");
  EXPECT_EQ(s.GetLength(), 7);

  // The content so far is in front; an explicit length cuts it.
  buffer = s.GetBuffer(2);
  // Asking for less room than the content needs does not cut it: all 7 bytes are still there.
  EXPECT_EQ(std::string(buffer, 7), "written");
  buffer[0] = 'W';
  s.ReleaseBuffer(5);
  EXPECT_EQ(s, "Writt");

  // Room for minLength bytes and the terminating zero.
  buffer = s.GetBuffer(10);
  std::memset(buffer, 'z', 10);
  // Index 10 is the place of the terminating zero, which ReleaseBuffer without a length needs in
  // order to find the end.
  buffer[10] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, "zzzzzzzzzz");

  // A length past the room handed out is cut to the room.
  buffer = s.GetBuffer(3);
  s.ReleaseBuffer(1000);
  // The string already held 10 characters, so the room is 10 although only 3 were asked for.
  EXPECT_EQ(s.GetLength(), 10);

  buffer = s.GetBufferSetLength(4);
  std::memcpy(buffer, "abcd", 4);
  // GetBufferSetLength sets the length at once, before ReleaseBuffer is called.
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s, "abcd");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "abcd");

  // Growing from 4 to 6 keeps "abcd", so only the two new bytes have to be filled in.
  buffer = s.GetBufferSetLength(6);
  buffer[4] = 'e';
  buffer[5] = 'f';
  s.ReleaseBuffer(6);
  EXPECT_EQ(s, "abcdef");
  // A negative length counts as 0 and empties the string.
  s.GetBufferSetLength(-1);
  s.ReleaseBuffer();
  EXPECT_TRUE(s.IsEmpty());

  // Writing the terminating zero into the middle shortens the string.
  s = "line\r\n";
  buffer = s.GetBuffer(0);
  buffer[4] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, "line");
}

TEST(CStringResources, MissingStringGivesFalseAndEmpty) {
  // The old content shows that a failed load clears the string and does not leave it untouched.
  CString s("previous");
  EXPECT_FALSE(s.LoadString(0xFFFFu));
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
