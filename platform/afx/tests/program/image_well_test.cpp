// The toolbar's image well as a bitmap, images added to it with
// TB_ADDBITMAP, the framework's image list object and its halftone brush.
#include "afx_test_support.h"
#include "bars_test_ids.h"
#include "pf/afxbars.h"
#include "pf/afxcmn.h"
#include "pf/gdi_qt.h"
#include "pf/module.h"
#include "pf/ui_qt.h"

namespace {

// Checks toolbar pictures, image lists and the halftone brush by reading pixels back instead of
// trusting return values alone. The toolbar tests build a popup host, create the bar as its child
// and load the bar's resource before they touch the image well, since the well is null until then.
// SolidImages supplies strips of plainly coloured 16 x 15 cells, so one pixel from a cell tells
// which image landed there. The image list and brush tests need no window and draw into 32-bit
// bitmaps selected into memory DCs.
class WellHost : public CWnd {
 public:
  WellHost() { CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr); }
  ~WellHost() override {
    // The tests declare the host before the toolbar, so the toolbar's destructor runs first and
    // the parent window is still there for it.
    if (m_hWnd) DestroyWindow();
  }
};

// A 32-bit bitmap of `count` images 16 x 15, image i filled with colour i.
HBITMAP SolidImages(int count, const COLORREF* colors) {
  HBITMAP bitmap = CreateBitmap(16 * count, 15, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int i = 0; i < count; ++i) {
    // The right edge is exclusive: image 1 covers x 16 to 31, and x 32 already belongs to image 2.
    CDC::FromHandle(dc)->FillSolidRect(CRect(16 * i, 0, 16 * i + 16, 15), colors[i]);
  }
  // The bitmap has to leave the DC before the DC is deleted and before a caller can select or
  // delete it. The caller receives it unselected and owns it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

TEST(ToolBarImageWell, TheWellAsABitmapEqualsTheLoadedBitmap) {
  WellHost host;
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&host));
  EXPECT_EQ(toolbar.GetImageWell(), nullptr);
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  HBITMAP loaded = LoadBitmapA(PfProgramModule(), MAKEINTRESOURCEA(IDR_BARS_TOOLBAR));
  ASSERT_NE(loaded, nullptr);
  HBITMAP well = toolbar.GetImageWell();
  ASSERT_NE(well, nullptr);
  EXPECT_EQ(toolbar.GetImageWell(), well);  // kept, not made again
  // Both sides are brought to RGB32 so that a difference in pixel format or alpha does not count
  // as a difference in the picture.
  const QImage expected = PfBitmapImage(loaded).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(PfBitmapImage(well).convertToFormat(QImage::Format_RGB32), expected);
  DeleteObject(loaded);
}

TEST(ToolBarImageWell, AReplacedWellIsWhatTheButtonsDraw) {
  WellHost host;
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&host, 0));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  const COLORREF colors[] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 200, 0)};
  HBITMAP replaced = SolidImages(3, colors);
  ASSERT_TRUE(toolbar.SetBitmap(replaced));
  EXPECT_EQ(toolbar.GetImageWell(), replaced);
  toolbar.MoveWindow(CRect(0, 0, 300, 30));
  toolbar.Invalidate();
  // Paints at once, so the window image taken next already shows the new bitmap.
  toolbar.UpdateWindow();
  const QImage shown = PfWindowImage(toolbar.m_hWnd);
  // The third button (after the separator) shows the second image.
  CRect third;
  // The separator takes up an index among the items but no image, so the item's index and its
  // image number differ here.
  toolbar.GetItemRect(toolbar.CommandToIndex(ID_BARS_SECOND), &third);
  EXPECT_EQ(shown.pixel(third.CenterPoint().x, third.CenterPoint().y), qRgb(0, 0, 200));
  EXPECT_FALSE(toolbar.SetBitmap(nullptr));
}

