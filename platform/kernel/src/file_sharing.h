// The opens of files alive in this process, with their access and share
// modes, so that a new open, a delete or a move can be refused as the share
// modes of the opens state.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "pf/win_types.h"

namespace pf_files {

// A file as the system tells files apart.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// Access bits (GENERIC_READ / GENERIC_WRITE) and share bits (FILE_SHARE_*)
// of one open.
struct OpenMode {
  DWORD access;
  DWORD share;
};

// Enters an open of `file` unless it conflicts with one already entered;
// returns a token for ForgetOpen, or 0 for a conflict.
std::uint64_t EnterOpen(const FileIdentity& file, OpenMode mode);

void ForgetOpen(std::uint64_t token);

// True when every open of `file` shares deletion (a delete or a move may go on).
bool OpensShareDeletion(const FileIdentity& file);

}  // namespace pf_files
