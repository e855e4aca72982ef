// Layout of a module's version information, shared by the resource compiler
// that writes it and the version functions that read it.
//
// The resource compiler emits the version information of a module into the
// ELF section ".pf_version", so that it can be read from the file without
// loading the module. It is a tree of nodes, each laid out as
//
//   offset 0   WORD   total length of the node in bytes, its children included
//   offset 2   WORD   length of the value in bytes
//   offset 4   WORD   type of the value: 0 binary, 1 text (UTF-8, ends in NUL)
//   offset 6          key: UTF-8, ends in NUL
//                     padding to a multiple of 4 (counted from the tree's start)
//                     value
//                     padding to a multiple of 4
//                     children
//
// with every WORD and DWORD little-endian. The root node has the key
// "VS_VERSION_INFO" and the 52-byte fixed file information as its value; its
// children are the blocks "StringFileInfo" (one block per language and code
// page, holding text values) and "VarFileInfo" (the binary value
// "Translation"). Blocks are text nodes without a value.
//
// GetFileVersionInfoA hands the caller a copy of the tree behind a header of
// its own: the four bytes "PFVI" and a DWORD with the number of tree bytes
// that follow. That count is what lets VerQueryValueA, which is given no size,
// check every length against the bytes actually copied.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pfversion {

constexpr char kSectionName[] = ".pf_version";
constexpr char kRootKey[] = "VS_VERSION_INFO";

constexpr std::uint16_t kTypeBinary = 0;
constexpr std::uint16_t kTypeText = 1;

constexpr std::size_t kNodeHeaderSize = 6;
constexpr std::size_t kAlignment = 4;
constexpr std::size_t kMaxNodeLength = 0xFFFF;
// Deeper trees are refused; the standard layout is four levels deep.
constexpr int kMaxDepth = 16;

constexpr std::size_t kFixedInfoSize = 52;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr std::uint32_t kFixedInfoStructVersion = 0x00010000u;

constexpr unsigned char kCopyMagic[4] = {'P', 'F', 'V', 'I'};
constexpr std::size_t kCopyHeaderSize = 8;

constexpr std::size_t AlignUp(std::size_t offset) {
  return (offset + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace pfversion
