// The file helpers: folder names from paths, reads and writes at offsets,
// opens with their dispositions, and copy, move, delete and existence.
#include "files/path_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pf/file_io.h"
#include "pf/win_errors.h"
#include "temp_folder.h"
#include "whole_file.h"

namespace {

// A handle that is closed when the test leaves its scope.
struct OpenedFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  // A failed open leaves INVALID_HANDLE_VALUE in the member, so there is nothing to close then.
  ~OpenedFile() {
    if (handle != INVALID_HANDLE_VALUE) FileClose(handle);
  }
};

TEST(PathToFolder, NamesTheFolderOfTheSameName) {
  struct Case {
    const char* path;
    const char* folder;
  };
  // The last extension is cut off and a '/' added, also after a path with backslashes. A path that
  // already ends in either separator stays as it is. Of "run1.tar.gz" just ".gz" goes, and a name
  // that is nothing but an extension leaves the folder it stands in.
  const Case cases[] = {
      {"/data/run1.txt", "/data/run1/"},
      {"/data/", "/data/"},
      {"C:\\data\\run1.txt", "C:\\data\\run1/"},
      {"C:\\data\\", "C:\\data\\"},
      {"run1.tar.gz", "run1.tar/"},
      {"/data.d/run1", "/data.d/run1/"},  // a dot in a folder is no extension
      {"/data/.cfg", "/data/"},
      {".cfg", "./"},  // the current folder, never the root
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.path);
    EXPECT_EQ(PathToFolder(buffer, sizeof buffer), 1) << c.path;
    EXPECT_STREQ(buffer, c.folder) << c.path;
  }
}

TEST(PathToFolder, NeverWritesPastTheBuffer) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // The 10 characters need one more for the '/' and one for the terminator. A size of 11 is
  // therefore one short and 12 fits exactly.
  std::strcpy(buffer, "/data/run1");  // 10 characters; the result needs 12 bytes
  EXPECT_EQ(PathToFolder(buffer, 11), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_STREQ(buffer, "/data/run1") << "left as it was";
  // The strcpy above ended at index 10, so the mark at index 11 shows that the refused call wrote
  // nothing beyond the size it was given. After the call that fits, index 12 is the first byte it
  // must not touch.
  EXPECT_EQ(buffer[11], '#');
  EXPECT_EQ(PathToFolder(buffer, 12), 1);
  EXPECT_STREQ(buffer, "/data/run1/");
  EXPECT_EQ(buffer[12], '#');

  // No terminator lies within the given size, so the search for the end must stop at the size and
  // refuse the path.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(PathToFolder(unterminated, sizeof unterminated), 0);
  char empty[4] = "";
  EXPECT_EQ(PathToFolder(empty, sizeof empty), 0);
  EXPECT_EQ(PathToFolder(nullptr, 10), 0);
}

TEST(FileHelpers, ReadAtAndWriteAtRefuseOffsetsBeyondTheEnd) {
  suite_test::TempFolder folder("helpers");
  const std::string path = folder.File("data.bin", "0123456789");
  OpenedFile file;
  ASSERT_EQ(FileOpenReadWrite(&file.handle, path.c_str()), 1);
  char buffer[8] = {};
  // Starts at a value no read here can produce, so the count has to come from the call.
  DWORD count = 99;
  // From offset 6 of a file of 10 bytes 4 are left, so asking for 8 succeeds with a count of 4.
  EXPECT_EQ(FileReadAt(buffer, 6, 8, &count, file.handle), 1);
  EXPECT_EQ(std::string(buffer, count), "6789") << "a short read at the end";
  EXPECT_EQ(FileReadAt(buffer, 10, 8, &count, file.handle), 1);
  EXPECT_EQ(count, 0u) << "an offset at the end reads nothing";
  // Offset 10 equals the size and is still allowed; 11 lies beyond it and is an error, not an
  // empty read.
  EXPECT_EQ(FileReadAt(buffer, 11, 8, &count, file.handle), 0);
  EXPECT_EQ(count, 0u);

  EXPECT_EQ(FileWriteAt("AB", 10, 2, &count, file.handle), 1) << "an offset at the end appends";
  EXPECT_EQ(count, 2u);
  // The append made the file 12 bytes long, so 13 is past the end. Refusing it keeps a gap from
  // appearing in the file.
  EXPECT_EQ(FileWriteAt("C", 13, 1, &count, file.handle), 0);
  EXPECT_EQ(FileWriteAt("x", 0, 1, &count, file.handle), 1);
  DWORD size = 0;
  EXPECT_EQ(FileGetSize(file.handle, &size), 1);
  // The write at offset 0 replaced a byte and the refused one added none, so the size is the 10
  // bytes plus the 2 appended.
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(FileFlush(file.handle), 1);
  EXPECT_EQ(suite_test::ReadWholeFile(path), "x123456789AB");
}

