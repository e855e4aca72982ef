// The Feature tab's road with the real viewer and LUT controls registered in
// the test's registry, offscreen: an RGB TIFF made by ImageMagick is opened
// on the View tab, a LUT of 64 adaptive colours is created through the
// Create dialog, picked, merged, undone, saved and read back, and closing
// the program over a modified LUT asks first.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "basekit_lutfile.h"
#include "control_test_support.h"
#include "fake_control_support.h"
#include "huekit_colorhist.h"
#include "lut_create_dialog.h"
#include "qiv_test_support.h"
#include "road_support.h"
#include "scripted_message_boxes.h"
#include "temp_folder.h"
#include "views/feature_command_ids.h"
#include "whole_file.h"
#include "window_picture.h"
#include "qiv_test_access.h"

namespace {

using qiv_test::PostClick;

// The file name field of the file dialog.
constexpr int kFileNameField = 0x0480;  // edt1

using qiv_road::Quoted;

// The LUT of a control's handle id; null for none.
ColorHist* LutOf(LONG id) { return id != 0 ? ColorHistFromId(static_cast<DWORD>(id)) : nullptr; }

// The 256 entry colours of a LUT.
std::vector<int> Entries(ColorHist* lut) {
  std::vector<int> colours;
  for (int i = 0; i < 256; ++i) {
    int r = 0, g = 0, b = 0;
    ColorHistGetIndexRgb(lut, &r, &g, &b, i);
    colours.push_back((r << 16) | (g << 8) | b);
  }
  return colours;
}

// A LUT file as the format states it: magic and version lines, the palette
// size and its colour lines, a record count and the 32768-byte colour map
// up to the end of the file. Empty `error` when it parses.
struct LutFileFacts {
  std::string error;
  std::string magic, version;
  int paletteLines = 0;
  std::vector<int> palette;  // 0xRRGGBB of each line
  std::set<int> mapIndexes;
};

LutFileFacts ParseLutFile(const std::string& path) {
  LutFileFacts facts;
  const std::string data = suite_test::ReadWholeFile(path);
  std::size_t at = 0;
  const auto line = [&](std::string& out) {
    const std::size_t end = data.find("\r\n", at);
    if (end == std::string::npos) return false;
    out = data.substr(at, end - at);
    at = end + 2;
    return true;
  };
  std::string count, text;
  if (!line(facts.magic) || !line(facts.version) || !line(count)) return facts.error = "no header", facts;
  const int palette = std::atoi(count.c_str());
  for (int i = 0; i < palette; ++i) {
    int r = -1, g = -1, b = -1;
    if (!line(text) || std::sscanf(text.c_str(), "%d %d %d", &r, &g, &b) != 3) return facts.error = "palette", facts;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return facts.error = "colour out of range", facts;
    ++facts.paletteLines;
    facts.palette.push_back((r << 16) | (g << 8) | b);
  }
  if (!line(text) || std::atoi(text.c_str()) != 0) return facts.error = "record count", facts;
  if (data.size() - at != 32768) return facts.error = "map of " + std::to_string(data.size() - at) + " bytes", facts;
  for (std::size_t i = at; i < data.size(); ++i) facts.mapIndexes.insert(static_cast<unsigned char>(data[i]));
  return facts;
}

// The tabbed frame hosting the build's own viewer and LUT controls (the
// fakes play only the controls not built).
struct BuiltControlParts : qiv_test::TabbedFrameParts {
  void RegisterControls() override {
    ASSERT_NO_FATAL_FAILURE(qiv_test::RegisterFakeControls());
    ASSERT_NO_FATAL_FAILURE(qiv_road::RegisterBuiltControls());
  }
};

class FeatureRoad : public control_test::RegisteredModuleTest {
 protected:
  FeatureRoad() : RegisteredModuleTest(QIV_FAKE_CONTROLS) {}
  void SetUp() override {
    RegisteredModuleTest::SetUp();
    parts.Build();
    frame = parts.frame;
    feature = frame->FeatureView();
    image = frame->ImageView();
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(qiv_test::Peek(feature).m_histogramCreated, 1);
    ASSERT_EQ(qiv_test::Peek(feature).m_cubeCreated, 1);
    ASSERT_EQ(qiv_test::Peek(feature).m_pyramidCreated, 1);
  }
  void TearDown() override {
    parts.Drop();
    RegisteredModuleTest::TearDown();
  }

