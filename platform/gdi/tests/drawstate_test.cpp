// DrawState: images and texts drawn at a place, plain, embossed (disabled)
// or in one colour, and items the caller draws itself.
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "gdi_test_support.h"
#include "pf/gdi_qt.h"

namespace {

using Rows = std::vector<std::string>;

const COLORREF kFace = RGB(192, 192, 192);  // COLOR_BTNFACE, the background here

std::map<COLORREF, char> FaceLegend() {
  std::map<COLORREF, char> legend = Legend();
  legend[kFace] = 'F';
  return legend;
}

// A 3 x 2 picture: black top-left, red bottom-middle, white elsewhere. Black
// and red are ink (dark); white is paper.
class Picture {
 public:
  Picture() : canvas_(3, 2, RGB(255, 255, 255)) {
    SetPixel(canvas_.dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(canvas_.dc(), 1, 1, RGB(255, 0, 0));
  }
  LPARAM data() const { return reinterpret_cast<LPARAM>(canvas_.bitmap()); }

 private:
  Canvas canvas_;
};

struct BitmapCase {
  const char* name;
  UINT state;
  int cx, cy;
  bool monoBrush;
  Rows expected;
};

TEST(DrawState, DrawsABitmapPlainEmbossedOrInOneColour) {
  const BitmapCase cases[] = {
      {"plain, at the size given", DSS_NORMAL, 3, 2, false, {"FFFFFF", "FF.WWF", "FFWRWF", "FFFFFF", "FFFFFF"}},
      {"plain, its own size", DSS_NORMAL, 0, 0, false, {"FFFFFF", "FF.WWF", "FFWRWF", "FFFFFF", "FFFFFF"}},
      // The ink in the shadow colour, over its copy in the highlight colour
      // one pixel down and right; the paper is left out.
      {"disabled", DSS_DISABLED, 3, 2, false, {"FFFFFF", "FFgFFF", "FFFgFF", "FFFFWF", "FFFFFF"}},
      {"in the brush's colour", DSS_MONO, 3, 2, true, {"FFFFFF", "FFBFFF", "FFFBFF", "FFFFFF", "FFFFFF"}},
  };
  Picture picture;
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  for (const BitmapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(6, 5, kFace);
    EXPECT_TRUE(DrawStateA(canvas.dc(), c.monoBrush ? blue : nullptr, nullptr, picture.data(), 0, 2, 1, c.cx, c.cy,
                           DST_BITMAP | c.state));
    EXPECT_EQ(canvas.Grid(FaceLegend()), c.expected);
  }
  DeleteObject(blue);
}

// The pixels of `canvas` that are not `background`.
std::set<std::pair<int, int>> Ink(const Canvas& canvas, int width, COLORREF background) {
  const std::vector<COLORREF> pixels = canvas.Pixels();
  std::set<std::pair<int, int>> ink;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != background) ink.emplace(static_cast<int>(i) % width, static_cast<int>(i) / width);
  }
  return ink;
}

// Text drawn without smoothing, so that every pixel is ink or paper.
class CrispFont {
 public:
  CrispFont() {
    LOGFONTA lf{};
    lf.lfHeight = -16;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    font_ = CreateFontIndirectA(&lf);
  }
  ~CrispFont() { DeleteObject(font_); }
  CrispFont(const CrispFont&) = delete;
  CrispFont& operator=(const CrispFont&) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_;
};

constexpr int kTextWidth = 40, kTextHeight = 30;

// The ink of `text` drawn at (4, 3), in a box of cx pixels (0: the text's
// width).
std::set<std::pair<int, int>> TextInk(const char* text, UINT flags, COLORREF background = RGB(255, 255, 255),
                                      int cx = 0) {
  CrispFont font;
  Canvas canvas(kTextWidth, kTextHeight, background);
  SelectObject(canvas.dc(), font.get());
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  EXPECT_TRUE(DrawStateA(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 4, 3, cx, 0, flags));
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  return Ink(canvas, kTextWidth, background);
}

TEST(DrawState, PrefixTextUnderlinesTheCharacterAfterTheAmpersand) {
  const auto plain = TextInk("H", DST_TEXT);
  ASSERT_FALSE(plain.empty());
  const auto prefixed = TextInk("&H", DST_PREFIXTEXT);
  EXPECT_EQ(TextInk("&H", DST_PREFIXTEXT | DSS_HIDEPREFIX), plain) << "a hidden prefix draws the letter alone";
  EXPECT_NE(TextInk("&H", DST_TEXT), plain) << "plain text shows the ampersand";
  // The letter is there as it is without the prefix, and the rest is a line
  // below it.
  EXPECT_TRUE(std::includes(prefixed.begin(), prefixed.end(), plain.begin(), plain.end()));
  int lowest = 0;
  for (const auto& p : plain) lowest = std::max(lowest, p.second);
  std::set<int> underlineRows;
  for (const auto& p : prefixed) {
    if (plain.count(p)) continue;
    EXPECT_GT(p.second, lowest) << "extra ink at " << p.first << "," << p.second << " is not below the letter";
    underlineRows.insert(p.second);
  }
  ASSERT_FALSE(underlineRows.empty()) << "no underline";
  int underlineWidth = 0;
  for (const auto& p : prefixed) underlineWidth += p.second == *underlineRows.begin();
  EXPECT_GE(underlineWidth, 4);
}

