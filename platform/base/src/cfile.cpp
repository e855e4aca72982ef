// CFile over POSIX descriptors, sharing modes over open-file-description locks.
#include "pf/cfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Wraps one POSIX descriptor in m_hFile and reports failures as CFileException, which pairs a
// cause with a last-error code derived from the same errno. Open validates the flags, opens the
// descriptor, looks for a conflicting lock and only then truncates; the members are set once those
// steps succeed. Reading, writing and seeking use the kernel's file position and throw when no
// file is open, while Flush, Close and Abort simply return.
constexpr UINT kAccessMask = 0x0003;
constexpr UINT kShareMask = 0x0070;
constexpr off_t kMaxPosition = 0xFFFFFFFF;

CFileException ErrnoException(int errnoValue, const char* fileName) {
  return CFileException(CFileException::ErrnoToException(errnoValue),
                        static_cast<LONG>(PfErrorFromErrno(errnoValue)), fileName);
}

[[noreturn]] void ThrowErrno(int errnoValue, const CString& fileName) {
  throw ErrnoException(errnoValue, fileName);
}

CFileException SharingViolation(const char* fileName) {
  return CFileException(CFileException::sharingViolation, static_cast<LONG>(ERROR_SHARING_VIOLATION), fileName);
}

// A length of 0 from offset 0 covers the file to its end however far it grows. The empty
// initializer also zeroes l_pid, which the open-file-description lock commands require.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

[[noreturn]] void ThrowClosed(const CString& fileName) {
  throw CFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE), fileName);
}

// Locks that the file system cannot keep are not an error: the lock is
// advisory and only guards the suite's own openers against each other.
bool LockUnsupported(int errnoValue) { return errnoValue == EINVAL || errnoValue == ENOLCK || errnoValue == EOPNOTSUPP; }

}  // namespace

// ---------------------------------------------------------------- exception

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

CFileException::~CFileException() = default;

// Groups errno values by cause and loses detail that PfErrorFromErrno may keep: ENAMETOOLONG
// becomes badPath here and ERROR_INVALID_NAME there. Values not listed, such as EINVAL, become
// generic.
int CFileException::ErrnoToException(int errnoValue) {
  switch (errnoValue) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case EIO: return hardIO;
    case EAGAIN: return sharingViolation;
    case ESPIPE: return badSeek;
    default: return generic;
  }
}

// ---------------------------------------------------------------- file

CFile::CFile() = default;

CFile::CFile(const char* fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

// Uses Abort rather than Close because Close can throw, which a destructor must not do.
CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  auto fail = [&](const CFileException& reason) {
    if (error) *error = reason;
    return FALSE;
  };
  if (m_hFile != hFileNull) return fail(CFileException(CFileException::generic, static_cast<LONG>(ERROR_INVALID_HANDLE), fileName));
  if (!fileName || !*fileName) return fail(CFileException(CFileException::badPath, static_cast<LONG>(ERROR_INVALID_NAME), fileName));

  const UINT access = openFlags & kAccessMask;
  if (access == kAccessMask) return fail(CFileException(CFileException::generic, static_cast<LONG>(ERROR_INVALID_PARAMETER), fileName));
  const bool writes = access != modeRead;
  const UINT share = openFlags & kShareMask;
  const bool denies = share == shareDenyWrite || share == shareExclusive || share == shareDenyRead;

  int flags = O_CLOEXEC | (access == modeRead ? O_RDONLY : access == modeWrite ? O_WRONLY : O_RDWR);
  if (openFlags & modeCreate) flags |= O_CREAT;  // truncation waits for the lock
  const int fd = ::open(fileName, flags, 0666);
  if (fd < 0) return fail(ErrnoException(errno, fileName));

  // The reason is built before this runs, so a change of errno by close cannot alter the reported
  // error.
  auto failClosed = [&](const CFileException& reason) {
    ::close(fd);
    return fail(reason);
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failClosed(ErrnoException(errno, fileName));
  // A directory can be opened read-only without an error, so it has to be turned away here.
  if (S_ISDIR(info.st_mode)) return failClosed(ErrnoException(EISDIR, fileName));

  if (denies) {
    // The lock type follows the access because fcntl refuses a write lock on a descriptor that is
    // not open for writing. The lock goes away when the open file description is closed.
    struct flock lock = WholeFile(writes ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      const int e = errno;
      // EACCES from the lock call means a conflict, so it is caught before ErrnoException would
      // map it to accessDenied.
      if (e == EAGAIN || e == EACCES) return failClosed(SharingViolation(fileName));
      if (!LockUnsupported(e)) return failClosed(ErrnoException(e, fileName));
    }
  } else if (writes) {
    // A writer that denies nothing still may not write a file that someone
    // holds with a deny mode.
    struct flock probe = WholeFile(F_WRLCK);
    // F_OFD_GETLK takes no lock: it overwrites probe with a conflicting lock, or sets l_type to
    // F_UNLCK when there is none. Probing with F_WRLCK finds read locks as well as write locks.
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return failClosed(SharingViolation(fileName));
  }

  if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && info.st_size != 0) {
    if (::ftruncate(fd, 0) != 0) return failClosed(ErrnoException(errno, fileName));
  }

  m_hFile = fd;
  m_bCloseOnDelete = TRUE;
  m_strFileName = fileName;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_hFile == hFileNull) ThrowClosed(m_strFileName);
  auto* bytes = static_cast<char*>(buffer);
  UINT done = 0;
  // read may return fewer bytes than asked, as pipes do, so the loop goes on until count is met or
  // 0 marks the end. A result below count therefore means end of file.
  while (done < count) {
    const ssize_t n = ::read(m_hFile, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, m_strFileName);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_hFile == hFileNull) ThrowClosed(m_strFileName);
  const auto* bytes = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_hFile, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, m_strFileName);
    }
    // A write that makes no progress could loop forever, so it is reported as a full disk.
    if (n == 0) ThrowErrno(ENOSPC, m_strFileName);
    done += static_cast<UINT>(n);
  }
}

