// A bounds-checked reader of ELF64 section headers.
#include "elf_section.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pf/win_errors.h"

namespace pfres {

namespace {

// Opens a file, proves it is a 64-bit ELF image and copies out the contents of one section found
// by name. ReadElfSection goes from the file header to the section header table, from there to the
// name table, and then scans the headers for the name. Fields decodes numbers in the file's byte
// order, so it is built right after the identification bytes are checked. Offsets and sizes pass
// FitsInFile before ReadAt uses them, and File closes the descriptor on whichever return is taken.
constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kSectionHeaderSize = 64;
constexpr std::uint64_t kMaxTableSize = 16u << 20;
constexpr std::uint32_t kSectionNoBits = 8;      // SHT_NOBITS: no bytes in the file
constexpr std::uint32_t kExtendedIndex = 0xFFFF;  // SHN_XINDEX

// Owns the descriptor. A negative one from a failed open is accepted and not closed; copying is
// deleted because two owners would close the same number twice.
class File {
 public:
  explicit File(int fd) : fd_(fd) {}
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Reads exactly `size` bytes at `offset`; an error code, or ERROR_BAD_FORMAT
// when the file ends early (it changed under us).
DWORD ReadAt(int fd, std::uint64_t offset, void* out, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size > 0) {
    // pread may deliver less than was asked for, so the loop advances by what arrived. It takes
    // its own offset and leaves the file position alone, so calls may come in any order.
    const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      return PfErrorFromErrno(errno);
    }
    if (got == 0) return ERROR_BAD_FORMAT;
    bytes += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return ERROR_SUCCESS;
}

// Fields in the byte order the file declares.
class Fields {
 public:
  explicit Fields(bool bigEndian) : bigEndian_(bigEndian) {}
  // `width` is at most 8. The bytes 00 40 give 0x40 as big-endian and 0x4000 as little-endian.
  // Each byte is widened before the shift, which reaches 56 bits.
  std::uint64_t Read(const BYTE* p, int width) const {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      const int shift = bigEndian_ ? 8 * (width - 1 - i) : 8 * i;
      value |= static_cast<std::uint64_t>(p[i]) << shift;
    }
    return value;
  }
  std::uint16_t U16(const BYTE* p) const { return static_cast<std::uint16_t>(Read(p, 2)); }
  std::uint32_t U32(const BYTE* p) const { return static_cast<std::uint32_t>(Read(p, 4)); }
  std::uint64_t U64(const BYTE* p) const { return Read(p, 8); }

