// Drawing results as small golden pixel arrays: DIBs stretched from their
// bottom-up rows, raster operations, pattern brush origins and the pixels
// GDI's shapes cover.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "gdi_test_support.h"

namespace {

using Rows = std::vector<std::string>;

// A BITMAPINFO with room for 256 colours.
struct Info {
  // The colour table must directly follow the header, with no member between, because get() hands
  // out this object as a BITMAPINFO. RGBQUAD consists of bytes, so no padding arises after the
  // header.
  BITMAPINFOHEADER header{};
  RGBQUAD colours[256]{};
  const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// Builds an uncompressed DIB description. A negative height marks the rows as stored top-down. An
// empty colour list leaves biClrUsed at 0, and a list may hold at most the 256 entries that Info
// has room for. Callers that need masks change biCompression afterwards.
Info MakeInfo(int width, int height, int bits, std::vector<RGBQUAD> colours) {
  Info info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = static_cast<DWORD>(colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) info.colours[i] = colours[i];
  return info;
}

// RGBQUAD lists blue first, then green, red and a reserved byte, so {0, 0, 255, 0} is red. This is
// the reverse of the argument order of RGB().
const RGBQUAD kBlack{0, 0, 0, 0}, kRed{0, 0, 255, 0}, kGreen{0, 255, 0, 0}, kBlue{255, 0, 0, 0},
    kWhite{255, 255, 255, 0};

// A 4 x 3 one-bit DIB, stored bottom-up:  R..R / .RR. / RR..
const unsigned char kOneBit[] = {0xC0, 0, 0, 0, 0x60, 0, 0, 0, 0x90, 0, 0, 0};

// Each source pixel becomes a 2 x 2 block. The first stored byte, 0xC0, has its two leftmost bits
// set and belongs to the bottom row, so it appears as RRRR.... in the last two grid rows. The
// result is 3 because the call counts source scan lines, not the 6 destination rows.
TEST(Golden, StretchDIBitsScalesABottomUpOneBitDib) {
  Info info = MakeInfo(4, 3, 1, {kBlack, kRed});
  Canvas canvas(8, 6, RGB(255, 255, 255));
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 8, 6, 0, 0, 4, 3, kOneBit, info.get(), DIB_RGB_COLORS, SRCCOPY), 3);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"RR....RR", "RR....RR", "..RRRR..", "..RRRR..", "RRRR....", "RRRR...."}));
}