TEST(DrawState, RightAlignedTextEndsAtTheBoxsRightEdge) {
  const int cx = 32;  // the box spans x = 4 to 35; the letter is narrower
  for (UINT right : {0u, static_cast<UINT>(DSS_RIGHT)}) {
    SCOPED_TRACE(right ? "right-aligned" : "left-aligned");
    const auto ink = TextInk("H", DST_TEXT | right, RGB(255, 255, 255), cx);
    ASSERT_FALSE(ink.empty());
    int left = kTextWidth, rightmost = 0;
    for (const auto& p : ink) {
      left = std::min(left, p.first);
      rightmost = std::max(rightmost, p.first);
    }
    ASSERT_LT(rightmost - left, cx / 2) << "the letter fills half the box";
    if (right) {
      EXPECT_GE(rightmost, 4 + cx - 4);
      EXPECT_LE(rightmost, 4 + cx - 1);
    } else {
      EXPECT_GE(left, 4);
      EXPECT_LE(left, 4 + 3);
    }
  }
}

TEST(DrawState, DisabledTextIsEmbossed) {
  const auto letter = TextInk("&H", DST_PREFIXTEXT, kFace);
  CrispFont font;
  Canvas canvas(kTextWidth, kTextHeight, kFace);
  SelectObject(canvas.dc(), font.get());
  const char* text = "&H";
  ASSERT_TRUE(DrawStateA(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 4, 3, 0, 0,
                         DST_PREFIXTEXT | DSS_DISABLED));
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  // The letter's pixels in the shadow colour, and the highlight where the
  // letter one pixel up and left does not cover it.
  const std::vector<COLORREF> pixels = canvas.Pixels();
  for (int y = 0; y < kTextHeight; ++y) {
    for (int x = 0; x < kTextWidth; ++x) {
      COLORREF expected = kFace;
      if (letter.count({x, y})) {
        expected = RGB(128, 128, 128);
      } else if (letter.count({x - 1, y - 1})) {
        expected = RGB(255, 255, 255);
      }
      EXPECT_EQ(pixels[static_cast<std::size_t>(y * kTextWidth + x)], expected) << "at " << x << "," << y;
    }
  }
}

BOOL CALLBACK FillRed(HDC dc, LPARAM data, WPARAM, int cx, int cy) {
  ++*reinterpret_cast<int*>(data);
  const RECT all{0, 0, cx, cy};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  return TRUE;
}

BOOL CALLBACK DotAndFail(HDC dc, LPARAM, WPARAM, int, int) {
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  return FALSE;
}

TEST(DrawState, ACallerDrawnItemLandsAtItsPlace) {
  Canvas canvas(5, 4, kFace);
  int calls = 0;
  EXPECT_TRUE(DrawStateA(canvas.dc(), nullptr, FillRed, reinterpret_cast<LPARAM>(&calls), 0, 1, 1, 2, 2, DST_COMPLEX));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(canvas.Grid(FaceLegend()), (Rows{"FFFFF", "FRRFF", "FRRFF", "FFFFF"}));
  // The item's offset is gone afterwards.
  SetPixel(canvas.dc(), 0, 0, RGB(0, 0, 255));
  EXPECT_EQ(canvas.Grid(FaceLegend())[0], "BFFFF");
  EXPECT_FALSE(DrawStateA(canvas.dc(), nullptr, DotAndFail, 0, 0, 3, 2, 1, 1, DST_COMPLEX))
      << "the item's answer is the call's";
  EXPECT_EQ(canvas.Grid(FaceLegend())[2], "FRR.F");
  // Disabled: what the item draws on white becomes the embossed ink.
  Canvas disabled(4, 4, kFace);
  EXPECT_TRUE(DrawStateA(disabled.dc(), nullptr, DotAndFail, 0, 0, 1, 1, 2, 2, DST_COMPLEX | DSS_DISABLED));
  EXPECT_EQ(disabled.Grid(FaceLegend()), (Rows{"FFFF", "FgFF", "FFWF", "FFFF"}));
}

}  // namespace
