// DIB handles and BMP files: checking, opening and reading.
#include "bitmap/bmp_file_handle.h"
#include "bitmap/dib_record.h"
#include "pf/handle.h"

extern "C" {

std::int32_t DibVerifyFile(const char* path) {
  HANDLE file = PxtOpenFileForReading(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::uint8_t> bytes;
  const bool bmp = PxtReadWholeFile(file, bytes) && bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  CloseHandle(file);
  return bmp ? 1 : 0;
}

HANDLE DibOpenFile(const char* path) { return PxtOpenFileForReading(path); }

HPXTDIB DibReadFile(HANDLE file) {
  HPALETTE palette = nullptr;
  HPXTBMP bitmap = BmpReadFile(file, &palette);
  HPXTDIB dib = DibSetBitmap(nullptr, bitmap);
  if (!dib) {
    BmpDestroy(bitmap);
    if (palette) DeleteObject(palette);
    return nullptr;
  }
  dib->palette = palette;
  return dib;
}

HPXTDIB DibAddFile(void*, const char* path, HPALETTE* palette) {
  if (palette) *palette = nullptr;
  HANDLE file = DibOpenFile(path);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  HPXTDIB dib = DibReadFile(file);
  CloseHandle(file);
  if (dib && palette) *palette = dib->palette;
  return dib;
}

}  // extern "C"
