// The file object class over the kernel layer's file handles (reading and
// writing shared, so that a search can read a file that is still being
// appended to).
#include "records/oc_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "pf/file_io.h"
#include "pf/win_errors.h"

namespace pixtool_file {

// The object's data block holds a pointer to this state.
struct FileState {
  std::string name;
  // ScannerOpen-style calls never see INVALID_HANDLE_VALUE here: OpenWith stores a handle only
  // after checking it, so a null test is enough everywhere else.
  HANDLE file = nullptr;  // null while closed
};

// The type check comes before the data block is touched. The result is null for a foreign object,
// and also once Notify has cleared the pointer, so every caller has to test it.
FileState* StateOf(PXHANDLE object) {
  if (!ocVerifyType(object, PX_TYPE_FILE)) return nullptr;
  return *static_cast<FileState**>(ocGetData(object));
}

// Null covers both a wrong object and a closed file, which lets the methods below refuse both with
// one test.
HANDLE HandleOf(PXHANDLE object) {
  FileState* state = StateOf(object);
  return state != nullptr ? state->file : nullptr;
}

// Clearing the handle makes a second call harmless and marks the file as closed for Delete and
// HandleOf.
void CloseState(FileState* state) {
  if (state->file == nullptr) return;
  CloseHandle(state->file);
  state->file = nullptr;
}

// An earlier handle is closed first, so after a failed open the object is closed, even if it was
// open before the call. The disposition is the only difference between Open and OpenNew.
std::int32_t OpenWith(PXHANDLE object, DWORD disposition) {
  FileState* state = StateOf(object);
  if (state == nullptr) return 0;
  CloseState(state);
  HANDLE file = CreateFileA(state->name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  state->file = file;
  return 1;
}

// Moves the file pointer; false when the system reports a failure.
bool MovePointer(HANDLE file, LONG offset, DWORD from) {
  // 0xFFFFFFFF can also be the low word of a valid position, so the last error decides whether the
  // move failed.
  return SetFilePointer(file, offset, nullptr, from) != INVALID_SET_FILE_POINTER || GetLastError() == ERROR_SUCCESS;
}

PXHANDLE Create(PXHANDLE cls, const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') return nullptr;
  auto* state = new FileState{fileName, nullptr};
  // The block has the size of one pointer and is filled from the address of `state`, so the object
  // holds the pointer and not the FileState itself.
  PXHANDLE object = ocCreate(cls, sizeof state, &state);
  // Without an object nobody else owns the state, so it is freed here.
  if (object == nullptr) delete state;
  return object;
}

std::int32_t Verify(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_FILE); }

std::int32_t Notify(PXHANDLE object, std::uint32_t code, PxParam) {
  FileState* state = StateOf(object);
  // The destroy notice closes the file as well, so an owner may destroy an open object without
  // calling Close, as the calibration report does.
  if (state != nullptr && code == PXN_DESTROYING) {
    CloseState(state);
    delete state;
    *static_cast<FileState**>(ocGetData(object)) = nullptr;
  }
  return 0;
}

std::int32_t Open(PXHANDLE object) { return OpenWith(object, OPEN_EXISTING); }
std::int32_t OpenNew(PXHANDLE object) { return OpenWith(object, CREATE_ALWAYS); }

std::int32_t Clear(PXHANDLE object) {
  HANDLE file = HandleOf(object);
  if (file == nullptr) return 0;
  // SetEndOfFile cuts at the current position, so the move to the start must come first; otherwise
  // the bytes before the pointer would stay.
  return MovePointer(file, 0, FILE_BEGIN) && SetEndOfFile(file) ? 1 : 0;
}

std::int32_t Close(PXHANDLE object) {
  FileState* state = StateOf(object);
  if (state == nullptr || state->file == nullptr) return 0;
  CloseState(state);
  return 1;
}

std::int32_t Read(PXHANDLE object, std::uint32_t size, void* buffer) {
  if (size > 0 && buffer == nullptr) return 0;
  // All or nothing: with 10 bytes left, a request for 16 returns 0, though the 10 bytes are in the
  // buffer and the position has moved. The comparison is 64 bits wide, so the -1 of a failed read
  // cannot match a size of 0xFFFFFFFF.
  return pxFileReadSome(object, buffer, size) == static_cast<std::int64_t>(size) ? 1 : 0;
}

std::int32_t Write(PXHANDLE object, std::uint32_t size, const void* buffer) {
  HANDLE file = HandleOf(object);
  if (file == nullptr || (size > 0 && buffer == nullptr)) return 0;
  DWORD written = 0;
  // A partial write counts as a failure, even when the system call itself succeeded.
  return WriteFile(file, buffer, size, &written, nullptr) && written == size ? 1 : 0;
}

std::int32_t WriteF(PXHANDLE object, const char* format, ...) {
  if (format == nullptr) return 0;
  char text[PX_FORMAT_BUFFER_SIZE];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length < 0) return 0;
  // The length is taken from the buffer because vsnprintf returns the uncut length. A text of 600
  // characters gives 600, but only 499 are stored and written, and the result is still 1.
  return Write(object, static_cast<std::uint32_t>(std::strlen(text)), text);
}

