// Arbitrary bytes as an INI file: through the parser, every query and the
// copies into callers' buffers, the edits (checked by reading their result
// back), and the public calls on a real file.
#include "ini_document.h"
#include "pf/profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace pf::ini;

// Aborts rather than returning an error, because the fuzzer keeps an input only when the process
// dies on it.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "profile fuzz: %s\n", what);
    std::abort();
  }
}

// Copies into buffers of exactly the given size, so that the sanitizer sees
// any write past them.
void CopyAtSizes(const std::vector<std::string_view>& list, std::string_view value) {
  // Size 0 still gets a one-byte allocation, but the callee is told 0, so its result is not
  // checked. Sizes 1 to 3 leave little or no room beyond the terminators.
  for (std::uint32_t size : {0u, 1u, 2u, 3u, 7u, 64u, 4096u}) {
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    const std::uint32_t n = CopyList(list, buffer.get(), size);
    // The bound is size - 1, the last index of the buffer, so reading buffer[n] stays inside it.
    // For size 7, n may be at most 6.
    if (size >= 2) Check(n <= size - 2 + 1 && buffer[n] == '\0', "list end");
    const std::uint32_t m = CopyValue(value, buffer.get(), size);
    if (size) Check(m < size && buffer[m] == '\0', "value end");
  }
}

// Each edit yields a whole new text, which is parsed afresh and queried, so the edits don't build
// on one another. Names that fail the validity tests are skipped.
void Edits(const Document& document, std::string_view section, std::string_view key) {
  if (!ValidSectionName(section) || !ValidKeyName(key)) return;
  // The outer blanks are deliberate: the value must read back trimmed, as "set by the fuzzer".
  const std::string value = " set by the fuzzer ";

  const Document set(document.WithValue(section, key, value));
  Check(set.Lookup(section, key) == std::optional<std::string_view>(Trim(value)), "value written is read");

  // An empty result means there is no edited text to check.
  if (const auto removed = document.WithoutKey(section, key)) {
    Check(!Document(*removed).Lookup(section, key).has_value(), "deleted key is gone");
  }
  if (const auto removed = document.WithoutSection(section)) {
    Check(Document(*removed).FindSection(section) == kNotFound, "deleted section is gone");
  }
  // The blanks around the equals sign must be gone on reading: "b = 2" comes back as "b=2".
  const std::vector<std::string> lines{"a=1", "b = 2"};
  const Document replaced(document.WithSectionEntries(section, lines));
  const std::size_t s = replaced.FindSection(section);
  Check(s != kNotFound, "replaced section exists");
  Check(replaced.SectionEntries(s) == std::vector<std::string>{"a=1", "b=2"}, "replaced entries");
}

// The process id keeps fuzzers running side by side off each other's file.
std::string TempFile() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-profile-" + std::to_string(getpid()) + ".ini";
}

// Declared early because TempPath registers it and it calls TempPath in turn.
void RemoveTempFile();

const std::string& TempPath() {
  // The string is never deleted, so it is still valid when the exit handler reads it. The static
  // initializer runs once, so the handler is registered once.
  static const std::string* path = [] {
    auto* p = new std::string(TempFile());
    std::atexit(RemoveTempFile);
    return p;
  }();
  return *path;
}

void RemoveTempFile() { ::unlink(TempPath().c_str()); }

void PublicCalls(const std::string& content) {
  const std::string& path = TempPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  char buffer[256];
  // A null section asks for the section names, separated by zeros; building a string from the
  // buffer keeps just the first.
  GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path.c_str());
  const std::string first(buffer);  // the first section name
  GetPrivateProfileStringA(first.c_str(), nullptr, "", buffer, sizeof buffer, path.c_str());
  const std::string key(buffer);
  // Size 5 leaves room for four characters and the terminator, so even "default" has to be cut.
  GetPrivateProfileStringA(first.c_str(), key.c_str(), "default", buffer, 5, path.c_str());
  GetPrivateProfileIntA(first.c_str(), key.c_str(), 7, path.c_str());
  GetPrivateProfileSectionA(first.c_str(), buffer, sizeof buffer, path.c_str());
  // Writes sync the file to disk, so only some inputs take that road.
  if (!key.empty() && content.size() % 4 == 0 && WritePrivateProfileStringA(first.c_str(), key.c_str(), "x", path.c_str())) {
    GetPrivateProfileStringA(first.c_str(), key.c_str(), "", buffer, sizeof buffer, path.c_str());
    Check(std::strcmp(buffer, "x") == 0, "public write is read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const Document document(content);

  const std::vector<std::string_view> sections = document.SectionNames();
  CopyAtSizes(sections, content);
  for (std::size_t i = 0; i < sections.size() && i < 16; ++i) {
    const std::size_t s = document.FindSection(sections[i]);
    Check(s != kNotFound, "listed section is found");
    const std::vector<std::string_view> keys = document.KeyNames(s);
    const std::vector<std::string> entries = document.SectionEntries(s);
    // These views point into entries, which must outlive them.
    std::vector<std::string_view> entryViews(entries.begin(), entries.end());
    CopyAtSizes(entryViews, sections[i]);
    for (std::size_t k = 0; k < keys.size() && k < 16; ++k) {
      Check(document.FindEntry(s, keys[k]) != kNotFound, "listed key is found");
      if (const auto value = document.Lookup(sections[i], keys[k])) CopyAtSizes(keys, Unquote(*value));
    }
    if (i < 2) Edits(document, sections[i], keys.empty() ? std::string_view("k") : keys.front());
  }
  // Runs even for input without sections, where the edit has to create the section.
  Edits(document, "Fuzz", "k");
  PublicCalls(content);
  return 0;
}
