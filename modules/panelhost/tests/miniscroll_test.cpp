// The mini scroll control through the component layer: its members over the
// slider model, the number of bars, presses and drags with their events to
// every sink, a control too narrow to drag in, and its property page.
#include "gui_test_support.h"
#include "panelhost_test_support.h"

using namespace panelhost_test;
namespace dispid = mini_scroll_dispid;

namespace {

class MiniScroll : public HostedControlTest {
 protected:
  // A mini scroll of `width` x 40 in the host with one bar of range 0 to
  // 99 and its one thumb (every new bar has one) at 50, laid out by a first
  // paint.
  void Make(int width = 120) {
    ASSERT_NO_FATAL_FAILURE(Place(kProgIdMiniScroll, width, 40));
    ASSERT_EQ(Call(control.Get(), dispid::kSetRange, DISPATCH_METHOD, {Arg::I4(0), Arg::I4(0), Arg::I4(99)}), S_OK);
    ASSERT_EQ(Call(control.Get(), dispid::kSetThumpPos, DISPATCH_METHOD, {Arg::I4(0), Arg::I4(0), Arg::I4(50)}),
              S_OK);
    ::UpdateWindow(window);
  }
  LRESULT Send(UINT message, WPARAM wParam, int x, int y) {
    return ::SendMessageA(window, message, wParam, MAKELPARAM(x, y));
  }
};

}  // namespace

TEST_F(MiniScroll, ThumbPositionsOutsideTheThumbsAreTheRangesEnds) {
  Make();
  ASSERT_EQ(Call(control.Get(), dispid::kSetRange, DISPATCH_METHOD, {Arg::I4(0), Arg::I4(10), Arg::I4(90)}), S_OK);
  const LONG count = I4(dispid::kCountThumps, {Arg::I4(0)});
  EXPECT_EQ(count, 1);
  EXPECT_EQ(I4(dispid::kGetThumpPos, {Arg::I4(0), Arg::I4(-1)}), 10);
  EXPECT_EQ(I4(dispid::kGetThumpPos, {Arg::I4(0), Arg::I4(count)}), 90);
  EXPECT_EQ(I4(dispid::kGetThumpPos, {Arg::I4(0), Arg::I4(0)}), 50);
  LONG low = -1, high = -1;
  EXPECT_NE(I4(dispid::kGetRange, {Arg::I4(0), Arg::I4Ref(&low), Arg::I4Ref(&high)}), 0);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 90);
  EXPECT_EQ(Call(control.Get(), dispid::kSetThumpPos, DISPATCH_METHOD, {Arg::I4(0), Arg::I4(0), Arg::I4(70)}), S_OK);
  EXPECT_EQ(I4(dispid::kGetThumpPos, {Arg::I4(0), Arg::I4(0)}), 70);
  // A bar the slider does not have: the slider's 0, and the caller's
  // storage keeps what it held (the slider writes nothing for it).
  low = -7;
  high = -8;
  EXPECT_EQ(I4(dispid::kGetRange, {Arg::I4(5), Arg::I4Ref(&low), Arg::I4Ref(&high)}), 0);
  EXPECT_EQ(low, -7);
  EXPECT_EQ(high, -8);
  // A bar the slider does not have: S_FALSE, the model's answer.
  EXPECT_EQ(Call(control.Get(), dispid::kSetRange, DISPATCH_METHOD, {Arg::I4(5), Arg::I4(0), Arg::I4(9)}), S_FALSE);
  EXPECT_EQ(Call(control.Get(), dispid::kAddThump, DISPATCH_METHOD, {Arg::I4(5), Arg::I4(1)}), S_FALSE);
}

