// ocFileClass: a file by name on POSIX descriptors with 64-bit positions.
// The share mode is kept but not enforced; the attributes are kept, and the
// temporary attribute makes the object delete its file when destroyed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "class_table.h"
#include "pf/system_info.h"
#include "vengine_sys.h"

namespace {

struct FileData {
  OCHANDLE nameObject;  // an ocSysStringClass object, owned (not a child)
  const char* name;     // the name object's text
  std::uint32_t shareMode;
  std::uint32_t access;
  std::uint32_t attributes;
  int descriptor;            // -1 while closed
  std::uint32_t openAccess;  // the access the descriptor was opened with
};

FileData* data(OCHANDLE object) {
  return ocGetType(object) == OC_TYPE_FILE ? static_cast<FileData*>(ocGetData(object)) : nullptr;
}

FileData* openData(OCHANDLE object) {
  FileData* d = data(object);
  return d && d->descriptor >= 0 ? d : nullptr;
}

const char* textOf(OCHANDLE string) { return ocMethodAs<OcStringGetFn>(string, "mGet")(string); }

// Gives the object a new name object holding a copy of the name; false when
// it cannot be made (the old name stays).
bool rename(FileData* d, const char* name) {
  OCHANDLE string = ocCreateString(name);
  if (!string) return false;
  ocDestroy(d->nameObject);
  d->nameObject = string;
  d->name = textOf(string);
  return true;
}

void closeDescriptor(FileData* d) {
  if (d->descriptor >= 0) ::close(d->descriptor);
  d->descriptor = -1;
}

std::int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_FILE ? 1 : 0; }

std::int32_t Notify(OCHANDLE object, std::uint32_t code, OCPARAM parameter) {
  FileData* d = data(object);
  if (!d) return 0;
  if (code == OCN_DESTROYING) {
    closeDescriptor(d);
    if ((d->attributes & OCFILE_ATTRIBUTE_TEMPORARY) && d->name) ::unlink(d->name);
    ocDestroy(d->nameObject);
    d->nameObject = nullptr;
    d->name = nullptr;
  } else if (code == OCN_COPIED) {
    // The byte copy names the source's name object and descriptor: the copy
    // is a closed file with a name object of its own, and it does not delete
    // the source's temporary file.
    d->descriptor = -1;
    d->attributes &= ~OCFILE_ATTRIBUTE_TEMPORARY;
    d->nameObject = nullptr;
    d->name = nullptr;
    const FileData* source = data(reinterpret_cast<OCHANDLE>(parameter));
    rename(d, source ? source->name : nullptr);
  }
  return 0;
}

OCHANDLE Create(OCHANDLE cls, const char* name) {
  std::string path;
  bool temporary = false;
  if (!name) {
    char folder[2048];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) return nullptr;
    path = std::string(folder, length) + "ocfXXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return nullptr;
    ::close(fd);
    temporary = true;
    name = path.c_str();
  }
  FileData initial{};
  initial.shareMode = OCFILE_SHARE_DEFAULT;
  initial.access = OCFILE_ACCESS_READ | OCFILE_ACCESS_WRITE;
  initial.attributes = OCFILE_ATTRIBUTES_DEFAULT | (temporary ? OCFILE_ATTRIBUTE_TEMPORARY : 0);
  initial.descriptor = -1;
  OCHANDLE file = ocCreate(cls, sizeof(FileData), &initial);
  FileData* d = data(file);
  if (!d || !rename(d, name)) {
    if (temporary) ::unlink(path.c_str());
    ocDestroy(file);
    return nullptr;
  }
  return file;
}

