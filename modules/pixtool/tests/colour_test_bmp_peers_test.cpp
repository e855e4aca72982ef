// The colour test's BMPs of scan data read by netpbm (bmptopnm) and
// ImageMagick (convert): each row y holds scan line y, pixel for pixel, at a
// width that is a multiple of 4 and at one that is not.
#include "bitmap_test_support.h"
#include "colour_test.h"
#include "colour_test_object_fixture.h"
#include "pnm_image.h"
#include "scan_data_test_support.h"

namespace {

using colour_test_fixture::ColourTestObject;
using scan_data_test::PixelByte;
using scan_data_test::ScanData;

constexpr int kLines = 7;

TEST_F(ColourTestObject, PeersReadEachScanLineAsItsRow) {
  for (int pixels : {424, 425}) {
    SCOPED_TRACE(testing::Message() << pixels << " pixels");
    WriteScanData(ScanData(kLines, pixels));
    const std::string bmp = Path("scan.bmp"), pnm = Path("peer.pnm");
    std::int32_t status = 0;
    ASSERT_EQ(PxtDoQ7GetBmpFile(object, bmp.c_str(), &status), 1);
    ASSERT_NO_FATAL_FAILURE(pxt_test::CheckPeerReadings(bmp, pnm, [&](const pnm_test::PnmImage& image) {
      ASSERT_EQ(image.width, pixels);
      ASSERT_EQ(image.height, kLines);
      const std::vector<std::uint8_t> rgb = pnm_test::RgbOf(image);
      int wrong = 0;
      for (int y = 0; y < kLines; ++y)
        for (int x = 0; x < pixels; ++x)
          for (int c = 0; c < 3; ++c)
            if (rgb[static_cast<std::size_t>((y * pixels + x) * 3 + c)] != PixelByte(y, x, c) && wrong++ < 5)
              ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c;
      EXPECT_EQ(wrong, 0);
    }));
  }
}

}  // namespace
