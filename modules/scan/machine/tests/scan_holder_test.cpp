// The holder: its defaults, the values it hands out as copies or in place,
// and the one wait window it keeps (through a recording factory; the real
// window is shown once in scan_holder_picture_test.cpp).
#include "scan_holder.h"

#include <gtest/gtest.h>

#include "recording_seams.h"
#include "scan_events.h"
#include "scan_states.h"

namespace {

using scan_machine_test::RecordingWaitWindowFactory;
using scan_machine_test::SeamLog;
using scan_machine_test::WaitWindowRecord;

// Gives each test a holder whose wait windows come from a recording factory, so that what the
// holder does to them can be read back from windows_.
class ScanHolderTest : public ::testing::Test {
 protected:
  ScanHolderTest() { holder_.SetWaitWindowFactory(RecordingWaitWindowFactory(windows_)); }

  // Declared before holder_ because members are destroyed in reverse order: a holder that still
  // has a window open destroys it in its destructor, and that call is written to this record.
  WaitWindowRecord windows_;
  CScanHolder holder_;
};

TEST_F(ScanHolderTest, ANewHolderHasTheDefaults) {
  // A holder of its own, since the fixture has already changed holder_ by setting a factory. Being
  // const, it also shows that these getters work on a const holder.
  const CScanHolder holder;
  EXPECT_EQ(holder.GetScanResolution(), 100);
  EXPECT_DOUBLE_EQ(holder.GetReductionFactor(), 1.0);
  EXPECT_EQ(holder.GetScrollWindowId(), -1);
  EXPECT_EQ(holder.GetFollowUpEvent().Id(), -1);
  EXPECT_STREQ(static_cast<const char*>(holder.GetFollowUpEvent()), "[Nil]");
  EXPECT_EQ(holder.GetForwardFlag(), 0);
  EXPECT_EQ(holder.GetAdjustmentWarningAge(), 0u);
  EXPECT_EQ(holder.GetCurrentItem(), nullptr);
  EXPECT_EQ(holder.GetCurrentInterface(), nullptr);
  EXPECT_EQ(holder.GetOutputDevice(), nullptr);
  EXPECT_FALSE(holder.HasWaitWindow());
}

TEST_F(ScanHolderTest, TheErrorStateKeepsNameIdAndFlagWord) {
  holder_.SetErrorState(stScanning);
  // Compared part by part, because equal ids alone would not show that the name and the flag word
  // came along.
  const CXStringEnumData state = holder_.GetErrorState();
  EXPECT_EQ(state.Id(), stScanning.Id());
  EXPECT_EQ(state.GetData(), stScanning.GetData());
  EXPECT_STREQ(static_cast<const char*>(state), "stScanning");
}

TEST_F(ScanHolderTest, TheFollowUpEventIsACopyOfTheOneSet) {
  holder_.SetFollowUpEvent(evHaltAfterAutoScan);
  EXPECT_EQ(holder_.GetFollowUpEvent(), evHaltAfterAutoScan);
  EXPECT_STREQ(static_cast<const char*>(holder_.GetFollowUpEvent()), "evHaltAfterAutoScan");
}

TEST_F(ScanHolderTest, AChangeThroughTheMeasureIsSeenByTheNextReader) {
  holder_.SetMeasure(CXValue(2.0, CXValue::Inch, 300));
  // The change goes through the result of one call and is read through another, so GetMeasure must
  // hand out the holder's own value; a copy would leave the resolution at 300. The length stays
  // 2.0 inches.
  holder_.GetMeasure().SetResolution(600);
  EXPECT_EQ(holder_.GetMeasure().GetResolution(), 600);
  EXPECT_DOUBLE_EQ(holder_.GetMeasure().GetInch(), 2.0);
}

TEST_F(ScanHolderTest, ShowingTheWaitWindowMakesItOverTheControlWithTextAndClip) {
  CWnd control;
  // Set before the window is shown, because showing is when the control is taken as the parent.
  holder_.SetControl(&control);
  holder_.ShowWaitWindow(2113, 304);
  EXPECT_TRUE(holder_.HasWaitWindow());
  EXPECT_EQ(windows_.lastParent, &control);
  // The whole log is compared, so the order counts too: the window is created before it is
  // centred, and the clip is opened before it is shown. The leading number tells which window was
  // called.
  EXPECT_EQ(windows_.log, (SeamLog{"1: Create()", "1: CenterOverParentOf()", "1: SetText(2113)",
                                   "1: OpenAnimation(304)", "1: ShowAnimation(1)"}));
}

TEST_F(ScanHolderTest, TwoWaitWindowsInARowLeaveOnlyTheSecond) {
  holder_.ShowWaitWindow(2113, 304);
  // The first window's showing fills log entries 0 to 4, so what this call does starts at entry 5.
  holder_.ShowWaitWindow(1150, 230);
  EXPECT_EQ(windows_.made, 2);
  EXPECT_EQ(windows_.live, 1);
  // The first is destroyed before the second is made.
  EXPECT_EQ(windows_.log[5], "1: Destroy()");
  EXPECT_EQ(windows_.log[6], "2: Create()");
  holder_.HideWaitWindow();
  EXPECT_EQ(windows_.live, 0);
  EXPECT_EQ(windows_.log.back(), "2: Destroy()");
}

TEST_F(ScanHolderTest, HidingWithoutAWaitWindowDoesNothing) {
  holder_.HideWaitWindow();
  EXPECT_TRUE(windows_.log.empty());
  EXPECT_FALSE(holder_.HasWaitWindow());
}

TEST_F(ScanHolderTest, AWaitWindowThatCannotBeMadeOrCreatedLeavesNone) {
  // A window is already open when the making fails, which shows that the old one goes even if no
  // new one takes its place.
  holder_.ShowWaitWindow(2113, 304);
  windows_.failMaking = true;
  holder_.ShowWaitWindow(1150, 230);
  EXPECT_FALSE(holder_.HasWaitWindow());
  EXPECT_EQ(windows_.live, 0);

  // Now the factory delivers a window but its Create fails. The log must end there: no text, no
  // clip and no Destroy for a window that never came into being. It is number 2 because the failed
  // making used up no number.
  windows_.failMaking = false;
  windows_.failCreating = true;
  holder_.ShowWaitWindow(1150, 230);
  EXPECT_FALSE(holder_.HasWaitWindow());
  EXPECT_EQ(windows_.live, 0);
  EXPECT_EQ(windows_.log.back(), "2: Create()");
}

TEST_F(ScanHolderTest, TheHolderClosesAnOpenWaitWindowWhenItGoes) {
  // Lives outside the inner block, so it can still be read once the holder is gone.
  WaitWindowRecord windows;
  {
    CScanHolder holder;
    holder.SetWaitWindowFactory(RecordingWaitWindowFactory(windows));
    holder.ShowWaitWindow(2113, 304);
  }
  EXPECT_EQ(windows.live, 0);
  EXPECT_EQ(windows.log.back(), "1: Destroy()");
}

}  // namespace
