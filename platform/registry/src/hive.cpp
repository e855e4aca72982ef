/*
 * Keeps a registry hive as a tree of keys and converts it to and from line-based text. WriteHive
 * walks the tree depth first, giving each key's line, its values and then its subkeys. ParseHive
 * goes line by line, remembers the current key and builds through Hive::Create and Hive::SetValue,
 * so parsed input meets the same name and count limits as direct calls. The Append functions and
 * the Cursor-based readers mirror each other, so a new escape or type prefix is needed on both
 * sides. Values, their position index and the hive's counts must change together.
 */
#include "hive.h"

#include "pf/registry.h"

#include <cstdint>

namespace pf::registry {
namespace {

// Length of the well-formed UTF-8 sequence of two to four bytes that starts at
// s[i], or 0 when there is none (overlong forms, surrogates and code points
// past U+10FFFF are not well-formed).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  // The usual continuation range; the branches below narrow it for the leads where the second byte
  // alone decides validity. E0 80 80 fails because 80 is below A0 (overlong), and ED A0 80 fails
  // because A0 is above 9F (a surrogate).
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end when a sequence is
  // cut off at the end of the text.
  if (s.size() - i < length) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// Characters of a UTF-8 text: every byte that does not continue a sequence.
std::size_t CharCount(std::string_view s) {
  std::size_t count = 0;
  for (char c : s) {
    // Continuation bytes have the form 10xxxxxx, so masking with C0 gives 80 for them alone. The
    // bytes 41 C3 A9 count as two characters.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool HasNameLength(std::string_view name, std::size_t max_chars) {
  // A character takes at most four bytes; the byte bound keeps a text of
  // continuation bytes alone from passing.
  return name.size() <= 4 * max_chars && CharCount(name) <= max_chars;
}

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char byte) {
  out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 0x0F]);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes from 0x80 up pass here too, so AppendText tests separately for the ASCII range.
bool IsPlainByte(unsigned char c) { return c >= 0x20 && c != 0x7F; }

// Copies a text, keeping well-formed UTF-8 and readable ASCII as they are;
// `escape` writes each other byte, and each byte of `special`, escaped.
template <typename Escape>
void AppendText(std::string& out, std::string_view text, std::string_view special, Escape escape) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A high byte that starts no well-formed sequence gives 0 and is escaped alone; the scan then
    // resumes at the very next byte, so valid text after a stray byte is still kept readable.
    const std::size_t sequence = c >= 0x80 ? Utf8SequenceLength(text, i) : 0;
    if (sequence) {
      out.append(text.substr(i, sequence));
      i += sequence;
      continue;
    }
    if (c < 0x80 && IsPlainByte(c) && special.find(static_cast<char>(c)) == std::string_view::npos) {
      out.push_back(static_cast<char>(c));
    } else {
      escape(c);
    }
    ++i;
  }
}

// Key names in a key line: '%' and bytes that are not readable text become
// %HH; the backslash cannot occur in a key name.
void AppendKeyName(std::string& out, std::string_view name) {
  // The percent sign is escaped as %25, so that a literal one is not taken for an escape on
  // reading. A closing bracket needs no escape, because ReadKeyLine looks only at the last
  // character of the line.
  AppendText(out, name, "%", [&](unsigned char c) {
    out.push_back('%');
    AppendHexByte(out, c);
  });
}

// A quoted text: backslash and quote escaped with a backslash, bytes that are
// not readable text as \xHH.
void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  // Control bytes, line feeds included, come out as \xHH, so a name or text with a line break
  // still fills one line of the file.
  AppendText(out, text, "\\\"", [&](unsigned char c) {
    out.push_back('\\');
    if (c == '\\' || c == '"') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('x');
      AppendHexByte(out, c);
    }
  });
  out.push_back('"');
}

void AppendHexBytes(std::string& out, std::string_view data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out.push_back(' ');
    AppendHexByte(out, static_cast<unsigned char>(data[i]));
  }
}