 private:
  bool bigEndian_;
};

struct Section {
  std::uint32_t name;
  std::uint32_t type;
  std::uint64_t offset;
  std::uint64_t size;
  std::uint32_t link;
};

// `header` must hold at least 44 bytes. The values are copied as they stand in the file, so
// callers check offset and size before using them.
Section ParseSection(const Fields& fields, const BYTE* header) {
  return {fields.U32(header), fields.U32(header + 4), fields.U64(header + 24),
          fields.U64(header + 32), fields.U32(header + 40)};
}

// Subtracting after the first comparison cannot wrap, while `offset + size` could:
// 0xFFFFFFFFFFFFFFF0 plus 0x20 is 0x10, which would seem to fit.
bool FitsInFile(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

}  // namespace

DWORD ReadElfSection(const char* path, const char* name, std::vector<BYTE>& contents) {
  contents.clear();
  if (!path || !name) return ERROR_INVALID_PARAMETER;
  // Non-blocking, so that a FIFO given as the file does not hang the open.
  File file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd() < 0) return PfErrorFromErrno(errno);
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) return PfErrorFromErrno(errno);
  // A folder opens for reading without an error, so it has to be told apart here.
  if (S_ISDIR(status.st_mode)) return ERROR_ACCESS_DENIED;
  if (!S_ISREG(status.st_mode)) return ERROR_BAD_FORMAT;
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);

  BYTE header[kElfHeaderSize];
  if (fileSize < kElfHeaderSize) return ERROR_BAD_FORMAT;
  if (DWORD error = ReadAt(file.fd(), 0, header, sizeof header)) return error;
  if (std::memcmp(header, "\x7F" "ELF", 4) != 0) return ERROR_BAD_FORMAT;
  if (header[4] != 2 /* ELFCLASS64 */ || header[6] != 1 /* EV_CURRENT */) return ERROR_BAD_FORMAT;
  if (header[5] != 1 && header[5] != 2) return ERROR_BAD_FORMAT;  // little or big endian
  const Fields fields(header[5] == 2);

  const std::uint64_t tableOffset = fields.U64(header + 0x28);
  const std::uint16_t entrySize = fields.U16(header + 0x3A);
  std::uint64_t count = fields.U16(header + 0x3C);
  std::uint64_t namesIndex = fields.U16(header + 0x3E);
  if (tableOffset == 0) return ERROR_RESOURCE_DATA_NOT_FOUND;  // no section headers
  // Entries may be larger than 64 bytes. The declared size is then the step from one header to the
  // next, and the extra bytes are ignored.
  if (entrySize < kSectionHeaderSize) return ERROR_BAD_FORMAT;
  // The count may still have to come from section 0, so this covers just the first header.
  if (!FitsInFile(tableOffset, entrySize, fileSize)) return ERROR_BAD_FORMAT;

  // Section 0 carries the counts that do not fit in the file header.
  BYTE first[kSectionHeaderSize];
  if (DWORD error = ReadAt(file.fd(), tableOffset, first, sizeof first)) return error;
  const Section zero = ParseSection(fields, first);
  if (count == 0) count = zero.size;
  if (namesIndex == kExtendedIndex) namesIndex = zero.link;
  // The division bounds `count` by the space left in the file, so the product after it cannot
  // overflow. With 320 bytes left and 64-byte entries, 5 passes and 6 fails.
  if (count == 0 || count > (fileSize - tableOffset) / entrySize ||
      count * entrySize > kMaxTableSize) {
    return ERROR_BAD_FORMAT;
  }
  if (namesIndex == 0) return ERROR_RESOURCE_DATA_NOT_FOUND;  // sections without names
  if (namesIndex >= count) return ERROR_BAD_FORMAT;

  std::vector<BYTE> table(static_cast<std::size_t>(count * entrySize));
  if (DWORD error = ReadAt(file.fd(), tableOffset, table.data(), table.size())) return error;
  const auto sectionAt = [&](std::uint64_t index) {
    return ParseSection(fields, table.data() + index * entrySize);
  };

  const Section names = sectionAt(namesIndex);
  if (names.type == kSectionNoBits || !FitsInFile(names.offset, names.size, fileSize) ||
      names.size > kMaxTableSize) {
    return ERROR_BAD_FORMAT;
  }
  // An empty name table is allowed: ReadAt then reads nothing and no section name can match.
  std::vector<BYTE> nameTable(static_cast<std::size_t>(names.size));
  if (DWORD error = ReadAt(file.fd(), names.offset, nameTable.data(), nameTable.size())) {
    return error;
  }

  // Comparing the terminator too makes the match exact, so ".pf_version2" is not taken for
  // ".pf_version". The first match decides the result, even when that section is empty or damaged.
  const std::size_t nameLength = std::strlen(name);
  for (std::uint64_t i = 0; i < count; ++i) {
    const Section section = sectionAt(i);
    // The name with its terminator must lie inside the name table.
    if (section.name >= nameTable.size() || nameTable.size() - section.name <= nameLength ||
        std::memcmp(nameTable.data() + section.name, name, nameLength + 1) != 0) {
      continue;
    }
    if (section.type == kSectionNoBits || !FitsInFile(section.offset, section.size, fileSize)) {
      return ERROR_BAD_FORMAT;
    }
    if (section.size == 0) return ERROR_RESOURCE_DATA_NOT_FOUND;
    if (section.size > kMaxSectionSize) return ERROR_BAD_FORMAT;
    // The size limit was applied above, so a damaged header cannot cause an allocation beyond
    // kMaxSectionSize.
    contents.resize(static_cast<std::size_t>(section.size));
    if (DWORD error = ReadAt(file.fd(), section.offset, contents.data(), contents.size())) {
      // A failed read may have filled part of the buffer; callers get an empty vector on failure.
      contents.clear();
      return error;
    }
    return ERROR_SUCCESS;
  }
  return ERROR_RESOURCE_DATA_NOT_FOUND;
}

}  // namespace pfres
