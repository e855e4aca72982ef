// Where profile files lie, how they are read (through a cache of parsed
// files) and how they are replaced.
#pragma once

#include "ini_document.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pf::ini {

// The Windows folder: $XDG_CONFIG_HOME/scanner-suite/windows, with
// $HOME/.config when XDG_CONFIG_HOME is unset, empty or not absolute.
std::string WindowsFolder();

// The path of a file named as the profile calls name it: '\' and '/' both
// separate folders; a name without a folder part lies in the Windows folder
// (`bare` is then set). Empty for a null or empty name.
std::string ResolveFileName(const char* fileName, bool* bare);

struct Loaded {
  std::shared_ptr<const Document> document;  // null when the file was not read
  int error = 0;                             // errno then: ENOENT for a missing file
};

// The parsed file. Reading the same unchanged file again costs one stat: the
// parsed form is kept, keyed by path, device, inode, size and the change
// times. A file changed so recently that a further change could keep the same
// times is read afresh every time until it has aged.
Loaded LoadFile(const std::string& path);

// Drops the kept parse of one file, or of all files.
void ForgetFile(const std::string& path);
void ForgetAllFiles();

// Replaces the file with `content` atomically: a new file in the same folder,
// written and synced, then renamed over the old one, whose permissions it
// takes. A symbolic link is followed and its target replaced. 0 or an errno.
int StoreFile(const std::string& path, const std::string& content);

// Held by every read-modify-write of a file, so that writers in one process
// do not lose each other's changes.
std::mutex& WriterMutex();

// How many times a file has been parsed (lets tests see the cache work).
std::uint64_t ParseCount();

}  // namespace pf::ini
