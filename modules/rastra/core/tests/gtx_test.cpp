// GTX raster files: run records, Group 3 and Group 4 variants, the header,
// bit order, limits, seeking and damaged copies; Group 4 data checked with
// libtiff both ways.
#include "formats/cad/gtx.h"

#include <gtest/gtest.h>

#include "damaged_file.h"
#include "g4_peer.h"
#include "grp4_test_util.h"
#include "tiff_test_peer.h"

using namespace g4test;
using rastra_test::Bytes;
using rastra_test::ReadAll;
using rastra_test::WriteAll;

namespace {

// Reads four bytes with the most significant first, the order of the 32-bit header fields and of
// the run records. The caller makes sure that at + 3 still lies inside the buffer; nothing is
// checked here.
uint32_t be32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Sets the write option for the coded variants: 0 stores the most significant bit first, 1 the
// least significant. It is set under the Group 4 type, yet the tests below rely on it for Group 3
// as well. The setting outlives the call, so a test that depends on an order sets it before each
// write. A failed ASSERT leaves only this helper, and the calling test goes on.
void setBitOrder(int order) {
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_GTX_G4;
  cmd.words[0] = order;
  ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd), 0);
}

class Gtx : public rastra_test::CoreTest {};

}  // namespace

TEST_F(Gtx, RunRecordsOfATenPixelLine) {
  const std::string path = Path("ten.rnl");
  // The line is white 2, black 3, white 5. Run records describe black runs only, so the white
  // shows just as gaps between positions.
  Pixels px(10, 1);
  px[2] = px[3] = px[4] = 0;
  ASSERT_EQ(writeImage(path, CI_TYPE_RNL, {px}, 200), 0);
  const Bytes file = ReadAll(path);
  ASSERT_EQ(file.size(), 136u);
  // The high half is the column after the black run, 2 + 3 = 5, and the low half its length, 3.
  EXPECT_EQ(be32(file, 128), (5u << 16) | 3u);
  // The line ends in white: a record of its own at width - 1, which as the
  // file's last record carries the end of image.
  EXPECT_EQ(be32(file, 132), 0x80000000u | (9u << 16) | 0x8000u);
  // Back as white 2, black 3, white 4 and white 7 up to 16 pixels.
  const o_i info = openRead(path, CI_TYPE_RNL);
  ASSERT_EQ(info.handle, CI_HANDLE_READ);
  EXPECT_EQ(info.width, 10);
  EXPECT_EQ(info.height, 1);
  EXPECT_EQ(info.resolution, 200);
  LineBuffer b(64);
  ci_rline& line = b.line;
  const std::vector<uint8_t>& buffer = b.bytes;
  ASSERT_EQ(ci_read(&line), 1);
  ASSERT_EQ(line.length, 4);
  // The line length of 4 leaves out the terminating 0, so five bytes are compared. White has the
  // top bit set: 0x82 is two white pixels, 0x03 three black. The runs add up to 2 + 3 + 4 + 7 =
  // 16, the width of 10 rounded up to whole bytes.
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{0x82, 0x03, 0x84, 0x87, 0x00}));
  EXPECT_EQ(ci_read(&line), 0);
  EXPECT_EQ(line.error, -1);
  ci_close(CI_HANDLE_READ);
  // A line ending black marks its own record.
  Pixels end(10, 1);
  end[8] = end[9] = 0;
  ASSERT_EQ(writeImage(path, CI_TYPE_RNL, {end, end}, 200), 0);
  const Bytes two = ReadAll(path);
  ASSERT_EQ(two.size(), 136u);
  // White 8 and black 2 end at column 10. The flag 0x8000 in the low half closes the line, so no
  // extra record is needed and two lines take only 8 bytes after the header. The last record also
  // carries the top bit, the end of the image.
  EXPECT_EQ(be32(two, 128), (10u << 16) | 0x8000u | 2u);
  EXPECT_EQ(be32(two, 132), 0x80000000u | (10u << 16) | 0x8000u | 2u);
}

