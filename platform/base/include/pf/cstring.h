// CString: the framework's byte string with value semantics.
//
// The content is kept byte for byte (the suite's texts are UTF-8); case
// changes and case-blind comparisons touch ASCII letters only, so multi-byte
// characters pass through unchanged. Positions and lengths are byte counts.
// Out-of-range arguments are clamped the way the framework documents it
// (Left, Mid, Right, Delete, Insert), never read or written past the end.
#pragma once

#include <concepts>
#include <cstdarg>
#include <string>
#include <type_traits>
#include <utility>

#include "pf/module.h"
#include "pf/module_resources.h"
#include "pf/win_types.h"
#include "pf_base_export.h"

class PF_BASE_API CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  // A null pointer gives the empty string.
  CString(const char* text) : m_text(text ? text : "") {}
  // `length` bytes of `text` (embedded zero bytes included); a null text or
  // a negative length gives the empty string.
  CString(const char* text, int length);
  // `ch` repeated `repeat` times (none when repeat <= 0).
  CString(char ch, int repeat = 1);
  CString(std::string text) : m_text(std::move(text)) {}
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text) {
    if (text) m_text.assign(text);
    else m_text.clear();
    return *this;
  }
  CString& operator=(char ch) {
    m_text.assign(1, ch);
    return *this;
  }

  // Length in bytes; empty; make empty.
  int GetLength() const { return static_cast<int>(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }

  // The byte at `index`; a position outside the string reads as 0.
  char GetAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_text.size() ? m_text[static_cast<size_t>(index)] : '\0';
  }
  // Any integer type, so that s[i] never competes with indexing the
  // pointer that the conversion to const char* gives.
  template <std::integral Index>
  char operator[](Index index) const {
    if constexpr (std::is_signed_v<Index>) {
      if (index < 0) return '\0';
    }
    return static_cast<unsigned long long>(index) < m_text.size() ? m_text[static_cast<size_t>(index)] : '\0';
  }
  // Replaces the byte at `index`; a position outside the string is ignored.
  void SetAt(int index, char ch) {
    if (index >= 0 && static_cast<size_t>(index) < m_text.size()) m_text[static_cast<size_t>(index)] = ch;
  }

  operator const char*() const { return m_text.c_str(); }

  CString& operator+=(const CString& text) {
    m_text += text.m_text;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text) m_text += text;
    return *this;
  }
  CString& operator+=(char ch) {
    m_text += ch;
    return *this;
  }

  // Byte-wise comparison (bytes as unsigned values; a null pointer counts
  // as the empty string): negative, 0 or positive.
  int Compare(const char* text) const;
  // The same with ASCII letters compared without regard to case.
  int CompareNoCase(const char* text) const;

  // Comparisons of two CStrings take every byte, embedded zeros included.
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_text != b.m_text; }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }
  friend bool operator>(const CString& a, const CString& b) { return a.m_text > b.m_text; }
  friend bool operator<=(const CString& a, const CString& b) { return a.m_text <= b.m_text; }
  friend bool operator>=(const CString& a, const CString& b) { return a.m_text >= b.m_text; }

  // Pieces. Left(n) and Right(n) give at most n bytes; Mid(first) the rest
  // from `first`; Mid(first, count) at most `count` bytes from `first`.
  // Negative values count as 0; a start past the end gives the empty string.
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;

  // Searches: the position found, or -1. A negative start counts as 0.
  int Find(char ch, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  void MakeUpper();
  void MakeLower();
  // Reverses the order of the characters; a UTF-8 sequence stays in order
  // inside itself.
  void MakeReverse();

  // Trimming: white space (space, tab, line feed, vertical tab, form feed,
  // carriage return), one given byte, or any byte of a set.
  void TrimLeft();
  void TrimLeft(char target);
  void TrimLeft(const char* targets);
  void TrimRight();
  void TrimRight(char target);
  void TrimRight(const char* targets);

  // Edits. Each returns the number of replacements or removals, or the new
  // length (Insert, Delete).
  int Replace(char oldChar, char newChar);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // printf formatting of any length. Pass strings as const char* (a CString
  // argument needs a (const char*) cast, as the compiler's format check says).
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  // Direct access to the bytes. GetBuffer gives room for at least
  // `minLength` bytes plus a terminating zero, with the content so far in
  // front; GetBufferSetLength makes the length exactly `length`. After
  // writing, ReleaseBuffer sets the length: up to the first zero byte
  // (newLength < 0), or `newLength` (at most the room handed out).
  char* GetBuffer(int minLength);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // Loads string resource `id` of the module whose code calls this. When
  // the module has no such string the result is FALSE and the string empty.
  __attribute__((always_inline)) BOOL LoadString(UINT id) {
    return AssignResourceString(PfFindResourceString(PfThisModule(), id));
  }

 private:
  BOOL AssignResourceString(const char* text);

  std::string m_text;
};

// Concatenation.
PF_BASE_API CString operator+(const CString& left, const CString& right);
PF_BASE_API CString operator+(const CString& left, const char* right);
PF_BASE_API CString operator+(const char* left, const CString& right);
PF_BASE_API CString operator+(const CString& left, char right);
PF_BASE_API CString operator+(char left, const CString& right);

// Comparisons with a C string (a null pointer compares as the empty string).
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
