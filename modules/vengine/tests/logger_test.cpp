// The logger and its records: order of insertion, partial and whole reads,
// clearing, records of length 0, and copies that keep the order and own
// their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vengine_logger.h"
#include "vengine_sys.h"
#include "vengine_test_util.h"

namespace {

// Drives a logger through the method table of its class: each helper looks a method up by name on
// a handle, then calls it with that same handle as first argument. Add puts records in, Next steps
// from one record to the following one, and TypeOf and DataOf read a single record. Records joins
// these into a list of pairs, which the tests compare with what they added. A record belongs to
// the logger as its child, so the tests that add records end by destroying the logger and leave
// the records to it.
OCHANDLE NewLogger() {
  OCHANDLE cls = ocInitLoggerClass();
  return ocMethodAs<OcLoggerCreateFn>(cls, "mCreate")(cls);
}

// The length goes in separately from the bytes, so binary data needs no terminator. The result is
// that of "mAdd": 1 when the record was stored, 0 when it was refused.
std::int32_t Add(OCHANDLE logger, std::int32_t type, const std::string& bytes) {
  return ocMethodAs<OcLoggerAddFn>(logger, "mAdd")(logger, type, static_cast<std::int32_t>(bytes.size()), bytes.data());
}

// A null previous asks for the first record, and null comes back after the last, so one call
// serves to start, continue and end a walk.
OCHANDLE Next(OCHANDLE logger, OCHANDLE previous) {
  return ocMethodAs<OcLoggerEnumFn>(logger, "mEnum")(logger, previous);
}

std::int32_t TypeOf(OCHANDLE record) { return ocMethodAs<OcLogRecordGetTypeFn>(record, "mGetType")(record); }

std::string DataOf(OCHANDLE record) {
  // Reading takes two calls: the first passes no buffer and only learns the length, the second
  // fills a string of that size. A record of length 0 gives an empty string.
  auto get = ocMethodAs<OcLogRecordGetDataFn>(record, "mGetData");
  std::string s(static_cast<std::size_t>(get(record, 0, nullptr)), '\0');
  get(record, static_cast<std::int32_t>(s.size()), s.data());
  return s;
}

// (type, bytes) of every record in the order "mEnum" gives them.
std::vector<std::pair<std::int32_t, std::string>> Records(OCHANDLE logger) {
  std::vector<std::pair<std::int32_t, std::string>> out;
  // The next record is found from the current one, so a record must stay alive until the walk has
  // stepped past it.
  for (OCHANDLE r = Next(logger, nullptr); r; r = Next(logger, r)) out.emplace_back(TypeOf(r), DataOf(r));
  return out;
}

using Recs = std::vector<std::pair<std::int32_t, std::string>>;

TEST(Logger, RecordsComeBackInInsertionOrder) {
  OCHANDLE logger = NewLogger();
  ASSERT_NE(logger, nullptr);
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(logger, "mVerify")(logger), 1);
  EXPECT_EQ(Add(logger, 1, "one"), 1);
  EXPECT_EQ(Add(logger, 2, "two"), 1);
  EXPECT_EQ(Add(logger, 3, "three"), 1);
  EXPECT_EQ(Records(logger), (Recs{{1, "one"}, {2, "two"}, {3, "three"}}));
  // Each record is an object in its own right, with the id and type of a record and the logger as
  // its parent.
  for (OCHANDLE r = Next(logger, nullptr); r; r = Next(logger, r)) {
    EXPECT_EQ(ocGetID(r), OC_ID_LOG_RECORD);
    EXPECT_EQ(ocGetType(r), OC_TYPE_LOG_RECORD);
    EXPECT_EQ(ocFindParent(r), logger);
  }
  ocDestroy(logger);
}