std::int32_t Delete(PXHANDLE object) {
  FileState* state = StateOf(object);
  // An open file is refused; the caller must call Close first.
  if (state == nullptr || state->file != nullptr) return 0;
  return DeleteFileA(state->name.c_str()) ? 1 : 0;
}

std::int32_t SetPointer(PXHANDLE object, std::int32_t origin, std::int32_t offset) {
  HANDLE file = HandleOf(object);
  if (file == nullptr) return 0;
  const DWORD from = origin == PX_FILE_CURRENT ? FILE_CURRENT : origin == PX_FILE_END ? FILE_END : FILE_BEGIN;
  return MovePointer(file, offset, from) ? 1 : 0;
}

std::uint32_t GetSize(PXHANDLE object) {
  const std::int64_t length = pxFileLength(object);
  // 0 stands for an empty file as well as for a closed one or an error; pxFileLength tells them
  // apart.
  return length < 0 ? 0 : static_cast<std::uint32_t>(length);
}

std::int32_t SetSize(PXHANDLE object, std::uint32_t size) {
  HANDLE file = HandleOf(object);
  if (file == nullptr) return 0;
  LONG high = 0;  // sizes from 2 GiB on need the 64-bit form
  // With a high word given, the low word counts as unsigned: 3 GiB (0xC0000000) would otherwise be
  // a negative distance. The pointer stays at the new end afterwards.
  if (SetFilePointer(file, static_cast<LONG>(size), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != ERROR_SUCCESS) {
    return 0;
  }
  return SetEndOfFile(file) ? 1 : 0;
}

}  // namespace pixtool_file

PXHANDLE pxInitializeFileClass() {
  using namespace pixtool_file;
  static const PxPropertyDef properties[] = {{"pObject", 0}, {nullptr, 0}};
  // Callers look a method up by its string and cast it to a function type from oc_file.h, so a
  // changed signature here must be changed there too; the compiler does not compare the two.
  static const PxMethodDef methods[] = {
      pxMethodRow("mCreate", 0, &Create),         pxMethodRow("mVerify", 0, &Verify),
      pxMethodRow("mNotify", 0, &Notify),         pxMethodRow("Open", 0, &Open),
      pxMethodRow("OpenNew", 0, &OpenNew),        pxMethodRow("Clear", 0, &Clear),
      pxMethodRow("Close", 0, &Close),            pxMethodRow("Read", 0, &Read),
      pxMethodRow("Write", 0, &Write),            pxMethodRow("WriteF", 0, &WriteF),
      pxMethodRow("Delete", 0, &Delete),          pxMethodRow("SetPointer", 0, &SetPointer),
      pxMethodRow("GetSize", 0, &GetSize),        pxMethodRow("SetSize", 0, &SetSize),
      pxMethodEnd(),
  };
  static const PxClassDescriptor descriptor{nullptr, PX_TYPE_FILE, {0, 0}, nullptr, properties, methods};
  return ocRegisterClass("ocFileClass", &descriptor);
}

std::int64_t pxFileReadSome(PXHANDLE object, void* buffer, std::uint32_t size) {
  HANDLE file = pixtool_file::HandleOf(object);
  if (file == nullptr) return -1;
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with a count of 0, so 0 means no more data and -1 an
  // error.
  if (!ReadFile(file, buffer, size, &read, nullptr)) return -1;
  return read;
}

std::int64_t pxFileLength(PXHANDLE object) {
  HANDLE file = pixtool_file::HandleOf(object);
  if (file == nullptr) return -1;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  // 0xFFFFFFFF is also a valid low word, so only the last error proves a failure. A high word of 1
  // and a low word of 5 give 4294967301.
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return -1;
  return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
}
