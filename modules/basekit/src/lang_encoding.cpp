/*
 * Tells UTF-8 text from code page 932 text and converts the latter. The two parts work in order:
 * text that fails IsValidUtf8 is what the language file code hands to Cp932ToUtf8, and the UTF-8
 * that results can be cut with FirstCharacters without splitting a character. Nothing is kept
 * between calls; each conversion opens and closes its own iconv descriptor.
 */
#include "lang_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace basekit {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // Checked before any later byte is read, since a view need not end in a null: E3 81 at the end
    // has 2 bytes left of 3 and is refused.
    if (static_cast<std::size_t>(end - p) < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (!IsContinuation(p[i])) return false;
    }
    p += length;
  }
  return true;
}

std::string Cp932ToUtf8(std::string_view text) {
  std::string result;
  const iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter only the ASCII part can be trusted.
    for (const char c : text) {
      if (static_cast<unsigned char>(c) < 0x80) {
        result += c;
      } else {
        result += kReplacement;
      }
    }
    return result;
  }

  result.reserve(text.size() + text.size() / 2);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
    // Saved at once, because the append below may allocate and change errno.
    const int error = errno;
    result.append(buffer, static_cast<std::size_t>(out - buffer));
    if (done != static_cast<std::size_t>(-1)) break;
    // The buffer is full but iconv has moved `in` past what it converted, so the next round simply
    // continues there.
    if (error == E2BIG) continue;
    // EILSEQ (no such character) or EINVAL (cut at the end): mark the byte
    // and go on after it.
    result += kReplacement;
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return result;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  // `n` counts characters and `i` bytes: for 61 C3 A9 62 and a count of 2, `i` stops at 3.
  for (std::size_t n = 0; i < text.size() && n < count; ++n) {
    ++i;
    while (i < text.size() && IsContinuation(static_cast<unsigned char>(text[i]))) ++i;
  }
  return text.substr(0, i);
}

}  // namespace basekit
