// Intergraph CIT reader and writer and the Intergraph header they share with
// RLE: the header byte for byte, the resolution word both ways, the T.6
// stream as golden bits, the end of the image at an end-of-line code against
// data that runs out, bad codes, the 65535-line limit, libtiff decoding our
// stream (and tiffcp's stream read by us), round trips, seeks and damaged
// files.
#include "formats/cad/cit.h"

#include "formats/cad/citfr.h"
#include "damaged_file.h"
#include "g4_peer.h"
#include "formats/cad/intergraph_header.h"

namespace {

using namespace g4test;
using rastra_test::Bytes;
using rastra_test::ReadAll;
using rastra_test::WriteAll;

class CitFiles : public rastra_test::CoreTest {};

constexpr size_t kHeader = 1024;

uint32_t le32(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24;
}

// A CIT file of a header (`lines` lines of `width` pixels, resolution word
// `resolution`) and the given coded bytes.
Bytes CitFile(uint32_t width, uint32_t lines, int16_t resolution, const Bytes& coded) {
  Bytes f(kHeader, 0);
  intergraph::write_header(f.data(), intergraph::kTypeCit, 0, width, lines, 0);
  f[192] = uint8_t(uint16_t(resolution));
  f[193] = uint8_t(uint16_t(resolution) >> 8);
  f.insert(f.end(), coded.begin(), coded.end());
  return f;
}

// Bits, first bit first, packed least significant bit first into bytes and
// zero-filled to the byte.
Bytes LsbBytes(const std::string& bits) {
  Bytes out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] = uint8_t(out[i / 8] | (1 << (i % 8)));
  return out;
}

const std::string kEol = "000000000001";
const std::string kV0 = "1";

// The header as written, byte for byte: the listed fields, 0 elsewhere.
TEST_F(CitFiles, TheHeaderIsWrittenByteForByte) {
  ASSERT_EQ(writeImage(Path("h.cit"), CI_TYPE_CIT, Image(3, Pixels(20, 1)), 400), 0);
  const Bytes f = ReadAll(Path("h.cit"));
  ASSERT_GE(f.size(), kHeader);
  Bytes want(kHeader, 0);
  const std::pair<size_t, uint8_t> fields[] = {
      {0, 0x08},   {1, 0x09},    // header type 0x0908
      {2, 0xFE},   {3, 0x01},    // 510 words follow
      {4, 24},                   // data type code
      {184, 20},                 // pixels per line
      {188, 3},                  // lines
      {192, 0x70}, {193, 0xFE},  // -400
      {194, 4},                  // scanline orientation
      {511, 3},                  // last byte of the first block
  };
  for (auto [at, value] : fields) want[at] = value;
  EXPECT_EQ(want, Bytes(f.begin(), f.begin() + kHeader));
}

// All-white lines are one V0 code each; EOFB and zero bits to the byte end
// the stream, every bit filled from the least significant end.
TEST_F(CitFiles, AllWhiteLinesAreV0CodesEndedByEofb) {
  for (int width : {1, 20, 1728, 70000}) {
    SCOPED_TRACE(width);
    ASSERT_EQ(writeImage(Path("w.cit"), CI_TYPE_CIT, Image(3, Pixels(size_t(width), 1))), 0);
    const Bytes f = ReadAll(Path("w.cit"));
    ASSERT_GE(f.size(), kHeader);
    EXPECT_EQ((Bytes{0x07, 0x40, 0x00, 0x04}), Bytes(f.begin() + kHeader, f.end()));
    EXPECT_EQ(LsbBytes(kV0 + kV0 + kV0 + kEol + kEol), Bytes(f.begin() + kHeader, f.end()));
  }
}

