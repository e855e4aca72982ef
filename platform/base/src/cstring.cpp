// CString: bodies of the members that are not inline.
#include "pf/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Holds the text as bytes in m_text and builds the string operations on std::string and
// string_view. View turns a null argument into empty text, and Clamp brings int positions and
// counts into range, so out-of-range arguments shorten the result instead of throwing. Case
// changes touch ASCII letters only, which leaves the bytes of multi-byte UTF-8 characters intact.
// GetBuffer and GetBufferSetLength hand out the storage itself, and ReleaseBuffer must follow a
// direct write that changes the length.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; }

// A byte that continues a UTF-8 sequence (10xxxxxx).
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Clamps a position or count given as int into [0, limit].
size_t Clamp(int value, size_t limit) {
  if (value <= 0) return 0;
  return std::min(static_cast<size_t>(value), limit);
}

int ToPosition(size_t pos) { return pos == std::string::npos ? -1 : static_cast<int>(pos); }

}  // namespace

CString::CString(const char* text, int length) {
  if (text && length > 0) m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_text.assign(static_cast<size_t>(repeat), ch);
}

int CString::Compare(const char* text) const {
  const int result = std::string_view(m_text).compare(View(text));
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Bytes are compared unsigned, so UTF-8 multi-byte characters sort after ASCII. When the common
// part is equal the shorter string comes first: "AB" against "abc" gives -1.
int CString::CompareNoCase(const char* text) const {
  const std::string_view other = View(text);
  const size_t common = std::min(m_text.size(), other.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char a = FoldAscii(static_cast<unsigned char>(m_text[i]));
    const unsigned char b = FoldAscii(static_cast<unsigned char>(other[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (m_text.size() == other.size()) return 0;
  return m_text.size() < other.size() ? -1 : 1;
}

CString CString::Left(int count) const { return CString(m_text.substr(0, Clamp(count, m_text.size()))); }

CString CString::Mid(int first) const {
  const size_t start = Clamp(first, m_text.size());
  return CString(m_text.substr(start));
}

CString CString::Mid(int first, int count) const {
  const size_t start = Clamp(first, m_text.size());
  // The count is clamped to what remains after start: on "hello", first 3 and count 10 become
  // start 3 and count 2, giving "lo".
  return CString(m_text.substr(start, Clamp(count, m_text.size() - start)));
}

CString CString::Right(int count) const {
  const size_t n = Clamp(count, m_text.size());
  return CString(m_text.substr(m_text.size() - n));
}

CString CString::SpanIncluding(const char* charSet) const {
  // npos, when no byte falls outside the set, makes substr return the whole text. An empty set
  // leads to an empty result.
  const size_t end = m_text.find_first_not_of(View(charSet));
  return CString(m_text.substr(0, end));
}

CString CString::SpanExcluding(const char* charSet) const {
  const size_t end = m_text.find_first_of(View(charSet));
  return CString(m_text.substr(0, end));
}

int CString::Find(char ch, int start) const {
  return ToPosition(m_text.find(ch, static_cast<size_t>(std::max(start, 0))));
}

// A negative start searches from 0, and a start past the end gives -1 even for empty text.
int CString::Find(const char* text, int start) const {
  return ToPosition(m_text.find(View(text), static_cast<size_t>(std::max(start, 0))));
}

int CString::ReverseFind(char ch) const { return ToPosition(m_text.rfind(ch)); }

int CString::FindOneOf(const char* charSet) const { return ToPosition(m_text.find_first_of(View(charSet))); }

void CString::MakeUpper() {
  for (char& c : m_text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
}

void CString::MakeLower() {
  for (char& c : m_text) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
}

void CString::MakeReverse() {
  // Reverse all bytes, then put each multi-byte sequence back in order: in
  // the reversed text a sequence shows as its continuation bytes followed by
  // its lead byte. Stray bytes that form no sequence stay reversed.
  std::reverse(m_text.begin(), m_text.end());
  size_t i = 0;
  while (i < m_text.size()) {
    size_t end = i;
    while (end < m_text.size() && IsContinuationByte(m_text[end])) ++end;
    // For example "aé" is 61 C3 A9, reversed A9 C3 61; the run of continuation bytes ends at the
    // lead byte C3, and reversing those two gives C3 A9 61.
    if (end > i && end < m_text.size() && static_cast<unsigned char>(m_text[end]) >= 0xC0) {
      std::reverse(m_text.begin() + static_cast<std::ptrdiff_t>(i), m_text.begin() + static_cast<std::ptrdiff_t>(end) + 1);
      i = end + 1;
    } else {
      i = end == i ? i + 1 : end;
    }
  }
}

void CString::TrimLeft() { TrimLeft(kWhiteSpace.data()); }

// The index of the first other character is also the number of characters to erase; npos, when the
// text holds nothing else, erases everything.
void CString::TrimLeft(char target) { m_text.erase(0, m_text.find_first_not_of(target)); }

void CString::TrimLeft(const char* targets) { m_text.erase(0, m_text.find_first_not_of(View(targets))); }

void CString::TrimRight() { TrimRight(kWhiteSpace.data()); }

void CString::TrimRight(char target) {
  const size_t last = m_text.find_last_not_of(target);
  m_text.erase(last == std::string::npos ? 0 : last + 1);
}

void CString::TrimRight(const char* targets) {
  const size_t last = m_text.find_last_not_of(View(targets));
  m_text.erase(last == std::string::npos ? 0 : last + 1);
}

int CString::Replace(char oldChar, char newChar) {
  int count = 0;
  for (char& c : m_text) {
    if (c == oldChar) {
      c = newChar;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  const std::string_view from = View(oldText);
  const std::string_view to = View(newText);
  // Empty text would match at every position without moving forward, so the loop below would not
  // end.
  if (from.empty()) return 0;
  size_t pos = m_text.find(from);
  if (pos == std::string::npos) return 0;
  // Build the result in one pass; replacements are not searched again.
  std::string result;
  result.reserve(m_text.size());
  size_t done = 0;
  int count = 0;
  while (pos != std::string::npos) {
    result.append(m_text, done, pos - done);
    result.append(to);
    done = pos + from.size();
    ++count;
    // The search resumes after the match: replacing "aa" by "b" in "aaa" matches at 0, resumes at
    // 2 and yields "ba" with a count of 1.
    pos = m_text.find(from, done);
  }
  result.append(m_text, done, std::string::npos);
  // Swapped in last because oldText and newText may point into m_text.
  m_text.swap(result);
  return count;
}

int CString::Remove(char ch) {
  const size_t before = m_text.size();
  m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
  return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch) {
  m_text.insert(Clamp(index, m_text.size()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  m_text.insert(Clamp(index, m_text.size()), View(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  const size_t start = Clamp(index, m_text.size());
  m_text.erase(start, Clamp(count, m_text.size() - start));
  return GetLength();
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  if (!format) {
    m_text.clear();
    return;
  }
  // Most results fit the stack buffer; longer ones are formatted a second
  // time at their exact size. The arguments may point into this string, so
  // it is replaced only at the end.
  char small[512];
  va_list again;
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  // needed excludes the terminator, so 511 characters fit in small and 512 take the second pass.
  const int needed = std::vsnprintf(small, sizeof small, format, args);
  if (needed < 0) {
    m_text.clear();
  } else if (static_cast<size_t>(needed) < sizeof small) {
    m_text.assign(small, static_cast<size_t>(needed));
  } else {
    std::string result(static_cast<size_t>(needed), '\0');
    // The extra 1 lets the terminator land on the string's own final zero byte.
    std::vsnprintf(result.data(), result.size() + 1, format, again);
    m_text.swap(result);
  }
  va_end(again);
}

// Grows the text to at least minLength and does not shrink it. Added zero bytes count as text
// until ReleaseBuffer: on "abc", GetBuffer(10) gives length 10, and after the caller writes
// "hello" with its terminator, ReleaseBuffer(-1) cuts it to 5.
char* CString::GetBuffer(int minLength) {
  const size_t wanted = Clamp(minLength, static_cast<size_t>(INT32_MAX));
  if (wanted > m_text.size()) m_text.resize(wanted);
  return m_text.data();
}

char* CString::GetBufferSetLength(int length) {
  m_text.resize(Clamp(length, static_cast<size_t>(INT32_MAX)));
  return m_text.data();
}

// A negative newLength keeps the text up to its first zero byte, or all of it when there is none.
// A length above the current size is clamped, so this cannot grow the text.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_text.resize(strnlen(m_text.data(), m_text.size()));
  } else {
    m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
  }
}

// The result tests the pointer, so an empty resource text still counts as found.
BOOL CString::AssignResourceString(const char* text) {
  *this = text;
  return text != nullptr;
}

// Like the overloads below, appends to a copy, so neither operand changes.
CString operator+(const CString& left, const CString& right) {
  CString result(left);
  result += right;
  return result;
}

CString operator+(const CString& left, const char* right) {
  CString result(left);
  result += right;
  return result;
}

CString operator+(const char* left, const CString& right) {
  CString result(left);
  result += right;
  return result;
}

CString operator+(const CString& left, char right) {
  CString result(left);
  result += right;
  return result;
}

CString operator+(char left, const CString& right) {
  CString result(left);
  result += right;
  return result;
}
