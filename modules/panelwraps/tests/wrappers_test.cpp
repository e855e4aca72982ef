// The wrappers against a control that records what it gets: each creates
// its control by panelhost's class id, and each operation is one call with
// the DISPID, the kind of call, the argument types and the result its
// control's interface has; results and written-back references come back
// as the control gives them; the graph's window comes back through the
// process-wide id table; 64-bit counts reach the graph limited to 32 bits.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "control_test_support.h"
#include "panelhost_ids.h"
#include "panelwraps_graph.h"
#include "panelwraps_gt_histogram.h"
#include "panelwraps_mini_scroll.h"
#include "pf/afxdisp.h"
#include "pf/com_registration.h"
#include "pf/idtable.h"
#include "recording_control.h"

namespace {

// Given to every control made through Place and read back with GetDlgCtrlID in the placement test.
constexpr UINT kControlId = 120;
// The type of a LONG array or out argument as it arrives: the by-reference flag joined to the
// element type, compared as one value.
constexpr VARTYPE kPI4 = VT_BYREF | VT_I4;

// The recording control registered under the three class ids of panelhost.
class RecordedWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxOleInit();
    AfxEnableControlContainer();
    // One module answers for all three ids, so only CreatedAs can tell which id a wrapper asked
    // for. A failed registration ends SetUp, and the test body is then not run, though TearDown
    // still is.
    for (const CLSID& clsid : {CLSID_BxlGraph, CLSID_BxlGtHistogram, CLSID_BxlMiniScroll}) {
      PfClassRegistration r;
      r.clsid = clsid;
      r.typeName = "Recording control";
      r.modulePath = PANELWRAPS_RECORDING_CONTROL;
      ASSERT_EQ(PfRegisterClass(r), S_OK);
    }
  }
  // The control goes with its window, and its module is unloaded once no
  // object of it is left.
  void TearDown() override {
    // The test body has returned by now, so its recorder pointers no longer hold references to the
    // controls. Messages still queued are handled before the unload, while the module's code is
    // loaded.
    if (host.frame.m_hWnd) host.frame.DestroyWindow();
    control_test::PumpPending();
    CoFreeUnusedLibraries();
  }

  // Creates `wrapper`'s control in the host and gives its recorder.
  PfComPtr<IRecordingControl> Place(CWnd& wrapper) {
    const RECT rect{10, 10, 130, 70};
    // The checks here are EXPECT, because ASSERT returns without a value and cannot be used in a
    // function that gives one. A failure therefore goes on to an empty recorder, and each caller
    // must test it before use.
    EXPECT_TRUE(wrapper.Create(nullptr, "recorded", WS_CHILD | WS_VISIBLE, rect, &host.frame, kControlId));
    PfComPtr<IRecordingControl> recorder;
    IDispatch* dispatch = PfGetControlDispatch(wrapper.m_hWnd);
    EXPECT_NE(dispatch, nullptr) << "no control hosted";
    if (dispatch) {
      // QueryInterface hands over a reference of its own, so the recorder can still be read after
      // the wrapper's window is destroyed.
      EXPECT_EQ(dispatch->QueryInterface(IID_IRecordingControl, reinterpret_cast<void**>(&recorder)), S_OK);
    }
    return recorder;
  }

  control_test::ControlHost host;
};

// One operation of a wrapper and the call it must make.
struct ExpectedCall {
  const char* operation;
  // Holds references to the wrapper and arrays local to the test, so it must run before that test
  // returns.
  std::function<void()> run;
  DISPID dispid;
  WORD flags;
  std::vector<VARTYPE> types;
  // Whether the caller passes a place for a result, not what the result is.
  bool result;
};

