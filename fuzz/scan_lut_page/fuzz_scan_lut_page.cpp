// Feeds arbitrary bytes, as a LUT file, to the LUT page's load path. What it
// accepts must be in bounds (at most 256 entries, a 32768-byte map), go into
// an indexed-colour option set whole and give a palette of its entries;
// what it refuses must leave the page's file record untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../mem_file.h"
#include "lut_page_file.h"
#include "plexor_optionsets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  suite_fuzz::MemFile input("scan_lut_page", data, size);
  LutPageFile file;
  file.red = {1};
  file.green = {2};
  file.blue = {3};
  if (!ReadLutPageFile(input.path(), file)) {
    if (file.PaletteCount() != 1 || file.red[0] != 1 || !file.colorMap.empty()) std::abort();
    return 0;
  }
  const int count = file.PaletteCount();
  if (count < 0 || count > LutPageFile::kMostEntries) std::abort();
  if (file.colorMap.size() != static_cast<std::size_t>(LutPageFile::kColorMapSize)) std::abort();
  if (file.green.size() != file.red.size() || file.blue.size() != file.red.size()) std::abort();
  if (file.UsedColors() > count || (count > 0 && file.UsedColors() < 1)) std::abort();
  if (file.Palette().GetSize() != count) std::abort();
  CSRGBIndexedOptionSet set;
  if (!set.SetLUT(file.colorMap.data(), static_cast<int>(file.colorMap.size()), count)) std::abort();
  if (set.GetLUTSize() != LutPageFile::kColorMapSize || set.GetPaletteSize() != count) std::abort();
  return 0;
}