// A child that is not a record (disabled, hidden or another class) stays
// where it is; records keep their order around it and "mEnum" skips it.
TEST(Logger, OtherChildrenAreLeftAloneAndSkipped) {
  OCHANDLE logger = NewLogger();
  Add(logger, 1, "a");
  OCHANDLE other = ocCreateString("not a record");
  ocLinkAsChild(logger, other);
  // The string now stands between "a" and the coming "b", so the enumeration has to step over it
  // in the middle of the list, not just at an end.
  ocLinkAsNext(ocFindLast(other), other);  // behind the record
  Add(logger, 2, "b");
  OCHANDLE hidden = ocCreateString("hidden");
  ocLinkAsNext(ocFindLast(other), hidden);
  // This second string is foreign in two ways, by class and by being hidden. The children are now
  // a, string, b, hidden string, and "c" follows.
  ocHide(hidden, 1);
  Add(logger, 3, "c");
  EXPECT_EQ(Records(logger), (Recs{{1, "a"}, {2, "b"}, {3, "c"}}));
  EXPECT_EQ(ocMethodAs<OcLoggerClearFn>(logger, "mClear")(logger), 1);
  EXPECT_EQ(Next(logger, nullptr), nullptr);
  EXPECT_EQ(ocFindParent(other), logger) << "clearing destroys only records";
  // The hidden string must outlive the clearing too, although a plain walk over the children might
  // not show it; hence the check on the handle itself.
  EXPECT_TRUE(ocIsObject(hidden));
  ocDestroy(logger);
}

TEST(Logger, GetDataCopiesAtMostTheSmallerLength) {
  OCHANDLE logger = NewLogger();
  Add(logger, 7, "abcdef");
  OCHANDLE r = Next(logger, nullptr);
  auto get = ocMethodAs<OcLogRecordGetDataFn>(r, "mGetData");
  // The copied length is the smaller of the size and 6: size 3 gives "abc", size 10 gives all six
  // bytes, and 0, -4 or a missing buffer give nothing. The answer is the full length 6 in each
  // case, which is what lets a caller ask for the size first.
  struct Case {
    std::int32_t size;
    bool buffer;
    std::string written;
  } cases[] = {{3, true, "abc"}, {6, true, "abcdef"}, {10, true, "abcdef"},
               {0, true, ""},    {-4, true, ""},      {10, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + (c.buffer ? "" : ", no buffer"));
    char buffer[16];
    // The filler makes an unwritten byte visible. At most 6 of the 16 bytes are written, so the
    // index checked below stays inside the buffer.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(get(r, c.size, c.buffer ? buffer : nullptr), 6);
    EXPECT_EQ(std::string(buffer, c.written.size()), c.written);
    EXPECT_EQ(buffer[c.written.size()], '#') << "nothing written past the copied bytes";
  }
  ocDestroy(logger);
}

TEST(Logger, ClearOnAnEmptyLoggerAndRecordsOfLengthZero) {
  OCHANDLE logger = NewLogger();
  EXPECT_EQ(ocMethodAs<OcLoggerClearFn>(logger, "mClear")(logger), 1);
  EXPECT_EQ(Next(logger, nullptr), nullptr);
  // A null pointer is accepted here because the length is 0; with a length of 4 the same pointer
  // is refused.
  EXPECT_EQ(ocMethodAs<OcLoggerAddFn>(logger, "mAdd")(logger, 9, 0, nullptr), 1);
  OCHANDLE r = Next(logger, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(TypeOf(r), 9);
  // There is room for one byte but the record has none, so the byte must keep its value.
  char byte = 'x';
  EXPECT_EQ(ocMethodAs<OcLogRecordGetDataFn>(r, "mGetData")(r, 1, &byte), 0);
  EXPECT_EQ(byte, 'x');
  EXPECT_EQ(Next(logger, r), nullptr);
  Add(logger, 1, "x");
  Add(logger, 2, "y");
  EXPECT_EQ(ocMethodAs<OcLoggerClearFn>(logger, "mClear")(logger), 1);
  EXPECT_EQ(Next(logger, nullptr), nullptr);
  ocDestroy(logger);
}

TEST(Logger, RecordsAreRefusedForNegativeLengthsOrMissingBytes) {
  OCHANDLE logger = NewLogger();
  auto add = ocMethodAs<OcLoggerAddFn>(logger, "mAdd");
  // A refusal answers 0 and leaves no half-made record behind, which the enumeration after both
  // calls confirms.
  EXPECT_EQ(add(logger, 1, -1, "x"), 0);
  EXPECT_EQ(add(logger, 1, 4, nullptr), 0);
  EXPECT_EQ(Next(logger, nullptr), nullptr);
  OCHANDLE cls = ocInitLogRecordClass();
  auto create = ocMethodAs<OcLogRecordCreateFn>(cls, "mCreate");
  EXPECT_EQ(create(cls, 1, -8, "x"), nullptr);
  // A record made alone holds its own copy of the bytes.
  char bytes[] = "keep";
  OCHANDLE r = create(cls, 5, 4, bytes);
  ASSERT_NE(r, nullptr);
  // Changing the source after creation would show through in the record if it had kept the
  // pointer.
  bytes[0] = 'X';
  EXPECT_EQ(DataOf(r), "keep");
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(r, "mVerify")(r), 1);
  // Looking up a name that the class lacks still gives something callable, and the call answers 0.
  // The type OcVerifyFn serves here because it takes just the handle.
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(logger, "mGetType")(logger), 0) << "a logger has no record methods";
  // This record was never linked to the logger, so it needs a destroy of its own.
  ocDestroy(r);
  ocDestroy(logger);
}

