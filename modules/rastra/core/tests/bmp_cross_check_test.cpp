// Windows bitmaps of odd sizes against netpbm and ImageMagick, in both
// directions, at 1, 4, 8 and 24 bits: our files read by the peers and the
// peers' files read by us, sizes and pixels compared exactly. And an image
// converted between our bitmap and PCX files keeps its source's size.
#include "bmp_pcx_cross_check.h"

namespace raster_test {
namespace {

uint32_t Le32At(const Bytes& b, size_t at) { return rastra_test::Le32(b.data() + at); }
int BitsOf(const Bytes& b) { return b.size() < 30 ? 0 : b[28] | (b[29] << 8); }

using Kind = PictureKind;
const auto& kKinds = kPictureKinds;

Pnm PictureOf(const Kind& k, const OddSize& s) { return raster_test::PictureOf(k, s, 1009, 31); }

class BmpCrossCheck : public rastra_test::CoreTest, public ::testing::WithParamInterface<OddSize> {};

TEST_P(BmpCrossCheck, OurBitmapsReadPixelForPixelByNetpbmAndImageMagick) {
  SUITE_NEED_PEER("/usr/bin/bmptopnm");
  SUITE_NEED_PEER("/usr/bin/convert");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    const Pnm picture = PictureOf(k, GetParam());
    const CoreImage image = CoreLinesOf(picture, k.bits);
    const std::string bmp = Path("ours.bmp"), pnm = Path("peer.pnm"), err = Path("err.txt");
    // The width of the open request, as a conversion sets it.
    ASSERT_EQ(0, WriteImage(bmp, CI_TYPE_BMP, image.desc, image.lines, -1, 300, picture.width));
    const Bytes file = ReadAll(bmp);
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(k.bits, BitsOf(file));
    EXPECT_EQ(uint32_t(picture.width), Le32At(file, 18));
    EXPECT_EQ(uint32_t(picture.height), Le32At(file, 22));
    {
      SCOPED_TRACE("bmptopnm");
      ASSERT_TRUE(PeerRan({"/usr/bin/bmptopnm", bmp}, pnm, err));
      ExpectPeerPicture(pnm, picture);
      // netpbm warns of a header that does not match the layout (a colour
      // table longer than the colours used say, a data offset elsewhere).
      EXPECT_EQ(std::string::npos, TextOf(err).find("warning")) << TextOf(err);
    }
    {
      SCOPED_TRACE("convert");
      ASSERT_TRUE(PeerRan({"/usr/bin/convert", bmp, "-depth", "8", "ppm:" + pnm}, "", err));
      ExpectPeerPicture(pnm, picture);
    }
  }
}

TEST_P(BmpCrossCheck, NetpbmBitmapsReadPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/ppmtobmp");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    const Pnm picture = PictureOf(k, GetParam());
    const std::string in = Path("in.pnm"), bmp = Path("peer.bmp"), err = Path("err.txt");
    WriteAll(in, PnmBytes(picture));
    ASSERT_TRUE(PeerRan({"/usr/bin/ppmtobmp", "-windows", "-bpp", std::to_string(k.bits), in}, bmp, err));
    ASSERT_EQ(k.bits, BitsOf(ReadAll(bmp)));
    ExpectReadAs(ReadImage(bmp, CI_TYPE_BMP), picture);
  }
}

TEST_P(BmpCrossCheck, ImageMagickBitmapsReadPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/convert");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    const Pnm picture = PictureOf(k, GetParam());
    // ImageMagick takes the depth from the colours a palette picture has.
    const int colours = ColoursOf(picture);
    const int bits = k.bits == 24 ? 24 : colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    // A palette picture of one or two colours (1 x 1) becomes a 1-bit
    // bitmap, which the core reads as bilevel, not in its colours; the
    // 1-bit kind checks the 1-bit bitmaps.
    if (bits == 1 && k.bits != 1) continue;
    const std::string in = Path("in.pnm"), bmp = Path("peer.bmp"), err = Path("err.txt");
    WriteAll(in, PnmBytes(picture));
    const std::string type = k.bits == 24 ? "TrueColor" : "Palette";
    ASSERT_TRUE(PeerRan({"/usr/bin/convert", in, "-type", type, "-compress", "none", "BMP3:" + bmp}, "", err));
    ASSERT_EQ(bits, BitsOf(ReadAll(bmp)));
    const Pnm reading = ImageMagickReading(bmp, Path("reading.ppm"), err);
    ASSERT_EQ(picture.width, reading.width);
    ASSERT_EQ(picture.height, reading.height);
    ExpectReadAs(ReadImage(bmp, CI_TYPE_BMP), reading);
  }
}

