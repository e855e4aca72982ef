// Eyestar scanner images: header and coded records byte for byte, the
// record length's end-of-line bits, codes checked against the record, the
// 16-bit header, round trips, the ".img" probe among the three formats, and
// damaged files. No outside program reads the format: goldens.
#include "formats/cad/imgcm.h"


#include "bilevel_codes_util.h"
#include "formats/cad/imgcc.h"
#include "formats/desktop/imggem.h"

namespace raster_test {
namespace {

using EyestarFiles = rastra_test::CoreTest;

const ci_pixdesc kRuns = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

// The signature is 16 characters long, so the three resolution digits follow it directly. Height
// stands before width, at 25 and 27, both low byte first. digits must point to at least three
// characters, as three are copied whatever its length.
Bytes CmHeader(int width, int height, const char* digits = "300") {
  Bytes h(256, 0);
  const std::string sig = "MICROTEK SCANNER";
  std::copy(sig.begin(), sig.end(), h.begin());
  std::copy(digits, digits + 3, h.begin() + 16);
  h[24] = 1;
  h[25] = uint8_t(height);
  h[26] = uint8_t(height >> 8);
  h[27] = uint8_t(width);
  h[28] = uint8_t(width >> 8);
  return h;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The length is 16 bits, low byte first, and counts the data without the three bytes in front of
// it. Flag 0x20 marks coded data and 0x00 packed pixels.
Bytes Record(const Bytes& data, uint8_t flag = 0x20) {
  return Join({flag, uint8_t(data.size()), uint8_t(data.size() >> 8)}, data);
}

TEST_F(EyestarFiles, HeaderAndAWhiteLineByteForByte) {
  // The 32 bits split into 00000001 11000001 10110000 00000001; the 12 bits of the end of line
  // count towards the record's length.
  ASSERT_EQ(0, WriteImage(Path("w.img"), CI_TYPE_IMG_CM, kRuns, {Runs({{true, 2400}})}, -1, 400));
  // White make-up 2368 (000000011100), terminating 32 (00011011): 20 bits,
  // already 4 modulo 8, then the end of line (000000000001).
  EXPECT_EQ(Join(CmHeader(2400, 1, "400"), Record({0x01, 0xC1, 0xB0, 0x01})), ReadAll(Path("w.img")));
}

TEST_F(EyestarFiles, ALineStartingBlackBeginsWithAnEmptyWhiteRun) {
  ASSERT_EQ(0, WriteImage(Path("b.img"), CI_TYPE_IMG_CM, kRuns, {Runs({{false, 2}, {true, 6}})}, -1, 0));
  // White 0 (00110101), black 2 (11), white 6 (1110): 14 bits, 6 zero bits
  // to 20, then the end of line. Resolution 0 is written as 300.
  EXPECT_EQ(Join(CmHeader(8, 1), Record({0x35, 0xF8, 0x00, 0x01})), ReadAll(Path("b.img")));
  const ReadResult r = ReadImage(Path("b.img"), CI_TYPE_IMG_CM);
  ASSERT_EQ(1u, r.lines.size());
  // A resolution of 0 does not survive the file: its digits say 300, and the reader reports that
  // as known.
  EXPECT_EQ(300, r.info.resolution);
  EXPECT_EQ(1, r.info.res_known);
  // 0x02 is a black run of 2 and 0x86 a white run of 6, the high bit standing for white. The empty
  // white run that the coded line needs in front is not handed back.
  EXPECT_EQ((Bytes{0x02, 0x86}), r.lines[0].bytes);
}

// The resolution is three digits: 999 is the most the header states; a
// larger one is refused at the first line, before anything is written.
TEST_F(EyestarFiles, AResolutionAboveThreeDigitsIsRefused) {
  const Bytes white = Runs({{true, 8}});
  // 1000 is the first value with a fourth digit, and 999 is accepted below, which fixes the limit
  // from both sides.
  for (int resolution : {1000, 1200, 65535}) {
    SCOPED_TRACE(resolution);
    EXPECT_EQ(ci_err(CI_E_COMPLEX), WriteImage(Path("fine.img"), CI_TYPE_IMG_CM, kRuns, {white}, -1, resolution));
    EXPECT_TRUE(ReadAll(Path("fine.img")).empty());
  }
  ASSERT_EQ(0, WriteImage(Path("999.img"), CI_TYPE_IMG_CM, kRuns, {white}, -1, 999));
  const ReadResult r = ReadImage(Path("999.img"), CI_TYPE_IMG_CM);
  EXPECT_EQ(999, r.info.resolution);
}

TEST_F(EyestarFiles, RecordsTooShortOrCodesPastTheirBitsAreErrors) {
  struct Case {
    const char* what;
    Bytes record;
    int error;
  } cases[] = {
      {"a record of one byte", Record({0x00}), CI_E_CORRUPT},
      {"an empty record", Record({}), CI_E_CORRUPT},
      // White 8 (10011) fills the line but the 12 end-of-line bits leave 4
      // coded bits.
      {"codes reaching into the end of line", Record({0x98, 0x00}), CI_E_CORRUPT},
      {"codes ending before the width", Record({0x35, 0x00}), CI_E_CORRUPT},
      // Nine bits 000000001: no white code begins so.
      {"an undecodable code", Record({0x00, 0x80, 0xFF, 0xFF}), CI_E_RUNLENGTH},
      // (4 x 8 - 12) / 8 = 2 bytes for an 8-pixel line.
      {"packed data past the width", Record({0x12, 0x34, 0x56, 0x78}, 0x00), CI_E_CORRUPT},
      {"a record cut", {0x20, 0x09, 0x00, 0x98}, CI_E_CORRUPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A second record follows the bad one, so the file does not simply end there. In the cut case
    // the length says 9 while 7 bytes remain: 0x98 and the 6 bytes of the second record.
    WriteAll(Path("bad.img"), Join(CmHeader(8, 2), Join(c.record, Record({0x99, 0x80, 0x01}))));
    OpenedImage image(Path("bad.img"), CI_TYPE_IMG_CM);
    ASSERT_TRUE(image.ok());
    Line line;
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(ci_err(c.error), image.error());
  }
  // An uncoded record: (length x 8 - 12) / 8 packed bytes.
  WriteAll(Path("raw.img"), Join(CmHeader(8, 1), Record({0x5A, 0x00, 0x00}, 0x00)));
  const ReadResult r = ReadImage(Path("raw.img"), CI_TYPE_IMG_CM);
  ASSERT_EQ(1u, r.lines.size());
  // An uncoded record comes back packed, although the image was opened the same way as one whose
  // coded lines come back as runs, so a caller must look at the form of each line. Here (24 - 12)
  // / 8 gives 1 byte, the 0x5A.
  EXPECT_EQ(CI_FORM_PACKED, r.lines[0].desc.form);
  EXPECT_EQ(Bytes{0x5A}, r.lines[0].bytes);
}

TEST_F(EyestarFiles, TheHeadersSixteenBitsAreNotWrapped) {
  // Runs carry an exact pixel count, so the limit is tested to the pixel: 65536 would be stored as
  // 0, and 65535 is the largest value the field holds.
  const Repeated wide = WriteRepeated(Path("wide.img"), CI_TYPE_IMG_CM, kRuns, Runs({{true, 65536}}), 1);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), wide.refused);
  const Repeated widest = WriteRepeated(Path("w.img"), CI_TYPE_IMG_CM, kRuns, Runs({{true, 65535}}), 1);
  EXPECT_EQ(1, widest.taken);
  // Height stops one short of the field's largest value: 65534 lines are taken, the next is
  // refused, and what was taken stays readable.
  const Repeated tall = WriteRepeated(Path("tall.img"), CI_TYPE_IMG_CM, kRuns, Runs({{true, 8}}), 65535);
  EXPECT_EQ(65534, tall.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), tall.refused);
  const ReadResult r = ReadImage(Path("tall.img"), CI_TYPE_IMG_CM);
  EXPECT_EQ(65534u, r.lines.size());
  EXPECT_EQ(-1, r.end);
}

TEST_F(EyestarFiles, RoundTripKeepsEveryPixel) {
  for (int width : {1, 13, 1728, 5000}) {
    SCOPED_TRACE(width);
    const auto rows = Drawing(width, 45, uint32_t(width));
    ASSERT_EQ(0, WriteImage(Path("rt.img"), CI_TYPE_IMG_CM, kRuns, RunLines(rows), -1, 200));
    const ReadResult r = ReadImage(Path("rt.img"), CI_TYPE_IMG_CM);
    EXPECT_EQ(width, r.info.width);
    EXPECT_EQ(200, r.info.resolution);
    EXPECT_EQ(-1, r.end);
    // The width is kept to the pixel, even 1 or 13, so the rows are compared without widening.
    EXPECT_EQ(rows, PixelsOf(r, width));
    OpenedImage image(Path("rt.img"), CI_TYPE_IMG_CM);
    Line line;
    // This image is freshly opened and no earlier line has been read from it, so the seek itself
    // must find the start of record 40.
    ASSERT_EQ(0, image.SeekRead(40, line));
    EXPECT_EQ(rows[40], BlackPixels(line, width));
  }
}

TEST_F(EyestarFiles, TheImgProbeTellsTheThreeFormatsApart) {
  const auto rows = Drawing(100, 20, 1);
  ASSERT_EQ(0, WriteImage(Path("cm.img"), CI_TYPE_IMG_CM, kRuns, RunLines(rows)));
  ASSERT_EQ(0, WriteImage(Path("cc.img"), CI_TYPE_IMG_CC, kPacked, PackedLines(rows)));
  ASSERT_EQ(0, WriteImage(Path("gem.img"), CI_TYPE_IMG_GEM, kPacked, PackedLines(rows)));
  // The three files share the extension and the drawing, so the answer has to come from their
  // contents.
  EXPECT_EQ(CI_TYPE_IMG_CM, ci_filetype(Path("cm.img").c_str()));
  EXPECT_EQ(CI_TYPE_IMG_CC, ci_filetype(Path("cc.img").c_str()));
  EXPECT_EQ(CI_TYPE_IMG_GEM, ci_filetype(Path("gem.img").c_str()));
  EXPECT_EQ(CI_TYPE_IMG_CM, ci_recognize(Path("cm.img").c_str()));
  EXPECT_EQ(CI_TYPE_IMG_CC, ci_recognize(Path("cc.img").c_str()));
  EXPECT_EQ(CI_TYPE_IMG_GEM, ci_recognize(Path("gem.img").c_str()));
  // Each reader refuses the others' files.
  for (const char* name : {"cc.img", "gem.img"}) EXPECT_EQ(0, ci_probe_file(Path(name).c_str(), CI_TYPE_IMG_CM));
  for (const char* name : {"cm.img", "gem.img"}) EXPECT_EQ(0, ci_probe_file(Path(name).c_str(), CI_TYPE_IMG_CC));
  for (const char* name : {"cm.img", "cc.img"}) EXPECT_EQ(0, ci_probe_file(Path(name).c_str(), CI_TYPE_IMG_GEM));
}

TEST_F(EyestarFiles, DamagedFilesAreReportedNotShortened) {
  const auto rows = Drawing(400, 40, 3);
  ASSERT_EQ(0, WriteImage(Path("src.img"), CI_TYPE_IMG_CM, kRuns, RunLines(rows)));
  const Bytes f = ReadAll(Path("src.img"));
  // No end mark follows the last record, so losing a single byte already leaves that record
  // shorter than its length says, and no copy has to be taken out of the list.
  std::vector<Damaged> copies = CutCopies(f, 256);
  copies.push_back({"cut after the header", CutTo(f, 256)});
  copies.push_back({"height raised by one", WithField(f, 25, 41, 2, false)});
  copies.push_back({"height raised to the largest", WithField(f, 25, 0xFFFF, 2, false)});
  // The first record's length lies at 257, behind its flag. 0xFFFF reaches beyond the file, and 1
  // gives 8 bits, fewer than the 12 of the end of line.
  copies.push_back({"first length past the end", WithField(f, 257, 0xFFFF, 2, false)});
  copies.push_back({"first length below its end of line", WithField(f, 257, 1, 2, false)});
  ExpectDamageReported(Path("cut"), CI_TYPE_IMG_CM, copies);
  ExpectDamageReported(Path("spoiled"), CI_TYPE_IMG_CM,
                       {{"codes spoiled with zeros", Spoiled(f, 300, 30, 0x00)},
                        {"codes spoiled with ones", Spoiled(f, 300, 30, 0xFF)},
                        {"width doubled", WithField(f, 27, 800, 2, false)},
                        {"width halved", WithField(f, 27, 200, 2, false)}},
                       false);
}

}  // namespace
}  // namespace raster_test
