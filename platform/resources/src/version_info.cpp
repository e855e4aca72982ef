// Version information of module files: read from their ".pf_version"
// section, queried as a length-checked tree.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "elf_section.h"
#include "pf/resources.h"
#include "pf/win_errors.h"
#include "version_format.h"
#include "version_query.h"

// The tree stores little-endian values, and VerQueryValueA hands out the
// fixed block and the translations in place.
static_assert(std::endian::native == std::endian::little,
              "version values are returned in place as little-endian data");

namespace pfres {

namespace {

// Positions are offsets from the start of the tree, not from the node, and hold together only
// after ParseNode has returned true.
struct Node {
  std::size_t end = 0;  // one past the node
  std::uint16_t type = 0;
  std::size_t keyOffset = 0;
  std::size_t keyLength = 0;
  std::size_t valueOffset = 0;
  std::size_t valueLength = 0;
  std::size_t childrenOffset = 0;
};

// A view over bytes owned by the caller. ParseNode checks a single node, Check applies it to the
// whole tree, and FindChild uses it again to step through siblings.
class Tree {
 public:
  Tree(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

  // The node at `offset`, which must lie before `limit` (its parent's end).
  bool ParseNode(std::size_t offset, std::size_t limit, Node& node) const {
    // Testing `offset > limit` first keeps the subtraction from wrapping, and the six header bytes
    // must be there before Word reads them.
    if (offset > limit || limit - offset < pfversion::kNodeHeaderSize) return false;
    const std::size_t length = Word(offset);
    node.valueLength = Word(offset + 2);
    node.type = Word(offset + 4);
    // The lower bound also makes the sibling loops advance: a node of length 0 would leave them at
    // the same offset forever.
    if (length < pfversion::kNodeHeaderSize || length > limit - offset) return false;
    if (node.type != pfversion::kTypeBinary && node.type != pfversion::kTypeText) return false;
    node.end = offset + length;
    node.keyOffset = offset + pfversion::kNodeHeaderSize;
    // The search stops at the node's end, so a key cannot borrow its terminator from the next
    // node. A node of exactly six bytes has no key and is refused.
    const void* terminator =
        std::memchr(data_ + node.keyOffset, 0, node.end - node.keyOffset);
    if (!terminator) return false;
    node.keyLength = static_cast<std::size_t>(static_cast<const BYTE*>(terminator) -
                                              (data_ + node.keyOffset));
    // For the root, the key starts at 6 and its 15 characters and NUL end at 22, so the value
    // starts at 24. With 52 bytes of value the children start at 76.
    node.valueOffset = pfversion::AlignUp(node.keyOffset + node.keyLength + 1);
    // The padding after the key counts as part of the node even when there is no value: a node
    // that ends before the aligned offset is refused.
    if (node.valueOffset > node.end || node.valueLength > node.end - node.valueOffset) return false;
    if (node.type == pfversion::kTypeText && node.valueLength > 0 &&
        data_[node.valueOffset + node.valueLength - 1] != 0) {
      return false;
    }
    // Rounding up can put this past `end` when there are no children; the loops over children then
    // do not run.
    node.childrenOffset = pfversion::AlignUp(node.valueOffset + node.valueLength);
    return true;
  }

  // Checks the node at `offset` and everything below it.
  bool Check(std::size_t offset, std::size_t limit, int depth) const {
    // The root has depth 0, so the limit bounds the recursion on a tree built to nest deeply.
    Node node;
    if (depth > pfversion::kMaxDepth || !ParseNode(offset, limit, node)) return false;
    for (std::size_t child = node.childrenOffset; child < node.end;) {
      Node next;
      // ParseNode supplies the child's end for the step to its sibling; Check parses the child
      // again and goes below it. Fewer than six bytes left over after the last child make the
      // whole tree invalid.
      if (!ParseNode(child, node.end, next) || !Check(child, node.end, depth + 1)) return false;
      child = pfversion::AlignUp(next.end);
    }
    return true;
  }

  // The child of `parent` whose key is `name`, compared without regard to case.
  bool FindChild(const Node& parent, std::string_view name, Node& found) const {
    // `found` is overwritten for each child tried, so it means something only when the result is
    // true. Among equal keys the first wins.
    for (std::size_t child = parent.childrenOffset; child < parent.end;) {
      if (!ParseNode(child, parent.end, found)) return false;
      if (KeyEquals(found, name)) return true;
      child = pfversion::AlignUp(found.end);
    }
    return false;
  }

  // Only ASCII letters are folded. Other UTF-8 bytes must match exactly, and the locale plays no
  // part.
  bool KeyEquals(const Node& node, std::string_view name) const {
    if (node.keyLength != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (Lower(static_cast<char>(data_[node.keyOffset + i])) != Lower(name[i])) return false;
    }
    return true;
  }

  std::uint32_t Dword(std::size_t offset) const {
    return static_cast<std::uint32_t>(Word(offset)) |
           (static_cast<std::uint32_t>(Word(offset + 2)) << 16);
  }
  const BYTE* At(std::size_t offset) const { return data_ + offset; }
  std::size_t size() const { return size_; }

 private:
  // Built from single bytes, so the offset needs no alignment. There is no bounds check: the
  // caller must know that both bytes exist.
  std::uint16_t Word(std::size_t offset) const {
    return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
  }
  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

  const BYTE* data_;
  std::size_t size_;
};

}  // namespace

DWORD QueryVersionTree(const BYTE* data, std::size_t size, const char* subBlock,
                       const BYTE** value, UINT* length) {
  const Tree tree(data, size);
  Node node;
  // The root may end before `size`, and bytes after it are not looked at. A copy cut short of the
  // root's declared length fails here.
  if (!tree.Check(0, size, 0) || !tree.ParseNode(0, size, node)) return ERROR_INVALID_DATA;
  // The value length is tested before Dword reads the signature, so those four bytes are known to
  // lie inside the value.
  if (!tree.KeyEquals(node, pfversion::kRootKey) || node.type != pfversion::kTypeBinary ||
      node.valueLength != pfversion::kFixedInfoSize ||
      tree.Dword(node.valueOffset) != pfversion::kFixedInfoSignature) {
    return ERROR_INVALID_DATA;
  }

  // Path components are separated by backslashes; "\\" alone names the root.
  std::string_view path(subBlock);
  // For "\VarFileInfo\Translation" the leading separator gives an empty name, which is skipped,
  // and two lookups follow. Doubled and trailing separators are skipped likewise, and an empty
  // path leaves the root selected.
  while (!path.empty()) {
    const std::size_t separator = path.find('\\');
    const std::string_view name = path.substr(0, separator);
    // Without the npos case, `separator + 1` would wrap to 0 and the last name would be looked up
    // again without end.
    path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
    if (name.empty()) continue;
    // FindChild writes its result while still reading the parent's end, so the two must be
    // separate nodes.
    Node child;
    if (!tree.FindChild(node, name, child)) return ERROR_RESOURCE_NAME_NOT_FOUND;
    node = child;
  }
  // A text node without a value reads as the empty text: its key's terminator.
  *value = node.valueLength == 0 && node.type == pfversion::kTypeText
               ? tree.At(node.keyOffset + node.keyLength)
               : tree.At(node.valueOffset);
  *length = static_cast<UINT>(node.valueLength);
  return ERROR_SUCCESS;
}

}  // namespace pfres

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<BYTE> section;
  if (const DWORD error = pfres::ReadElfSection(fileName, pfversion::kSectionName, section)) {
    SetLastError(error);
    return 0;
  }
  // The section is neither empty nor above kMaxSectionSize, so the sum fits a DWORD.
  return static_cast<DWORD>(pfversion::kCopyHeaderSize + section.size());
}

