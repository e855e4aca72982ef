// PCX files of odd sizes against netpbm and ImageMagick, in both
// directions, at 1, 4, 8 and 24 bits: our files read by the peers and the
// peers' files read by us, sizes and pixels compared exactly.
//
// A bilevel PCX file says in its colour map which value a bit of 1 is;
// netpbm follows the map, and so do we. ImageMagick 6 reads and writes
// bilevel files with the bits inverted against the map (it reads netpbm's
// files as negatives too): with it the reference for a bilevel file is
// what it makes of netpbm's file of the same picture, and what netpbm makes
// of its file.
#include "bmp_pcx_cross_check.h"

namespace raster_test {
namespace {

int Le16At(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
// Bits a pixel times planes: 1, 4, 8 or 24.
int DepthOf(const Bytes& b) { return b.size() < 128 ? 0 : b[3] * b[65]; }

using Kind = PictureKind;
const auto& kKinds = kPictureKinds;

Pnm PictureOf(const Kind& k, const OddSize& s) { return raster_test::PictureOf(k, s, 7919, 17); }

class PcxCrossCheck : public rastra_test::CoreTest, public ::testing::WithParamInterface<OddSize> {};

TEST_P(PcxCrossCheck, OurFilesReadPixelForPixelByNetpbmAndImageMagick) {
  SUITE_NEED_PEER("/usr/bin/pcxtoppm");
  SUITE_NEED_PEER("/usr/bin/ppmtopcx");
  SUITE_NEED_PEER("/usr/bin/convert");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    const Pnm picture = PictureOf(k, GetParam());
    const CoreImage image = CoreLinesOf(picture, k.bits);
    const std::string pcx = Path("ours.pcx"), ppm = Path("peer.ppm"), err = Path("err.txt");
    // The width of the open request, as a conversion sets it.
    ASSERT_EQ(0, WriteImage(pcx, CI_TYPE_PCX, image.desc, image.lines, -1, 300, picture.width));
    const Bytes file = ReadAll(pcx);
    ASSERT_GE(file.size(), 128u);
    EXPECT_EQ(k.bits, DepthOf(file));
    EXPECT_EQ(picture.width - 1, Le16At(file, 8));
    EXPECT_EQ(picture.height - 1, Le16At(file, 10));
    {
      SCOPED_TRACE("pcxtoppm");
      ASSERT_TRUE(PeerRan({"/usr/bin/pcxtoppm", pcx}, ppm, err));
      ExpectPeerPicture(ppm, picture);
    }
    {
      SCOPED_TRACE("convert");
      Pnm want = picture;
      if (k.bits == 1) {
        const std::string in = Path("in.pbm"), netpbm = Path("netpbm.pcx");
        WriteAll(in, PnmBytes(picture));
        ASSERT_TRUE(PeerRan({"/usr/bin/ppmtopcx", in}, netpbm, err));
        want = ImageMagickReading(netpbm, Path("reading.ppm"), err);
      }
      ASSERT_TRUE(PeerRan({"/usr/bin/convert", pcx, "-depth", "8", "ppm:" + ppm}, "", err));
      ExpectPeerPicture(ppm, want);
    }
  }
}

TEST_P(PcxCrossCheck, NetpbmFilesReadPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/ppmtopcx");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    const Pnm picture = PictureOf(k, GetParam());
    // Packed pixels take their depth from the colours: 4 bits for 16.
    if (k.bits == 4 && ColoursOf(picture) <= 4) continue;
    const std::string in = Path("in.pnm"), pcx = Path("peer.pcx"), err = Path("err.txt");
    WriteAll(in, PnmBytes(picture));
    std::vector<std::string> args = {"/usr/bin/ppmtopcx"};
    if (k.bits == 4) args.push_back("-packed");
    if (k.bits == 8) args.push_back("-8bit");
    if (k.bits == 24) args.push_back("-24bit");
    args.push_back(in);
    ASSERT_TRUE(PeerRan(args, pcx, err));
    ASSERT_EQ(k.bits, DepthOf(ReadAll(pcx)));
    ExpectReadAs(ReadImage(pcx, CI_TYPE_PCX), picture);
  }
}

TEST_P(PcxCrossCheck, ImageMagickFilesReadPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/convert");
  SUITE_NEED_PEER("/usr/bin/pcxtoppm");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    // ImageMagick writes palette images of 8 bits, bilevel ones of 1 bit
    // from a palette picture (a GIF) only.
    if (k.bits == 4) continue;
    const Pnm picture = PictureOf(k, GetParam());
    const std::string in = Path("in.pnm"), gif = Path("in.gif"), pcx = Path("peer.pcx"), err = Path("err.txt");
    WriteAll(in, PnmBytes(picture));
    if (k.pnm == '4' || k.pnm == '5') {
      ASSERT_TRUE(PeerRan({"/usr/bin/convert", in, "gif:" + gif}, "", err));
      ASSERT_TRUE(PeerRan({"/usr/bin/convert", gif, "PCX:" + pcx}, "", err));
    } else {
      const std::string type = k.bits == 24 ? "TrueColor" : "Palette";
      ASSERT_TRUE(PeerRan({"/usr/bin/convert", in, "-type", type, "PCX:" + pcx}, "", err));
    }
    ASSERT_EQ(k.bits, DepthOf(ReadAll(pcx)));
    // ImageMagick's palettes (and the GIF between) may merge colours close
    // to each other: the reference is the file as a peer reads it.
    Pnm reading;
    if (k.bits == 1) {
      ASSERT_TRUE(PeerRan({"/usr/bin/pcxtoppm", pcx}, Path("reading.ppm"), err));
      ASSERT_TRUE(ParsePnm(ReadAll(Path("reading.ppm")), reading));
    } else {
      reading = ImageMagickReading(pcx, Path("reading.ppm"), err);
    }
    ASSERT_EQ(picture.width, reading.width);
    ASSERT_EQ(picture.height, reading.height);
    ExpectReadAs(ReadImage(pcx, CI_TYPE_PCX), reading);
  }
}

INSTANTIATE_TEST_SUITE_P(OddSizes, PcxCrossCheck, ::testing::ValuesIn(kOddSizes), OddSizeName);

}  // namespace
}  // namespace raster_test
