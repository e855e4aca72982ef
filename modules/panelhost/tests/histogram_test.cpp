// The grey-tone histogram control through the component layer: points and
// their events, data sets, the keys it asks its dialog for, arrow keys,
// drags, ClientEdge and its persistence, drawing after a set shrank, the
// property page and the about box.
#include <numeric>

#include "gui_test_support.h"
#include "histogram_ctrl.h"
#include "panelhost_test_support.h"
#include "pf/debug_output.h"

using namespace panelhost_test;
namespace dispid = gt_histogram_dispid;

namespace {

class Histogram : public HostedControlTest {
 protected:
  // A histogram control in the host, with `count` values (i + 1) in set 0
  // when count is positive, and a sink on its events.
  void Make(int count, int width = 200, int height = 100) {
    ASSERT_NO_FATAL_FAILURE(Place(kProgIdGtHistogram, width, height));
    if (count > 0) {
      values.resize(static_cast<size_t>(count));
      std::iota(values.begin(), values.end(), 1);
      LONG ok = 0;
      ASSERT_EQ(Call(control.Get(), dispid::kInsertData, DISPATCH_METHOD,
                     {Arg::I4(count), Arg::I4Ref(values.data())}, &ok),
                S_OK);
      ASSERT_EQ(ok, -1) << "InsertData answered FALSE";  // VARIANT_TRUE as I4
    }
    log = PfComPtr<FiredEventLog>(new FiredEventLog);
    AdviseSink(control.Get(), DIID__DBxlGtHistogramEvents, log.Get());
  }
  void SetPositions(LONG white, LONG black) {
    LONG ok = 0;
    ASSERT_EQ(Call(control.Get(), dispid::kSetPositions, DISPATCH_METHOD, {Arg::I4(white), Arg::I4(black)}, &ok), S_OK);
    EXPECT_NE(ok, 0);
  }
  // The white point as N: SetPositions(huge, 0) clamps it to N (an event
  // when it changed); returns the white point the events report.
  LONG WhiteAfterClampToN() {
    log->Clear();
    SetPositions(1 << 30, 0);
    for (const FiredEventLog::Event& e : log->Events())
      if (e.id == dispid::kWhitePosChanged) return e.values[0];
    return -1;  // unchanged
  }
  LONG InsertDataEx(LONG set, bool use, LONG count, LONG* data) {
    LONG ok = 0;
    EXPECT_EQ(Call(control.Get(), dispid::kInsertDataEx, DISPATCH_METHOD,
                   {Arg::I4(set), Arg::Bool(use), Arg::I4(count), Arg::I4Ref(data)}, &ok),
              S_OK);
    return ok;
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(window, message, wParam, lParam);
  }
  RECT Client() const {
    RECT r;
    ::GetClientRect(window, &r);
    return r;
  }

  std::vector<LONG> values;
  PfComPtr<FiredEventLog> log;
};

}  // namespace

TEST_F(Histogram, SetPositionsClampsAndFiresWhiteThenBlackAsSixteenBitIntegers) {
  Make(256);
  SetPositions(100, 5);
  log->Clear();
  SetPositions(300, 10);
  ASSERT_EQ(log->Ids(), (std::vector<DISPID>{dispid::kWhitePosChanged, dispid::kBlackPosChanged}));
  EXPECT_EQ(log->Events()[0].values, std::vector<LONG>{256});
  EXPECT_EQ(log->Events()[1].values, std::vector<LONG>{10});
  for (const FiredEventLog::Event& e : log->Events()) EXPECT_EQ(e.types, std::vector<VARTYPE>{VT_I2});

  log->Clear();
  SetPositions(5, 5);
  ASSERT_EQ(log->Ids(), (std::vector<DISPID>{dispid::kWhitePosChanged, dispid::kBlackPosChanged}));
  EXPECT_EQ(log->Events()[0].values, std::vector<LONG>{5});
  EXPECT_EQ(log->Events()[1].values, std::vector<LONG>{4});

  log->Clear();
  SetPositions(5, 4);  // nothing changed: no event
  EXPECT_TRUE(log->Events().empty());
}

TEST_F(Histogram, WithoutDataTheWhitePointIsOneAndTheBlackZero) {
  Make(0);
  SetPositions(300, 10);
  ASSERT_EQ(log->Ids(), (std::vector<DISPID>{dispid::kWhitePosChanged}));  // black stays 0
  EXPECT_EQ(log->Events()[0].values, std::vector<LONG>{1});
}

