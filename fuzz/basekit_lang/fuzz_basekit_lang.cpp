// Arbitrary bytes as a language file. Every text that CXLang hands out is
// well-formed UTF-8; a translation read from the file equals what the
// profile calls read from the file's UTF-8 form, cut to 255 characters; and
// a dump leaves a well-formed UTF-8 file holding the entries it wrote.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "basekit_lang.h"
#include "lang_encoding.h"
#include "pf/profile.h"

namespace {

// Aborting makes the fuzzer record the current input as a crash; the message on stderr tells which
// rule broke.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "language file fuzz: %s\n", what);
    std::abort();
  }
}

// The descriptor is never closed: the file has no name on disk and is reached through its /proc
// path, which works only while the descriptor stays open.
int MemoryFile(const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  Check(fd >= 0, "memfd_create");
  return fd;
}

// Replaces the memory file's contents; returns its path.
std::string Rewrite(int fd, const std::string& bytes) {
  // Truncating first matters because a shorter input would otherwise keep the tail of the longer
  // one before it.
  Check(ftruncate(fd, 0) == 0, "ftruncate");
  Check(pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()), "pwrite");
  return "/proc/self/fd/" + std::to_string(fd);
}

// A list of zero-terminated names as the profile calls return it.
std::vector<std::string> Names(const char* section, const std::string& path) {
  std::vector<char> buffer(1 << 16);
  // A null section lists the section names, a null key the keys of one section; the count returned
  // leaves out the list's final terminator.
  const DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                           path.c_str());
  std::vector<std::string> names;
  // Stops after eight names to bound the work per input. For "ab\0c\0" n is 5 and i goes 0, 3, 5,
  // which gives two names.
  for (DWORD i = 0; i < n && names.size() < 8;) {
    const std::string name(buffer.data() + i);
    names.push_back(name);
    i += static_cast<DWORD>(name.size()) + 1;
  }
  return names;
}

// The process id in the name keeps fuzzers running in parallel off each other's file.
std::string DumpFile() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-lang-" + std::to_string(getpid()) + ".lng";
}

void RemoveDumpFile() { ::unlink(DumpFile().c_str()); }

void Dump(const std::string& bytes) {
  // The static registers the removal once per process, however many inputs are dumped. An abort
  // skips exit handlers, so the file of a failed check stays on disk.
  static const bool registered = [] { return std::atexit(RemoveDumpFile) == 0; }();
  (void)registered;
  const std::string path = DumpFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr, "dump file");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  CXLang language(path.c_str());
  const BOOL written = language.WriteSection("Fuzz") && language.WriteString("Key");
  FILE* in = std::fopen(path.c_str(), "rb");
  Check(in != nullptr, "dump file read back");
  std::string after;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) after.append(chunk, n);
  std::fclose(in);
  if (!written) return;
  Check(basekit::IsValidUtf8(after), "dumped file is UTF-8");
  CString text;
  language.SetSection("Fuzz");
  language.TranslateString(&text, "Key");
  Check(std::string(text) == "Key", "dumped entry reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int input = MemoryFile("lang-input");
  static const int converted = MemoryFile("lang-utf8");
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const bool utf8 = basekit::IsValidUtf8(bytes);
  // Bytes that are not valid UTF-8 are taken as code page 932, and the converted text becomes the
  // reference for the comparison below.
  const std::string text = utf8 ? bytes : basekit::Cp932ToUtf8(bytes);
  Check(basekit::IsValidUtf8(text), "conversion gives UTF-8");

  const std::string inputPath = Rewrite(input, bytes);
  const std::string utf8Path = Rewrite(converted, text);
  CXLang language(inputPath.c_str());
  for (const std::string& section : Names(nullptr, utf8Path)) {
    language.SetSection(section.c_str());
    std::vector<std::string> keys = Names(section.c_str(), utf8Path);
    keys.push_back("not a key of the file");
    for (const std::string& key : keys) {
      CString translated;
      Check(language.TranslateString(&translated, key.c_str()) == 1, "translation result");
      Check(basekit::IsValidUtf8(static_cast<const char*>(translated)), "translation is UTF-8");
      std::vector<char> expected(1 << 16);
      // The key is also the default, so a key the profile call does not find is expected to
      // translate to itself.
      GetPrivateProfileStringA(section.c_str(), key.c_str(), key.c_str(), expected.data(),
                               static_cast<DWORD>(expected.size()), utf8Path.c_str());
      const std::string_view cut = basekit::FirstCharacters(expected.data(), CXLang::kMaxTranslation);
      if (key != "not a key of the file") Check(std::string(translated) == cut, "translation as in the UTF-8 form");
    }
  }
  // Sizes 0, 4 and 8 are dumped, 5 is not.
  if (size % 4 == 0) Dump(bytes);  // writes sync the file: only some inputs
  return 0;
}
