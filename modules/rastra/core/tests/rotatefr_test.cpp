// The reader of the rotation spool in a file: spools written by the file
// writer read back turned (at right angles as netpbm's pamflip turns them,
// at other angles as the alignment module does), the head read little-endian
// byte by byte, and records that end before the image or claim more bytes
// than the file holds.
#include "formats/internal/rotatefr.h"

#include <cstring>

#include "channel/ci_dispatch.h"
#include "formats/internal/rotate.h"
#include "rotate_test_util.h"

namespace {

using namespace rotate_test;

class RotateSpoolRead : public RotateTest {
 protected:
  void SetUp() override {
    RotateTest::SetUp();
    ci_rotmem_flag = 0;
  }
  void TearDown() override {
    ci_rotmem_flag = 0;
    RotateTest::TearDown();
  }

  // Writes `im` through the file spool writer with the rotation word.
  std::string Spool(const Image& im, int rotation) { return WriteSpool(Path("spool.rot"), im, rotation); }
};

const int kRightAngles[] = {90000, 180000, 270000};

TEST_F(RotateSpoolRead, RightAnglesReadBackTurned) {
  for (Form form : {Form::Runs, Form::Grey, Form::Rgb, Form::Palette4, Form::Palette256})
    for (int angle : kRightAngles) {
      SCOPED_TRACE(std::string(FormName(form)) + " at " + std::to_string(angle));
      const Image im = Pattern(form, 13, 9, uint32_t(angle / 1000 + int(form)));
      const ReadBack r = ReadSpool(Spool(im, angle));
      ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
      const Image want = Turned(im, angle, 9);
      EXPECT_EQ(want.width, r.info.width);
      EXPECT_EQ(want.height, r.info.height);
      EXPECT_EQ(300, r.info.resolution);
      EXPECT_EQ(-1, r.run.end);
      EXPECT_EQ(Difference(want, Decoded(form, r.run, want.width)), "");
    }
}

TEST_F(RotateSpoolRead, RightAnglesEqualPamflip) {
  SUITE_NEED_PEER(kPamflipProgram);
  struct Fixture {
    Form form;
    int width, height;
  } fixtures[] = {{Form::Runs, 37, 23}, {Form::Grey, 29, 17}, {Form::Rgb, 19, 11}, {Form::Runs, 300, 7}};
  for (const Fixture& f : fixtures)
    for (int angle : kRightAngles) {
      SCOPED_TRACE(std::string(FormName(f.form)) + " " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                   " at " + std::to_string(angle));
      const Image im = Pattern(f.form, f.width, f.height, uint32_t(f.width + angle));
      Image want;
      ASSERT_TRUE(PamflipTurned(im, angle, folder_, want));
      const ReadBack r = ReadSpool(Spool(im, angle));
      ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
      EXPECT_EQ(want.width, r.info.width);
      EXPECT_EQ(want.height, r.info.height);
      EXPECT_EQ(Difference(want, Decoded(f.form, r.run, want.width)), "");
    }
}

// The reader is picked by the switch that picked the writer: strips that
// cannot take an image (no expected height) leave it to the file spool and
// clear the switch, and the spool reads back as a file spool.
TEST_F(RotateSpoolRead, StripsThatFallBackToTheFileAreReadAsAFileSpool) {
  const Image im = Pattern(Form::Grey, 11, 7, 4);
  ci_rotmem_flag = 1;
  const std::string path = Path("fallback.rot");
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_ROT;
  req.mode = CI_MODE_WRITE;
  req.rotation = 270000;
  ASSERT_EQ(1, ci_open(&req)) << req.error;
  ASSERT_TRUE(WriteLines(im));
  ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
  EXPECT_EQ(0, ci_rotmem_flag);
  const ReadBack r = ReadSpool(path);
  ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
  const Image want = Turned(im, 270000, 7);
  EXPECT_EQ(Difference(want, Decoded(Form::Grey, r.run, want.width)), "");
}

TEST_F(RotateSpoolRead, OtherAnglesAreTheAlignmentModulesTurn) {
  for (Form form : {Form::Grey, Form::Runs, Form::Rgb})
    for (int angle : {0, 1500, 45000, 135000, 358000}) {
      SCOPED_TRACE(std::string(FormName(form)) + " at " + std::to_string(angle));
      const Image im = Pattern(form, 60, 25, uint32_t(angle + 3));
      const ReadBack r = ReadSpool(Spool(im, angle));
      ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
      EXPECT_EQ(-1, r.run.end);
      const rotmfil_info used = StatusAlign();
      EXPECT_EQ(used.out_width, r.info.width) << "the stated width is the delivered one";
      EXPECT_EQ(used.out_height, r.info.height);
      EXPECT_EQ(size_t(r.info.height), r.run.lines.size());
      rotmfil_reset();
      const Output alone = AlignAll(im, angle, im.height);
      EXPECT_EQ(alone.lines, r.run.lines) << "the same as the module on its own";
      if (angle == 0) {
        EXPECT_EQ(Difference(im, Decoded(form, r.run, im.width)), "") << "no turn";
      }
    }
}

// A head put together byte by byte: numbers little-endian whatever the
// machine's order.
Bytes HeadOf(const ci_pixdesc& d, uint32_t resolution, uint32_t lines, uint32_t width, uint32_t rotation) {
  Bytes h(rotate_head_size, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, uint32_t(d.kind));
  put(4, uint32_t(d.form));
  put(8, uint32_t(d.palkind));
  std::memcpy(h.data() + 12, d.palette, sizeof d.palette);
  put(780, resolution);
  put(784, lines);
  put(788, width);
  put(792, rotation);
  return h;
}

void AddRecord(Bytes& f, uint32_t length, const Bytes& bytes) {
  for (int i = 0; i < 4; ++i) f.push_back(uint8_t(length >> (8 * i)));
  f.insert(f.end(), bytes.begin(), bytes.end());
}

TEST_F(RotateSpoolRead, TheHeadIsReadLittleEndianByteByByte) {
  // Two grey lines of three pixels at 400 dpi (0x190), turned by 90 degrees
  // (0x15F90): the last pixel of each line comes first.
  Bytes f = HeadOf(rastra_test::Desc(CI_KIND_GREY), 0x190, 2, 3, 0x15F90);
  AddRecord(f, 3, {1, 2, 3});
  AddRecord(f, 3, {4, 5, 6});
  const std::string path = Path("made.rot");
  rastra_test::WriteAll(path, f);
  const ReadBack r = ReadSpool(path);
  ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
  EXPECT_EQ(400, r.info.resolution);
  EXPECT_EQ(1, r.info.res_known);
  EXPECT_EQ(2, r.info.width);
  EXPECT_EQ(3, r.info.height);
  EXPECT_EQ(CI_CLASS_GREY, r.info.image_class);
  EXPECT_EQ((std::vector<Bytes>{{3, 6}, {2, 5}, {1, 4}}), r.run.lines);
  EXPECT_EQ(-1, r.run.end);

  // A record longer or shorter than the width is taken at the width.
  Bytes g = HeadOf(rastra_test::Desc(CI_KIND_GREY), 0, 2, 3, 180000);
  AddRecord(g, 5, {1, 2, 3, 9, 9});
  AddRecord(g, 1, {4});
  rastra_test::WriteAll(path, g);
  const ReadBack s = ReadSpool(path);
  ASSERT_EQ(CI_HANDLE_READ, s.info.handle) << s.info.error;
  EXPECT_EQ(300, s.info.resolution) << "resolution 0: 300, not stated";
  EXPECT_EQ(0, s.info.res_known);
  EXPECT_EQ((std::vector<Bytes>{{255, 255, 4}, {3, 2, 1}}), s.run.lines);
}

TEST_F(RotateSpoolRead, SpoolsItCannotUseAreRefused) {
  const ci_pixdesc grey = rastra_test::Desc(CI_KIND_GREY);
  struct Case {
    const char* what;
    Bytes head;
  } cases[] = {
      {"an incomplete spool (numbers still 0)", HeadOf(grey, 0, 0, 0, 0)},
      {"no lines", HeadOf(grey, 300, 0, 3, 90000)},
      {"no width", HeadOf(grey, 300, 2, 0, 90000)},
      {"a negative width", HeadOf(grey, 300, 2, 0xFFFFFFF0u, 90000)},
      {"a raw descriptor", HeadOf(rastra_test::Desc(CI_KIND_RAW), 300, 2, 3, 90000)},
      {"a bilevel form 3", HeadOf(rastra_test::Desc(CI_KIND_BILEVEL, 3), 300, 2, 3, 90000)},
      {"lines wider than the reader takes", HeadOf(grey, 300, 2, 0x7FFFFFFF, 0)},
  };
  for (const Case& c : cases) {
    Bytes f = c.head;
    AddRecord(f, 3, {1, 2, 3});
    AddRecord(f, 3, {1, 2, 3});
    const std::string path = Path("bad.rot");
    rastra_test::WriteAll(path, f);
    const o_i req = OpenRead(path, CI_TYPE_ROT);
    EXPECT_EQ(0, req.handle) << c.what;
    EXPECT_EQ(ci_err(CI_E_HEADER), req.error) << c.what;
  }
  const std::string path = Path("short.rot");
  rastra_test::WriteAll(path, Bytes(rotate_head_size - 1, 0));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), OpenRead(path, CI_TYPE_ROT).error);
}

