// The record file and the file object: the bytes of a record, the search
// with skips and buffer reuse, the user-data enumeration, clearing, the
// checks of headers read back, failed writes and calls after Close.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dynamic_data.h"
#include "pf/file_io.h"
#include "pf/win_errors.h"
#include "records/oc_file.h"
#include "temp_folder.h"
#include "whole_file.h"

namespace dynamic_data_test {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path) { return suite_test::ReadWholeFile<Bytes>(path); }
void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Appends the value lowest byte first, the byte order of the record headers.
void PutLe(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Builds a record by hand: a 16-byte header of magic, kind, payload size and sequence number (0
// here), then the payload. `size` is passed apart from the payload so that a test can write a
// header that lies about it.
Bytes Record(std::uint32_t magic, std::uint32_t kind, std::uint32_t size, const Bytes& payload) {
  Bytes out;
  PutLe(out, magic);
  PutLe(out, kind);
  PutLe(out, size);
  PutLe(out, 0);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Runs each test on one record file object in a temporary folder. The object is reached only
// through methods looked up by name, and the small wrappers below hide the casts to their function
// types.
class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    cls_ = InitializeDynamicData();
    ASSERT_NE(cls_, nullptr);
    path_ = folder_.File("Calibrate.Log.Data");
  }
  void TearDown() override {
    // A test that destroys its object itself must set object_ to null, or it would be destroyed
    // twice.
    if (object_ != nullptr) ocDestroy(object_);
  }
  // `method` is "mCreate", which starts with an empty file, or "mOpen", which keeps what is there.
  // An earlier object is destroyed first, so a test can call this repeatedly.
  PXHANDLE Make(const char* method, const std::string& path) {
    if (object_ != nullptr) ocDestroy(object_);
    object_ = ocMethodAs<PxRecordFileCreateFn>(cls_, method)(cls_, path.c_str());
    return object_;
  }
  std::int32_t AddData(std::uint32_t kind, const Bytes& data) {
    return ocMethodAs<PxAddDataFn>(object_, "AddData")(object_, kind, static_cast<std::uint32_t>(data.size()),
                                                      data.data());
  }
  // The size is that of the string, so a terminating NUL is stored only if the string holds one,
  // as std::string("one", 4) does.
  std::int32_t AddUserData(const char* name, const std::string& data) {
    return ocMethodAs<PxAddUserDataFn>(object_, "AddUserData")(object_, name, data.data(),
                                                              static_cast<std::uint32_t>(data.size()));
  }
  // The pointer leads into a buffer of the object that the next FindNext may overwrite or replace,
  // so its bytes must be read before that. `skip` is the number of records to pass over.
  std::uint8_t* FindStart(std::int32_t skip, std::uint32_t* size) {
    return static_cast<std::uint8_t*>(ocMethodAs<PxFindStartFn>(object_, "FindStart")(object_, skip, size));
  }
  std::uint8_t* FindNext(std::uint32_t* size) {
    return static_cast<std::uint8_t*>(ocMethodAs<PxFindNextFn>(object_, "FindNext")(object_, size));
  }
  std::int32_t Op(const char* name) { return ocMethodAs<PxRecordFileOpFn>(object_, name)(object_); }
  // Every name the enumeration reports for a name (null: all), by the data each carries.
  std::vector<std::string> Enumerate(const char* name) {
    std::vector<std::string> seen;
    // The lambda captures nothing, so it can be passed as a plain function pointer; the vector
    // travels through the user parameter instead. The data is read as text up to its NUL.
    auto collect = [](PXHANDLE, PxParam user, const void* data) -> std::int32_t {
      reinterpret_cast<std::vector<std::string>*>(user)->emplace_back(static_cast<const char*>(data));
      return 1;
    };
    EXPECT_EQ(ocMethodAs<PxEnumUserDataFn>(object_, "EnumUserData")(object_, name, collect,
                                                                      reinterpret_cast<PxParam>(&seen)),
              1);
    return seen;
  }
  suite_test::TempFolder folder_{"records"};
  std::string path_;
  PXHANDLE cls_ = nullptr;
  PXHANDLE object_ = nullptr;
};

TEST_F(RecordFile, UserDataRecordBytes) {
  ASSERT_NE(Make("mCreate", path_), nullptr);
  EXPECT_TRUE(ReadAll(path_).empty());
  const char version[] = "1.1.0.0";
  ASSERT_EQ(AddUserData("VN", std::string(version, sizeof version)), 1);
  // The payload is the name with its NUL (3 bytes) followed by the data with its NUL (8 bytes), 11
  // in all; with the header the file has 27 bytes.
  Bytes expected = Record(PX_RECORD_MAGIC, PX_RECORD_USER_DATA, 11, {'V', 'N', 0});
  expected.insert(expected.end(), version, version + sizeof version);
  EXPECT_EQ(ReadAll(path_), expected);
  EXPECT_EQ(ReadAll(path_).size(), 27u);
}

TEST_F(RecordFile, SequenceNumbersCountAndRestartAfterClear) {
  Make("mCreate", path_);
  AddData(1, {1});
  AddData(1, {2});
  // The second record starts after the first one's 16-byte header and one payload byte; its
  // sequence number lies 12 bytes further on.
  EXPECT_EQ(ReadAll(path_)[16 + 1 + 12], 1) << "the second record's sequence number";
  ASSERT_EQ(Op("Clear"), 1);
  EXPECT_TRUE(ReadAll(path_).empty());
  AddData(7, {3, 4});
  const Bytes bytes = ReadAll(path_);
  // Sixteen header bytes and two of payload: nothing of the cleared records is left, and the
  // number at offset 12 is 0 again.
  ASSERT_EQ(bytes.size(), 18u);
  EXPECT_EQ(bytes[4], 7);
  EXPECT_EQ(bytes[12], 0);
}

TEST_F(RecordFile, TextRecordsAreCutAt499Bytes) {
  Make("mCreate", path_);
  // Longer than the limit, so the stored text is 499 characters plus a NUL, the 500 bytes checked
  // below. The short text "ab-5" counts its NUL as well and has 5.
  const std::string longText(700, 'x');
  auto addString = ocMethodAs<PxAddStringFn>(object_, "AddString");
  ASSERT_EQ(addString(object_, "%s-%d", "ab", 5), 1);
  ASSERT_EQ(ocMethodAs<PxAddStringFn>(object_, "AddDebugString")(object_, "%s", longText.c_str()), 1);
  std::uint32_t size = 0;
  const std::uint8_t* text = FindStart(0, &size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(reinterpret_cast<const char*>(text), "ab-5");
  text = FindNext(&size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(size, 500u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text)), std::string(499, 'x'));
  Op("FindStop");
  // The second record starts at 16 + 5, and its kind lies four bytes into its header.
  EXPECT_EQ(ReadAll(path_)[16 + 5 + 4], 0x03) << "debug text kind";
}

TEST_F(RecordFile, FindStartSkipsRecords) {
  Make("mCreate", path_);
  // Record i holds i bytes of the value i, so both the size and the first byte tell which record
  // was found.
  for (std::uint8_t i = 1; i <= 5; ++i) AddData(1, Bytes(i, i));
  std::uint32_t size = 0;
  const std::uint8_t* third = FindStart(2, &size);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(third[0], 3);
  EXPECT_EQ(FindNext(&size)[0], 4);
  EXPECT_EQ(FindNext(&size)[0], 5);
  EXPECT_EQ(FindNext(&size), nullptr);
  // One object runs one search at a time. Even reaching the last record does not end it; only
  // FindStop does, and a second FindStop answers 0 because there is nothing left to stop.
  EXPECT_EQ(FindStart(0, &size), nullptr) << "a search is still open";
  EXPECT_EQ(Op("FindStop"), 1);
  EXPECT_EQ(Op("FindStop"), 0);
  ASSERT_NE(FindStart(0, &size), nullptr);
  EXPECT_EQ(size, 1u);
}

TEST_F(RecordFile, FindStartPastTheEndLeavesTheSearchOpen) {
  Make("mCreate", path_);
  AddData(1, {1});
  AddData(1, {2});
  std::uint32_t size = 99;
  // Skipping two of two records leaves none to return, but the search has begun all the same. A
  // caller must therefore call FindStop after a null answer too, or the next FindStart fails.
  EXPECT_EQ(FindStart(2, &size), nullptr);
  EXPECT_EQ(FindStart(0, &size), nullptr);
  EXPECT_EQ(Op("FindStop"), 1);
  EXPECT_NE(FindStart(0, &size), nullptr);
}

TEST_F(RecordFile, EqualSizesReuseTheSearchBuffer) {
  Make("mCreate", path_);
  AddData(1, {1, 1, 1, 1});
  AddData(1, {2, 2, 2, 2});
  AddData(1, {3, 3});
  std::uint32_t size = 0;
  const std::uint8_t* first = FindStart(0, &size);
  const std::uint8_t* second = FindNext(&size);
  // Both payloads have four bytes, so the second is read into the same memory and what `first`
  // pointed to is gone.
  EXPECT_EQ(first, second);
  EXPECT_EQ(second[0], 2);
  const std::uint8_t* third = FindNext(&size);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(size, 2u);
  // Index 2 is behind the two payload bytes yet may be read, because the buffer has a 0 after the
  // payload. That is what lets callers treat a payload as text.
  EXPECT_EQ(third[2], 0) << "one 0 byte behind the payload";
}

TEST_F(RecordFile, SearchSeesRecordsAppendedMeanwhile) {
  Make("mCreate", path_);
  AddData(1, {1});
  std::uint32_t size = 0;
  ASSERT_NE(FindStart(0, &size), nullptr);
  // Reaching the end does not move or close the search: once another record is appended, the same
  // search goes on and finds it.
  EXPECT_EQ(FindNext(&size), nullptr);
  AddData(1, {2});
  const std::uint8_t* next = FindNext(&size);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next[0], 2);
}

