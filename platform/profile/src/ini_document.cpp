/*
 * Parses INI text once into tables of offsets and answers lookups and edits from them. The
 * constructor splits the text into sections and entries, each section owning one contiguous range
 * of the entry table, in file order. Most lookups return views into the document's own text, so
 * they must not outlive it. The edits leave the document unchanged and return the complete new
 * text, pieced together from untouched slices and the changed lines. The free functions at the end
 * check names and values before a write and pack results into fixed-size buffers.
 */
#include "ini_document.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace pf::ini {

namespace {

// Folds ASCII only, whatever the locale, so the bytes of UTF-8 characters pass through unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Must fold case exactly as EqualNoCase does: names that compare equal need equal hashes, or the
// set would let duplicates through.
struct NoCaseHash {
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 1469598103934665603ull;
    for (char c : s) {
      h ^= static_cast<unsigned char>(LowerAscii(c));
      h *= 1099511628211ull;
    }
    return h;
  }
};
struct NoCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};
using NoCaseSet = std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual>;

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A name that can stand in a zero-separated list.
bool Listable(std::string_view s) { return !s.empty() && s.find('\0') == std::string_view::npos; }

}  // namespace

// The carriage return counts as blank, which is how the CR of a CR LF line end disappears from
// names and values. The line feed does not, as lines are already split there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the argument's storage; text of blanks only gives an empty view.
std::string_view Trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Removes one pair only: ''a'' becomes 'a'. A lone quote or two different ones stay, and the
// length check keeps a single quote from matching itself.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

Document::Document(std::string content) : content_(std::move(content)) {
  const char* base = content_.data();
  // Offsets are 32-bit; the loader never hands over more than kMaxFileBytes.
  const std::size_t n = std::min(content_.size(), kMaxFileBytes);
  // Skips a UTF-8 byte order mark, which would otherwise hide the '[' of a header on the first
  // line. The text keeps the mark, so edits write it back.
  if (n >= 3 && std::memcmp(base, "\xEF\xBB\xBF", 3) == 0) start_ = 3;

  std::size_t pos = start_;
  while (pos < n) {
    const void* nl = std::memchr(base + pos, '\n', n - pos);
    const std::size_t lineEnd = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : n;
    const std::size_t next = nl ? lineEnd + 1 : n;
    std::size_t b = pos;
    std::size_t e = lineEnd;
    while (b < e && IsBlank(base[b])) ++b;
    while (e > b && IsBlank(base[e - 1])) --e;

    if (b == e || base[b] == ';') {
      // blank line or comment
    } else if (base[b] == '[') {
      // The name runs to the last ']' of the line; a line without one is no
      // header and is ignored.
      const void* close = ::memrchr(base + b + 1, ']', e - b - 1);
      if (close) {
        // Blanks inside the brackets are not part of the name: "[ Main ]" is the section Main.
        std::size_t nb = b + 1;
        std::size_t ne = static_cast<std::size_t>(static_cast<const char*>(close) - base);
        while (nb < ne && IsBlank(base[nb])) ++nb;
        while (ne > nb && IsBlank(base[ne - 1])) --ne;
        // A section ends where the next header line begins. The last one keeps the end of the
        // text, set when it was added.
        if (!sections_.empty()) sections_.back().end = static_cast<std::uint32_t>(pos);
        const auto entryCount = static_cast<std::uint32_t>(entries_.size());
        // The entry range starts empty. Entries are only ever added to the newest section, which
        // keeps each range contiguous.
        sections_.push_back(Section{static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(nb),
                                    static_cast<std::uint32_t>(ne), static_cast<std::uint32_t>(next),
                                    static_cast<std::uint32_t>(n), entryCount, entryCount});
      }
    } else if (!sections_.empty()) {
      // Lines before the first section belong to none and are never read.
      Entry entry{static_cast<std::uint32_t>(pos), 0, 0, kNoValue, kNoValue};
      // The first '=' splits the line, so "a = b=c" has the key a and the value "b=c". A line
      // without one becomes an entry whose key is the whole trimmed line and which has no value,
      // unlike "a=", whose value is empty.
      const void* eq = std::memchr(base + b, '=', e - b);
      std::size_t ke = e;
      if (eq) {
        ke = static_cast<std::size_t>(static_cast<const char*>(eq) - base);
        std::size_t vb = ke + 1;
        while (vb < e && IsBlank(base[vb])) ++vb;
        entry.valueBegin = static_cast<std::uint32_t>(vb);
        entry.valueEnd = static_cast<std::uint32_t>(e);
        while (ke > b && IsBlank(base[ke - 1])) --ke;
      }
      entry.keyBegin = static_cast<std::uint32_t>(b);
      entry.keyEnd = static_cast<std::uint32_t>(ke);
      entries_.push_back(entry);
      sections_.back().endEntry = static_cast<std::uint32_t>(entries_.size());
    }
    pos = next;
  }
}

