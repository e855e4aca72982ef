// The file version of the ASPI library, as the loader finds it.
#include <vector>

#include "aspi_binding.h"
#include "pf/library.h"
#include "pf/resources.h"
#include "pf/system_info.h"

namespace scsilink {

std::uint64_t GetAspiFileVersion() {
  // The library's file is the one the loader would take; without one there
  // is no version.
  HMODULE module = LoadLibraryA("wnaspi32.dll");
  if (!module) return 0;
  char path[4096] = {};
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  FreeLibrary(module);
  if (length == 0 || length >= sizeof path) return 0;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return 0;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoA(path, 0, size, data.data())) return 0;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &fixedLength) || !fixed ||
      fixedLength < sizeof(VS_FIXEDFILEINFO))
    return 0;
  return (static_cast<std::uint64_t>(fixed->dwFileVersionMS) << 32) | fixed->dwFileVersionLS;
}

}  // namespace scsilink
