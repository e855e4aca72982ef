// qiv as an operator uses it, offscreen, in this process: the program
// started by its application object with the build's real controls, a
// simulated gen-4 colour scanner holding a page, a recording printer queue,
// and driven only through what a person has: menu items (the popups opened
// as the menu layer opens them, a grey item refused), keys typed into the
// focused window, clicks on toolbar buttons and tabs, and the dialogs'
// fields. An RGB TIFF is opened, zoomed by the box, the menu, a key and a
// button, measured, turned and saved as a bitmap, printed, a LUT is created
// and an edit mode chosen, a page is scanned to a file and shown on the View
// tab, and File Exit ends the program.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "huekit_colorhist.h"
#include "lut_create_dialog.h"
#include "pf/menu.h"
#include "qiv_test_support.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_errorstatus.h"
#include "rastra_facade.h"
#include "rastra_filedialogs.h"
#include "road_support.h"
#include "scoped_env.h"
#include "scripted_message_boxes.h"
#include "stored_page_format.h"
#include "views/scan_command_ids.h"
#include "window_picture.h"
#include "qiv_test_access.h"

// File-local names in a namespace of their own: the unity batches put this
// source beside the other roads.
namespace menu_road {

namespace fs = std::filesystem;

constexpr int kPageWidth = 64;
constexpr int kPageHeight = 40;
constexpr int kRgbScanMode = 1007;

using qiv_road::Quoted;

using qiv_test::PostClick;

class MenuRoad : public qiv_road::InProcessRoad {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RoadTest::SetUp());
    const std::string size = std::to_string(kPageWidth) + "x" + std::to_string(kPageHeight);
    ASSERT_NO_FATAL_FAILURE(Convert("-size " + size + " gradient:gold-darkgreen -type TrueColor -depth 8", "page.ppm"));
    std::ofstream(WorkFolder() + "/simbus.conf")
        << "adapter 0 sparrow\nscanner 0:3 preset=gen4-colour image=" + WorkFolder() + "/page.ppm\n";
    std::ofstream(WorkFolder() + "/queues") << "*Road Plotter\tidle\traw\tlab\tthe road's queue\n";
    fs::create_directories(Spool());
    const std::pair<const char*, std::string> variables[] = {
        {"TMP", TempFolder()},
        {"PF_ASPI_SIMBUS", WorkFolder() + "/simbus.conf"},
        {"PF_SCSILINK_DIR", WorkFolder()},
        {"PF_SCSILINK_SHM", "qiv-menu-road-" + std::to_string(getpid())},
        {"PF_SPOOL_QUEUES", WorkFolder() + "/queues"},
        {"PF_SPOOL_RECORD", Spool()},
    };
    for (const auto& [name, value] : variables)
      environment.push_back(std::make_unique<suite_test::ScopedEnv>(name, value.c_str()));
    ASSERT_NO_FATAL_FAILURE(scan_test::StorePageFormat(
        {"Software\\Bxl\\Qiv", "EMULATED G4 CLR ", kPageWidth, kPageHeight, 300, kRgbScanMode}));
    // What the program's main installs: the image library's dialogs.
    rastra_InstallFileSelectorDialogs();
    rastra_InstallDialogDeviceUi();
  }
  std::string Spool() const { return WorkFolder() + "/spool"; }
  std::string ZoomText() {
    CZoomCombo& combo = qiv_test::Peek(frame).m_wndStandardBar.GetZoomCombo();
    CString text;
    combo.GetLBText(combo.GetCount() - 1, text);
    return static_cast<const char*>(text);
  }
};

