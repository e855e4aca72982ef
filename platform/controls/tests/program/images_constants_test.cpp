// Images of the module's resources, and the constants the resource
// compiler supplies held against the platform's own.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "controls_test_support.h"
#include "dialog_ids.h"
#include "pf/gdi_qt.h"
#include "pf/module.h"
#include "pf/win_errors.h"
#include "rc_script.h"

namespace {

// Loads bitmaps, icons and cursors from the program module's resources and from a file, then
// checks sizes, pixels and hot spots through the platform layer's own accessors. A separate test
// looks constants up by name in the resource compiler and compares them with the macros this code
// is compiled with. The tests share no fixture or state, so they can run in any order. Their
// expected values depend on the exact pixels behind the resource ids, so a changed test image
// needs changed numbers here.
TEST(ResourceImages, ABitmapKeepsItsPixels) {
  HBITMAP bitmap = LoadBitmapA(PfProgramModule(), MAKEINTRESOURCEA(IDB_CHECK));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  // GetObjectA returns the number of bytes it wrote, so a full-size result shows that the whole
  // structure was filled before its fields are read.
  ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 2);
  const QImage image = PfBitmapImage(bitmap);
  // Top row red, green, blue, black; the bottom row the other way round.
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(3, 1), qRgb(255, 0, 0));
  DeleteObject(bitmap);
  // An id with no bitmap behind it must give null.
  EXPECT_EQ(LoadBitmapA(PfProgramModule(), MAKEINTRESOURCEA(4711)), nullptr);
}

TEST(ResourceImages, IconsAndCursorsAreSharedAndKeepHotSpots) {
  HICON icon = LoadIconA(PfProgramModule(), MAKEINTRESOURCEA(IDI_SPLIT));
  ASSERT_NE(icon, nullptr);
  // A second load must hand back the very same handle, which is what sharing means here. That is
  // also why the icon is not destroyed at the end of the test, unlike the bitmap above.
  EXPECT_EQ(LoadIconA(PfProgramModule(), MAKEINTRESOURCEA(IDI_SPLIT)), icon);
  PfIconData data;
  ASSERT_TRUE(PfGetIconData(icon, &data));
  // The 16-pixel icon scaled to the platform's icon size: blue left half.
  EXPECT_EQ(data.image.width(), GetSystemMetrics(SM_CXICON));
  // Both samples lie a little inside the image, near its left and right edges, so the check holds
  // at whatever size the icon was scaled to. For a 32-pixel icon they are x = 2 and x = 29.
  EXPECT_EQ(qBlue(data.image.pixel(2, 2)), 255);
  EXPECT_EQ(qRed(data.image.pixel(data.image.width() - 3, 2)), 255);

  HCURSOR cursor = LoadCursorA(PfProgramModule(), MAKEINTRESOURCEA(IDC_DIAGONAL));
  ASSERT_NE(cursor, nullptr);
  ASSERT_TRUE(PfGetIconData(cursor, &data));
  EXPECT_TRUE(data.isCursor);
  // The hot spot must grow with the image. With a 32-pixel cursor metric the scale is 2, so the
  // point (3, 9) is expected at (6, 18). The division is whole, so the expectation assumes a
  // metric that is a multiple of 16.
  const int scale = GetSystemMetrics(SM_CXCURSOR) / 16;
  EXPECT_EQ(data.xHotspot, 3 * scale);
  EXPECT_EQ(data.yHotspot, 9 * scale);
  // At its own size.
  HANDLE small = LoadImageA(PfProgramModule(), MAKEINTRESOURCEA(IDC_DIAGONAL), IMAGE_CURSOR, 16, 16, 0);
  // The same data object is filled again, so from here on it describes the cursor loaded at 16 x
  // 16, where the hot spot must come back unscaled.
  ASSERT_TRUE(PfGetIconData(static_cast<HICON>(small), &data));
  EXPECT_EQ(data.xHotspot, 3);
  EXPECT_EQ(data.image.width(), 16);
  EXPECT_EQ(qAlpha(data.image.pixel(1, 0)), 0);  // the mask's transparent part
  EXPECT_EQ(qAlpha(data.image.pixel(5, 5)), 255);
}

