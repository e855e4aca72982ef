// Internal interfaces shared by the kernel's sources.
#pragma once

#include <string>
#include <vector>

#include "pf/module.h"
#include "pf/win_types.h"

namespace pf_kernel {

// Threads started by this layer take the id CreateThread reported.
DWORD NewThreadId();
void AdoptThreadId(DWORD id);

// Makes sure the calling thread abandons the mutexes it owns when it ends,
// however it was started.
void WatchThreadExit();
// Abandons every mutex the thread owns (at its end).
void AbandonMutexesOf(DWORD threadId);

// A module loaded in the process: its load address and full path.
struct LoadedModule {
  HMODULE base;
  std::string path;
};
// Every loaded module, the program first.
std::vector<LoadedModule> LoadedModules();
std::string ProgramPath();
// The folder part of a path (without the final '/'), "" for none.
std::string FolderOf(const std::string& path);
// "X.dll" (any case) or "X" -> "libX.so"; other names unchanged.
std::string LibraryFileName(const std::string& fileName);
// Backslashes become slashes.
std::string SlashPath(const char* path);

}  // namespace pf_kernel
