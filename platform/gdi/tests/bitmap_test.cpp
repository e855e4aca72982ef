// Bitmaps, DIB sections, block transfers, objects and regions.
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gdi_test_support.h"
#include "pf/gdi_qt.h"
#include "pf/win_errors.h"

namespace {

// Exercises bitmaps, block transfers, DIB sections, regions, rectangles and text through the
// public GDI calls, then checks the resulting pixels, bits or return values. Drawing mostly goes
// to a Canvas, whose pixels are compared as rows of letters or read with GetPixel. For DIB
// sections, Header builds the description and SectionBits reads and writes the raw memory by
// itself, so the library's drawing is checked against independent pixel arithmetic. The tests
// share no objects, and pens, brushes and bitmaps are mostly deselected before they are deleted.
struct RopCase {
  DWORD rop;
  COLORREF expected;
};

// The red bytes of S and D, 0x3C and 0xF0, hold all four pairings of a source and a destination
// bit, so a wrong operation shows up: AND gives 0x30, OR 0xFC and XOR 0xCC.
TEST(BitBlt, RasterOperationsCombineSourcePatternAndDestination) {
  const COLORREF S = RGB(0x3C, 0xC3, 0xAA), D = RGB(0xF0, 0x0F, 0x55), P = RGB(0x11, 0x22, 0x44);
  // Inverting a COLORREF also sets its top byte, which is no part of the colour, so the expected
  // values are masked.
  const COLORREF M = 0x00FFFFFF;
  const RopCase cases[] = {
      {SRCCOPY, S},           {SRCPAINT, S | D},         {SRCAND, S & D},           {SRCINVERT, S ^ D},
      {NOTSRCCOPY, ~S & M},   {SRCERASE, S & ~D & M},    {MERGEPAINT, (~S | D) & M}, {DSTINVERT, ~D & M},
      {BLACKNESS, 0},         {WHITENESS, M},            {PATCOPY, P},              {PATINVERT, P ^ D},
      {MERGECOPY, S & P},     {NOTSRCERASE, ~(S | D) & M},
  };
  Canvas source(1, 1, S);
  for (const RopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.rop);
    // A fresh destination per case keeps one operation's result from becoming the next one's
    // input.
    Canvas dest(1, 1, D);
    HBRUSH brush = CreateSolidBrush(P);
    // The pattern operand is the brush selected into the destination DC.
    HGDIOBJ old = SelectObject(dest.dc(), brush);
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dest.dc(), 0, 0), c.expected);
    SelectObject(dest.dc(), old);
    DeleteObject(brush);
  }
}

TEST(BitBlt, MonochromeSourcesTakeTheDestinationColoursAndBack) {
  // Rows of CreateBitmap are padded to 16 bits, so four pixels take two bytes. The leftmost pixel
  // is the highest bit.
  const unsigned char bits[] = {0x40, 0x00};  // 0 1 0 0
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  Canvas colour(4, 1);
  SetTextColor(colour.dc(), RGB(0, 255, 0));    // 0 bits
  SetBkColor(colour.dc(), RGB(255, 0, 255));    // 1 bits
  BitBlt(colour.dc(), 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.Grid(Legend()), (std::vector<std::string>{"GMGG"}));
  // Colour to monochrome: the source's background colour becomes white.
  SetBkColor(colour.dc(), RGB(0, 255, 0));
  BitBlt(monoDc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(255, 255, 255));
  // Pixel 1 is magenta, not the green background colour, so it turns black.
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(0, 0, 0));
  // Drawing on a monochrome bitmap keeps it black and white.
  SetPixel(monoDc, 2, 0, RGB(200, 200, 200));
  EXPECT_EQ(GetPixel(monoDc, 2, 0), RGB(255, 255, 255));
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
}