void ExpectCalls(IRecordingControl* recorder, const std::vector<ExpectedCall>& table) {
  for (const ExpectedCall& expected : table) {
    // Drops the calls of the previous row and whatever hosting the control caused, so the count
    // below belongs to this operation alone.
    recorder->ClearCalls();
    expected.run();
    const std::vector<RecordedCall> calls = recorder->Calls();
    // Stops the whole table at the first row with no call or several, since front() below needs an
    // element. The comparisons after it are EXPECT, so one row can report several differences.
    ASSERT_EQ(calls.size(), 1u) << expected.operation << " made " << calls.size() << " calls";
    const RecordedCall& call = calls.front();
    EXPECT_EQ(call.dispid, expected.dispid) << expected.operation;
    EXPECT_EQ(call.flags, expected.flags) << expected.operation;
    EXPECT_EQ(call.types, expected.types) << expected.operation;
    EXPECT_EQ(call.wantsResult, expected.result) << expected.operation;
  }
}

TEST_F(RecordedWrapperTest, EachWrapperCreatesItsControlByClassIdInItsPlace) {
  struct Case {
    const char* wrapper;
    // A factory instead of an object, so that each wrapper exists only during its own turn of the
    // loop.
    std::function<CWnd*()> make;
    CLSID clsid;
  };
  const Case cases[] = {
      {"CBxlGraph", [] { return new CBxlGraph; }, CLSID_BxlGraph},
      {"CBxlGtHistogram", [] { return new CBxlGtHistogram; }, CLSID_BxlGtHistogram},
      {"CBxlMiniScroll", [] { return new CBxlMiniScroll; }, CLSID_BxlMiniScroll},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CWnd> wrapper(c.make());
    PfComPtr<IRecordingControl> recorder = Place(*wrapper);
    ASSERT_TRUE(recorder) << c.wrapper;
    EXPECT_EQ(recorder->CreatedAs(), c.clsid) << c.wrapper;
    EXPECT_EQ(::GetParent(wrapper->m_hWnd), host.frame.m_hWnd) << c.wrapper;
    EXPECT_EQ(::GetDlgCtrlID(wrapper->m_hWnd), static_cast<int>(kControlId)) << c.wrapper;
    RECT placed{};
    ::GetWindowRect(wrapper->m_hWnd, &placed);
    // GetWindowRect answers in screen coordinates, so only the size is compared: 130 - 10 = 120
    // wide and, below, 70 - 10 = 60 high.
    EXPECT_EQ(placed.right - placed.left, 120) << c.wrapper;
    EXPECT_EQ(placed.bottom - placed.top, 60) << c.wrapper;
    EXPECT_NE(::GetWindowLongA(wrapper->m_hWnd, GWL_STYLE) & WS_VISIBLE, 0) << c.wrapper;
    // The window goes first, while the recorder still holds the control. The recorder is then
    // released before the wrapper is deleted, as locals end in reverse order.
    wrapper->DestroyWindow();
  }
}

TEST_F(RecordedWrapperTest, WrappersAreMadeByTheirRuntimeClass) {
  for (CRuntimeClass* runtime :
       {CBxlGraph::GetThisClass(), CBxlGtHistogram::GetThisClass(), CBxlMiniScroll::GetThisClass()}) {
    // CreateObject gives a new object that the caller must delete. No window or control is made in
    // this test.
    std::unique_ptr<CObject> made(runtime->CreateObject());
    ASSERT_TRUE(made) << runtime->m_lpszClassName;
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd))) << runtime->m_lpszClassName;
  }
}

