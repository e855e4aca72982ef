// The standard icons of LoadIconA with a null module: one lasting handle per
// icon, each with a picture of its own kind (the colours at points of it).
#include <QImage>
#include <set>

#include "pf/gdi_qt.h"
#include "ui_test_support.h"

namespace {

// Loads the standard icons with a null module and checks both their pictures and their handles.
// PictureOf turns an icon id into an image, HueOf reduces a pixel to a coarse kind, and the first
// test compares the kinds at chosen points, so a slightly different shade still passes. The second
// test compares handles only.
enum class Hue { Clear, White, Black, Red, Yellow, Blue };

// The alpha test has to come first, since a transparent pixel stored as 0,0,0 would otherwise
// count as black. The colour ranges do not overlap: 255,255,0 fails white on its blue part and
// ends as yellow.
Hue HueOf(QRgb pixel) {
  if (qAlpha(pixel) < 128) return Hue::Clear;
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  if (r > 200 && g > 200 && b > 200) return Hue::White;
  if (r < 60 && g < 60 && b < 60) return Hue::Black;
  if (r > 150 && g > 150 && b < 100) return Hue::Yellow;
  if (r > 150 && g < 80 && b < 80) return Hue::Red;
  if (b > 150 && r < 80) return Hue::Blue;
  return Hue::Clear;  // a mixed colour: none of the kinds
}

QImage PictureOf(LPCSTR id) {
  PfIconData data;
  // A failed lookup gives a null image of size 0 by 0, which the caller's size check catches
  // before a pixel is read.
  if (!PfGetIconData(LoadIconA(nullptr, id), &data)) return QImage();
  return data.image;
}

TEST(StandardIcons, EachKindHasItsOwnPicture) {
  struct Spot {
    int x, y;
    Hue hue;
  };
  struct Case {
    const char* what;
    LPCSTR id;
    std::vector<Spot> spots;
  };
  const Case cases[] = {
      {"error: a white cross on red", IDI_ERROR, {{6, 16, Hue::Red}, {16, 16, Hue::White}, {11, 11, Hue::White}}},
      {"warning: a black mark on a yellow triangle", IDI_WARNING,
       {{16, 15, Hue::Black}, {16, 24, Hue::Black}, {10, 26, Hue::Yellow}, {4, 6, Hue::Clear}}},
      {"information: a white i on blue", IDI_INFORMATION,
       {{6, 16, Hue::Blue}, {16, 9, Hue::White}, {16, 20, Hue::White}, {12, 9, Hue::Blue}}},
      {"question: a white question mark on blue", IDI_QUESTION,
       {{6, 16, Hue::Blue}, {16, 25, Hue::White}, {20, 11, Hue::White}, {16, 22, Hue::Blue}}},
      {"application: a window with a blue title", IDI_APPLICATION,
       {{10, 7, Hue::Blue}, {16, 20, Hue::White}, {16, 30, Hue::Clear}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage image = PictureOf(c.id);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(HueOf(image.pixel(0, 0)), Hue::Clear) << "the corners are transparent";
    for (const Spot& s : c.spots) {
      EXPECT_EQ(HueOf(image.pixel(s.x, s.y)), s.hue) << "at " << s.x << "," << s.y;
    }
  }
}

TEST(StandardIcons, HandlesLastAndNamesOfTheSameIconAgree) {
  EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), LoadIconA(nullptr, IDI_ERROR));
  EXPECT_EQ(LoadIconA(nullptr, IDI_EXCLAMATION), LoadIconA(nullptr, IDI_WARNING));
  EXPECT_EQ(LoadIconA(nullptr, IDI_ASTERISK), LoadIconA(nullptr, IDI_INFORMATION));
  std::set<HICON> handles;
  for (LPCSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
    HICON icon = LoadIconA(nullptr, id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, id), icon) << "the same handle every time";
    handles.insert(icon);
  }
  // The set drops duplicates, so five entries mean that no two of the five ids share a handle.
  EXPECT_EQ(handles.size(), 5u);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32600)), nullptr) << "no such standard icon";
}

}  // namespace