TEST(BitBlt, StretchBltMirrorsWithNegativeExtentsAndSkipsPixelsOutsideTheSource) {
  Canvas source(2, 1);
  SetPixel(source.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc(), 1, 0, RGB(0, 0, 255));
  Canvas dest(4, 1, RGB(255, 255, 255));
  // Starting at column 3 with width -4 fills columns 3 down to 0, so the red source pixel lands on
  // the right, two columns wide.
  StretchBlt(dest.dc(), 3, 0, -4, 1, source.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dest.Grid(Legend()), (std::vector<std::string>{"BBRR"}));
  Canvas clipped(3, 1, RGB(255, 255, 255));
  // Reading starts at source column 1, the last one. The other two columns have no source pixel,
  // and the destination keeps its white there.
  BitBlt(clipped.dc(), 0, 0, 3, 1, source.dc(), 1, 0, SRCCOPY);
  EXPECT_EQ(clipped.Grid(Legend()), (std::vector<std::string>{"BWW"}));
}

TEST(BitBlt, TransparentBltLeavesTheKeyColourOut) {
  Canvas source(3, 1, RGB(255, 0, 255));
  SetPixel(source.dc(), 1, 0, RGB(0, 255, 0));
  Canvas dest(3, 1, RGB(0, 0, 255));
  TransparentBlt(dest.dc(), 0, 0, 3, 1, source.dc(), 0, 0, 3, 1, RGB(255, 0, 255));
  EXPECT_EQ(dest.Grid(Legend()), (std::vector<std::string>{"BGB"}));
}

