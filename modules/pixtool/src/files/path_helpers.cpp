// File helpers over the platform's file calls.
#include "files/path_helpers.h"

#include <cstring>
#include <string>

#include "pf/file_io.h"
#include "pf/path.h"
#include "pf/win_errors.h"

namespace {

// Wraps the platform's file calls so that success answers 1 and failure 0, with the reason in the
// thread's last error. Arguments refused here set that error through HelperFails, while a failed
// platform call leaves its own. The open helpers meet in OpenForHelper and differ in access and
// disposition. Reads and writes at an offset first pass SeekWithinFile, which moves the handle's
// one file position, so threads that share a handle must take turns. PathToFolder works on text
// alone and touches no file.
int HelperFails(DWORD error) {
  SetLastError(error);
  return 0;
}

int OpenForHelper(HANDLE* file, const char* path, DWORD access, DWORD disposition) {
  if (!file) return HelperFails(ERROR_INVALID_PARAMETER);
  *file = CreateFileA(path, access, FILE_SHARE_READ, nullptr, disposition,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  return *file != INVALID_HANDLE_VALUE ? 1 : 0;
}

// Positions at `offset`, which must not lie beyond the end of the file.
int SeekWithinFile(HANDLE file, DWORD offset) {
  DWORD sizeHigh = 0;
  const DWORD sizeLow = GetFileSize(file, &sizeHigh);
  // 0xFFFFFFFF can also be the low half of a real size, so the last error decides whether the call
  // failed.
  if (sizeLow == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return 0;
  const std::uint64_t size = (std::uint64_t{sizeHigh} << 32) | sizeLow;
  if (offset > size) return HelperFails(ERROR_HANDLE_EOF);
  LONG high = 0;
  // Passing `high` makes the two halves one 64-bit distance. An offset of 0x80000000 turns
  // negative as a LONG, but with a high half of 0 it still means 2 GB forward.
  if (SetFilePointer(file, static_cast<LONG>(offset), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != ERROR_SUCCESS) {
    return 0;
  }
  return 1;
}

}  // namespace

int FileClose(HANDLE file) { return CloseHandle(file) ? 1 : 0; }

int FileFlush(HANDLE file) { return FlushFileBuffers(file) ? 1 : 0; }

int FileCopy(const char* source, const char* destination, BOOL failIfExists) {
  if (!source || !destination) return HelperFails(ERROR_INVALID_PARAMETER);
  return CopyFileA(source, destination, failIfExists) ? 1 : 0;
}

int FileMove(const char* source, const char* destination) {
  if (!source || !destination) return HelperFails(ERROR_INVALID_PARAMETER);
  return MoveFileA(source, destination) ? 1 : 0;
}

int FileDelete(const char* path) {
  if (!path) return HelperFails(ERROR_INVALID_PARAMETER);
  OFSTRUCT info{};
  return OpenFile(path, &info, OF_DELETE) != HFILE_ERROR ? 1 : 0;
}

int FileExists(const char* path) {
  if (!path) return HelperFails(ERROR_INVALID_PARAMETER);
  OFSTRUCT info{};
  // OF_EXIST opens the file and closes it again, so there is no handle to release here.
  return OpenFile(path, &info, OF_EXIST) != HFILE_ERROR ? 1 : 0;
}

int FileOpen(HANDLE* file, const char* path, DWORD creationDisposition) {
  return OpenForHelper(file, path, GENERIC_READ | GENERIC_WRITE, creationDisposition);
}

int FileOpenReadWrite(HANDLE* file, const char* path) { return FileOpen(file, path, OPEN_EXISTING); }

int FileOpenRead(HANDLE* file, const char* path) { return OpenForHelper(file, path, GENERIC_READ, OPEN_EXISTING); }

int FileCreateWrite(HANDLE* file, const char* path) { return OpenForHelper(file, path, GENERIC_WRITE, CREATE_ALWAYS); }

int FileGetSize(HANDLE file, DWORD* size) {
  if (!size) return HelperFails(ERROR_INVALID_PARAMETER);
  // The high half is not asked for: a file of 4 GB plus 10 bytes stores 10.
  const DWORD low = GetFileSize(file, nullptr);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return 0;
  *size = low;
  return 1;
}

int FileReadAt(void* buffer, DWORD offset, DWORD count, DWORD* read, HANDLE file) {
  // Cleared before the seek, so a refused offset leaves a count of 0 and not the caller's old
  // value.
  if (read) *read = 0;
  if (!SeekWithinFile(file, offset)) return 0;
  return ReadFile(file, buffer, count, read, nullptr) ? 1 : 0;
}

int FileWriteAt(const void* buffer, DWORD offset, DWORD count, DWORD* written, HANDLE file) {
  if (written) *written = 0;
  if (!SeekWithinFile(file, offset)) return 0;
  return WriteFile(file, buffer, count, written, nullptr) ? 1 : 0;
}

int PathToFolder(char* path, std::size_t size) {
  if (!path || size == 0) return HelperFails(ERROR_INVALID_PARAMETER);
  const std::size_t length = ::strnlen(path, size);
  // A length equal to `size` means that no NUL was found inside the buffer.
  if (length == 0 || length == size) return HelperFails(ERROR_INVALID_PARAMETER);
  std::string folder(path, length);
  if (PfIsPathSeparator(folder.back())) return 1;
  // The extension starts at the last '.' of the last part.
  std::size_t nameStart = folder.find_last_of("/\\");
  // A dot before the last part belongs to a folder: in "/a.b/run" the dot is at 2 and the name
  // starts at 5, so nothing is cut.
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  const std::size_t dot = folder.rfind('.');
  if (dot != std::string::npos && dot >= nameStart) folder.erase(dot);
  // A bare extension (".cfg") names the current folder, never the root.
  if (folder.empty()) folder.push_back('.');
  if (!PfIsPathSeparator(folder.back())) folder += '/';
  // The extra 1 is the NUL. "run" in a buffer of 4 fails, as "run/" needs 5. The buffer is written
  // after this test, so a failure leaves it unchanged.
  if (folder.size() + 1 > size) return HelperFails(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(path, folder.c_str(), folder.size() + 1);
  return 1;
}