TEST_F(MenuRoad, AnImageIsOpenedZoomedTurnedSavedPrintedAndGivesALut) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(
      Convert("-size 96x64 -seed 7 plasma:fractal -depth 8 -type TrueColor -density 200 "
              "-units PixelsPerInch",
              "road.tif"));
  COcxView* image = frame->ImageView();
  COcxHistogram* feature = frame->FeatureView();
  Picture("qiv_menu_road_start.png");

  // File Open: the file dialog, then the View tab with the image, named in
  // the title; the Feature tab is offered for the RGB image.
  ASSERT_TRUE(FileDialog(WorkFolder() + "/road.tif", [&] { Choose({"&File", "&Open..."}); }));
  ASSERT_TRUE(PumpFor("the image on the View tab", [&] { return qiv_test::Peek(image).m_bImageOpen != 0; }));
  EXPECT_NE(Caption().find("road.tif"), std::string::npos) << Caption();
  EXPECT_EQ(frame->Tabs().GetSelectedIndex(), qiv_test::Peek(image).m_nTabIndex);
  Idle();
  EXPECT_TRUE(frame->Tabs().IsTabEnabled(qiv_test::Peek(feature).m_tabIndex));

  // The zoom box, the View menu, a key and a toolbar button each zoom.
  CZoomCombo& combo = qiv_test::Peek(frame).m_wndStandardBar.GetZoomCombo();
  combo.SetCurSel(4);  // 200%
  qiv_test::Peek(frame).m_wndStandardBar.SendMessage(WM_COMMAND, MAKEWPARAM(qiv::kZoomCombo, CBN_SELCHANGE),
                                      reinterpret_cast<LPARAM>(combo.m_hWnd));
  qiv_test::Pump();
  EXPECT_EQ(ZoomText(), "200%");
  Choose({"&View", "Zoom &In"});
  const std::string zoomedIn = ZoomText();
  EXPECT_NE(zoomedIn, "200%");
  TypeWithCtrl(0xBD);  // Ctrl and the main keyboard's "-"
  EXPECT_NE(ZoomText(), zoomedIn) << "Ctrl+- zooms out";
  ASSERT_TRUE(ClickButton(qiv_test::Peek(frame).m_wndStandardBar, qiv::kViewScale11));
  EXPECT_EQ(ZoomText(), "100%");
  Picture("qiv_menu_road_view_tab.png");

  // A tool from the Image menu.
  Choose({"&Image", "&Tools", "M&easure"});
  int tool = 0;
  image->GetUiMode(&tool);
  EXPECT_EQ(tool, qiv_test::Peek(image).m_wndViewer.TranslateMethod("Tools measure"));

  // Saved as a Windows bitmap, which ImageMagick reads at the same size.
  const std::string saved = WorkFolder() + "/road.bmp";
  ASSERT_TRUE(FileDialog(
      saved,
      [&] {
        Choose({"&File", "Save &As..."});
      },
      "Windows Bitmap"));
  EXPECT_EQ(Identify(saved), "96 x 64");

  // Turned right from its toolbar button the image is changed, which
  // File Save offers; Ctrl+S saves it into the file it was opened from.
  EXPECT_EQ(MenuItem({"&File", "&Save"}), 0u) << "nothing to save yet";
  ASSERT_TRUE(ClickButton(qiv_test::Peek(frame).m_wndViewBar, qiv::kViewRotateRight));
  EXPECT_TRUE(image->IsModified());
  EXPECT_EQ(MenuItem({"&File", "&Save"}), static_cast<UINT>(qiv::kFileSave));
  TypeWithCtrl('S');
  EXPECT_FALSE(image->IsModified()) << "Ctrl+S saved the image";
  // The turned image, every row and column of it.
  EXPECT_EQ(Identify(WorkFolder() + "/road.tif"), "64 x 96");

  // Ctrl+P prints it on the recording queue.
  const bool printed = control_test::DriveModal(
      "the print dialog",
      [&](HWND active) {
        if (!active || !::GetDlgItem(active, IDOK) || ::GetDlgItem(active, edt1)) return false;
        PostClick(active, IDOK);
        return true;
      },
      [&] { TypeWithCtrl('P'); });
  EXPECT_TRUE(printed);
  int jobs = 0;
  for (const auto& entry : fs::directory_iterator(Spool()))
    jobs += entry.path().filename().string().rfind('.', 0) != 0 ? 1 : 0;
  EXPECT_EQ(jobs, 1) << "one job on the queue";

  // On the Feature tab, LUT Create with 32 adaptive colours, then Merge
  // from the Feature toolbar.
  Idle();
  EXPECT_FALSE(image->IsModified()) << "saved";
  ASSERT_TRUE(frame->Tabs().IsTabEnabled(qiv_test::Peek(feature).m_tabIndex));
  ClickTab(qiv_test::Peek(feature).m_tabIndex);
  EXPECT_EQ(frame->Tabs().GetSelectedIndex(), qiv_test::Peek(feature).m_tabIndex);
  ASSERT_EQ(qiv_test::CreateAdaptiveLut(32, [&] { Choose({"&LUT", "&Create"}); }), "") << "the Create dialog stopped";
  EXPECT_EQ(qiv_test::Peek(feature).m_lutValid, 1);
  // Remove from the Feature toolbar, a click on a colour of the image, and
  // Apply from the toolbar: the LUT has one colour fewer.
  ColorHist* lut = ColorHistFromId(static_cast<DWORD>(qiv_test::Peek(feature).m_histogram.GetLutHandle()));
  ASSERT_NE(lut, nullptr);
  const int colours = ColorHistGetUsedPalColors(lut);
  ASSERT_TRUE(ClickButton(qiv_test::Peek(frame).m_wndFeatureBar, qiv::kLutRemove));
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, kToolRemove);
  EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, kToolRemove);
  CRect shown;
  qiv_test::Peek(image).m_wndViewer.GetClientRect(&shown);
  const LPARAM middle = MAKELPARAM(shown.CenterPoint().x, shown.CenterPoint().y);
  ::PfPostInputMessage(qiv_test::Peek(image).m_wndViewer.m_hWnd, WM_MOUSEMOVE, 0, middle);
  ::PfPostInputMessage(qiv_test::Peek(image).m_wndViewer.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  ::PfPostInputMessage(qiv_test::Peek(image).m_wndViewer.m_hWnd, WM_LBUTTONUP, 0, middle);
  qiv_test::Pump();
  Picture("qiv_menu_road_feature.png");
  ASSERT_TRUE(ClickButton(qiv_test::Peek(frame).m_wndFeatureBar, qiv::kLutApply));
  lut = ColorHistFromId(static_cast<DWORD>(qiv_test::Peek(feature).m_histogram.GetLutHandle()));
  ASSERT_NE(lut, nullptr);
  EXPECT_EQ(ColorHistGetUsedPalColors(lut), colours - 1);
  EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, kToolNone);
}