TEST(ToolBarImageWell, AddBitmapAnswersTheFirstNewIndexAndAppends) {
  WellHost host;
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&host));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  BITMAP before{};
  ASSERT_EQ(GetObjectA(toolbar.GetImageWell(), sizeof before, &before), static_cast<int>(sizeof before));
  // Images are 16 pixels wide, so a 48-pixel well, for example, holds images 0 to 2 and the first
  // added one gets index 3.
  const int firstNew = before.bmWidth / 16;
  // Taken before the message is sent, as the old pixels are needed later to show that appending
  // left them unchanged.
  const QImage old = PfBitmapImage(toolbar.GetImageWell()).convertToFormat(QImage::Format_RGB32);

  const COLORREF colors[] = {RGB(10, 20, 30), RGB(40, 50, 60)};
  HBITMAP added = SolidImages(2, colors);
  // With a null instance the second field carries a bitmap handle; with a module, as further down,
  // it carries a resource id.
  TBADDBITMAP source{nullptr, reinterpret_cast<UINT_PTR>(added)};
  EXPECT_EQ(toolbar.SendMessage(TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&source)), firstNew);
  const QImage now = PfBitmapImage(toolbar.GetImageWell()).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(now.width(), (firstNew + 2) * 16);
  EXPECT_EQ(now.copy(0, 0, firstNew * 16, 15), old.copy(0, 0, firstNew * 16, 15));
  // Samples a point inside the cell, clear of its edges. If firstNew were 3, the two points would
  // be x 51 and x 67.
  EXPECT_EQ(now.pixel(firstNew * 16 + 3, 7), qRgb(10, 20, 30));
  EXPECT_EQ(now.pixel(firstNew * 16 + 16 + 3, 7), qRgb(40, 50, 60));
  // The caller's bitmap stays the caller's.
  BITMAP kept{};
  EXPECT_EQ(GetObjectA(added, sizeof kept, &kept), static_cast<int>(sizeof kept));
  DeleteObject(added);

  // A resource of the program: appended after those.
  TBADDBITMAP resource{PfProgramModule(), IDR_BARS_TOOLBAR};
  // Two images were added above, so this one starts at firstNew + 2.
  EXPECT_EQ(toolbar.SendMessage(TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&resource)), firstNew + 2);
  // What the layer does not have, or cannot read, is refused.
  TBADDBITMAP standard{HINST_COMMCTRL, 0};
  EXPECT_EQ(toolbar.SendMessage(TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&standard)), -1);
  TBADDBITMAP missing{PfProgramModule(), 4711};
  EXPECT_EQ(toolbar.SendMessage(TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&missing)), -1);
  EXPECT_EQ(toolbar.SendMessage(TB_ADDBITMAP, 1, 0), -1);
}

TEST(ImageListObject, OwnsItsListUntilDetached) {
  CImageList images;
  ASSERT_TRUE(images.Create(16, 15, ILC_MASK, 2, 2));
  // The object already holds a list, and a second Create is refused instead of replacing it.
  EXPECT_FALSE(images.Create(16, 15, ILC_MASK, 2, 2));
  const COLORREF colors[] = {RGB(255, 0, 255), RGB(0, 0, 90)};
  HBITMAP strip = SolidImages(2, colors);
  // The strip is 32 pixels wide, so one call adds two images and answers the index of the first.
  // The mask colour equals the first cell's colour, which makes that whole image transparent.
  EXPECT_EQ(images.Add(strip, RGB(255, 0, 255)), 0);
  DeleteObject(strip);
  EXPECT_EQ(images.GetImageCount(), 2);

  // The masked first image leaves the target alone; the second covers it.
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(40, 20, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(memory.m_hDC, target);
  memory.FillSolidRect(CRect(0, 0, 40, 20), RGB(1, 2, 3));
  EXPECT_TRUE(images.Draw(&memory, 0, CPoint(0, 0), ILD_TRANSPARENT));
  EXPECT_TRUE(images.Draw(&memory, 1, CPoint(20, 0), ILD_TRANSPARENT));
  // The mask drops the top byte so that the colour alone is compared. Point (5, 5) lies in image
  // 0, and (25, 5) lies 5 pixels into image 1, drawn at x 20.
  EXPECT_EQ(memory.GetPixel(5, 5) & 0xFFFFFF, RGB(1, 2, 3));
  EXPECT_EQ(memory.GetPixel(25, 5) & 0xFFFFFF, RGB(0, 0, 90));
  SelectObject(memory.m_hDC, old);
  DeleteObject(target);

  HIMAGELIST list = images.Detach();
  EXPECT_EQ(static_cast<HIMAGELIST>(images), nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);  // not destroyed by Detach
  EXPECT_TRUE(images.Attach(list));
  EXPECT_TRUE(images.DeleteImageList());
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST(HalftoneBrush, PaintsAlternatePixelsInTextAndBackgroundColours) {
  CBrush* brush = AfxGetHalftoneBrush();
  ASSERT_NE(brush, nullptr);
  // The brush is shared: a second call answers the same object, so the test does not delete it.
  EXPECT_EQ(AfxGetHalftoneBrush(), brush);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  // The brush has no colours of its own and takes them from the DC, so they must be set before the
  // fill.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  RECT all{0, 0, 8, 8};
  FillRect(dc, &all, *brush);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 7; ++x) {
      EXPECT_NE(GetPixel(dc, x, y), GetPixel(dc, x + 1, y)) << x << "," << y;
    }
    // Neighbours within a row could also differ in vertical stripes; comparing column 0 downwards
    // rules those out.
    if (y < 7) {
      EXPECT_NE(GetPixel(dc, 0, y), GetPixel(dc, 0, y + 1));
    }
  }
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
}

}  // namespace
