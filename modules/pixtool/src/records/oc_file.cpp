// The file object class over the platform's CFile (reading and writing
// shared, so that a search can read a file that is still being appended to).
#include "records/oc_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "pf/cfile.h"

namespace pixtool_file {

// The object's data block holds a pointer to this state.
struct FileState {
  std::string name;
  CFile* file = nullptr;  // null while closed
};

FileState* StateOf(PXHANDLE object) {
  if (!ocVerifyType(object, PX_TYPE_FILE)) return nullptr;
  return *static_cast<FileState**>(ocGetData(object));
}

CFile* OpenFile(PXHANDLE object) {
  FileState* state = StateOf(object);
  return state != nullptr ? state->file : nullptr;
}

void CloseState(FileState* state) {
  if (state->file == nullptr) return;
  state->file->Abort();
  delete state->file;
  state->file = nullptr;
}

std::int32_t OpenWith(PXHANDLE object, UINT flags) {
  FileState* state = StateOf(object);
  if (state == nullptr) return 0;
  CloseState(state);
  auto* file = new CFile;
  if (!file->Open(state->name.c_str(), flags | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary)) {
    delete file;
    return 0;
  }
  state->file = file;
  return 1;
}

PXHANDLE Create(PXHANDLE cls, const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') return nullptr;
  auto* state = new FileState{fileName, nullptr};
  PXHANDLE object = ocCreate(cls, sizeof state, &state);
  if (object == nullptr) delete state;
  return object;
}

std::int32_t Verify(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_FILE); }

std::int32_t Notify(PXHANDLE object, std::uint32_t code, PxParam) {
  FileState* state = StateOf(object);
  if (state != nullptr && code == PXN_DESTROYING) {
    CloseState(state);
    delete state;
    *static_cast<FileState**>(ocGetData(object)) = nullptr;
  }
  return 0;
}

std::int32_t Open(PXHANDLE object) { return OpenWith(object, 0); }
std::int32_t OpenNew(PXHANDLE object) { return OpenWith(object, CFile::modeCreate); }

std::int32_t Clear(PXHANDLE object) {
  CFile* file = OpenFile(object);
  if (file == nullptr) return 0;
  try {
    file->Seek(0, CFile::begin);
    file->SetLength(0);
    return 1;
  } catch (const CFileException&) {
    return 0;
  }
}

std::int32_t Close(PXHANDLE object) {
  FileState* state = StateOf(object);
  if (state == nullptr || state->file == nullptr) return 0;
  CloseState(state);
  return 1;
}

std::int32_t Read(PXHANDLE object, std::uint32_t size, void* buffer) {
  if (size > 0 && buffer == nullptr) return 0;
  return pxFileReadSome(object, buffer, size) == static_cast<std::int64_t>(size) ? 1 : 0;
}

std::int32_t Write(PXHANDLE object, std::uint32_t size, const void* buffer) {
  CFile* file = OpenFile(object);
  if (file == nullptr || (size > 0 && buffer == nullptr)) return 0;
  try {
    file->Write(buffer, size);
    return 1;
  } catch (const CFileException&) {
    return 0;
  }
}

std::int32_t WriteF(PXHANDLE object, const char* format, ...) {
  if (format == nullptr) return 0;
  char text[PX_FORMAT_BUFFER_SIZE];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length < 0) return 0;
  return Write(object, static_cast<std::uint32_t>(std::strlen(text)), text);
}

std::int32_t Delete(PXHANDLE object) {
  FileState* state = StateOf(object);
  if (state == nullptr || state->file != nullptr) return 0;
  return std::remove(state->name.c_str()) == 0 ? 1 : 0;
}

std::int32_t SetPointer(PXHANDLE object, std::int32_t origin, std::int32_t offset) {
  CFile* file = OpenFile(object);
  if (file == nullptr) return 0;
  const UINT from = origin == PX_FILE_CURRENT ? CFile::current : origin == PX_FILE_END ? CFile::end : CFile::begin;
  try {
    file->Seek(offset, from);
    return 1;
  } catch (const CFileException&) {
    return 0;
  }
}

std::uint32_t GetSize(PXHANDLE object) {
  const std::int64_t length = pxFileLength(object);
  return length < 0 ? 0 : static_cast<std::uint32_t>(length);
}

std::int32_t SetSize(PXHANDLE object, std::uint32_t size) {
  CFile* file = OpenFile(object);
  if (file == nullptr) return 0;
  try {
    file->SetLength(size);
    file->Seek(static_cast<LONG>(size), CFile::begin);
    return 1;
  } catch (const CFileException&) {
    return 0;
  }
}

}  // namespace pixtool_file

PXHANDLE pxInitializeFileClass() {
  using namespace pixtool_file;
  static const PxPropertyDef properties[] = {{"pObject", 0}, {nullptr, 0}};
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
  CFile* file = pixtool_file::OpenFile(object);
  if (file == nullptr) return -1;
  try {
    return file->Read(buffer, size);
  } catch (const CFileException&) {
    return -1;
  }
}

std::int64_t pxFileLength(PXHANDLE object) {
  CFile* file = pixtool_file::OpenFile(object);
  if (file == nullptr) return -1;
  try {
    return file->GetLength();
  } catch (const CFileException&) {
    return -1;
  }
}
