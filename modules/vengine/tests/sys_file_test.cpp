// File objects: names, temporary files, formatted writes, 64-bit positions
// and copies.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "pf/system_info.h"
#include "vengine_sys.h"
#include "vsys_test_util.h"

using vsys_test::method;
using vsys_test::Owned;

namespace {

// Exercises file objects through methods looked up by name and checks the effects on disk with
// stat. The helpers fetch an object's name, run the methods that need only the handle, and build
// paths in the temporary folder. Tests that write to a path of their own close the file before
// deleting it, because mDelete answers 0 while the file is open. Files created with a null name
// are left to the destruction of their object, which removes them.
bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Asks twice: size 0 with a null buffer answers the full length, then the second call fills
// exactly that many characters. mGetName adds no terminating zero, so the string needs no spare
// byte.
std::string nameOf(OCHANDLE file) {
  const int length = method<OcFileGetNameFn>(file, "mGetName")(file, 0, nullptr);
  std::string name(static_cast<std::size_t>(length), '\0');
  method<OcFileGetNameFn>(file, "mGetName")(file, length, name.data());
  return name;
}

// The count that GetTempPathA returns leaves out the terminating zero, so it serves as the
// string's length. scratchPath appends the leaf directly and so relies on the folder ending in a
// separator.
std::string tempFolder() {
  char folder[2048];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  return std::string(folder, n);
}

std::string scratchPath(const char* leaf) { return tempFolder() + leaf; }

int call(OCHANDLE file, const char* name) { return method<OcFileActionFn>(file, name)(file); }

// A missing file gives -1, which keeps it apart from an existing empty file with size 0.
std::int64_t sizeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(SysFile, GetNameCopiesAtMostTheSizeWithoutZero) {
  Owned file(ocCreateFile("abcdefgh"));
  ASSERT_NE(file.get(), nullptr);
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  // The answer is the full length, 8, although only 4 characters are copied. The x after "abcd"
  // shows that no zero was written behind them.
  EXPECT_EQ(method<OcFileGetNameFn>(file, "mGetName")(file, 4, buffer), 8);
  EXPECT_EQ(std::string(buffer, 8), "abcdxxxx");
  EXPECT_EQ(method<OcFileGetNameFn>(file, "mGetName")(file, 0, buffer), 8);
}

TEST(SysFile, TemporaryFileDestroyedOpenIsGone) {
  // A raw handle instead of Owned, because the test destroys the object itself while the file is
  // still open.
  OCHANDLE file = ocCreateFile(nullptr);
  ASSERT_NE(file, nullptr);
  const std::string name = nameOf(file);
  // With start position 0, rfind can only match at the beginning, so this is a prefix test.
  EXPECT_EQ(name.rfind(tempFolder() + "ocf", 0), 0u) << name;
  // The file is on disk before the first mOpen, so creating the object already made it.
  EXPECT_TRUE(exists(name));
  ASSERT_EQ(call(file, "mOpen"), 1);
  EXPECT_EQ(call(file, "mOpen"), 0) << "already open";
  EXPECT_EQ(ocDestroy(file), 1);
  EXPECT_FALSE(exists(name));
}

TEST(SysFile, OpenReadWriteClearDelete) {
  const std::string path = scratchPath("vsys_rw.bin");
  Owned file(ocCreateFile(path.c_str()));
  EXPECT_EQ(call(file, "mIsOpen"), 0);
  EXPECT_EQ(method<OcFileWriteFn>(file, "mWrite")(file, 3, "abc"), 0) << "closed";
  ASSERT_EQ(call(file, "mOpen"), 1);
  EXPECT_EQ(method<OcFileSetNameFn>(file, "mSetName")(file, "other"), 0) << "open";
  EXPECT_EQ(call(file, "mDelete"), 0) << "open";
  EXPECT_EQ(method<OcFileWriteFn>(file, "mWrite")(file, 6, "abcdef"), 1);
  // Origin 0 counts from the start. From position 2 of the 6 bytes, a read of 8 gets only the 4
  // that remain.
  EXPECT_EQ(method<OcFileSetPointerFn>(file, "mSetPointer")(file, 0, 2), 1);
  char got[8] = {};
  EXPECT_EQ(method<OcFileReadFn>(file, "mRead")(file, 8, got), 4u);
  EXPECT_EQ(std::string(got, 4), "cdef");
  EXPECT_EQ(method<OcFileSetPointerFn>(file, "mSetPointer")(file, 3, 0), 0) << "unknown origin";
  // Origin 2 counts from the end: 6 - 1 = 5.
  EXPECT_EQ(method<OcFileSetPointerFn>(file, "mSetPointer")(file, 2, -1), 1);
  std::uint32_t at = 0;
  EXPECT_EQ(method<OcFileGetPointerFn>(file, "mGetPointer")(file, &at), 1);
  EXPECT_EQ(at, 5u);
  EXPECT_EQ(call(file, "mClear"), 1);
  EXPECT_EQ(sizeOf(path), 0);
  EXPECT_EQ(call(file, "mClose"), 1);
  EXPECT_EQ(call(file, "mClose"), 0);
  EXPECT_EQ(call(file, "mDelete"), 1);
  EXPECT_FALSE(exists(path));
}

TEST(SysFile, ModeGatesReadsAndWrites) {
  const std::string path = scratchPath("vsys_mode.bin");
  Owned file(ocCreateFile(path.c_str()));
  // Mode 1 allows only reads and mode 2 only writes. mSetMode also answers 1 while the file is
  // open, but the open file keeps the mode it was opened with.
  ASSERT_EQ(method<OcFileSetModeFn>(file, "mSetMode")(file, 1), 1);
  ASSERT_EQ(call(file, "mOpen"), 1);
  EXPECT_EQ(method<OcFileWriteFn>(file, "mWrite")(file, 1, "a"), 0) << "read only";
  ASSERT_EQ(method<OcFileSetModeFn>(file, "mSetMode")(file, 2), 1);
  EXPECT_EQ(method<OcFileWriteFn>(file, "mWrite")(file, 1, "a"), 0) << "the mode counts from the next open";
  call(file, "mClose");
  ASSERT_EQ(call(file, "mOpen"), 1);
  EXPECT_EQ(method<OcFileWriteFn>(file, "mWrite")(file, 1, "a"), 1) << "write only";
  char got = 0;
  EXPECT_EQ(method<OcFileReadFn>(file, "mRead")(file, 1, &got), 0u) << "write only";
  ASSERT_EQ(method<OcFileSetModeFn>(file, "mSetMode")(file, 1), 1);
  EXPECT_EQ(method<OcFileWriteFn>(file, "mWrite")(file, 1, "b"), 1) << "still open for writing";
  call(file, "mClose");
  call(file, "mDelete");
}

// The formatted text must fit a 500-byte buffer with its zero: 499 bytes are
// written, 500 write nothing.
TEST(SysFile, WriteFIsBounded) {
  const std::string path = scratchPath("vsys_writef.txt");
  Owned file(ocCreateFile(path.c_str()));
  ASSERT_EQ(call(file, "mOpen"), 1);
  auto writef = method<OcFileWriteFFn>(file, "mWriteF");
  // 495 letters, the dash and 3 digits make 499 bytes, which with the zero fill the 500 exactly.
  // One letter more and the zero no longer fits.
  EXPECT_EQ(writef(file, "%s-%d", std::string(495, 'a').c_str(), 123), 1);  // 499 bytes
  EXPECT_EQ(sizeOf(path), 499);
  EXPECT_EQ(writef(file, "%s-%d", std::string(496, 'a').c_str(), 123), 0);  // 500 bytes
  EXPECT_EQ(writef(file, "%s", std::string(5000, 'b').c_str()), 0);
  EXPECT_EQ(sizeOf(path), 499) << "a text too long writes nothing";
  call(file, "mClose");
  call(file, "mDelete");
}

// Positions are 64-bit; the 32-bit result is only given when it fits.
TEST(SysFile, GetPointerBeyondFourGigabytesAnswersZero) {
  Owned file(ocCreateFile(nullptr));
  ASSERT_EQ(call(file, "mOpen"), 1);
  auto setp = method<OcFileSetPointerFn>(file, "mSetPointer");
  auto getp = method<OcFileGetPointerFn>(file, "mGetPointer");
  // 0xffffffff is the last position the 32-bit result can hold.
  ASSERT_EQ(setp(file, 0, 0xffffffffLL), 1);
  std::uint32_t at = 7;
  EXPECT_EQ(getp(file, &at), 1);
  EXPECT_EQ(at, 0xffffffffu);
  // Origin 1 moves from the current position, to 0x100000000, which needs a 33rd bit.
  ASSERT_EQ(setp(file, 1, 1), 1);
  at = 7;
  EXPECT_EQ(getp(file, &at), 0);
  EXPECT_EQ(at, 7u) << "the result stays untouched";
  EXPECT_EQ(setp(file, 0, -1), 0) << "before the start";
}

// A copy is a closed file with a name object of its own and no temporary
// attribute: destroying it leaves the source's file, and the source's
// destruction neither frees the copy's name nor needs the copy.
TEST(SysFile, CopyIsClosedWithOwnNameAndNoTemporaryAttribute) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    OCHANDLE file = ocCreateFile(nullptr);
    ASSERT_EQ(call(file, "mOpen"), 1);
    const std::string name = nameOf(file);
    OCHANDLE copy = ocCopyHandle(file, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(call(copy, "mIsOpen"), 0);
    EXPECT_EQ(call(file, "mIsOpen"), 1);
    EXPECT_EQ(nameOf(copy), name);
    ASSERT_EQ(method<OcFileSetNameFn>(copy, "mSetName")(copy, "renamed"), 1);
    EXPECT_EQ(nameOf(file), name) << "the source keeps its name";
    // Gives the copy the temporary file's name again. Otherwise its destruction below could not
    // show that it leaves that file alone.
    ASSERT_EQ(method<OcFileSetNameFn>(copy, "mSetName")(copy, name.c_str()), 1);
    if (sourceFirst) {
      ocDestroy(file);
      EXPECT_FALSE(exists(name));
      EXPECT_EQ(nameOf(copy), name);
      ocDestroy(copy);
    } else {
      ocDestroy(copy);
      EXPECT_TRUE(exists(name)) << "the copy does not delete the source's temporary file";
      EXPECT_EQ(method<OcFileWriteFn>(file, "mWrite")(file, 2, "ok"), 1) << "the source's descriptor stays open";
      ocDestroy(file);
      EXPECT_FALSE(exists(name));
    }
  }
}

}  // namespace