TEST_F(Histogram, DataSetsAreRefusedOutsideTheirRangeAndHiddenSetsLeaveTheLongestLength) {
  Make(100);
  std::vector<LONG> longer(200, 3);
  EXPECT_EQ(InsertDataEx(4, true, 10, longer.data()), 0);
  EXPECT_EQ(InsertDataEx(-1, true, 10, longer.data()), 0);
  EXPECT_EQ(InsertDataEx(1, true, -1, longer.data()), 0);
  LONG ok = 0;
  EXPECT_EQ(Call(control.Get(), dispid::kSetColor, DISPATCH_METHOD,
                 {Arg::I4(4), Arg::I4(1), Arg::I4(2), Arg::I4(3)}, &ok),
            S_OK);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(WhiteAfterClampToN(), 100);  // the refused calls changed nothing

  EXPECT_NE(InsertDataEx(1, true, 200, longer.data()), 0);
  EXPECT_EQ(WhiteAfterClampToN(), 200);
  // A hidden set keeps its values but counts no more. (The layer passes no
  // null by-reference argument; the count says there is nothing to read.)
  LONG none = 0;
  EXPECT_NE(InsertDataEx(1, false, 0, &none), 0);
  EXPECT_EQ(WhiteAfterClampToN(), 100);
  EXPECT_NE(InsertDataEx(1, true, 200, longer.data()), 0);
  EXPECT_EQ(WhiteAfterClampToN(), 200);
  // Used again with no values: its length is 0.
  EXPECT_NE(InsertDataEx(1, true, 0, &none), 0);
  EXPECT_EQ(WhiteAfterClampToN(), 100);
}

