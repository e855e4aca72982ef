// The host protocol of the three view controls, through the component
// layer: their dispatch numbers, their events, SetLutHandle by table id with
// its echo flag, the flags the host reads, and the settings they keep.
#include <algorithm>

#include "lut_reg_key.h"
#include "lut_view_settings.h"
#include "luted_control_test_support.h"

using namespace luted_control_test;
using luted_test::HistPtr;
using luted_test::MakeLut;

namespace {

// What the shared tests need to drive one control. The numbers are kept per control because the
// same member can have a different DISPID in each, which lets one test body loop over all three.
struct View {
  const char* progId;
  IID events;
  DISPID setLutHandle;
  DISPID getLutHandle;
  DISPID doProtect;
  DISPID isNew;
  DISPID isLoaded;
  DISPID isValid;
  DISPID close;
};

// The order Histogram, Cube, Pyramid matters: the numbering test uses the index into this table to
// choose its column of expected DISPIDs and the last number of the view.
const View kViews[] = {
    {kProgIdHistogramCtrl, DIID__DHistogramEvents, histogram_dispid::kSetLutHandle, histogram_dispid::kGetLutHandle,
     histogram_dispid::kDoProtect, histogram_dispid::kBxlIsNew, histogram_dispid::kBxlIsLoaded,
     histogram_dispid::kBxlIsValid, histogram_dispid::kClose},
    {kProgIdCubeCtrl, DIID__DCubeEvents, cube_dispid::kSetLutHandle, cube_dispid::kGetLutHandle,
     cube_dispid::kDoProtect, cube_dispid::kBxlIsNew, cube_dispid::kBxlIsLoaded, cube_dispid::kBxlIsValid,
     cube_dispid::kClose},
    {kProgIdPyramidCtrl, DIID__DPyramidEvents, pyramid_dispid::kSetLutHandle, pyramid_dispid::kGetLutHandle,
     pyramid_dispid::kDoProtect, pyramid_dispid::kBxlIsNew, pyramid_dispid::kBxlIsLoaded,
     pyramid_dispid::kBxlIsValid, pyramid_dispid::kClose},
};

// A true VARIANT_BOOL is -1, not 1, and it keeps that value when read as a LONG.
constexpr LONG kTrue = -1;

// Each entry is red, green, blue and count. The tests rely on red and green being in it, since
// they protect or pick those, and on 12, 34, 56 being absent, since one of them inserts it.
HistPtr ThreeColours() { return MakeLut({{255, 0, 0, 40}, {0, 255, 0, 20}, {255, 255, 255, 10}}); }

// Tests that go through several controls call TearDown and SetUp themselves at the end of each
// round. The next control then gets a fresh host, and the framework's own final TearDown still
// finds a set-up fixture.
class ControlProtocol : public ViewControlTest {};

}  // namespace

