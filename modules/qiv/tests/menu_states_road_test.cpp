// qiv with the build's real controls, offscreen, in this process: every menu
// and submenu is opened on each tab, without and with an RGB image, with a
// LUT on the Feature tab, and each item is compared with the rule of the
// command it issues, asked of the controls at that moment; and Window >
// Scan, View and LUT, from the menu and from their keys, choose the tabs.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "lut_create_dialog.h"
#include "pf/menu.h"
#include "rastra_filedialogs.h"
#include "road_support.h"
#include "scripted_message_boxes.h"
#include "views/feature_command_ids.h"
#include "views/scan_command_ids.h"
#include "qiv_test_access.h"

// File-local names in a namespace of their own: the unity batches put this
// source beside the other roads.
namespace menu_states_road {

using namespace qiv;

// What a menu item shows.
struct Shown {
  bool enabled = false;
  int checked = 0;  // -1: the rule does not say
};

// The program as the rules ask it.
struct Program {
  CMainFrame* frame;
  COcxScan* scan;
  COcxView* image;
  COcxHistogram* feature;

  int SelectedTabId() const {
    int id = 0;
    frame->GetActiveTabId(&id);
    return id;
  }
  // The named-method rule: a name the control does not know disables the
  // item without a mark.
  static Shown ByMethod(int id, const std::function<BOOL(int)>& available, const std::function<BOOL(int)>& activated) {
    if (id == 0) return {};
    return {available(id) != 0, activated(id) ? 1 : 0};
  }
  int ViewerId(const char* name) const {
    int id = 0;
    image->TranslateViewerMethod(name, &id);
    return id;
  }
  Shown Viewer(const char* name) const {
    return ByMethod(
        ViewerId(name), [this](int id) { return image->IsViewerMethodAvailable(id); },
        [this](int id) { return image->IsViewerMethodActivated(id); });
  }
  Shown Scan(const char* name) const {
    return ByMethod(
        qiv_test::Peek(scan).m_wndScan.TranslateMethod(name), [this](int id) { return qiv_test::Peek(scan).m_wndScan.IsMethodAvailable(id); },
        [this](int id) { return qiv_test::Peek(scan).m_wndScan.IsMethodActivated(id); });
  }
  Shown Lut(const char* name) const {
    int id = 0;
    feature->TranslateLutMethod(name, &id);
    return ByMethod(
        id, [this](int method) { return feature->IsLutMethodAvailable(method); },
        [this](int method) { return feature->IsLutMethodActivated(method); });
  }
  bool HoldsLut() const { return qiv_test::Peek(feature).m_histogramHasLut != 0; }
};

// A command's rule where one view is the active one: the item it gives.
struct Rule {
  Shown (*shows)(const Program&, const Rule&);
  const char* name = "";
  int number = 0;
};

// The rules of the command tables: the frame's, the scan view's, the image
// view's and the feature view's.
Shown Grey(const Program&, const Rule&) { return {false, -1}; }  // no update on the route: the frame greys it
Shown Never(const Program&, const Rule&) { return {}; }
Shown Always(const Program&, const Rule&) { return {true, 0}; }
Shown Viewer(const Program& p, const Rule& r) { return p.Viewer(r.name); }
Shown ViewerUnmarked(const Program& p, const Rule& r) { return {p.Viewer(r.name).enabled, 0}; }
Shown ViewerOnEnabledTab(const Program& p, const Rule& r) {
  return qiv_test::Peek(p.image).m_bCreated && qiv_test::Peek(p.image).m_bTabEnabled ? p.Viewer(r.name) : Shown{};
}
Shown ImageOpen(const Program& p, const Rule&) { return {qiv_test::Peek(p.image).m_bImageOpen != 0, 0}; }
Shown ImageModified(const Program& p, const Rule&) { return {p.image->IsModified() != 0, 0}; }
Shown Print(const Program& p, const Rule& r) {
  const Shown print = p.Viewer(r.name);
  if (!qiv_test::Peek(p.image).m_bImageOpen || p.SelectedTabId() != kViewerControl || !print.enabled) return {};
  return print;
}
// The View menu's named views (number 0) and the LUT menu's (checked only
// for their own number), as the image view gives them.
Shown NamedView(const Program& p, const Rule& r) {
  const int named = p.ViewerId("View named");
  BOOL selecting = FALSE;
  if (named == 0 || !p.image->GetViewerFlag(p.ViewerId("Flag select"), &selecting)) return {};
  CBxlViewer& viewer = qiv_test::Peek(p.image).m_wndViewer;
  const bool mine = r.number == 0 || qiv_test::Peek(p.image).m_nNamedView == r.number;
  return {viewer.GetNamedView(r.name) || (p.image->IsViewerMethodAvailable(named) && selecting),
          viewer.IsNamedView(r.name) && mine ? 1 : 0};
}
// The same views as the feature view gives them: only with an image, and
// the main view (number 1) checked only in the main display.
Shown FeatureNamedView(const Program& p, const Rule& r) {
  const int named = qiv_test::Peek(p.image).m_bImageOpen ? p.ViewerId("View named") : 0;
  if (named == 0) return {};
  BOOL selecting = FALSE;
  p.image->GetViewerFlag(p.ViewerId("Flag select"), &selecting);
  CBxlViewer& viewer = qiv_test::Peek(p.image).m_wndViewer;
  const bool mine = r.number == 0 || qiv_test::Peek(p.feature).m_displayKind == kDisplayMainView;
  return {(p.image->IsViewerMethodAvailable(named) && selecting) || viewer.GetNamedView(r.name),
          viewer.IsNamedView(r.name) && mine ? 1 : 0};
}
Shown Display(const Program& p, const Rule& r) {
  COcxHistogram& f = *p.feature;
  if (!f.IsLutValid(kLutControlOption)) return {};
  if (r.number == kDisplayHistogram) return {qiv_test::Peek(f).m_histogramHasLut != 0, qiv_test::Peek(f).m_histogramShown};
  return {qiv_test::Peek(f).m_cubeHasLut != 0, qiv_test::Peek(f).m_cubeShown || qiv_test::Peek(f).m_pyramidShown ? 1 : 0};
}
Shown Lut(const Program& p, const Rule& r) { return p.Lut(r.name); }
Shown LutHeld(const Program& p, const Rule& r) { return p.HoldsLut() ? p.Lut(r.name) : Shown{}; }
Shown LutModified(const Program& p, const Rule&) { return {p.feature->IsLutModified(kLutControlOption) != 0, 0}; }
Shown LutSave(const Program& p, const Rule& r) {
  return p.HoldsLut() && p.feature->IsAnyLutModified() ? p.Lut(r.name) : Shown{};
}
Shown LutOpen(const Program& p, const Rule& r) { return p.Viewer("Lut create").enabled ? p.Lut(r.name) : Shown{}; }
Shown LutCreateOnFeatureTab(const Program& p, const Rule&) {
  return {p.SelectedTabId() == kFeatureTab && p.image->CanCreateLut(), 0};
}
Shown LutCreateByImage(const Program& p, const Rule&) { return {p.image->CanCreateLut() != 0, 0}; }
Shown InsertInMainView(const Program& p, const Rule& r) {
  return qiv_test::Peek(p.feature).m_displayKind == kDisplayMainView ? p.Lut(r.name) : Shown{};
}
Shown ApplyUnlessInserting(const Program& p, const Rule& r) {
  return qiv_test::Peek(p.feature).m_editMode == kToolInsert ? Shown{} : p.Lut(r.name);
}
Shown ColorSpace(const Program& p, const Rule& r) { return {true, qiv_test::Peek(p.feature).m_lutColorSpace == r.number ? 1 : 0}; }
Shown Scan(const Program& p, const Rule& r) { return p.Scan(r.name); }
Shown ScanOnScanTab(const Program& p, const Rule& r) {
  return p.SelectedTabId() == kScanControl ? p.Scan(r.name) : Shown{};
}
Shown ScanOnScanTabUnmarked(const Program& p, const Rule& r) { return {ScanOnScanTab(p, r).enabled, 0}; }
// Marked by the control's rotation.
Shown Rotation(const Program& p, const Rule& r) {
  const LONG id = qiv_test::Peek(p.scan).m_wndScan.TranslateMethod(r.name);
  if (id == 0) return {};
  return {qiv_test::Peek(p.scan).m_wndScan.IsMethodAvailable(id) != 0, qiv_test::Peek(p.scan).m_wndScan.GetRotation() == r.number ? 1 : 0};
}
// Read after the update, which stores the scanner's colour answer.
Shown Calibration(const Program& p, const Rule&) {
  return {p.SelectedTabId() == kScanControl && qiv_test::Peek(p.scan).m_bCalibAllowed, 0};
}
Shown WindowTab(const Program& p, const Rule& r) {
  int index = -1;
  if (r.number == kScanControl) index = qiv_test::Peek(p.scan).m_nTabIndex;
  if (r.number == kViewerControl) index = qiv_test::Peek(p.image).m_nTabIndex;
  if (r.number == kFeatureTab) index = qiv_test::Peek(p.feature).m_tabIndex;
  return {p.frame->Tabs().IsTabEnabled(index) != 0, index == p.frame->Tabs().GetSelectedIndex() ? 1 : 0};
}

// Each command of the menu with its rule while the scan view, the image
// view or the feature view is the active one.
struct Row {
  UINT id;
  Rule onScan;
  Rule onImage;
  Rule onFeature;
};

const Rule kGrey{Grey};
const Rule kNever{Never};
const Rule kAlways{Always};

const Row kRows[] = {
    // File
    {kFileOpen, {ViewerOnEnabledTab, "File open"}, kAlways, {Viewer, "File open"}},
    {kFileClose, kNever, {ImageOpen}, kNever},
    {kFileSave, kNever, {ImageModified}, {LutModified}},
    {kFileSaveAs, kNever, {ImageOpen}, {LutModified}},
    {kFilePrint, kNever, {Print, "File print"}, kGrey},
    {kBatchConvert, kAlways, kAlways, kAlways},
    {kBatchPrint, kAlways, kAlways, kAlways},
    {ID_APP_EXIT, kAlways, kAlways, kAlways},
    // View
    {kViewZoomIn, kGrey, {Viewer, "Tools zoom in"}, {Viewer, "Tools zoom in"}},
    {kViewZoomOut, kGrey, {Viewer, "Tools zoom out"}, {Viewer, "Tools zoom out"}},
    {kViewScale11, kGrey, {Viewer, "View scale clear"}, kGrey},
    {kViewScaleExtents, kGrey, {Viewer, "View scale extent"}, kGrey},
    {kViewZoomSelect, kGrey, {Viewer, "Tools zoom select"}, {Viewer, "Tools zoom select"}},
    {kViewOutlook, kGrey, {Viewer, "View outlook"}, {Viewer, "View outlook"}},
    {kViewGrid, kGrey, {Viewer, "Flag view grid"}, {Viewer, "Flag view grid"}},
    {kViewMain, kGrey, {NamedView, "Main"}, kGrey},
    {kViewSub1, kGrey, {NamedView, "View1"}, kGrey},
    {kViewSub2, kGrey, {NamedView, "View2"}, kGrey},
    {kViewSub3, kGrey, {NamedView, "View3"}, kGrey},
    {kViewUnits, kAlways, kAlways, kAlways},
    {kViewColorInfo, kAlways, kAlways, kAlways},
    {kImageInfo, kGrey, {ImageOpen}, kGrey},
    // Image
    {kViewNormalMode, kGrey, kAlways, kGrey},
    {kViewMove, kGrey, {Viewer, "Tools move"}, kGrey},
    {kViewSelect, kGrey, {Viewer, "Tools select"}, kGrey},
    {kViewMeasure, kGrey, {Viewer, "Tools measure"}, kGrey},
    {kViewPickColor, kGrey, {Viewer, "Tools pick color"}, kGrey},
    {kViewFlip, kGrey, {Viewer, "View flip"}, kGrey},
    {kViewFlipVertical, kGrey, {Viewer, "View flip"}, kGrey},
    {kViewRotateLeft, kGrey, {Viewer, "View rotate"}, kGrey},
    {kViewRotateRight, kGrey, {Viewer, "View rotate"}, kGrey},
    {kViewRotate180, kGrey, {Viewer, "View rotate"}, kGrey},
    {kViewAlign, kGrey, {Viewer, "View align"}, kGrey},
    {kViewCrop, kGrey, {Viewer, "View crop"}, kGrey},
    {kImageGraytone, kGrey, {Viewer, "View graytone"}, kNever},
    {kViewInvert, kGrey, {Viewer, "Color invert"}, kGrey},
    {kImageBrightnessContrast, kGrey, {Viewer, "Adjust CB"}, kNever},
    {kImageAdjustHsv, kGrey, {Viewer, "Adjust HSV"}, kNever},
    {kImageAdjustRgb, kGrey, {Viewer, "Adjust RGB"}, kNever},
    {kImageHistogramStretch, kGrey, {ViewerUnmarked, "View stretch"}, kNever},
    {kImageThreshold, kGrey, {Viewer, "View threshold"}, kNever},
    {kViewSpeckle, kGrey, {Viewer, "Image speckle filter"}, kGrey},
    {kImageResize, kGrey, {Viewer, "Image size filter"}, kNever},
    {kImageDecreaseColors, kGrey, {Viewer, "Decrease colors 8-bit"}, kGrey},
    {kImageCountColors, kGrey, {Viewer, "View count colors"}, kNever},
    {kViewLutEnable, kGrey, {Viewer, "Lut enable"}, kGrey},
    {kViewLutBlink, kGrey, {Viewer, "Flag lut blinking"}, kGrey},
    {kImageLutDisplay, kGrey, {Viewer, "Lut create"}, kNever},
    // LUT
    {kLutCreate, {Viewer, "Lut create"}, {LutCreateOnFeatureTab}, {LutCreateByImage}},
    {kLutOpen, {LutOpen, "Open LUT"}, {LutCreateOnFeatureTab}, {LutOpen, "Open LUT"}},
    {kLutClose, {LutHeld, "Close LUT"}, {LutHeld, "Close LUT"}, {LutHeld, "Close LUT"}},
    {kLutSave, {LutSave, "Save LUT"}, {LutSave, "Save LUT"}, {LutSave, "Save LUT"}},
    {kLutImportColor, {Lut, "Import Color"}, {Lut, "Import Color"}, {Lut, "Import Color"}},
    {kLutNormalMode, kGrey, kAlways, kAlways},
    {kLutPick, kGrey, {LutHeld, "Pick Color"}, {Lut, "Pick Color"}},
    {kLutExplode, kGrey, {LutHeld, "Explode Color"}, {Lut, "Explode Color"}},
    {kLutInsert, kGrey, {LutHeld, "Insert Color"}, {InsertInMainView, "Insert Color"}},
    {kLutMerge, kGrey, {LutHeld, "Merge Color"}, {Lut, "Merge Color"}},
    {kLutMergeSimilar, kGrey, {LutHeld, "Merge Similar Colors"}, {Lut, "Merge Similar Colors"}},
    {kLutProtect, kGrey, {LutHeld, "Protect Color"}, {Lut, "Protect Color"}},
    {kLutRemove, kGrey, {LutHeld, "Remove Color"}, {Lut, "Remove Color"}},
    {kLutRemoveMinor, kGrey, {LutHeld, "Remove Minor Colors"}, {Lut, "Remove Minor Colors"}},
    {kLutRemoveSimilar, kGrey, {LutHeld, "Remove Similar Colors"}, {Lut, "Remove Similar Colors"}},
    {kToolsSelect, kGrey, {Viewer, "Tools select"}, {Viewer, "Tools select"}},
    {kLutApply, kGrey, {LutHeld, "Apply Function"}, {ApplyUnlessInserting, "Apply Function"}},
    {kLutUndo, kGrey, {LutHeld, "Undo Last Change"}, {Lut, "Undo Last Change"}},
    {kLutSortByCounts, kGrey, kGrey, {Lut, "Sort By Pixel Count"}},
    {kLutSortByIndex, kGrey, kGrey, {Lut, "Sort By Palette Index"}},
    {kLutSortByHsv, kGrey, kGrey, {Lut, "Sort By HSV"}},
    {kLutSortByRgb, kGrey, kGrey, {Lut, "Sort By RGB"}},
    {kLutSpaceRgb, kGrey, kGrey, {ColorSpace, "", kColorSpaceRgb}},
    {kLutSpaceHsv, kGrey, kGrey, {ColorSpace, "", kColorSpaceHsv}},
    {kMainView, kGrey, {NamedView, "Main", 1}, {FeatureNamedView, "Main", 1}},
    {kSubView1, kGrey, {NamedView, "View1", 2}, {FeatureNamedView, "View1"}},
    {kSubView2, kGrey, {NamedView, "View2", 3}, {FeatureNamedView, "View2"}},
    {kSubView3, kGrey, {NamedView, "View3", 4}, {FeatureNamedView, "View3"}},
    {kHistogramDisplay, kGrey, {Display, "", kDisplayHistogram}, {Display, "", kDisplayHistogram}},
    {kColorWheelDisplay, kGrey, {Display, "", kDisplayColorWheel}, {Display, "", kDisplayColorWheel}},
    {kLutToggleDisplay, kGrey, {Viewer, "Lut enable"}, {Viewer, "Lut enable"}},
    // Scan
    {kScanScan, {Scan, "DoScan Scan"}, kGrey, kGrey},
    {kScanHalt, {Scan, "DoScan Halt"}, kGrey, kGrey},
    {kScanStop, {Scan, "DoScan Stop"}, kGrey, kGrey},
    {kScanForward, {Scan, "DoScan Forward"}, kGrey, kGrey},
    {kScanBackward, {Scan, "DoScan Backward"}, kGrey, kGrey},
    {kScanEject, {Scan, "DoScan Eject"}, kGrey, kGrey},
    {kScanToFile, {ScanOnScanTab, "Scan to File"}, kNever, kNever},
    {kScanToPrinter, {ScanOnScanTab, "Scan to Printer"}, kNever, kNever},
    {kScanToViewer, {ScanOnScanTab, "Scan to Viewer"}, kNever, kNever},
    {kBatchScan, {ScanOnScanTab, "Batch Scan"}, kGrey, kGrey},
    {kRotateLeft, {Rotation, "Filter Rotate", kRotationLeft}, kGrey, kGrey},
    {kRotateRight, {Rotation, "Filter Rotate", kRotationRight}, kGrey, kGrey},
    {kRotate180, {Rotation, "Filter Rotate", kRotation180}, kGrey, kGrey},
    {kFilterMirror, {Scan, "Filter Mirror"}, kGrey, kGrey},
    {kFilterInvert, {Scan, "Filter Invert"}, kGrey, kGrey},
    {kFilterAlign, {Scan, "Filter Align"}, kGrey, kGrey},
    {kScanWindow, {Scan, "Scan Window"}, kGrey, kGrey},
    {kScannerSetup, {ScanOnScanTab, "Scanner Setup"}, kGrey, kGrey},
    {kBlackWhitePointSetup, {Scan, "Invoke BW Point Setup"}, kGrey, kGrey},
    {kApertureCardSetup, {ScanOnScanTabUnmarked, "Aperture Card Setup"}, kGrey, kGrey},
    {kScanPreferences, kAlways, kGrey, kGrey},
    {kScannerCalibration, {Calibration}, kGrey, kGrey},
    // Window
    {kShowScan, {WindowTab, "", kScanControl}, {WindowTab, "", kScanControl}, {WindowTab, "", kScanControl}},
    {kShowView, {WindowTab, "", kViewerControl}, {WindowTab, "", kViewerControl}, {WindowTab, "", kViewerControl}},
    {kShowLut, {WindowTab, "", kFeatureTab}, {WindowTab, "", kFeatureTab}, {WindowTab, "", kFeatureTab}},
    // Help: the two default entries and the About box.
    {kHelpEntryFirst, kAlways, kAlways, kAlways},
    {kHelpEntryFirst + 1, kAlways, kAlways, kAlways},
    {kAppAbout, kAlways, kAlways, kAlways},
};

const Row* RowOf(UINT id) {
  for (const Row& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

class MenuStatesRoad : public qiv_road::InProcessRoad {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RoadTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(
        Convert("-size 96x64 -seed 3 plasma:fractal -depth 8 -type TrueColor -density 200 "
                "-units PixelsPerInch",
                "rgb.tif"));
    // What the program's main installs: the image library's file dialogs.
    rastra_InstallFileSelectorDialogs();
  }
  Program Now() const { return {frame, frame->ScanView(), frame->ImageView(), frame->FeatureView()}; }
  CView* ActiveView() const {
    CFrameWnd* child = frame->GetActiveFrame();
    return child ? child->GetActiveView() : nullptr;
  }
  // Opens every popup of the menu bar and of its popups as the menu layer
  // does, and compares each item, right after its popup was opened, with
  // the rule of its command for the active view. The commands met.
  int CompareEveryItem(const char* situation) {
    SCOPED_TRACE(situation);
    const Program program = Now();
    CView* active = ActiveView();
    EXPECT_TRUE(active == program.scan || active == program.image || active == program.feature);
    HMENU bar = frame->GetMenu();
    frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(bar));
    int compared = 0;
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
      compared += ComparePopup(program, active, ::GetSubMenu(bar, i), i);
    return compared;
  }
  int ComparePopup(const Program& program, CView* active, HMENU popup, int position) {
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), position);
    int compared = 0;
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
      char text[128] = {};
      ::GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (HMENU sub = ::GetSubMenu(popup, i)) {
        compared += ComparePopup(program, active, sub, i);
        continue;
      }
      const UINT id = ::GetMenuItemID(popup, i);
      if (id == 0) continue;  // a separator
      const Row* row = RowOf(id);
      if (!row) {
        ADD_FAILURE() << "no rule for " << text << " (" << id << ")";
        continue;
      }
      const Rule& rule = active == program.scan ? row->onScan : active == program.image ? row->onImage : row->onFeature;
      const Shown expected = rule.shows(program, rule);
      const UINT state = ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
      EXPECT_EQ((state & (MF_GRAYED | MF_DISABLED)) == 0, expected.enabled) << text << " (" << id << ") enabled";
      if (expected.checked >= 0) {
        EXPECT_EQ((state & MF_CHECKED) ? 1 : 0, expected.checked) << text << " (" << id << ") checked";
      }
      ++compared;
    }
    return compared;
  }
  // Whether the Window menu's item of `command` shows a check mark, the
  // menu opened as the menu layer opens it.
  bool WindowItemChecked(UINT command) {
    HMENU bar = frame->GetMenu();
    frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(bar));
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
      HMENU popup = ::GetSubMenu(bar, i);
      if (::GetMenuState(popup, command, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
      frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
      return (::GetMenuState(popup, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    ADD_FAILURE() << "no menu item of " << command;
    return false;
  }
};

TEST_F(MenuStatesRoad, EveryItemShowsTheRuleOfItsCommandOnEachTab) {
  ASSERT_NO_FATAL_FAILURE(Start());
  COcxScan* scan = frame->ScanView();
  COcxView* image = frame->ImageView();
  COcxHistogram* feature = frame->FeatureView();
  const int items = static_cast<int>(std::size(kRows));
  EXPECT_EQ(CompareEveryItem("the Scan tab at the start"), items);
  ClickTab(qiv_test::Peek(image).m_nTabIndex);
  EXPECT_EQ(CompareEveryItem("the View tab without an image"), items);

  ASSERT_TRUE(FileDialog(WorkFolder() + "/rgb.tif", [&] { Choose({"&File", "&Open..."}); }));
  ASSERT_TRUE(PumpFor("the image on the View tab", [&] { return qiv_test::Peek(image).m_bImageOpen != 0; }));
  Idle();
  EXPECT_EQ(CompareEveryItem("the View tab with an image"), items);

  // The Image menu opened on the Scan tab, where nothing takes Normal Mode,
  // and then on the View tab with the image: Normal Mode is offered.
  ClickTab(qiv_test::Peek(scan).m_nTabIndex);
  EXPECT_EQ(MenuItem({"&Image", "&Tools", "&Normal Mode"}), 0u) << "grey on the Scan tab";
  EXPECT_EQ(CompareEveryItem("the Scan tab with an image"), items);
  ClickTab(qiv_test::Peek(image).m_nTabIndex);
  EXPECT_EQ(MenuItem({"&Image", "&Tools", "&Normal Mode"}), static_cast<UINT>(kViewNormalMode));
  EXPECT_EQ(CompareEveryItem("the View tab again"), items);

  // A changed image.
  ASSERT_TRUE(ClickButton(qiv_test::Peek(frame).m_wndViewBar, kViewRotateRight));
  ASSERT_TRUE(image->IsModified());
  EXPECT_EQ(CompareEveryItem("the View tab with a changed image"), items);
  // Leaving the tab asks to save it: Yes saves it where it came from.
  suite_test::ScriptedMessageBoxes boxes(IDYES);
  ClickTab(qiv_test::Peek(scan).m_nTabIndex);
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_FALSE(image->IsModified());
  EXPECT_EQ(CompareEveryItem("the Scan tab after the image was saved"), items);

  // The Feature tab, whose main view is the image view, then a LUT and its
  // histogram, where the feature view takes the commands.
  // The View tab's idle time offers the Feature tab for the saved image.
  ClickTab(qiv_test::Peek(image).m_nTabIndex);
  Idle();
  ASSERT_TRUE(frame->Tabs().IsTabEnabled(qiv_test::Peek(feature).m_tabIndex));
  ClickTab(qiv_test::Peek(feature).m_tabIndex);
  ASSERT_EQ(frame->Tabs().GetSelectedIndex(), qiv_test::Peek(feature).m_tabIndex);
  EXPECT_EQ(CompareEveryItem("the Feature tab's main view"), items);
  ASSERT_EQ(qiv_test::CreateAdaptiveLut(16, [&] { Choose({"&LUT", "&Create"}); }), "") << "the Create dialog stopped";
  EXPECT_EQ(CompareEveryItem("the Feature tab with a LUT"), items);
  Choose({"&LUT", "&Display", "&Histogram"});
  ASSERT_EQ(ActiveView(), feature);
  EXPECT_EQ(CompareEveryItem("the Feature tab's histogram"), items);
  Choose({"&LUT", "Color S&pace", "&HSV"});
  EXPECT_EQ(CompareEveryItem("the Feature tab's histogram in HSV"), items);
  boxes.answer = IDNO;  // the LUT is not kept
  ClickTab(qiv_test::Peek(scan).m_nTabIndex);
  EXPECT_EQ(CompareEveryItem("the Scan tab after the Feature tab"), items);
  ClickTab(qiv_test::Peek(image).m_nTabIndex);
  EXPECT_EQ(CompareEveryItem("the View tab after the Feature tab"), items);
}

// Window > Scan, View and LUT and Ctrl+Shift+S, V and L choose the tab as a
// click on it does: the View tab's save question for a changed image, and
// no Feature tab until an image gives a LUT.
TEST_F(MenuStatesRoad, TheWindowMenuAndItsKeysChooseTheTabs) {
  ASSERT_NO_FATAL_FAILURE(Start());
  COcxScan* scan = frame->ScanView();
  COcxView* image = frame->ImageView();
  COcxHistogram* feature = frame->FeatureView();
  suite_test::ScriptedMessageBoxes boxes(IDCANCEL);
  EXPECT_TRUE(WindowItemChecked(kShowScan));
  EXPECT_EQ(MenuItem({"&Window", "&LUT"}), 0u) << "no image gives a LUT yet";
  TypeWithCtrl('L', true);
  EXPECT_EQ(frame->Tabs().GetSelectedIndex(), qiv_test::Peek(scan).m_nTabIndex);
  EXPECT_EQ(boxes.Count(), 0) << "a grey command's key does nothing";

  ASSERT_TRUE(FileDialog(WorkFolder() + "/rgb.tif", [&] { Choose({"&File", "&Open..."}); }));
  ASSERT_TRUE(PumpFor("the image on the View tab", [&] { return qiv_test::Peek(image).m_bImageOpen != 0; }));
  Idle();
  const struct {
    const char* how;
    std::function<void()> choose;
    int tab;
    int activeControl;
    UINT item;
  } steps[] = {
      {"Ctrl+Shift+S", [&] { TypeWithCtrl('S', true); }, qiv_test::Peek(scan).m_nTabIndex, kScanControl, kShowScan},
      {"Window > View",
       [&] {
         Choose({"&Window", "&View"});
       },
       qiv_test::Peek(image).m_nTabIndex, kViewerControl, kShowView},
      {"Ctrl+Shift+L", [&] { TypeWithCtrl('L', true); }, qiv_test::Peek(feature).m_tabIndex, kFeatureTab, kShowLut},
      {"Window > Scan",
       [&] {
         Choose({"&Window", "&Scan"});
       },
       qiv_test::Peek(scan).m_nTabIndex, kScanControl, kShowScan},
      {"Window > LUT",
       [&] {
         Choose({"&Window", "&LUT"});
       },
       qiv_test::Peek(feature).m_tabIndex, kFeatureTab, kShowLut},
      {"Ctrl+Shift+V", [&] { TypeWithCtrl('V', true); }, qiv_test::Peek(image).m_nTabIndex, kViewerControl, kShowView},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.how);
    step.choose();
    EXPECT_EQ(frame->Tabs().GetSelectedIndex(), step.tab);
    EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, step.activeControl);
    EXPECT_TRUE(WindowItemChecked(step.item));
  }
  EXPECT_EQ(boxes.Count(), 0);

  // Turned, the image is changed: Ctrl+Shift+S asks to save it, and Cancel
  // keeps the View tab with its toolbar.
  ASSERT_TRUE(ClickButton(qiv_test::Peek(frame).m_wndViewBar, kViewRotateRight));
  ASSERT_TRUE(image->IsModified());
  TypeWithCtrl('S', true);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL)) << boxes.boxes[0].text;
  EXPECT_EQ(frame->Tabs().GetSelectedIndex(), qiv_test::Peek(image).m_nTabIndex);
  EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, kViewerControl);
  EXPECT_TRUE(image->IsWindowVisible());
  EXPECT_TRUE(image->IsModified()) << "nothing saved";
}

}  // namespace menu_states_road