// The resolution word: -dpi, or a positive value in units of 3.1496 dots
// per 10000 (truncated); words that give 0 dpi state no resolution.
TEST_F(CitFiles, TheResolutionWordIsReadBothWays) {
  struct Case {
    int16_t word;
    int dpi;
    int known;
  } cases[] = {
      {-300, 300, 1}, {400, 127, 1}, {-1, 1, 1},  {-32768, 32768, 1}, {4, 1, 1},
      {0, 300, 0},    {1, 300, 0},   {3, 300, 0}, {32767, 10403, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    WriteAll(Path("r.cit"), CitFile(8, 1, c.word, LsbBytes(kV0 + kEol + kEol)));
    o_i info{};
    int error = 0;
    EXPECT_EQ(readImage(Path("r.cit"), CI_TYPE_CIT, &info, &error), Image(1, Pixels(8, 1)));
    EXPECT_EQ(error, -1);
    EXPECT_EQ(info.resolution, c.dpi);
    EXPECT_EQ(info.res_known, c.known);
    EXPECT_EQ(info.image_class, CI_CLASS_BILEVEL);
    EXPECT_EQ(info.pixdesc.form, CI_FORM_RUNS);
  }
}

// The writer states the line's resolution as -dpi; one the word cannot hold
// is refused, one of 0 is stated as none.
TEST_F(CitFiles, TheWrittenResolutionFitsItsWord) {
  struct Case {
    int dpi;
    int error;
    uint8_t low, high;
  } cases[] = {
      {300, 0, 0xD4, 0xFE},
      {32768, 0, 0x00, 0x80},
      {0, 0, 0, 0},
      {32769, ci_err(CI_E_COMPLEX), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    ASSERT_EQ(writeImage(Path("d.cit"), CI_TYPE_CIT, Image(2, Pixels(9, 0)), c.dpi), c.error);
    if (c.error != 0) continue;
    const Bytes f = ReadAll(Path("d.cit"));
    ASSERT_GE(f.size(), kHeader);
    EXPECT_EQ(f[192], c.low);
    EXPECT_EQ(f[193], c.high);
  }
}

// The validity test: data type code 24 and a last byte of 2 or 3.
TEST_F(CitFiles, TheDataTypeAndTheLastByteAreChecked) {
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    bool valid;
  } cases[] = {
      {"as written", 511, 3, true},   {"last byte 2", 511, 2, true},  {"last byte 4", 511, 4, false},
      {"last byte 0", 511, 0, false}, {"RLE data type", 4, 9, false}, {"data type 25", 4, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes f = CitFile(8, 1, -300, LsbBytes(kV0 + kEol + kEol));
    f[c.at] = c.value;
    WriteAll(Path("v.cit"), f);
    int error = 0;
    const Image img = readImage(Path("v.cit"), CI_TYPE_CIT, nullptr, &error);
    EXPECT_EQ(error, c.valid ? -1 : ci_err(CI_E_HEADER));
    EXPECT_EQ(img.size(), c.valid ? 1u : 0u);
  }
}

// The data start is 2 x words + 4 from the start of the file.
TEST_F(CitFiles, TheDataStartFollowsTheWordCount) {
  // 513 words: the data at 1030. Bytes 1024 to 1029 are 0 bits, which are
  // no code: read from there the line would fail.
  Bytes f = CitFile(8, 1, -300, Bytes(6, 0));
  f[2] = 0x01;
  f[3] = 0x02;
  const Bytes line = LsbBytes(kV0 + kEol + kEol);
  f.insert(f.end(), line.begin(), line.end());
  WriteAll(Path("s.cit"), f);
  int error = 0;
  EXPECT_EQ(readImage(Path("s.cit"), CI_TYPE_CIT, nullptr, &error), Image(1, Pixels(8, 1)));
  EXPECT_EQ(error, -1);
  // A data start past the end of the file: the data end before the image.
  f[3] = 0x7F;
  WriteAll(Path("far.cit"), f);
  readImage(Path("far.cit"), CI_TYPE_CIT, nullptr, &error);
  EXPECT_EQ(error, ci_err(CI_E_CORRUPT));
}

// An end-of-line code in place of a mode code ends the image; data that run
// out before the header's lines are damage; bits that are no code are an
// invalid run-length coding. Each failure stays for the lines after it.
// (Every stream below fills its last byte, so that no zero fill follows.)
TEST_F(CitFiles, TheImageEndsAtAnEndOfLineAndFailsWhereTheDataRunOut) {
  struct Case {
    const char* what;
    std::string bits;
    size_t lines;
    int end;
  } cases[] = {
      {"EOFB after two of eight lines", kV0 + kV0 + kEol + kEol + "000000", 2, -1},
      {"one EOL after two of eight lines", kV0 + kV0 + kEol + "00", 2, -1},
      {"one EOL ending the data", "1111" + kEol, 4, -1},
      {"EOL at the very start", kEol + kEol, 0, -1},
      {"data end in a mode code", "11111" + std::string("000"), 5, ci_err(CI_E_CORRUPT)},
      {"data end after eleven 0 bits", "11111" + std::string(11, '0'), 5, ci_err(CI_E_CORRUPT)},
      {"data end in a horizontal code", kV0 + "001" + "0011", 1, ci_err(CI_E_CORRUPT)},
      {"data end in the second run", kV0 + "001" + "00110101" + "0000", 1, ci_err(CI_E_CORRUPT)},
      {"no mode code: seven 0 bits and a 1", kV0 + "00000001" + std::string(23, '1'), 1, ci_err(CI_E_RUNLENGTH)},
      {"twelve 0 bits", "1111" + std::string(12, '0'), 4, ci_err(CI_E_RUNLENGTH)},
      {"an EOL in place of a run", kV0 + "001" + kEol + std::string(16, '1'), 1, ci_err(CI_E_RUNLENGTH)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.bits.size() % 8, 0u);
    WriteAll(Path("e.cit"), CitFile(8, 8, -300, LsbBytes(c.bits)));
    raster_test::OpenedImage image(Path("e.cit"), CI_TYPE_CIT);
    ASSERT_TRUE(image.ok());
    raster_test::Line line;
    size_t lines = 0;
    while (lines < 10 && image.Read(line) == 1) ++lines;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(image.error(), c.end);
    // The next read gives the same.
    EXPECT_EQ(image.Read(line), 0);
    EXPECT_EQ(image.error(), c.end);
  }
}

// Drawings with all-black and all-white lines, and for wide images black
// runs of 2624 (2560 + 64 make-up codes and terminating 0) and 2623 (2560
// make-up and terminating 63).
Image TestImage(int width, int height, unsigned seed) {
  Image img = drawing(width, height, seed);
  img.push_back(Pixels(size_t(width), 0));
  img.push_back(Pixels(size_t(width), 1));
  if (width > 2625) {
    Pixels run(size_t(width), 1);
    std::fill(run.begin() + 1, run.begin() + 2625, 0);
    img.push_back(run);
    run[2624] = 1;
    img.push_back(run);
  }
  return img;
}

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1, 1}, {7, 13}, {101, 37}, {1728, 40}, {6000, 30}, {14400, 12}};