TEST_F(Gtx, HeaderFields) {
  const Image img = drawing(300, 20, 5);
  for (int variant = 0; variant < 3; ++variant) {
    // The loop index doubles as the variant number expected in byte 4: 0 for run records, 1 for
    // Group 3, 2 for Group 4.
    const int type = variant == 0 ? CI_TYPE_RNL : variant == 1 ? CI_TYPE_GTX_G3 : CI_TYPE_GTX_G4;
    setBitOrder(1);
    const std::string path = Path("h.gtx");
    ASSERT_EQ(writeImage(path, type, img, 400), 0);
    const Bytes f = ReadAll(path);
    ASSERT_GT(f.size(), 128u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "GTX ");
    EXPECT_EQ(f[4], variant);
    EXPECT_EQ(f[5], 1);
    EXPECT_EQ(f[6], 3);
    EXPECT_EQ(f[7], 2);
    EXPECT_EQ(be32(f, 10), 128u);
    // The data length covers everything after the 128 header bytes, so it can only be known once
    // all lines are coded.
    EXPECT_EQ(be32(f, 14), f.size() - 128);
    // Resolutions are stored in tenths: the 400 given to writeImage becomes 4000.
    EXPECT_EQ(be32(f, 18), 4000u);
    EXPECT_EQ(be32(f, 22), 4000u);
    EXPECT_EQ(be32(f, 26), 20u);
    EXPECT_EQ(be32(f, 30), 300u);
    EXPECT_EQ(f[36] * 256 + f[37], 1);
    EXPECT_EQ(f[41], 85);
    EXPECT_EQ(f[50] * 256 + f[51], 1);
    EXPECT_EQ(f[53], 1);
    EXPECT_EQ(f[54], variant == 0 ? 0 : 1) << "bit order is kept by the coded variants only";
    for (size_t i : {8u, 9u, 34u, 35u, 38u, 39u, 40u, 42u, 49u, 52u, 55u, 70u, 127u}) EXPECT_EQ(f[i], 0) << i;
  }
}

TEST_F(Gtx, RoundTripOfEveryVariantAndBitOrder) {
  const Image img = drawing(1001, 300, 7);
  for (int type : {CI_TYPE_RNL, CI_TYPE_GTX_G3, CI_TYPE_GTX_G4})
    for (int order : {0, 1}) {
      setBitOrder(order);
      const std::string path = Path("rt.gtx");
      ASSERT_EQ(writeImage(path, type, img), 0);
      // Starting from 0 shows that the reading really ended by itself: readImage has to replace it
      // with -1, the normal end.
      int error = 0;
      o_i info{};
      const Image back = readImage(path, type, &info, &error);
      EXPECT_EQ(error, -1);
      EXPECT_EQ(info.width, 1001);
      ASSERT_EQ(back.size(), img.size()) << type;
      // Run records and Group 3 lines are completed with white to 1008.
      const size_t width = type == CI_TYPE_GTX_G4 ? 1001 : 1008;
      // The width is checked before cropping, because cropped also pads with white and would hide
      // a line that came back too short.
      for (const Pixels& px : back) ASSERT_EQ(px.size(), width) << type;
      EXPECT_EQ(firstDifference(cropped(back, 1001), img), -1) << "type " << type << " order " << order;
    }
}

TEST_F(Gtx, BitOrderMirrorsTheCodedBytes) {
  const Image img = drawing(500, 30, 8);
  for (int type : {CI_TYPE_GTX_G3, CI_TYPE_GTX_G4}) {
    setBitOrder(0);
    ASSERT_EQ(writeImage(Path("msb.gtx"), type, img), 0);
    setBitOrder(1);
    ASSERT_EQ(writeImage(Path("lsb.gtx"), type, img), 0);
    const Bytes msb = ReadAll(Path("msb.gtx")), lsb = ReadAll(Path("lsb.gtx"));
    ASSERT_EQ(msb.size(), lsb.size());
    // The comparison starts at 128 since the headers differ in the bit order byte itself. Each
    // data byte is mirrored on its own, for example 0x01 against 0x80; the order of the bytes
    // stays the same.
    for (size_t i = 128; i < msb.size(); ++i) ASSERT_EQ(lsb[i], ci_bitrev[msb[i]]) << type << " byte " << i;
    // The reader takes the order from the header, not from the option.
    setBitOrder(0);
    // Group 3 lines come back filled to whole bytes, 500 pixels as 504, so the expected image is
    // padded with white in the same way. Group 4 lines keep their exact width.
    EXPECT_TRUE(readImage(Path("lsb.gtx"), type) == (type == CI_TYPE_GTX_G3 ? widened(img, 504) : img)) << type;
  }
}

