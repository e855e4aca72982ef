// DIB handles and BMP files: checking, opening and reading.
#include "bitmap/dib_record.h"
#include "pf/file_io.h"
#include "pf/win_errors.h"

extern "C" {

// Opens BMP files and turns them into DIB handles with their palette attached. DibAddFile runs the
// whole path of opening, reading and closing, while DibReadFile does not close the handle it is
// given. DibVerifyFile tests only the first two bytes, so a file that passes may still fail to
// read.
std::int32_t DibVerifyFile(const char* path) {
  HANDLE file = DibOpenFile(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  char signature[2] = {};
  DWORD read = 0;
  const bool bmp = ReadFile(file, signature, sizeof signature, &read, nullptr) && read == sizeof signature &&
                   signature[0] == 'B' && signature[1] == 'M';
  CloseHandle(file);
  return bmp ? 1 : 0;
}

// Existing files only, read without sharing: no one writes the file while it
// is read.
HANDLE DibOpenFile(const char* path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HPXTDIB DibReadFile(HANDLE file) {
  HPALETTE palette = nullptr;
  HPXTBMP bitmap = BmpReadFile(file, &palette);
  HPXTDIB dib = DibSetBitmap(nullptr, bitmap);
  if (!dib) {
    BmpDestroy(bitmap);
    // No DIB exists to carry the palette, so this is the last chance to delete it.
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
  // This is the same handle the DIB holds, not a copy, so it must be deleted only once.
  if (dib && palette) *palette = dib->palette;
  return dib;
}

}  // extern "C"
