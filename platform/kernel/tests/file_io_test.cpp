// Files through kernel handles: dispositions, share modes, reads and writes
// at the file pointer, sizes, full devices, delete, copy, move and OpenFile.
#include "pf/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel_test_support.h"
#include "temp_folder.h"
#include "whole_file.h"

namespace {

// F_OK asks only whether the path can be found, not whether it may be read or written.
bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// One row gives the state before the call and what must hold after it.
struct DispositionCase {
  const char* name;
  DWORD disposition;
  bool fileExists;
  bool opens;
  DWORD lastError;           // after the call
  const char* contentAfter;  // null: no file afterwards
};

TEST(FileOpen, DispositionsCreateOpenOrEmptyAsTheyState) {
  // ERROR_ALREADY_EXISTS appears in rows that succeed: CREATE_ALWAYS and OPEN_ALWAYS use it to
  // tell the caller that the file was there before. CREATE_NEW over a file fails instead, with
  // ERROR_FILE_EXISTS.
  const DispositionCase cases[] = {
      {"create new over a file", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {"create new", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {"create always over a file", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {"create always", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {"open existing", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {"open existing, missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"open always over a file", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {"open always", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {"truncate existing", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {"truncate existing, missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"unknown disposition", 9, true, false, ERROR_INVALID_PARAMETER, "old"},
  };
  for (const DispositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row keeps one disposition's result from becoming the next one's
    // starting state.
    suite_test::TempFolder folder("fileio");
    const std::string path = c.fileExists ? folder.File("f.bin", "old") : folder.path() + "/f.bin";
    // An arbitrary earlier error. Rows expecting ERROR_SUCCESS would see 12345 if a successful
    // open left the last error alone.
    SetLastError(12345);
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool opened = file.get() != INVALID_HANDLE_VALUE;
    // Takes INVALID_HANDLE_VALUE out of the wrapper, as there is no open file for it to close.
    if (!opened) file.release();
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(GetLastError(), c.lastError);
    // An empty string means an existing file with no bytes, while null means that no file may
    // exist. The handle is still open with share mode 0 here, so ReadWholeFile must not be subject
    // to the share modes.
    if (c.contentAfter) {
      EXPECT_EQ(suite_test::ReadWholeFile(path), c.contentAfter);
    } else {
      EXPECT_FALSE(Exists(path));
    }
  }
}

TEST(FileOpen, RefusesNoNameFoldersAndTruncationWithoutWriteAccess) {
  suite_test::TempFolder folder("fileio");
  const std::string path = folder.File("f.bin", "old");
  SetLastError(0);
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileA(folder.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // TRUNCATE_EXISTING needs GENERIC_WRITE. The check must come before the file is emptied, which
  // the final content comparison confirms.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(suite_test::ReadWholeFile(path), "old");
}

// Access and share mode of two opens of the same file, and whether the second may succeed while
// the first is open.
struct ShareCase {
  DWORD firstAccess, firstShare, secondAccess, secondShare;
  bool secondOpens;
};

// The test runs both ways: the second access must be within the first share mode, and the first
// access within the second share mode. For R|W sharing SR followed by R sharing SR, the first
// allows the reader, but the reader does not allow the first's writing, so the open is refused.
TEST(FileShare, ASecondOpenNeedsEachSideToShareWhatTheOtherUses) {
  constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  const ShareCase cases[] = {
      {R, SR, R, SR, true},            // two readers sharing reading
      {R, 0, R, SR, false},            // the first denies reading
      {R, SR, R, 0, false},            // the second denies the first's reading
      {R | W, SR, R, SR | SW, true},   // the record-file search: a reader beside a writer
      {R | W, SR, R, SR, false},       // ... which must share writing
      {R | W, SR, W, SR | SW, false},  // the first denies writing
      {W, SR | SW, W, SR | SW, true},  // two writers sharing both
      {0, 0, R | W, 0, true},          // an open without access conflicts with nothing
  };
  for (const ShareCase& c : cases) {
    // Names the failing row by its access and share values in hexadecimal.
    SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                    << c.secondAccess << "/" << c.secondShare);
    suite_test::TempFolder folder("share");
    const std::string path = folder.File("f.bin", "kept");
    ScopedHandle first(CreateFileA(path.c_str(), c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(first.get(), INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS: a refused open must not empty the file.
    SetLastError(0);
    HANDLE second = CreateFileA(path.c_str(), c.secondAccess, c.secondShare, nullptr,
                                (c.secondAccess & GENERIC_WRITE) ? CREATE_ALWAYS : OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second != INVALID_HANDLE_VALUE) {
      CloseHandle(second);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
      // This matters most for the row where a writer is refused, the only refused one that uses
      // CREATE_ALWAYS. Emptying the file before checking the share modes would lose "kept".
      EXPECT_EQ(suite_test::ReadWholeFile(path), "kept");
    }
  }
}

TEST(FileShare, ClosingTheHandleEndsItsClaim) {
  suite_test::TempFolder folder("share");
  const std::string path = folder.File("f.bin");
  // Share mode 0 denies every other use, so both the reader and the deletion below are refused
  // while this handle is open.
  HANDLE exclusive = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA(path.c_str())) << "open without FILE_SHARE_DELETE";
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(CloseHandle(exclusive));
  // The same open that was refused above now succeeds, so the claim must have gone with the
  // handle.
  ScopedHandle again(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_NE(again.get(), INVALID_HANDLE_VALUE);
}

TEST(FileData, ReadsAndWritesAtTheFilePointer) {
  suite_test::TempFolder folder("data");
  const std::string path = folder.path() + "/f.bin";
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(file.get(), "hello world", 11, &count, nullptr));
  EXPECT_EQ(count, 11u);
  // Preset to a nonzero value so that the check proves the call wrote the high half.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file.get(), &high), 11u);
  EXPECT_EQ(high, 0u);

  // Writing left the pointer at 11. Moving it to 6 leaves 5 bytes to read, although the buffer
  // asks for 16.
  EXPECT_EQ(SetFilePointer(file.get(), 6, nullptr, FILE_BEGIN), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "world") << "a read at the end is short";
  ASSERT_TRUE(ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 0u) << "a read at the end of the file succeeds with nothing";

  // The end is at 11, so 5 back gives 6, and one back from there gives 5. SetEndOfFile cuts at the
  // pointer, which leaves "hello".
  EXPECT_EQ(SetFilePointer(file.get(), -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(file.get(), -1, nullptr, FILE_CURRENT), 5u);
  ASSERT_TRUE(SetEndOfFile(file.get()));
  EXPECT_EQ(GetFileSize(file.get(), nullptr), 5u);
  EXPECT_TRUE(FlushFileBuffers(file.get()));
  EXPECT_EQ(suite_test::ReadWholeFile(path), "hello");
}

TEST(FileData, FilePointerRefusesNegativeAndUnreportablePositions) {
  suite_test::TempFolder folder("data");
  ScopedHandle file(CreateFileA(folder.File("f.bin", "abc").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(SetFilePointer(file.get(), 2, nullptr, FILE_BEGIN), 2u);
  // 2 - 3 would be -1, so the move is refused.
  EXPECT_EQ(SetFilePointer(file.get(), -3, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  // A move of 0 from the current position reads the pointer without changing it.
  EXPECT_EQ(SetFilePointer(file.get(), 0, nullptr, FILE_CURRENT), 2u) << "a refused move leaves the pointer";

  // 5 GiB: a 64-bit distance with its high part, refused without one.
  LONG high = 1;
  // The high part 1 adds 4 GiB to the low 1 GiB. The file has only 3 bytes, so this also shows
  // that the pointer may go past the end.
  EXPECT_EQ(SetFilePointer(file.get(), 0x40000000, &high, FILE_BEGIN), 0x40000000u);
  // A valid low half can equal INVALID_SET_FILE_POINTER, so callers passing a high part need the
  // last error to tell success from failure.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(high, 1);
  // The new position would need more than 32 bits, and without a high pointer the call has nowhere
  // to return the rest.
  EXPECT_EQ(SetFilePointer(file.get(), 0x7FFFFFFF, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // 3 is not one of the three move methods, FILE_BEGIN, FILE_CURRENT and FILE_END.
  EXPECT_EQ(SetFilePointer(file.get(), 0, nullptr, 3), INVALID_SET_FILE_POINTER);
}

TEST(FileData, EachHandleReadsAndWritesOnlyAsItsAccessAllows) {
  suite_test::TempFolder folder("data");
  const std::string path = folder.File("f.bin", "abc");
  // Both opens share reading and writing, so they can coexist and the refusals below come from
  // each handle's own access.
  ScopedHandle reader(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  ScopedHandle writer(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  char byte = 0;
  // Starts nonzero, so the check for 0 shows that a refused write still resets the count.
  DWORD count = 9;
  EXPECT_FALSE(WriteFile(reader.get(), "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(SetEndOfFile(reader.get()));
  EXPECT_FALSE(ReadFile(writer.get(), &byte, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // The argument only has to be non-null. It does not point to a real OVERLAPPED, so the call must
  // refuse it without using its contents.
  EXPECT_FALSE(ReadFile(reader.get(), &byte, 1, &count, reinterpret_cast<LPOVERLAPPED>(&byte)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "no asynchronous reads";
  EXPECT_EQ(suite_test::ReadWholeFile(path), "abc");
}

TEST(FileData, HandlesThatAreNoFilesAreRefused) {
  ScopedHandle event(NewEvent(true, false));
  // The event is a live handle to another kind of object, while the other two refer to no object
  // at all. All three must give the same error.
  for (HANDLE handle : {event.get(), INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)}) {
    char byte = 0;
    SetLastError(0);
    EXPECT_FALSE(ReadFile(handle, &byte, 1, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(handle, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

TEST(FileData, AFullDeviceOpensButRefusesTheWrite) {
  // On Linux, /dev/full accepts an open but fails writes with ENOSPC, which gives a full disk
  // without filling one. CREATE_ALWAYS must still open it, although a device has no content to
  // empty.
  ScopedHandle full(CreateFileA("/dev/full", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(full.get(), INVALID_HANDLE_VALUE) << "a device is not emptied";
  // Starts at 99 so that the final check proves the failed write reported 0 bytes.
  DWORD written = 99;
  EXPECT_FALSE(WriteFile(full.get(), "line", 4, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
}

TEST(FileNames, DeleteRemovesFilesOnly) {
  suite_test::TempFolder folder("names");
  const std::string path = folder.File("f.bin");
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The folder exists, so the error is ERROR_ACCESS_DENIED and not ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(DeleteFileA(folder.Folder("sub").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  const std::string shared = folder.File("g.bin");
  // FILE_SHARE_DELETE on the open handle is what permits the deletion.
  // ClosingTheHandleEndsItsClaim covers the refusal without it.
  ScopedHandle open(CreateFileA(shared.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(DeleteFileA(shared.c_str())) << "the open shares deletion";
}

TEST(FileNames, CopyCopiesEveryByteAndKeepsAnExistingTargetWhenAsked) {
  suite_test::TempFolder folder("copy");
  std::string big(200000, '\0');
  // i * 7 alone would repeat every 256 bytes, and i / 251 shifts the pattern as it goes: byte 0 is
  // 0 but byte 256 is 1. A block copied twice or out of place therefore shows up in the
  // comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  const std::string source = folder.File("source.bin", big);
  const std::string target = folder.File("target.bin", "old");

  // TRUE asks the copy to fail if the target exists, and FALSE lets it replace the old content.
  EXPECT_FALSE(CopyFileA(source.c_str(), target.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(suite_test::ReadWholeFile(target), "old");
  EXPECT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE));
  EXPECT_EQ(suite_test::ReadWholeFile(target), big);

  // Opening the target for writing could empty the source before it was read, so the call must
  // fail and leave all bytes in place.
  EXPECT_FALSE(CopyFileA(source.c_str(), source.c_str(), FALSE)) << "a file copied onto itself";
  EXPECT_EQ(suite_test::ReadWholeFile(source), big);
  EXPECT_FALSE(CopyFileA((folder.path() + "/missing").c_str(), target.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CopyFileA(source.c_str(), nullptr, FALSE));
}

TEST(FileNames, CopyOntoAFullDeviceFailsAndReportsIt) {
  suite_test::TempFolder folder("copy");
  const std::string source = folder.File("source.bin", "data");
  // The target opens and the failure comes only when data is written, so the copy has to clean up
  // after a partly done job.
  EXPECT_FALSE(CopyFileA(source.c_str(), "/dev/full", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  struct stat device {};
  ASSERT_EQ(::stat("/dev/full", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode)) << "a failed copy removes only a partial file, never the device";
}

TEST(FileNames, MoveRenamesButNeverReplaces) {
  suite_test::TempFolder folder("move");
  const std::string a = folder.File("a.txt", "a"), b = folder.File("b.txt", "b");
  const std::string c = folder.path() + "/c.txt";
  // A plain POSIX rename would silently replace b.txt, so the existing target has to be detected
  // and both files kept.
  EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(suite_test::ReadWholeFile(b), "b");
  EXPECT_TRUE(MoveFileA(a.c_str(), c.c_str()));
  EXPECT_FALSE(Exists(a));
  EXPECT_EQ(suite_test::ReadWholeFile(c), "a");
  // This open does not share deletion, and a move needs that just as DeleteFileA does.
  ScopedHandle open(CreateFileA(c.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(MoveFileA(c.c_str(), a.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
}

TEST(OpenFileCall, ExistenceDeletionAndOpeningWithTheFullPath) {
  suite_test::TempFolder folder("openfile");
  const std::string path = folder.File("f.txt", "abc");
  OFSTRUCT info{};
  // OF_EXIST returns 1 for success, not a handle to close, but still fills in the full path.
  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_EXIST), 1);
  EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
  EXPECT_STREQ(info.szPathName, path.c_str());
  // Share mode 0 together with read and write access would be refused if OpenFile had left the
  // file open.
  ScopedHandle again(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_NE(again.get(), INVALID_HANDLE_VALUE) << "the existence test keeps nothing open";
  // Closed now because its share mode 0 would block the next OpenFile. The release keeps the
  // wrapper from closing the handle a second time.
  CloseHandle(again.release());

  const HFILE written = OpenFile(path.c_str(), &info, OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(written, HFILE_ERROR);
  // HFILE is an integer type, so it is widened to pointer size before becoming a HANDLE that
  // WriteFile and CloseHandle accept.
  const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(written));
  EXPECT_TRUE(WriteFile(handle, "xy", 2, nullptr, nullptr));
  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_READ), HFILE_ERROR) << "the exclusive open denies readers";
  // OpenFile reports the reason for a failure in nErrCode, next to its HFILE_ERROR result.
  EXPECT_EQ(info.nErrCode, ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(CloseHandle(handle));
  EXPECT_EQ(suite_test::ReadWholeFile(path), "xy") << "OF_CREATE emptied the file";

  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_DELETE), 1);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_DELETE), HFILE_ERROR);
  // The structure may be null even on failure, so the error code must not be stored without
  // checking.
  EXPECT_EQ(OpenFile(nullptr, nullptr, OF_EXIST), HFILE_ERROR);
}

TEST(OpenFileCall, RelativeNamesGetTheWorkingFolderAndLongPathsAreCut) {
  suite_test::TempFolder folder("openfile");
  // The working folder belongs to the whole process, so it is saved here and restored at the end
  // for the tests that follow.
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  OFSTRUCT info{};
  // OF_PARSE only fills in the structure, so it succeeds although rel.txt was never created.
  EXPECT_EQ(OpenFile("rel.txt", &info, OF_PARSE), 0);
  // The field holds OFS_MAXPATHNAME characters including the terminator. The expected path is cut
  // the same way, in case the temporary folder's own path is long.
  EXPECT_EQ(std::string(info.szPathName), (folder.path() + "/rel.txt").substr(0, OFS_MAXPATHNAME - 1));
  const std::string longName(300, 'n');
  // Filled with nonzero bytes so that strlen can stop in the right place only if the call writes
  // its own terminator after the cut.
  std::memset(info.szPathName, 'z', sizeof info.szPathName);
  EXPECT_EQ(OpenFile(longName.c_str(), &info, OF_PARSE), 0);
  EXPECT_EQ(std::strlen(info.szPathName), size_t(OFS_MAXPATHNAME - 1));
  ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace
