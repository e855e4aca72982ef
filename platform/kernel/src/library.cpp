// LoadLibraryA, GetProcAddress and FreeLibrary over dlopen.
#include "pf/library.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel_internal.h"
#include "pf/win_errors.h"

namespace {

// The dlopen handles of the loads not yet freed, per module.
struct LoadTable {
  std::mutex mutex;
  std::map<HMODULE, std::vector<void*>> handles;
};

LoadTable& Loads() {
  static auto* table = new LoadTable;
  return *table;
}

// Folders the system's default search covers anyway, and after the suite's.
bool IsSystemFolder(const std::string& folder) {
  for (const char* prefix : {"/lib", "/usr/lib", "/lib64", "/usr/lib64"}) {
    const std::string p(prefix);
    if (folder == p || folder.rfind(p + "/", 0) == 0) return true;
  }
  return false;
}

std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  for (const auto& module : pf_kernel::LoadedModules()) {
    std::string folder = pf_kernel::FolderOf(module.path);
    if (folder.empty() || IsSystemFolder(folder)) continue;
    bool seen = false;
    for (const auto& f : folders) seen = seen || f == folder;
    if (!seen) folders.push_back(std::move(folder));
  }
  return folders;
}

void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

HMODULE BaseOf(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
  return PfModuleFromAddress(map->l_ld);
}

// "name" for a decorated "_name@N", else "".
std::string Undecorated(const char* name) {
  const std::string decorated(name);
  const auto at = decorated.rfind('@');
  if (decorated.size() < 3 || decorated[0] != '_' || at == std::string::npos || at < 2 ||
      at + 1 == decorated.size()) {
    return std::string();
  }
  for (std::size_t i = at + 1; i < decorated.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(decorated[i]))) return std::string();
  }
  return decorated.substr(1, at - 1);
}

}  // namespace

namespace {

// Libraries that a switch in the environment makes unloadable, so that a
// test (or an operator) can run the suite as on a machine without them.
bool MarkedAbsent(const std::string& libraryFile) {
  static constexpr struct {
    const char* file;
    const char* variable;
  } kSwitches[] = {{"libwnaspi32.so", "PF_ASPI_ABSENT"}};
  for (const auto& entry : kSwitches) {
    if (libraryFile == entry.file) {
      const char* value = std::getenv(entry.variable);
      return value && std::strcmp(value, "1") == 0;
    }
  }
  return false;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  const std::string name = pf_kernel::SlashPath(fileName);
  const std::string folder = pf_kernel::FolderOf(name);
  const std::string file =
      pf_kernel::LibraryFileName(folder.empty() ? name : name.substr(name.rfind('/') + 1));

  if (MarkedAbsent(file)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }

  void* handle = nullptr;
  if (!folder.empty()) {
    handle = Open(folder == "/" ? "/" + file : folder + "/" + file);
  } else {
    for (const auto& dir : SearchFolders()) {
      const std::string path = dir + "/" + file;
      if (access(path.c_str(), F_OK) == 0) {
        handle = Open(path);
        break;
      }
    }
    if (!handle) handle = Open(file);
  }
  const HMODULE module = handle ? BaseOf(handle) : nullptr;
  if (!module) {
    if (handle) dlclose(handle);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  LoadTable& loads = Loads();
  std::lock_guard<std::mutex> guard(loads.mutex);
  loads.handles[module].push_back(handle);
  return module;
}

BOOL FreeLibrary(HMODULE module) {
  void* handle = nullptr;
  {
    LoadTable& loads = Loads();
    std::lock_guard<std::mutex> guard(loads.mutex);
    auto it = loads.handles.find(module);
    if (it != loads.handles.end()) {
      handle = it->second.back();
      it->second.pop_back();
      if (it->second.empty()) loads.handles.erase(it);
    }
  }
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Outside the table's lock: the library's destructors may load or free
  // libraries themselves.
  dlclose(handle);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // An ordinal (a number in the low word of the pointer) names nothing here.
  if (!procName || reinterpret_cast<UINT_PTR>(procName) <= 0xFFFF) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  const HMODULE target = module ? module : PfProgramModule();
  void* handle = nullptr;
  if (!module) {
    handle = dlopen(nullptr, RTLD_NOW);
  } else {
    for (const auto& loaded : pf_kernel::LoadedModules()) {
      if (loaded.base == module) {
        // A further reference to a module already loaded, dropped below.
        handle = dlopen(loaded.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        break;
      }
    }
  }
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // dlsym also searches the module's dependencies: only the module's own
  // exports count.
  auto lookup = [&](const char* name) -> void* {
    void* symbol = dlsym(handle, name);
    return symbol && PfModuleFromAddress(symbol) == target ? symbol : nullptr;
  };
  void* symbol = lookup(procName);
  if (!symbol) {
    const std::string plain = Undecorated(procName);
    if (!plain.empty()) symbol = lookup(plain.c_str());
  }
  dlclose(handle);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}