TEST_F(CitFiles, RoundTripKeepsEveryPixel) {
  unsigned seed = 60;
  for (const Size& c : kSizes) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Image img = TestImage(c.width, c.height, ++seed);
    ASSERT_EQ(writeImage(Path("rt.cit"), CI_TYPE_CIT, img, 200), 0);
    o_i info{};
    int error = 0;
    EXPECT_EQ(firstDifference(readImage(Path("rt.cit"), CI_TYPE_CIT, &info, &error), img), -1);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, int(img.size()));
    EXPECT_EQ(info.resolution, 200);
    EXPECT_EQ(info.res_known, 1);
  }
}

// Our stream, wrapped as a TIFF of fill order 2 and T.6 compression, decodes
// equal to the source with libtiff.
TEST_F(CitFiles, LibtiffDecodesOurStream) {
  TIFFPEER_REQUIRE();
  unsigned seed = 60;
  for (const Size& c : kSizes) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Image img = TestImage(c.width, c.height, ++seed);
    ASSERT_EQ(writeImage(Path("peer.cit"), CI_TYPE_CIT, img), 0);
    const Bytes f = ReadAll(Path("peer.cit"));
    Image decoded;
    ASSERT_TRUE(g4peer::decodeByLibtiff(Path("peer.tif"), c.width, int(img.size()), Bytes(f.begin() + kHeader, f.end()),
                                        true, decoded));
    EXPECT_EQ(firstDifference(decoded, img), -1);
  }
}