TEST_F(Gtx, Group3LineStartingBlackBeginsWithWhiteZero) {
  // The runs are black 2 and white 14. A coded line has to open with a white run, so a white run
  // of length 0 comes first and the colours then alternate.
  Pixels px(16, 1);
  px[0] = px[1] = 0;
  ASSERT_EQ(writeImage(Path("g3.g3"), CI_TYPE_GTX_G3, {px}), 0);
  const Bytes f = ReadAll(Path("g3.g3"));
  std::string line = runString(true, {}, 0) + runString(false, {}, 2) + runString(true, {}, 14) + codeString(ci_eol);
  // Each line is filled with zero bits to a byte boundary after its end-of-line code. Here 8 + 2 +
  // 6 + 12 = 28 bits become 32.
  line.resize((line.size() + 7) / 8 * 8, '0');
  std::string end = codeString(ci_eol) + codeString(ci_eol);
  end.resize(24, '0');
  // Every bit after the header is compared, so surplus bytes at the end of the file fail the test
  // too.
  EXPECT_EQ(bitString(f.data() + 128, (f.size() - 128) * 8), line + end);
}

TEST_F(Gtx, RejectedHeadersAndLimits) {
  const std::string path = Path("bad.g4");
  ASSERT_EQ(writeImage(path, CI_TYPE_GTX_G4, drawing(64, 4, 1)), 0);
  Bytes f = ReadAll(path);
  struct Case {
    size_t at;
    uint8_t value;
    int error;
  };
  // Each case overwrites one byte of a valid file. Byte 12 belongs to the data offset at 10 to 13,
  // so 0x7F turns 128 into 0x7F80 = 32640, far beyond this small file. Byte 30 is the top byte of
  // the width, and 0x80 makes 64 into 2^31 + 64.
  const Case cases[] = {
      {4, 3, ci_err(CI_E_HEADER)},  {6, 1, ci_err(CI_E_HEADER)},  {7, 3, ci_err(CI_E_HEADER)},
      {37, 2, ci_err(CI_E_HEADER)}, {12, 0x7F, ci_err(CI_E_CORRUPT)},  // data offset past the file
      {30, 0x80, ci_err(CI_E_CORRUPT)},                                // width past 2^31
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up, so every error comes from one
    // byte alone.
    Bytes bad = f;
    bad[c.at] = c.value;
    WriteAll(path, bad);
    int error = 0;
    readImage(path, CI_TYPE_GTX_G4, nullptr, &error);
    EXPECT_EQ(error, c.error) << "byte " << c.at;
  }
  // Run records hold positions of 15 bits.
  EXPECT_EQ(writeImage(path, CI_TYPE_RNL, {Pixels(32768, 1)}), ci_err(CI_E_COMPLEX));
  // 32767 is the widest line. A position of 32768 is 0x8000, which shifted up by 16 would fall on
  // the top bit, the end-of-image flag.
  EXPECT_EQ(writeImage(path, CI_TYPE_RNL, {Pixels(32767, 1)}), 0);
}