  // An RGB TIFF of many colours made by ImageMagick, opened on the View tab.
  void OpenRgbImage() {
    const std::string path = folder.path() + "/road_rgb.tif";
    const control_test::CommandResult made = control_test::RunCommand(
        "convert -size 96x64 -seed 7 plasma:fractal -depth 8 -type TrueColor -density 200 -units PixelsPerInch " +
        Quoted(path));
    ASSERT_EQ(made.status, 0) << "ImageMagick's convert is needed: " << made.output;
    qiv_test::Peek(image).m_strDroppedPath = path.c_str();
    ASSERT_EQ(qiv_test::Peek(image).m_bCreated, 1);
    ASSERT_TRUE(qiv_test::Peek(image).m_wndViewer.m_hWnd != nullptr);
    image->OpenImage(kOpenDropped);
    ASSERT_EQ(qiv_test::Peek(image).m_bImageOpen, 1);
    ASSERT_TRUE(image->CanCreateLut());
    image->UpdateFeatureTab(kFeatureTabEnable);
  }

  // LUT create (3069) of the LUT menu with the Create dialog set to
  // `colours` adaptive colours.
  void CreateAdaptiveLut(int colours) {
    ASSERT_EQ(qiv_test::CreateAdaptiveLut(colours, [&] { frame->SendMessage(WM_COMMAND, qiv::kLutCreate); }), "")
        << "the Create dialog stopped";
  }

  // The LUT menu's save with `path` typed into the save dialog.
  void SaveLutAs(const std::string& path) {
    const bool shown = control_test::DriveModal(
        "the LUT save dialog",
        [&](HWND active) {
          if (!active || !::GetDlgItem(active, kFileNameField)) return false;
          ::SetDlgItemTextA(active, kFileNameField, path.c_str());
          PostClick(active, IDOK);
          return true;
        },
        [&] {
          // The LUT menu offers the save, and its click sends the command
          // to the main frame.
          qiv_test::RecordedUpdate offered;
          offered.m_nID = qiv::kLutSave;
          ASSERT_TRUE(frame->OnCmdMsg(qiv::kLutSave, CN_UPDATE_COMMAND_UI, &offered, nullptr));
          ASSERT_EQ(offered.enabled, TRUE) << "the LUT menu's save is grey";
          frame->SendMessage(WM_COMMAND, MAKEWPARAM(qiv::kLutSave, 0), 0);
        });
    ASSERT_TRUE(shown) << "no save dialog";
  }

  int UsedColours(LONG handle) {
    ColorHist* lut = LutOf(handle);
    return lut ? ColorHistGetUsedPalColors(lut) : -1;
  }

  void Picture(HWND window, const char* name) {
    qiv_test::Pump();
    const WindowPictureFacts facts = SaveWindowPicture(window, name);
    EXPECT_TRUE(facts.saved) << facts.path;
    EXPECT_GT(facts.colours, 4) << name;
  }

  suite_test::TempFolder folder{"qiv-feature-road"};
  BuiltControlParts parts;
  CMainFrame* frame = nullptr;
  COcxHistogram* feature = nullptr;
  COcxView* image = nullptr;
};

}  // namespace

