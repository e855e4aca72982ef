// The ELF64 section reader on made-up files, sound and damaged, and the
// version functions on files that hold no version information.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "elf_section.h"
#include "pf/resources.h"
#include "pf/win_errors.h"

namespace {

// Builds small ELF64 files in memory, damages them one field at a time and checks which error the
// section reader gives. ElfImage lays out a sound file and lets a test overwrite fields, TempFile
// puts the bytes on disk, and Read joins the two with a lookup of ".pf_version". The table of
// cases starts from the same Sample, so each expected error belongs to the change made in that
// case. The last tests go through real paths and the public version functions.
constexpr std::uint32_t kProgBits = 1;
constexpr std::uint32_t kStringTable = 3;
constexpr std::uint32_t kNoBits = 8;

struct SectionSpec {
  std::string name;
  std::uint32_t type;
  std::vector<BYTE> data;
};

// A minimal ELF64 file: header, section contents, the section name table and
// the section headers (0: null, 1..n: the sections, n + 1: the name table).
class ElfImage {
 public:
  // Contents and names are appended first because the headers need their offsets. The header table
  // follows at a multiple of 8, and the file header is filled in last, when the table's offset and
  // count are known.
  ElfImage(const std::vector<SectionSpec>& sections, bool bigEndian = false)
      : bigEndian_(bigEndian), bytes_(64, 0) {
    std::vector<std::uint64_t> offsets;
    // The leading NUL makes name offset 0 the empty name, which the all-zero null header refers
    // to.
    std::vector<BYTE> names(1, 0);
    std::vector<std::uint32_t> nameOffsets;
    for (const SectionSpec& section : sections) {
      offsets.push_back(bytes_.size());
      bytes_.insert(bytes_.end(), section.data.begin(), section.data.end());
      nameOffsets.push_back(static_cast<std::uint32_t>(names.size()));
      names.insert(names.end(), section.name.begin(), section.name.end());
      names.push_back(0);
    }
    const std::uint32_t ownName = static_cast<std::uint32_t>(names.size());
    for (char c : std::string(".shstrtab")) names.push_back(static_cast<BYTE>(c));
    names.push_back(0);
    const std::uint64_t namesOffset = bytes_.size();
    bytes_.insert(bytes_.end(), names.begin(), names.end());
    while (bytes_.size() % 8) bytes_.push_back(0);

    tableOffset_ = bytes_.size();
    // Two more than the given sections: the null header and the name table's own.
    const std::size_t count = sections.size() + 2;
    bytes_.resize(tableOffset_ + count * 64, 0);
    for (std::size_t i = 0; i < sections.size(); ++i) {
      SetSection(i + 1, nameOffsets[i], sections[i].type, offsets[i], sections[i].data.size());
    }
    SetSection(count - 1, ownName, kStringTable, namesOffset, names.size());

    // The remaining identification bytes stay zero from the initial fill. Byte 5 declares the same
    // order that Put writes in.
    const BYTE ident[] = {0x7F, 'E', 'L', 'F', 2, static_cast<BYTE>(bigEndian ? 2 : 1), 1};
    std::copy(std::begin(ident), std::end(ident), bytes_.begin());
    Put(16, 2, 3);     // shared object
    Put(18, 2, 62);    // x86-64
    Put(20, 4, 1);     // version
    Put(0x28, 8, tableOffset_);
    Put(0x34, 2, 64);  // header size
    Put(0x3A, 2, 64);  // section header size
    Put(0x3C, 2, count);
    Put(0x3E, 2, count - 1);
  }

  // Overwrites bytes in place and does not grow the image, so the whole field must lie inside
  // `bytes_`. The low `width` bytes of the value are kept.
  void Put(std::size_t offset, int width, std::uint64_t value) {
    for (int i = 0; i < width; ++i) {
      const int shift = bigEndian_ ? 8 * (width - 1 - i) : 8 * i;
      bytes_[offset + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> shift);
    }
  }
  // Field at `field` of section header `index`.
  void PutSection(std::size_t index, std::size_t field, int width, std::uint64_t value) {
    Put(tableOffset_ + index * 64 + field, width, value);
  }
  // Open to changes, so a test can cut the file short or alter single bytes that have no byte
  // order.
  std::vector<BYTE>& bytes() { return bytes_; }

 private:
  void SetSection(std::size_t index, std::uint32_t name, std::uint32_t type, std::uint64_t offset,
                  std::uint64_t size) {
    PutSection(index, 0, 4, name);
    PutSection(index, 4, 4, type);
    PutSection(index, 24, 8, offset);
    PutSection(index, 32, 8, size);
  }