// Records that end before the spool's line count, or claim more bytes than
// the file holds: a corrupted image, nothing read past the file.
TEST_F(RotateSpoolRead, RecordsEndingBeforeTheImageAreACorruptedImage) {
  struct Case {
    const char* what;
    int angle;
    std::vector<std::pair<uint32_t, Bytes>> records;
  } cases[] = {
      {"fewer records than lines", 90000, {{3, {1, 2, 3}}}},
      {"a record of length 0", 90000, {{3, {1, 2, 3}}, {0, {}}, {3, {1, 2, 3}}}},
      {"a length past the end of the file", 180000, {{3, {1, 2, 3}}, {1000, {1, 2, 3}}}},
      {"a length of 4 GiB - 1", 1500, {{0xFFFFFFFFu, {1, 2, 3}}}},
      {"a length with the top bit set", 90000, {{3, {1, 2, 3}}, {0x80000003u, {1, 2, 3}}}},
  };
  for (const Case& c : cases) {
    Bytes f = HeadOf(rastra_test::Desc(CI_KIND_GREY), 300, 2, 3, uint32_t(c.angle));
    for (const auto& [length, bytes] : c.records) AddRecord(f, length, bytes);
    const std::string path = Path("cut.rot");
    rastra_test::WriteAll(path, f);
    const ReadBack r = ReadSpool(path);
    ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << c.what << ": " << r.info.error;
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.run.end) << c.what;
  }
}

TEST_F(RotateSpoolRead, SeekReadsTurnedLines) {
  const Image im = Pattern(Form::Grey, 10, 6);
  const std::string path = Spool(im, 90000);
  const Image want = Turned(im, 90000, 6);
  raster_test::OpenedImage image(path, CI_TYPE_ROT);
  ASSERT_TRUE(image.ok());
  raster_test::Line line;
  ASSERT_EQ(0, image.SeekRead(7, line));
  EXPECT_EQ(Difference(Image{Form::Grey, 6, 1, PixelsOf(Form::Grey, line.bytes, 6)},
                       Image{Form::Grey, 6, 1, std::vector<uint32_t>(want.px.begin() + 42, want.px.begin() + 48)}),
            "");
  ASSERT_EQ(0, image.SeekRead(2, line));
  EXPECT_EQ(Difference(Image{Form::Grey, 6, 1, PixelsOf(Form::Grey, line.bytes, 6)},
                       Image{Form::Grey, 6, 1, std::vector<uint32_t>(want.px.begin() + 12, want.px.begin() + 18)}),
            "");
  EXPECT_EQ(-1, image.Seek(11));
}

}  // namespace
