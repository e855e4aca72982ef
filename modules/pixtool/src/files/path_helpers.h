// The engine's thin file helpers: open, read and write at offsets, copy,
// move, delete, test, and the path helper PathToFolder. Each answers 1 for
// success and 0 for failure and leaves the reason in the thread's last error
// (GetLastError). Handles are kernel file handles; every open helper stores
// the handle it got, INVALID_HANDLE_VALUE when the open failed.
#pragma once

#include <cstddef>

#include "pf/win_types.h"

int FileClose(HANDLE file);
int FileFlush(HANDLE file);

// Both paths are required; with `failIfExists` an existing destination fails.
int FileCopy(const char* source, const char* destination, BOOL failIfExists);
int FileMove(const char* source, const char* destination);
int FileDelete(const char* path);
int FileExists(const char* path);

// Read and write access, others may read, with the caller's disposition
// (CREATE_ALWAYS, OPEN_EXISTING, ...).
int FileOpen(HANDLE* file, const char* path, DWORD creationDisposition);
// FileOpen of an existing file.
int FileOpenReadWrite(HANDLE* file, const char* path);
// An existing file for reading only, others may read.
int FileOpenRead(HANDLE* file, const char* path);
// Creates the file or empties an existing one, for writing only, others may read.
int FileCreateWrite(HANDLE* file, const char* path);

// The low 32 bits of the size.
int FileGetSize(HANDLE file, DWORD* size);

// `count` bytes at `offset`; an offset beyond the end of the file fails (one
// at the end reads or appends). A short read at the end answers 1 with the
// count read stored.
int FileReadAt(void* buffer, DWORD offset, DWORD count, DWORD* read, HANDLE file);
int FileWriteAt(const void* buffer, DWORD offset, DWORD count, DWORD* written, HANDLE file);

// Turns a file path into the folder of the same name, in place: the
// extension is dropped and one '/' ends the result, unless the path already
// ends with a separator ('/' or '\'), which leaves it as it is:
// "/data/run1.txt" -> "/data/run1/". The buffer holds `size` bytes; a result
// that does not fit (ERROR_INSUFFICIENT_BUFFER), an empty path or a null
// buffer (ERROR_INVALID_PARAMETER) answers 0 and leaves the buffer as it was.
int PathToFolder(char* path, std::size_t size);