  bool bigEndian_;
  std::vector<BYTE> bytes_;
  std::size_t tableOffset_ = 0;
};

// A file in the test's own temporary folder, removed afterwards.
class TempFile {
 public:
  explicit TempFile(const std::vector<BYTE>& bytes) {
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder && *folder ? folder : "/tmp") + "/elf-XXXXXX";
    // mkstemp replaces the six X characters in the string itself, so `path_` holds the real name
    // afterwards.
    const int fd = mkstemp(path_.data());
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      // The reader opens the file again by its path, so this descriptor is not needed beyond the
      // write.
      close(fd);
    }
  }
  ~TempFile() { unlink(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// The NUL in the middle shows that contents are copied by length and do not stop like a C string.
const std::vector<BYTE> kPayload = {'v', 'e', 'r', 's', 'i', 'o', 'n', 0, 1, 2, 3};

// The contents fill 64 to 78 and the 34-byte name table ends at 112, where five headers begin; the
// file has 432 bytes. In the name table ".text" is at 1, ".pf_version" at 7, ".bss" at 19 and
// ".shstrtab" at 24.
ElfImage Sample(bool bigEndian = false) {
  return ElfImage({{".text", kProgBits, {0x90, 0x90, 0xC3}},
                   {".pf_version", kProgBits, kPayload},
                   {".bss", kNoBits, {}}},
                  bigEndian);
}

// Takes the image by value, so the caller's copy stays as it was. `contents` is assigned on
// failure as well, which lets tests check that nothing was delivered.
DWORD Read(ElfImage image, std::vector<BYTE>* contents = nullptr) {
  TempFile file(image.bytes());
  std::vector<BYTE> got;
  const DWORD error = pfres::ReadElfSection(file.path(), ".pf_version", got);
  if (contents) *contents = got;
  return error;
}

TEST(ElfSection, FindsTheSectionByName) {
  // The same fields are written in both orders, so a value read in the wrong order would break the
  // lookup.
  for (bool bigEndian : {false, true}) {
    std::vector<BYTE> contents;
    EXPECT_EQ(Read(Sample(bigEndian), &contents), ERROR_SUCCESS);
    EXPECT_EQ(contents, kPayload);
  }
}

TEST(ElfSection, ExtendedSectionCountAndNameIndex) {
  ElfImage image = Sample();
  // Five sections: the counts move into section 0.
  image.Put(0x3C, 2, 0);
  // This index sends the reader to the link field of section 0, set to 4 below, which is the name
  // table. The count of 0 above sends it to the size field, set to 5.
  image.Put(0x3E, 2, 0xFFFF);
  image.PutSection(0, 32, 8, 5);
  image.PutSection(0, 40, 4, 4);
  std::vector<BYTE> contents;
  EXPECT_EQ(Read(image, &contents), ERROR_SUCCESS);
  EXPECT_EQ(contents, kPayload);
}

// `change` is applied to a fresh Sample, and `error` is what the reader must return for the
// result.
struct ElfCase {
  const char* name;
  std::function<void(ElfImage&)> change;
  DWORD error;
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// in place of raw bytes.
void PrintTo(const ElfCase& c, std::ostream* out) { *out << c.name; }

class ElfSectionCases : public ::testing::TestWithParam<ElfCase> {};

TEST_P(ElfSectionCases, ReportsTheError) {
  ElfImage image = Sample();
  GetParam().change(image);
  std::vector<BYTE> contents{1};
  EXPECT_EQ(Read(image, &contents), GetParam().error);
  EXPECT_TRUE(contents.empty());
}

// Sixteen below 2^64, so adding a small size to it wraps round to a small number.
const std::uint64_t kHuge = 0xFFFFFFFFFFFFFFF0ull;

// Sections: 0 null, 1 .text, 2 .pf_version, 3 .bss, 4 .shstrtab.
const ElfCase kElfCases[] = {
    {"NoSuchSection", [](ElfImage& e) { e.PutSection(2, 0, 4, 1); }, ERROR_RESOURCE_DATA_NOT_FOUND},
    {"EmptySection", [](ElfImage& e) { e.PutSection(2, 32, 8, 0); }, ERROR_RESOURCE_DATA_NOT_FOUND},
    {"NoSectionHeaders", [](ElfImage& e) { e.Put(0x28, 8, 0); }, ERROR_RESOURCE_DATA_NOT_FOUND},
    {"NoNameTable", [](ElfImage& e) { e.Put(0x3E, 2, 0); }, ERROR_RESOURCE_DATA_NOT_FOUND},
    {"NameBeyondTheNameTable", [](ElfImage& e) { e.PutSection(2, 0, 4, 0x7FFFFFFF); },
     ERROR_RESOURCE_DATA_NOT_FOUND},
    {"NameRunsOffTheNameTable",
     [](ElfImage& e) { e.PutSection(4, 32, 8, 8); },  // ".pf_version" cut to ".pf_ver"
     ERROR_RESOURCE_DATA_NOT_FOUND},
    {"Class32", [](ElfImage& e) { e.bytes()[4] = 1; }, ERROR_BAD_FORMAT},
    {"UnknownByteOrder", [](ElfImage& e) { e.bytes()[5] = 3; }, ERROR_BAD_FORMAT},
    {"NotElf", [](ElfImage& e) { e.bytes()[1] = 'X'; }, ERROR_BAD_FORMAT},
    {"ShorterThanItsHeader", [](ElfImage& e) { e.bytes().resize(40); }, ERROR_BAD_FORMAT},
    {"TableBeyondTheEnd", [](ElfImage& e) { e.Put(0x28, 8, e.bytes().size()); }, ERROR_BAD_FORMAT},
    {"TableOffsetHuge", [](ElfImage& e) { e.Put(0x28, 8, kHuge); }, ERROR_BAD_FORMAT},
    {"TableCutShort", [](ElfImage& e) { e.bytes().resize(e.bytes().size() - 10); }, ERROR_BAD_FORMAT},
    {"TooManySections", [](ElfImage& e) { e.Put(0x3C, 2, 0xFF00); }, ERROR_BAD_FORMAT},
    {"ExtendedCountTooLarge",
     [](ElfImage& e) {
       // A zero count makes the reader take the count from section 0, where the huge value is put.
       e.Put(0x3C, 2, 0);
       e.PutSection(0, 32, 8, kHuge);
     },
     ERROR_BAD_FORMAT},
    {"SectionHeaderTooSmall", [](ElfImage& e) { e.Put(0x3A, 2, 32); }, ERROR_BAD_FORMAT},
    {"NameTableIndexOutOfRange", [](ElfImage& e) { e.Put(0x3E, 2, 5); }, ERROR_BAD_FORMAT},
    {"NameTableBeyondTheEnd", [](ElfImage& e) { e.PutSection(4, 24, 8, kHuge); }, ERROR_BAD_FORMAT},
    {"NameTableWithoutBytes", [](ElfImage& e) { e.PutSection(4, 4, 4, kNoBits); }, ERROR_BAD_FORMAT},
    {"SectionBeyondTheEnd", [](ElfImage& e) { e.PutSection(2, 32, 8, e.bytes().size()); },
     ERROR_BAD_FORMAT},
    {"SectionOffsetWraps",
     [](ElfImage& e) {
       // Offset plus size wraps to 0x10, inside the file; the case passes only if the reader
       // compares without adding.
       e.PutSection(2, 24, 8, kHuge);
       e.PutSection(2, 32, 8, 0x20);
     },
     ERROR_BAD_FORMAT},
    {"SectionWithoutBytes", [](ElfImage& e) { e.PutSection(2, 4, 4, kNoBits); }, ERROR_BAD_FORMAT},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ElfSectionCases, ::testing::ValuesIn(kElfCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ElfSection, FilesThatCannotBeRead) {
  std::vector<BYTE> contents;
  const std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  EXPECT_EQ(pfres::ReadElfSection((folder + "/missing.so").c_str(), ".pf_version", contents),
            ERROR_FILE_NOT_FOUND);
  // The folder itself is given as the file: it opens, and its file type then decides the error.
  EXPECT_EQ(pfres::ReadElfSection(folder.c_str(), ".pf_version", contents), ERROR_ACCESS_DENIED);
  // A device opens too but is not a regular file, so it is refused before anything is read.
  EXPECT_EQ(pfres::ReadElfSection("/dev/null", ".pf_version", contents), ERROR_BAD_FORMAT);
}

TEST(FileVersionInfo, FilesWithoutVersionInformation) {
  ElfImage withoutVersion({{".text", kProgBits, {0xC3}}});
  const TempFile elf(withoutVersion.bytes());
  // Eleven bytes are fewer than the 64 of an ELF header, so the length alone decides.
  const TempFile text(std::vector<BYTE>{'S', 'T', 'R', 'I', 'N', 'G', 'T', 'A', 'B', 'L', 'E'});
  const std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  const std::string missing = folder + "/missing.so";
  struct Case {
    const char* path;
    DWORD error;
  };
  const Case cases[] = {
      {elf.path(), ERROR_RESOURCE_DATA_NOT_FOUND},
      {text.path(), ERROR_BAD_FORMAT},
      {missing.c_str(), ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A value other than 0 shows that the handle is cleared even when the call fails.
    DWORD handle = 7;
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeA(c.path, &handle), 0u);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(handle, 0u);
    // Larger than the copy header, so the call gets past its length check and reports the file's
    // error.
    BYTE data[64] = {};
    // Clears the error left by the size query, which is the same one expected from the next call.
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoA(c.path, 0, sizeof data, data));
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