TEST_F(Gtx, AtMost65535Lines) {
  const std::string path = Path("long.g4");
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_GTX_G4;
  req.mode = CI_MODE_WRITE;
  ASSERT_EQ(ci_open(&req), 1);
  // One run of 8 white pixels and its terminator. The length of 1 counts the run only, the
  // capacity of 2 also the 0.
  uint8_t runs[2] = {0x88, 0};
  ci_line line{};
  line.handle = CI_HANDLE_WRITE;
  line.resolution = 300;
  line.pixdesc.kind = CI_KIND_BILEVEL;
  line.pixdesc.form = CI_FORM_RUNS;
  line.length = 1;
  line.buffer = runs;
  line.capacity = 2;
  // The lines are written directly rather than through writeImage, which returns just the first
  // error and would not tell which line was refused.
  for (int i = 0; i < 65535; ++i) ASSERT_EQ(ci_write(&line), 1) << i;
  EXPECT_EQ(ci_write(&line), 0);
  EXPECT_EQ(line.error, ci_err(CI_E_MAX_LINES));
  // The refused line does not spoil the file: the close succeeds, and the 65535 lines before it
  // can be read back.
  EXPECT_EQ(ci_close(CI_HANDLE_WRITE), 0);
  o_i info{};
  const Image back = readImage(path, CI_TYPE_GTX_G4, &info);
  EXPECT_EQ(info.height, 65535);
  EXPECT_EQ(back.size(), 65535u);
}

TEST_F(Gtx, SeekingBackAndForth) {
  const Image img = drawing(200, 700, 12);
  for (int type : {CI_TYPE_RNL, CI_TYPE_GTX_G3, CI_TYPE_GTX_G4}) {
    const std::string path = Path("seek.gtx");
    ASSERT_EQ(writeImage(path, type, img), 0);
    ASSERT_EQ(openRead(path, type).handle, CI_HANDLE_READ);
    LineBuffer b(1024);
    ci_rline& line = b.line;
    for (int target : {600, 300, 650, 0, 512, 699}) {
      ASSERT_EQ(ci_seek(CI_HANDLE_READ, target, SEEK_SET), 0) << type << " to " << target;
      ASSERT_EQ(ci_read(&line), 1);
      EXPECT_TRUE(cropped({pixelsOfLine(line, 200)}, 200)[0] == img[size_t(target)]) << type << " line " << target;
    }
    EXPECT_EQ(ci_read(&line), 0);
    EXPECT_EQ(line.error, -1);
    ci_close(CI_HANDLE_READ);
  }
}

TEST_F(Gtx, LibtiffDecodesGroup4DataInBothBitOrders) {
  TIFFPEER_REQUIRE();
  const Image img = drawing(900, 120, 13);
  for (int order : {0, 1}) {
    setBitOrder(order);
    ASSERT_EQ(writeImage(Path("peer.g4"), CI_TYPE_GTX_G4, img), 0);
    const Bytes f = ReadAll(Path("peer.g4"));
    const std::string tif = Path("peer.tif");
    // The bit order is passed on to the TIFF, where 2 means least significant bit first, so
    // libtiff undoes the mirroring itself and both orders must give the same picture.
    tiffpeer::writeStripTiff(tif, 900, 120, 4, 0, order ? 2 : 1, Bytes(f.begin() + 128, f.end()));
    const tiffpeer::Decoded d = tiffpeer::read(tif);
    ASSERT_TRUE(d.ok) << tiffpeer::messages();
    for (size_t y = 0; y < img.size(); ++y) {
      Pixels px = pixelsOfPacked(d.rows[y].data(), 900);
      // In these decoded rows a set bit is black, while an Image holds 1 for white, so every pixel
      // is flipped before the comparison.
      for (uint8_t& p : px) p ^= 1;
      EXPECT_EQ(px, img[y]) << "order " << order << " row " << y;
    }
  }
}

