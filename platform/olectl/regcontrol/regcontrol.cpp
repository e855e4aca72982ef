// regcontrol [-u] module...
//
// Registers each control module (or, with -u, unregisters it): loads it by
// its absolute path and calls its DllRegisterServer or DllUnregisterServer.
// Prints one line per module with the result, and exits nonzero when any
// module fails. Registering again writes the same keys, so a second run
// changes nothing.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pf/com.h"

namespace {

std::string Absolute(const char* path) {
  char* resolved = realpath(path, nullptr);
  if (!resolved) return path;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

HRESULT Run(const std::string& path, bool unregister) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "regcontrol: %s\n", dlerror());
    return CO_E_DLLNOTFOUND;
  }
  const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = reinterpret_cast<PfDllRegisterServer>(dlsym(module, name));
  const HRESULT hr = entry ? entry() : E_NOTIMPL;
  dlclose(module);
  return hr;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
    unregister = true;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: regcontrol [-u] module...\n");
    return 2;
  }
  int failures = 0;
  for (int i = first; i < argc; ++i) {
    const std::string path = Absolute(argv[i]);
    const HRESULT hr = path.empty() || path[0] != '/' ? CO_E_DLLNOTFOUND : Run(path, unregister);
    std::printf("%s 0x%08X\n", path.c_str(), static_cast<unsigned>(hr));
    if (FAILED(hr)) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