// Checks the numbers twice: the header's constant against the member's position in the table, and
// the constant against what the live control answers for the name.
TEST_F(ControlProtocol, EachControlNumbersItsMembersInItsOwnOrder) {
  // The members in the type library's order with the DISPIDs luted_ids.h
  // gives them in the Histogram, the Cube and the Pyramid; 0: not a member.
  struct Row {
    const char* name;
    DISPID histogram, cube, pyramid;
  };
  using namespace lut_view_dispid;
  namespace h = histogram_dispid;
  namespace c = cube_dispid;
  namespace p = pyramid_dispid;
  // The order of the rows is part of the test, as positions are counted from it. The first 30
  // members are shared and have equal numbers. The four sort members exist in the Histogram alone,
  // so SetPickColor is 35 there and 31 in the other two; SetLevel exists in the Cube alone, so
  // DoSelect is 44, 41 and 40.
  const Row rows[] = {
      {"PickColor", kPickColor, kPickColor, kPickColor},
      {"ProtectColor", kProtectColor, kProtectColor, kProtectColor},
      {"MergeColor", kMergeColor, kMergeColor, kMergeColor},
      {"MergeSimilarColors", kMergeSimilarColors, kMergeSimilarColors, kMergeSimilarColors},
      {"RemoveSimilarColors", kRemoveSimilarColors, kRemoveSimilarColors, kRemoveSimilarColors},
      {"RemoveMinorColors", kRemoveMinorColors, kRemoveMinorColors, kRemoveMinorColors},
      {"ExplodeColor", kExplodeColor, kExplodeColor, kExplodeColor},
      {"InsertColor", kInsertColor, kInsertColor, kInsertColor},
      {"Undo", kUndo, kUndo, kUndo},
      {"ColorToInsert", kColorToInsert, kColorToInsert, kColorToInsert},
      {"RemoveColor", kRemoveColor, kRemoveColor, kRemoveColor},
      {"ApplyFunction", kApplyFunction, kApplyFunction, kApplyFunction},
      {"BxlCreate", kBxlCreate, kBxlCreate, kBxlCreate},
      {"BxlActivate", kBxlActivate, kBxlActivate, kBxlActivate},
      {"BxlDeActivate", kBxlDeActivate, kBxlDeActivate, kBxlDeActivate},
      {"BxlFree", kBxlFree, kBxlFree, kBxlFree},
      {"BxlSetLanguageFilename", kBxlSetLanguageFilename, kBxlSetLanguageFilename, kBxlSetLanguageFilename},
      {"BxlDumpLanguage", kBxlDumpLanguage, kBxlDumpLanguage, kBxlDumpLanguage},
      {"BxlSetMainRegKey", kBxlSetMainRegKey, kBxlSetMainRegKey, kBxlSetMainRegKey},
      {"TranslateMethod", kTranslateMethod, kTranslateMethod, kTranslateMethod},
      {"IsMethodAvailable", kIsMethodAvailable, kIsMethodAvailable, kIsMethodAvailable},
      {"IsMethodActivated", kIsMethodActivated, kIsMethodActivated, kIsMethodActivated},
      {"BxlShowToolTips", kBxlShowToolTips, kBxlShowToolTips, kBxlShowToolTips},
      {"BxlSetUnit", kBxlSetUnit, kBxlSetUnit, kBxlSetUnit},
      {"BxlPrint", kBxlPrint, kBxlPrint, kBxlPrint},
      {"GetFilename", kGetFilename, kGetFilename, kGetFilename},
      {"SetFilename", kSetFilename, kSetFilename, kSetFilename},
      {"IsFilenameValid", kIsFilenameValid, kIsFilenameValid, kIsFilenameValid},
      {"SetAppShortname", kSetAppShortname, kSetAppShortname, kSetAppShortname},
      {"SetAppLongname", kSetAppLongname, kSetAppLongname, kSetAppLongname},
      {"SortByCounts", h::kSortByCounts, 0, 0},
      {"SortByIndex", h::kSortByIndex, 0, 0},
      {"SortByHSV", h::kSortByHSV, 0, 0},
      {"SortByRGB", h::kSortByRGB, 0, 0},
      {"SetPickColor", h::kSetPickColor, c::kSetPickColor, p::kSetPickColor},
      {"ImportColor", h::kImportColor, c::kImportColor, p::kImportColor},
      {"GetLutHandle", h::kGetLutHandle, c::kGetLutHandle, p::kGetLutHandle},
      {"Create", h::kCreate, c::kCreate, p::kCreate},
      {"BxlIsModified", h::kBxlIsModified, c::kBxlIsModified, p::kBxlIsModified},
      {"Setup", h::kSetup, c::kSetup, p::kSetup},
      {"Save", h::kSave, c::kSave, p::kSave},
      {"SetLutHandle", h::kSetLutHandle, c::kSetLutHandle, p::kSetLutHandle},
      {"Open", h::kOpen, c::kOpen, p::kOpen},
      {"SetLevel", 0, c::kSetLevel, 0},
      {"DoSelect", h::kDoSelect, c::kDoSelect, p::kDoSelect},
      {"DoMerge", h::kDoMerge, c::kDoMerge, p::kDoMerge},
      {"DoRemove", h::kDoRemove, c::kDoRemove, p::kDoRemove},
      {"DoExplode", h::kDoExplode, c::kDoExplode, p::kDoExplode},
      {"DoProtect", h::kDoProtect, c::kDoProtect, p::kDoProtect},
      {"BxlIsValid", h::kBxlIsValid, c::kBxlIsValid, p::kBxlIsValid},
      {"IsSelected", h::kIsSelected, c::kIsSelected, p::kIsSelected},
      {"IsProtected", h::kIsProtected, c::kIsProtected, p::kIsProtected},
      {"SetRgbSpace", h::kSetRgbSpace, c::kSetRgbSpace, p::kSetRgbSpace},
      {"SetHsvSpace", h::kSetHsvSpace, c::kSetHsvSpace, p::kSetHsvSpace},
      {"BxlIsLoaded", h::kBxlIsLoaded, c::kBxlIsLoaded, p::kBxlIsLoaded},
      {"BxlIsNew", h::kBxlIsNew, c::kBxlIsNew, p::kBxlIsNew},
      {"Close", h::kClose, c::kClose, p::kClose},
  };
  // Close is the last row and a member of all three, so its number is also the count of a view's
  // members.
  const DISPID lastOfView[] = {h::kClose, c::kClose, p::kClose};
  for (int view = 0; view < 3; ++view) {
    SCOPED_TRACE(kViews[view].progId);
    PfComPtr<IDispatch> made;
    // Created without being placed in a host, since looking up names needs just the object.
    CreateControl(kViews[view].progId, &made);
    ASSERT_TRUE(made);
    // A view's members are numbered by their position among its own members.
    DISPID position = 0;
    for (const Row& row : rows) {
      const DISPID expected = view == 0 ? row.histogram : view == 1 ? row.cube : row.pyramid;
      // GetIDsOfNames takes a pointer to non-const text, hence the cast of the table's constant
      // string.
      LPOLESTR name = const_cast<LPOLESTR>(row.name);
      DISPID id = 0;
      const HRESULT hr = made->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
      // A member of another view must be unknown here. It leaves the position alone, so the
      // numbers of this view run on without a gap.
      if (expected == 0) {
        EXPECT_NE(hr, S_OK) << row.name;
        continue;
      }
      // The macro evaluates its arguments once, so the position goes up by exactly one for each
      // member of the view.
      EXPECT_EQ(expected, ++position) << row.name;
      // Ends the test on failure, because id tells nothing unless the lookup succeeded.
      ASSERT_EQ(hr, S_OK) << row.name;
      EXPECT_EQ(id, expected) << row.name;
    }
    EXPECT_EQ(position, lastOfView[view]);
    // Calls the first number past the end, 57 in the Histogram, to catch a member that the control
    // answers but the table lacks.
    EXPECT_EQ(Call(made.Get(), lastOfView[view] + 1, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
    // AboutBox does not belong to the run of positions and has its own constant, so it is looked
    // up outside the table.
    LPOLESTR about = const_cast<LPOLESTR>("AboutBox");
    DISPID id = 0;
    ASSERT_EQ(made->GetIDsOfNames(IID_NULL, &about, 1, 0, &id), S_OK);
    EXPECT_EQ(id, kLutDispidAboutBox);
  }
}

TEST_F(ControlProtocol, AHandedLutIsNotEchoedAndTheNextEditReportsTheOwnHandle) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.progId);
    // A failed ASSERT inside a helper returns from that helper alone. The wrapper makes it end the
    // test too, before the missing control is used.
    ASSERT_NO_FATAL_FAILURE(Place(v.progId, v.events));
    HistPtr lut = ThreeColours();
    // The id of the test's own LUT, kept to show that the control later answers with a different
    // one.
    const LONG handed = static_cast<LONG>(ColorHistGetId(lut.get()));
    ASSERT_NO_FATAL_FAILURE(Hand(v.setLutHandle, lut.get()));
    EXPECT_TRUE(events->Events().empty());
    // The control works on a LUT of its own, so the id it gives out is neither 0 nor the one that
    // was handed in.
    const LONG own = I4(v.getLutHandle);
    EXPECT_NE(own, 0);
    EXPECT_NE(own, handed);

    // Protects red, which is in the LUT. This edit comes from the control's side, so it has to be
    // reported once, and with the control's own id.
    ASSERT_EQ(Do(v.doProtect, {Arg::I4(255), Arg::I4(0), Arg::I4(0)}), S_OK);
    ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kLutChanged});
    EXPECT_EQ(events->Events()[0].values, (std::vector<LONG>{own, kTrue}));
    TearDown();
    SetUp();
  }
}