// Reads the file afresh and copies the section without checking the tree; that happens at each
// VerQueryValueA.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD /*handle*/, DWORD length, LPVOID data) {
  if (!fileName || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Without room for the header, the subtraction below would wrap to a huge size.
  if (length < pfversion::kCopyHeaderSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::vector<BYTE> section;
  if (const DWORD error = pfres::ReadElfSection(fileName, pfversion::kSectionName, section)) {
    SetLastError(error);
    return FALSE;
  }
  // A smaller buffer gets the start of the tree; the header says how much.
  const std::size_t copied = std::min<std::size_t>(length - pfversion::kCopyHeaderSize, section.size());
  auto* out = static_cast<BYTE*>(data);
  std::memcpy(out, pfversion::kCopyMagic, sizeof pfversion::kCopyMagic);
  // The count goes out low byte first: 300 is 0x12C and becomes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<BYTE>(copied >> (8 * i));
  std::memcpy(out + pfversion::kCopyHeaderSize, section.data(), copied);
  return TRUE;
}

// `block` must have at least the eight header bytes. The result points into it, so it lasts only
// as long as the block.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* bytes = static_cast<const BYTE*>(block);
  if (std::memcmp(bytes, pfversion::kCopyMagic, sizeof pfversion::kCopyMagic) != 0) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  // Widening before the shift matters for the top byte: 0x80 or more shifted by 24 would not fit
  // an int.
  const std::size_t size = static_cast<std::size_t>(bytes[4]) | (static_cast<std::size_t>(bytes[5]) << 8) |
                           (static_cast<std::size_t>(bytes[6]) << 16) |
                           (static_cast<std::size_t>(bytes[7]) << 24);
  // Locals take the result first, so the caller's variables stay untouched when the query fails.
  const BYTE* value = nullptr;
  UINT valueLength = 0;
  if (const DWORD error = pfres::QueryVersionTree(bytes + pfversion::kCopyHeaderSize, size,
                                                  subBlock, &value, &valueLength)) {
    SetLastError(error);
    return FALSE;
  }
  *buffer = const_cast<BYTE*>(value);
  // For a text value the length includes its terminating NUL.
  if (length) *length = valueLength;
  return TRUE;
}
