// qiv as an operator uses it under a real X server with a window manager
// (x_server_support.h), driven only through what a person has: menus opened
// from the keyboard and their items chosen by mnemonic, toolbar buttons and
// tabs clicked where the screen shows them (the buttons found by their
// pictures), and keys typed into the focused control. Pictures of the
// screen are saved on the way.
//
// The image road: a TIFF the image library refuses is named with the
// library's reason in a message box with a modal dialog's title bar; a TIFF
// is opened, zoomed by the zoom box, a toolbar button, the menu, the zoom
// tool and a key; saved as a Windows bitmap (ImageMagick reads it at the
// same size); printed to the raw queue of a CUPS scheduler of the test's
// own, whose device receives the document; File Exit.
//
// The scan and LUT road: a page of the simulated gen-4 scanner is scanned to
// a file and shown on the View tab; an 8-bit palette image gives no LUT (the
// Feature tab says so); an RGB image gives one on the Feature tab, where the
// Remove edit mode is applied: the histogram shows one colour fewer; File
// Exit.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "cups_peer.h"
#include "scoped_env.h"
#include "stored_page_format.h"
#include "whole_file.h"
#include "x_server_support.h"

// File-local names in a namespace of their own: the unity batches put this
// source beside the other roads.
namespace menu_road_x {

using qiv_road::Quoted;
using qiv_road::ScreenPoint;

// The toolbar resources and the commands the roads click.
enum ToolbarResource : unsigned { kStandardBar = 70, kFeatureBar = 73, kScanBar = 75, kViewBar = 77 };
enum Command : unsigned {
  kHelp = 57670,
  kZoomIn = 3144,
  kZoomSelect = 3147,
  kScan = 3088,
  kScanToFile = 3226,
  kLutCreate = 3069,
  kLutApply = 3048,
  kLutRemoveColours = 3058,
  kHistogramDisplay = 3050,
};

// The tabs of the main window.
enum Tab : int { kViewTab = 1, kFeatureTab = 2 };

// The image the image road opens: a gradient with no grey in it, of a size
// that stays inside the view when shown four times as large.
constexpr int kImageWidth = 160;
constexpr int kImageHeight = 100;
// The page of the simulated scanner.
constexpr int kPageWidth = 64;
constexpr int kPageHeight = 40;
constexpr int kRgbScanMode = 1007;
// The colours of the LUT the LUT road creates.
constexpr int kLutColours = 32;

// The parts of the main window around its view: the menu bar and toolbars
// above it, the tab strip and status bar below it, the scroll bars right.
constexpr int kAboveTheView = 100;
constexpr int kBelowTheView = 70;
constexpr int kRightOfTheView = 30;
constexpr int kLeftOfTheView = 5;
// Around the middle of a tab: its picture and label.
constexpr int kTabLabelWidth = 60;
constexpr int kTabLabelHeight = 14;

class MenuRoadX : public qiv_road::XRoadTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(XRoadTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(Convert("-size " + std::to_string(kPageWidth) + "x" + std::to_string(kPageHeight) +
                                        " gradient:gold-darkgreen -type TrueColor -depth 8",
                                    "page.ppm"));
    std::ofstream(WorkFolder() + "/simbus.conf")
        << "adapter 0 sparrow\nscanner 0:3 preset=gen4-colour image=" + WorkFolder() + "/page.ppm\n";
    ASSERT_NO_FATAL_FAILURE(scan_test::StorePageFormat(
        {"Software\\Bxl\\Qiv", "EMULATED G4 CLR ", kPageWidth, kPageHeight, 300, kRgbScanMode}));
  }