TEST_F(ControlProtocol, HandleIdsThatReleaseOrNameNoLut) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.progId);
    ASSERT_NO_FATAL_FAILURE(Place(v.progId, v.events));
    HistPtr lut = ThreeColours();
    ASSERT_NO_FATAL_FAILURE(Hand(v.setLutHandle, lut.get()));
    // Reading the flag also clears it, so the order of these two lines matters. It leaves the flag
    // at 0, which the check after the unknown id depends on.
    EXPECT_EQ(I4(v.isNew, {Arg::I4(0)}), kTrue);
    EXPECT_EQ(I4(v.isNew, {Arg::I4(0)}), 0);  // once only
    const LONG own = I4(v.getLutHandle);

    // An id of no live handle: LUT and flags stay, nothing is fired.
    HistPtr gone = ThreeColours();
    // The id is taken while the LUT lives and used after its release. That makes it a number that
    // was once valid but names nothing now, unlike 0, which has a meaning of its own.
    const LONG goneId = static_cast<LONG>(ColorHistGetId(gone.get()));
    gone.reset();
    ASSERT_EQ(Do(v.setLutHandle, {Arg::I4(goneId), Arg::Bool(false)}), S_OK);
    // The unknown id is answered with S_OK, so the failure to find it shows only in what stays the
    // same: the handle, the valid flag and the new flag.
    EXPECT_EQ(I4(v.getLutHandle), own);
    EXPECT_EQ(I4(v.isValid, {Arg::I4(0)}), kTrue);
    EXPECT_EQ(I4(v.isNew, {Arg::I4(0)}), 0);
    EXPECT_TRUE(events->Events().empty());
    // The echo flag was not left set: the next edit is reported.
    ASSERT_EQ(Do(v.doProtect, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), S_OK);
    EXPECT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kLutChanged});

    // 0 releases.
    events->Clear();
    // Unlike an unknown id, 0 takes the LUT away: the handle becomes 0 and the loaded flag goes
    // down, still without an event.
    ASSERT_EQ(Do(v.setLutHandle, {Arg::I4(0), Arg::Bool(false)}), S_OK);
    EXPECT_EQ(I4(v.getLutHandle), 0);
    EXPECT_EQ(I4(v.isLoaded, {Arg::I4(0)}), 0);
    EXPECT_TRUE(events->Events().empty());
    TearDown();
    SetUp();
  }
}