// Picks the most readable form that gives back the same type and bytes; whatever does not fit one
// exactly goes to the hex(type) form.
void AppendValue(std::string& out, const Value& value) {
  if (value.name.empty()) {
    out.push_back('@');
  } else {
    AppendQuoted(out, value.name);
  }
  out.push_back('=');
  const std::string_view data = value.data;
  // The reader adds a zero after each sz: text, so only data that ends in one may use this form,
  // with that last zero left out. Empty or unterminated REG_SZ data is written as hex(1): instead.
  if (value.type == REG_SZ && !data.empty() && data.back() == '\0') {
    out.append("sz:");
    AppendQuoted(out, data.substr(0, data.size() - 1));
  } else if (value.type == REG_DWORD && data.size() == 4) {
    DWORD v = 0;
    // The bytes are stored lowest first, so the loop starts from the last: 2a 00 00 00 becomes the
    // number 2a and is written as dword:0000002a.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(data[k]);
    out.append("dword:");
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kHexDigits[(v >> shift) & 0x0F]);
  } else if (value.type == REG_BINARY) {
    out.append("binary:");
    AppendHexBytes(out, data);
  } else {
    out.append("hex(");
    bool started = false;
    for (int shift = 28; shift >= 0; shift -= 4) {
      const DWORD digit = (value.type >> shift) & 0x0F;
      // Leading zeros are skipped, but the last digit is written even for type 0, since the reader
      // needs at least one digit.
      if (digit || started || shift == 0) {
        out.push_back(kHexDigits[digit]);
        started = true;
      }
    }
    out.append("):");
    AppendHexBytes(out, data);
  }
  out.push_back('\n');
}

void AppendValues(std::string& out, const Key& key) {
  for (const Value& value : key.values()) AppendValue(out, value);
}

// `path` is one buffer shared by the whole recursion and holds names already escaped. Each child
// appends its part and cuts the buffer back to `mark`: below A, a child B makes it A\B, and then
// it is A again for the next sibling. The recursion is as deep as the tree, which Hive::Create
// limits to kMaxDepth.
void AppendKeys(std::string& out, const Key& key, std::string& path) {
  for (const auto& [folded, child] : key.subkeys()) {
    const std::size_t mark = path.size();
    if (!path.empty()) path.push_back('\\');
    AppendKeyName(path, child->name);
    // The line is written even for a key without values, as it is what makes the key exist when
    // the file is read.
    out.append("\n[").append(path).append("]\n");
    AppendValues(out, *child);
    AppendKeys(out, *child, path);
    path.resize(mark);
  }
}