TEST(Golden, StretchDIBitsCountsTheSourceOriginFromTheBottomRow) {
  Info info = MakeInfo(4, 3, 1, {kBlack, kRed});
  Canvas top(4, 2, RGB(255, 255, 255));
  // Source y = 1 with height 2 takes rows 1 and 2 counted from the bottom, which are the two upper
  // rows of the picture.
  StretchDIBits(top.dc(), 0, 0, 4, 2, 0, 1, 4, 2, kOneBit, info.get(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(top.Grid(Legend()), (Rows{"R..R", ".RR."}));
  Canvas bottom(2, 1, RGB(255, 255, 255));
  // Source (1, 0) with size 2 x 1 picks columns 1 and 2 of the bottom row RR.., hence R followed
  // by a black pixel.
  StretchDIBits(bottom.dc(), 0, 0, 2, 1, 1, 0, 2, 1, kOneBit, info.get(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(bottom.Grid(Legend()), (Rows{"R."}));
  // A negative destination height turns the image upside down.
  Canvas flipped(4, 3, RGB(255, 255, 255));
  // The destination starts at row 2 and extends upwards over rows 2, 1 and 0, so the picture's top
  // row lands at the bottom of the canvas.
  StretchDIBits(flipped.dc(), 0, 2, 4, -3, 0, 0, 4, 3, kOneBit, info.get(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(flipped.Grid(Legend()), (Rows{"RR..", ".RR.", "R..R"}));
}

// A 3 x 2 eight-bit DIB (rows padded to 4 bytes), stored bottom-up:
// top RGB, bottom W.R
const unsigned char kEightBit[] = {4, 0, 1, 0xEE, 1, 2, 3, 0xEE};

// The fourth byte of each stored row is padding. Its value 0xEE lies beyond the five palette
// entries, so a reader that took rows as 3 bytes instead of 4 would not produce the expected grid.
TEST(Golden, StretchDIBitsDrawsABottomUpEightBitDibWithItsPalette) {
  Info info = MakeInfo(3, 2, 8, {kBlack, kRed, kGreen, kBlue, kWhite});
  Canvas canvas(3, 2, RGB(128, 128, 128));
  StretchDIBits(canvas.dc(), 0, 0, 3, 2, 0, 0, 3, 2, kEightBit, info.get(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"RGB", "W.R"}));
  // The same pixels stored top-down.
  Info topDown = MakeInfo(3, -2, 8, {kBlack, kRed, kGreen, kBlue, kWhite});
  // The visible rows come in reading order here: 1, 2, 3 is RGB and 4, 0, 1 is white, black, red.
  // Only the negative height in the header tells the two layouts apart.
  const unsigned char rows[] = {1, 2, 3, 0, 4, 0, 1, 0};
  Canvas other(3, 2, RGB(128, 128, 128));
  StretchDIBits(other.dc(), 0, 0, 3, 2, 0, 0, 3, 2, rows, topDown.get(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(other.Grid(Legend()), (Rows{"RGB", "W.R"}));
}

// A wide 8-bit DIB copied 1:1 from an inner source rectangle onto a DC
// whose clip is two rectangles: every pixel the clip lets through takes its
// colour from the palette, every other keeps the canvas's; the same on a
// DIB stored top-down.
TEST(Golden, StretchDIBitsCopiesAWideEightBitDibOneToOneWhereTheClipLetsIt) {
  constexpr int kWidth = 600, kHeight = 5;
  // DIB rows are rounded up to a multiple of 4 bytes. For 600 one-byte pixels this gives 603 / 4 *
  // 4 = 600, so there is no padding at this width.
  const int stride = (kWidth + 3) / 4 * 4;
  std::vector<RGBQUAD> colours;
  // Blue equals the index itself, so no two palette entries are alike and a wrong index shows up
  // as a wrong colour.
  for (int i = 0; i < 256; ++i)
    colours.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0});
  // Stepping one pixel right changes the index by 7 and one row down by 31, modulo 256, so a copy
  // that is off by a column or a row is noticed. The modulo keeps the index inside the palette.
  auto index = [](int x, int y) { return (x * 7 + y * 31) % 256; };
  for (const bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    Info info = MakeInfo(kWidth, topDown ? -kHeight : kHeight, 8, colours);
    std::vector<unsigned char> bits(static_cast<std::size_t>(stride) * kHeight, 0xEE);
    for (int y = 0; y < kHeight; ++y) {
      // x and y describe the picture as seen, from the top. In the bottom-up layout picture row 0
      // is stored last, at row 5 - 1 - 0 = 4.
      const int stored = topDown ? y : kHeight - 1 - y;
      for (int x = 0; x < kWidth; ++x) bits[static_cast<std::size_t>(stored * stride + x)] = static_cast<unsigned char>(index(x, y));
    }
    // Destination (10, 1), 500 x 3 pixels from source (40, 1).
    Canvas canvas(kWidth, kHeight, RGB(9, 9, 9));
    // The clip is columns 0 to 299 on rows 0 to 2, joined with columns 400 onwards on rows 2 to 4.
    // The second rectangle reaches past the canvas width of 600, and row 2 is the one where both
    // parts let pixels through with a gap between them.
    HRGN clip = CreateRectRgn(0, 0, 300, 3);
    HRGN second = CreateRectRgn(400, 2, 700, 5);
    CombineRgn(clip, clip, second, RGN_OR);
    SelectClipRgn(canvas.dc(), clip);
    // For the bottom-up DIB the source y counts the rows below the rectangle: 5 rows less 1 above
    // and 3 copied leaves 1. The top-down DIB passes the 1 row above it instead. With these sizes
    // both come to the same number.
    EXPECT_EQ(StretchDIBits(canvas.dc(), 10, 1, 500, 3, 40, topDown ? 1 : kHeight - 1 - 3, 500, 3, bits.data(),
                            info.get(), DIB_RGB_COLORS, SRCCOPY),
              3);
    const std::vector<COLORREF> pixels = canvas.Pixels();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // True where the clip lets the pixel through. It repeats the two region rectangles, with
        // right and bottom edges left out as regions do.
        const bool clipped = (x < 300 && y < 3) || (x >= 400 && y >= 2);
        const bool drawn = clipped && x >= 10 && x < 510 && y >= 1 && y < 4;
        // Undoes the shift from source (40, 1) to destination (10, 1). Canvas pixel (10, 1) reads
        // source (40, 1), whose index is (280 + 31) % 256 = 55, giving RGB(27, 200, 55). The
        // lookup also runs for pixels that are not drawn, and stays in range there because x + 30
        // and y are not negative.
        const RGBQUAD q = colours[static_cast<std::size_t>(index(x - 10 + 40, y - 1 + 1))];
        const COLORREF want = drawn ? RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) : RGB(9, 9, 9);
        ASSERT_EQ(pixels[static_cast<std::size_t>(y * kWidth + x)], want) << x << ", " << y;
      }
    SelectClipRgn(canvas.dc(), nullptr);
    DeleteObject(second);
    DeleteObject(clip);
  }
}

TEST(Golden, SetDIBitsToDeviceDrawsTheBandItIsGiven) {
  Info info = MakeInfo(3, 2, 8, {kBlack, kRed, kGreen, kBlue, kWhite});
  Canvas canvas(3, 2, RGB(128, 128, 128));
  // Scan line 1 (counted from the bottom) is the top row.
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 3, 2, 0, 0, 1, 1, kEightBit + 4, info.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"RGB", "ggg"}));
}