// tiffcp's T.6 coding of an image, its bytes mirrored into CIT order, reads
// back equal.
TEST_F(CitFiles, WeReadTiffcpsStream) {
  TIFFPEER_REQUIRE();
  TIFFPEER_REQUIRE_TOOL("tiffcp");
  unsigned seed = 70;
  for (const g4peer::Size& s : g4peer::kOddSizes) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    const Image img = drawing(s.width, s.height, ++seed);
    Bytes coded = g4peer::codedByTiffcp(folder_, img);
    ASSERT_FALSE(coded.empty()) << "tiffcp did not code the image";
    for (uint8_t& b : coded) b = ci_bitrev[b];
    WriteAll(Path("peer.cit"), CitFile(uint32_t(s.width), uint32_t(s.height), -300, coded));
    o_i info{};
    int error = 0;
    EXPECT_EQ(firstDifference(readImage(Path("peer.cit"), CI_TYPE_CIT, &info, &error), img), -1);
    EXPECT_EQ(info.height, s.height);
    EXPECT_EQ(error, -1);
  }
}

// Forward seeks restart at the checkpoint of their block of 256 lines;
// backward seeks reopen the file.
TEST_F(CitFiles, SeeksForwardAndBack) {
  const Image img = drawing(333, 700, 80);
  ASSERT_EQ(writeImage(Path("seek.cit"), CI_TYPE_CIT, img), 0);
  raster_test::OpenedImage image(Path("seek.cit"), CI_TYPE_CIT);
  ASSERT_TRUE(image.ok());
  raster_test::Line line;
  for (int target : {600, 10, 300, 699, 0, 513}) {
    SCOPED_TRACE(target);
    ASSERT_EQ(image.SeekRead(target, line), 0);
    EXPECT_EQ(pixelsOfRuns(line.bytes.data(), int(line.bytes.size())), img[size_t(target)]);
  }
  EXPECT_EQ(image.Seek(700), 0);
  EXPECT_EQ(image.Read(line), 0);
  EXPECT_EQ(image.error(), -1);
  EXPECT_EQ(image.Seek(701), -1);
}

// 65535 lines are taken and stated; line 65536 is refused, and the file
// reads back with its 65535 lines.
TEST_F(CitFiles, AtMost65535Lines) {
  const raster_test::Repeated r =
      raster_test::WriteRepeated(Path("long.cit"), CI_TYPE_CIT, rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_RUNS),
                                 raster_test::Runs({{false, 3}, {true, 13}}), 65536);
  EXPECT_EQ(r.taken, 65535);
  EXPECT_EQ(r.refused, ci_err(CI_E_MAX_LINES));
  EXPECT_EQ(r.closed, 0);
  const Bytes f = ReadAll(Path("long.cit"));
  EXPECT_EQ(le32(f, 188), 65535u);
  const raster_test::ReadResult back = raster_test::ReadImage(Path("long.cit"), CI_TYPE_CIT);
  EXPECT_EQ(back.lines.size(), 65535u);
  EXPECT_EQ(back.end, -1);
  ASSERT_FALSE(back.lines.empty());
  EXPECT_EQ(back.lines.back().bytes, (Bytes{0x03, 0x8D}));
}