TEST_F(MiniScroll, TheNumberOfBarsReplacesTheSliderOnlyWhenItChangesAndAlwaysRepaints) {
  Make();
  struct Case {
    LONG bars;
    HRESULT hr;
    LONG after;
  };
  for (const Case& c : {Case{3, S_OK, 3}, Case{101, S_FALSE, 3}, Case{0, S_FALSE, 3}, Case{100, S_OK, 100},
                        Case{1, S_OK, 1}}) {
    SCOPED_TRACE(c.bars);
    EXPECT_EQ(Call(control.Get(), dispid::kNScrollBars, DISPATCH_PROPERTYPUT, {Arg::I4(c.bars)}), c.hr);
    EXPECT_EQ(I4(dispid::kNScrollBars, {}, DISPATCH_PROPERTYGET), c.after);
  }
  ASSERT_EQ(Call(control.Get(), dispid::kNScrollBars, DISPATCH_PROPERTYPUT, {Arg::I4(3)}), S_OK);
  ASSERT_EQ(Call(control.Get(), dispid::kAddThump, DISPATCH_METHOD, {Arg::I4(2), Arg::I4(20)}), S_OK);
  ::UpdateWindow(window);
  ASSERT_FALSE(NeedsPaint());
  ASSERT_EQ(Call(control.Get(), dispid::kNScrollBars, DISPATCH_PROPERTYPUT, {Arg::I4(3)}), S_OK);
  EXPECT_TRUE(NeedsPaint()) << "the same count did not repaint";
  EXPECT_EQ(I4(dispid::kCountThumps, {Arg::I4(2)}), 2) << "the same count replaced the slider";
  ::UpdateWindow(window);
  // A refused count neither repaints nor replaces.
  EXPECT_EQ(Call(control.Get(), dispid::kNScrollBars, DISPATCH_PROPERTYPUT, {Arg::I4(101)}), S_FALSE);
  EXPECT_FALSE(NeedsPaint());
  // A new count: a new slider whose bars have their first thumb only.
  ASSERT_EQ(Call(control.Get(), dispid::kNScrollBars, DISPATCH_PROPERTYPUT, {Arg::I4(4)}), S_OK);
  EXPECT_EQ(I4(dispid::kCountThumps, {Arg::I4(2)}), 1);
  // The members do not repaint.
  ::UpdateWindow(window);
  ASSERT_EQ(Call(control.Get(), dispid::kAddThump, DISPATCH_METHOD, {Arg::I4(0), Arg::I4(20)}), S_OK);
  EXPECT_FALSE(NeedsPaint());
}

TEST_F(MiniScroll, APressBesideEveryThumbCapturesWithoutThumpDownAndTheReleaseFiresThumpUp) {
  Make();
  PfComPtr<FiredEventLog> log(new FiredEventLog);
  AdviseSink(control.Get(), DIID__IBxlMiniScrollEvents, log.Get());
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 11);  // the thumb lies at 60
  EXPECT_EQ(::GetCapture(), window);
  EXPECT_TRUE(log->Events().empty());
  Send(WM_MOUSEMOVE, MK_LBUTTON, 30, 11);  // nothing is dragged
  EXPECT_TRUE(log->Events().empty());
  Send(WM_LBUTTONUP, 0, 30, 11);
  EXPECT_EQ(::GetCapture(), nullptr);
  ASSERT_EQ(log->Ids(), std::vector<DISPID>{dispid::kThumpUp});
  EXPECT_EQ(log->Events()[0].types, (std::vector<VARTYPE>{VT_I4, VT_I4}));
  EXPECT_EQ(log->Events()[0].values[0], -1);  // no thumb was held
  // Without the capture a release fires nothing.
  Send(WM_LBUTTONUP, 0, 30, 11);
  EXPECT_EQ(log->Events().size(), 1u);
}

TEST_F(MiniScroll, ADragFiresDownMovedAndUpToEverySink) {
  Make();
  PfComPtr<FiredEventLog> first(new FiredEventLog);
  PfComPtr<FiredEventLog> second(new FiredEventLog);
  AdviseSink(control.Get(), DIID__IBxlMiniScrollEvents, first.Get());
  AdviseSink(control.Get(), DIID__IBxlMiniScrollEvents, second.Get());
  // Bar 0 from x 5, 110 pixels for 100 values: 50 lies at 60.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 61, 11);
  Send(WM_MOUSEMOVE, MK_LBUTTON, 71, 11);
  EXPECT_TRUE(NeedsPaint());
  Send(WM_LBUTTONUP, 0, 71, 11);
  for (FiredEventLog* log : {first.Get(), second.Get()}) {
    ASSERT_EQ(log->Ids(), (std::vector<DISPID>{dispid::kThumpDown, dispid::kThumpMoved, dispid::kThumpUp}));
    EXPECT_EQ(log->Events()[0].values, (std::vector<LONG>{0, 0}));
    EXPECT_EQ(log->Events()[1].values, (std::vector<LONG>{0, 0, (71 - 5) * 100 / 110}));
    EXPECT_EQ(log->Events()[1].types, (std::vector<VARTYPE>{VT_I4, VT_I4, VT_I4}));
    EXPECT_EQ(log->Events()[2].values, (std::vector<LONG>{0, 0}));
  }
  EXPECT_EQ(I4(dispid::kGetThumpPos, {Arg::I4(0), Arg::I4(0)}), (71 - 5) * 100 / 110);
}