TEST_F(FeatureRoad, ALutIsCreatedEditedSavedAndGuardedOnClose) {
  ASSERT_NO_FATAL_FAILURE(OpenRgbImage());
  suite_test::ScriptedMessageBoxes boxes(IDCANCEL);
  ASSERT_NO_FATAL_FAILURE(CreateAdaptiveLut(64));
  EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.boxes[0].text : "");
  ASSERT_EQ(qiv_test::Peek(feature).m_lutValid, 1);

  // The three controls show the same 64 colours, each in a LUT of its own.
  const LONG histogram = qiv_test::Peek(feature).m_histogram.GetLutHandle();
  const LONG cube = qiv_test::Peek(feature).m_cube.GetLutHandle();
  const LONG pyramid = qiv_test::Peek(feature).m_pyramid.GetLutHandle();
  EXPECT_EQ(UsedColours(histogram), 64);
  EXPECT_EQ(UsedColours(cube), 64);
  EXPECT_EQ(UsedColours(pyramid), 64);
  EXPECT_NE(histogram, cube);
  EXPECT_NE(cube, pyramid);
  if (LutOf(histogram) && LutOf(cube) && LutOf(pyramid)) {
    EXPECT_EQ(Entries(LutOf(histogram)), Entries(LutOf(cube)));
    EXPECT_EQ(Entries(LutOf(histogram)), Entries(LutOf(pyramid)));
  }
  EXPECT_EQ(UsedColours(qiv_test::Peek(image).m_wndViewer.GetLutHandle()), 64) << "the viewer shows the new LUT";

  // The histogram display, and a click in Pick Color mode makes a colour
  // current.
  feature->ShowHistogram();
  qiv_test::Pump();
  qiv_test::Peek(feature).m_selectedColor[3] = -1;
  feature->SendMessage(WM_COMMAND, qiv::kLutPick);
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, 7);
  CRect bars;
  qiv_test::Peek(feature).m_histogram.GetClientRect(&bars);
  for (int x = 4; x < bars.Width() && qiv_test::Peek(feature).m_selectedColor[3] == -1; x += 3) {
    const LPARAM at = MAKELPARAM(x, bars.Height() - 8);
    qiv_test::Peek(feature).m_histogram.SendMessage(WM_MOUSEMOVE, 0, at);
    qiv_test::Peek(feature).m_histogram.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    qiv_test::Peek(feature).m_histogram.SendMessage(WM_LBUTTONUP, 0, at);
  }
  EXPECT_NE(qiv_test::Peek(feature).m_selectedColor[3], -1) << "no click made a colour current";
  const std::string colorInfo = static_cast<LPCSTR>(qiv_test::Peek(frame).m_wndViewStatusBar.GetPaneText(2));
  EXPECT_EQ(colorInfo.rfind("I:", 0), 0u) << colorInfo;
  Picture(frame->m_hWnd, "qiv_feature_histogram.png");

  // The colour wheel display with its separator.
  feature->ShowColorWheel();
  Picture(frame->m_hWnd, "qiv_feature_color_wheel.png");

  // Two colours picked in the viewer in merge mode are merged by execute,
  // and undo brings them back.
  feature->SendMessage(WM_COMMAND, qiv::kLutMerge);
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, 4);
  EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, 4);
  ColorHist* lut = LutOf(qiv_test::Peek(feature).m_histogram.GetLutHandle());
  ASSERT_NE(lut, nullptr);
  int colours[2][3] = {};
  for (int k = 0; k < 2; ++k) ColorHistGetIndexRgb(lut, &colours[k][0], &colours[k][1], &colours[k][2], k);
  for (const auto& c : colours) image->OnColorPicked(c[0], c[1], c[2]);
  feature->SendMessage(WM_COMMAND, qiv::kLutApply);
  // The colour made current by the click above is selected too.
  const int merged = UsedColours(qiv_test::Peek(feature).m_histogram.GetLutHandle());
  EXPECT_LT(merged, 64);
  EXPECT_GE(merged, 62);
  EXPECT_EQ(UsedColours(qiv_test::Peek(feature).m_cube.GetLutHandle()), merged) << "the merge reaches the Cube";
  EXPECT_EQ(UsedColours(qiv_test::Peek(image).m_wndViewer.GetLutHandle()), merged) << "and the viewer";
  feature->SendMessage(WM_COMMAND, qiv::kLutUndo);
  EXPECT_EQ(UsedColours(qiv_test::Peek(feature).m_histogram.GetLutHandle()), 64);

  // LUT save writes a file that basekit and an independent reading agree on.
  ASSERT_TRUE(feature->IsLutModified(kLutControlOption));
  const std::string saved = folder.path() + "/road.lut";
  ASSERT_NO_FATAL_FAILURE(SaveLutAs(saved));
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_FALSE(feature->IsLutModified(kLutControlOption));
  {
    CXLutFile file(saved.c_str(), CFile::modeRead);
    ColorHist* read = nullptr;
    ASSERT_TRUE(file.Read(read));
    // The file's map sends every colour to the entry the Histogram's LUT does.
    ColorHist* shown = LutOf(qiv_test::Peek(feature).m_histogram.GetLutHandle());
    ASSERT_NE(shown, nullptr);
    int differing = 0;
    for (int j = 0; j < 32768; j += 97) {
      const int r = (j >> 7) & 0xF8, g = (j >> 2) & 0xF8, b = (j & 0x1F) << 3;
      differing += ColorHistGetColorMap(read, r, g, b) != ColorHistGetColorMap(shown, r, g, b) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    ColorHistDestroy(read);
  }
  const LutFileFacts facts = ParseLutFile(saved);
  EXPECT_EQ(facts.error, "");
  EXPECT_EQ(facts.magic, "BRIXAL-LUT");
  EXPECT_EQ(facts.version, "0402");
  EXPECT_EQ(facts.paletteLines, 256);
  EXPECT_EQ(facts.mapIndexes.size(), 64u) << "the map uses the 64 colours";
  // The 64 palette lines the map uses carry the LUT's colours.
  if (ColorHist* shown = LutOf(qiv_test::Peek(feature).m_histogram.GetLutHandle()); shown && facts.error.empty()) {
    const std::vector<int> entries = Entries(shown);
    std::set<int> colours;
    for (int index : facts.mapIndexes) {
      EXPECT_EQ(facts.palette[index], entries[index]) << "palette line " << index;
      colours.insert(facts.palette[index]);
    }
    EXPECT_EQ(colours.size(), 64u);
  }

  // A modified LUT: closing the program asks, and Cancel keeps everything.
  feature->SendMessage(WM_COMMAND, qiv::kLutMerge);
  image->OnColorPicked(colours[0][0], colours[0][1], colours[0][2]);
  image->OnColorPicked(colours[1][0], colours[1][1], colours[1][2]);
  feature->SendMessage(WM_COMMAND, qiv::kLutApply);
  ASSERT_TRUE(feature->IsLutModified(kLutControlOption));
  qiv_test::Peek(image).m_bAskSave = 0;
  const int asked = boxes.Count();
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(boxes.Count(), asked + 1) << "closing asks about the LUT";
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_EQ(frame->FeatureView(), feature);
  EXPECT_TRUE(feature->IsLutModified(kLutControlOption));
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramHasLut, 1);
  EXPECT_EQ(qiv_test::Peek(image).m_bImageOpen, 1);
  EXPECT_EQ(UsedColours(qiv_test::Peek(image).m_wndViewer.GetLutHandle()), UsedColours(qiv_test::Peek(feature).m_histogram.GetLutHandle()))
      << "the viewer keeps the edited LUT";

  // The View tab in a LUT mode keeps the Feature toolbar, and the colour
  // the Histogram reports shows in the status bar there.
  feature->SendMessage(WM_COMMAND, qiv::kLutNormalMode);
  frame->SendMessage(WM_COMMAND, qiv::kMainView);
  EXPECT_EQ(qiv_test::Peek(feature).m_displayKind, kDisplayMainView);
  EXPECT_EQ(qiv_test::Peek(parts.app).m_activeControlId, qiv::kFeatureTab);
  EXPECT_TRUE(image->IsWindowVisible());
  EXPECT_FALSE(feature->IsWindowVisible());
  frame->SendMessage(WM_COMMAND, qiv::kLutPick);
  EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, 7);
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, 7);
  EXPECT_TRUE(qiv_test::Peek(frame).m_wndFeatureBar.IsWindowVisible());
  qiv_test::Peek(feature).m_histogram.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(bars.Width() / 2, bars.Height() - 8));
  const std::string viewInfo = static_cast<LPCSTR>(qiv_test::Peek(frame).m_wndViewStatusBar.GetPaneText(2));
  EXPECT_EQ(viewInfo.rfind("I:", 0), 0u) << viewInfo;
  Picture(frame->m_hWnd, "qiv_feature_view_tab.png");
}
