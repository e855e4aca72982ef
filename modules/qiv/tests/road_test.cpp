// qiv run as a person runs it: its own process on the offscreen platform,
// with a registry, a temp folder and a current folder of the test's own, the
// control modules registered and a simulated SCSI bus. A test hook of the
// program closes its main window after a while, as the close box would;
// every run is bounded by `timeout`.
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>

#include "pf/profile.h"
#include "qiv_ids.h"
#include "road_support.h"

namespace {

const std::string kProgram = qiv_road::ProgramPath();
constexpr char kQivKey[] = "Software\\Bxl\\Qiv";

// The bytes of a WINDOWPLACEMENT, little-endian field by field.
std::string PlacementBytes(int left, int top, int right, int bottom) {
  std::string bytes;
  auto put = [&bytes](uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  };
  put(44), put(0), put(SW_SHOWNORMAL);
  put(0xFFFFFFFF), put(0xFFFFFFFF), put(0xFFFFFFFF), put(0xFFFFFFFF);
  put(static_cast<uint32_t>(left)), put(static_cast<uint32_t>(top));
  put(static_cast<uint32_t>(right)), put(static_cast<uint32_t>(bottom));
  return bytes;
}

class Road : public qiv_road::RoadTest {
 protected:
  // Starts qiv in the work folder with the test's registry and folders and
  // waits (at most a minute) for it to end.
  control_test::CommandResult RunQiv(const std::string& arguments = "") {
    const std::string command = "cd '" + WorkFolder() + "' && timeout 60 env QT_QPA_PLATFORM=offscreen " +
                                ProgramEnvironment() + " QIV_CLOSE_AFTER_MS=1000 '" + kProgram + "' " + arguments;
    return control_test::RunCommand(command);
  }

  // The stored binary value, or "<missing>" / "<not binary>".
  static std::string Binary(const char* name) {
    DWORD type = 0;
    std::string bytes;
    if (!LoadValue(kQivKey, name, &type, &bytes)) return "<missing>";
    return type == REG_BINARY ? bytes : "<not binary>";
  }

  std::string ScanValue(const char* key) const {
    char text[64] = {};
    GetPrivateProfileStringA("SCAN", key, "<missing>", text, sizeof text, (WorkFolder() + "/QIV_OCX.INI").c_str());
    return text;
  }
};

}  // namespace

