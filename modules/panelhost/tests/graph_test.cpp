// The graph control through the component layer: which members repaint,
// the graph model's answers as S_OK or S_FALSE, and the Window property as
// an id of the process-wide table.
#include "panelhost_test_support.h"
#include "pf/idtable.h"

using namespace panelhost_test;
namespace dispid = graph_dispid;

namespace {

// Places a graph of 120 by 80 and paints it at once, so that a later NeedsPaint reflects the
// member a test has called and not the first paint still due.
class Graph : public HostedControlTest {
 protected:
  void Make() {
    ASSERT_NO_FATAL_FAILURE(Place(kProgIdGraph, 120, 80));
    ::UpdateWindow(window);
  }
};

}  // namespace

// Each UpdateWindow between the steps uses up the pending repaint; without it the next NeedsPaint
// would still see the one before.
TEST_F(Graph, DataCallsDoNotRepaintAndGuideCallsDo) {
  Make();
  std::vector<LONG> samples{0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  EXPECT_EQ(Do(dispid::kAddData, {Arg::I4(10), Arg::I4Ref(samples.data())}), S_OK);
  EXPECT_FALSE(NeedsPaint()) << "AddData repainted";
  EXPECT_EQ(Do(dispid::kSetDataColor, {Arg::I4(0), Arg::I4(255), Arg::I4(0), Arg::I4(0)}), S_OK);
  EXPECT_EQ(Do(dispid::kShowData, {Arg::I4(0), Arg::I4(1)}), S_OK);
  EXPECT_FALSE(NeedsPaint());
  EXPECT_EQ(Do(dispid::kAddGuides, {Arg::I4(5), Arg::I4(1)}), S_OK);
  EXPECT_TRUE(NeedsPaint()) << "AddGuides did not repaint";
  ::UpdateWindow(window);
  EXPECT_EQ(Do(dispid::kClearGuides, {}), S_OK);
  EXPECT_TRUE(NeedsPaint());
  ::UpdateWindow(window);
  // Without guides the graph still answers 1: S_OK and a repaint.
  EXPECT_EQ(Do(dispid::kClearGuides, {}), S_OK);
  EXPECT_TRUE(NeedsPaint());
}

TEST_F(Graph, TheGraphsRefusalsAreSFalse) {
  Make();
  std::vector<LONG> samples{5, 6, 7};
  LONG value = -1;
  // With no data added yet the answer is 0 and still S_OK. Starting value at -1 shows that the 0
  // was really written.
  EXPECT_EQ(Do(dispid::kGetValue, {Arg::I4(0), Arg::I4(-1)}, &value), S_OK);
  EXPECT_EQ(value, 0);
  ASSERT_EQ(Do(dispid::kAddData, {Arg::I4(3), Arg::I4Ref(samples.data())}), S_OK);
  EXPECT_EQ(Do(dispid::kGetValue, {Arg::I4(0), Arg::I4(2)}, &value), S_OK);
  EXPECT_EQ(value, 7);
  // ReplaceData is given no count, so this array is as long as the three samples set 0 already
  // holds.
  std::vector<LONG> replaced{9, 8, 1};
  EXPECT_EQ(Do(dispid::kReplaceData, {Arg::I4(0), Arg::I4Ref(replaced.data())}), S_OK);
  EXPECT_EQ(Do(dispid::kGetValue, {Arg::I4(0), Arg::I4(0)}, &value), S_OK);
  EXPECT_EQ(value, 9);
  // Only one data set was added, so index 4 names none, and each of the three calls refuses it.
  EXPECT_EQ(Do(dispid::kReplaceData, {Arg::I4(4), Arg::I4Ref(replaced.data())}), S_FALSE);
  EXPECT_EQ(Do(dispid::kShowData, {Arg::I4(4), Arg::I4(1)}), S_FALSE);
  EXPECT_EQ(Do(dispid::kSetDataColor, {Arg::I4(4), Arg::I4(1), Arg::I4(2), Arg::I4(3)}), S_FALSE);
}

// The S_FALSE does not mean the range was dropped. A guide at 50 lies about half way through 0 to
// 99 but a quarter of the way through 0 to 199, so the two pictures must differ.
TEST_F(Graph, SetRangeAnswersSFalseButTheGuidesFollowTheStoredRange) {
  Make();
  EXPECT_EQ(Do(dispid::kSetRange, {Arg::I4(0), Arg::I4(99)}), S_FALSE);
  ASSERT_EQ(Do(dispid::kAddGuides, {Arg::I4(50), Arg::I4(1)}), S_OK);
  const auto narrow = Picture(window);
  EXPECT_EQ(Do(dispid::kSetRange, {Arg::I4(0), Arg::I4(199)}), S_FALSE);
  const auto wide = Picture(window);
  EXPECT_NE(narrow, wide) << "the guide did not move with the range";
}

TEST_F(Graph, TheWindowPropertyIsAnIdThatGivesBackTheWindow) {
  Make();
  LONG id = 0;
  ASSERT_EQ(Call(control.Get(), dispid::kWindow, DISPATCH_PROPERTYGET, {}, &id), S_OK);
  ASSERT_NE(id, 0);
  // Looks the id up directly in the table, which must give back the very window the control was
  // placed in.
  EXPECT_EQ(PfIdGet(PF_ID_WINDOW, static_cast<DWORD>(id)), static_cast<void*>(window));
}