// The first section of a name wins; later ones of the same name are not seen by lookups.
std::size_t Document::FindSection(std::string_view name) const {
  name = Trim(name);
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (EqualNoCase(SectionName(i), name)) return i;
  }
  return kNotFound;
}

// Does no range check: the index must be below the number of sections.
std::string_view Document::SectionName(std::size_t section) const {
  const Section& s = sections_[section];
  return Slice(s.nameBegin, s.nameEnd);
}

// The first of several equal keys wins. An empty key is never found, though a line such as "=x"
// does make an entry with one.
std::size_t Document::FindEntry(std::size_t section, std::string_view key) const {
  key = Trim(key);
  if (key.empty() || section >= sections_.size()) return kNotFound;
  const Section& s = sections_[section];
  for (std::size_t i = s.firstEntry; i < s.endEntry; ++i) {
    if (EqualNoCase(Key(entries_[i]), key)) return i;
  }
  return kNotFound;
}

std::optional<std::string_view> Document::Value(std::size_t entry) const {
  const Entry& e = entries_[entry];
  if (e.valueBegin == kNoValue) return std::nullopt;
  return Slice(e.valueBegin, e.valueEnd);
}

// An empty result covers a missing section, a missing key and a key line without '='; "key=" gives
// an empty value instead.
std::optional<std::string_view> Document::Lookup(std::string_view section, std::string_view key) const {
  const std::size_t s = FindSection(section);
  if (s == kNotFound) return std::nullopt;
  const std::size_t e = FindEntry(s, key);
  if (e == kNotFound) return std::nullopt;
  return Value(e);
}

// Keeps file order and the first spelling of a repeated name. Empty names and names holding a zero
// are left out, since they would break up a zero-separated list.
std::vector<std::string_view> Document::SectionNames() const {
  std::vector<std::string_view> names;
  NoCaseSet seen;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const std::string_view name = SectionName(i);
    if (Listable(name) && seen.insert(name).second) names.push_back(name);
  }
  return names;
}

std::vector<std::string_view> Document::KeyNames(std::size_t section) const {
  std::vector<std::string_view> names;
  if (section >= sections_.size()) return names;
  NoCaseSet seen;
  const Section& s = sections_[section];
  for (std::size_t i = s.firstEntry; i < s.endEntry; ++i) {
    const std::string_view key = Key(entries_[i]);
    if (Listable(key) && seen.insert(key).second) names.push_back(key);
  }
  return names;
}

// Rebuilds each line from its parts, so "a = 1" comes out as "a=1", while quotes stay. Unlike
// KeyNames, it keeps repeated keys.
std::vector<std::string> Document::SectionEntries(std::size_t section) const {
  std::vector<std::string> lines;
  if (section >= sections_.size()) return lines;
  const Section& s = sections_[section];
  for (std::size_t i = s.firstEntry; i < s.endEntry; ++i) {
    std::string line(Key(entries_[i]));
    if (const auto value = Value(i)) {
      line += '=';
      line += *value;
    }
    if (Listable(line)) lines.push_back(std::move(line));
  }
  return lines;
}

// The first line break decides for the whole file; text without one gets CR LF.
std::string_view Document::LineEnd() const {
  const std::size_t nl = content_.find('\n');
  if (nl == std::string::npos) return "\r\n";
  return (nl > 0 && content_[nl - 1] == '\r') ? std::string_view("\r\n") : std::string_view("\n");
}

