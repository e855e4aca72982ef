// Module file names and module handles from the dynamic linker's list of
// loaded objects.
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "kernel_internal.h"
#include "pf/system_info.h"
#include "pf/win_errors.h"

namespace {

// Callback of dl_iterate_phdr. It adds at most one entry per object, for its first PT_LOAD
// segment, and returns 0 because any other value would end the iteration.
int CollectModule(dl_phdr_info* info, size_t, void* data) {
  auto* modules = static_cast<std::vector<pf_kernel::LoadedModule>*>(data);
  // The load address is the start of the page of the first loaded segment,
  // as the dynamic linker reports it for any address in the module.
  const ElfW(Addr) page = static_cast<ElfW(Addr)>(sysconf(_SC_PAGESIZE));
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    // Rounds down to a page boundary, which needs a page size that is a power of two: with 4096,
    // 0x401234 becomes 0x401000.
    const ElfW(Addr) start = (info->dlpi_addr + header.p_vaddr) & ~(page - 1);
    std::string path;
    // The dynamic linker reports the main program first, normally with an empty name, so its path
    // comes from ProgramPath(). This makes entry 0 the program, which GetModuleHandleA relies on.
    if (modules->empty()) {
      path = pf_kernel::ProgramPath();
    } else if (info->dlpi_name && std::strchr(info->dlpi_name, '/')) {
      path = info->dlpi_name;
      if (path[0] != '/') {
        char absolute[PATH_MAX];
        // If the path cannot be resolved, the entry keeps the relative name.
        if (realpath(info->dlpi_name, absolute)) path = absolute;
      }
    } else {
      break;  // the kernel's own objects (the vDSO) have no file
    }
    modules->push_back({reinterpret_cast<HMODULE>(start), std::move(path)});
    break;
  }
  return 0;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string pf_kernel::ProgramPath() {
  char path[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  return std::string(path, static_cast<std::size_t>(length));
}

std::vector<pf_kernel::LoadedModule> pf_kernel::LoadedModules() {
  std::vector<LoadedModule> modules;
  dl_iterate_phdr(CollectModule, &modules);
  return modules;
}

// "/usr/lib/x.so" gives "/usr/lib", "/x.so" gives "/", and a bare "x.so" gives an empty string,
// which callers read as "no folder named".
std::string pf_kernel::FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// "Foo" and "Foo.DLL" both become "libFoo.so": the extension is compared without regard to case,
// but the stem keeps its own. A name with another extension is returned unchanged.
std::string pf_kernel::LibraryFileName(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos) return "lib" + fileName + ".so";
  std::string extension = fileName.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".dll") return "lib" + fileName.substr(0, dot) + ".so";
  return fileName;
}

std::string pf_kernel::SlashPath(const char* path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  std::string path;
  if (!module) {
    path = pf_kernel::ProgramPath();
  } else {
    for (const auto& loaded : pf_kernel::LoadedModules()) {
      if (loaded.base == module) {
        path = loaded.path;
        break;
      }
    }
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (size == 0 || !fileName) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A path exactly as long as the buffer is cut too, since the terminator needs a place. With size
  // 5, "/opt/app" is stored as "/opt" and 5 is returned, so a result equal to size marks
  // truncation.
  if (path.size() >= size) {
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (!moduleName) return PfProgramModule();
  const std::string name = pf_kernel::SlashPath(moduleName);
  const std::string folder = pf_kernel::FolderOf(name);
  const std::string file = pf_kernel::LibraryFileName(BaseName(name));
  const auto modules = pf_kernel::LoadedModules();
  // Starts at 1 to pass over the program itself, which is found by a null name instead.
  for (std::size_t i = 1; i < modules.size(); ++i) {
    const std::string& path = modules[i].path;
    // A bare name matches a library in whatever folder, first in load order; with a folder the
    // whole path must be equal as text, case included.
    const bool match = folder.empty() ? BaseName(path) == file : path == folder + "/" + file;
    if (match) return modules[i].base;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}
