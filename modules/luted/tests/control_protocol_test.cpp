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

constexpr LONG kTrue = -1;

HistPtr ThreeColours() { return MakeLut({{255, 0, 0, 40}, {0, 255, 0, 20}, {255, 255, 255, 10}}); }

class ControlProtocol : public ViewControlTest {};

}  // namespace

TEST_F(ControlProtocol, EachControlNumbersItsMembersInItsOwnOrder) {
  // DISPIDs in the Histogram, the Cube and the Pyramid; 0: not a member.
  struct Row {
    const char* name;
    DISPID histogram, cube, pyramid;
  };
  const Row rows[] = {
      {"PickColor", 1, 1, 1},          {"ProtectColor", 2, 2, 2},         {"MergeColor", 3, 3, 3},
      {"MergeSimilarColors", 4, 4, 4}, {"RemoveSimilarColors", 5, 5, 5},  {"RemoveMinorColors", 6, 6, 6},
      {"ExplodeColor", 7, 7, 7},       {"InsertColor", 8, 8, 8},          {"Undo", 9, 9, 9},
      {"ColorToInsert", 10, 10, 10},   {"RemoveColor", 11, 11, 11},       {"ApplyFunction", 12, 12, 12},
      {"BxlCreate", 13, 13, 13},       {"BxlActivate", 14, 14, 14},       {"BxlDeActivate", 15, 15, 15},
      {"BxlFree", 16, 16, 16},         {"BxlSetLanguageFilename", 17, 17, 17}, {"BxlDumpLanguage", 18, 18, 18},
      {"BxlSetMainRegKey", 19, 19, 19}, {"TranslateMethod", 20, 20, 20},  {"IsMethodAvailable", 21, 21, 21},
      {"IsMethodActivated", 22, 22, 22}, {"BxlShowToolTips", 23, 23, 23}, {"BxlSetUnit", 24, 24, 24},
      {"BxlPrint", 25, 25, 25},        {"GetFilename", 26, 26, 26},       {"SetFilename", 27, 27, 27},
      {"IsFilenameValid", 28, 28, 28}, {"SetAppShortname", 29, 29, 29},   {"SetAppLongname", 30, 30, 30},
      {"SortByCounts", 31, 0, 0},      {"SortByIndex", 32, 0, 0},         {"SortByHSV", 33, 0, 0},
      {"SortByRGB", 34, 0, 0},         {"SetPickColor", 35, 31, 31},      {"ImportColor", 36, 32, 32},
      {"GetLutHandle", 37, 33, 33},    {"Create", 38, 34, 34},            {"BxlIsModified", 39, 35, 35},
      {"Setup", 40, 36, 36},           {"Save", 41, 37, 37},              {"SetLutHandle", 42, 38, 38},
      {"Open", 43, 39, 39},            {"SetLevel", 0, 40, 0},            {"DoSelect", 44, 41, 40},
      {"DoMerge", 45, 42, 41},         {"DoRemove", 46, 43, 42},          {"DoExplode", 47, 44, 43},
      {"DoProtect", 48, 45, 44},       {"BxlIsValid", 49, 46, 45},        {"IsSelected", 50, 47, 46},
      {"IsProtected", 51, 48, 47},     {"SetRgbSpace", 52, 49, 48},       {"SetHsvSpace", 53, 50, 49},
      {"BxlIsLoaded", 54, 51, 50},     {"BxlIsNew", 55, 52, 51},          {"Close", 56, 53, 52},
      {"AboutBox", -552, -552, -552},
  };
  for (int view = 0; view < 3; ++view) {
    SCOPED_TRACE(kViews[view].progId);
    PfComPtr<IDispatch> made;
    CreateControl(kViews[view].progId, &made);
    ASSERT_TRUE(made);
    for (const Row& row : rows) {
      const DISPID expected = view == 0 ? row.histogram : view == 1 ? row.cube : row.pyramid;
      LPOLESTR name = const_cast<LPOLESTR>(row.name);
      DISPID id = 0;
      const HRESULT hr = made->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
      if (expected == 0) {
        EXPECT_NE(hr, S_OK) << row.name;
      } else {
        ASSERT_EQ(hr, S_OK) << row.name;
        EXPECT_EQ(id, expected) << row.name;
      }
    }
  }
}