TEST_F(Histogram, ANullArrayByReferenceIsRefusedByDispatchAndChangesNothing) {
  // The component layer hands no null by-reference argument to a member: the
  // call fails naming pData (the first of rgvarg, which holds the last
  // argument first) and the control keeps set 1.
  Make(100);
  std::vector<LONG> longer(200, 3);
  ASSERT_NE(InsertDataEx(1, true, 200, longer.data()), 0);
  VARIANT args[4];
  for (VARIANT& v : args) VariantInit(&v);
  args[3].vt = VT_I4;
  args[3].lVal = 1;
  args[2].vt = VT_BOOL;
  args[2].boolVal = VARIANT_FALSE;
  args[1].vt = VT_I4;
  args[1].lVal = 0;
  args[0].vt = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  args[0].plVal = nullptr;
  DISPPARAMS params{args, nullptr, 4, 0};
  VARIANT result;
  VariantInit(&result);
  UINT argErr = 99;
  EXPECT_EQ(control->Invoke(dispid::kInsertDataEx, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  VariantClear(&result);
  EXPECT_EQ(WhiteAfterClampToN(), 200) << "the refused call hid set 1";
}

// The control's own member, as any in-process caller reaches it: a null
// array is no data to copy. Hiding a set does not read it; using a set with
// it drops the set's values and keeps its length.
TEST(HistogramObject, ANullArrayHidesASetOrLeavesItUsedWithoutValuesAndItsOldLength) {
  auto* histogram = new CBxlGtHistogramCtrl;
  // The COM identity owns the control: releasing it deletes both.
  PfComPtr<IUnknown> identity;
  *&identity = histogram->GetControllingUnknown();
  std::vector<LONG> low(100, 7), high(200, 9);
  ASSERT_TRUE(histogram->InsertDataEx(0, true, 100, low.data()));
  ASSERT_TRUE(histogram->InsertDataEx(1, true, 200, high.data()));
  EXPECT_EQ(histogram->LongestLength(), 200);
  EXPECT_EQ(histogram->Maximum(), 9);
  EXPECT_TRUE(histogram->InsertDataEx(1, false, 0, nullptr));
  EXPECT_EQ(histogram->LongestLength(), 100);
  EXPECT_EQ(histogram->Maximum(), 7);
  EXPECT_TRUE(histogram->InsertDataEx(1, true, 0, nullptr));
  EXPECT_EQ(histogram->LongestLength(), 200);
  EXPECT_EQ(histogram->Maximum(), 7);
  EXPECT_FALSE(histogram->InsertDataEx(4, true, 10, low.data()));
  EXPECT_FALSE(histogram->InsertDataEx(0, true, -1, low.data()));
  EXPECT_EQ(histogram->LongestLength(), 200);
}

TEST_F(Histogram, DataPointsAndModesRepaintAndAColourDoesNot) {
  Make(256);
  std::vector<LONG> data(64, 5);
  struct Case {
    const char* what;
    DISPID id;
    std::vector<Arg> args;
    bool repaints;
  };
  const Case cases[] = {
      {"SetColor", dispid::kSetColor, {Arg::I4(1), Arg::I4(1), Arg::I4(2), Arg::I4(3)}, false},
      {"SetPositions", dispid::kSetPositions, {Arg::I4(200), Arg::I4(20)}, true},
      {"InsertDataEx", dispid::kInsertDataEx, {Arg::I4(2), Arg::Bool(true), Arg::I4(64), Arg::I4Ref(data.data())}, true},
      {"InsertData", dispid::kInsertData, {Arg::I4(64), Arg::I4Ref(data.data())}, true},
      {"SetOneSliderMode", dispid::kSetOneSliderMode, {}, true},
      {"SetTwoSliderMode", dispid::kSetTwoSliderMode, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::UpdateWindow(window);
    ASSERT_FALSE(NeedsPaint());
    std::vector<VARIANT> list;
    for (const Arg& a : c.args) list.push_back(a.v);
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(PfDispInvoke(control.Get(), c.id, DISPATCH_METHOD, list.empty() ? nullptr : list.data(),
                           static_cast<UINT>(list.size()), &result),
              S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
    VariantClear(&result);
    EXPECT_EQ(NeedsPaint(), c.repaints);
  }
}

TEST_F(Histogram, TheMaximumIsTakenOverTheUsedSetsOnly) {
  // Set 0 all 10, set 1 all 100: set 0's lines reach a tenth of the height;
  // with set 1 hidden they reach the top.
  Make(0, 120, 100);
  std::vector<LONG> low(50, 10), high(50, 100);
  ASSERT_NE(InsertDataEx(0, true, 50, low.data()), 0);
  ASSERT_NE(InsertDataEx(1, true, 50, high.data()), 0);
  LONG none = 0;
  ASSERT_NE(InsertDataEx(1, false, 0, &none), 0);
  LONG ok = 0;
  ASSERT_EQ(Call(control.Get(), dispid::kSetOneSliderMode, DISPATCH_METHOD, {}, &ok), S_OK);
  const auto picture = Picture(window);
  const RECT c = Client();
  // The area inside the edge: 2 pixels, then the margin of 9; a full line
  // runs from y0 up to y0 - H, its last pixel (2 + 9 + 1) included.
  const int x = 2 + 9 + 20;
  const int top = 2 + 9 + 1;
  EXPECT_EQ(picture[static_cast<size_t>(top)][static_cast<size_t>(x)], RGB(0, 0, 0))
      << "set 0 is not drawn to the full height of " << c.bottom;
}

TEST_F(Histogram, TheDialogCodeAsksForTabWhenItMovesWithinTheControlAndForEveryCharacter) {
  Make(256);
  PfDebugOutputCapture debug;
  MSG wmChar{};
  wmChar.message = WM_CHAR;
  EXPECT_EQ(Send(WM_GETDLGCODE), 3);  // the black point active, Shift up
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(debug.Text(), "  Tab\n");
  EXPECT_EQ(Send(WM_GETDLGCODE), 1);  // the white point active, Shift up
  EXPECT_EQ(Send(WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&wmChar)), 3);
  // Shift down, as real input: Shift+Tab from the white point stays inside.
  ASSERT_TRUE(PfPostInputMessage(window, WM_KEYDOWN, VK_SHIFT, 0));
  ASSERT_TRUE(PumpUntil([] { return ::GetKeyState(VK_SHIFT) < 0; }, "Shift to be down"));
  EXPECT_EQ(Send(WM_GETDLGCODE), 3);
  Send(WM_KEYDOWN, VK_TAB);  // back to the black point
  EXPECT_EQ(Send(WM_GETDLGCODE), 1);
  ASSERT_TRUE(PfPostInputMessage(window, WM_KEYUP, VK_SHIFT, 0));
  ASSERT_TRUE(PumpUntil([] { return ::GetKeyState(VK_SHIFT) >= 0; }, "Shift to be up"));
  EXPECT_EQ(Send(WM_GETDLGCODE), 3);
  Send(WM_KEYDOWN, VK_TAB);  // the white point again
  EXPECT_EQ(debug.Text(), "  Tab\n  Tab\n  Tab\n");
  LONG ok = 0;
  ASSERT_EQ(Call(control.Get(), dispid::kSetOneSliderMode, DISPATCH_METHOD, {}, &ok), S_OK);
  EXPECT_EQ(Send(WM_GETDLGCODE), 1);
  EXPECT_EQ(Send(WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&wmChar)), 3) << "a character asks for Tab in every mode";
  // In one-slider mode Tab is not the control's: no switch, no output.
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(debug.Text(), "  Tab\n  Tab\n  Tab\n");
}

TEST_F(Histogram, ArrowKeysMoveTheActivePointWithinItsLimits) {
  Make(256);
  SetPositions(256, 0);
  log->Clear();
  Send(WM_KEYDOWN, VK_LEFT);  // the black point at 0 stays
  EXPECT_TRUE(log->Events().empty());
  Send(WM_KEYDOWN, VK_RIGHT);
  ASSERT_EQ(log->Ids(), std::vector<DISPID>{dispid::kBlackPosChanged});
  EXPECT_EQ(log->Events()[0].values, std::vector<LONG>{1});

  Send(WM_KEYDOWN, VK_TAB);  // the white point
  log->Clear();
  Send(WM_KEYDOWN, VK_RIGHT);  // at N already
  EXPECT_TRUE(log->Events().empty());
  Send(WM_KEYDOWN, VK_LEFT);
  ASSERT_EQ(log->Ids(), std::vector<DISPID>{dispid::kWhitePosChanged});
  EXPECT_EQ(log->Events()[0].values, std::vector<LONG>{255});
  log->Clear();
  Send(WM_KEYDOWN, 'A');  // swallowed, nothing moves
  EXPECT_TRUE(log->Events().empty());
}

TEST_F(Histogram, DraggingTheWhiteThumbGivesNTimesXMinusLeftMinusElevenOverW) {
  Make(256);
  SetPositions(128, 10);
  log->Clear();
  const RECT c = Client();
  // ClientEdge: the thumbs lie inside the strip's 2-pixel edge.
  const int left = 2;
  const int w = (c.right - 2) - 2 * 9 - left;
  ASSERT_GT(w, 0);
  const int thumbLeft = left + 9 + 128 * w / 256;
  const int y = c.bottom - 9;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumbLeft + 3, y));
  EXPECT_EQ(::GetCapture(), window);
  const int x = left + 11 + w / 2 + 5;
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  ASSERT_EQ(log->Ids(), std::vector<DISPID>{dispid::kWhitePosChanged});
  EXPECT_EQ(log->Events()[0].values, std::vector<LONG>{256 * (x - left - 11) / w});
  EXPECT_EQ(log->Events()[0].types, std::vector<VARTYPE>{VT_I2});
  // Far above the strip nothing changes.
  log->Clear();
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 20, c.bottom - 18 - 40));
  EXPECT_TRUE(log->Events().empty());
  Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_EQ(::GetCapture(), nullptr);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(x + 30, y));  // no drag any more
  EXPECT_TRUE(log->Events().empty());
}