TEST_F(RecordFile, EnumUserDataByNameAndAll) {
  Make("mCreate", path_);
  AddUserData("VN", std::string("one", 4));
  // These bytes look like user data named VN, but the kind is 1, so the enumeration must pass over
  // them; the same goes for the text record "VN" after it.
  AddData(1, {'V', 'N', 0, 'x', 0});
  ocMethodAs<PxAddStringFn>(object_, "AddString")(object_, "VN");
  AddUserData("Gain", std::string("two", 4));
  // A payload too short to hold even a name is skipped and does not end the enumeration, as
  // "three" behind it is still found.
  ASSERT_EQ(AddData(PX_RECORD_USER_DATA, {}), 1);  // empty user data
  AddUserData("VN", std::string("three", 6));
  EXPECT_EQ(Enumerate(nullptr), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(Enumerate("VN"), (std::vector<std::string>{"one", "three"}));
  // Names are compared with regard to case.
  EXPECT_EQ(Enumerate("vn"), std::vector<std::string>{});
  std::uint32_t size = 0;
  EXPECT_NE(FindStart(0, &size), nullptr) << "the enumeration ended its search";
}

// A callback answering 0 ends the enumeration after that record, and this still counts as success.
// A missing callback is the case that answers 0.
TEST_F(RecordFile, EnumUserDataStopsWhenTheCallbackSaysSo) {
  Make("mCreate", path_);
  AddUserData("A", "1");
  AddUserData("B", "2");
  int calls = 0;
  auto stop = [](PXHANDLE, PxParam user, const void*) -> std::int32_t {
    ++*reinterpret_cast<int*>(user);
    return 0;
  };
  auto enumerate = ocMethodAs<PxEnumUserDataFn>(object_, "EnumUserData");
  EXPECT_EQ(enumerate(object_, nullptr, stop, reinterpret_cast<PxParam>(&calls)), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(enumerate(object_, nullptr, nullptr, 0), 0);
}

TEST_F(RecordFile, HeadersReadBackAreChecked) {
  struct Case {
    const char* what;
    Bytes file;
    std::int32_t skip;
  };
  const Bytes good = Record(PX_RECORD_MAGIC, 1, 2, {9, 9});
  Bytes badMagicSkipped = Record(0x12345678, 1, 2, {9, 9});
  // A bad record followed by a good one: with a skip of 1 the good one would be returned if
  // skipped headers were not checked.
  badMagicSkipped.insert(badMagicSkipped.end(), good.begin(), good.end());
  const Case cases[] = {
      {"no magic", Record(0x12345678, 1, 2, {9, 9}), 0},
      {"no magic in a skipped header", badMagicSkipped, 1},
      {"payload past the end", Record(PX_RECORD_MAGIC, 1, 0xfffffff0u, {9, 9}), 0},
      {"skipped payload past the end", Record(PX_RECORD_MAGIC, 1, 0x7ffffff0u, {9, 9}), 1},
      {"short header", Bytes{0xa0, 0x7c, 0x21}, 0},
  };
  for (const Case& c : cases) {
    WriteAll(path_, c.file);
    ASSERT_NE(Make("mOpen", path_), nullptr);
    std::uint32_t size = 0;
    EXPECT_EQ(FindStart(c.skip, &size), nullptr) << c.what;
    // The failed FindStart may have left its search open, which would keep the enumeration below
    // from starting.
    Op("FindStop");
    auto never = [](PXHANDLE, PxParam, const void*) -> std::int32_t { return 1; };
    // A damaged header makes the enumeration answer 0, unlike a regular end of the file, which
    // answers 1.
    EXPECT_EQ(ocMethodAs<PxEnumUserDataFn>(object_, "EnumUserData")(object_, nullptr, never, 0), 0) << c.what;
  }
}

TEST_F(RecordFile, UserDataNameWithoutItsNulIsSkipped) {
  // The payload ends before any NUL, so the name has no end inside the record. Such a record is
  // passed over, and the enumeration still answers 1, which Enumerate checks.
  WriteAll(path_, Record(PX_RECORD_MAGIC, PX_RECORD_USER_DATA, 3, {'V', 'N', 'X'}));
  Make("mOpen", path_);
  EXPECT_EQ(Enumerate(nullptr), std::vector<std::string>{});
}

// Opening puts the write position at the start and does not cut the file. The new record is a bare
// 16-byte header written over the old one, so the file keeps its 20 bytes and the old payload
// remains behind it.
TEST_F(RecordFile, OpenWritesFromTheStartAndCountsFromZero) {
  WriteAll(path_, Record(PX_RECORD_MAGIC, 1, 4, {1, 2, 3, 4}));
  Make("mOpen", path_);
  AddData(5, {});
  const Bytes bytes = ReadAll(path_);
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes[4], 5);
  EXPECT_EQ(bytes[8], 0);
}

TEST_F(RecordFile, FailedWritesAnswerZero) {
  // /dev/full opens normally and refuses the bytes, so creation succeeds and the error shows only
  // in the answers of the writes.
  ASSERT_NE(Make("mCreate", "/dev/full"), nullptr);
  EXPECT_EQ(AddData(1, Bytes(1272, 7)), 0);
  EXPECT_EQ(AddUserData("VN", "x"), 0);
  EXPECT_EQ(ocMethodAs<PxAddStringFn>(object_, "AddString")(object_, "%d", 1), 0);
  ASSERT_NE(Make("mOpen", folder_.path() + "/missing"), nullptr) << "a missing file still makes an object";
  EXPECT_EQ(AddData(1, {1}), 0);
}

TEST_F(RecordFile, CallsAfterCloseAnswerZero) {
  Make("mCreate", path_);
  AddData(1, {1});
  std::uint32_t size = 0;
  ASSERT_NE(FindStart(0, &size), nullptr);
  // Closed in the middle of a search: the search ends with the file, and the calls that follow
  // answer 0 or null without touching the disk, where the 17 bytes (16 + 1) stay.
  EXPECT_EQ(Op("Close"), 1);
  EXPECT_EQ(Op("Close"), 0);
  EXPECT_EQ(FindNext(&size), nullptr);
  EXPECT_EQ(FindStart(0, &size), nullptr);
  EXPECT_EQ(AddData(1, {2}), 0);
  EXPECT_EQ(AddUserData("A", "b"), 0);
  EXPECT_EQ(Op("Clear"), 0);
  EXPECT_EQ(ReadAll(path_).size(), 17u);
}

TEST_F(RecordFile, FindNextWithoutSearchAndDestroyWithOpenSearch) {
  Make("mCreate", path_);
  AddData(1, {1});
  std::uint32_t size = 0;
  EXPECT_EQ(FindNext(&size), nullptr);
  ASSERT_NE(FindStart(0, &size), nullptr);
  // No FindStop comes first on purpose: destroying the object has to release the search and its
  // buffer.
  ASSERT_EQ(ocDestroy(object_), 1);  // the destroy notice ends the search (ASan sees any leak)
  object_ = nullptr;
}

// Runs each test on one plain file object. SetUp only gives it a path and opens nothing, so a test
// must call "OpenNew" or "Open" before it reads or writes.
class FileObject : public ::testing::Test {
 protected:
  void SetUp() override {
    cls_ = pxInitializeFileClass();
    path_ = folder_.path() + "/plain.txt";
    file_ = ocMethodAs<PxFileCreateFn>(cls_, "mCreate")(cls_, path_.c_str());
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override { ocDestroy(file_); }
  std::int32_t Op(const char* name) { return ocMethodAs<PxFileOpFn>(file_, name)(file_); }
  std::int32_t Write(const std::string& text) {
    return ocMethodAs<PxFileWriteFn>(file_, "Write")(file_, static_cast<std::uint32_t>(text.size()), text.data());
  }
  // Gives the text only if all `n` bytes could be read; otherwise the marker "<short>", which no
  // test writes to a file.
  std::string Read(std::uint32_t n) {
    std::string out(n, '\0');
    return ocMethodAs<PxFileReadFn>(file_, "Read")(file_, n, out.data()) == 1 ? out : "<short>";
  }
  std::int32_t Seek(std::int32_t origin, std::int32_t offset) {
    return ocMethodAs<PxFileSetPointerFn>(file_, "SetPointer")(file_, origin, offset);
  }
  suite_test::TempFolder folder_{"fileobj"};
  std::string path_;
  PXHANDLE cls_ = nullptr;
  PXHANDLE file_ = nullptr;
};

TEST_F(FileObject, CreationNeedsAName) {
  EXPECT_EQ(ocMethodAs<PxFileCreateFn>(cls_, "mCreate")(cls_, ""), nullptr);
  EXPECT_EQ(ocMethodAs<PxFileCreateFn>(cls_, "mCreate")(cls_, nullptr), nullptr);
  // Creating the object touched no file, and "Open" does not make one; that takes "OpenNew".
  EXPECT_EQ(Op("Open"), 0) << "the file does not exist";
}

TEST_F(FileObject, ReadWritePositionAndSize) {
  ASSERT_EQ(Op("OpenNew"), 1);
  ASSERT_EQ(Write("abcdef"), 1);
  EXPECT_EQ(ocMethodAs<PxFileGetSizeFn>(file_, "GetSize")(file_), 6u);
  struct Case {
    std::int32_t origin, offset;
    const char* expected;
  };
  // The order matters, as each read moves the position on: "bc" ends at 3, so the current position
  // then gives "de". Two before the end gives "ef", and the unknown origin 7 counts from the
  // beginning.
  const Case cases[] = {{PX_FILE_BEGIN, 1, "bc"}, {PX_FILE_CURRENT, 0, "de"}, {PX_FILE_END, -2, "ef"}, {7, 0, "ab"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Seek(c.origin, c.offset), 1);
    EXPECT_EQ(Read(2), c.expected) << c.origin;
  }
  // A position before the start of the file is refused.
  EXPECT_EQ(Seek(PX_FILE_BEGIN, -1), 0);
  EXPECT_EQ(Seek(PX_FILE_END, 0), 1);
  EXPECT_EQ(Read(1), "<short>");
  // The position was at the old end, 6, and moves to the new end with the cut. Left at 6, it would
  // make the "Z" leave a gap behind "abc".
  ASSERT_EQ(ocMethodAs<PxFileSetSizeFn>(file_, "SetSize")(file_, 3), 1);
  Write("Z");
  EXPECT_EQ(ReadAll(path_), (Bytes{'a', 'b', 'c', 'Z'}));
  EXPECT_EQ(Op("Clear"), 1);
  EXPECT_TRUE(ReadAll(path_).empty());
}

// Unlike the text records of the record file, the text is stored without a NUL, so "gain=12" takes
// 7 bytes and an overlong text exactly 499.
TEST_F(FileObject, WriteFWritesNoNulAndCutsAt499) {
  Op("OpenNew");
  ASSERT_EQ(ocMethodAs<PxFileWriteFFn>(file_, "WriteF")(file_, "%s=%d", "gain", 12), 1);
  EXPECT_EQ(ReadAll(path_), (Bytes{'g', 'a', 'i', 'n', '=', '1', '2'}));
  Op("Clear");
  const std::string longText(800, 'y');
  ocMethodAs<PxFileWriteFFn>(file_, "WriteF")(file_, "%s", longText.c_str());
  EXPECT_EQ(ReadAll(path_).size(), 499u);
}

TEST_F(FileObject, DeleteOnlyWhenClosedAndOnlyWhenDone) {
  Op("OpenNew");
  // An open file is not deleted and stays on disk; it has to be closed first.
  EXPECT_EQ(Op("Delete"), 0);
  EXPECT_TRUE(std::ifstream(path_).good());
  EXPECT_EQ(Op("Close"), 1);
  EXPECT_EQ(Op("Delete"), 1);
  EXPECT_FALSE(std::ifstream(path_).good());
  EXPECT_EQ(Op("Delete"), 0) << "nothing was deleted";
}

// Two file objects share one file (a search reads while the other appends);
// a kernel handle that shares nothing keeps them out.
TEST_F(FileObject, SharingWithOtherHandles) {
  ASSERT_EQ(Op("OpenNew"), 1);
  PXHANDLE reader = ocMethodAs<PxFileCreateFn>(cls_, "mCreate")(cls_, path_.c_str());
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(ocMethodAs<PxFileOpFn>(reader, "Open")(reader), 1);
  // The reader opened the file while it was empty and the writer has not closed it, yet the new
  // bytes must be visible to the reader at once.
  ASSERT_EQ(Write("abc"), 1);
  std::string got(3, '\0');
  EXPECT_EQ(ocMethodAs<PxFileReadFn>(reader, "Read")(reader, 3, got.data()), 1);
  EXPECT_EQ(got, "abc");
  // Both file objects must let go of the file first, because the handle below asks to share with
  // nobody and could not be opened beside them.
  ocDestroy(reader);
  Op("Close");

  HANDLE exclusive = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Op("Open"), 0);
  // The cause must come through as a sharing violation, so that a caller can tell a file in use
  // from a missing one.
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(exclusive);
  EXPECT_EQ(Op("Open"), 1);
}

// The file was never opened here, and that counts as closed: even "Close" answers 0.
TEST_F(FileObject, ClosedFileRefusesEverything) {
  char byte = 0;
  EXPECT_EQ(Op("Close"), 0);
  EXPECT_EQ(Op("Clear"), 0);
  EXPECT_EQ(Write("x"), 0);
  EXPECT_EQ(ocMethodAs<PxFileReadFn>(file_, "Read")(file_, 1, &byte), 0);
  EXPECT_EQ(ocMethodAs<PxFileSetSizeFn>(file_, "SetSize")(file_, 0), 0);
  EXPECT_EQ(Seek(0, 0), 0);
}

}  // namespace dynamic_data_test