// A converted image keeps the open request's width: packed lines of 16
// pixels are cut to the 10 of the request.
TEST_F(CitFiles, LinesAreCutToTheRequestedWidth) {
  const std::vector<int> row = {1, 0, 1, 1, 0, 0, 0, 1, 1, 0};
  const Bytes packed = raster_test::PackBlack(row);
  ASSERT_EQ(raster_test::WriteImage(Path("ten.cit"), CI_TYPE_CIT, rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED),
                                    {packed, packed}, -1, 300, 10),
            0);
  const raster_test::ReadResult r = raster_test::ReadImage(Path("ten.cit"), CI_TYPE_CIT);
  EXPECT_EQ(r.info.width, 10);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(raster_test::BlackPixels(r.lines[1], 10), row);
}

// After a job-control header the header is completed at the image's start.
TEST_F(CitFiles, AfterAJobControlHeaderTheHeaderIsCompletedAtTheImagesStart) {
  const Image img = drawing(300, 20, 81);
  const FramedImage f = writeFramed(Path("job.prn"), CI_TYPE_CIT, img);
  ASSERT_EQ(f.error, 0);
  expectFrameIntact(f);
  ASSERT_GT(f.image.size(), kHeader);
  EXPECT_EQ(le32(f.image, 188), 20u);
  WriteAll(Path("image.cit"), f.image);
  EXPECT_EQ(firstDifference(readImage(Path("image.cit"), CI_TYPE_CIT), img), -1);
}

TEST_F(CitFiles, FailedWritesAreReported) {
  if (std::FILE* probe = std::fopen("/dev/full", "w+b"))
    std::fclose(probe);
  else
    GTEST_SKIP() << "/dev/full is not available";
  EXPECT_EQ(writeImage("/dev/full", CI_TYPE_CIT, {Pixels(64, 1)}), ci_err(CI_E_DISK_FULL));
}

// Damaged copies: refused at the open, or a failure at the first line that
// cannot be delivered; never a shorter image.
TEST_F(CitFiles, DamagedCopiesReportTheDamage) {
  using namespace raster_test;
  const Image img = drawing(101, 37, 82);
  ASSERT_EQ(writeImage(Path("whole.cit"), CI_TYPE_CIT, img), 0);
  const Bytes whole = ReadAll(Path("whole.cit"));
  ASSERT_GT(whole.size(), kHeader + 64);
  std::vector<Damaged> copies = CutCopies(whole, kHeader);
  // One byte short takes zero fill and the end of the EOFB only: the image
  // is whole.
  copies.pop_back();
  copies.push_back({"lines past 31 bits", WithField(whole, 188, 0x80000000u, 4, false)});
  copies.push_back({"width past 31 bits", WithField(whole, 184, 0xFFFFFFFFu, 4, false)});
  copies.push_back({"data start past the end", WithField(whole, 2, 0xFFFF, 2, false)});
  ExpectDamageReported(Path("cit"), CI_TYPE_CIT, copies);
  ExpectDamageReported(Path("spoiled"), CI_TYPE_CIT,
                       {{"data spoiled with 0 bits", Spoiled(whole, kHeader + 20, 40, 0x00)},
                        {"data spoiled with 1 bits", Spoiled(whole, kHeader + 20, 40, 0xFF)},
                        {"data spoiled with a pattern", Spoiled(whole, kHeader + 8, 40, 0x5A)},
                        {"width shrunk", WithField(whole, 184, 50, 4, false)},
                        {"width raised", WithField(whole, 184, 4000, 4, false)}},
                       false);
  // More lines stated than the stream holds: its end of facsimile block is
  // an end-of-line code where the next line's first mode code would be, and
  // ends the image there.
  for (uint32_t lines : {38u, 0x7FFFFFFFu}) {
    SCOPED_TRACE(lines);
    WriteAll(Path("more.cit"), WithField(whole, 188, lines, 4, false));
    const DamagedRead r = ReadDamaged(Path("more.cit"), CI_TYPE_CIT);
    EXPECT_EQ(r.height, int(lines));
    EXPECT_EQ(r.delivered, 37);
    EXPECT_EQ(r.end, -1);
  }
}

}  // namespace