// Here a set bit is white and a clear bit black. XOR turns the red canvas cyan under white and
// leaves it red under black. The AND then works on that result: cyan under white stays, and red
// under black becomes black, so the second grid depends on the first call.
TEST(Golden, StretchDIBitsCombinesWithTheRasterOperation) {
  Info info = MakeInfo(4, 3, 1, {kBlack, kWhite});
  Canvas canvas(4, 3, RGB(255, 0, 0));
  StretchDIBits(canvas.dc(), 0, 0, 4, 3, 0, 0, 4, 3, kOneBit, info.get(), DIB_RGB_COLORS, SRCINVERT);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"CRRC", "RCCR", "CCRR"}));
  StretchDIBits(canvas.dc(), 0, 0, 4, 3, 0, 0, 4, 3, kOneBit, info.get(), DIB_RGB_COLORS, SRCAND);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"C..C", ".CC.", "CC.."}));
}

// The line from x = 1 to x = 6 lights pixels 1 to 5. The shorter second line covers 1 to 3, where
// white XOR white gives black, so 4 and 5 remain.
TEST(Golden, AnXorLineLeavesOutItsEndPointAndASecondPassRemovesIt) {
  Canvas canvas(8, 3);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  SetROP2(canvas.dc(), R2_XORPEN);
  MoveToEx(canvas.dc(), 1, 1, nullptr);
  LineTo(canvas.dc(), 6, 1);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"........", ".WWWWW..", "........"}));
  MoveToEx(canvas.dc(), 1, 1, nullptr);
  LineTo(canvas.dc(), 4, 1);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"........", "....WW..", "........"}));
  SelectObject(canvas.dc(), old);
  DeleteObject(pen);
}

// Everything drawn with an inverting mode, drawn twice, leaves the image as
// it was: each pixel is combined once per call.
TEST(Golden, InvertingModesDrawnTwiceRestoreTheImage) {
  // Each of these modes undoes itself when applied again with the same pen: d XOR p XOR p is d,
  // NOT NOT d is d, and the inverted XOR behaves likewise.
  for (int mode : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
    SCOPED_TRACE(mode);
    Canvas canvas(24, 16);
    // Gives the canvas varied colours so that a pixel left unrestored is visible. The first two
    // channels reach at most 230 and 225; x * y can reach 345 and is therefore cut down to a byte.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) SetPixel(canvas.dc(), x, y, RGB(x * 10, y * 15, (x * y) & 0xFF));
    const std::vector<COLORREF> before = canvas.Pixels();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x5A, 0xA5, 0x3C));
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0x12, 0x34, 0x56));
    HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0xF0, 0x99));
    SelectObject(canvas.dc(), brush);
    SetROP2(canvas.dc(), mode);
    const POINT triangle[] = {{3, 14}, {12, 2}, {21, 14}};
    const POINT zigzag[] = {{0, 0}, {5, 10}, {10, 0}, {15, 10}, {23, 3}};
    const POINT curve[] = {{1, 15}, {6, 0}, {17, 0}, {22, 15}};
    // Both runs must cover the same pixels, so each selects its own pen first, as the previous run
    // ended with the dotted one, and sets the current position before LineTo.
    auto draw = [&] {
      SelectObject(canvas.dc(), pen);
      Rectangle(canvas.dc(), 2, 2, 20, 13);
      Ellipse(canvas.dc(), 1, 1, 23, 15);
      MoveToEx(canvas.dc(), 0, 15, nullptr);
      LineTo(canvas.dc(), 23, 0);
      Polygon(canvas.dc(), triangle, 3);
      SelectObject(canvas.dc(), dotted);
      Polyline(canvas.dc(), zigzag, 5);
      PolyBezier(canvas.dc(), curve, 4);
    };
    draw();
    // Without this check a draw that did nothing would also pass the comparison below.
    EXPECT_NE(canvas.Pixels(), before);
    draw();
    EXPECT_EQ(canvas.Pixels(), before);
    // Stock objects take the place of the test's own before those are deleted, since GDI does not
    // delete a pen or brush properly while a DC has it selected.
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(dotted);
    DeleteObject(brush);
  }
}