TEST(ResourceImages, ImagesLoadFromFilesToo) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/one.bmp";
  // A 1 x 1 bitmap file, 24 bits, one green pixel.
  const unsigned char file[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                1,   0,   24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0,   0,   0,   255, 0, 0};
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before LoadImageA opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
  // With LR_LOADFROMFILE the second argument is a path and no module is needed. Zero for width and
  // height keeps the file's own size.
  HANDLE bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PfBitmapImage(static_cast<HBITMAP>(bitmap)).pixel(0, 0), qRgb(0, 255, 0));
  DeleteObject(bitmap);
  EXPECT_EQ(LoadImageA(nullptr, (path + ".missing").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

// The constants of the platform headers that resource scripts include must
// be the values the controls and windows use.
TEST(SuppliedHeaders, ConstantsMatchThePlatform) {
  // Pairs the spelling given to the lookup with the value the macro has in this program.
  // IDC_STATIC needs its cast because a negative constant would be a narrowing error inside the
  // braces.
  const struct {
    const char* name;
    std::uint32_t value;
  } constants[] = {
      {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD}, {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED},
      {"WS_CAPTION", WS_CAPTION}, {"WS_BORDER", WS_BORDER}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL},
      {"WS_SYSMENU", WS_SYSMENU}, {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP},
      {"WS_TABSTOP", WS_TABSTOP}, {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW}, {"WS_POPUPWINDOW", WS_POPUPWINDOW},
      {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE}, {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
      {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT}, {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
      {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_SETFONT", DS_SETFONT}, {"DS_CENTER", DS_CENTER},
      {"DS_CONTROL", DS_CONTROL}, {"DS_NOFAILCREATE", DS_NOFAILCREATE}, {"DS_SHELLFONT", DS_SHELLFONT},
      {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_MULTILINE", ES_MULTILINE}, {"ES_READONLY", ES_READONLY},
      {"ES_NUMBER", ES_NUMBER}, {"ES_WANTRETURN", ES_WANTRETURN}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
      {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
      {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_OWNERDRAW", BS_OWNERDRAW}, {"BS_AUTO3STATE", BS_AUTO3STATE},
      {"SS_ICON", SS_ICON}, {"SS_BITMAP", SS_BITMAP}, {"SS_NOTIFY", SS_NOTIFY}, {"SS_SUNKEN", SS_SUNKEN},
      {"SS_ETCHEDHORZ", SS_ETCHEDHORZ}, {"SS_OWNERDRAW", SS_OWNERDRAW}, {"CBS_DROPDOWN", CBS_DROPDOWN},
      {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST}, {"CBS_SORT", CBS_SORT}, {"LBS_NOTIFY", LBS_NOTIFY},
      {"LBS_STANDARD", LBS_STANDARD}, {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL}, {"SBS_VERT", SBS_VERT},
      {"UDS_SETBUDDYINT", UDS_SETBUDDYINT}, {"UDS_ALIGNRIGHT", UDS_ALIGNRIGHT}, {"UDS_AUTOBUDDY", UDS_AUTOBUDDY},
      {"UDS_ARROWKEYS", UDS_ARROWKEYS}, {"UDS_NOTHOUSANDS", UDS_NOTHOUSANDS}, {"TBS_VERT", TBS_VERT},
      {"TBS_AUTOTICKS", TBS_AUTOTICKS}, {"TBS_BOTH", TBS_BOTH}, {"PBS_SMOOTH", PBS_SMOOTH},
      {"TCS_MULTILINE", TCS_MULTILINE}, {"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDHELP", IDHELP},
      {"IDC_STATIC", static_cast<std::uint32_t>(IDC_STATIC)}, {"VK_F1", VK_F1}, {"VK_RETURN", VK_RETURN},
      {"VK_DELETE", VK_DELETE}, {"VK_ESCAPE", VK_ESCAPE}, {"VK_NUMPAD0", VK_NUMPAD0},
  };
  for (const auto& c : constants) {
    // The lookup returns an optional, so an unknown name can be told apart from a constant whose
    // value is 0.
    const std::optional<std::uint32_t> supplied = pfrc::BuiltinConstant(c.name);
    // A missing name ends the test, since the value is dereferenced next. A wrong value is merely
    // recorded, so one run can report several mismatches.
    ASSERT_TRUE(supplied.has_value()) << c.name;
    EXPECT_EQ(*supplied, c.value) << c.name;
  }
}

// check.bmp: top row red, green, blue, black; the bottom row the other way
// round.
TEST(ResourceImages, AMappedBitmapReplacesEachColourOnce) {
  // An empty map stands for passing no map at all. Just the top row is listed, because the bottom
  // row is its mirror image.
  struct Case {
    const char* what;
    std::vector<COLORMAP> map;
    QRgb topRow[4];
  };
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
  // COLORREF and QRgb keep red and blue in opposite places, so the colour is converted channel by
  // channel rather than compared as a number.
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const QRgb buttonText = qRgb(GetRValue(text), GetGValue(text), GetBValue(text));
  // In the first case a red pixel must end up green. If the second entry were applied to the
  // result of the first, it would go on to blue and the row would read blue, blue, blue, black.
  const Case cases[] = {
      {"red to green and green to blue: no chain", {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 255, 0), RGB(0, 0, 255)}},
       {green, blue, blue, black}},
      {"a colour the bitmap lacks changes nothing", {{RGB(1, 2, 3), RGB(4, 5, 6)}}, {red, green, blue, black}},
      {"no map: black becomes the button text colour", {}, {red, green, blue, buttonText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case is const, while the call takes a pointer to non-const entries, so it gets a copy.
    std::vector<COLORMAP> map = c.map;
    // A null map with a count of 0 asks for the default mapping, which the last case relies on.
    HBITMAP bitmap = CreateMappedBitmap(PfProgramModule(), IDB_CHECK, 0, map.empty() ? nullptr : map.data(),
                                        static_cast<int>(map.size()));
    ASSERT_NE(bitmap, nullptr);
    const QImage image = PfBitmapImage(bitmap);
    // The size must be right before pixels are read by fixed coordinates.
    ASSERT_EQ(image.size(), QSize(4, 2));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixel(x, 0), c.topRow[x]) << "at " << x;
    EXPECT_EQ(image.pixel(0, 1), c.topRow[3]) << "the bottom row too";
    DeleteObject(bitmap);
  }
  EXPECT_EQ(CreateMappedBitmap(PfProgramModule(), 4711, 0, nullptr, 0), nullptr);
  // The error code is read straight after the failed call, before another call can replace it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace
