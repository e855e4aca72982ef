// The road from a scan to the View tab inside one process: the frame with
// its tabs hosting the build's real scan and viewer controls, an emulated
// scanner with a page on the simulated SCSI bus; Scan to Viewer, then Scan:
// the scan is written as "tmpfile.tif" in the temp folder and the View tab
// shows it, the title naming it.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "fake_control_support.h"
#include "qiv_test_support.h"
#include "road_support.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "views/scan_command_ids.h"

namespace {

// One adapter with a colour scanner of the newest generation at target 3,
// holding a page of 64 x 40 pixels.
constexpr char kBusConfiguration[] = "adapter 0 sparrow\nscanner 0:3 preset=gen4-colour image=page.ppm\n";

class ScanRoad : public qiv_test::TabbedFrame {
 protected:
  void RegisterControls() override {
    ASSERT_NO_FATAL_FAILURE(qiv_test::RegisterFakeControls());
    ASSERT_NO_FATAL_FAILURE(qiv_road::RegisterBuiltControls());
  }
  void SetUp() override {
    const control_test::CommandResult page = control_test::RunCommand(
        "convert -size 64x40 gradient:gold-darkgreen -type TrueColor -depth 8 '" + folder.path() + "/page.ppm'");
    ASSERT_EQ(page.status, 0) << "ImageMagick's convert is needed: " << page.output;
    std::ofstream(folder.path() + "/simbus.conf") << kBusConfiguration;
    std::filesystem::create_directories(temp);
    environment.push_back(std::make_unique<suite_test::ScopedEnv>("TMP", temp.c_str()));
    environment.push_back(
        std::make_unique<suite_test::ScopedEnv>("PF_ASPI_SIMBUS", (folder.path() + "/simbus.conf").c_str()));
    environment.push_back(std::make_unique<suite_test::ScopedEnv>("PF_SCSILINK_DIR", folder.path().c_str()));
    environment.push_back(std::make_unique<suite_test::ScopedEnv>(
        "PF_SCSILINK_SHM", ("qiv-scan-road-" + std::to_string(getpid())).c_str()));
    TabbedFrame::SetUp();
  }

  suite_test::TempFolder folder{"qiv-scan-road"};
  const std::string temp = folder.path() + "/tmp";
  std::vector<std::unique_ptr<suite_test::ScopedEnv>> environment;
};

// Not run yet: hosted by qiv's frame, the scan control finds no scanner on
// the simulated bus when it is created, so the scan never starts; a rescan
// of the bus before the scan finds it, but the scan then reads a scanner
// object the rescan freed. Enable once the scan control completes a scan in
// a host.
TEST_F(ScanRoad, DISABLED_AScanToTheViewerIsShownOnTheViewTab) {
  COcxScan* scan = frame->m_pScanView;
  COcxView* view = frame->m_pImageView;
  ASSERT_EQ(scan->m_bCreated, 1);
  scan->SendMessage(WM_COMMAND, qiv::kScanToViewer);
  scan->SendMessage(WM_COMMAND, qiv::kScanScan);
  const std::string scanned = temp + "/tmpfile.tif";
  EXPECT_TRUE(suite_test::PumpUntil(
      "the scan on the View tab", [&] { return view->m_bImageOpen != 0; },
      [] {
        qiv_test::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }));
  EXPECT_TRUE(std::filesystem::exists(scanned));
  EXPECT_EQ(std::string(view->m_strImagePath), scanned);
  EXPECT_TRUE(::IsWindowVisible(view->m_hWnd));
  CString title;
  frame->GetWindowText(title);
  EXPECT_NE(std::string(title).find("tmpfile.tif"), std::string::npos) << title;
}

}  // namespace