// The outline is XORed in, so the second call erases the first. Lit pixels are the border pixels
// whose x + y is even, such as (5, 1) on the right side; that side is column 5, as the right edge
// 6 is excluded.
TEST(Golden, FocusRectanglesComeAndGo) {
  Canvas canvas(6, 5);
  const RECT r{0, 0, 6, 5};
  DrawFocusRect(canvas.dc(), &r);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"W.W.W.", ".....W", "W.....", ".....W", "W.W.W."}));
  DrawFocusRect(canvas.dc(), &r);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"......", "......", "......", "......", "......"}));
}

TEST(Golden, APatternBrushStartsAtTheBrushOrigin) {
  // An 8 x 8 monochrome pattern whose only 0 bit is (0, 0); rows of a device
  // bitmap end on a word.
  std::vector<unsigned char> bits(16, 0);
  // Each row takes 2 bytes, of which the second is padding for this 8-pixel width. The highest bit
  // is the leftmost pixel, so 0x7F clears only column 0.
  bits[0] = 0x7F;
  for (int row = 1; row < 8; ++row) bits[static_cast<std::size_t>(row * 2)] = 0xFF;
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits.data());
  HBRUSH brush = CreatePatternBrush(pattern);
  Canvas canvas(12, 5);
  SetTextColor(canvas.dc(), RGB(255, 0, 0));  // 0 bits
  SetBkColor(canvas.dc(), RGB(0, 0, 255));    // 1 bits
  // Pattern pixel (0, 0) now falls on device pixel (3, 2) and repeats every 8 pixels, so column 11
  // of the same row is red as well. The next repeat downwards would be row 10, outside the canvas.
  SetBrushOrgEx(canvas.dc(), 3, 2, nullptr);
  const RECT all{0, 0, 12, 5};
  FillRect(canvas.dc(), &all, brush);
  EXPECT_EQ(canvas.Grid(Legend()),
            (Rows{"BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBRBBBBBBBR", "BBBBBBBBBBBB", "BBBBBBBBBBBB"}));
  // The origin stays in device pixels whatever part is filled.
  const RECT part{4, 1, 12, 4};
  // The brush takes its colours from the DC at fill time, so the same brush now gives green. With
  // origin (5, 3) the lone pixel lands on (5, 3), and its repeat at column 13 is outside. The red
  // pixel at (3, 2) survives because the filled part starts at column 4, while the one at (11, 2)
  // is overwritten.
  SetTextColor(canvas.dc(), RGB(0, 255, 0));
  SetBrushOrgEx(canvas.dc(), 5, 3, nullptr);
  FillRect(canvas.dc(), &part, brush);
  EXPECT_EQ(canvas.Grid(Legend()),
            (Rows{"BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBRBBBBBBBB", "BBBBBGBBBBBB", "BBBBBBBBBBBB"}));
  DeleteObject(brush);
  DeleteObject(pattern);
}