// Reading cursor over one line.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  std::size_t Remaining() const { return text_.size() - pos_; }

  // Leaves the position alone on a mismatch, which lets callers try one token after another.
  bool Eat(std::string_view token) {
    if (text_.substr(pos_).substr(0, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }

  // A text in quotes with the escapes of AppendQuoted.
  bool Quoted(std::string* out) {
    // On failure the position may have moved and `out` may hold part of the text, so callers must
    // give up on the line.
    if (!Eat("\"")) return false;
    out->clear();
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char e = text_[pos_++];
      if (e == '\\' || e == '"') {
        out->push_back(e);
      } else if (e == 'x') {
        int byte = 0;
        if (!HexByte(&byte)) return false;
        out->push_back(static_cast<char>(byte));
      } else {
        return false;
      }
    }
    return false;  // no closing quote
  }

  // Up to `max_digits` hex digits, at least one.
  bool HexNumber(std::size_t max_digits, DWORD* out) {
    DWORD v = 0;
    std::size_t n = 0;
    while (n < max_digits && pos_ < text_.size() && HexValue(text_[pos_]) >= 0) {
      v = (v << 4) | static_cast<DWORD>(HexValue(text_[pos_]));
      ++pos_;
      ++n;
    }
    *out = v;
    return n > 0;
  }

  // Pairs of hex digits separated by single blanks, up to the end of the line.
  bool HexBytes(std::string* out) {
    out->clear();
    while (!AtEnd()) {
      // A blank is wanted before each pair but the first, so "0a ff" gives two bytes, while a
      // trailing blank fails for lack of a pair. No digits at all is valid, empty data.
      if (!out->empty() && !Eat(" ")) return false;
      int byte = 0;
      if (!HexByte(&byte)) return false;
      out->push_back(static_cast<char>(byte));
    }
    return true;
  }

 private:
  bool HexByte(int* out) {
    if (text_.size() - pos_ < 2) return false;
    const int high = HexValue(text_[pos_]);
    const int low = HexValue(text_[pos_ + 1]);
    if (high < 0 || low < 0) return false;
    *out = high * 16 + low;
    pos_ += 2;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool DecodeKeyName(std::string_view text, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out->push_back(text[i]);
      continue;
    }
    // The percent sign and its two digits must all be there, which also keeps the two reads below
    // within the text.
    if (text.size() - i < 3) return false;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  // Checked after decoding, so that %5C or %00 cannot bring a backslash or a zero byte into a
  // name.
  return IsValidKeyName(*out);
}

// A key line "[path]": the key, created when missing, or null when the line
// cannot be read.
Key* ReadKeyLine(Hive& hive, std::string_view line) {
  if (line.size() < 2 || line.back() != ']') return nullptr;
  const std::string_view inner = line.substr(1, line.size() - 2);
  // "[]" names the root, so values can be given to it again after other key lines.
  if (inner.empty()) return &hive.root;
  KeyPath path;
  std::size_t start = 0;
  while (true) {
    // Stops a line with a huge number of backslashes early, before its names pile up in memory.
    if (path.size() == kMaxDepth) return nullptr;
    const std::size_t end = inner.find('\\', start);
    const std::string_view part =
        inner.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string name;
    if (!DecodeKeyName(part, &name)) return nullptr;
    path.push_back(std::move(name));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  Key* key = nullptr;
  bool created = false;
  // A path seen before yields the existing key, so repeated key lines add to one key. Past the key
  // limit the result is null, and the values below are dropped.
  return hive.Create(path, &key, &created) == ERROR_SUCCESS ? key : nullptr;
}

void ReadValueLine(Hive& hive, Key& key, std::string_view line) {
  Cursor cursor(line);
  std::string name;
  // Both @ and an empty quoted name give the default value, whose name is empty.
  if (!cursor.Eat("@") && !cursor.Quoted(&name)) return;
  if (!IsValidValueName(name) || !cursor.Eat("=")) return;

  DWORD type = 0;
  std::string data;
  if (cursor.Eat("sz:")) {
    if (!cursor.Quoted(&data)) return;
    data.push_back('\0');
    type = REG_SZ;
  } else if (cursor.Eat("dword:")) {
    DWORD v = 0;
    // Requires exactly eight characters; if one of them is not a hex digit, HexNumber stops early
    // and the AtEnd test below rejects the line.
    if (cursor.Remaining() != 8 || !cursor.HexNumber(8, &v)) return;
    // Lowest byte first, the reverse of the loop in AppendValue.
    for (int k = 0; k < 4; ++k) data.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    type = REG_DWORD;
  } else if (cursor.Eat("binary:")) {
    if (!cursor.HexBytes(&data)) return;
    type = REG_BINARY;
  } else if (cursor.Eat("hex(")) {
    if (!cursor.HexNumber(8, &type) || !cursor.Eat("):") || !cursor.HexBytes(&data)) return;
  } else {
    return;
  }
  // Anything left after a complete value makes the whole line invalid.
  if (!cursor.AtEnd()) return;
  // The result is ignored on purpose of skipping: past the value limit, new values are left out
  // while existing ones can still be replaced. A repeated name takes the data of its last line.
  hive.SetValue(key, name, type, data);
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

bool IsValidKeyName(std::string_view name) {
  return !name.empty() && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && HasNameLength(name, kMaxKeyNameChars);
}

bool IsValidValueName(std::string_view name) {
  return name.find('\0') == std::string_view::npos && HasNameLength(name, kMaxValueNameChars);
}

// The returned pointer stays good while other keys are added, since each child is held through its
// own unique_ptr.
Key* Key::FindSubkey(std::string_view name) {
  const auto it = subkeys_.find(FoldName(name));
  return it == subkeys_.end() ? nullptr : it->second.get();
}

// The pointer goes into the values vector, so adding or deleting a value of this key can
// invalidate it.
Value* Key::FindValue(std::string_view name) {
  const auto it = value_index_.find(FoldName(name));
  return it == value_index_.end() ? nullptr : &values_[it->second];
}

const Value* Key::FindValue(std::string_view name) const {
  return const_cast<Key*>(this)->FindValue(name);
}

Key* Hive::Find(const KeyPath& path) {
  Key* key = &root;
  for (const std::string& name : path) {
    key = key->FindSubkey(name);
    if (!key) return nullptr;
  }
  return key;
}

const Key* Hive::Find(const KeyPath& path) const { return const_cast<Hive*>(this)->Find(path); }

DWORD Hive::Create(const KeyPath& path, Key** key, bool* created) {
  *key = nullptr;
  *created = false;
  if (path.size() > kMaxDepth) return ERROR_INVALID_PARAMETER;
  // All names are checked before the tree is touched, so a bad one deep in the path leaves no new
  // parents behind.
  for (const std::string& name : path) {
    if (!IsValidKeyName(name)) return ERROR_INVALID_PARAMETER;
  }
  Key* current = &root;
  for (const std::string& name : path) {
    std::string folded = FoldName(name);
    // Rewritten at each level, so `created` ends up describing the last key only. An empty path
    // skips the loop and returns the root as not created.
    auto it = current->subkeys_.find(folded);
    if (it == current->subkeys_.end()) {
      if (key_count_ >= kMaxHiveKeys) return ERROR_NOT_ENOUGH_MEMORY;
      auto child = std::make_unique<Key>();
      child->name = name;
      it = current->subkeys_.emplace(std::move(folded), std::move(child)).first;
      ++key_count_;
      *created = true;
    } else {
      *created = false;
    }
    current = it->second.get();
  }
  *key = current;
  return ERROR_SUCCESS;
}

DWORD Hive::SetValue(Key& key, std::string_view name, DWORD type, std::string_view data) {
  if (!IsValidValueName(name)) return ERROR_INVALID_PARAMETER;
  // A replaced value keeps its position and first spelling, and needs no room under the limit.
  if (Value* existing = key.FindValue(name)) {
    existing->type = type;
    existing->data.assign(data);
    return ERROR_SUCCESS;
  }
  if (value_count_ >= kMaxHiveValues) return ERROR_NOT_ENOUGH_MEMORY;
  // The size before the push is the position the new value is about to get, so this line must stay
  // ahead of it.
  key.value_index_.emplace(FoldName(name), key.values_.size());
  key.values_.push_back(Value{std::string(name), type, std::string(data)});
  ++value_count_;
  return ERROR_SUCCESS;
}

DWORD Hive::DeleteValue(Key& key, std::string_view name) {
  const auto it = key.value_index_.find(FoldName(name));
  if (it == key.value_index_.end()) return ERROR_FILE_NOT_FOUND;
  // Copied out first, because erasing the index entry invalidates the iterator.
  const std::size_t position = it->second;
  key.value_index_.erase(it);
  key.values_.erase(key.values_.begin() + static_cast<std::ptrdiff_t>(position));
  // Values behind the gap moved down by one. With positions 0, 1 and 2, deleting 1 turns 2 into 1;
  // without this the index would point at wrong values or past the end.
  for (auto& [folded, index] : key.value_index_) {
    if (index > position) --index;
  }
  --value_count_;
  return ERROR_SUCCESS;
}

DWORD Hive::DeleteKey(const KeyPath& path) {
  // Also guards the end() - 1 and back() below, which need at least one name.
  if (path.empty()) return ERROR_ACCESS_DENIED;
  Key* parent = Find(KeyPath(path.begin(), path.end() - 1));
  if (!parent) return ERROR_FILE_NOT_FOUND;
  const auto it = parent->subkeys_.find(FoldName(path.back()));
  if (it == parent->subkeys_.end()) return ERROR_FILE_NOT_FOUND;
  if (!it->second->subkeys_.empty()) return ERROR_ACCESS_DENIED;
  // Must be read before the erase frees the key. Its own values are all there is to subtract, as
  // it has no subkeys.
  value_count_ -= it->second->values_.size();
  --key_count_;
  parent->subkeys_.erase(it);
  return ERROR_SUCCESS;
}

Hive ParseHive(std::string_view text) {
  if (text.size() > kMaxHiveFileBytes) {
    // Keep whole lines only: a line cut at the limit could read as a
    // shorter, wrong value.
    text = text.substr(0, kMaxHiveFileBytes);
    const std::size_t last_newline = text.rfind('\n');
    text = last_newline == std::string_view::npos ? std::string_view() : text.substr(0, last_newline);
  }
  Hive hive;
  Key* current = &hive.root;  // values before the first key line belong to the root
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // May land one past the size after a last line without a newline, which the loop condition
    // allows for.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // The values under a key line that cannot be read are dropped rather
      // than given to the key above it.
      current = ReadKeyLine(hive, line);
    } else if (current) {
      ReadValueLine(hive, *current, line);
    }
  }
  return hive;
}

// `title` is written as it is and must not contain a line break, as the rest would be read back as
// a line of its own.
std::string WriteHive(const Hive& hive, std::string_view title) {
  std::string out;
  out.append("; ").append(title).append("\n");
  out.append(
      "; [key\\path] starts a key, \"name\"=type:data or @=type:data (the default value)\n"
      "; sets one of its values. Types: sz:\"text\" (stored with a terminating zero),\n"
      "; dword:8 hex digits, binary:hex bytes, hex(type):hex bytes for any other.\n"
      "; In key names %HH, in quoted texts \\\\, \\\" and \\xHH stand for one byte.\n");
  // The root's values come before any key line, which is where ParseHive assigns values to the
  // root.
  AppendValues(out, hive.root);
  std::string path;
  AppendKeys(out, hive.root, path);
  return out;
}

}  // namespace pf::registry
