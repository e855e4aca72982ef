// Files through kernel handles: CreateFileA with access rights, share modes
// and creation dispositions, ReadFile/WriteFile, the file pointer, size, end
// of file and flush, DeleteFileA, CopyFileA, MoveFileA, and the 16-bit style
// OpenFile with its existence test and delete option.
//
// A file handle lives in the kernel's handle table (pf/handle.h) and is
// closed with CloseHandle. Names are POSIX paths, taken as they are.
//
// Sharing: every open of a file (the same device and inode) in this process
// is checked against the opens still alive, as the share modes state: a new
// open that asks for reading (writing) needs every other open to share
// reading (writing), and every other open that reads (writes) needs the new
// one to share reading (writing). A refused open fails with
// ERROR_SHARING_VIOLATION before it creates or empties anything. Deleting or
// moving a file that is open without FILE_SHARE_DELETE fails the same way.
// An open without read or write access takes no part in the check.
// The check covers the opens of this process only.
//
// Every call sets the thread's last error on failure (pf/win_errors.h).
#pragma once

#include "pf/handle.h"
#include "pf/win_types.h"
#include "pf_kernel_export.h"

// Access rights.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

// Share modes.
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;         // fails when the file exists
constexpr DWORD CREATE_ALWAYS = 2;      // creates or empties
constexpr DWORD OPEN_EXISTING = 3;      // fails when the file is missing
constexpr DWORD OPEN_ALWAYS = 4;        // opens or creates
constexpr DWORD TRUNCATE_EXISTING = 5;  // empties an existing file (needs GENERIC_WRITE)

// Attributes and flags.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;  // a file created read-only
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;  // a read-ahead hint

// File pointer origins.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

// Asynchronous file work is not offered: a call given one fails with
// ERROR_INVALID_PARAMETER.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// Opens or creates `fileName`; INVALID_HANDLE_VALUE on failure. Security
// attributes and the template are not used.
PF_KERNEL_API HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                 LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                                 DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to `toRead` bytes at the file pointer; TRUE with fewer (0 at the
// end of the file) when the file ends. `read` (may be null) gets the count.
PF_KERNEL_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);

// Writes `toWrite` bytes at the file pointer; FALSE when not all were
// written (ERROR_DISK_FULL on a full device), with the count in `written`.
PF_KERNEL_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);

// Moves the file pointer. Without `distanceHigh` the distance is a signed 32-bit
// value and a new position beyond 32 bits fails; with it the distance is the
// 64-bit value (high:low) and the new position's high part is stored back.
// Returns the new position's low part; INVALID_SET_FILE_POINTER with a last
// error on failure (ERROR_NEGATIVE_SEEK before the start), NO_ERROR on success.
PF_KERNEL_API DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);

// Ends the file at the file pointer (needs GENERIC_WRITE).
PF_KERNEL_API BOOL SetEndOfFile(HANDLE file);

// The size's low part, the high part stored in `sizeHigh` when given;
// INVALID_FILE_SIZE with a last error on failure (NO_ERROR on success).
PF_KERNEL_API DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);

// Writes the file's data through to its device (needs GENERIC_WRITE).
PF_KERNEL_API BOOL FlushFileBuffers(HANDLE file);

PF_KERNEL_API BOOL DeleteFileA(LPCSTR fileName);

// Copies a file's bytes; with `failIfExists` an existing destination is an
// error (ERROR_FILE_EXISTS). A copy that fails part-way leaves no destination
// behind. A file copied onto itself fails with a sharing violation and stays.
PF_KERNEL_API BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);

// Renames or moves a file, across file systems too; an existing destination
// is an error (ERROR_ALREADY_EXISTS).
PF_KERNEL_API BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);

// The 16-bit style open call.
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
constexpr int OFS_MAXPATHNAME = 128;

struct OFSTRUCT {
  BYTE cBytes;        // sizeof(OFSTRUCT)
  BYTE fFixedDisk;    // 1 for a file on a fixed disk (always, here)
  WORD nErrCode;      // the last error of a failed call
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];  // the full path, cut to fit
};
using LPOFSTRUCT = OFSTRUCT*;

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_PARSE = 0x0100;   // fills the structure only; 0
constexpr UINT OF_DELETE = 0x0200;  // deletes the file; 1
constexpr UINT OF_CREATE = 0x1000;  // creates or empties the file
constexpr UINT OF_EXIST = 0x4000;   // tests that the file can be opened; 1

// Opens a file as `style` says and returns its handle as a 32-bit value (a
// kernel handle: close it with CloseHandle(reinterpret_cast<HANDLE>(...)));
// OF_EXIST and OF_DELETE answer 1 and keep nothing open; HFILE_ERROR on
// failure. `info` (may be null) gets the full path and the error code.
PF_KERNEL_API HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT info, UINT style);