TEST_F(ControlProtocol, AHandedLutIsNotEchoedAndTheNextEditReportsTheOwnHandle) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.progId);
    ASSERT_NO_FATAL_FAILURE(Place(v.progId, v.events));
    HistPtr lut = ThreeColours();
    const LONG handed = static_cast<LONG>(ColorHistGetId(lut.get()));
    ASSERT_NO_FATAL_FAILURE(Hand(v.setLutHandle, lut.get()));
    EXPECT_TRUE(events->Events().empty());
    const LONG own = I4(v.getLutHandle);
    EXPECT_NE(own, 0);
    EXPECT_NE(own, handed);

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
    EXPECT_EQ(I4(v.isNew, {Arg::I4(0)}), kTrue);
    EXPECT_EQ(I4(v.isNew, {Arg::I4(0)}), 0);  // once only
    const LONG own = I4(v.getLutHandle);

    // An id of no live handle: LUT and flags stay, nothing is fired.
    HistPtr gone = ThreeColours();
    const LONG goneId = static_cast<LONG>(ColorHistGetId(gone.get()));
    gone.reset();
    ASSERT_EQ(Do(v.setLutHandle, {Arg::I4(goneId), Arg::Bool(false)}), S_OK);
    EXPECT_EQ(I4(v.getLutHandle), own);
    EXPECT_EQ(I4(v.isValid, {Arg::I4(0)}), kTrue);
    EXPECT_EQ(I4(v.isNew, {Arg::I4(0)}), 0);
    EXPECT_TRUE(events->Events().empty());
    // The echo flag was not left set: the next edit is reported.
    ASSERT_EQ(Do(v.doProtect, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), S_OK);
    EXPECT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kLutChanged});

    // 0 releases.
    events->Clear();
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
    const LONG before = I4(v.getLutHandle);
    EXPECT_EQ(I4(v.close), kTrue);
    const LONG after = I4(v.getLutHandle);
    EXPECT_NE(after, 0);
    EXPECT_NE(after, before);
    EXPECT_EQ(I4(v.isLoaded, {Arg::I4(0)}), kTrue);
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
  for (DISPID id : {d::kMergeColor, d::kMergeSimilarColors, d::kRemoveSimilarColors, d::kExplodeColor}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(I4(id, {Arg::Bool(true)}), 0);
  }
  EXPECT_EQ(I4(d::kIsMethodActivated, {Arg::I4(kLutEditMergeColor)}), 0);
  // With a current colour the switch works.
  ASSERT_EQ(Do(histogram_dispid::kSetPickColor, {Arg::I4(0), Arg::I4(255), Arg::I4(0)}), S_OK);
  EXPECT_EQ(I4(d::kMergeColor, {Arg::Bool(true)}), kTrue);
  EXPECT_NE(I4(d::kIsMethodActivated, {Arg::I4(kLutEditMergeColor)}), 0);
}