TEST_F(MiniScroll, AControlTooNarrowToDragInMovesNothing) {
  Make(8);
  PfComPtr<FiredEventLog> log(new FiredEventLog);
  AdviseSink(control.Get(), DIID__IBxlMiniScrollEvents, log.Get());
  for (int x = -2; x <= 10; ++x) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, 11);
    Send(WM_MOUSEMOVE, MK_LBUTTON, x + 3, 11);
    Send(WM_LBUTTONUP, 0, x + 3, 11);
  }
  for (const FiredEventLog::Event& e : log->Events()) EXPECT_NE(e.id, dispid::kThumpMoved);
  EXPECT_EQ(I4(dispid::kGetThumpPos, {Arg::I4(0), Arg::I4(0)}), 50);
}

TEST_F(MiniScroll, ThePageShowsTheNumberOfBarsAndApplySetsIt) {
  Make();
  ASSERT_EQ(Call(control.Get(), dispid::kNScrollBars, DISPATCH_PROPERTYPUT, {Arg::I4(3)}), S_OK);
  // On the sheet of the properties verb: notes what the page's edit shows,
  // enters 5, presses Apply, notes the number of bars, and cancels.
  std::string shown;
  LONG barsAfterApply = -1;
  const bool applied = DrivePropertySheet(
      control.Get(), host.frame.m_hWnd, "the mini scroll's page to be applied and cancelled", [&](HWND sheet) {
        HWND edit = ChildById(sheet, 202);
        if (!edit) return false;  // not shown yet
        shown = TextOf(edit);
        ::SetWindowTextA(edit, "5");
        ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
        Call(control.Get(), dispid::kNScrollBars, DISPATCH_PROPERTYGET, {}, &barsAfterApply);
        ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
      });
  ASSERT_TRUE(applied) << "the sheet never showed the page";
  EXPECT_EQ(shown, "3");
  EXPECT_EQ(barsAfterApply, 5);
  EXPECT_EQ(I4(dispid::kNScrollBars, {}, DISPATCH_PROPERTYGET), 5);
}

TEST_F(MiniScroll, AnEditMakesThePageDirtyAndTheSheetOffersApplyUntilItIsApplied) {
  Make();
  // Apply is offered only while the page holds an edit not yet applied:
  // loading the number is none, typing one is, Apply makes the page clean.
  bool offeredOnOpening = true, offeredAfterEdit = false, offeredAfterApply = true;
  const bool driven = DrivePropertySheet(
      control.Get(), host.frame.m_hWnd, "the mini scroll's page to be edited, applied and cancelled", [&](HWND sheet) {
        HWND edit = ChildById(sheet, 202);
        HWND apply = ChildById(sheet, ID_APPLY_NOW);
        if (!edit || !apply) return false;  // not shown yet
        offeredOnOpening = ::IsWindowEnabled(apply) != FALSE;
        ::SetWindowTextA(edit, "2");
        offeredAfterEdit = ::IsWindowEnabled(apply) != FALSE;
        ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
        offeredAfterApply = ::IsWindowEnabled(apply) != FALSE;
        ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
      });
  ASSERT_TRUE(driven) << "the sheet never showed the page";
  EXPECT_FALSE(offeredOnOpening) << "loading the number made the page dirty";
  EXPECT_TRUE(offeredAfterEdit) << "the edit did not make the page dirty";
  EXPECT_FALSE(offeredAfterApply) << "Apply left the page dirty";
  EXPECT_EQ(I4(dispid::kNScrollBars, {}, DISPATCH_PROPERTYGET), 2);
}