INSTANTIATE_TEST_SUITE_P(OddSizes, BmpCrossCheck, ::testing::ValuesIn(kOddSizes), OddSizeName);

// Copies every line of the image open for reading into the image open for
// writing; the error that ended the copy (-1 at the image's end).
int CopyImage() {
  Bytes in(1 << 20), out(1 << 20);
  for (int lines = 0; lines < rastra_test::kMostLines; ++lines) {
    ci_rline r{};
    r.handle = CI_HANDLE_READ;
    r.buffer = in.data();
    r.capacity = static_cast<int32_t>(in.size());
    ci_line w{};
    w.handle = CI_HANDLE_WRITE;
    w.buffer = out.data();
    w.capacity = static_cast<int32_t>(out.size());
    const int result = ci_copy_line(&r, &w);
    if (result != 1) return result;
  }
  ADD_FAILURE() << rastra_test::kReaderDidNotEnd;
  return 0;
}

// Converts `from` (of type `fromType`) to `to` through the channels.
void Convert(const std::string& from, int fromType, const std::string& to, int toType) {
  o_i in{};
  in.path = from.c_str();
  in.type = fromType;
  in.mode = CI_MODE_READ;
  ASSERT_EQ(1, ci_open(&in)) << in.error;
  o_i out{};
  out.path = to.c_str();
  out.type = toType;
  out.mode = CI_MODE_WRITE;
  ASSERT_EQ(1, ci_open(&out)) << out.error;
  EXPECT_EQ(-1, CopyImage());
  EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  ci_close(CI_HANDLE_READ);
}

using BmpPcxConversion = rastra_test::CoreTest;

// A bilevel image of 101 pixels (13 bytes a line) converted from a bitmap
// to PCX and back: every file states 101, and the peers read 101 pixels.
TEST_F(BmpPcxConversion, AConvertedImageKeepsItsSourcesWidth) {
  SUITE_NEED_PEER("/usr/bin/ppmtobmp");
  SUITE_NEED_PEER("/usr/bin/pcxtoppm");
  SUITE_NEED_PEER("/usr/bin/bmptopnm");
  const Pnm picture = NoisyPicture('4', 101, 7, 99);
  const std::string in = Path("in.pbm"), peerBmp = Path("peer.bmp"), pcx = Path("ours.pcx"), bmp = Path("ours.bmp"),
                    pnm = Path("out.pnm"), err = Path("err.txt");
  WriteAll(in, PnmBytes(picture));
  ASSERT_TRUE(PeerRan({"/usr/bin/ppmtobmp", "-windows", "-bpp", "1", in}, peerBmp, err));
  Convert(peerBmp, CI_TYPE_BMP, pcx, CI_TYPE_PCX);
  const Bytes pcxFile = ReadAll(pcx);
  ASSERT_GE(pcxFile.size(), 128u);
  EXPECT_EQ(100, pcxFile[8] | (pcxFile[9] << 8));  // Xmax
  ASSERT_TRUE(PeerRan({"/usr/bin/pcxtoppm", pcx}, pnm, err));
  ExpectPeerPicture(pnm, picture);
  Convert(pcx, CI_TYPE_PCX, bmp, CI_TYPE_BMP);
  EXPECT_EQ(101u, Le32At(ReadAll(bmp), 18));
  ASSERT_TRUE(PeerRan({"/usr/bin/bmptopnm", bmp}, pnm, err));
  ExpectPeerPicture(pnm, picture);
}

}  // namespace
}  // namespace raster_test