TEST_F(RecordedWrapperTest, TheGraphMakesOneCallPerOperation) {
  CBxlGraph graph;
  PfComPtr<IRecordingControl> recorder = Place(graph);
  ASSERT_TRUE(recorder);
  LONG data[3] = {1, 2, 3};
  // The 64-bit overloads must still arrive as a reference to I4, so they are expected with the
  // same types as the LONG ones. ReplaceData takes a count only in its 64-bit form, and that count
  // is not among the arguments sent.
  const std::int64_t counts[2] = {4, 5};
  using namespace graph_dispid;
  const std::vector<ExpectedCall> table = {
      {"GetWindow", [&] { graph.GetWindow(); }, kWindow, DISPATCH_PROPERTYGET, {}, true},
      {"AddGuides", [&] { graph.AddGuides(10, 1); }, kAddGuides, DISPATCH_METHOD, {VT_I4, VT_I4}, false},
      {"ClearGuides", [&] { graph.ClearGuides(); }, kClearGuides, DISPATCH_METHOD, {}, false},
      {"AddData", [&] { graph.AddData(3, data); }, kAddData, DISPATCH_METHOD, {VT_I4, kPI4}, false},
      {"AddData (64-bit)", [&] { graph.AddData(2, counts); }, kAddData, DISPATCH_METHOD, {VT_I4, kPI4}, false},
      {"SetDataColor", [&] { graph.SetDataColor(0, 1, 2, 3); }, kSetDataColor, DISPATCH_METHOD,
       {VT_I4, VT_I4, VT_I4, VT_I4}, false},
      {"SetRange", [&] { graph.SetRange(0, 255); }, kSetRange, DISPATCH_METHOD, {VT_I4, VT_I4}, false},
      {"ReplaceData", [&] { graph.ReplaceData(0, data); }, kReplaceData, DISPATCH_METHOD, {VT_I4, kPI4}, false},
      {"ReplaceData (64-bit)", [&] { graph.ReplaceData(0, 2, counts); }, kReplaceData, DISPATCH_METHOD,
       {VT_I4, kPI4}, false},
      {"ShowData", [&] { graph.ShowData(0, 1); }, kShowData, DISPATCH_METHOD, {VT_I4, VT_I4}, false},
  };
  ExpectCalls(recorder.Get(), table);
}

TEST_F(RecordedWrapperTest, TheHistogramMakesOneCallPerOperation) {
  CBxlGtHistogram histogram;
  PfComPtr<IRecordingControl> recorder = Place(histogram);
  ASSERT_TRUE(recorder);
  LONG data[2] = {7, 8};
  using namespace gt_histogram_dispid;
  // The client edge is one DISPID for both directions, and only the flags separate reading from
  // writing. Its BOOL must travel as VT_BOOL, not as the I4 that a plain integer becomes.
  const std::vector<ExpectedCall> table = {
      {"GetClientEdge", [&] { histogram.GetClientEdge(); }, kClientEdge, DISPATCH_PROPERTYGET, {}, true},
      {"SetClientEdge", [&] { histogram.SetClientEdge(TRUE); }, kClientEdge, DISPATCH_PROPERTYPUT, {VT_BOOL}, false},
      {"InsertData", [&] { histogram.InsertData(2, data); }, kInsertData, DISPATCH_METHOD, {VT_I4, kPI4}, true},
      {"SetPositions", [&] { histogram.SetPositions(200, 20); }, kSetPositions, DISPATCH_METHOD, {VT_I4, VT_I4},
       true},
      {"InsertDataEx", [&] { histogram.InsertDataEx(1, TRUE, 2, data); }, kInsertDataEx, DISPATCH_METHOD,
       {VT_I4, VT_BOOL, VT_I4, kPI4}, true},
      {"SetColor", [&] { histogram.SetColor(1, 10, 20, 30); }, kSetColor, DISPATCH_METHOD,
       {VT_I4, VT_I4, VT_I4, VT_I4}, true},
      {"SetOneSliderMode", [&] { histogram.SetOneSliderMode(); }, kSetOneSliderMode, DISPATCH_METHOD, {}, true},
      {"SetTwoSliderMode", [&] { histogram.SetTwoSliderMode(); }, kSetTwoSliderMode, DISPATCH_METHOD, {}, true},
      {"AboutBox", [&] { histogram.AboutBox(); }, kAboutBox, DISPATCH_METHOD, {}, false},
  };
  ExpectCalls(recorder.Get(), table);
}

