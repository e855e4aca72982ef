// The in-memory tree of one registry hive and its text file format.
//
// A hive is a tree of keys; each key has subkeys (looked up and enumerated by
// their name folded to ASCII upper case, as the NT registry orders them) and
// values in the order they were first set. Names keep the spelling they were
// first written with. The text form is read back by ParseHive, which treats
// its input as untrusted: a malformed line is skipped, nothing is read out of
// bounds, and the tree it builds stays within the limits below.
#pragma once

#include "pf/win_types.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf::registry {

// Limits of names and of one hive. A key name has at most 255 characters and
// a value name at most 16383 (counted as UTF-8 characters), keys nest at most
// 512 levels deep. The counts and the file size keep the memory a hostile
// file can make us allocate bounded; the suite's own hives are far smaller.
inline constexpr std::size_t kMaxKeyNameChars = 255;
inline constexpr std::size_t kMaxValueNameChars = 16383;
inline constexpr std::size_t kMaxDepth = 512;
inline constexpr std::size_t kMaxHiveKeys = 100000;
inline constexpr std::size_t kMaxHiveValues = 400000;
inline constexpr std::size_t kMaxHiveFileBytes = 16u * 1024u * 1024u;

// A key path below the hive's root, one name per level.
using KeyPath = std::vector<std::string>;

// The name folded for comparison: ASCII letters in upper case, other bytes
// (UTF-8 included) unchanged.
std::string FoldName(std::string_view name);

// Whether a text may name a key (not empty, no backslash, no zero byte, at
// most 255 characters) or a value (no zero byte, at most 16383 characters;
// the empty name is the key's default value).
bool IsValidKeyName(std::string_view name);
bool IsValidValueName(std::string_view name);

struct Value {
  std::string name;
  DWORD type = 0;
  std::string data;  // the value's bytes exactly as set
};

class Key {
 public:
  std::string name;

  Key* FindSubkey(std::string_view name);
  Value* FindValue(std::string_view name);
  const Value* FindValue(std::string_view name) const;

  const std::map<std::string, std::unique_ptr<Key>>& subkeys() const { return subkeys_; }
  const std::vector<Value>& values() const { return values_; }

 private:
  friend class Hive;
  std::map<std::string, std::unique_ptr<Key>> subkeys_;  // by folded name
  std::vector<Value> values_;                            // in order of creation
  std::unordered_map<std::string, std::size_t> value_index_;  // folded name -> position
};

// One hive: the root key (the predefined key itself, which may hold values
// too) and the counts that its limits are checked against. Every change goes
// through these members so that the counts stay right. Errors are Win32 codes.
class Hive {
 public:
  Key root;

  std::size_t key_count() const { return key_count_; }
  std::size_t value_count() const { return value_count_; }

  Key* Find(const KeyPath& path);
  const Key* Find(const KeyPath& path) const;

  // Creates the key and any missing keys above it. *created tells whether
  // the last key was made now. Fails with ERROR_INVALID_PARAMETER for a bad
  // name or a path too deep, ERROR_NOT_ENOUGH_MEMORY past the key limit.
  DWORD Create(const KeyPath& path, Key** key, bool* created);

  // Sets (replaces) a value of a key of this hive.
  DWORD SetValue(Key& key, std::string_view name, DWORD type, std::string_view data);

  // ERROR_FILE_NOT_FOUND when the key has no such value.
  DWORD DeleteValue(Key& key, std::string_view name);

  // Deletes a key without subkeys: ERROR_FILE_NOT_FOUND when it does not
  // exist, ERROR_ACCESS_DENIED when it has subkeys or is the root.
  DWORD DeleteKey(const KeyPath& path);

 private:
  std::size_t key_count_ = 0;  // keys below the root
  std::size_t value_count_ = 0;
};

// Reads a hive from its text form. Lines that cannot be read are skipped, and
// so are the values under a key line that cannot be read; everything else is
// kept. Input past kMaxHiveFileBytes is ignored.
Hive ParseHive(std::string_view text);

// The text form of a hive; `title` is written into its first comment line.
std::string WriteHive(const Hive& hive, std::string_view title);

}  // namespace pf::registry