TEST_F(ControlProtocol, CloseTakesAFreshCopyOfTheOwnLutMarkedNotQuantised) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.progId);
    ASSERT_NO_FATAL_FAILURE(Place(v.progId, v.events));
    HistPtr lut = ThreeColours();
    ASSERT_NO_FATAL_FAILURE(Hand(v.setLutHandle, lut.get()));
    // Kept for the lookup at the end, which shows that Close did not leave the old LUT alive.
    const LONG before = I4(v.getLutHandle);
    EXPECT_EQ(I4(v.close), kTrue);
    const LONG after = I4(v.getLutHandle);
    EXPECT_NE(after, 0);
    // Different ids show that the LUT was replaced and not just marked in place.
    EXPECT_NE(after, before);
    EXPECT_EQ(I4(v.isLoaded, {Arg::I4(0)}), kTrue);
    // After Close the control is loaded but not valid, so a host must not take one flag for the
    // other.
    EXPECT_EQ(I4(v.isValid, {Arg::I4(0)}), 0);
    EXPECT_TRUE(events->Events().empty());
    // The old copy is gone, the new one is live.
    EXPECT_EQ(ColorHistFromId(static_cast<DWORD>(before)), nullptr);
    EXPECT_NE(ColorHistFromId(static_cast<DWORD>(after)), nullptr);
    TearDown();
    SetUp();
  }
}

