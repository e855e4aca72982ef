// Files through kernel handles over POSIX descriptors.
#include "pf/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "file_sharing.h"
#include "pf/win_errors.h"

namespace {

using pf_files::FileIdentity;
using pf_files::OpenMode;

// Implements the file calls by keeping a POSIX descriptor in a kernel object and giving callers
// its handle. CreateFileA opens the descriptor, enters it in the share table and inserts the
// object; the handle-based calls look the object up again, check its access bits where they need
// them, and work on the descriptor. DeleteFileA and MoveFileA go by name and ask the share table
// first. CopyFileA and OpenFile are built on these calls, so they follow the same share rules and
// report through the same last error.
class FileObject : public PfKernelObject {
 public:
  FileObject(int fd, DWORD access, std::uint64_t shareToken) : fd_(fd), access_(access), shareToken_(shareToken) {}
  ~FileObject() override {
    ::close(fd_);
    // The entry goes after the descriptor, so the share table covers the file for as long as this
    // open can still touch it.
    pf_files::ForgetOpen(shareToken_);
  }
  int fd() const { return fd_; }
  bool Reads() const { return (access_ & GENERIC_READ) != 0; }
  bool Writes() const { return (access_ & GENERIC_WRITE) != 0; }

 private:
  int fd_;
  DWORD access_;
  std::uint64_t shareToken_;
};

BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL FailErrno() { return FailWith(PfErrorFromErrno(errno)); }

// The file object behind a handle; null with ERROR_INVALID_HANDLE when the
// handle is not an open file.
std::shared_ptr<FileObject> LookupFile(HANDLE file) {
  // The returned reference keeps the descriptor open during a call even if another thread closes
  // the handle meanwhile; the object goes with its last reference.
  auto object = PfLookupHandleAs<FileObject>(file);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

bool IsNamed(LPCSTR fileName) { return fileName && *fileName; }

bool IdentityOf(LPCSTR fileName, FileIdentity& identity, struct stat& info) {
  if (::stat(fileName, &info) != 0) return false;
  identity = FileIdentity{info.st_dev, info.st_ino};
  return true;
}

int OpenFlags(DWORD access, DWORD disposition) {
  int flags = O_CLOEXEC;
  const bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  // Without either access bit the file is still opened, read-only, since POSIX has no open without
  // access; Reads() and Writes() then refuse the data calls.
  flags |= writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (disposition == CREATE_NEW) flags |= O_CREAT | O_EXCL;
  // O_TRUNC is left out on purpose: open would empty the file before the share check could refuse
  // it. CreateFileA does the emptying later, where Empties says so.
  if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) flags |= O_CREAT;
  return flags;
}

bool Empties(DWORD disposition) { return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING; }

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  if (!IsNamed(fileName)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const bool knownDisposition = creationDisposition >= CREATE_NEW && creationDisposition <= TRUNCATE_EXISTING;
  // The range test relies on the dispositions being consecutive values from CREATE_NEW to
  // TRUNCATE_EXISTING. Truncation without write access is refused here, before anything is opened.
  if (!knownDisposition || (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const DWORD access = desiredAccess & (GENERIC_READ | GENERIC_WRITE);
  struct stat before {};
  // Has to be asked before the open, because afterwards a file that O_CREAT just made looks like
  // one that was there. It only decides the last error of a successful call.
  const bool existed = ::stat(fileName, &before) == 0;
  const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  const int fd = ::open(fileName, OpenFlags(access, creationDisposition), mode);
  if (fd < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : PfErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // For failures while the bare descriptor is still ours. The error is an argument, so errno is
  // read before close can change it.
  auto failClosed = [fd](DWORD error) {
    ::close(fd);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failClosed(PfErrorFromErrno(errno));
  if (S_ISDIR(info.st_mode)) return failClosed(ERROR_ACCESS_DENIED);

  // The share check comes before the file is emptied, so a refused open
  // leaves it as it was.
  const std::uint64_t token =
      pf_files::EnterOpen(FileIdentity{info.st_dev, info.st_ino}, OpenMode{access, shareMode});
  if (token == 0) return failClosed(ERROR_SHARING_VIOLATION);
  // From here the object owns both descriptor and token, so later failures just return; calling
  // failClosed now would close the descriptor twice.
  auto object = std::make_shared<FileObject>(fd, access, token);

  // Devices (a terminal, /dev/full) have nothing to empty.
  if (Empties(creationDisposition) && S_ISREG(info.st_mode) && info.st_size != 0) {
    // CREATE_ALWAYS is allowed without write access, and ftruncate fails on a read-only
    // descriptor, so that case truncates by name.
    const int emptied = (access & GENERIC_WRITE) ? ::ftruncate(fd, 0) : ::truncate(fileName, 0);
    if (emptied != 0) {
      SetLastError(PfErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;  // `object` closes the descriptor
    }
  }
  if (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

  HANDLE handle = PfInsertHandle(std::move(object));
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // Success sets the last error too, so a caller can tell an opened file from a created one after
  // CREATE_ALWAYS or OPEN_ALWAYS.
  SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  if (read) *read = 0;
  if (overlapped || (!buffer && toRead)) return FailWith(ERROR_INVALID_PARAMETER);
  auto object = LookupFile(file);
  if (!object) return FALSE;
  if (!object->Reads()) return FailWith(ERROR_ACCESS_DENIED);
  auto* bytes = static_cast<BYTE*>(buffer);
  DWORD done = 0;
  // A single read may return less than asked, so it repeats until the buffer is full or the file
  // ends. Reaching the end is a success with a smaller count: asking for 100 bytes with 30 left
  // gives TRUE and 30, and the next call gives TRUE and 0.
  while (done < toRead) {
    const ssize_t n = ::read(object->fd(), bytes + done, toRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read) *read = done;
      return FailErrno();
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  if (overlapped || (!buffer && toWrite)) return FailWith(ERROR_INVALID_PARAMETER);
  auto object = LookupFile(file);
  if (!object) return FALSE;
  if (!object->Writes()) return FailWith(ERROR_ACCESS_DENIED);
  const auto* bytes = static_cast<const BYTE*>(buffer);
  DWORD done = 0;
  while (done < toWrite) {
    const ssize_t n = ::write(object->fd(), bytes + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so a full disk is reported instead; retrying could
      // loop forever. The bytes written before the failure are still counted in `written`.
      const int error = n < 0 ? errno : ENOSPC;
      if (written) *written = done;
      return FailWith(PfErrorFromErrno(error));
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  auto fail = [](DWORD error) {
    SetLastError(error);
    return INVALID_SET_FILE_POINTER;
  };
  auto object = LookupFile(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  std::int64_t origin = 0;
  if (moveMethod == FILE_CURRENT) {
    origin = ::lseek(object->fd(), 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info {};
    origin = ::fstat(object->fd(), &info) == 0 ? info.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  if (origin < 0) return fail(PfErrorFromErrno(errno));
  // With a high part the two halves form one signed 64-bit distance, and the low half counts as
  // unsigned: high 1 and low 0 move by 4294967296, high -1 and low -1 move by -1. Without it the
  // low part alone is signed.
  const std::int64_t move =
      distanceHigh ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                               static_cast<DWORD>(distance))
                   : static_cast<std::int64_t>(distance);
  std::int64_t target = 0;
  if (__builtin_add_overflow(origin, move, &target)) return fail(ERROR_INVALID_PARAMETER);
  if (target < 0) return fail(ERROR_NEGATIVE_SEEK);
  // Without a high part the result must fit in 32 bits and differ from INVALID_SET_FILE_POINTER,
  // so 0xFFFFFFFE is the last position allowed.
  if (!distanceHigh && target > static_cast<std::int64_t>(0xFFFFFFFEu)) return fail(ERROR_INVALID_PARAMETER);
  if (::lseek(object->fd(), static_cast<off_t>(target), SEEK_SET) < 0) return fail(PfErrorFromErrno(errno));
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
  // With a high part, a valid low half can equal INVALID_SET_FILE_POINTER; a cleared last error is
  // how the caller knows the move worked.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file) {
  auto object = LookupFile(file);
  if (!object) return FALSE;
  if (!object->Writes()) return FailWith(ERROR_ACCESS_DENIED);
  // The file is cut or extended to the current position, which a seek by 0 reads without moving
  // it.
  const off_t position = ::lseek(object->fd(), 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(object->fd(), position) != 0) return FailErrno();
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  auto object = LookupFile(file);
  if (!object) return INVALID_FILE_SIZE;
  struct stat info {};
  if (::fstat(object->fd(), &info) != 0) {
    SetLastError(PfErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  // A size whose low half equals INVALID_FILE_SIZE is valid, and only the cleared last error shows
  // that. A size of 5368709120 gives high 1 and low 1073741824.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL FlushFileBuffers(HANDLE file) {
  auto object = LookupFile(file);
  if (!object) return FALSE;
  if (!object->Writes()) return FailWith(ERROR_ACCESS_DENIED);
  // A device without a cache of its own (EINVAL) has nothing to flush.
  if (::fsync(object->fd()) != 0 && errno != EINVAL && errno != EROFS) return FailErrno();
  return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName) {
  if (!IsNamed(fileName)) return FailWith(ERROR_PATH_NOT_FOUND);
  struct stat info {};
  // unlink removes a symbolic link and not its target, so the link itself is examined; a link to a
  // directory can therefore be deleted.
  if (::lstat(fileName, &info) != 0) return FailErrno();
  if (S_ISDIR(info.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  if (!pf_files::OpensShareDeletion(FileIdentity{info.st_dev, info.st_ino})) return FailWith(ERROR_SHARING_VIOLATION);
  if (::unlink(fileName) != 0) return FailErrno();
  return TRUE;
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  if (!IsNamed(existingFileName) || !IsNamed(newFileName)) return FailWith(ERROR_PATH_NOT_FOUND);
  const HANDLE source =
      CreateFileA(existingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (source == INVALID_HANDLE_VALUE) return FALSE;
  // Share mode 0 conflicts with the source's open if both names mean the same file, so copying a
  // file onto itself fails before CREATE_ALWAYS could empty it.
  const HANDLE target =
      CreateFileA(newFileName, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    CloseHandle(source);
    return FailWith(error);
  }
  std::vector<BYTE> chunk(1 << 16);
  bool copied = true;
  DWORD error = ERROR_SUCCESS;
  // A read of 0 bytes ends the copy: 150000 bytes go as 65536, 65536 and 18928, then 0. `error` is
  // saved at once because the cleanup below may change the last error.
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(source, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) ||
        (got && !WriteFile(target, chunk.data(), got, &put, nullptr))) {
      copied = false;
      error = GetLastError();
      break;
    }
    if (got == 0) break;
  }
  // No half copy is left behind; a device (/dev/full) is no copy and stays.
  struct stat written {};
  const auto targetObject = LookupFile(target);
  const bool regular = targetObject && ::fstat(targetObject->fd(), &written) == 0 && S_ISREG(written.st_mode);
  CloseHandle(source);
  CloseHandle(target);
  if (!copied) {
    if (regular) ::unlink(newFileName);
    return FailWith(error);
  }
  return TRUE;
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) {
  if (!IsNamed(existingFileName) || !IsNamed(newFileName)) return FailWith(ERROR_PATH_NOT_FOUND);
  FileIdentity identity{};
  struct stat info {};
  if (!IdentityOf(existingFileName, identity, info)) return FailErrno();
  if (!pf_files::OpensShareDeletion(identity)) return FailWith(ERROR_SHARING_VIOLATION);
  // RENAME_NOREPLACE checks for an existing target and renames in one step, so no file created in
  // between is overwritten.
  if (::renameat2(AT_FDCWD, existingFileName, AT_FDCWD, newFileName, RENAME_NOREPLACE) == 0) return TRUE;
  const int error = errno;
  if (error == EEXIST) return FailWith(ERROR_ALREADY_EXISTS);
  // A rename can't cross file systems, so a regular file is copied and the source deleted. If that
  // deletion fails the copy is removed again, leaving only the source.
  if (error == EXDEV && S_ISREG(info.st_mode)) {
    if (!CopyFileA(existingFileName, newFileName, TRUE)) return FALSE;
    if (!DeleteFileA(existingFileName)) {
      const DWORD deleteError = GetLastError();
      ::unlink(newFileName);
      return FailWith(deleteError);
    }
    return TRUE;
  }
  return FailWith(PfErrorFromErrno(error));
}

namespace {

void FillInfo(LPOFSTRUCT info, LPCSTR fileName) {
  if (!info) return;
  std::memset(info, 0, sizeof(*info));
  info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
  info->fFixedDisk = 1;
  std::string full = fileName ? fileName : "";
  if (!full.empty() && full[0] != '/') {
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder)) full = std::string(folder) + "/" + full;
  }
  // The memset and the limit of one less than OFS_MAXPATHNAME keep the path terminated; a longer
  // one is cut.
  const size_t length = std::min(full.size(), static_cast<size_t>(OFS_MAXPATHNAME - 1));
  std::memcpy(info->szPathName, full.data(), length);
}

HFILE FailOpenFile(LPOFSTRUCT info) {
  if (info) info->nErrCode = static_cast<WORD>(GetLastError());
  return HFILE_ERROR;
}

DWORD AccessOfStyle(UINT style) {
  switch (style & 0x3) {
    case OF_WRITE: return GENERIC_WRITE;
    case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// FILE_SHARE_DELETE is in none of the results, so a file opened through OpenFile can't be deleted
// or moved by this layer until it is closed.
DWORD ShareOfStyle(UINT style) {
  switch (style & 0x70) {
    case OF_SHARE_EXCLUSIVE: return 0;
    case OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

}  // namespace

HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT info, UINT style) {
  FillInfo(info, fileName);
  // The order matters: OF_PARSE only fills `info` and never touches the file, and OF_DELETE wins
  // over OF_CREATE and OF_EXIST.
  if (style & OF_PARSE) return 0;
  if (style & OF_DELETE) return DeleteFileA(fileName) ? 1 : FailOpenFile(info);
  const DWORD disposition = (style & OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
  const HANDLE handle =
      CreateFileA(fileName, AccessOfStyle(style), ShareOfStyle(style), nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailOpenFile(info);
  if (style & OF_EXIST) {
    CloseHandle(handle);
    return 1;
  }
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  // HFILE is an int, so a larger handle value would be cut and no longer find its object. The
  // error is set after CloseHandle, for FailOpenFile to copy into `info`.
  if (value > static_cast<std::uintptr_t>(INT_MAX)) {
    CloseHandle(handle);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return FailOpenFile(info);
  }
  return static_cast<HFILE>(value);
}
