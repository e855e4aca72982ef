// A file open for reading behind a kernel handle.
#include "bitmap/bmp_file_handle.h"

#include <memory>

#include "pf/cfile.h"
#include "pf/handle.h"

namespace {

// Keeps an opened CFile inside a kernel object, so callers hold a plain handle that
// PxtReadWholeFile resolves back to the file.
class PxtOpenFile : public PfKernelObject {
 public:
  CFile file;
};

}  // namespace

HANDLE PxtOpenFileForReading(const char* path) {
  if (!path) return INVALID_HANDLE_VALUE;
  auto open = std::make_shared<PxtOpenFile>();
  if (!open->file.Open(path, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary)) return INVALID_HANDLE_VALUE;
  HANDLE handle = PfInsertHandle(std::move(open));
  // A failed insert is reported like a failed open, so callers test for one value.
  return handle ? handle : INVALID_HANDLE_VALUE;
}

bool PxtReadWholeFile(HANDLE file, std::vector<std::uint8_t>& bytes) {
  auto open = PfLookupHandleAs<PxtOpenFile>(file);
  if (!open) return false;
  try {
    const DWORD length = open->file.GetLength();
    bytes.resize(length);
    // Rewinding lets the same handle be read more than once.
    open->file.SeekToBegin();
    return open->file.Read(bytes.data(), length) == length;
  } catch (const CFileException&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