TEST(Golden, RectangleCoversItsOutlineAndFillsInside) {
  Canvas canvas(6, 5);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(canvas.dc(), pen);
  SelectObject(canvas.dc(), brush);
  // The right and bottom edges are exclusive: 1, 1, 5, 4 covers columns 1 to 4 and rows 1 to 3,
  // outline included.
  Rectangle(canvas.dc(), 1, 1, 5, 4);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"......", ".WWWW.", ".WRRW.", ".WWWW.", "......"}));
  // Without a pen the filled area loses its last column and row.
  Canvas bare(6, 5);
  SelectObject(bare.dc(), GetStockObject(NULL_PEN));
  SelectObject(bare.dc(), brush);
  Rectangle(bare.dc(), 1, 1, 5, 4);
  EXPECT_EQ(bare.Grid(Legend()), (Rows{"......", ".RRR..", ".RRR..", "......", "......"}));
  // The brush is selected into both DCs, so both have to release it before it is deleted. The
  // second DC's pen is a stock object and can stay.
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  SelectObject(bare.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(Golden, ViewportOriginMovesDrawing) {
  Canvas canvas(4, 3);
  // Logical (0, 0) now maps to device (2, 1). The fill shows this in pixels, and LPtoDP further
  // down confirms it in numbers.
  SetViewportOrgEx(canvas.dc(), 2, 1, nullptr);
  const RECT r{0, 0, 1, 1};
  FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"....", "..W.", "...."}));
  POINT p{0, 0};
  LPtoDP(canvas.dc(), &p, 1);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 1);
}

TEST(Golden, ClipRegionsLimitFills) {
  Canvas canvas(6, 4);
  HRGN region = CreateRectRgn(1, 1, 3, 3);
  EXPECT_EQ(SelectClipRgn(canvas.dc(), region), SIMPLEREGION);
  DeleteObject(region);  // the DC keeps a copy
  // The region covers four pixels, columns and rows 1 and 2. Removing (2, 2) leaves an L of three.
  ExcludeClipRect(canvas.dc(), 2, 2, 3, 3);
  const RECT all{0, 0, 6, 4};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"......", ".WW...", ".W....", "......"}));
  // The clip box is the bounding rectangle of the L, so it still spans columns 1 to 2, while the
  // return value reports that the region itself is no longer a rectangle.
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 3);
  // A null region removes the clip. Without this the intersection with the top right corner would
  // be empty, as the old L does not reach there, and the grey fill would draw nothing.
  SelectClipRgn(canvas.dc(), nullptr);
  IntersectClipRect(canvas.dc(), 4, 0, 6, 1);
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"....gg", ".WW...", ".W....", "......"}));
}

TEST(Golden, DrawEdgePaintsTheClassicRaisedEdge) {
  Canvas canvas(4, 4);
  RECT r{0, 0, 4, 4};
  std::map<COLORREF, char> legend = Legend();
  // Legend() returns a shared constant map, so the test extends a copy. Colours without an entry
  // would read as '?'.
  legend[RGB(223, 223, 223)] = 'L';
  // The edge is two rings of one pixel: light grey and black outside, white and dark grey inside.
  // BF_ADJUST moves each side in by 2, which leaves the 4 x 4 rectangle empty at (2, 2).
  ASSERT_TRUE(DrawEdge(canvas.dc(), &r, EDGE_RAISED, BF_RECT | BF_ADJUST));
  EXPECT_EQ(canvas.Grid(legend), (Rows{"LLL.", "LWg.", "Lgg.", "...."}));
  EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{2, 2, 2, 2}}.data()));
  // The red canvas would show as R wherever the edge left a pixel uncovered. At this size the two
  // rings take up the whole rectangle, so no middle is left to fill.
  Canvas sunken(4, 4, RGB(255, 0, 0));
  RECT s2{0, 0, 4, 4};
  DrawEdge(sunken.dc(), &s2, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
  // Button face is the classic grey (192, 192, 192).
  legend[RGB(192, 192, 192)] = 'F';
  EXPECT_EQ(sunken.Grid(legend), (Rows{"gggW", "g.LW", "gLLW", "WWWW"}));
}

// One depth and layout of a 2 x 1 DIB whose pixels are red and blue. The row includes its padding
// to 4 bytes: 24 bits need 6 bytes for two pixels and are stored as 8.
struct DibCase {
  const char* name;
  WORD bits;
  DWORD compression;
  std::vector<DWORD> table;  // colours (0x00RRGGBB) or the three masks
  std::vector<unsigned char> row;
};

