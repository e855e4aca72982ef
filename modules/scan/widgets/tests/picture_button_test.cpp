// The picture button: where image, text and focus rectangle go, the two
// mapped copies of its bitmap, and the drawing itself read back pixel by
// pixel from a memory device.
#include <gtest/gtest.h>

#include <vector>

#include "pf/controls.h"
#include "pf/gdi.h"
#include "picture_button.h"
#include "picture_button_layout.h"
#include "scan_widgets_resource.h"
#include "window_picture.h"

namespace {

TEST(PictureButtonLayoutTest, PlacesImageAndText) {
  struct Case {
    const char* name;
    CSize image, text;
    bool pressed;
    CPoint expectedImage, expectedText;
  };
  const CRect client(0, 0, 60, 24);
  const Case cases[] = {
      {"image and text", {4, 7}, {20, 13}, false, {4, 8}, {16, 4}},
      {"image and text, pressed", {4, 7}, {20, 13}, true, {5, 9}, {17, 5}},
      {"wide image and text", {10, 7}, {20, 13}, false, {4, 8}, {22, 4}},
      {"image alone is centred", {4, 7}, {0, 0}, false, {28, 8}, {0, 0}},
      {"text alone is centred", {0, 0}, {20, 13}, false, {0, 0}, {20, 4}},
  };
  for (const Case& c : cases) {
    const PictureButtonLayout layout = LayOutPictureButton(client, c.image, c.text, c.pressed);
    if (c.image.cx) {
      EXPECT_EQ(layout.image, c.expectedImage) << c.name;
    }
    if (c.text.cx) {
      EXPECT_EQ(layout.text, c.expectedText) << c.name;
    }
  }
  // The item rectangle's own corner counts.
  EXPECT_EQ(LayOutPictureButton(CRect(10, 20, 70, 44), {4, 7}, {20, 13}, false).image, CPoint(14, 28));
}

TEST(PictureButtonLayoutTest, FocusInsetIsAQuarterOfASmallSideElseThree) {
  struct Case {
    CRect item;
    int inset;
  };
  const Case cases[] = {
      {{0, 0, 8, 30}, 2}, {{0, 0, 40, 20}, 3}, {{0, 0, 15, 40}, 3}, {{0, 0, 30, 6}, 1}, {{0, 0, 100, 16}, 3}};
  for (const Case& c : cases) {
    CRect expected = c.item;
    expected.DeflateRect(c.inset, c.inset);
    EXPECT_EQ(PictureButtonFocusRect(c.item), expected) << c.item.Width() << "x" << c.item.Height();
  }
}

// A picture button on a hidden parent, drawn into a memory device of its
// size.
class PictureButtonDrawing : public ::testing::Test {
 protected:
  static constexpr int kWidth = 60, kHeight = 24;
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    ASSERT_TRUE(button_.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, kWidth, kHeight), &parent_, 100));
    HDC screen = ::GetDC(nullptr);
    dc_ = ::CreateCompatibleDC(screen);
    bitmap_ = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    ::ReleaseDC(nullptr, screen);
    old_ = ::SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
    if (button_.m_hWnd) button_.DestroyWindow();
    if (parent_.m_hWnd) parent_.DestroyWindow();
  }
  void Draw(UINT action, UINT state) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 100;
    item.itemAction = action;
    item.itemState = state;
    item.hwndItem = button_.m_hWnd;
    item.hDC = dc_;
    item.rcItem = CRect(0, 0, kWidth, kHeight);
    button_.DrawItem(&item);
  }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> out;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) out.push_back(::GetPixel(dc_, x, y));
    return out;
  }
  // The first column left of the frame's right edge with a black pixel in
  // rows top..bottom, starting at `from`; -1 when none.
  int FirstBlackColumn(int from, int top, int bottom) {
    for (int x = from; x < kWidth - 3; ++x)
      for (int y = top; y <= bottom; ++y)
        if (::GetPixel(dc_, x, y) == RGB(0, 0, 0)) return x;
    return -1;
  }

  CWnd parent_;
  CPictureButton button_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(PictureButtonDrawing, MapsTheGivenColourToFaceAndToWhite) {
  EXPECT_EQ(button_.SetMappedBitmap(9999, 4, 7, RGB(192, 192, 192)), 0);
  EXPECT_EQ(button_.NormalBitmap(), nullptr);
  ASSERT_EQ(button_.SetMappedBitmap(IDB_SCAN_MENU_ARROW, 8, 14, RGB(192, 192, 192)), 1);
  EXPECT_EQ(button_.ImageSize(), CSize(8, 14));
  struct Copy {
    HBITMAP bitmap;
    COLORREF background;
  };
  for (const Copy& copy : {Copy{button_.NormalBitmap(), ::GetSysColor(COLOR_BTNFACE)},
                           Copy{button_.DisabledBitmap(), RGB(255, 255, 255)}}) {
    BITMAP info{};
    ASSERT_TRUE(::GetObjectA(copy.bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 14);
    HDC dc = ::CreateCompatibleDC(dc_);
    HGDIOBJ old = ::SelectObject(dc, copy.bitmap);
    EXPECT_EQ(::GetPixel(dc, 7, 0), copy.background);  // right of the arrow's tip
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(0, 0, 0));      // the arrow's back
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
  }
  // A missing bitmap later keeps the images there are.
  const HBITMAP normal = button_.NormalBitmap();
  EXPECT_EQ(button_.SetMappedBitmap(9999, 4, 7, RGB(192, 192, 192)), 0);
  EXPECT_EQ(button_.NormalBitmap(), normal);
}