TEST_F(Road, AStartAndACloseLeaveTheExitSettingsAndTheDocumentServer) {
  StoreText("Software\\Bxl\\Qiv\\ProductInfo", "Name", "Road Scanner");
  StoreText("Software\\Bxl\\Qiv\\ProductInfo", "Version", "2.5.1");
  StoreText("Software\\Bxl\\Qiv\\Help\\0", "MenuText", "&Road Manual");
  StoreText("Software\\Bxl\\Qiv\\Help\\0", "Path", ".\\ROAD.CHM");
  std::ofstream(WorkFolder() + "/road.chm") << "help";

  const control_test::CommandResult run = RunQiv();
  ExpectCleanExit(run);

  // The picture of the main window is named from its caption, which begins
  // with the stored product name.
  std::string picture;
  for (const auto& entry : std::filesystem::directory_iterator(Snapshots())) {
    if (entry.path().filename().string().rfind("Road_Scanner", 0) == 0) picture = entry.path().string();
  }
  EXPECT_FALSE(picture.empty()) << "no picture of a window titled with the product name in " << Snapshots();
  if (const char* keep = std::getenv("SUITE_SCREENSHOT_DIR"); keep && *keep && !picture.empty()) {
    std::filesystem::copy_file(picture, std::string(keep) + "/qiv_main_window.png",
                               std::filesystem::copy_options::overwrite_existing);
  }

  EXPECT_EQ(Binary("Build"), "1.0.0.1");
  EXPECT_EQ(Binary("ColorSpace"), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(Binary("MainWinRc").size(), 16u);
  const std::string placement = Binary("MainWinState");
  ASSERT_EQ(placement.size(), 44u);
  EXPECT_EQ(placement.substr(0, 4), std::string("\x2c\0\0\0", 4));
  // The toolbar layout lies in the framework's profile, named by the title.
  DWORD type = 0;
  std::string bytes;
  EXPECT_TRUE(LoadValue("Software\\Bxl\\Qiv\\ZQT\\BarState", "Bar59392", &type, &bytes));
  // The program ended on the Scan tab: its toolbar shown, the View tab's hidden.
  EXPECT_TRUE(BarShownAtExit(qiv::kScanToolBar));
  EXPECT_FALSE(BarShownAtExit(qiv::kViewToolBar));
  EXPECT_EQ(ScanValue("MM"), "1");
  EXPECT_EQ(ScanValue("PrescanHistogram"), "100");
  EXPECT_EQ(ScanValue("PrescanIndex"), "100");
  EXPECT_EQ(control_test::ClassesValue("QIVW.Document"), "QIVW Document");
  EXPECT_EQ(control_test::ClassesValue("QIVW.Document\\CLSID"), "{BD0E224B-4ED7-49E5-8DF2-F2CF64085060}");
  EXPECT_EQ(control_test::ClassesValue("CLSID\\{BD0E224B-4ED7-49E5-8DF2-F2CF64085060}\\ProgID"), "QIVW.Document");
  EXPECT_EQ(control_test::ClassesValue("CLSID\\{BD0E224B-4ED7-49E5-8DF2-F2CF64085060}\\LocalServer32"),
            std::filesystem::canonical(kProgram).string());
}

TEST_F(Road, ASecondStartKeepsThePlacementTheColourSpaceAndTheScanSection) {
  StoreValue(kQivKey, "ColorSpace", REG_BINARY, std::string("\x02\0\0\0", 4));
  StoreValue(kQivKey, "MainWinState", REG_BINARY, PlacementBytes(100, 80, 700, 500));
  std::ofstream(WorkFolder() + "/QIV_OCX.INI") << "[SCAN]\nMM=0\nPrescanHistogram=0\nPrescanIndex=150\n";

  ExpectCleanExit(RunQiv());
  const std::string first = Binary("MainWinState");
  EXPECT_EQ(first, PlacementBytes(100, 80, 700, 500));
  EXPECT_EQ(Binary("MainWinRc"), PlacementBytes(100, 80, 700, 500).substr(28));

  ExpectCleanExit(RunQiv("-view missing.tif -print x.tif /scan y.tif -unknown word"));
  EXPECT_EQ(Binary("MainWinState"), first);
  EXPECT_EQ(Binary("ColorSpace"), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(ScanValue("MM"), "0");
  EXPECT_EQ(ScanValue("PrescanHistogram"), "100");
  EXPECT_EQ(ScanValue("PrescanIndex"), "150");
}

// "-view a.tif" opens the file in the real viewer control on the View tab,
// which the program ends on; its picture shows the image, and the viewer
// fills the tab: the whole window is painted (nothing of it is left white,
// the colour of a window part never drawn; the image has no white).
TEST_F(Road, AViewArgumentOpensTheFileOnTheViewTab) {
  const control_test::CommandResult made = control_test::RunCommand(
      "convert -size 320x200 gradient:gray80-navy -depth 8 -density 200 -units PixelsPerInch '" + WorkFolder() +
      "/a.tif'");
  ASSERT_EQ(made.status, 0) << "ImageMagick's convert is needed: " << made.output;
  const control_test::CommandResult run = RunQiv("-view a.tif");
  ExpectCleanExit(run);
  std::string picture;
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(Snapshots())) {
    names += entry.path().filename().string() + " ";
    picture = entry.path().string();
  }
  EXPECT_FALSE(picture.empty()) << "no picture of the main window among " << names << run.output;
  EXPECT_TRUE(BarShownAtExit(qiv::kViewToolBar));
  if (!picture.empty()) {
    const control_test::CommandResult white = control_test::RunCommand(
        "convert '" + picture + "' -fill black +opaque white -format '%[fx:mean]' info:");
    ASSERT_EQ(white.status, 0) << "ImageMagick's convert is needed: " << white.output;
    EXPECT_LT(std::stod(white.output), 0.02) << "a share of the window was never painted: " << picture;
  }
  if (const char* keep = std::getenv("SUITE_SCREENSHOT_DIR"); keep && *keep && !picture.empty()) {
    std::filesystem::copy_file(picture, std::string(keep) + "/qiv_view_tab.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// "-view" with an RGB file as the program runs: the main window's title,
// which names its pictures, names the file once the program has started.
TEST_F(Road, AViewArgumentOfAnRgbFileIsNamedInTheTitle) {
  const control_test::CommandResult made = control_test::RunCommand(
      "convert -size 160x100 gradient:gold-darkgreen -type TrueColor -depth 8 -density 200 -units PixelsPerInch '" +
      WorkFolder() + "/rgb.tif'");
  ASSERT_EQ(made.status, 0) << "ImageMagick's convert is needed: " << made.output;
  const control_test::CommandResult run = RunQiv("-view rgb.tif");
  ExpectCleanExit(run);
  std::string names;
  bool named = false;
  for (const auto& entry : std::filesystem::directory_iterator(Snapshots())) {
    const std::string name = entry.path().filename().string();
    names += name + " ";
    named = named || name.find("rgb.tif") != std::string::npos;
  }
  EXPECT_TRUE(named) << "no picture of a window titled with the file among " << names;
}
