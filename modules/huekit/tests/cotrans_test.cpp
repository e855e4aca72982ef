// Byte transfer tables.
#include "huekit.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Checks 256-entry byte lookup tables through the exported functions: a test creates a table, then
// copies its entries out with itemsOf or runs it over a small buffer, and compares with values
// worked out by hand. Table owns the handle and passes it to coTransDestroy at the end of its
// scope, also when coMathCreateBrightnessContrast made it. The last test uses no table, as it
// passes percentages straight to the adjusting call.
struct TableDeleter {
  void operator()(CoTransTable* t) const { coTransDestroy(t); }
};
using Table = std::unique_ptr<CoTransTable, TableDeleter>;

std::array<BYTE, 256> itemsOf(CoTransTable* t) {
  std::array<BYTE, 256> out{};
  // The array starts zeroed, so a refused read shows up as zeros in the caller's comparison.
  coTransGetItems(t, out.data(), 256);
  return out;
}

}  // namespace

TEST(TransferTable, IdentityOnCreation) {
  Table t(coTransCreate());
  const auto items = itemsOf(t.get());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(items[i], i);
}

TEST(TransferTable, BrightnessAndContrast) {
  // Contrast 64 maps 64..191 onto 0..255, so 128 gives 64 * 255 / 127 = 128 after truncation;
  // contrast -100 lifts 0 to 100 * 255 / 455 = 56.
  const struct {
    int brightness, contrast, in, out;
  } cases[] = {{0, 0, 0, 0},      {0, 0, 200, 200},   {20, 0, 0, 20},    {20, 0, 250, 255},
               {0, 64, 64, 0},    {0, 64, 191, 255},  {0, 64, 128, 128}, {0, 64, 10, 0},
               {-50, 0, 30, 0},   {0, -100, 0, 56}};
  for (const auto& c : cases) {
    Table t(coTransCreateBrightnessContrast(c.brightness, c.contrast));
    EXPECT_EQ(itemsOf(t.get())[c.in], c.out) << c.brightness << " " << c.contrast << " " << c.in;
    Table same(coMathCreateBrightnessContrast(c.brightness, c.contrast));
    EXPECT_EQ(itemsOf(same.get()), itemsOf(t.get()));
  }
}

TEST(TransferTable, Stretch) {
  Table t(coTransCreateStretch(50, 200));
  const auto items = itemsOf(t.get());
  EXPECT_EQ(items[0], 0);
  EXPECT_EQ(items[50], 0);
  // One step above low: 1 * 255 / 150 is 1.7, truncated to 1.
  EXPECT_EQ(items[51], 1);
  EXPECT_EQ(items[200], 255);
  EXPECT_EQ(items[255], 255);
  Table wide(coTransCreateStretch(-5, 300)), limits(coTransCreateStretch(1, 255));
  EXPECT_EQ(itemsOf(wide.get()), itemsOf(limits.get()));
  Table crossed(coTransCreateStretch(200, 100));  // low is held below high
  EXPECT_EQ(itemsOf(crossed.get())[98], 0);
  EXPECT_EQ(itemsOf(crossed.get())[100], 255);
}