  // A scheduler of the test's own with one raw queue, whose device is a
  // file; the program finds it through CUPS_SERVER, which is the test's
  // for the test's life.
  void StartPrintQueue() {
    std::string why;
    ASSERT_TRUE(printQueue.Start(why)) << why;
  }
  // Until the image file at `path` is whole: ImageMagick reads it at
  // `width` x `height`.
  static ::testing::AssertionResult WaitForImageFile(const std::string& path, int width, int height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    std::string read;
    ::testing::AssertionResult whole = suite_test::WaitUntil("ImageMagick to read " + path + " as " + size, [&] {
      read = Identify(path);
      return read == size;
    });
    return whole ? whole : whole << "; identify says: " << read;
  }
  // Pictures are taken once the screen holds still.
  void Picture(const std::string& name) {
    EXPECT_TRUE(WaitForStillScreen("the screen to settle for " + name));
    SaveScreen(name);
  }
  // Where the image lies in the view's pixels: the columns and rows that
  // hold anything but the view's background (the colour at its top left);
  // empty (right < left) when there is none.
  struct Extent {
    int left, top, right, bottom;
  };
  static Extent ImageIn(const qiv_road::RgbPixels& view) {
    const uint8_t* background = view.rgb.data();
    Extent e{view.width, view.height, -1, -1};
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        const uint8_t* pixel = &view.rgb[3 * (static_cast<std::size_t>(y) * view.width + x)];
        if (std::equal(background, background + 3, pixel)) continue;
        e.left = std::min(e.left, x), e.right = std::max(e.right, x);
        e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
      }
    }
    return e;
  }
  // How wide the image shows on the View tab.
  int ImageWidthOnScreen() const {
    qiv_road::RgbPixels view;
    if (!ViewOnScreen(&view)) return -1;
    const Extent e = ImageIn(view);
    return e.right < e.left ? 0 : e.right - e.left + 1;
  }
  // The pixels of the view on the screen.
  bool ViewOnScreen(qiv_road::RgbPixels* view) const {
    const int left = Geometry("X") + kLeftOfTheView;
    const int top = Geometry("Y") + kAboveTheView;
    return qiv_road::PixelsOfPpm(ScreenPixels(left, top, Geometry("WIDTH") - kLeftOfTheView - kRightOfTheView,
                                              Geometry("HEIGHT") - kAboveTheView - kBelowTheView),
                                 view);
  }
  // The middle of the view on the screen, where the image is centred.
  ScreenPoint ViewMiddle() const {
    return ScreenPoint{Geometry("X") + (kLeftOfTheView + Geometry("WIDTH") - kRightOfTheView) / 2,
                       Geometry("Y") + (kAboveTheView + Geometry("HEIGHT") - kBelowTheView) / 2};
  }
  // Until the image shows as wide as `done` wants it; its width then.
  int WaitForImageWidth(const std::string& what, const std::function<bool(int)>& done) const {
    int width = -1;
    const ::testing::AssertionResult came = suite_test::WaitUntil(what, [&] {
      width = ImageWidthOnScreen();
      return done(width);
    });
    EXPECT_TRUE(came) << "the image shows " << width << " pixels wide";
    return width;
  }
  // The bars of the Feature tab's histogram display: from its bottom up,
  // the rows of the colour swatches, a gap of background, then the bars
  // standing on their baseline, each crossed by the row just above it.
  int HistogramBars() const {
    qiv_road::RgbPixels view;
    const int top = Geometry("Y") + kAboveTheView;
    if (!qiv_road::PixelsOfPpm(ScreenPixels(Geometry("X"), top, Geometry("WIDTH") - kRightOfTheView,
                                            Geometry("HEIGHT") - kAboveTheView - kBelowTheView),
                               &view)) {
      return -1;
    }
    // What a row shows: how many runs of drawing the background parts.
    const auto runs = [&view](int y) {
      const uint8_t* row = &view.rgb[3 * static_cast<std::size_t>(y) * view.width];
      int count = 0;
      for (int x = 1; x < view.width; ++x) {
        count += std::equal(row + 3 * (x - 1), row + 3 * x, row) && !std::equal(row + 3 * x, row + 3 * x + 3, row);
      }
      return count;
    };
    enum { kBelow, kSwatches, kGap } part = kBelow;
    for (int y = view.height - 1; y >= 0; --y) {
      const int count = runs(y);
      if (part == kBelow && count > 0) part = kSwatches;
      if (part == kSwatches && count == 0) part = kGap;
      if (part == kGap && count > 0) return count;
    }
    return 0;
  }
  // The zoom box of the Standard toolbar, found as a person finds it: it
  // lies between the Help button and the Zoom In button.
  ScreenPoint ZoomBox() const {
    ScreenPoint help, zoomIn;
    EXPECT_TRUE(WaitForToolbarButton(kStandardBar, kHelp, &help));
    EXPECT_TRUE(WaitForToolbarButton(kStandardBar, kZoomIn, &zoomIn));
    return ScreenPoint{(help.x + zoomIn.x) / 2, (help.y + zoomIn.y) / 2};
  }
  // The pixels of the tab `index`'s label and picture.
  std::string TabPixels(int index) const {
    ScreenPoint middle;
    EXPECT_TRUE(FindTab(index, &middle));
    return ScreenPixels(middle.x - kTabLabelWidth / 2, middle.y - kTabLabelHeight / 2, kTabLabelWidth, kTabLabelHeight);
  }
  // The bytes the raw queue's device received.
  std::string PrintedBytes() const { return suite_test::ReadWholeFile(printQueue.Output()); }
  // File > Open, a name typed into its File name box (the dialog looks in
  // the program's current folder, the test's), and Enter.
  void OpenFromTheMenu(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+f", "o"));
    ASSERT_FALSE(WaitForDialog("^Open$", "File > Open to open its dialog").empty()) << Log();
    ASSERT_NO_FATAL_FAILURE(Type(name));
    ASSERT_NO_FATAL_FAILURE(Keys("Return"));
    ASSERT_TRUE(WaitForWindowGone("^Open$", "the Open dialog to close")) << Log();
  }

  // CUPS_SERVER as it was before the test's scheduler named itself there,
  // restored once the scheduler has stopped.
  suite_test::ScopedEnv cupsServer{"CUPS_SERVER", std::getenv("CUPS_SERVER")};
  cups_test::CupsPeer printQueue;
};

