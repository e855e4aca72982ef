/*
 * Turns bitmaps into plain pixel arrays and drives a view engine through its method table, so
 * tests can feed in an image and inspect what is rendered. An engine is created with a type and
 * size, filled row by row from a per-pixel callback by the insert method for the chosen format,
 * then rendered. Rendering hands the resulting bitmap to the reader, which copies it out before
 * the bitmap is destroyed.
 */
#include "view_test_util.h"

namespace vview_test {

Pixels Read(OCHANDLE bitmap) {
  Pixels p;
  const std::uint32_t type = ocGetType(bitmap);
  // Any type other than the three named here is read as 32 bits per pixel.
  const std::int32_t bpp = type == OC_TYPE_BITMAP1    ? 1
                           : type == OC_TYPE_BITMAP8  ? 8
                           : type == OC_TYPE_BITMAP24 ? 24
                                                      : 32;
  const std::int32_t w = Call<OcBmValueFn>(bitmap, "mWidth"), h = Call<OcBmValueFn>(bitmap, "mHeight");
  p.width = w, p.height = h, p.depth = bpp;
  // The colour lookup below needs this table, so it is fetched before any row is read.
  if (bpp <= 8) Call<OcBmGetPaletteFn>(bitmap, "mGetPalette", p.table);
  auto scanline = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline");
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = scanline(bitmap, y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t rgb = 0;
      if (bpp == 1 || bpp == 8) {
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1, shifted right by 5.
        const int v = bpp == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
        p.index.push_back(static_cast<std::uint8_t>(v));
        const RGBQUAD q = p.table[v];
        rgb = (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
      } else {
        const int bytes = bpp / 8;
        const std::uint8_t* px = row + x * bytes;
        // Bytes are stored blue, green, red; the result is 0xRRGGBB, and a fourth byte at 32 bits
        // is ignored.
        rgb = (std::uint32_t{px[2]} << 16) | (std::uint32_t{px[1]} << 8) | px[0];
      }
      p.rgb.push_back(rgb);
    }
  }
  return p;
}

Engine::Engine(std::int32_t t, std::int32_t w, std::int32_t h) : width(w), height(h), type(t) {
  OCHANDLE cls = ocInitViewEngineClass();
  handle_ = ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 7, t, w, h);
  // EXPECT rather than ASSERT, since ASSERT's return is not allowed in a constructor. The object
  // can therefore outlive a failed creation with a null handle, which the destructor checks for.
  EXPECT_NE(handle_, nullptr) << "engine of type " << t;
}

Engine::~Engine() {
  if (handle_) ocDestroy(handle_);
}

void Engine::InsertEightBit(const std::function<int(int, int)>& pixel) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(pixel(x, y));
    // A failed ASSERT leaves only this function, so later rows are not inserted but the calling
    // test carries on.
    ASSERT_EQ(
        Call<OcViewInsertFn>(handle_, "mInsert", y, width, 1, static_cast<const std::uint8_t*>(row.data()),
                             static_cast<const std::uint8_t*>(nullptr), static_cast<const std::uint8_t*>(nullptr)),
        1)
        << "row " << y;
  }
}

void Engine::InsertOneBit(const std::function<int(int, int)>& pixel) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>((width + 7) / 8));
  for (int y = 0; y < height; ++y) {
    // The loop below only sets bits, so without this the previous row's pixels would carry over.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x)
      if (pixel(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    ASSERT_EQ(
        Call<OcViewInsertFn>(handle_, "mInsert", y, width, 1, static_cast<const std::uint8_t*>(row.data()),
                             static_cast<const std::uint8_t*>(nullptr), static_cast<const std::uint8_t*>(nullptr)),
        1)
        << "row " << y;
  }
}

void Engine::InsertRgb(const std::function<std::uint32_t(int, int)>& pixel) {
  std::vector<std::uint8_t> r(static_cast<std::size_t>(width)), g(r.size()), b(r.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixel(x, y);
      // Splits 0xRRGGBB into separate planes: 0x123456 gives 0x12, 0x34 and 0x56.
      r[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v >> 16);
      g[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v >> 8);
      b[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
    }
    ASSERT_EQ(
        Call<OcViewInsertFn>(handle_, "mInsert", y, width, 1, static_cast<const std::uint8_t*>(r.data()),
                             static_cast<const std::uint8_t*>(g.data()), static_cast<const std::uint8_t*>(b.data())),
        1)
        << "row " << y;
  }
}

Pixels Engine::Render(double x, double y, double w, double h) {
  OCHANDLE bitmap = Call<OcViewUpdatePartialFn>(handle_, "mUpdatePartial", x, y, w, h);
  EXPECT_NE(bitmap, nullptr) << "rendering " << x << ", " << y << ", " << w << " x " << h;
  // After a failed render the caller gets an empty result, so check its size before indexing.
  if (!bitmap) return {};
  Pixels p = Read(bitmap);
  ocDestroy(bitmap);
  return p;
}

}  // namespace vview_test
