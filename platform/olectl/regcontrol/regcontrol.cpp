// regcontrol [-u] module...
//
// Registers each control module (or, with -u, unregisters it): loads it by
// its absolute path and calls its DllRegisterServer or DllUnregisterServer.
// Prints one line per module with the result, and exits nonzero when any
// module fails; a module that cannot be loaded, or lacks the entry point,
// also gets the loader's reason on standard error. Registering again writes
// the same keys, so a second run changes nothing.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pf/com.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char kUsage[] = "usage: regcontrol [-u] module...\n";

constexpr const char kHelp[] =
    "Registers each control module in the user's registry: loads the module\n"
    "and calls its DllRegisterServer, which writes its classes, ProgIDs and\n"
    "type library under HKEY_CLASSES_ROOT (the registry lies in\n"
    "$XDG_CONFIG_HOME/scanner-suite/registry/, with $HOME/.config for an unset\n"
    "XDG_CONFIG_HOME). Registering again changes nothing.\n"
    "\n"
    "  -u          unregister instead: calls DllUnregisterServer, which removes\n"
    "              the keys again\n"
    "  -h, --help  show this text\n"
    "\n"
    "Prints one line per module: its absolute path and the HRESULT of the call\n"
    "(0x00000000 is success). A module that cannot be loaded or lacks the entry\n"
    "point gets the loader's reason on standard error. Exits 0 when every module\n"
    "succeeded, 1 when one failed, 2 on a misused call.\n";

// The module's path made absolute (the module loader searches the library
// path for a bare name); symbolic links resolved where the file exists.
std::string Absolute(const char* path) {
  if (char* resolved = realpath(path, nullptr)) {
    std::string result = resolved;
    std::free(resolved);
    return result;
  }
  if (path[0] == '/') return path;
  char* here = getcwd(nullptr, 0);
  if (!here) return path;
  std::string result = std::string(here) + "/" + path;
  std::free(here);
  return result;
}

HRESULT Run(const std::string& path, bool unregister) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "regcontrol: cannot load the module: %s\n", dlerror());
    return CO_E_DLLNOTFOUND;
  }
  const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  dlerror();
  auto entry = reinterpret_cast<PfDllRegisterServer>(dlsym(module, name));
  HRESULT hr = E_NOTIMPL;
  if (entry) {
    hr = entry();
  } else {
    const char* reason = dlerror();
    std::fprintf(stderr, "regcontrol: not a control module: %s\n", reason ? reason : name);
  }
  dlclose(module);
  return hr;
}

bool IsHelp(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && IsHelp(argv[1])) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  bool unregister = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
    unregister = true;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "%sregcontrol --help tells more.\n", kUsage);
    return kUsageError;
  }
  for (int i = first; i < argc; ++i) {
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "regcontrol: unknown option %s\n%s", argv[i], kUsage);
      return kUsageError;
    }
  }
  int failures = 0;
  for (int i = first; i < argc; ++i) {
    const std::string path = Absolute(argv[i]);
    HRESULT hr = CO_E_DLLNOTFOUND;
    if (path.empty() || path[0] != '/')
      std::fprintf(stderr, "regcontrol: %s: no absolute path (the working folder is unknown)\n", argv[i]);
    else
      hr = Run(path, unregister);
    std::printf("%s 0x%08X\n", path.c_str(), static_cast<unsigned>(hr));
    std::fflush(stdout);
    if (FAILED(hr)) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