TEST_F(RecordedWrapperTest, TheMiniScrollMakesOneCallPerOperation) {
  CBxlMiniScroll scroll;
  PfComPtr<IRecordingControl> recorder = Place(scroll);
  ASSERT_TRUE(recorder);
  // Set before use because the recorder reads the element behind each reference as well as noting
  // its type.
  LONG low = 0;
  LONG high = 0;
  using namespace mini_scroll_dispid;
  // Names do not decide the kind of call: GetNScrollBars reads a property, while GetThumpPos and
  // GetRange are methods that return a value.
  const std::vector<ExpectedCall> table = {
      {"AddThump", [&] { scroll.AddThump(0, 50); }, kAddThump, DISPATCH_METHOD, {VT_I4, VT_I4}, false},
      {"GetNScrollBars", [&] { scroll.GetNScrollBars(); }, kNScrollBars, DISPATCH_PROPERTYGET, {}, true},
      {"SetNScrollBars", [&] { scroll.SetNScrollBars(3); }, kNScrollBars, DISPATCH_PROPERTYPUT, {VT_I4}, false},
      {"GetThumpPos", [&] { scroll.GetThumpPos(0, 1); }, kGetThumpPos, DISPATCH_METHOD, {VT_I4, VT_I4}, true},
      {"GetRange", [&] { scroll.GetRange(0, &low, &high); }, kGetRange, DISPATCH_METHOD, {VT_I4, kPI4, kPI4}, true},
      {"SetThumpRange", [&] { scroll.SetThumpRange(0, 1, 5, 95); }, kSetThumpRange, DISPATCH_METHOD,
       {VT_I4, VT_I4, VT_I4, VT_I4}, true},
      {"CountThumps", [&] { scroll.CountThumps(0); }, kCountThumps, DISPATCH_METHOD, {VT_I4}, true},
      {"SetBarColor", [&] { scroll.SetBarColor(0, 1, 2, 3); }, kSetBarColor, DISPATCH_METHOD,
       {VT_I4, VT_I4, VT_I4, VT_I4}, true},
      {"SetRange", [&] { scroll.SetRange(0, 0, 100); }, kSetRange, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4}, false},
      {"SetThumpPos", [&] { scroll.SetThumpPos(0, 1, 40); }, kSetThumpPos, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4},
       false},
  };
  ExpectCalls(recorder.Get(), table);
}

TEST_F(RecordedWrapperTest, ArgumentsGoInTheirOrderAndResultsComeBackAsTheControlGivesThem) {
  CBxlGtHistogram histogram;
  PfComPtr<IRecordingControl> histogramRecorder = Place(histogram);
  ASSERT_TRUE(histogramRecorder);
  LONG data[2] = {7, 8};
  VARIANT answer;
  VariantInit(&answer);
  answer.vt = VT_BOOL;
  // VARIANT_TRUE is -1 and TRUE is 1, so the comparison with TRUE below also checks that the
  // wrapper converts the result.
  answer.boolVal = VARIANT_TRUE;
  histogramRecorder->SetAnswer(answer);
  EXPECT_EQ(histogram.InsertDataEx(3, TRUE, 2, data), TRUE);
  std::vector<RecordedCall> calls = histogramRecorder->Calls();
  ASSERT_EQ(calls.size(), 1u);
  // TRUE is recorded as 1, and the array by its first element, 7.
  EXPECT_EQ(calls[0].values, (std::vector<LONG>{3, 1, 2, 7}));
  // The caller's own array, not a copy.
  EXPECT_EQ(calls[0].pointers, (std::vector<const void*>{data}));
  answer.boolVal = VARIANT_FALSE;
  histogramRecorder->SetAnswer(answer);
  EXPECT_EQ(histogram.SetPositions(200, 20), FALSE);

  CBxlMiniScroll scroll;
  PfComPtr<IRecordingControl> scrollRecorder = Place(scroll);
  ASSERT_TRUE(scrollRecorder);
  // The same VARIANT is reused with another type. Neither a BOOL nor an I4 owns memory, so nothing
  // has to be cleared first.
  answer.vt = VT_I4;
  answer.lVal = -77;
  scrollRecorder->SetAnswer(answer);
  EXPECT_EQ(scroll.SetThumpRange(2, 1, 5, 95), -77);
  calls = scrollRecorder->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].values, (std::vector<LONG>{2, 1, 5, 95}));
  // References the control writes reach the caller.
  scrollRecorder->SetReferenceLength(1, true);
  LONG low = 0;
  LONG high = 0;
  EXPECT_EQ(scroll.GetRange(4, &low, &high), -77);
  // The fill is 1000 + position + index: low is the second argument and high the third, both at
  // index 0, which gives 1002 and 1003.
  EXPECT_EQ(low, 1002);
  EXPECT_EQ(high, 1003);
}