TEST_F(MenuRoad, APageScannedToAFileIsShownOnTheViewTabAndFileExitEnds) {
  ASSERT_NO_FATAL_FAILURE(Start());
  COcxScan* scan = frame->ScanView();
  COcxView* image = frame->ImageView();
  ASSERT_EQ(qiv_test::Peek(scan).m_bCreated, 1);
  ASSERT_TRUE(PumpFor("the scanner ready for a file scan", [&] { return MenuItem({"&Scan", "Scan to F&ile"}) != 0; }));
  Choose({"&Scan", "Scan to F&ile"});
  ASSERT_TRUE(PumpFor("the scanner ready to scan", [&] {
    Idle();
    return !(qiv_test::Peek(frame).m_wndScanBar.GetButtonStyle(qiv_test::Peek(frame).m_wndScanBar.CommandToIndex(qiv::kScanScan)) & TBBS_DISABLED);
  }));
  Picture("qiv_menu_road_scan_tab.png");
  const std::string scanned = WorkFolder() + "/scanned.tif";
  ASSERT_TRUE(FileDialog(scanned, [&] { ASSERT_TRUE(ClickButton(qiv_test::Peek(frame).m_wndScanBar, qiv::kScanScan)); }));
  ASSERT_TRUE(PumpFor("the scan's completion", [&] { return qiv_test::Peek(scan).m_bShowPending != 0 && qiv_test::Peek(scan).m_bFileKnown; }));
  EXPECT_TRUE(fs::exists(scanned));
  EXPECT_EQ(Identify(scanned), std::to_string(kPageWidth) + " x " + std::to_string(kPageHeight));

  // The View tab shows the scanned file.
  ClickTab(qiv_test::Peek(image).m_nTabIndex);
  ASSERT_TRUE(PumpFor("the scanned file on the View tab", [&] { return qiv_test::Peek(image).m_bImageOpen != 0; }));
  EXPECT_EQ(std::string(qiv_test::Peek(image).m_strImagePath), scanned);
  EXPECT_NE(Caption().find("scanned.tif"), std::string::npos) << Caption();

  // File Exit ends the program.
  const HWND window = frame->m_hWnd;
  Choose({"&File", "E&xit"});
  EXPECT_TRUE(PumpFor("the main window to go", [&] { return !::IsWindow(window); }));
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

// "-view" with an RGB file: the View tab shows it, the title names it, and
// the Feature tab takes a click at once.
TEST_F(MenuRoad, AViewArgumentOfAnRgbFileIsNamedAndOffersTheFeatureTab) {
  ASSERT_NO_FATAL_FAILURE(
      Convert("-size 96x64 gradient:gold-darkgreen -type TrueColor -depth 8 -density 200 "
              "-units PixelsPerInch",
              "rgb.tif"));
  ASSERT_NO_FATAL_FAILURE(Start({"-view", "rgb.tif"}));
  COcxView* image = frame->ImageView();
  COcxHistogram* feature = frame->FeatureView();
  EXPECT_EQ(qiv_test::Peek(image).m_bImageOpen, 1);
  EXPECT_NE(Caption().find("rgb.tif"), std::string::npos) << Caption();
  Idle();
  EXPECT_TRUE(frame->Tabs().IsTabEnabled(qiv_test::Peek(feature).m_tabIndex));
  suite_test::ScriptedMessageBoxes boxes;
  ClickTab(qiv_test::Peek(feature).m_tabIndex);
  EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.boxes[0].text : "");
  EXPECT_EQ(frame->Tabs().GetSelectedIndex(), qiv_test::Peek(feature).m_tabIndex);
}