TEST_F(ControlProtocol, ColorInfoCarriesTheIntensity) {
  ASSERT_NO_FATAL_FAILURE(Place(kProgIdHistogramCtrl, DIID__DHistogramEvents, 300, 120));
  HistPtr lut = MakeLut({{255, 0, 0, 40}, {255, 255, 255, 10}, {0, 0, 255, 5}});
  ASSERT_NO_FATAL_FAILURE(Hand(histogram_dispid::kSetLutHandle, lut.get()));
  ASSERT_EQ(Do(lut_view_dispid::kBxlActivate, {Arg::I4(0)}), S_OK);
  ASSERT_EQ(Do(histogram_dispid::kSortByIndex, {}), S_OK);
  events->Clear();
  struct Case {
    int column;
    std::vector<LONG> info;  // x, y, z, intensitet, count, status
  };
  for (const Case& c : {Case{0, {255, 0, 0, 76, 40, 0}}, Case{1, {255, 255, 255, 255, 10, 0}},
                        Case{2, {0, 0, 255, 29, 5, 0}}}) {
    SCOPED_TRACE(c.column);
    events->Clear();
    Mouse(WM_MOUSEMOVE, 5 + 15 * c.column + 2, 60);
    ASSERT_EQ(events->Ids(), std::vector<DISPID>{lut_event_dispid::kColorInfo});
    EXPECT_EQ(events->Events()[0].values, c.info);
  }
  // The same column again reports nothing.
  events->Clear();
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
    EXPECT_EQ(I4(lut_view_dispid::kSetFilename, {name.arg}), kTrue);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(control->Invoke(c.getFilename, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_STREQ(result.bstrVal ? result.bstrVal : "", c.expected);
    VariantClear(&result);
    TearDown();
    SetUp();
  }
}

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
    int space = -1;
    EXPECT_TRUE(CLutRegKey(c.view).ReadValue("Color space", space));
    EXPECT_EQ(space, c.stored);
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
  for (const Case& c : {Case{d::kBxlCreate, 1}, Case{d::kBxlActivate, 1}, Case{d::kBxlDeActivate, 1},
                        Case{d::kBxlFree, 1}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(I4(c.id, {Arg::I4(0)}), c.expected);
  }
  for (DISPID id : {d::kBxlShowToolTips}) EXPECT_EQ(I4(id, {Arg::Bool(true)}), kTrue);
  EXPECT_EQ(I4(pyramid_dispid::kDoSelect, {Arg::I4(1), Arg::I4(2), Arg::I4(3)}), 0);
  EXPECT_EQ(I4(pyramid_dispid::kIsSelected, {Arg::I4(1), Arg::I4(2), Arg::I4(3)}), 0);
  StringArg method("Merge Color");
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
    const bool shown = DriveModal(
        "the about box to be shown and closed",
        [&](HWND dialog) {
          char text[256] = {};
          ::GetWindowTextA(dialog, text, sizeof text);
          caption = text;
          for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            ::GetWindowTextA(child, text, sizeof text);
            if (std::string(text) == c.line) found = true;
          }
          ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          return true;
        },
        [&] { EXPECT_EQ(Do(kLutDispidAboutBox, {}), S_OK); });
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
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char buffer[256] = {};
    ::GetWindowTextA(child, buffer, sizeof buffer);
    if (text == buffer) return child;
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
  auto cursorOver = [&] {
    ::SetCursor(nullptr);
    ::SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  };
  const HCURSOR plain = cursorOver();
  std::vector<HCURSOR> seen{plain};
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
  ASSERT_EQ(Do(d::kApplyFunction, {Arg::Bool(false)}), S_OK);
  EXPECT_EQ(cursorOver(), plain);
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
    EXPECT_EQ(bag["_Version"], std::to_string(MAKELONG(0, 1)));
    EXPECT_EQ(bag.count("BackColor") != 0, c.background != nullptr);
    if (c.background) {
      EXPECT_EQ(bag["BackColor"], c.background);
    }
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
  const HCURSOR before = ::GetCursor();
  ASSERT_EQ(Do(d::kInsertColor, {Arg::Bool(true)}), S_OK);
  ASSERT_EQ(Do(d::kColorToInsert, {Arg::I4(12), Arg::I4(34), Arg::I4(56)}), S_OK);
  EXPECT_EQ(I4(histogram_dispid::kIsSelected, {Arg::I4(12), Arg::I4(34), Arg::I4(56)}), 0);
  events->Clear();
  ASSERT_EQ(Do(d::kApplyFunction, {Arg::Bool(true)}), S_OK);
  // The LUT changed and the change went to the host, the method
  // ended and the wait cursor is gone again.
  EXPECT_FALSE(events->Events().empty());
  for (const FiredEventLog::Event& f : events->Events()) EXPECT_EQ(f.id, lut_event_dispid::kLutChanged);
  EXPECT_EQ(I4(d::kIsMethodActivated, {Arg::I4(kLutEditInsertColor)}), 0);
  EXPECT_EQ(I4(histogram_dispid::kBxlIsModified, {Arg::I4(0)}), kTrue);
  EXPECT_EQ(::GetCursor(), before);
}