std::int32_t Open(OCHANDLE object) {
  FileData* d = data(object);
  if (!d || d->descriptor >= 0 || !d->name) return 0;
  const bool read = d->access & OCFILE_ACCESS_READ;
  const bool write = d->access & OCFILE_ACCESS_WRITE;
  // Without any access the file is still opened (and created) for reading;
  // reads and writes then check the access it was opened with, as the
  // descriptor itself does for the other modes. "mSetMode" takes effect at
  // the next open.
  const int flags = (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  const int fd = ::open(d->name, flags | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  d->descriptor = fd;
  d->openAccess = d->access;
  return 1;
}

std::int32_t Clear(OCHANDLE object) {
  FileData* d = openData(object);
  if (!d) return 0;
  if (::ftruncate(d->descriptor, 0) != 0) return 0;
  ::lseek(d->descriptor, 0, SEEK_SET);
  return 1;
}

std::int32_t Close(OCHANDLE object) {
  FileData* d = openData(object);
  if (!d) return 0;
  closeDescriptor(d);
  return 1;
}

std::uint32_t Read(OCHANDLE object, std::uint32_t count, void* buffer) {
  FileData* d = openData(object);
  if (!d || !buffer || !(d->openAccess & OCFILE_ACCESS_READ)) return 0;
  std::uint32_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(d->descriptor, static_cast<char*>(buffer) + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  return done;
}

std::int32_t Write(OCHANDLE object, std::uint32_t count, const void* buffer) {
  FileData* d = openData(object);
  if (!d || (count && !buffer) || !(d->openAccess & OCFILE_ACCESS_WRITE)) return 0;
  std::uint32_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(d->descriptor, static_cast<const char*>(buffer) + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return 0;
    done += static_cast<std::uint32_t>(put);
  }
  return 1;
}

// Formats into a buffer of OCFILE_WRITEF_LIMIT bytes; a text that does not
// fit with its zero is not written at all and the answer is 0.
std::int32_t WriteF(OCHANDLE object, const char* format, ...) {
  if (!openData(object) || !format) return 0;
  char text[OCFILE_WRITEF_LIMIT];
  va_list values;
  va_start(values, format);
  const int length = std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  if (length < 0 || length >= OCFILE_WRITEF_LIMIT) return 0;
  return Write(object, static_cast<std::uint32_t>(length), text);
}

std::int32_t Delete(OCHANDLE object) {
  FileData* d = data(object);
  if (!d || d->descriptor >= 0 || !d->name) return 0;
  return ::unlink(d->name) == 0 ? 1 : 0;
}

// The position only when it fits the 32-bit result.
std::int32_t GetPointer(OCHANDLE object, std::uint32_t* position) {
  FileData* d = openData(object);
  if (!d) return 0;
  const off_t at = ::lseek(d->descriptor, 0, SEEK_CUR);
  if (at < 0 || static_cast<std::uint64_t>(at) > std::numeric_limits<std::uint32_t>::max()) return 0;
  if (position) *position = static_cast<std::uint32_t>(at);
  return 1;
}

std::int32_t SetPointer(OCHANDLE object, std::int32_t origin, std::int64_t distance) {
  FileData* d = openData(object);
  if (!d) return 0;
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return 0;
  }
  return ::lseek(d->descriptor, static_cast<off_t>(distance), whence) < 0 ? 0 : 1;
}

std::int32_t IsOpen(OCHANDLE object) { return openData(object) ? 1 : 0; }

std::int32_t GetName(OCHANDLE object, std::int32_t size, char* buffer) {
  FileData* d = data(object);
  if (!d || !d->name) return 0;
  const std::size_t length = std::strlen(d->name);
  if (size > 0 && buffer) std::memcpy(buffer, d->name, std::min(static_cast<std::size_t>(size), length));
  return static_cast<std::int32_t>(length);
}

std::int32_t SetName(OCHANDLE object, const char* name) {
  FileData* d = data(object);
  if (!d || d->descriptor >= 0) return 0;
  return rename(d, name) ? 1 : 0;
}

std::int32_t SetMode(OCHANDLE object, std::int32_t mode) {
  FileData* d = data(object);
  if (!d) return 0;
  d->access = ((mode & 1) ? OCFILE_ACCESS_READ : 0) | ((mode & 2) ? OCFILE_ACCESS_WRITE : 0);
  return 1;
}

}  // namespace

OCHANDLE ocInitFileClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mCreate", Create),
      ocMethodRow("mVerify", Verify),
      ocMethodRow("mNotify", Notify),
      ocMethodRow("mOpen", Open),
      ocMethodRow("mClear", Clear),
      ocMethodRow("mClose", Close),
      ocMethodRow("mRead", Read),
      ocMethodRow("mWrite", Write),
      ocMethodRow("mWriteF", WriteF),
      ocMethodRow("mDelete", Delete),
      ocMethodRow("mGetPointer", GetPointer),
      ocMethodRow("mSetPointer", SetPointer),
      ocMethodRow("mIsOpen", IsOpen),
      ocMethodRow("mGetName", GetName),
      ocMethodRow("mSetName", SetName),
      ocMethodRow("mSetMode", SetMode),
      ocMethodEnd(),
  };
  static const PropertyDef kProperties[] = {{"pObject", 0}, {nullptr, 0}};
  return vengine_classes::RegisterClass("ocFileClass", OC_TYPE_FILE, kMethods, kProperties);
}

OCHANDLE ocCreateFile(const char* name) {
  OCHANDLE cls = ocInitFileClass();
  return ocMethodAs<OcFileCreateFn>(cls, "mCreate")(cls, name);
}