LONG CFile::Seek(LONG offset, UINT from) {
  if (m_hFile == hFileNull) ThrowClosed(m_strFileName);
  off_t base = 0;
  if (from == current) {
    base = ::lseek(m_hFile, 0, SEEK_CUR);
  } else if (from == end) {
    struct stat info {};
    base = ::fstat(m_hFile, &info) == 0 ? info.st_size : -1;
  } else if (from != begin) {
    throw CFileException(CFileException::badSeek, static_cast<LONG>(ERROR_INVALID_PARAMETER), m_strFileName);
  }
  if (base < 0) ThrowErrno(errno, m_strFileName);
  // With a length of 100, offset -10 from end gives 90, while -101 gives -1 and is refused before
  // the position moves. A target past the end of the file is accepted.
  const off_t target = base + offset;
  if (target < 0 || target > kMaxPosition) {
    throw CFileException(CFileException::badSeek, static_cast<LONG>(ERROR_INVALID_PARAMETER), m_strFileName);
  }
  if (::lseek(m_hFile, target, SEEK_SET) < 0) ThrowErrno(errno, m_strFileName);
  // The value passes through DWORD so that SeekToEnd can turn the result back into the full
  // unsigned position.
  return static_cast<LONG>(static_cast<DWORD>(target));
}

void CFile::SeekToBegin() { Seek(0, begin); }

DWORD CFile::SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }

DWORD CFile::GetPosition() const {
  if (m_hFile == hFileNull) ThrowClosed(m_strFileName);
  const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
  if (position < 0) ThrowErrno(errno, m_strFileName);
  // Clamps so that a position beyond 32 bits does not wrap round to a small number.
  return static_cast<DWORD>(position > kMaxPosition ? kMaxPosition : position);
}

DWORD CFile::GetLength() const {
  if (m_hFile == hFileNull) ThrowClosed(m_strFileName);
  struct stat info {};
  if (::fstat(m_hFile, &info) != 0) ThrowErrno(errno, m_strFileName);
  return static_cast<DWORD>(info.st_size > kMaxPosition ? kMaxPosition : info.st_size);
}

void CFile::SetLength(DWORD newLength) {
  if (m_hFile == hFileNull) ThrowClosed(m_strFileName);
  if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0) ThrowErrno(errno, m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  // Pipes and special files cannot be synced; there is nothing to flush.
  if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno, m_strFileName);
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const int fd = m_hFile;
  // Cleared before the close call, so that an error thrown below leaves the object closed and the
  // destructor does not close a reused descriptor number.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  // The descriptor is gone even when close reports an error (Linux).
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, m_strFileName);
}

void CFile::Abort() {
  if (m_hFile == hFileNull) return;
  ::close(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
}
