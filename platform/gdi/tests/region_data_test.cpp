// A region handed out as its list of rectangles (GetRegionData): the size
// asked for, the header and the order of the rectangles.
#include <cstring>
#include <vector>

#include "gdi_test_support.h"
#include "pf/win_errors.h"

namespace {

// The region's data read the way callers do: size first, then the records.
struct RegionData {
  RGNDATAHEADER header{};
  std::vector<RECT> rects;
};

// The first call, without a buffer, gives the size; the second fills a buffer of that size. Header
// and rectangles are then copied out, so the result does not depend on the buffer.
RegionData Read(HRGN region) {
  RegionData out;
  const DWORD size = GetRegionData(region, 0, nullptr);
  EXPECT_GE(size, sizeof(RGNDATAHEADER));
  // Filled with 0xAB so that a field the call leaves unwritten shows up as a wrong value, not as a
  // plausible 0.
  std::vector<unsigned char> buffer(size, 0xAB);
  EXPECT_EQ(GetRegionData(region, size, reinterpret_cast<LPRGNDATA>(buffer.data())), size);
  std::memcpy(&out.header, buffer.data(), sizeof(out.header));
  out.rects.resize(out.header.nCount);
  // An empty region has no rectangles, and the vector's data pointer may then be null.
  if (out.header.nCount != 0) {
    std::memcpy(out.rects.data(), buffer.data() + sizeof(RGNDATAHEADER), out.header.nCount * sizeof(RECT));
  }
  return out;
}

TEST(RegionData, RectanglesComeTopToBottomAndLeftToRightWithTheirBounds) {
  // Two squares side by side over a wide bar: three bands.
  HRGN region = CreateRectRgn(0, 0, 10, 10);
  HRGN right = CreateRectRgn(20, 0, 30, 10);
  HRGN bar = CreateRectRgn(5, 10, 25, 15);
  // The region is both source and target, so it grows in place with each call.
  CombineRgn(region, region, right, RGN_OR);
  ASSERT_EQ(CombineRgn(region, region, bar, RGN_OR), COMPLEXREGION);
  const RegionData data = Read(region);
  // The header's own size: four DWORDs and the bounding RECT, 16 bytes each.
  EXPECT_EQ(data.header.dwSize, 32u);
  EXPECT_EQ(data.header.iType, RDH_RECTANGLES);
  ASSERT_EQ(data.header.nCount, 3u);
  // Counts the rectangles alone, 3 * 16 = 48 bytes, without the header.
  EXPECT_EQ(data.header.nRgnSize, 3 * sizeof(RECT));
  // Top edges are compared before left edges: the bar starts at x = 5 but comes last, because its
  // top is 10.
  const RECT expected[] = {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 10, 25, 15}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SameRect(data.rects[static_cast<std::size_t>(i)], expected[i]));
  }
  RECT box;
  ASSERT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
  EXPECT_TRUE(SameRect(data.header.rcBound, box));
  EXPECT_TRUE(SameRect(box, RECT{0, 0, 30, 15}));
  DeleteObject(bar);
  DeleteObject(right);
  DeleteObject(region);
}

TEST(RegionData, AnEmptyRegionIsAHeaderWithoutRectangles) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // Even an empty region needs its header, so 0 is left free to mean failure.
  EXPECT_EQ(GetRegionData(region, 0, nullptr), sizeof(RGNDATAHEADER));
  const RegionData data = Read(region);
  EXPECT_EQ(data.header.nCount, 0u);
  EXPECT_EQ(data.header.nRgnSize, 0u);
  EXPECT_TRUE(SameRect(data.header.rcBound, RECT{0, 0, 0, 0}));
  DeleteObject(region);
}

TEST(RegionData, ATooSmallBufferIsLeftUntouchedAndTheSizeNeededReturned) {
  HRGN region = CreateRectRgn(0, 0, 10, 10);
  HRGN other = CreateRectRgn(20, 20, 30, 30);
  CombineRgn(region, region, other, RGN_OR);
  // The two squares do not touch and stay two rectangles: 32 + 2 * 16 = 64 bytes.
  const DWORD needed = sizeof(RGNDATAHEADER) + 2 * sizeof(RECT);
  EXPECT_EQ(GetRegionData(region, 0, nullptr), needed);
  std::vector<unsigned char> buffer(needed, 0xAB);
  // One byte short, 63 of 64: nothing is cut to fit, and the call answers with the full size
  // again.
  EXPECT_EQ(GetRegionData(region, needed - 1, reinterpret_cast<LPRGNDATA>(buffer.data())), needed);
  EXPECT_EQ(buffer, std::vector<unsigned char>(needed, 0xAB)) << "nothing written";
  // A larger buffer is filled and its size returned.
  std::vector<unsigned char> large(needed + 16, 0);
  // The result is the size passed in, 80, not the 64 bytes needed, so a caller must take the
  // number of rectangles from nCount.
  EXPECT_EQ(GetRegionData(region, needed + 16, reinterpret_cast<LPRGNDATA>(large.data())), needed + 16);
  EXPECT_EQ(reinterpret_cast<const RGNDATAHEADER*>(large.data())->nCount, 2u);
  DeleteObject(other);
  DeleteObject(region);
}

TEST(RegionData, ABadHandleGivesZero) {
  EXPECT_EQ(GetRegionData(nullptr, 0, nullptr), 0u);
  // A live handle of the wrong type is refused just like a null one.
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(GetRegionData(reinterpret_cast<HRGN>(pen), 0, nullptr), 0u);
  DeleteObject(pen);
}

}  // namespace