TEST(TransferTable, GetAndSetItems) {
  Table t(coTransCreate());
  const std::array<BYTE, 20> source{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  // Start 250 plus 20 items runs past the table, so only the six entries 250 to 255 are written,
  // and the call still returns 1.
  EXPECT_EQ(coTransSetItems(t.get(), source.data(), 250, 20), 1);
  const auto items = itemsOf(t.get());
  EXPECT_EQ(items[249], 249);
  for (int i = 250; i < 256; ++i) EXPECT_EQ(items[i], 7);
  EXPECT_EQ(coTransSetItems(t.get(), source.data(), 0, -1), 0);
  EXPECT_EQ(coTransSetItems(t.get(), source.data(), -3, 5), 0);
  // A start beyond the table still returns 1, unlike the negative count and start above.
  EXPECT_EQ(coTransSetItems(t.get(), source.data(), 300, 5), 1);
  EXPECT_EQ(itemsOf(t.get())[0], 0);

  std::array<BYTE, 4> out{9, 9, 9, 9};
  EXPECT_EQ(coTransGetItems(t.get(), out.data(), 3), 1);
  EXPECT_EQ(out, (std::array<BYTE, 4>{0, 1, 2, 9}));
  EXPECT_EQ(coTransGetItems(t.get(), out.data(), -1), 0);
  std::array<BYTE, 256> all{};
  EXPECT_EQ(coTransGetItems(t.get(), all.data(), 100000), 1);  // at most 256
}

TEST(TransferTable, ApplyingInPlaceAndInterleaved) {
  Table t(coTransCreateStretch(50, 200));
  BYTE bytes[] = {50, 51, 200};
  EXPECT_EQ(coTransBytes(t.get(), bytes, 3), 1);
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(bytes[2], 255);
  BYTE px[] = {51, 9, 51, 9};
  // Two bytes, two apart: px[0] and px[2] go through the table. A mapped 9 would turn into 0, as
  // it lies below 50.
  EXPECT_EQ(coTransBytesEx(t.get(), px, 2, 2), 1);
  EXPECT_EQ(px[0], 1);
  EXPECT_EQ(px[1], 9);
  EXPECT_EQ(px[2], 1);

  Table bright(coMathCreateBrightnessContrast(20, 0));
  BYTE rgb[] = {0, 100, 250};  // one pixel, planes one byte apart
  EXPECT_EQ(coMathAdjustBrightnessContrast(bright.get(), &rgb[0], &rgb[1], &rgb[2], 1, 3), 1);
  EXPECT_EQ(rgb[0], 20);
  EXPECT_EQ(rgb[1], 120);
  EXPECT_EQ(rgb[2], 255);
}

TEST(TransferTable, ForeignBlocksAreRefused) {
  // Each call given this block must recognise that it is no table and return 0 without touching b.
  alignas(8) unsigned char notATable[300] = {};
  auto* fake = reinterpret_cast<CoTransTable*>(notATable);
  BYTE b = 5;
  EXPECT_EQ(coTransDestroy(fake), 0);
  EXPECT_EQ(coTransBytes(fake, &b, 1), 0);
  EXPECT_EQ(coTransBytesEx(fake, &b, 1, 1), 0);
  EXPECT_EQ(coTransGetItems(fake, &b, 1), 0);
  EXPECT_EQ(coTransSetItems(fake, &b, 0, 1), 0);
  EXPECT_EQ(coMathAdjustBrightnessContrast(fake, &b, &b, &b, 1, 1), 0);
  EXPECT_EQ(coMathDestroyBrightnessContrast(nullptr), 0);
  EXPECT_EQ(b, 5);
}

TEST(TransferTable, ChannelPercentages) {
  BYTE red[] = {100, 200, 0}, green[] = {100, 200, 7}, blue[] = {100, 200, 255};
  EXPECT_EQ(coMathAdjustRgbColors(red, green, blue, 3, 1, 0, 0, 0), 0);
  EXPECT_EQ(coMathAdjustRgbColors(red, green, blue, 3, 1, 50, 0, -30), 1);
  EXPECT_EQ(red[0], 150);
  EXPECT_EQ(red[1], 255);
  EXPECT_EQ(green[0], 100);
  EXPECT_EQ(green[2], 7);
  EXPECT_EQ(blue[0], 70);
  EXPECT_EQ(blue[2], 179);  // 255 - 76 (truncated toward zero)
  BYTE r = 200, g = 200, b = 200;
  // 200 * 2000000000 does not fit in 32 bits, so the result must saturate at 255 or 0 rather than
  // wrap.
  EXPECT_EQ(coMathAdjustRgbColors(&r, &g, &b, 1, 1, 2000000000, -2000000000, 0), 1);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
}
