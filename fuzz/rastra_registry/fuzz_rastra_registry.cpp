// Input: a list of formats (description, extension, data-type mask,
// loadable flag), then requests (buffer size, mask, loadable-only flag,
// all-entry title or none, a description to find). Each filter text is
// written into a heap buffer of exactly the requested size, so a write past
// it is caught, and must end inside it; an index must name an entry with
// that description in the text of a buffer big enough for all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rastra_app.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_pos >= m_size; }
  uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  unsigned Word() {
    unsigned v = Byte();
    v |= static_cast<unsigned>(Byte()) << 8;
    return v;
  }
  // A text of up to 31 bytes, without zeros; an empty one becomes "e" when
  // `nonEmpty` (an empty description or title would end the filter text).
  std::string Text(bool nonEmpty = false) {
    std::string text = Texts();
    if (nonEmpty && text.empty()) text = "e";
    return text;
  }
  std::string Texts() {
    std::string text;
    const size_t length = Byte() % 32;
    for (size_t i = 0; i < length && !Empty(); ++i) {
      const char c = static_cast<char>(Byte());
      text.push_back(c ? c : 'z');
    }
    return text;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

class FuzzFormat : public CIStdImageFormat {
 public:
  FuzzFormat(const std::string& description, const std::string& extension, unsigned mask, int loadable)
      : CIImageFormat(description.c_str(), extension.c_str(), mask, -2, 0), m_loadable(loadable) {}
  CIOutputDevice* CreateOutputDevice(int, CXString) override { return nullptr; }
  int CanBeLoaded() override { return m_loadable; }

 private:
  int m_loadable;
};

// The texts before the empty one; aborts when none ends inside `size`.
std::vector<std::string> Split(const char* buffer, size_t size) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (true) {
    if (pos >= size) abort();
    const char* end = static_cast<const char*>(std::memchr(buffer + pos, '\0', size - pos));
    if (!end) abort();
    if (end == buffer + pos) return parts;
    parts.emplace_back(buffer + pos, end);
    pos = static_cast<size_t>(end - buffer) + 1;
  }
}

void Exercise(CIImageFormatRegistry& registry, Reader& in) {
  for (int request = 0; request < 16 && !in.Empty(); ++request) {
    const unsigned size = in.Word() % 2100;
    const unsigned mask = in.Word() | (static_cast<unsigned>(in.Byte()) << 16);
    const int loadableOnly = in.Byte() & 1;
    const bool withAll = in.Byte() & 1;
    const std::string title = in.Text(true);
    const std::string wanted = in.Text();

    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    registry.GetFilter(buffer.get(), size, mask, loadableOnly, withAll ? title.c_str() : nullptr);
    if (size > 0) Split(buffer.get(), size);

    // Against the whole text: the index names an entry with the wanted
    // description, or no entry has it.
    std::vector<char> whole(1 << 16);
    registry.GetFilter(whole.data(), static_cast<unsigned>(whole.size()), mask, loadableOnly,
                       withAll ? title.c_str() : nullptr);
    const std::vector<std::string> parts = Split(whole.data(), whole.size());
    const int index = registry.GetIndex(mask, loadableOnly, CXString(wanted.c_str()), withAll ? 1 : 0);
    // With no format matching, the all-entry's empty pattern list ends the
    // text early: nothing to compare.
    if (withAll && parts.size() < 2) continue;
    const size_t first = withAll ? 2 : 0;
    bool present = false;
    for (size_t i = first; i + 1 < parts.size(); i += 2) present = present || parts[i] == wanted;
    if (!present && index != 0) abort();
    if (present) {
      const size_t at = first + 2 * static_cast<size_t>(index - (withAll ? 2 : 1));
      if (index < (withAll ? 2 : 1) || at >= parts.size() || parts[at] != wanted) abort();
    }

    registry.GetImageFormat(static_cast<int>(in.Byte()) - 8, mask & 0xFFu);
    registry.GetImageFormatDescription(static_cast<int>(in.Byte()) - 8);
    registry.IsDataTypeSupported(static_cast<int>(in.Byte()) - 8, static_cast<int>(mask));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  const int choice = in.Byte();
  if (choice & 1) {
    // The library's own formats.
    CIImageFormatRegistry* registry = rastra_GetApp()->GetImageFormatRegistry();
    if (registry) Exercise(*registry, in);
    return 0;
  }
  CIImageFormatRegistry registry;
  const int count = in.Byte() % 48;
  for (int i = 0; i < count && !in.Empty(); ++i) {
    const std::string description = in.Text(true);
    const std::string extension = in.Text();
    const unsigned mask = in.Word();
    registry.Add(new FuzzFormat(description, extension, mask, in.Byte() & 1));
  }
  Exercise(registry, in);
  return 0;
}