TEST_F(ControlProtocol, SwitchesThatNeedACurrentColourRefuseWithoutOne) {
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdHistogramCtrl, DIID__DHistogramEvents));
  HistPtr lut = ThreeColours();
  ASSERT_NO_FATAL_FAILURE(Hand(histogram_dispid::kSetLutHandle, lut.get()));
  namespace d = lut_view_dispid;
  // These four switches work on a current colour, and none has been picked since the LUT was
  // handed over. They answer 0 and do not report an error, so the test reads the result and not
  // the HRESULT.
  for (DISPID id : {d::kMergeColor, d::kMergeSimilarColors, d::kRemoveSimilarColors, d::kExplodeColor}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(I4(id, {Arg::Bool(true)}), 0);
  }
  // Refusing must also leave the method off, not just return 0.
  EXPECT_EQ(I4(d::kIsMethodActivated, {Arg::I4(kLutEditMergeColor)}), 0);
  // With a current colour the switch works.
  ASSERT_EQ(Do(histogram_dispid::kSetPickColor, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), S_OK);
  EXPECT_EQ(I4(d::kMergeColor, {Arg::Bool(true)}), kTrue);
  // Compared with 0 because the switch itself answers -1 while this member is merely expected to
  // be nonzero.
  EXPECT_NE(I4(d::kIsMethodActivated, {Arg::I4(kLutEditMergeColor)}), 0);
}

TEST_F(ControlProtocol, ColorInfoCarriesTheIntensity) {
  // The size is given because the mouse positions below depend on the layout: the third column
  // needs a window wider than 37 pixels.
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdHistogramCtrl, DIID__DHistogramEvents, 300, 120));
  // The entry order red, white, blue is the column order expected below once the view is sorted by
  // index.
  HistPtr lut = MakeLut({{255, 0, 0, 40}, {255, 255, 255, 10}, {0, 0, 255, 5}});
  ASSERT_NO_FATAL_FAILURE(Hand(histogram_dispid::kSetLutHandle, lut.get()));
  ASSERT_EQ(Do(lut_view_dispid::kBxlActivate, {Arg::I4(0)}), S_OK);
  ASSERT_EQ(Do(histogram_dispid::kSortByIndex, {}), S_OK);
  events->Clear();
  struct Case {
    int column;
    std::vector<LONG> info;  // x, y, z, intensitet, count, status
  };
  // The fourth number is a weighted brightness, not a mean: 0.299 * 255 is about 76 for red and
  // 0.114 * 255 about 29 for blue, while the mean would be 85 for both. White gives the full 255.
  for (const Case& c : {Case{0, {255, 0, 0, 76, 40, 0}}, Case{1, {255, 255, 255, 255, 10, 0}},
                        Case{2, {0, 0, 255, 29, 5, 0}}}) {
    SCOPED_TRACE(c.column);
    events->Clear();
    // Columns are 15 pixels wide and start at x = 5, so columns 0, 1 and 2 are hit at x = 7, 22
    // and 37, two pixels inside their left edge.
    Mouse(WM_MOUSEMOVE, 5 + 15 * c.column + 2, 60);
    ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kColorInfo});
    EXPECT_EQ(events->Events()[0].values, c.info);
  }
  // The same column again reports nothing.
  events->Clear();
  // x = 39 is still in the third column, which runs from 35 to 49, and the height differs from the
  // last move. A report is tied to a change of column, not to a move of the mouse.
  Mouse(WM_MOUSEMOVE, 5 + 30 + 4, 10);
  EXPECT_TRUE(events->Events().empty());
}

