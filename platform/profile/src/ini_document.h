// The parsed form of one INI file and the edits that the profile calls make.
//
// The document keeps the file's bytes as they are and an index of its
// sections and entries (offsets into those bytes). Edits do not change the
// document: each returns the complete new file text, in which every line the
// edit does not touch is kept byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf::ini {

// Files larger than this are not read (and not written): the index would
// need several times the file's size in memory, and no profile file of the
// suite comes anywhere near it.
inline constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// ASCII blanks removed around names and values (CR included, so that a stray
// CR before the line end never becomes part of a value).
bool IsBlank(char c);
std::string_view Trim(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);

// The text of a value as GetPrivateProfileString returns it: one pair of
// matching quotes around it removed.
std::string_view Unquote(std::string_view value);

class Document {
 public:
  // Parses `content` (any bytes; a UTF-8 byte order mark at the start is
  // skipped). Work and memory are linear in the size of the content.
  explicit Document(std::string content);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const std::string& Content() const { return content_; }

  // Index of the first section with this name, or kNotFound.
  std::size_t FindSection(std::string_view name) const;
  // Index of the first entry with this key in the section, or kNotFound.
  std::size_t FindEntry(std::size_t section, std::string_view key) const;
  // The trimmed value of an entry; nullopt for a line without '='.
  std::optional<std::string_view> Value(std::size_t entry) const;
  // The value of a key of a section, nullopt when the section or the key is
  // missing or the key has no value.
  std::optional<std::string_view> Lookup(std::string_view section, std::string_view key) const;

  // Names of all sections, each name once (first spelling), in file order.
  std::vector<std::string_view> SectionNames() const;
  // Names of all keys of a section, each once, in file order.
  std::vector<std::string_view> KeyNames(std::size_t section) const;
  // Every entry of a section as "key=value" (or "key" for a line without
  // '='), in file order.
  std::vector<std::string> SectionEntries(std::size_t section) const;

  std::size_t SectionCount() const { return sections_.size(); }
  std::string_view SectionName(std::size_t section) const;

  // The line end that new lines get: the file's own (the first line end in
  // it), or CR LF for a file without one.
  std::string_view LineEnd() const;

  // Edits; `section`, `key` and the entry lines must be valid (see
  // ValidSectionName and friends). Each returns the new file text, or
  // nullopt when the file would not change.
  std::string WithValue(std::string_view section, std::string_view key, std::string_view value) const;
  std::optional<std::string> WithoutKey(std::string_view section, std::string_view key) const;
  std::optional<std::string> WithoutSection(std::string_view section) const;
  // Replaces the entries of the first section of that name by `lines`
  // (complete line texts without line ends); comment lines stay.
  std::string WithSectionEntries(std::string_view section, const std::vector<std::string>& lines) const;

 private:
  struct Section {
    std::uint32_t headerBegin;  // first byte of the "[name]" line
    std::uint32_t nameBegin, nameEnd;
    std::uint32_t bodyBegin;    // first byte after the header line
    std::uint32_t end;          // first byte of the next section's header line, or the end
    std::uint32_t firstEntry, endEntry;
  };
  struct Entry {
    std::uint32_t lineBegin;
    std::uint32_t keyBegin, keyEnd;
    std::uint32_t valueBegin, valueEnd;  // valueBegin == kNoValue: line without '='
  };
  static constexpr std::uint32_t kNoValue = 0xFFFFFFFFu;

  std::string_view Slice(std::uint32_t begin, std::uint32_t end) const {
    return std::string_view(content_).substr(begin, end - begin);
  }
  std::string_view Key(const Entry& e) const { return Slice(e.keyBegin, e.keyEnd); }
  // First byte after the line that contains `offset` (after its line end).
  std::size_t NextLine(std::size_t offset) const;
  // Text to append after `offset` so that a new line can start there.
  std::string_view BreakBefore(std::size_t offset) const;
  std::string AppendedSection(std::string_view section, const std::vector<std::string>& lines) const;

  std::string content_;
  std::size_t start_ = 0;  // after a byte order mark
  std::vector<Section> sections_;
  std::vector<Entry> entries_;
};

// What the writers accept. A section name may hold anything but a line
// break; a key must be non-empty, hold neither a line break nor '=' and not
// start with '[' or ';' (it would read back as a header or a comment); a
// value may hold anything but a line break. Names are trimmed first.
bool ValidSectionName(std::string_view name);
bool ValidKeyName(std::string_view key);
bool ValidValue(std::string_view value);

// Copies a single value into a caller's buffer: at most size - 1 bytes and a
// zero; returns the bytes copied (size - 1 when cut).
std::uint32_t CopyValue(std::string_view text, char* buffer, std::uint32_t size);
// Copies a list of strings, each followed by a zero and the list by a second
// zero; when it does not fit the last string is cut, the buffer ends in two
// zeros and size - 2 is returned. Otherwise the count excludes the final zero.
std::uint32_t CopyList(const std::vector<std::string_view>& strings, char* buffer, std::uint32_t size);

}  // namespace pf::ini