// Every notification is answered with 0.
TEST(Logger, NotifyAnswersZero) {
  OCHANDLE logger = NewLogger();
  Add(logger, 1, "a");
  OCHANDLE r = Next(logger, nullptr);
  // The codes mix named notifications with arbitrary numbers, so an unknown code is answered like
  // a known one.
  for (std::uint32_t code : {OCN_CREATED, OCN_CHILD_LINKED, OCN_COPIED, 1u, 0x1234u}) {
    EXPECT_EQ(ocMethodAs<OcNotifyFn>(logger, "mNotify")(logger, code, 0), 0);
    EXPECT_EQ(ocMethodAs<OcNotifyFn>(r, "mNotify")(r, code, 0), 0);
  }
  EXPECT_EQ(Records(logger), (Recs{{1, "a"}}));
  ocDestroy(logger);
}

TEST(Logger, CopiedThenDestroyedInBothOrdersKeepingTheOrder) {
  // With both orders, bytes or links shared between source and copy would fail in whichever one
  // survives.
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source first" : "copy first");
    OCHANDLE parent = ocCreateString("engine");
    OCHANDLE logger = NewLogger();
    ocSetID(logger, 0x36d3b921u);
    // The logger hangs below another object, so the copy reaches it by copying a whole tree, not
    // by being asked for the logger directly.
    ocLinkAsChild(parent, logger);
    Add(logger, 0x36d3b923, std::string("\x01\x02\x03", 3));
    // The types run downwards from record to record, so a copy that sorted or reversed its records
    // would be noticed.
    Add(logger, 0x36d3b922, "scale");
    Add(logger, 3, "last");
    OCHANDLE copy = ocCopyHandle(parent, nullptr);
    ASSERT_NE(copy, nullptr);
    OCHANDLE copiedLogger = ocFindChild(copy);
    ASSERT_NE(copiedLogger, nullptr);
    EXPECT_EQ(ocGetID(copiedLogger), 0x36d3b921u);
    ocDestroy(sourceFirst ? parent : copy);
    OCHANDLE survivor = sourceFirst ? copiedLogger : logger;
    EXPECT_EQ(Records(survivor),
              (Recs{{0x36d3b923, std::string("\x01\x02\x03", 3)}, {0x36d3b922, "scale"}, {3, "last"}}));
    // The survivor must still accept records, and the new one must land behind the three copied
    // ones.
    Add(survivor, 4, "more");
    EXPECT_EQ(Records(survivor).back(), (std::pair<std::int32_t, std::string>{4, "more"}));
    ocDestroy(sourceFirst ? copy : parent);
  }
}

}  // namespace