// After a job-control header every variant keeps its start: the header is
// completed there, its data length counts the image's bytes only, and the
// job-control bytes stay as written.
TEST_F(Gtx, AfterAJobControlHeaderTheHeaderIsCompletedAtTheImagesStart) {
  const Image img = drawing(900, 120, 14);
  for (int type : {CI_TYPE_RNL, CI_TYPE_GTX_G3, CI_TYPE_GTX_G4}) {
    SCOPED_TRACE(type);
    const FramedImage f = writeFramed(Path("job.prn"), type, img);
    ASSERT_EQ(f.error, 0);
    expectFrameIntact(f);
    ASSERT_GT(f.image.size(), 128u);
    EXPECT_EQ(std::string(f.image.begin(), f.image.begin() + 4), "GTX ");
    EXPECT_EQ(be32(f.image, 10), 128u);
    EXPECT_EQ(be32(f.image, 14), f.image.size() - 128) << "data length";
    EXPECT_EQ(be32(f.image, 26), 120u);
    EXPECT_EQ(be32(f.image, 30), 900u);
    WriteAll(Path("image.gtx"), f.image);
    // Run record and Group 3 lines come back as 904 pixels, the next multiple of 8 above 900, and
    // are cut to the drawing's width.
    EXPECT_EQ(firstDifference(cropped(readImage(Path("image.gtx"), type), 900), img), -1);
    // Skipping by hand, rather than with the macro, lets the checks above run for all variants
    // when libtiff is missing.
    if (type != CI_TYPE_GTX_G4 || !tiffpeer::lib().ok()) continue;
    // libtiff decodes the Group 4 data.
    const std::string tif = Path("image.tif");
    // The 1 fits data coded with the most significant bit first, so the write option has to be 0
    // at this point.
    tiffpeer::writeStripTiff(tif, 900, 120, 4, 0, 1, Bytes(f.image.begin() + 128, f.image.end()));
    const tiffpeer::Decoded d = tiffpeer::read(tif);
    ASSERT_TRUE(d.ok) << tiffpeer::messages();
    for (size_t y = 0; y < img.size(); ++y) {
      Pixels px = pixelsOfPacked(d.rows[y].data(), 900);
      for (uint8_t& p : px) p ^= 1;
      EXPECT_EQ(px, img[y]) << "row " << y;
    }
  }
  // Without libtiff the Group 4 data went unchecked: the test says so.
  TIFFPEER_REQUIRE();
}

TEST_F(Gtx, ImageWithoutPixelsHasNoLines) {
  for (int type : {CI_TYPE_RNL, CI_TYPE_GTX_G3, CI_TYPE_GTX_G4}) {
    ASSERT_EQ(writeImage(Path("z.gtx"), type, drawing(16, 3, 2)), 0);
    Bytes f = ReadAll(Path("z.gtx"));
    // The line count of 3 and the coded data stay in place, so only the width can bring about the
    // immediate normal end.
    f[30] = f[31] = f[32] = f[33] = 0;  // width 0
    WriteAll(Path("z.gtx"), f);
    int error = 0;
    EXPECT_TRUE(readImage(Path("z.gtx"), type, nullptr, &error).empty()) << type;
    EXPECT_EQ(error, -1) << type;
  }
}

// Odd widths both ways for the Group 4 variant: our data decoded by libtiff
// in both bit orders, and tiffcp's coding read from a GTX file.
TEST_F(Gtx, OddWidthsCheckedWithLibtiffBothWays) {
  TIFFPEER_REQUIRE();
  TIFFPEER_REQUIRE_TOOL("tiffcp");
  unsigned seed = 50;
  for (const g4peer::Size& s : g4peer::kOddSizes) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    // Both bit orders and tiffcp code this same drawing, so a difference points to the coding and
    // not to the picture.
    const Image img = drawing(s.width, s.height, ++seed);
    for (int order : {0, 1}) {
      setBitOrder(order);
      ASSERT_EQ(writeImage(Path("ours.g4"), CI_TYPE_GTX_G4, img), 0);
      const Bytes ours = ReadAll(Path("ours.g4"));
      ASSERT_GT(ours.size(), 128u);
      EXPECT_EQ(be32(ours, 26), uint32_t(s.height));
      EXPECT_EQ(be32(ours, 30), uint32_t(s.width));
      Image decoded;
      ASSERT_TRUE(g4peer::decodeByLibtiff(Path("ours.tif"), s.width, s.height, Bytes(ours.begin() + 128, ours.end()),
                                          order == 1, decoded));
      EXPECT_EQ(firstDifference(decoded, img), -1) << "libtiff's decoding of our data, order " << order;
    }
    const Bytes coded = g4peer::codedByTiffcp(folder_, img);
    ASSERT_FALSE(coded.empty()) << "tiffcp did not code the image";
    // The peer's data gets a header from the codec's own writer. Variant 2 is Group 4, 3000 is a
    // resolution of 300 in tenths, and the data length has to match the bytes appended below.
    gtx_header h;
    h.variant = 2;
    h.lines = uint32_t(s.height);
    h.width = uint32_t(s.width);
    h.xres10 = h.yres10 = 3000;
    h.data_length = uint32_t(coded.size());
    Bytes file(gtx_header_size);
    gtx_header_write(file.data(), h);
    file.insert(file.end(), coded.begin(), coded.end());
    WriteAll(Path("peer.g4"), file);
    o_i info{};
    int error = 0;
    // The write option is still 1 from the loop above. That does not matter here, as the reader
    // goes by the header.
    const Image back = readImage(Path("peer.g4"), CI_TYPE_GTX_G4, &info, &error);
    EXPECT_EQ(info.width, s.width);
    EXPECT_EQ(info.height, s.height);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(firstDifference(back, img), -1) << "tiffcp's data";
  }
}