TEST_F(ControlProtocol, OnlyTheHistogramKeepsAFileName) {
  struct Case {
    const char* progId;
    IID events;
    DISPID getFilename;
    const char* expected;
  };
  for (const Case& c : {Case{kProgIdHistogramCtrl, DIID__DHistogramEvents, lut_view_dispid::kGetFilename, "a.lut"},
                        Case{kProgIdCubeCtrl, DIID__DCubeEvents, lut_view_dispid::kGetFilename, ""},
                        Case{kProgIdPyramidCtrl, DIID__DPyramidEvents, lut_view_dispid::kGetFilename, ""}}) {
    SCOPED_TRACE(c.progId);
    ASSERT_NO_FATAL_FAILURE(Place(c.progId, c.events));
    StringArg name("a.lut");
    // All three controls answer true, also the two that keep nothing, so this result does not tell
    // a host whether the name was stored.
    EXPECT_EQ(I4(lut_view_dispid::kSetFilename, {name.arg}), kTrue);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Called directly, as the I4 helper is for numbers and this member returns a string.
    ASSERT_EQ(control->Invoke(c.getFilename, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    // A null BSTR counts as an empty string, so both forms are accepted from the Cube and the
    // Pyramid.
    EXPECT_STREQ(result.bstrVal ? result.bstrVal : "", c.expected);
    // Frees the returned string, so it must come after the comparison.
    VariantClear(&result);
    TearDown();
    SetUp();
  }
}

// Makes the same call on two controls and compares what they leave in the settings: the Histogram
// stores 1 and the Cube stores 0, so the call changes the stored value in the former alone.
TEST_F(ControlProtocol, TheHistogramsHsvSpaceIsTheStoredColourSpace) {
  struct Case {
    const char* progId;
    IID events;
    DISPID setHsvSpace;
    const char* view;
    int stored;
  };
  for (const Case& c : {Case{kProgIdHistogramCtrl, DIID__DHistogramEvents, histogram_dispid::kSetHsvSpace,
                             kLutViewHistogram, 1},
                        Case{kProgIdCubeCtrl, DIID__DCubeEvents, cube_dispid::kSetHsvSpace, kLutViewCube, 0}}) {
    SCOPED_TRACE(c.progId);
    ASSERT_NO_FATAL_FAILURE(Place(c.progId, c.events));
    ASSERT_EQ(Do(c.setHsvSpace, {}), S_OK);
    TearDown();  // the control ends and writes its settings
    // Neither 0 nor 1, so a read that leaves the variable alone cannot pass for a stored value.
    int space = -1;
    EXPECT_TRUE(CLutRegKey(c.view).ReadValue("Color space", space));
    EXPECT_EQ(space, c.stored);
    // Comes after the read, so no new host is set up between the writing of the settings and the
    // check.
    SetUp();
  }
}

TEST_F(ControlProtocol, HostCallsThatNeedNoLutAnswer) {
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdPyramidCtrl, DIID__DPyramidEvents));
  namespace d = lut_view_dispid;
  struct Case {
    DISPID id;
    LONG expected;
  };
  // These four answer 1, while the tool tip switch below answers -1. A host that compares with one
  // fixed true value would misread one of them.
  for (const Case& c : {Case{d::kBxlCreate, 1}, Case{d::kBxlActivate, 1}, Case{d::kBxlDeActivate, 1},
                        Case{d::kBxlFree, 1}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(I4(c.id, {Arg::I4(0)}), c.expected);
  }
  for (DISPID id : {d::kBxlShowToolTips}) EXPECT_EQ(I4(id, {Arg::Bool(true)}), kTrue);
  // With no LUT there is no colour to select, so both members answer 0 and the call still
  // succeeds.
  EXPECT_EQ(I4(pyramid_dispid::kDoSelect, {Arg::I4(1), Arg::I4(2), Arg::I4(3)}), 0);
  EXPECT_EQ(I4(pyramid_dispid::kIsSelected, {Arg::I4(1), Arg::I4(2), Arg::I4(3)}), 0);
  StringArg method("Merge Color");
  // Translates a method's name into the number of its edit method, the same number that
  // IsMethodActivated takes.
  EXPECT_EQ(I4(d::kTranslateMethod, {method.arg}), kLutEditMergeColor);
  EXPECT_TRUE(events->Events().empty());
}

TEST_F(ControlProtocol, EachControlShowsItsOwnAboutBox) {
  struct Case {
    const char* progId;
    IID events;
    const char* caption;
    const char* line;
  };
  // Includes the lut control, which the table of view controls leaves out, as it has an about box
  // as well.
  for (const Case& c : {Case{kProgIdHistogramCtrl, DIID__DHistogramEvents, "Color Histogram View ｺﾝﾄﾛｰﾙ について",
                             "Color Histogram View Control, Version 1.0"},
                        Case{kProgIdCubeCtrl, DIID__DCubeEvents, "Color Cube View Control について",
                             "Color Cube View Control, Version 1.0"},
                        Case{kProgIdPyramidCtrl, DIID__DPyramidEvents, "Hsv Pyramid View Control について",
                             "Hsv Pyramid View Control, Version 1.0"},
                        Case{kProgIdLutCtrl, DIID__DlutEvents, "lut ｺﾝﾄﾛｰﾙ について", "lut Control, Version 1.0"}}) {
    SCOPED_TRACE(c.progId);
    ASSERT_NO_FATAL_FAILURE(Place(c.progId, c.events));
    std::string caption;
    bool found = false;
    // The box is modal, so the call that opens it does not return until it is closed. The first
    // function therefore inspects and closes the box while the second one is still inside that
    // call.
    const bool shown = DriveModal(
        "the about box to be shown and closed",
        [&](HWND dialog) {
          char text[256] = {};
          ::GetWindowTextA(dialog, text, sizeof text);
          caption = text;
          // The version line may be in any direct child, so they are all read; the position of the
          // text is not part of the check.
          for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            ::GetWindowTextA(child, text, sizeof text);
            if (std::string(text) == c.line) found = true;
          }
          ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          return true;
        },
        [&] { EXPECT_EQ(Do(kLutDispidAboutBox, {}), S_OK); });
    // Ends the test when no box came up, since the caption would be empty and the checks below
    // would just add noise.
    ASSERT_TRUE(shown) << "no about box was shown";
    EXPECT_EQ(caption, c.caption);
    EXPECT_TRUE(found) << c.line;
    TearDown();
    SetUp();
  }
}