// File > Open of a TIFF that ImageMagick wrote without resolution tags, which
// the image library does not read: a message box names the file with the
// library's reason, and the image shown before stays, under its name.
TEST_F(MenuRoad, ATiffTheLibraryRefusesIsNamedWithItsReasonAndTheShownImageStays) {
  ASSERT_NO_FATAL_FAILURE(
      Convert("-size 96x64 gradient:gold-darkgreen -type TrueColor -depth 8 -density 200 "
              "-units PixelsPerInch",
              "shown.tif"));
  ASSERT_NO_FATAL_FAILURE(Convert("-size 40x30 gradient:red-blue -type TrueColor -depth 8", "refused.tif"));
  const std::string refused = WorkFolder() + "/refused.tif";
  const control_test::CommandResult tags = control_test::RunCommand("tiffinfo " + Quoted(refused) + " 2>&1");
  ASSERT_EQ(tags.status, 0) << "libtiff's tiffinfo is needed: " << tags.output;
  ASSERT_EQ(tags.output.find("Resolution"), std::string::npos) << tags.output;
  ASSERT_NO_FATAL_FAILURE(Start({"-view", "shown.tif"}));
  COcxView* image = frame->ImageView();
  ASSERT_EQ(qiv_test::Peek(image).m_bImageOpen, 1);

  suite_test::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(FileDialog(refused, [&] { Choose({"&File", "&Open..."}); }));
  ASSERT_TRUE(PumpFor("the message box", [&] { return boxes.Count() > 0; }));
  EXPECT_EQ(boxes.Count(), 1);
  char reason[256] = {};
  ASSERT_GT(rastra::GetErrorDescription(reason, sizeof reason, CI_ERR_OPEN_READ), 0);
  EXPECT_EQ(boxes.boxes[0].text, refused + "\n" + reason);
  EXPECT_EQ(qiv_test::Peek(image).m_bImageOpen, 1);
  EXPECT_EQ(fs::path(std::string(qiv_test::Peek(image).m_strImagePath)).filename(), "shown.tif");
  EXPECT_NE(Caption().find("shown.tif"), std::string::npos) << Caption();
}

}  // namespace menu_road