// Damaged copies of each variant: refused at the open, or a failure at the
// first line that cannot be delivered; never a shorter image.
TEST_F(Gtx, DamagedCopiesReportTheDamage) {
  using namespace raster_test;
  const Image img = drawing(101, 37, 26);
  for (int type : {CI_TYPE_RNL, CI_TYPE_GTX_G3, CI_TYPE_GTX_G4}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(writeImage(Path("whole.gtx"), type, img), 0);
    const Bytes whole = ReadAll(Path("whole.gtx"));
    // With more than 64 data bytes, a block of 16 starting in the middle lies wholly inside the
    // data.
    ASSERT_GT(whole.size(), 128u + 64);
    std::vector<Damaged> copies = CutCopies(whole, 128);
    // The coded variants end with a block end of 24 bits: one byte short
    // takes only its bits, and the image is whole. Run records lose the
    // last line's record.
    std::vector<Damaged> wholeImages;
    if (type != CI_TYPE_RNL) {
      // This has to come before the other copies are added, while the last entry is still the one
      // cut by a single byte.
      wholeImages.push_back(copies.back());
      copies.pop_back();
    }
    const size_t middle = 128 + (whole.size() - 128) / 2;
    // Zero bits begin no code of either coding; a record of ones ends the
    // image there.
    copies.push_back({"a block of the data spoiled", Spoiled(whole, middle, 16, type == CI_TYPE_RNL ? 0xFF : 0x00)});
    // Only the count at byte 26 changes, from 37 to 999. The reader should deliver the 37 lines
    // that exist and then report the damage.
    copies.push_back({"a line count past the data", WithField(whole, 26, 999, 4, true)});
    copies.push_back({"a data offset past the file", WithField(whole, 10, uint32_t(whole.size() + 1), 4, true)});
    ExpectDamageReported(Path("gtx"), type, copies);
    // The last argument turns the expectation round: these copies must read without an error. For
    // run records the list is empty.
    ExpectDamageReported(Path("gtx"), type, wholeImages, false);
    for (const Damaged& d : copies) {
      WriteAll(Path("d.gtx"), d.bytes);
      const DamagedRead r = ReadDamaged(Path("d.gtx"), type);
      // The branches go by the description texts, so a renamed copy would silently lose its exact
      // checks. The header cut is tested before the general "cut" prefix, which it matches as
      // well. The spoiled block has no branch and is covered by ExpectDamageReported alone.
      if (d.what == "cut inside the header") {
        EXPECT_FALSE(r.opened);
      } else if (d.what == "a data offset past the file") {
        EXPECT_EQ(r.openError, ci_err(CI_E_CORRUPT));
      } else if (d.what == "a line count past the data") {
        EXPECT_EQ(r.delivered, 37) << "every line the data holds";
        EXPECT_EQ(r.end, ci_err(CI_E_CORRUPT));
      } else if (d.what.rfind("cut", 0) == 0) {
        // These copies keep a whole header, so the error is expected from the reading and not from
        // the open.
        EXPECT_EQ(r.end, ci_err(CI_E_CORRUPT)) << d.what;
        EXPECT_LT(r.delivered, 37) << d.what;
      }
    }
    for (const Damaged& d : wholeImages) {
      WriteAll(Path("d.gtx"), d.bytes);
      EXPECT_EQ(ReadDamaged(Path("d.gtx"), type).delivered, 37) << d.what;
    }
  }
}