TEST(Golden, StretchDIBitsReadsEveryDepthAndBitFields) {
  // Multi-byte pixels are stored low byte first: 0x00, 0x7C is 0x7C00, the full red field of
  // 5-5-5, and 0x1F, 0x00 is full blue. With 4 bits the high half of a byte is the left pixel, so
  // 0x12 means entry 1, then entry 2.
  const DibCase cases[] = {
      {"4 bits", 4, BI_RGB, {0x000000, 0xFF0000, 0x0000FF}, {0x12, 0, 0, 0}},
      {"16 bits 5-5-5", 16, BI_RGB, {}, {0x00, 0x7C, 0x1F, 0x00}},
      {"16 bits 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0x1F, 0x00}},
      {"24 bits", 24, BI_RGB, {}, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0}},
      {"32 bits", 32, BI_RGB, {}, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}},
      {"32 bits, red in the low byte", 32, BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000},
       {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}},
  };
  for (const DibCase& c : cases) {
    SCOPED_TRACE(c.name);
    Info info = MakeInfo(2, 1, c.bits, {});
    info.header.biCompression = c.compression;
    // For BI_BITFIELDS the red, green and blue masks stand where the colour table would begin, as
    // three DWORDs or 12 bytes. They are not colours, so biClrUsed stays 0.
    if (c.compression == BI_BITFIELDS) {
      std::memcpy(info.colours, c.table.data(), 12);
    } else {
      info.header.biClrUsed = static_cast<DWORD>(c.table.size());
      for (std::size_t i = 0; i < c.table.size(); ++i) {
        // Splits 0x00RRGGBB into RGBQUAD's blue, green, red order: 0xFF0000 becomes {0, 0, 255,
        // 0}.
        const DWORD v = c.table[i];
        info.colours[i] = RGBQUAD{static_cast<BYTE>(v & 0xFF), static_cast<BYTE>((v >> 8) & 0xFF),
                                  static_cast<BYTE>((v >> 16) & 0xFF), 0};
      }
    }
    Canvas canvas(2, 1, RGB(128, 128, 128));
    ASSERT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 1, 0, 0, 2, 1, c.row.data(), info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(canvas.Grid(Legend()), (Rows{"RB"}));
  }
}

TEST(Golden, TheDotPatternRunsOnAcrossTheSegmentsOfALine) {
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
  Canvas once(24, 1), twice(24, 1);
  SelectObject(once.dc(), dotted);
  SelectObject(twice.dc(), dotted);
  MoveToEx(once.dc(), 0, 0, nullptr);
  LineTo(once.dc(), 24, 0);
  // The point at x = 7 splits the same 24 pixels into runs of 7 and 17. Equal rows then show that
  // the joint does not disturb the dots.
  const POINT points[] = {{0, 0}, {7, 0}, {24, 0}};
  Polyline(twice.dc(), points, 3);
  const Rows a = once.Grid(Legend()), b = twice.Grid(Legend());
  EXPECT_EQ(a, b);
  const auto lit = std::count(a[0].begin(), a[0].end(), 'W');
  // The bounds rule out a solid or nearly empty line without fixing the exact length of dots and
  // gaps.
  EXPECT_GT(lit, 6);
  EXPECT_LT(lit, 18);
  SelectObject(once.dc(), GetStockObject(BLACK_PEN));
  SelectObject(twice.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(dotted);
}

// An image printed at twice its size through the mapping: window extent
// 8 x 8 onto viewport extent 16 x 16 makes each DIB pixel 2 x 2 device pixels.
TEST(Golden, StretchDIBitsInAnisotropicModeCoversTheScaledDeviceArea) {
  // 8 x 8, one bit: the left column and the diagonal red, stored bottom-up.
  std::array<unsigned char, 32> bits{};
  // Picture row `top` sets column 0 and column `top`. For row 3 that is 0x80 | 0x10 = 0x90, stored
  // at byte (7 - 3) * 4 = 16, as each row takes 4 bytes.
  for (int top = 0; top < 8; ++top) bits[static_cast<std::size_t>((7 - top) * 4)] = static_cast<unsigned char>(0x80 | (0x80 >> top));
  Info info = MakeInfo(8, 8, 1, {kWhite, kRed});
  // Two columns and two rows more than the 16 x 16 target; they must stay black, which shows that
  // the scaled image ends where it should.
  Canvas canvas(18, 18);
  // The mode has to be set before the extents, because GDI ignores extent changes in MM_TEXT. The
  // return value is the previous mode, here a new DC's default.
  ASSERT_EQ(SetMapMode(canvas.dc(), MM_ANISOTROPIC), MM_TEXT);
  ASSERT_TRUE(SetWindowExtEx(canvas.dc(), 8, 8, nullptr));
  ASSERT_TRUE(SetViewportExtEx(canvas.dc(), 16, 16, nullptr));
  // All sizes passed are logical, and the result counts the 8 source scan lines although 16 device
  // rows are covered.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 8, 8, 0, 0, 8, 8, bits.data(), info.get(), DIB_RGB_COLORS, SRCCOPY), 8);
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"RRWWWWWWWWWWWWWW..",
                                         "RRWWWWWWWWWWWWWW..",
                                         "RRRRWWWWWWWWWWWW..",
                                         "RRRRWWWWWWWWWWWW..",
                                         "RRWWRRWWWWWWWWWW..",
                                         "RRWWRRWWWWWWWWWW..",
                                         "RRWWWWRRWWWWWWWW..",
                                         "RRWWWWRRWWWWWWWW..",
                                         "RRWWWWWWRRWWWWWW..",
                                         "RRWWWWWWRRWWWWWW..",
                                         "RRWWWWWWWWRRWWWW..",
                                         "RRWWWWWWWWRRWWWW..",
                                         "RRWWWWWWWWWWRRWW..",
                                         "RRWWWWWWWWWWRRWW..",
                                         "RRWWWWWWWWWWWWRR..",
                                         "RRWWWWWWWWWWWWRR..",
                                         "..................",
                                         ".................."}));
}