std::size_t Document::NextLine(std::size_t offset) const {
  const std::size_t nl = content_.find('\n', offset);
  return nl == std::string::npos ? content_.size() : nl + 1;
}

// Gives the line end missing before an insertion when the last line is unterminated. Nothing is
// added at the very start, so an empty file, or one with only a byte order mark, gets no blank
// first line.
std::string_view Document::BreakBefore(std::size_t offset) const {
  return (offset > start_ && content_[offset - 1] != '\n') ? LineEnd() : std::string_view();
}

std::string Document::AppendedSection(std::string_view section, const std::vector<std::string>& lines) const {
  const std::string_view eol = LineEnd();
  std::string out = content_;
  out += BreakBefore(content_.size());
  out += '[';
  out += section;
  out += ']';
  out += eol;
  for (const std::string& line : lines) {
    out += line;
    out += eol;
  }
  return out;
}

// Adds a section, rewrites an entry or inserts one, depending on what exists. Section and key are
// matched as lookups match them, so the line changed is the one a lookup reads.
std::string Document::WithValue(std::string_view section, std::string_view key, std::string_view value) const {
  section = Trim(section);
  key = Trim(key);
  const std::size_t s = FindSection(section);
  if (s == kNotFound) {
    std::string line(key);
    line += '=';
    line += value;
    return AppendedSection(section, {line});
  }
  const std::string_view all(content_);
  const std::size_t e = FindEntry(s, key);
  std::string out;
  if (e != kNotFound) {
    // Rewrite the line in place, keeping the key as spelt in the file and
    // the line's own line end.
    const Entry& entry = entries_[e];
    // For "k = 1\r\n" beginning at offset 10, NextLine gives 17 and the two steps back give 15, so
    // the tail copied below starts with the old CR LF. On an unterminated last line nothing is
    // stepped over. Indentation and the blanks around '=' are not kept.
    std::size_t textEnd = NextLine(entry.keyBegin);
    if (textEnd > entry.lineBegin && content_[textEnd - 1] == '\n') {
      --textEnd;
      if (textEnd > entry.lineBegin && content_[textEnd - 1] == '\r') --textEnd;
    }
    out.reserve(content_.size() + value.size());
    out += all.substr(0, entry.lineBegin);
    out += Key(entry);
    out += '=';
    out += value;
    out += all.substr(textEnd);
    return out;
  }
  // A new key goes after the section's last entry, or right after its header.
  const Section& sec = sections_[s];
  // Comments and blank lines after the last entry thus stay behind the new key.
  const std::size_t at =
      sec.endEntry > sec.firstEntry ? NextLine(entries_[sec.endEntry - 1].keyBegin) : sec.bodyBegin;
  out += all.substr(0, at);
  out += BreakBefore(at);
  out += key;
  out += '=';
  out += value;
  out += LineEnd();
  out += all.substr(at);
  return out;
}

// Removes every repeat of the key in the section, or a later one would become visible to lookups.
// An empty result means there was nothing to remove.
std::optional<std::string> Document::WithoutKey(std::string_view section, std::string_view key) const {
  const std::size_t s = FindSection(section);
  if (s == kNotFound) return std::nullopt;
  key = Trim(key);
  const std::string_view all(content_);
  const Section& sec = sections_[s];
  std::string out;
  std::size_t copied = 0;
  bool changed = false;
  for (std::size_t i = sec.firstEntry; i < sec.endEntry; ++i) {
    const Entry& entry = entries_[i];
    if (!EqualNoCase(Key(entry), key)) continue;
    // Here copied marks how far the text has been dealt with. Entries are in file order, so the
    // difference cannot go negative.
    out += all.substr(copied, entry.lineBegin - copied);
    copied = NextLine(entry.keyBegin);
    changed = true;
  }
  if (!changed) return std::nullopt;
  out += all.substr(copied);
  return out;
}

std::optional<std::string> Document::WithoutSection(std::string_view section) const {
  section = Trim(section);
  const std::string_view all(content_);
  std::string out;
  std::size_t copied = 0;
  bool changed = false;
  // Every section of that name goes, so that no later one shows through.
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& sec = sections_[i];
    if (!EqualNoCase(SectionName(i), section)) continue;
    // Of two adjacent sections with this name, the second copies nothing here, as its header
    // begins where the first ended.
    out += all.substr(copied, sec.headerBegin - copied);
    copied = sec.end;
    changed = true;
  }
  if (!changed) return std::nullopt;
  out += all.substr(copied);
  return out;
}