namespace {

// The first descendant of `parent` whose text is `text`; null when none.
HWND DescendantWithText(HWND parent, const std::string& text) {
  // Searches depth first: a child's own text is compared before its children are searched, and its
  // whole subtree comes before its next sibling.
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Zeroed, so a window that gives no text compares as "". Longer texts are cut to 255
    // characters and then cannot match their full form.
    char buffer[256] = {};
    ::GetWindowTextA(child, buffer, sizeof buffer);
    if (text == buffer) return child;
    // The search must go below the direct children, because a property page is a window inside the
    // sheet and its labels are inside the page.
    if (HWND below = DescendantWithText(child, text)) return below;
  }
  return nullptr;
}

}  // namespace

TEST_F(ControlProtocol, EachControlListsItsOwnPlaceholderPage) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.progId);
    ASSERT_NO_FATAL_FAILURE(Place(v.progId, v.events));
    const bool shown = DrivePropertySheet(control.Get(), host.frame.m_hWnd, "the page to be shown and cancelled",
                                          [&](HWND sheet) {
                                            HWND text = DescendantWithText(sheet, "(no properties)");
                                            // The sheet can exist before its page does. Returning
                                            // false leaves it open, and it is cancelled once the
                                            // text has been found.
                                            if (!text) return false;
                                            ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                            return true;
                                          });
    ASSERT_TRUE(shown) << "the sheet never showed the page";
    TearDown();
    SetUp();
  }
}

TEST_F(ControlProtocol, EachEditMethodShowsItsOwnCursorUntilItEnds) {
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdHistogramCtrl, DIID__DHistogramEvents));
  namespace d = lut_view_dispid;
  // The cursor is cleared first, so a control that ignores the message shows up as null and not as
  // the cursor of the step before. The message is the one Windows sends when the mouse moves over
  // a client area.
  auto cursorOver = [&] {
    ::SetCursor(nullptr);
    ::SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  };
  const HCURSOR plain = cursorOver();
  // Starts with the plain arrow, so a method whose cursor is no different from the idle one fails
  // as well.
  std::vector<HCURSOR> seen{plain};
  // Each method is switched on while the one before is still active, so this also shows that a new
  // method replaces the old one's cursor.
  for (DISPID id : {d::kPickColor, d::kProtectColor, d::kInsertColor, d::kRemoveColor, d::kRemoveMinorColors}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(Do(id, {Arg::Bool(true)}), S_OK);
    const HCURSOR shown = cursorOver();
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), shown), 0) << "a cursor of its own";
    seen.push_back(shown);
  }
  // Any switch called with false ends the method and brings back the arrow.
  ASSERT_EQ(Do(d::kPickColor, {Arg::Bool(false)}), S_OK);
  EXPECT_EQ(cursorOver(), plain);
  ASSERT_EQ(Do(d::kInsertColor, {Arg::Bool(true)}), S_OK);
  // ApplyFunction with false ends the method too, without carrying out the edit.
  ASSERT_EQ(Do(d::kApplyFunction, {Arg::Bool(false)}), S_OK);
  EXPECT_EQ(cursorOver(), plain);
  // The cursor alone would not prove it, so the method is also asked for by number.
  EXPECT_EQ(I4(d::kIsMethodActivated, {Arg::I4(kLutEditInsertColor)}), 0);
}