TEST_F(Histogram, ADragInAControlTooNarrowToDragInChangesNothing) {
  Make(256, 15, 60);
  const RECT c = Client();
  const int y = c.bottom - 9;
  for (int x = -5; x <= 20; x += 5) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 3, y));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(x + 3, y));
  }
  EXPECT_TRUE(log->Events().empty());
  Picture(window);
}

TEST_F(Histogram, ClientEdgeTogglesTheWindowStyleAndIsTheOnePersistentProperty) {
  Make(0);
  EXPECT_NE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  LONG edge = 0;
  ASSERT_EQ(Call(control.Get(), dispid::kClientEdge, DISPATCH_PROPERTYGET, {}, &edge), S_OK);
  EXPECT_NE(edge, 0);
  ASSERT_EQ(Call(control.Get(), dispid::kClientEdge, DISPATCH_PROPERTYPUT, {Arg::Bool(false)}), S_OK);
  EXPECT_EQ(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  ASSERT_EQ(Call(control.Get(), dispid::kClientEdge, DISPATCH_PROPERTYGET, {}, &edge), S_OK);
  EXPECT_EQ(edge, 0);

  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  PfPropertyBag bag;
  ASSERT_EQ(ole->Save(&bag), S_OK);
  ASSERT_EQ(bag.count("ClientEdge"), 1u);
  for (const auto& [name, value] : bag) EXPECT_TRUE(name == "ClientEdge" || name == "_Version") << name;
  EXPECT_EQ(bag["_Version"], "65536");  // version 1.0

  PfComPtr<IDispatch> other = Create(kProgIdGtHistogram);
  PfComPtr<IPfOleControl> otherOle;
  ASSERT_EQ(other->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&otherOle)), S_OK);
  ASSERT_EQ(otherOle->Load(&bag), S_OK);
  ASSERT_EQ(Call(other.Get(), dispid::kClientEdge, DISPATCH_PROPERTYGET, {}, &edge), S_OK);
  EXPECT_EQ(edge, 0);
  // The loaded value makes the window: no client edge.
  HWND otherWindow = nullptr;
  CreateControlWindow(other.Get(), host.frame.m_hWnd, RECT{10, 100, 130, 160}, 300, &otherWindow);
  ASSERT_NE(otherWindow, nullptr);
  EXPECT_EQ(::GetWindowLongA(otherWindow, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  PfPropertyBag empty;
  ASSERT_EQ(otherOle->Load(&empty), S_OK);  // the default is TRUE
  ASSERT_EQ(Call(other.Get(), dispid::kClientEdge, DISPATCH_PROPERTYGET, {}, &edge), S_OK);
  EXPECT_NE(edge, 0);
  EXPECT_NE(::GetWindowLongA(otherWindow, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

TEST_F(Histogram, OneSliderModeAfterASetShrankBelowTheBlackPointDrawsCleanly) {
  Make(256);
  SetPositions(256, 200);
  std::vector<LONG> few{4, 3, 2, 1};
  ASSERT_NE(InsertDataEx(0, true, 4, few.data()), 0);
  LONG ok = 0;
  ASSERT_EQ(Call(control.Get(), dispid::kSetOneSliderMode, DISPATCH_METHOD, {}, &ok), S_OK);
  // The points stay as stored (black 200 of 4 values) until SetPositions;
  // the marker reads the last column entry.
  const auto picture = Picture(window);
  EXPECT_FALSE(picture.empty());
  log->Clear();
  SetPositions(256, 200);
  ASSERT_EQ(log->Ids(), (std::vector<DISPID>{dispid::kWhitePosChanged, dispid::kBlackPosChanged}));
  EXPECT_EQ(log->Events()[0].values, std::vector<LONG>{4});
  EXPECT_EQ(log->Events()[1].values, std::vector<LONG>{3});
}

TEST_F(Histogram, ThePageWritesClientEdgeAtOnceWhenTheBoxIsClicked) {
  Make(0);
  std::string pageText;
  LONG edgeAfterClick = -9999;
  const bool clicked = DrivePropertySheet(
      control.Get(), host.frame.m_hWnd, "the histogram's page to be clicked and cancelled", [&](HWND sheet) {
        HWND box = ChildById(sheet, 201);
        if (!box) return false;
        pageText = TextOf(::GetParent(box));
        ::SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendMessageA(::GetParent(box), WM_COMMAND, MAKEWPARAM(201, BN_CLICKED), reinterpret_cast<LPARAM>(box));
        Call(control.Get(), gt_histogram_dispid::kClientEdge, DISPATCH_PROPERTYGET, {}, &edgeAfterClick);
        ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
      });
  ASSERT_TRUE(clicked) << "the sheet never showed the page";
  EXPECT_EQ(pageText, "Extented Styles");
  EXPECT_EQ(edgeAfterClick, 0) << "the click did not write ClientEdge at once";
  EXPECT_EQ(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

TEST_F(Histogram, TheAboutBoxShowsTheControlsVersionLine) {
  Make(0);
  bool found = false;
  const bool shown = DriveModal(
      "the about box to be shown and closed",
      [&](HWND dialog) {
        for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
          if (TextOf(child) == "BXL GtHistogram Control, Version 1.0") found = true;
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      },
      [&] { EXPECT_EQ(Call(control.Get(), gt_histogram_dispid::kAboutBox, DISPATCH_METHOD, {}), S_OK); });
  ASSERT_TRUE(shown) << "no about box was shown";
  EXPECT_TRUE(found);
}

TEST_F(Histogram, TheCursorShowsWhichThumbIsUnderThePointer) {
  Make(256);
  SetPositions(200, 50);
  const RECT c = Client();
  const int left = 2;  // inside the strip's edge
  const int w = (c.right - 2) - 2 * 9 - left;
  const int y = c.bottom - 9;
  const int blackRight = left + 9 + 50 * w / 256;
  const int whiteLeft = left + 9 + 200 * w / 256;
  HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM((blackRight + whiteLeft) / 2, y));
  EXPECT_EQ(::GetCursor(), arrow);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(blackRight - 3, y));
  HCURSOR black = ::GetCursor();
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(whiteLeft + 3, y));
  HCURSOR white = ::GetCursor();
  EXPECT_NE(black, arrow);
  EXPECT_NE(white, arrow);
  EXPECT_NE(black, white);
  EXPECT_NE(black, nullptr);
  EXPECT_NE(white, nullptr);
  // While the black point is dragged its cursor stays, wherever the pointer.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(blackRight - 3, y));
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(whiteLeft + 3, y));
  EXPECT_EQ(::GetCursor(), black);
  Send(WM_LBUTTONUP, 0, MAKELPARAM(whiteLeft + 3, y));
  // The client area's cursor is the move handler's business.
  EXPECT_EQ(Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
  EXPECT_EQ(::GetCursor(), black);
}