TEST(FileHelpers, OpensStoreTheHandleOrTheInvalidValue) {
  suite_test::TempFolder folder("helpers");
  const std::string missing = folder.path() + "/missing.bin";
  // Starts as null, which differs from INVALID_HANDLE_VALUE, so the check shows that the failed
  // open really stored the invalid value.
  HANDLE handle = nullptr;
  EXPECT_EQ(FileOpenRead(&handle, missing.c_str()), 0);
  EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FileOpenReadWrite(&handle, missing.c_str()), 0);

  const std::string path = folder.File("data.bin", "old content");
  {
    OpenedFile writer;
    ASSERT_EQ(FileCreateWrite(&writer.handle, path.c_str()), 1);
    EXPECT_EQ(suite_test::ReadWholeFile(path), "") << "created anew";
    DWORD count = 0;
    EXPECT_EQ(FileReadAt(&count, 0, 1, &count, writer.handle), 0) << "opened for writing only";
    OpenedFile reader;
    // The reader must itself allow others to write, because the writer already holds the file with
    // write access; without FILE_SHARE_WRITE this open would fail with a sharing violation.
    reader.handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader.handle, INVALID_HANDLE_VALUE) << "others may read";
    OpenedFile secondWriter;
    // OPEN_ALWAYS would accept an existing file, so the failure comes from the writer still being
    // open, as the error code confirms.
    EXPECT_EQ(FileOpen(&secondWriter.handle, path.c_str(), OPEN_ALWAYS), 0) << "others may not write";
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  }
  OpenedFile created;
  // CREATE_NEW requires that the name does not exist yet, which is why a fresh one is used.
  EXPECT_EQ(FileOpen(&created.handle, (folder.path() + "/new.bin").c_str(), CREATE_NEW), 1);
  EXPECT_EQ(FileOpen(&handle, nullptr, OPEN_EXISTING), 0);
  EXPECT_EQ(FileOpen(nullptr, path.c_str(), OPEN_EXISTING), 0);
}

TEST(FileHelpers, CopyMoveDeleteAndExistence) {
  suite_test::TempFolder folder("helpers");
  const std::string source = folder.File("scan.data", "records");
  const std::string copy = folder.path() + "/scan.tmp";
  const std::string moved = folder.path() + "/scan.moved";

  EXPECT_EQ(FileExists(source.c_str()), 1);
  EXPECT_EQ(FileExists(copy.c_str()), 0);
  EXPECT_EQ(FileExists(nullptr), 0);

  // The last argument is the fail-if-exists flag: the first copy succeeds because there is no
  // target, the same call then fails, and FALSE replaces the file.
  EXPECT_EQ(FileCopy(source.c_str(), copy.c_str(), TRUE), 1);
  EXPECT_EQ(suite_test::ReadWholeFile(copy), "records");
  EXPECT_EQ(FileCopy(source.c_str(), copy.c_str(), TRUE), 0) << "fail if exists";
  EXPECT_EQ(FileCopy(source.c_str(), copy.c_str(), FALSE), 1);
  EXPECT_EQ(FileCopy(nullptr, copy.c_str(), FALSE), 0);

  EXPECT_EQ(FileMove(copy.c_str(), moved.c_str()), 1);
  EXPECT_EQ(FileExists(copy.c_str()), 0);
  EXPECT_EQ(FileMove(moved.c_str(), nullptr), 0);

  EXPECT_EQ(FileDelete(moved.c_str()), 1);
  EXPECT_EQ(FileExists(moved.c_str()), 0);
  // The file is already gone, so deleting is not repeatable without an error: the second call
  // fails and sets the last error.
  EXPECT_EQ(FileDelete(moved.c_str()), 0);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FileDelete(nullptr), 0);
}

TEST(FileHelpers, ClosingTwiceAndFlushingAClosedHandleFail) {
  suite_test::TempFolder folder("helpers");
  HANDLE handle = INVALID_HANDLE_VALUE;
  ASSERT_EQ(FileCreateWrite(&handle, folder.File("x.bin").c_str()), 1);
  EXPECT_EQ(FileClose(handle), 1);
  // No handle may be opened between the two closes, since the system can reuse the value and the
  // second close would then hit another file.
  EXPECT_EQ(FileClose(handle), 0);
  EXPECT_EQ(FileFlush(handle), 0);
  DWORD size = 7;
  EXPECT_EQ(FileGetSize(handle, &size), 0);
  // On failure the size is left alone, so a caller must look at the result before using it.
  EXPECT_EQ(size, 7u);
}

}  // namespace