// Values go in unchecked, which lets the tests build broken headers too. A negative height
// describes a top-down image.
BITMAPINFO Header(int width, int height, int bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Checks both directions: a byte written to memory shows up in GetPixel, and a pixel set through
// the DC shows up in memory.
TEST(DibSection, BitsAndDrawingSeeEachOther) {
  BITMAPINFO info = Header(2, 2, 24);  // bottom-up, rows of 8 bytes
  void* raw = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(raw, nullptr);
  auto* bits = static_cast<unsigned char*>(raw);
  // Bottom-left pixel red (B, G, R order).
  bits[2] = 255;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // Top-right drawn through the DC lands in the second stored row.
  SetPixel(dc, 1, 0, RGB(1, 2, 3));
  // Two 24-bit pixels take 6 bytes, padded to 8. The top row is stored second, at offset 8, and
  // its pixel 1 starts 3 bytes further on, in blue, green, red order.
  EXPECT_EQ(bits[8 + 3], 3);
  EXPECT_EQ(bits[8 + 4], 2);
  EXPECT_EQ(bits[8 + 5], 1);
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectA(section, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  EXPECT_EQ(ds.dsBm.bmBits, raw);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
  EXPECT_EQ(ds.dsBmih.biHeight, 2);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
}

TEST(DibSection, EightBitSectionsMapDrawingToTheNearestColour) {
  // BITMAPINFO declares room for a single colour, so this struct places two directly behind the
  // header and is passed by cast.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header = Header(4, -1, 8).bmiHeader;  // top-down
  info.header.biClrUsed = 2;
  info.colours[0] = RGBQUAD{0, 0, 0, 0};
  // RGBQUAD starts with blue, so the 250 is red.
  info.colours[1] = RGBQUAD{0, 0, 250, 0};
  void* raw = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &raw, nullptr, 0);
  ASSERT_NE(section, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  SetPixel(dc, 2, 0, RGB(240, 10, 10));
  const auto* bits = static_cast<const unsigned char*>(raw);
  EXPECT_EQ(bits[0], 0);
  // RGB(240, 10, 10) is far closer to entry 1 than to black, so index 1 is stored, and reading the
  // pixel gives the table's colour instead of the one asked for.
  EXPECT_EQ(bits[2], 1);
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(250, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
}

// A section of every depth and row order, with black and white as its
// first two colours; pixels are read and written in the bits as stored.
struct SectionCase {
  int bits;
  bool bottomUp;
  std::uint32_t white;  // the stored value of white
};

// Owns one section and reaches its pixels through the raw pointer, with no GDI call in between.
// Check ok() before Get, Set or Grid, since they use the pointer unchecked. The memory goes with
// the section in the destructor, so it must outlive the DC's use of it.
class SectionBits {
 public:
  SectionBits(const SectionCase& c, int width, int height) : c_(c), height_(height) {
    std::memset(&info_, 0, sizeof(info_));
    info_.header = Header(width, c.bottomUp ? height : -height, c.bits).bmiHeader;
    // Entry 0 stays black from the memset, which makes index 1 white at 1, 4 and 8 bits. Deeper
    // formats store the colour itself and need no table.
    if (c.bits <= 8) {
      info_.header.biClrUsed = 2;
      info_.colours[1] = RGBQUAD{255, 255, 255, 0};
    }
    section_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info_), DIB_RGB_COLORS, &raw_, nullptr, 0);
    // Rows are padded to 32 bits. Five pixels take 4 bytes at 1 bit, 12 at 16 bits and 16 at 24
    // bits.
    stride_ = ((width * c.bits + 31) / 32) * 4;
  }
  ~SectionBits() { DeleteObject(section_); }
  SectionBits(const SectionBits&) = delete;
  SectionBits& operator=(const SectionBits&) = delete;
  HBITMAP section() const { return section_; }
  bool ok() const { return section_ != nullptr && raw_ != nullptr; }

  std::uint32_t Get(int x, int y) const {
    const unsigned char* row = Row(y);
    // Below 8 bits the leftmost pixel sits in the highest bits: at 4 bits, x = 1 gives a shift of
    // 0, the low half of the first byte.
    if (c_.bits < 8) {
      const int bit = x * c_.bits;
      return (row[bit / 8] >> (8 - c_.bits - bit % 8)) & ((1u << c_.bits) - 1);
    }
    std::uint32_t v = 0;
    // Pixels are stored low byte first, so the value is put together from the last byte down.
    for (int i = c_.bits / 8 - 1; i >= 0; --i) v = (v << 8) | row[x * (c_.bits / 8) + i];
    // The fourth byte of a 32-bit pixel is not colour, so whatever it holds must not affect the
    // comparison.
    return c_.bits == 32 ? v & 0x00FFFFFFu : v;
  }
  void Set(int x, int y, std::uint32_t value) {
    unsigned char* row = Row(y);
    if (c_.bits < 8) {
      const int bit = x * c_.bits;
      const int shift = 8 - c_.bits - bit % 8;
      // Limits the write to one pixel's bits, leaving its neighbours in the byte alone: at 1 bit,
      // x = 3 gives the mask 0x10.
      const unsigned mask = ((1u << c_.bits) - 1) << shift;
      row[bit / 8] = static_cast<unsigned char>((row[bit / 8] & ~mask) | ((value << shift) & mask));
      return;
    }
    for (int i = 0; i < c_.bits / 8; ++i) row[x * (c_.bits / 8) + i] = static_cast<unsigned char>(value >> (8 * i));
  }
  // One character per pixel, rows top-down: 'W' white, '.' black, '?' else.
  std::vector<std::string> Grid(int width) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t v = Get(x, y);
        row += v == c_.white ? 'W' : v == 0 ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  unsigned char* Row(int y) const {
    // `y` counts from the top. In a bottom-up section of height 3, row 0 is stored as row 2.
    const int stored = c_.bottomUp ? height_ - 1 - y : y;
    return static_cast<unsigned char*>(raw_) + static_cast<std::ptrdiff_t>(stored) * stride_;
  }
  SectionCase c_;
  int height_;
  int stride_ = 0;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info_;
  HBITMAP section_ = nullptr;
  void* raw_ = nullptr;
};

// Alternates drawing calls with direct writes on the same section. It fails if drawing is stored
// late, or if a call works from pixels read before the last direct write.
TEST(DibSection, DrawingAndDirectWritesAlternateAtEveryDepth) {
  // White is index 1 up to 8 bits. At 16 bits it is 0x7FFF, five bits per channel with the top bit
  // unused.
  const SectionCase cases[] = {{1, true, 1},        {1, false, 1},        {4, true, 1},
                               {4, false, 1},       {8, true, 1},         {8, false, 1},
                               {16, true, 0x7FFF},  {16, false, 0x7FFF},  {24, true, 0xFFFFFF},
                               {24, false, 0xFFFFFF}, {32, true, 0xFFFFFF}, {32, false, 0xFFFFFF}};
  const std::map<COLORREF, char> legend = {{RGB(0, 0, 0), '.'}, {RGB(255, 255, 255), 'W'}};
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << (c.bottomUp ? "bottom-up" : "top-down"));
    constexpr int kWidth = 5, kHeight = 3;
    SectionBits section(c, kWidth, kHeight);
    ASSERT_TRUE(section.ok());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section.section());

    // A drawing call is in the bits as soon as it returns.
    SetPixel(dc, 3, 1, RGB(255, 255, 255));
    EXPECT_EQ(section.Grid(kWidth), (std::vector<std::string>{".....", "...W.", "....."}));

    // A direct write, on a row the last call stored and on another, is what
    // the next call draws on.
    section.Set(1, 1, c.white);
    section.Set(4, 2, c.white);
    // DSTINVERT reads no source, so the source DC may be null. Column 0 lies outside the rectangle
    // and stays black; row 1 goes from .W.W. to ..W.W.
    EXPECT_TRUE(BitBlt(dc, 1, 0, 4, 3, nullptr, 0, 0, DSTINVERT));
    EXPECT_EQ(section.Grid(kWidth), (std::vector<std::string>{".WWWW", "..W.W", ".WWW."}));

    // Written again between two calls that only read.
    section.Set(0, 0, c.white);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    // Back to black, which the grids expected further down rely on.
    section.Set(0, 0, 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));

    // Copies from and to the section see the same pixels.
    Canvas copy(kWidth, kHeight, RGB(255, 0, 0));
    // The copy starts out red, so a pixel the transfer missed can't pass for black or white.
    EXPECT_TRUE(BitBlt(copy.dc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.Grid(legend), (std::vector<std::string>{".WWWW", "..W.W", ".WWW."}));
    // Writes the inverse back, so this grid is the previous one with black and white swapped.
    EXPECT_TRUE(BitBlt(dc, 0, 0, kWidth, kHeight, copy.dc(), 0, 0, NOTSRCCOPY));
    EXPECT_EQ(section.Grid(kWidth), (std::vector<std::string>{"W....", "WW.W.", "W...W"}));
    BITMAPINFO request = Header(kWidth, -kHeight, 32);
    // The filler is neither black nor white, so an entry GetDIBits did not write would fail the
    // checks below.
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0x12345678u);
    EXPECT_EQ(GetDIBits(dc, section.section(), 0, kHeight, pixels.data(), &request, DIB_RGB_COLORS), kHeight);
    EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_EQ(pixels[1] & 0x00FFFFFFu, 0u);
    // The request is top-down, so a pixel is at y * kWidth + x; index 14 is the bottom right
    // corner.
    EXPECT_EQ(pixels[2 * kWidth + 4] & 0x00FFFFFFu, 0x00FFFFFFu);

    SelectObject(dc, old);
    DeleteDC(dc);
  }
}