// The shape, fill and copy calls take logical coordinates: on a DC that maps
// 4 logical units onto 8 pixels each lands on twice its size.
TEST(Golden, DrawingCallsHonourTheMapping) {
  // This DC keeps the default mapping, so in the BitBlt case only the destination is scaled and
  // each of the four source pixels becomes a 2 x 2 block.
  Canvas source(2, 2);
  SetPixel(source.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc(), 1, 0, RGB(0, 255, 0));
  SetPixel(source.dc(), 0, 1, RGB(0, 0, 255));
  SetPixel(source.dc(), 1, 1, RGB(255, 255, 0));
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // The draw functions capture the pen, brush and source canvas by reference, so these must live
  // until the loop has finished.
  struct Case {
    const char* name;
    bool flipY;  // y upwards from the bottom edge
    std::function<void(HDC)> draw;
    Rows expected;
  } cases[] = {
      {"FillRect", false, [&](HDC dc) { RECT r{1, 1, 3, 3}; FillRect(dc, &r, green); },
       {"........", "........", "..GGGG..", "..GGGG..", "..GGGG..", "..GGGG..", "........", "........"}},
      {"LineTo", false,
       [&](HDC dc) {
         // Logical y = 3 lands on device row 6, and x from 0 to 4 covers all 8 columns. The
         // expected line is one device pixel thick despite the scale of 2.
         SelectObject(dc, red);
         MoveToEx(dc, 0, 3, nullptr);
         LineTo(dc, 4, 3);
         SelectObject(dc, GetStockObject(BLACK_PEN));
       },
       {"........", "........", "........", "........", "........", "........", "RRRRRRRR", "........"}},
      {"Rectangle", false,
       [&](HDC dc) {
         SelectObject(dc, red);
         SelectObject(dc, green);
         // Maps to device columns 2 to 7 and rows 0 to 3. Its outline, too, stays one pixel wide.
         Rectangle(dc, 1, 0, 4, 2);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
       },
       {"..RRRRRR", "..RGGGGR", "..RGGGGR", "..RRRRRR", "........", "........", "........", "........"}},
      {"BitBlt", false, [&](HDC dc) { BitBlt(dc, 1, 1, 2, 2, source.dc(), 0, 0, SRCCOPY); },
       {"........", "........", "..RRGG..", "..RRGG..", "..BBYY..", "..BBYY..", "........", "........"}},
      {"FillRect upwards", true, [&](HDC dc) { RECT r{0, 0, 2, 1}; FillRect(dc, &r, green); },
       {"........", "........", "........", "........", "........", "........", "GGGG....", "GGGG...."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 8);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc(), 4, 4, nullptr);
    // A negative extent turns the y axis round, and the origin at device row 8 puts logical 0 at
    // the bottom edge: device y is 8 - 2y. The rectangle from y = 0 to 1 therefore fills rows 6
    // and 7.
    SetViewportExtEx(canvas.dc(), 8, c.flipY ? -8 : 8, nullptr);
    if (c.flipY) SetViewportOrgEx(canvas.dc(), 0, 8, nullptr);
    c.draw(canvas.dc());
    EXPECT_EQ(canvas.Grid(Legend()), c.expected);
  }
  DeleteObject(red);
  DeleteObject(green);
}

}  // namespace

