// The filter log under a view engine: made once and found again in the
// engine's subtree, one record of each type replaced in place of the old,
// blocks stored little-endian, short or missing records not read, and no
// log without an engine to own it.
#include "filter_log.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "vengine_convert.h"
#include "vengine_logger.h"
#include "vengine_view.h"

namespace {

// Gives each test its own 8 x 8 grey engine with no log. Logs made by the tests hang under that
// engine and are not destroyed separately.
class FilterLogTest : public ::testing::Test {
 protected:
  FilterLogTest() {
    OCHANDLE cls = ocInitViewEngineClass();
    // The class handle is passed twice: once to look the method up and once as the object it is
    // called on.
    engine = ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 0, OC_DATA_8BPP, 8, 8);
  }
  ~FilterLogTest() override { ocDestroy(engine); }
  // (type, bytes) of each record, oldest first.
  static std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> Records(OCHANDLE log) {
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> out;
    auto next = ocMethodAs<OcLoggerEnumFn>(log, "mEnum");
    for (OCHANDLE r = next(log, nullptr); r; r = next(log, r)) {
      auto data = ocMethodAs<OcLogRecordGetDataFn>(r, "mGetData");
      // The first call, with no buffer, gives only the record's length; the second copies that
      // many bytes.
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(data(r, 0, nullptr)));
      data(r, static_cast<std::int32_t>(bytes.size()), bytes.data());
      out.emplace_back(ocMethodAs<OcLogRecordGetTypeFn>(r, "mGetType")(r), bytes);
    }
    return out;
  }
  OCHANDLE engine = nullptr;
};

TEST_F(FilterLogTest, MadeOnceUnderTheEngineAndFoundAgain) {
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(FindFilterLog(engine), nullptr);
  OCHANDLE log = FindOrCreateFilterLog(engine);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(ocGetID(log), 0x36d3b921u);
  // The parent link is what lets a later search from the engine find the log.
  EXPECT_EQ(ocFindParent(log), engine);
  EXPECT_EQ(FindOrCreateFilterLog(engine), log);
  EXPECT_EQ(FindFilterLog(engine), log);
}

TEST_F(FilterLogTest, NoEngineNoLog) {
  EXPECT_EQ(FindFilterLog(nullptr), nullptr);
  EXPECT_EQ(CreateFilterLog(nullptr), nullptr) << "a log without an engine would have no owner";
  EXPECT_FALSE(ReplaceScaleRecord(nullptr, ScaleLogRecord{50}));
  ScaleLogRecord scale{77};
  EXPECT_FALSE(ReadScaleRecord(nullptr, &scale));
  // 77 is a marker: a failed read must leave the caller's record as it was.
  EXPECT_EQ(scale.percent, 77);
}

// The speckle record is written, then the scale, then the speckle again, so the replacement has
// another record beside it that it must not touch.
TEST_F(FilterLogTest, ReplacingARecordKeepsTheOtherAndStoresLittleEndianBytes) {
  OCHANDLE log = CreateFilterLog(engine);
  ASSERT_TRUE(ReplaceSpeckleRecord(log, SpeckleLogRecord{0x102, 1, 0}));
  ASSERT_TRUE(ReplaceScaleRecord(log, ScaleLogRecord{250}));
  ASSERT_TRUE(ReplaceSpeckleRecord(log, SpeckleLogRecord{7, 0, 1}));
  const auto records = Records(log);
  ASSERT_EQ(records.size(), 2u) << "one record of each type";
  // The scale record now comes first although it was added second: the old speckle record was
  // removed and its replacement went to the end.
  EXPECT_EQ(records[0].first, 0x36d3b922);
  EXPECT_EQ(records[0].second, (std::vector<std::uint8_t>{250, 0, 0, 0}));
  EXPECT_EQ(records[1].first, 0x36d3b923);
  // Three 4-byte values in the order size, despeckle, hole filling, here 7, 0 and 1.
  EXPECT_EQ(records[1].second, (std::vector<std::uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
  SpeckleLogRecord speckle;
  ASSERT_TRUE(ReadSpeckleRecord(log, &speckle));
  EXPECT_EQ(speckle.size, 7);
  EXPECT_EQ(speckle.despeckle, 0);
  EXPECT_EQ(speckle.holeFilling, 1);
  ScaleLogRecord scale;
  ASSERT_TRUE(ReadScaleRecord(log, &scale));
  EXPECT_EQ(scale.percent, 250);
}

TEST_F(FilterLogTest, AMissingOrShortRecordIsNotRead) {
  OCHANDLE log = CreateFilterLog(engine);
  SpeckleLogRecord speckle{9, 1, 1};
  EXPECT_FALSE(ReadSpeckleRecord(log, &speckle));
  // Holds only size 5 and despeckle 1. A speckle record needs 12 bytes, so the hole-filling value
  // is absent.
  const std::array<std::uint8_t, 8> shortBlock{5, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_EQ(ocMethodAs<OcLoggerAddFn>(log, "mAdd")(log, 0x36d3b923, 8, shortBlock.data()), 1);
  EXPECT_FALSE(ReadSpeckleRecord(log, &speckle));
  // A reader that filled in the fields one by one would have left 5 here instead of 9.
  EXPECT_EQ(speckle.size, 9) << "the caller's values are written only on success";
  EXPECT_EQ(speckle.despeckle, 1);
}

// A size of 200 with no flag asks for nothing, while either flag is enough even at size 0.
TEST(SpeckleLogRecordTest, OnlyAFlagMakesTheFilterWanted) {
  EXPECT_FALSE((SpeckleLogRecord{200, 0, 0}.Wanted()));
  EXPECT_TRUE((SpeckleLogRecord{0, 1, 0}.Wanted()));
  EXPECT_TRUE((SpeckleLogRecord{0, 0, 1}.Wanted()));
}

}  // namespace