TEST(DibSection, DamagedHeadersAreRefusedWithoutAllocating) {
  // Covers empty and negative sizes, a depth that does not exist, an image of 2^42 bytes, and a
  // width whose bit count plus padding no longer fits in 32 bits.
  const BITMAPINFO cases[] = {Header(0, 10, 24), Header(10, 0, 24), Header(-5, 10, 24), Header(10, 10, 7),
                              Header(1 << 20, 1 << 20, 32), Header(0x7FFFFFFF, 2, 1)};
  for (const BITMAPINFO& info : cases) {
    // Starts as a non-null value, so the null check proves that a refused call clears the pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
  BITMAPINFO huge = Header(1 << 20, 1 << 20, 8);
  Canvas canvas(2, 2);
  const unsigned char pixel[4] = {};
  // The header claims 2^40 bytes while the buffer has four, so the call has to give up before it
  // reads the pixels.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 2, 0, 0, 2, 2, pixel, &huge, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(GetDIBits, DescribesAndCopiesABitmapBottomUp) {
  Canvas canvas(3, 2);
  SetPixel(canvas.dc(), 0, 0, RGB(10, 20, 30));   // top-left
  SetPixel(canvas.dc(), 2, 1, RGB(40, 50, 60));   // bottom-right
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  // With null bits and a zero bit count, GetDIBits copies no pixels and just fills in the header.
  ASSERT_NE(GetDIBits(screen, canvas.bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  EXPECT_EQ(info.bmiHeader.biHeight, 2);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);
  info = Header(3, 2, 24);
  // Three 24-bit pixels take 9 bytes, padded to 12, and two rows make the 24 expected in
  // biSizeImage.
  std::vector<unsigned char> bits(2 * 12, 0xEE);
  ASSERT_EQ(GetDIBits(screen, canvas.bitmap(), 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
  // Row 0 of the buffer is the bottom row.
  EXPECT_EQ(std::vector<unsigned char>(bits.begin() + 6, bits.begin() + 9), (std::vector<unsigned char>{60, 50, 40}));
  // The top row comes second, at offset 12. Its first pixel reads 30, 20, 10 because blue is
  // stored first.
  EXPECT_EQ(std::vector<unsigned char>(bits.begin() + 12, bits.begin() + 15), (std::vector<unsigned char>{30, 20, 10}));
  DeleteDC(screen);
}

TEST(Objects, StockObjectsStayAndDeletedHandlesGo) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
  // Deleting a stock object reports success but leaves it usable.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObjectA(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  // A pen still selected lives on in the DC after its handle goes.
  Canvas canvas(4, 1);
  SelectObject(canvas.dc(), pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  // Checks the error left by GetObjectType just above; another GDI call in between could replace
  // it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  EXPECT_TRUE(LineTo(canvas.dc(), 3, 0));
  // SelectObject still hands back the old handle value, although it no longer names an object.
  EXPECT_EQ(SelectObject(canvas.dc(), GetStockObject(BLACK_PEN)), static_cast<HGDIOBJ>(pen));
}

TEST(Objects, SaveAndRestoreDcState) {
  Canvas canvas(2, 2);
  SetTextColor(canvas.dc(), RGB(1, 1, 1));
  const int level = SaveDC(canvas.dc());
  SetTextColor(canvas.dc(), RGB(2, 2, 2));
  SaveDC(canvas.dc());
  SetTextColor(canvas.dc(), RGB(3, 3, 3));
  // A negative level counts back from the latest save, so -1 undoes the second one. A positive
  // level names a save directly.
  EXPECT_TRUE(RestoreDC(canvas.dc(), -1));
  EXPECT_EQ(GetTextColor(canvas.dc()), RGB(2, 2, 2));
  EXPECT_TRUE(RestoreDC(canvas.dc(), level));
  EXPECT_EQ(GetTextColor(canvas.dc()), RGB(1, 1, 1));
  // Restoring `level` used up that save as well, so none is left to return to.
  EXPECT_FALSE(RestoreDC(canvas.dc(), 1));
}

TEST(Regions, CombineTestAndMeasure) {
  HRGN outer = CreateRectRgn(0, 0, 10, 8);
  HRGN inner = CreateRectRgn(1, 1, 9, 7);
  HRGN frame = CreateRectRgn(0, 0, 0, 0);
  // The inner rectangle lies wholly inside the outer one, so XOR leaves a border one pixel thick.
  EXPECT_EQ(CombineRgn(frame, outer, inner, RGN_XOR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(frame, 0, 0));
  // Right and bottom edges are exclusive: (9, 7) is the last pixel inside and (10, 8) is already
  // out.
  EXPECT_TRUE(PtInRegion(frame, 9, 7));
  EXPECT_FALSE(PtInRegion(frame, 5, 4));
  EXPECT_FALSE(PtInRegion(frame, 10, 8));
  RECT box;
  EXPECT_EQ(GetRgnBox(frame, &box), COMPLEXREGION);
  // The one-element array gives EqualRect an address for a temporary RECT, which lives until the
  // end of the statement.
  EXPECT_TRUE(EqualRect(&box, std::array<RECT, 1>{RECT{0, 0, 10, 8}}.data()));
  // The destination is also a source here, so CombineRgn must cope with both being the same
  // region.
  EXPECT_EQ(CombineRgn(frame, frame, outer, RGN_DIFF), NULLREGION);
  HRGN ellipse = CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_TRUE(PtInRegion(ellipse, 5, 5));
  EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
  OffsetRgn(ellipse, 100, 0);
  EXPECT_TRUE(PtInRegion(ellipse, 105, 5));
  for (HRGN r : {outer, inner, frame, ellipse}) DeleteObject(r);
}

TEST(Regions, PathsBecomeRegionsAndWidenedLinesHaveWidth) {
  Canvas canvas(20, 20);
  BeginPath(canvas.dc());
  const POINT triangle[] = {{0, 0}, {16, 0}, {0, 16}};
  Polygon(canvas.dc(), triangle, 3);
  EndPath(canvas.dc());
  HRGN region = PathToRegion(canvas.dc());
  ASSERT_NE(region, nullptr);
  // The slanted side runs along x + y = 16, so (3, 3) is inside and (14, 14) is outside.
  EXPECT_TRUE(PtInRegion(region, 3, 3));
  EXPECT_FALSE(PtInRegion(region, 14, 14));
  EXPECT_EQ(PathToRegion(canvas.dc()), nullptr) << "the path was used up";
  DeleteObject(region);

  HPEN wide = CreatePen(PS_SOLID, 6, RGB(0, 0, 0));
  // WidenPath takes its width from the selected pen, so the pen must be selected before that call.
  SelectObject(canvas.dc(), wide);
  BeginPath(canvas.dc());
  MoveToEx(canvas.dc(), 2, 10, nullptr);
  LineTo(canvas.dc(), 18, 10);
  EndPath(canvas.dc());
  ASSERT_TRUE(WidenPath(canvas.dc()));
  region = PathToRegion(canvas.dc());
  ASSERT_NE(region, nullptr);
  // Six pixels centred on y = 10 reach from about 7 to 13, so 8 and 12 are inside and 15 is
  // outside.
  EXPECT_TRUE(PtInRegion(region, 10, 8));
  EXPECT_TRUE(PtInRegion(region, 10, 12));
  EXPECT_FALSE(PtInRegion(region, 10, 15));
  DeleteObject(region);
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST(Rects, ArithmeticFollowsTheExclusiveEdges) {
  RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{5, 5, 10, 10}}.data()));
  const RECT far{20, 20, 30, 30};
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  // A failed intersection also empties the output, replacing the result of the earlier call.
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{0, 0, 15, 15}}.data()));
  EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 9}));
  const RECT left{0, 0, 4, 10};
  // SubtractRect can give only a rectangle. The strip covers the full height of `a`, so what
  // remains is one: columns 4 to 10.
  EXPECT_TRUE(SubtractRect(&out, &a, &left));
  EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{4, 0, 10, 10}}.data()));
}

