// The spy filter: the callback per line and once at the end, the next
// filter's result passed back.
#include <gtest/gtest.h>

#include "pipe_test_util.h"
#include "rastra_spyfilter.h"

using namespace pipetest;

namespace {

struct Call {
  CIImageData* line;
  int end;
};

void Record(void* user, CIImageData* line, int end) { static_cast<std::vector<Call>*>(user)->push_back({line, end}); }

TEST(SpyFilter, SeesEveryLineAndTheEndOnce) {
  std::vector<Call> calls;
  CISpyFilter filter(&calls, Record);
  CaptureTail tail;
  Attach(filter, tail, 16);
  Bytes a{1, 2}, b{3, 4};
  CIImageData la = LineOver(a, CI_DT_GREY, 2), lb = LineOver(b, CI_DT_GREY, 2);
  EXPECT_EQ(filter.Put(&la), 1);
  EXPECT_EQ(filter.Put(&lb), 1);
  EXPECT_EQ(Drain(filter), 0) << "the spy holds nothing back";
  EXPECT_EQ(Drain(filter), 0);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].line, &la);
  EXPECT_EQ(calls[0].end, 0);
  EXPECT_EQ(calls[1].line, &lb);
  EXPECT_EQ(calls[1].end, 0);
  EXPECT_EQ(calls[2].line, nullptr);
  EXPECT_EQ(calls[2].end, 1);
  ASSERT_EQ(tail.lines.size(), 2u);
  EXPECT_EQ(tail.lines[1].bytes, b);

  // A new image reports its end again; the abort drains through Process.
  filter.Initialize(16);
  EXPECT_EQ(filter.Abort(), 1);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].end, 1);
}

TEST(SpyFilter, WithoutACallbackPassesLinesOn) {
  CISpyFilter filter(nullptr, nullptr);
  CaptureTail tail;
  Attach(filter, tail, 16);
  Bytes a{5};
  CIImageData line = LineOver(a, CI_DT_GREY, 1);
  EXPECT_EQ(filter.Put(&line), 1);
  EXPECT_EQ(filter.Process(), 0);
  EXPECT_EQ(tail.lines.size(), 1u);
}

// The preview's spy sits in front of the output: a failing output is the
// spy's failure too.
TEST(SpyFilter, ReportsTheNextFiltersFailure) {
  std::vector<Call> calls;
  CISpyFilter filter(&calls, Record);
  CaptureTail tail;
  tail.FailFromLine(2, CI_ERR_WRITE);
  Attach(filter, tail, 16);
  Bytes a{1};
  CIImageData line = LineOver(a, CI_DT_GREY, 1);
  EXPECT_EQ(filter.Put(&line), 1);
  EXPECT_EQ(filter.Put(&line), 0);
  EXPECT_EQ(filter.GetLastError(), CI_ERR_WRITE);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