// A cursor built from a colour image and a mask keeps its hot spot; drawn at
// a point less its hot spot, its image covers the masked pixels only and the
// background shows through the rest.
TEST(Golden, CursorsDrawTheirImageThroughTheMaskAroundTheHotSpot) {
  Canvas colour(3, 3, RGB(255, 0, 0));
  Canvas mask(3, 3, RGB(255, 255, 255));
  // Black mask pixels let the image show and white ones keep the background. The loop blackens the
  // middle row and column, which makes a cross.
  for (int i = 0; i < 3; ++i) {
    SetPixel(mask.dc(), i, 1, RGB(0, 0, 0));
    SetPixel(mask.dc(), 1, i, RGB(0, 0, 0));
  }
  // FALSE in the first field asks for a cursor, whose hot spot is (1, 2), the lower tip of the
  // cross.
  ICONINFO info{FALSE, 1, 2, mask.bitmap(), colour.bitmap()};
  HICON cursor = CreateIconIndirect(&info);
  ASSERT_NE(cursor, nullptr);

  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(cursor, &back));
  EXPECT_FALSE(back.fIcon);
  EXPECT_EQ(back.xHotspot, 1u);
  EXPECT_EQ(back.yHotspot, 2u);
  ASSERT_NE(back.hbmMask, nullptr);
  ASSERT_NE(back.hbmColor, nullptr);
  // GetIconInfo creates new bitmaps for the caller, who has to delete them; the cursor does not
  // depend on them.
  DeleteObject(back.hbmMask);
  DeleteObject(back.hbmColor);

  Canvas canvas(7, 6, RGB(0, 0, 255));
  const POINT at{3, 3};
  // The image's top left corner goes to (3 - 1, 3 - 2) = (2, 1), so the hot spot pixel falls
  // exactly on (3, 3). Zero width and height without DI_DEFAULTSIZE mean the image's own size of 3
  // x 3.
  ASSERT_TRUE(DrawIconEx(canvas.dc(), at.x - 1, at.y - 2, cursor, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.Grid(Legend()), (Rows{"BBBBBBB",
                                         "BBBRBBB",
                                         "BBRRRBB",
                                         "BBBRBBB",
                                         "BBBBBBB",
                                         "BBBBBBB"}));

  // A mask is required even when a colour image is given, so creation fails here; a null handle
  // likewise makes GetIconInfo report failure.
  ICONINFO noMask{TRUE, 0, 0, nullptr, colour.bitmap()};
  EXPECT_EQ(CreateIconIndirect(&noMask), nullptr);
  EXPECT_FALSE(GetIconInfo(nullptr, &back));
  DestroyIcon(cursor);
}

// A curve recorded in a path closes into a region: the inside of a Bézier
// arc over its chord is in, the far side of the chord is out.
TEST(Golden, BezierPathsBecomeRegions) {
  Canvas canvas(24, 24);
  // The curve starts and ends at y = 20 and peaks halfway at (11, 6.5), as (20 + 3 * 2 + 3 * 2 +
  // 20) / 8 = 6.5. So (11, 10) lies under the arc and (11, 22) beyond the chord.
  const POINT arc[] = {{2, 20}, {2, 2}, {20, 2}, {20, 20}};
  // Calls between BeginPath and EndPath are recorded instead of drawn. PathToRegion needs the
  // finished path, so EndPath must come first, and it closes the open curve with the straight
  // chord.
  ASSERT_TRUE(BeginPath(canvas.dc()));
  ASSERT_TRUE(PolyBezier(canvas.dc(), arc, 4));
  ASSERT_TRUE(EndPath(canvas.dc()));
  HRGN region = PathToRegion(canvas.dc());
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(PtInRegion(region, 11, 10));
  EXPECT_TRUE(PtInRegion(region, 5, 18));
  EXPECT_FALSE(PtInRegion(region, 11, 22));
  EXPECT_FALSE(PtInRegion(region, 1, 1));
  DeleteObject(region);
  // Row 10 would be crossed by both flanks of the arc if the curve had been drawn.
  EXPECT_EQ(canvas.Grid(Legend())[10], std::string(24, '.')) << "a recorded path draws nothing";
}