TEST(Text, MeasuresAndDrawsJapaneseWithTheMappedFace) {
  LOGFONTA lf{};
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  // The face is matched without regard to ASCII case, and the mapped family comes first in the
  // list.
  EXPECT_EQ(PfQFontFromLogFont(lf).families().value(0), QStringLiteral("Noto Sans CJK JP"));
  HFONT font = CreateFontIndirectA(&lf);
  Canvas canvas(80, 20, RGB(255, 255, 255));
  SelectObject(canvas.dc(), font);
  const char* text = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // three kanji
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), text, static_cast<int>(std::strlen(text)), &size));
  // Kanji are about as wide as the font size, so three at 13 pixels come to roughly 39. The range
  // leaves room for rounding.
  EXPECT_GE(size.cx, 30);
  EXPECT_LE(size.cx, 45);
  EXPECT_GE(size.cy, 13);
  RECT r{0, 0, 1000, 0};
  // Length -1 reads to the terminator. The result must agree with GetTextExtentPoint32A, since
  // both measure one line in the same font; the rectangle's zero height does not matter.
  EXPECT_EQ(DrawTextA(canvas.dc(), text, -1, &r, DT_CALCRECT | DT_SINGLELINE), size.cy);
  EXPECT_EQ(r.right, size.cx);
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  SetBkMode(canvas.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutA(canvas.dc(), 2, 2, text, static_cast<int>(std::strlen(text))));
  int dark = 0;
  // Counts pixels that differ from the white background, including the grey edges of smoothed
  // glyphs. The transparent mode set above keeps a background fill out of the count.
  for (COLORREF c : canvas.Pixels()) dark += c != RGB(255, 255, 255);
  EXPECT_GT(dark, 20);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