TEST_F(PictureButtonDrawing, WithTextTheImageStandsAtFourAndTheTextAfterTheGap) {
  ASSERT_EQ(button_.SetMappedBitmap(IDB_SCAN_MENU_ARROW, 4, 7, RGB(192, 192, 192)), 1);
  button_.SetWindowText("Mm");
  Draw(ODA_DRAWENTIRE, 0);
  const int imageTop = (kHeight - 7) >> 1;
  EXPECT_EQ(FirstBlackColumn(2, imageTop, imageTop + 6), 4);
  // Nothing between the image and the text; the text begins at 12 + 4.
  const int text = FirstBlackColumn(8, 3, kHeight - 4);
  EXPECT_GE(text, 16);
  EXPECT_LE(text, 18);
}

TEST_F(PictureButtonDrawing, WithoutTextTheImageIsCentred) {
  ASSERT_EQ(button_.SetMappedBitmap(IDB_SCAN_MENU_ARROW, 4, 7, RGB(192, 192, 192)), 1);
  Draw(ODA_DRAWENTIRE, 0);
  EXPECT_EQ(FirstBlackColumn(2, 3, kHeight - 4), (kWidth - 4) >> 1);
  Draw(ODA_DRAWENTIRE, ODS_SELECTED);
  EXPECT_EQ(FirstBlackColumn(2, 3, kHeight - 4), ((kWidth - 4) >> 1) + 1);
}

// The focus rectangle inverts: losing the focus restores the pixels, and a
// full redraw after losing it shows none.
TEST_F(PictureButtonDrawing, TheFocusRectangleComesAndGoes) {
  button_.SetWindowText("Go");
  Draw(ODA_DRAWENTIRE, 0);
  const std::vector<COLORREF> plain = Pixels();
  Draw(ODA_FOCUS, ODS_FOCUS);
  const std::vector<COLORREF> focused = Pixels();
  EXPECT_NE(focused, plain);
  EXPECT_NE(::GetPixel(dc_, 3, 3), plain[3 * kWidth + 3]) << "the focus rectangle lies 3 pixels in";
  Draw(ODA_FOCUS, 0);
  EXPECT_EQ(Pixels(), plain);
  Draw(ODA_DRAWENTIRE, ODS_FOCUS);
  EXPECT_EQ(Pixels(), focused);
  Draw(ODA_DRAWENTIRE, 0);
  EXPECT_EQ(Pixels(), plain);
  // Pressing a focused button keeps its focus rectangle.
  Draw(ODA_DRAWENTIRE, ODS_FOCUS);
  Draw(ODA_SELECT, ODS_FOCUS | ODS_SELECTED);
  Draw(ODA_SELECT, ODS_FOCUS);
  EXPECT_EQ(Pixels(), focused);
  // A disabled button draws none.
  Draw(ODA_DRAWENTIRE, ODS_DISABLED | ODS_FOCUS);
  EXPECT_EQ(::GetPixel(dc_, 3, 3), ::GetSysColor(COLOR_BTNFACE));
}

}  // namespace

namespace {

// The buttons as their parent has them drawn: image and text, image alone,
// text alone, disabled.
TEST(PictureButtonPicture, DrawsThroughItsParent) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "Buttons",
                              WS_POPUP | WS_VISIBLE, 0, 0, 280, 40, nullptr, nullptr));
  CPictureButton buttons[4];
  const char* texts[] = {"&Paper", "", "Dpi", "Presets"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(buttons[i].Create(texts[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(8 + 68 * i, 8, 68 * i + 70, 32),
                                  &parent, 100 + i));
    if (i != 2) {
      ASSERT_EQ(buttons[i].SetMappedBitmap(IDB_SCAN_MENU_ARROW, 4, 7, RGB(192, 192, 192)), 1);
    }
  }
  buttons[3].EnableWindow(FALSE);
  const WindowPictureFacts facts = SaveWindowPicture(parent.m_hWnd, "scan-picture-buttons.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 3);
  for (CPictureButton& button : buttons) button.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