TEST_F(ControlProtocol, PersistenceKeepsTheVersionAndTheBackground) {
  struct Case {
    const char* progId;
    IID events;
    const char* background;  // null: none stored
  };
  for (const Case& c : {Case{kProgIdHistogramCtrl, DIID__DHistogramEvents, "12632256"},
                        Case{kProgIdCubeCtrl, DIID__DCubeEvents, "12632256"},
                        Case{kProgIdPyramidCtrl, DIID__DPyramidEvents, "12632256"},
                        Case{kProgIdLutCtrl, DIID__DlutEvents, nullptr}}) {
    SCOPED_TRACE(c.progId);
    ASSERT_NO_FATAL_FAILURE(Place(c.progId, c.events));
    PfComPtr<IPfOleControl> ole;
    ASSERT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
    PfPropertyBag bag;
    ASSERT_EQ(ole->Save(&bag), S_OK);
    // The version is packed with the minor number in the low word and the major in the high word,
    // so 1.0 is stored as the text "65536".
    EXPECT_EQ(bag["_Version"], std::to_string(MAKELONG(0, 1)));
    // Checks both directions: the three views must store a background and the lut control must
    // not.
    EXPECT_EQ(bag.count("BackColor") != 0, c.background != nullptr);
    if (c.background) {
      EXPECT_EQ(bag["BackColor"], c.background);
    }
    // Gives up this reference before the teardown, as a held interface would keep the control
    // alive past the end of its host.
    ole.Reset();
    TearDown();
    SetUp();
  }
}

TEST_F(ControlProtocol, ApplyFunctionCarriesOutThePendingEditAndEndsTheMethod) {
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdHistogramCtrl, DIID__DHistogramEvents));
  HistPtr lut = ThreeColours();
  ASSERT_NO_FATAL_FAILURE(Hand(histogram_dispid::kSetLutHandle, lut.get()));
  namespace d = lut_view_dispid;
  // Taken before the method starts, to be compared with the cursor after the edit.
  const HCURSOR before = ::GetCursor();
  ASSERT_EQ(Do(d::kInsertColor, {Arg::Bool(true)}), S_OK);
  // Sets the colour while the insert method is active. It is pending until ApplyFunction and
  // changes no entry yet, as the next line shows by finding nothing selected.
  ASSERT_EQ(Do(d::kColorToInsert, {Arg::I4(12), Arg::I4(34), Arg::I4(56)}), S_OK);
  EXPECT_EQ(I4(histogram_dispid::kIsSelected, {Arg::I4(12), Arg::I4(34), Arg::I4(56)}), 0);
  // Leaves just the events of ApplyFunction to be examined.
  events->Clear();
  ASSERT_EQ(Do(d::kApplyFunction, {Arg::Bool(true)}), S_OK);
  // The LUT changed and the change went to the host, the method
  // ended and the wait cursor is gone again.
  EXPECT_FALSE(events->Events().empty());
  // The number of events is left open, but each one has to be a change of the LUT.
  for (const FiredEventLog::Event& f : events->Events()) EXPECT_EQ(f.id, lut_event_dispid::kLutChanged);
  EXPECT_EQ(I4(d::kIsMethodActivated, {Arg::I4(kLutEditInsertColor)}), 0);
  // The edit has to reach the control's modified flag too, since a host can ask for it instead of
  // listening to events.
  EXPECT_EQ(I4(histogram_dispid::kBxlIsModified, {Arg::I4(0)}), kTrue);
  EXPECT_EQ(::GetCursor(), before);
}