std::string Document::WithSectionEntries(std::string_view section, const std::vector<std::string>& lines) const {
  section = Trim(section);
  const std::size_t s = FindSection(section);
  if (s == kNotFound) return AppendedSection(section, lines);

  const Section& sec = sections_[s];
  const std::string_view all(content_);
  // The body's lines other than entries (comments, blank lines, lines that
  // are neither) stay; the new entries go after the last of them that is not
  // blank, so that blank lines separating the next section stay in place.
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  std::size_t keptBeforeNew = 0;
  std::size_t entry = sec.firstEntry;
  for (std::size_t pos = sec.bodyBegin; pos < sec.end;) {
    const std::size_t next = std::min<std::size_t>(NextLine(pos), sec.end);
    // Entries are in file order and start at line starts, so one cursor is enough to tell entry
    // lines from the rest.
    if (entry < sec.endEntry && entries_[entry].lineBegin == pos) {
      ++entry;
    } else {
      kept.emplace_back(pos, next);
      std::string_view text = all.substr(pos, next - pos);
      // Trim does not remove a line feed, so with it a blank line would count as text.
      if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
      // For a body of a comment, "a=1" and a blank line, two lines are kept and this becomes 1:
      // the new entries go between comment and blank line.
      if (!Trim(text).empty()) keptBeforeNew = kept.size();
    }
    pos = next;
  }

  const std::string_view eol = LineEnd();
  std::string out(all.substr(0, sec.bodyBegin));
  for (std::size_t i = 0; i < keptBeforeNew; ++i) {
    out += all.substr(kept[i].first, kept[i].second - kept[i].first);
  }
  // A header or comment ending the file without a line end would otherwise run into the first new
  // entry.
  if (out.size() > start_ && out.back() != '\n') out += eol;
  for (const std::string& line : lines) {
    out += line;
    out += eol;
  }
  for (std::size_t i = keptBeforeNew; i < kept.size(); ++i) {
    out += all.substr(kept[i].first, kept[i].second - kept[i].first);
  }
  out += all.substr(sec.end);
  return out;
}

// A ']' is allowed, because a header's name is read up to the last one on its line.
bool ValidSectionName(std::string_view name) { return !HasLineBreak(name); }

// Trims first, as WithValue does, so " ;x" is judged by its ';', which would be read back as a
// comment.
bool ValidKeyName(std::string_view key) {
  key = Trim(key);
  return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != '[' &&
         key.front() != ';';
}

bool ValidValue(std::string_view value) { return !HasLineBreak(value); }

// Returns the length without the zero: "hello" into 4 bytes gives "hel" and 3. With size 0 the
// buffer is not touched.
std::uint32_t CopyValue(std::string_view text, char* buffer, std::uint32_t size) {
  if (size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

// For "abc" and "de", 8 bytes hold everything and 7 is returned. With 7 bytes the first name
// leaves pos at 4, one byte of room takes the 'd', zeros go to 5 and 6, and 5 is returned.
std::uint32_t CopyList(const std::vector<std::string_view>& strings, char* buffer, std::uint32_t size) {
  if (size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  // pos <= size - 1 holds throughout: a string is copied whole only when its
  // zero and the list's final zero fit after it.
  std::size_t pos = 0;
  for (std::string_view s : strings) {
    if (pos + s.size() + 2 > size) {
      // Cut here. When the previous string filled all but the last byte, its
      // own zero already stands at size - 2.
      const std::size_t room = pos <= size - 2 ? size - 2 - pos : 0;
      // The room is always less than the string's length here, so the copy stays inside the
      // string.
      std::memcpy(buffer + pos, s.data(), room);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + pos, s.data(), s.size());
    pos += s.size();
    buffer[pos++] = '\0';
  }
  buffer[pos] = '\0';
  // An empty list ends in two zeros as well; the second byte exists because size 1 was handled
  // above.
  if (pos == 0) buffer[1] = '\0';
  return static_cast<std::uint32_t>(pos);
}

}  // namespace pf::ini