TEST_F(RecordedWrapperTest, TheGraphsWindowComesBackThroughTheIdTable) {
  CBxlGraph graph;
  PfComPtr<IRecordingControl> recorder = Place(graph);
  ASSERT_TRUE(recorder);
  const DWORD windowId = PfIdAdd(PF_ID_WINDOW, graph.m_hWnd);
  // The same window under another kind, so a null answer for this id can only come from the kind.
  const DWORD objectId = PfIdAdd(PF_ID_OBJECT, graph.m_hWnd);
  // The frame window stays alive throughout, so the null expected for this id comes from its
  // release and not from a dead window.
  const DWORD staleId = PfIdAdd(PF_ID_WINDOW, host.frame.m_hWnd);
  PfIdRelease(PF_ID_WINDOW, staleId);
  struct Case {
    const char* answer;
    LONG id;
    HWND window;
  };
  const Case cases[] = {
      {"a window's id", static_cast<LONG>(windowId), graph.m_hWnd},
      {"an id of another kind", static_cast<LONG>(objectId), nullptr},
      {"a released id", static_cast<LONG>(staleId), nullptr},
      {"0", 0, nullptr},
  };
  for (const Case& c : cases) {
    VARIANT answer;
    VariantInit(&answer);
    answer.vt = VT_I4;
    answer.lVal = c.id;
    recorder->SetAnswer(answer);
    EXPECT_EQ(graph.GetWindow(), c.window) << c.answer;
  }
  // The table outlives the test, so its entries are taken out again. The loop above uses EXPECT,
  // so a mismatch does not skip this.
  PfIdRelease(PF_ID_WINDOW, windowId);
  PfIdRelease(PF_ID_OBJECT, objectId);
}

TEST_F(RecordedWrapperTest, DetectorCountsReachTheGraphLimitedTo32Bits) {
  CBxlGraph graph;
  PfComPtr<IRecordingControl> recorder = Place(graph);
  ASSERT_TRUE(recorder);
  constexpr LONG kHigh = std::numeric_limits<LONG>::max();
  constexpr LONG kLow = std::numeric_limits<LONG>::min();
  // The sum is made in 64 bits, as kHigh + 1 would overflow a LONG. Keeping just the low 32 bits
  // would turn 2^40 into 0, so the expected kHigh and kLow tell limiting from cutting off.
  const std::int64_t counts[] = {0, 5, kHigh, std::int64_t{kHigh} + 1, std::int64_t{1} << 40, -(std::int64_t{1} << 40)};
  const std::vector<LONG> limited = {0, 5, kHigh, kHigh, kHigh, kLow};
  // Must not exceed the number of counts passed, because the recorder reads this many elements
  // from the array. Without the fill it leaves them unchanged.
  recorder->SetReferenceLength(6, false);

  graph.AddData(6, counts);
  graph.ReplaceData(2, 6, counts);
  std::vector<RecordedCall> calls = recorder->Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].values.front(), 6);
  // The elements were copied during the call, so they can be compared after it. Only by-reference
  // arguments have an entry here, so index 0 is the array although it is the second argument.
  EXPECT_EQ(calls[0].referenced.at(0), limited);
  // The first argument of ReplaceData, not its count of 6.
  EXPECT_EQ(calls[1].values.front(), 2);
  EXPECT_EQ(calls[1].referenced.at(0), limited);

  // Nothing to pass: the control gets its count and a null array, as for
  // zeros.
  recorder->ClearCalls();
  recorder->SetReferenceLength(0, false);
  // The cast picks the 64-bit overload, since a bare nullptr would fit the LONG one equally well.
  graph.AddData(0, static_cast<const std::int64_t*>(nullptr));
  calls = recorder->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].types, (std::vector<VARTYPE>{VT_I4, kPI4}));
  // One entry holding null, not an empty list: the array argument is still sent.
  EXPECT_EQ(calls[0].pointers, (std::vector<const void*>{nullptr}));
}

}  // namespace
