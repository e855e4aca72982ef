// CFile: the framework's unbuffered binary file, and CFileException, which
// its operations throw.
//
// Sharing: a file opened with shareDenyWrite (or shareExclusive or
// shareDenyRead, which here deny writers as well and nothing more) holds an
// advisory open-file-description lock on the whole file for as long as it is
// open: a shared lock when it was opened to read only, an exclusive lock when
// it was opened to write. Opening to write a file that another CFile holds in
// any deny mode, or opening in a deny mode a file that another CFile holds
// open to write in a deny mode, fails with a sharing violation. Openers
// without a deny mode take no lock and are not seen by later openers. The
// lock is taken before a file is truncated, so a refused open leaves the file
// as it was. Locks work between processes and between two CFiles of one
// process alike.
//
// Errors are thrown as CFileException values (catch by reference); Open can
// report them in an exception object instead. The OS error kept in an
// exception is a Win32 error code (ERROR_SHARING_VIOLATION, ...).
#pragma once

#include "pf/cstring.h"
#include "pf/win_errors.h"
#include "pf/win_types.h"
#include "pf_base_export.h"

class PF_BASE_API CFileException {
 public:
  // Causes.
  enum {
    none,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
    genericException = generic,
  };

  explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr);
  CFileException(const CFileException&) = default;
  CFileException& operator=(const CFileException&) = default;
  virtual ~CFileException();

  // The cause that stands for a C library errno value.
  static int ErrnoToException(int errnoValue);

  int m_cause;
  LONG m_lOsError;  // the Win32 error code, -1 when none applies
  CString m_strFileName;
};

class PF_BASE_API CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,  // descriptors are never inherited here
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,  // text and binary mode are the same here
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile();
  // Opens the file; throws CFileException when it cannot be opened.
  CFile(const char* fileName, UINT openFlags);
  // Closes the file when open; errors of that close are not reported.
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens the file: modeCreate creates it (and empties an existing one unless
  // modeNoTruncate is given); without modeCreate the file must exist. FALSE
  // on failure, with the reason in *error when given. A CFile that is open
  // already is refused.
  virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);

  // Reads up to `count` bytes; fewer only at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  // Writes all `count` bytes.
  virtual void Write(const void* buffer, UINT count);
  // Moves the position and returns the new one. A position before the start
  // of the file, or beyond 32 bits, throws badSeek and changes nothing.
  virtual LONG Seek(LONG offset, UINT from);
  void SeekToBegin();
  DWORD SeekToEnd();
  virtual DWORD GetPosition() const;
  virtual DWORD GetLength() const;
  virtual void SetLength(DWORD newLength);
  // Writes what the system holds of the file to the disk.
  virtual void Flush();
  // Closes the file; throws when the system reports an error on closing.
  virtual void Close();
  // Closes the file without reporting errors; nothing when it is closed.
  virtual void Abort();

  // The path given to Open.
  CString GetFilePath() const { return m_strFileName; }

  int m_hFile = hFileNull;
  BOOL m_bCloseOnDelete = FALSE;
  CString m_strFileName;
};