TEST_F(MenuRoadX, AnImageIsOpenedZoomedSavedAsABitmapAndPrintedThroughMenusButtonsAndKeys) {
  ASSERT_NO_FATAL_FAILURE(Convert("-size " + std::to_string(kImageWidth) + "x" + std::to_string(kImageHeight) +
                                      " gradient:red-yellow -type TrueColor -depth 8 -density 100 -units PixelsPerInch",
                                  "road.tif"));
  ASSERT_NO_FATAL_FAILURE(Convert("-size 40x30 gradient:red-blue -type TrueColor -depth 8", "refused.tif"));
  ASSERT_NO_FATAL_FAILURE(StartPrintQueue());
  ASSERT_NO_FATAL_FAILURE(StartQiv(true));

  // File > Open of the TIFF the image library refuses: a message box names
  // it with the library's reason, with the title bar of a modal dialog.
  ASSERT_NO_FATAL_FAILURE(OpenFromTheMenu("refused.tif"));
  const std::string box = WaitForDialog("^Road Scanner$", "the message box naming the refused file");
  ASSERT_FALSE(box.empty()) << Log();
  ExpectNoMinimizeOrMaximize(box, "the message box");
  Picture("qiv_menu_road_x_refused_tiff.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowClosed(box, "Enter to close the message box")) << Log();

  // File > Open of the TIFF: the View tab shows it, as large as it is.
  ASSERT_NO_FATAL_FAILURE(OpenFromTheMenu("road.tif"));
  ASSERT_TRUE(WaitForTitle("road.tif")) << Log();
  WaitForImageWidth("the image at its own size", [](int width) { return width == kImageWidth; });
  Picture("qiv_menu_road_x_opened.png");

  // The zoom box: clicked, its list opens; it goes up to 200% and Enter
  // chooses it.
  const ScreenPoint zoomBox = ZoomBox();
  const std::vector<std::string> beforeTheList = VisibleWindows(qiv->pid());
  ASSERT_NO_FATAL_FAILURE(ClickAt(zoomBox));
  ASSERT_FALSE(WaitForNewWindow(beforeTheList, "the zoom box's list to open").empty()) << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("Up Up Up Up Up Return"));
  WaitForImageWidth("the zoom box's 200%", [](int width) { return width == 2 * kImageWidth; });
  Picture("qiv_menu_road_x_zoom_box.png");

  // The Zoom In button of the Standard toolbar, then View > Zoom Out.
  ScreenPoint zoomIn;
  ASSERT_TRUE(WaitForToolbarButton(kStandardBar, kZoomIn, &zoomIn));
  ASSERT_NO_FATAL_FAILURE(ClickAt(zoomIn));
  const int zoomedIn = WaitForImageWidth("the Zoom In button", [](int width) { return width > 2 * kImageWidth; });
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+v", "o"));
  WaitForImageWidth("View > Zoom Out", [&](int width) { return width < zoomedIn; });

  // The zoom tool of the View toolbar: a rectangle dragged over the left
  // half of the image fills the view with it.
  ScreenPoint zoomTool;
  ASSERT_TRUE(WaitForToolbarButton(kViewBar, kZoomSelect, &zoomTool));
  ASSERT_NO_FATAL_FAILURE(ClickAt(zoomTool));
  const int shown = ImageWidthOnScreen();
  const ScreenPoint middle = ViewMiddle();
  ASSERT_EQ(XDo("mousemove " + std::to_string(middle.x - shown / 2 + 4) + " " + std::to_string(middle.y - 20) +
                " mousedown 1 mousemove " + std::to_string(middle.x - shown / 4) + " " + std::to_string(middle.y) +
                " mousemove " + std::to_string(middle.x) + " " + std::to_string(middle.y + 20) + " mouseup 1")
                .status,
            0);
  WaitForImageWidth("the zoom tool's rectangle to fill the view", [&](int width) { return width > 2 * shown; });
  Picture("qiv_menu_road_x_zoom_tool.png");

  // Ctrl+1: the image at its own size again.
  ASSERT_TRUE(WaitForMainWindowActive("the main window to take Ctrl+1"));
  ASSERT_NO_FATAL_FAILURE(Keys("ctrl+1"));
  WaitForImageWidth("Ctrl+1", [](int width) { return width == kImageWidth; });

  // File > Save As: the type Windows Bitmap chosen by its first letter, the
  // name typed; ImageMagick reads the bitmap at the image's size.
  const std::string bitmap = WorkFolder() + "/road.bmp";
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+f", "a"));
  ASSERT_FALSE(WaitForDialog("^Save As$", "File > Save As to open its dialog").empty()) << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("alt+t w alt+n"));
  ASSERT_NO_FATAL_FAILURE(Type("road.bmp"));
  Picture("qiv_menu_road_x_save_as.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowGone("^Save As$", "the Save As dialog to close")) << Log();
  EXPECT_TRUE(WaitForImageFile(bitmap, kImageWidth, kImageHeight)) << Log();

  // Ctrl+P: the print dialog offers the scheduler's raw queue; Enter
  // prints on it, and the queue's device receives the whole document, a
  // page as poppler's pdfinfo reads it.
  ASSERT_TRUE(WaitForMainWindowActive("the main window to take Ctrl+P"));
  ASSERT_NO_FATAL_FAILURE(Keys("ctrl+p"));
  ASSERT_FALSE(WaitForDialog("^印刷$", "Ctrl+P to open the print dialog").empty()) << Log();
  Picture("qiv_menu_road_x_print.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowGone("^印刷$", "Enter to print")) << Log();
  std::string printed;
  EXPECT_TRUE(suite_test::WaitUntil("the whole print job at the raw queue's device",
                                    [&] {
                                      printed = PrintedBytes();
                                      return printed.rfind("%PDF-", 0) == 0 &&
                                             printed.find("%%EOF", printed.size() > 8 ? printed.size() - 8 : 0) !=
                                                 std::string::npos;
                                    }))
      << printed.size() << " bytes arrived\n"
      << printQueue.ErrorLog() << Log();
  const control_test::CommandResult pages = control_test::RunCommand("pdfinfo " + Quoted(printQueue.Output()));
  EXPECT_TRUE(std::regex_search(pages.output, std::regex("\nPages: +1\n"))) << pages.output;

  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

// A grey image of 54 megapixels, opened from the File menu and shown whole
// with View > Whole Image, which draws it from reduced copies of the image
// made in slices of rows on several threads: every row of the picture is the
// image's ramp from black on the left to white on the right, rising without
// a step back and alike from top to bottom.
TEST_F(MenuRoadX, ALargeGreyImageShownWholeIsItsRampInEveryRow) {
  ASSERT_NO_FATAL_FAILURE(Convert("-size 6000x9000 -define gradient:direction=east gradient:black-white "
                                  "-type Grayscale -depth 8 -density 100 -units PixelsPerInch",
                                  "large.tif"));
  ASSERT_NO_FATAL_FAILURE(StartQiv(true));
  ASSERT_NO_FATAL_FAILURE(OpenFromTheMenu("large.tif"));
  ASSERT_TRUE(WaitForTitle("large.tif")) << Log();
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+v", "w"));
  // Whole, the image, taller than wide, is narrower than the view, with the
  // view's background on either side.
  const int viewWidth = Geometry("WIDTH") - kLeftOfTheView - kRightOfTheView;
  const int shown =
      WaitForImageWidth("View > Whole Image", [&](int width) { return width > 0 && width < viewWidth - 20; });
  Picture("qiv_menu_road_x_large_grey_whole.png");

  qiv_road::RgbPixels view;
  ASSERT_TRUE(ViewOnScreen(&view));
  auto at = [&view](int x, int y) { return &view.rgb[3 * (static_cast<std::size_t>(y) * view.width + x)]; };
  const auto [left, top, right, bottom] = ImageIn(view);
  ASSERT_GT(right - left, shown / 2) << "the image on the screen";
  ASSERT_GT(bottom - top, 20) << "the image on the screen";
  // Rows inside the image's edges, from its top to its bottom.
  std::vector<int> reference;
  for (int y = top + 2; y <= bottom - 2; y += std::max(1, (bottom - top) / 12)) {
    SCOPED_TRACE(testing::Message() << "row " << y - top << " of the picture");
    std::vector<int> greys;
    for (int x = left + 2; x <= right - 2; ++x) {
      const uint8_t* p = at(x, y);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "a grey at column " << x - left;
      greys.push_back(p[0]);
    }
    EXPECT_LE(greys.front(), 8);
    EXPECT_GE(greys.back(), 247);
    for (std::size_t x = 1; x < greys.size(); ++x)
      ASSERT_GE(greys[x], greys[x - 1]) << "column " << x << " steps back from " << greys[x - 1];
    if (reference.empty()) reference = greys;
    EXPECT_EQ(greys, reference) << "a row unlike the top one";
  }
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

TEST_F(MenuRoadX, APageScannedToAFileShowsOnTheViewTabAndAnRgbImageGivesALutWithAnEditMode) {
  ASSERT_NO_FATAL_FAILURE(
      Convert("-size 96x64 -seed 3 plasma:fractal -colors 16 -type Palette -depth 8 -density 100 "
              "-units PixelsPerInch",
              "palette.tif"));
  ASSERT_NO_FATAL_FAILURE(
      Convert("-size 96x64 -seed 7 plasma:fractal -type TrueColor -depth 8 -density 100 "
              "-units PixelsPerInch",
              "colours.tif"));
  ASSERT_NO_FATAL_FAILURE(StartQiv(true));

  // Scan > Scan to File once the scanner is ready (its button on the Scan
  // toolbar shows enabled), then the Scan button: the save dialog takes the
  // file's name, and the page is scanned into it.
  ScreenPoint button;
  ASSERT_TRUE(WaitForToolbarButton(kScanBar, kScanToFile, &button));
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+s", "i"));
  ASSERT_TRUE(WaitForToolbarButton(kScanBar, kScan, &button));
  ASSERT_NO_FATAL_FAILURE(ClickAt(button));
  ASSERT_FALSE(WaitForDialog("^Save As$", "the Scan button to ask for the file").empty()) << Log();
  ASSERT_NO_FATAL_FAILURE(Type("scanned.tif"));
  Picture("qiv_menu_road_x_scan_to_file.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  EXPECT_TRUE(WaitForImageFile(WorkFolder() + "/scanned.tif", kPageWidth, kPageHeight)) << Log();

  // A click on the View tab: it shows the scanned file.
  ScreenPoint tab;
  ASSERT_TRUE(FindTab(kViewTab, &tab));
  ASSERT_NO_FATAL_FAILURE(ClickAt(tab));
  WaitForImageWidth("the scanned page on the View tab", [](int width) { return width == kPageWidth; });
  Picture("qiv_menu_road_x_scanned_file.png");
  // The Feature tab as it looks enabled, for an RGB image.
  const std::string featureEnabled = TabPixels(kFeatureTab);

  // An 8-bit palette image gives no LUT: the Feature tab, drawn disabled for
  // it, refuses it with its notice.
  ASSERT_NO_FATAL_FAILURE(OpenFromTheMenu("palette.tif"));
  ASSERT_TRUE(WaitForTitle("palette.tif")) << Log();
  ASSERT_TRUE(suite_test::WaitUntil("the Feature tab to be drawn disabled for the palette image",
                                    [&] { return TabPixels(kFeatureTab) != featureEnabled; }));
  Picture("qiv_menu_road_x_palette_image.png");
  ASSERT_TRUE(FindTab(kFeatureTab, &tab));
  ASSERT_NO_FATAL_FAILURE(ClickAt(tab));
  const std::string notice = WaitForDialog("^Road Scanner$", "the Feature tab's notice for a palette image");
  ASSERT_FALSE(notice.empty()) << Log();
  Picture("qiv_menu_road_x_palette_image_notice.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowClosed(notice, "Enter to close the notice")) << Log();

  // An RGB image: on the Feature tab, LUT > Create with a photo LUT of
  // kLutColours adaptive colours, chosen in its settings from the keyboard.
  ASSERT_NO_FATAL_FAILURE(OpenFromTheMenu("colours.tif"));
  ASSERT_TRUE(WaitForTitle("colours.tif")) << Log();
  ASSERT_TRUE(suite_test::WaitUntil("the Feature tab to be drawn enabled for the RGB image",
                                    [&] { return TabPixels(kFeatureTab) == featureEnabled; }));
  Picture("qiv_menu_road_x_rgb_image.png");
  ASSERT_TRUE(FindTab(kFeatureTab, &tab));
  ASSERT_NO_FATAL_FAILURE(ClickAt(tab));
  // The Feature tab shows its toolbar, whose Create button comes alive.
  ASSERT_TRUE(WaitForToolbarButton(kFeatureBar, kLutCreate, &button));
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+l", "c"));
  const std::string create = WaitForDialog("^LUTの作成$", "LUT > Create to open its dialog");
  ASSERT_FALSE(create.empty()) << Log();
  // The photo choice has the focus; Tab goes on to its settings button.
  ASSERT_NO_FATAL_FAILURE(Keys("Tab space"));
  ASSERT_FALSE(WaitForDialog("^ｱﾀﾞﾌﾟﾃｨﾌﾞ設定$", "the photo LUT's settings").empty()) << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("alt+n Tab"));
  ASSERT_NO_FATAL_FAILURE(Type(std::to_string(kLutColours)));
  Picture("qiv_menu_road_x_lut_settings.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowGone("^ｱﾀﾞﾌﾟﾃｨﾌﾞ設定$", "Enter to close the settings")) << Log();
  // Back from the settings button to the photo choice, where Enter is OK.
  ASSERT_TRUE(WaitForActiveWindow(create, "the Create dialog to be the active window again")) << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("shift+Tab Return"));
  ASSERT_TRUE(WaitForWindowGone("^LUTの作成$", "Enter to create the LUT")) << Log();

  // LUT > Edit Mode > Remove Colors, a click on a colour of the image (the
  // Apply button comes alive), Apply from the Feature toolbar: the
  // histogram display shows the LUT one colour short.
  // The edit modes are offered once the Feature tab holds the new LUT: the
  // Remove Colors button of its toolbar comes alive with the menu's item.
  ASSERT_TRUE(WaitForToolbarButton(kFeatureBar, kLutRemoveColours, &button));
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+l", "e r"));
  // The tool takes the colour the pointer rests on, which the status bar
  // reads out: the pointer moved onto the image, then the click.
  const ScreenPoint colour = ViewMiddle();
  const std::string statusBefore = StatusBarPixels();
  ASSERT_EQ(XDo("mousemove " + std::to_string(colour.x) + " " + std::to_string(colour.y)).status, 0);
  ASSERT_TRUE(suite_test::WaitUntil("the status bar to read out the colour under the pointer",
                                    [&] { return StatusBarPixels() != statusBefore; }));
  ASSERT_NO_FATAL_FAILURE(ClickAt(colour));
  ASSERT_TRUE(WaitForToolbarButton(kFeatureBar, kLutApply, &button));
  Picture("qiv_menu_road_x_lut_remove.png");
  ASSERT_NO_FATAL_FAILURE(ClickAt(button));
  ASSERT_TRUE(WaitForToolbarButton(kFeatureBar, kHistogramDisplay, &button));
  ASSERT_NO_FATAL_FAILURE(ClickAt(button));
  int bars = 0;
  EXPECT_TRUE(suite_test::WaitUntil("the histogram of the edited LUT",
                                    [&] {
                                      bars = HistogramBars();
                                      return bars == kLutColours - 1;
                                    }))
      << bars << " bars";
  Picture("qiv_menu_road_x_lut_histogram.png");
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

}  // namespace menu_road_x
