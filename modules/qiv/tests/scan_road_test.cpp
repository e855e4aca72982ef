// The road from a scan to the View tab inside one process: the frame with
// its tabs hosting the build's real scan and viewer controls, an emulated
// scanner with a page on the simulated SCSI bus, found when the scan control
// is created as at a program's start. Scan to Viewer, then Scan: the scan is
// written as "tmpfile.tif" in the temp folder and the View tab shows it, the
// title naming it. Scan to File: the next visit of the View tab opens it.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "fake_control_support.h"
#include "image_read_script.h"
#include "pf/aspi_simbus.h"
#include "qiv_test_support.h"
#include "road_support.h"
#include "scoped_env.h"
#include "scripted_message_boxes.h"
#include "scripted_save_dialog.h"
#include "stored_page_format.h"
#include "temp_folder.h"
#include "views/scan_command_ids.h"
#include "whole_file.h"
#include "window_picture.h"
#include "qiv_test_access.h"

namespace {

namespace fs = std::filesystem;

// One adapter with a colour scanner of the newest generation at target 3,
// holding a page of 64 x 40 pixels.
constexpr int kPageWidth = 64;
constexpr int kPageHeight = 40;
constexpr int kDpi = 300;
// The scan control's number of its RGB colour scan mode.
constexpr int kRgbScanMode = 1007;
constexpr char kBusConfiguration[] = "adapter 0 sparrow\nscanner 0:3 preset=gen4-colour image=page.ppm\n";

class ScanRoad : public qiv_test::TabbedFrame {
 protected:
  void RegisterControls() override {
    ASSERT_NO_FATAL_FAILURE(qiv_test::RegisterFakeControls());
    ASSERT_NO_FATAL_FAILURE(qiv_road::RegisterBuiltControls());
  }
  void SetUp() override {
    const std::string size = std::to_string(kPageWidth) + "x" + std::to_string(kPageHeight);
    const control_test::CommandResult page = control_test::RunCommand(
        "convert -size " + size + " gradient:gold-darkgreen -type TrueColor -depth 8 '" + folder.path() + "/page.ppm'");
    ASSERT_EQ(page.status, 0) << "ImageMagick's convert is needed: " << page.output;
    std::ofstream(folder.path() + "/simbus.conf") << kBusConfiguration;
    fs::create_directories(temp);
    environment.push_back(std::make_unique<suite_test::ScopedEnv>("TMP", temp.c_str()));
    environment.push_back(
        std::make_unique<suite_test::ScopedEnv>("PF_ASPI_SIMBUS", (folder.path() + "/simbus.conf").c_str()));
    environment.push_back(std::make_unique<suite_test::ScopedEnv>("PF_SCSILINK_DIR", folder.path().c_str()));
    environment.push_back(std::make_unique<suite_test::ScopedEnv>(
        "PF_SCSILINK_SHM", ("qiv-scan-road-" + std::to_string(getpid())).c_str()));
    // The page's size chosen for the scanner, so that the scan window is the
    // page, scanned in colour.
    ASSERT_NO_FATAL_FAILURE(scan_test::StorePageFormat(
        {"Software\\Bxl\\Qiv", "EMULATED G4 CLR ", kPageWidth, kPageHeight, kDpi, kRgbScanMode}));
    TabbedFrame::SetUp();
  }

