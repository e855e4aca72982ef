// Counting and cutting UTF-8 text by characters.
#include "pf/utf8.h"

namespace {

bool IsUtf8ContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::size_t PfUtf8Length(std::string_view text) {
  // Leading continuation bytes make a character of their own.
  std::size_t count = !text.empty() && IsUtf8ContinuationByte(text.front()) ? 1 : 0;
  for (char byte : text) {
    if (!IsUtf8ContinuationByte(byte)) ++count;
  }
  return count;
}

std::string_view PfUtf8Prefix(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
    ++end;
    while (end < text.size() && IsUtf8ContinuationByte(text[end])) ++end;
  }
  return text.substr(0, end);
}
