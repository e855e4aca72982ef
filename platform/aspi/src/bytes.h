// Big-endian fields of SCSI command blocks and data.
#pragma once

#include <cstddef>
#include <vector>

#include "pf/win_types.h"

namespace pf::aspi {

// Reads beyond the end give 0 instead of failing, here and in the other readers, so a short
// command block looks like one with zero fields. Callers that must tell the two apart check the
// size first. Bytes 01 2C read as 300.
inline DWORD Be16(const std::vector<BYTE>& b, std::size_t at) {
  return at + 2 <= b.size() ? (DWORD{b[at]} << 8) | b[at + 1] : 0;
}
inline DWORD Be24(const std::vector<BYTE>& b, std::size_t at) {
  return at + 3 <= b.size() ? (DWORD{b[at]} << 16) | (DWORD{b[at + 1]} << 8) | b[at + 2] : 0;
}
inline DWORD Be32(const std::vector<BYTE>& b, std::size_t at) {
  return at + 4 <= b.size()
             ? (DWORD{b[at]} << 24) | (DWORD{b[at + 1]} << 16) | (DWORD{b[at + 2]} << 8) | b[at + 3]
             : 0;
}
inline BYTE At(const std::vector<BYTE>& b, std::size_t at) { return at < b.size() ? b[at] : 0; }

// The writers do no bounds check: the vector must already hold every byte of the field. Bits above
// the field's width are dropped.
inline void PutBe16(std::vector<BYTE>& b, std::size_t at, DWORD v) {
  b[at] = static_cast<BYTE>(v >> 8);
  b[at + 1] = static_cast<BYTE>(v);
}
inline void PutBe24(std::vector<BYTE>& b, std::size_t at, DWORD v) {
  b[at] = static_cast<BYTE>(v >> 16);
  b[at + 1] = static_cast<BYTE>(v >> 8);
  b[at + 2] = static_cast<BYTE>(v);
}
inline void PutBe32(std::vector<BYTE>& b, std::size_t at, DWORD v) {
  b[at] = static_cast<BYTE>(v >> 24);
  b[at + 1] = static_cast<BYTE>(v >> 16);
  b[at + 2] = static_cast<BYTE>(v >> 8);
  b[at + 3] = static_cast<BYTE>(v);
}
// A text field padded with spaces.
inline void PutText(std::vector<BYTE>& b, std::size_t at, std::size_t width, const char* text) {
  // The whole field is blanked first, so a shorter text needs no padding of its own. A longer one
  // is cut at width, and no terminating zero is stored.
  for (std::size_t i = 0; i < width; ++i) b[at + i] = ' ';
  for (std::size_t i = 0; i < width && text[i]; ++i) b[at + i] = static_cast<BYTE>(text[i]);
}

}  // namespace pf::aspi
