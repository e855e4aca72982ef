/*
 * Exercises CFile on real files in the temporary folder: reading, writing, seeking, truncation,
 * error causes and sharing between two openers. The fixture gives a test its own path, stores the
 * starting bytes and reads the result back without CFile, so both sides of a check do not rest on
 * the class under test. Sharing rules run from a table in which a first opener holds the file
 * while a second one tries. The last test repeats a conflict from a forked process, where the
 * result comes back as an exit code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bounded_wait.h"
#include "pf/cfile.h"
#include "whole_file.h"

namespace {

namespace fs = std::filesystem;

class CFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    // Parameterized tests have names such as "SecondOpener/ReadersShare"; the slash would
    // otherwise name a folder that does not exist.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = (fs::temp_directory_path() / ("cfile-" + name + ".bin")).string();
    // A file left by a run that ended before TearDown would break the tests that expect the path
    // to be missing.
    fs::remove(path_);
  }
  void TearDown() override { fs::remove(path_); }

  // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
  // the file is closed before a test opens it.
  void Store(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Load() const { return suite_test::ReadWholeFile(path_); }

  std::string path_;
};

TEST_F(CFileTest, WritesReadsAndSeeks) {
  {
    // The inner block destroys the CFile before Load looks at the file.
    CFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
  }
  EXPECT_EQ(Load(), "0123456789");

  CFile file(path_.c_str(), CFile::modeReadWrite);
  char buffer[16] = {};
  EXPECT_EQ(file.Seek(3, CFile::begin), 3);
  EXPECT_EQ(file.Read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "34");
  // The read of 2 bytes from offset 3 left the position at 5, so 2 more gives 7.
  EXPECT_EQ(file.Seek(2, CFile::current), 7);
  // One byte before the end of 10 is offset 9, which leaves a single byte for the next read.
  EXPECT_EQ(file.Seek(-1, CFile::end), 9);
  EXPECT_EQ(file.Read(buffer, 16), 1u) << "fewer bytes only at the end";
  EXPECT_EQ(file.Read(buffer, 16), 0u);
  EXPECT_EQ(file.SeekToEnd(), 10u);
  file.SeekToBegin();
  EXPECT_EQ(file.GetPosition(), 0u);

  file.SetLength(4);
  EXPECT_EQ(file.GetLength(), 4u);
  file.Close();
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_EQ(Load(), "0123");
}

TEST_F(CFileTest, SeekBeforeTheStartIsRefused) {
  Store("abc");
  CFile file(path_.c_str(), CFile::modeRead);
  file.Seek(2, CFile::begin);
  try {
    // From position 2 this would land on -1. The exception must leave the position at 2, as
    // checked after the catch.
    file.Seek(-3, CFile::current);
    FAIL() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
  }
  EXPECT_EQ(file.GetPosition(), 2u);
}

TEST_F(CFileTest, CreateTruncatesUnlessNoTruncate) {
  Store("old contents");
  { CFile keep(path_.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite); }
  // modeNoTruncate opens the existing file with its content kept; modeCreate without it empties
  // the file below.
  EXPECT_EQ(Load(), "old contents");
  { CFile empty(path_.c_str(), CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(Load(), "");
}

TEST_F(CFileTest, MissingFileThrowsWithItsName) {
  try {
    CFile file(path_.c_str(), CFile::modeRead);
    FAIL() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_STREQ(e.m_strFileName, path_.c_str());
  }

  // The constructor reports failure by throwing, Open by returning FALSE and filling the exception
  // object passed in; both must give the same cause.
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(path_.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

TEST_F(CFileTest, FolderCannotBeOpenedAsFile) {
  CFile file;
  CFileException error;
  // The folder exists, so the cause must be accessDenied and not fileNotFound.
  EXPECT_FALSE(file.Open(fs::temp_directory_path().c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST_F(CFileTest, ClosedFileRefusesWork) {
  CFile file;
  char byte;
  EXPECT_THROW(file.Read(&byte, 1), CFileException);
  EXPECT_THROW(file.Write(&byte, 1), CFileException);
  // Closing a file that was never opened is allowed, unlike reading or writing it.
  EXPECT_NO_THROW(file.Close());
}

// One pair of open modes for the same file, and whether the second open must fail while the first
// is still held.
struct SharingCase {
  const char* name;
  UINT first;
  UINT second;
  bool conflict;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const SharingCase& c, std::ostream* os) { *os << c.name; }

constexpr UINT kRead = CFile::modeRead;
// Includes modeCreate without modeNoTruncate, so a successful open empties the file. That makes a
// truncation by a refused writer visible.
constexpr UINT kWrite = CFile::modeCreate | CFile::modeWrite;
constexpr UINT kDenyWrite = CFile::shareDenyWrite;

class CFileSharing : public CFileTest, public ::testing::WithParamInterface<SharingCase> {};

TEST_P(CFileSharing, SecondOpener) {
  const SharingCase& c = GetParam();
  Store("kept");
  CFile first(path_.c_str(), c.first);
  CFile second;
  CFileException error;
  const BOOL opened = second.Open(path_.c_str(), c.second, &error);
  if (c.conflict) {
    EXPECT_FALSE(opened);
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_SHARING_VIOLATION));
    first.Close();
    // A first opener with modeCreate has already emptied the file itself, so "kept" can only be
    // expected when the first one was a reader.
    if (!(c.first & CFile::modeCreate)) {
      EXPECT_EQ(Load(), "kept") << "a refused writer must not truncate";
    }
  } else {
    EXPECT_TRUE(opened) << "cause " << error.m_cause;
  }
}

// A reader that denies writing blocks a later writer even if that writer shares everything, while
// a reader opened with shareDenyNone lets the writer in. The name of a case becomes part of the
// test name, so it must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Modes, CFileSharing,
    ::testing::Values(SharingCase{"ReadersShare", kRead | kDenyWrite, kRead | kDenyWrite, false},
                      SharingCase{"WriterAfterReader", kRead | kDenyWrite, kWrite | kDenyWrite, true},
                      SharingCase{"ReaderAfterWriter", kWrite | kDenyWrite, kRead | kDenyWrite, true},
                      SharingCase{"WritersExclude", kWrite | kDenyWrite, kWrite | kDenyWrite, true},
                      SharingCase{"DenyNoneWriterAfterReader", kRead | kDenyWrite, kWrite | CFile::shareDenyNone, true},
                      SharingCase{"CompatReadWriteAfterReader", kRead | kDenyWrite, CFile::modeReadWrite, true},
                      SharingCase{"ExclusiveReaderDeniesWriters", kRead | CFile::shareExclusive, kWrite | kDenyWrite, true},
                      SharingCase{"DenyNoneReaderAfterReader", kRead | kDenyWrite, kRead | CFile::shareDenyNone, false},
                      SharingCase{"WriterAfterDenyNoneReader", kRead | CFile::shareDenyNone, kWrite | kDenyWrite, false},
                      SharingCase{"CompatReaderAfterWriter", kWrite | kDenyWrite, kRead, false}),
    [](const ::testing::TestParamInfo<SharingCase>& info) { return std::string(info.param.name); });

TEST_F(CFileTest, ClosingReleasesTheLock) {
  Store("x");
  {
    CFile reader(path_.c_str(), kRead | kDenyWrite);
    CFile writer;
    EXPECT_FALSE(writer.Open(path_.c_str(), kWrite | kDenyWrite));
  }
  CFile writer;
  // The same open that failed inside the block must succeed now that the reader is destroyed.
  EXPECT_TRUE(writer.Open(path_.c_str(), kWrite | kDenyWrite));
}

TEST_F(CFileTest, LockHoldsAgainstAnotherProcess) {
  Store("shared");
  CFile reader(path_.c_str(), kRead | kDenyWrite);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CFile writer;
    CFileException error;
    // The child opens the path anew, so its request has to conflict with the lock the parent's
    // reader holds.
    const bool refused = !writer.Open(path_.c_str(), kWrite | kDenyWrite, &error) &&
                         error.m_cause == CFileException::sharingViolation;
    CFile second;
    const bool shared = second.Open(path_.c_str(), kRead | kDenyWrite);
    // _exit skips destructors and the rest of the test program, so the child does not run TearDown
    // and delete the file under the parent. Failures recorded in the child would not reach the
    // parent, hence the exit code.
    _exit(refused && shared ? 0 : 1);
  }
  int status = 0;
  ASSERT_TRUE(suite_test::WaitForChild(child, &status, "the process that opens the locked file"));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Load(), "shared");
}

}  // namespace