  suite_test::TempFolder folder{"qiv-scan-road"};
  const std::string temp = folder.path() + "/tmp";
  std::vector<std::unique_ptr<suite_test::ScopedEnv>> environment;
};

// Pumps the frame's messages until `done`, a little at a time.
template <typename Done>
::testing::AssertionResult PumpFor(std::string_view what, Done&& done) {
  return suite_test::PumpUntil(what, done, [] {
    qiv_test::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
}

// The "Image Width" that libtiff's tiffinfo reads from `tiff`; -1 without.
int TiffWidth(const std::string& tiff) {
  const control_test::CommandResult info = control_test::RunCommand("tiffinfo '" + tiff + "' 2>&1");
  EXPECT_EQ(info.status, 0) << "libtiff's tiffinfo is needed: " << info.output;
  const std::size_t at = info.output.find("Image Width: ");
  return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 13);
}

TEST_F(ScanRoad, AScanToTheViewerIsShownOnTheViewTab) {
  COcxScan* scan = frame->ScanView();
  COcxView* view = frame->ImageView();
  ASSERT_EQ(qiv_test::Peek(scan).m_bCreated, 1);
  ASSERT_TRUE(qiv_test::Peek(scan).m_wndScan.IsPhysicalScannerPresent()) << "the scanner of the simulated bus is not found at start";
  scan->SendMessage(WM_COMMAND, qiv::kScanToViewer);
  scan->SendMessage(WM_COMMAND, qiv::kScanScan);
  ASSERT_TRUE(PumpFor("the scan on the View tab", [&] { return qiv_test::Peek(view).m_bImageOpen != 0; }));
  // The scan control writes the file in a folder of its own in TMP.
  const std::string scanned(qiv_test::Peek(view).m_strImagePath);
  EXPECT_EQ(fs::path(scanned).filename(), "tmpfile.tif");
  EXPECT_EQ(scanned.rfind(temp + "/", 0), 0u) << scanned;
  EXPECT_TRUE(fs::exists(scanned));
  EXPECT_EQ(tabs->GetSelectedIndex(), qiv_test::Peek(view).m_nTabIndex);
  EXPECT_TRUE(::IsWindowVisible(view->m_hWnd));
  CString title;
  frame->GetWindowText(title);
  EXPECT_NE(std::string(title).find("tmpfile.tif"), std::string::npos) << title;
  // The scan window (the page's size) at the scan's resolution.
  EXPECT_EQ(TiffWidth(scanned), kPageWidth);
  qiv_test::Pump();
  const WindowPictureFacts facts = SaveWindowPicture(frame->m_hWnd, "qiv_scan_road_view_tab.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 4);
}

TEST_F(ScanRoad, AScanToAFileOpensOnTheNextVisitOfTheViewTab) {
  COcxScan* scan = frame->ScanView();
  COcxView* view = frame->ImageView();
  ASSERT_EQ(qiv_test::Peek(scan).m_bCreated, 1);
  scan_test::ScriptedSaveDialog save;
  save.answer = folder.path() + "/page.tif";
  scan->SendMessage(WM_COMMAND, qiv::kScanToFile);
  scan->SendMessage(WM_COMMAND, qiv::kScanScan);
  ASSERT_TRUE(PumpFor("the scan's completion", [&] { return qiv_test::Peek(scan).m_bShowPending != 0 && qiv_test::Peek(scan).m_bFileKnown; }));
  EXPECT_EQ(save.runs, 1);
  EXPECT_EQ(qiv_test::Peek(view).m_bImageOpen, 0) << "a file scan stays on the Scan tab";
  EXPECT_EQ(tabs->GetSelectedIndex(), qiv_test::Peek(scan).m_nTabIndex);
  EXPECT_EQ(TiffWidth(save.answer), kPageWidth);
  qiv_test::Pump();
  const WindowPictureFacts facts = SaveWindowPicture(frame->m_hWnd, "qiv_scan_road_scan_tab.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 4);

  ASSERT_TRUE(tabs->SelectTab(qiv_test::Peek(view).m_nTabIndex));
  ASSERT_TRUE(PumpFor("the scanned file on the View tab", [&] { return qiv_test::Peek(view).m_bImageOpen != 0; }));
  EXPECT_EQ(std::string(qiv_test::Peek(view).m_strImagePath), save.answer);
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 0) << "the file is shown once";
}

// A scan whose scanner sends no line (its data ends at once) after a scan
// shown on the View tab: the operator is told, and the View tab keeps the
// image it shows under its name, the main title keeps naming it, the View
// and Feature tabs are as they were before the scan and nothing is handed
// over for the next visit of the View tab.
TEST_F(ScanRoad, AScanWithoutAnImageKeepsTheShownImageAndTitle) {
  COcxScan* scan = frame->ScanView();
  COcxView* view = frame->ImageView();
  COcxHistogram* feature = frame->FeatureView();
  ASSERT_EQ(qiv_test::Peek(scan).m_bCreated, 1);
  ASSERT_NE(feature, nullptr);
  scan->SendMessage(WM_COMMAND, qiv::kScanToViewer);
  scan->SendMessage(WM_COMMAND, qiv::kScanScan);
  ASSERT_TRUE(PumpFor("the scan on the View tab", [&] { return qiv_test::Peek(view).m_bImageOpen != 0; }));
  const std::string shown(qiv_test::Peek(view).m_strImagePath);
  const std::string bytes = suite_test::ReadWholeFile(shown);
  ASSERT_FALSE(bytes.empty());
  // The operator goes back to the Scan tab.
  ASSERT_TRUE(frame->SwitchToTab(qiv_test::Peek(scan).m_nTabIndex));
  qiv_test::Pump();
  ASSERT_EQ(tabs->GetSelectedIndex(), qiv_test::Peek(scan).m_nTabIndex);
  CString title;
  frame->GetWindowText(title);
  ASSERT_NE(std::string(title).find("tmpfile.tif"), std::string::npos) << title;
  const BOOL featureBefore = tabs->IsTabEnabled(qiv_test::Peek(feature).m_tabIndex);

  // The scanner's data ends before its first line from now on.
  std::shared_ptr<pf::aspi::Bus> bus = pf::aspi::InstalledBus();
  ASSERT_NE(bus, nullptr);
  auto script = std::make_shared<scan_test::ImageReadScript>(bus->DeviceAs<pf::aspi::EmulatedScanner>(0, 3));
  script->Set([](const pf::aspi::Command&) { return scan_test::ImageReadScript::EndOfMedium(); });
  ASSERT_TRUE(bus->Attach(0, 3, script));
  suite_test::ScriptedMessageBoxes boxes;
  scan->SendMessage(WM_COMMAND, qiv::kScanScan);
  ASSERT_TRUE(PumpFor("the message that no image came", [&] { return boxes.Count() > 0; }));
  for (int i = 0; i < 20; ++i) qiv_test::Pump();
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_NE(boxes.boxes[0].text.find("no image"), std::string::npos) << boxes.boxes[0].text;
  EXPECT_EQ(tabs->GetSelectedIndex(), qiv_test::Peek(scan).m_nTabIndex);
  EXPECT_TRUE(tabs->IsTabEnabled(qiv_test::Peek(view).m_nTabIndex));
  EXPECT_EQ(tabs->IsTabEnabled(qiv_test::Peek(feature).m_tabIndex), featureBefore);
  EXPECT_EQ(std::string(qiv_test::Peek(view).m_strImagePath), shown);
  EXPECT_EQ(qiv_test::Peek(view).m_bImageOpen, 1);
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 0) << "nothing to open on the next visit of the View tab";
  CString after;
  frame->GetWindowText(after);
  EXPECT_EQ(std::string(after), std::string(title));
  EXPECT_EQ(suite_test::ReadWholeFile(shown), bytes) << "the shown image's file is kept whole";
  ASSERT_TRUE(tabs->SelectTab(qiv_test::Peek(view).m_nTabIndex));
  qiv_test::Pump();
  EXPECT_EQ(std::string(qiv_test::Peek(view).m_strImagePath), shown);
}

// The real scan control's method table: with the scanner ready, the three
// destinations are offered on the Scan tab and the chosen one is marked;
// on the View tab they are grey.
TEST_F(ScanRoad, TheDestinationsAreOfferedAndMarkedByTheScanControl) {
  COcxScan* scan = frame->ScanView();
  ASSERT_EQ(qiv_test::Peek(scan).m_bCreated, 1);
  const auto update = [&](UINT id) {
    qiv_test::RecordedUpdate ui;
    ui.m_nID = id;
    EXPECT_TRUE(frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui;
  };
  ASSERT_TRUE(PumpFor("the scanner ready", [&] { return update(qiv::kScanToFile).enabled == TRUE; }));
  const UINT destinations[] = {qiv::kScanToFile, qiv::kScanToPrinter, qiv::kScanToViewer};
  for (UINT chosen : destinations) {
    SCOPED_TRACE(chosen);
    scan->SendMessage(WM_COMMAND, chosen);
    for (UINT id : destinations) {
      const qiv_test::RecordedUpdate ui = update(id);
      EXPECT_EQ(ui.enabled, TRUE) << id;
      EXPECT_EQ(ui.checked, id == chosen ? 1 : 0) << id;
    }
  }
  ASSERT_TRUE(frame->SwitchToTab(qiv_test::Peek(frame->ImageView()).m_nTabIndex));
  for (UINT id : destinations) EXPECT_EQ(update(id).enabled, FALSE) << id;
}

}  // namespace
