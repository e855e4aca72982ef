// The reader of the rotation spool in memory strips: spools the strip
// writer turned read back as netpbm's pamflip turns the source, rows made
// by hand in the writer's layout (kinds 0, 1 and 3, three coded planes for
// colour), and rows that end early or run past their width.
#include "formats/internal/rotmemfr.h"

#include "channel/ci_dispatch.h"
#include "rotate_test_util.h"
#include "formats/internal/rotmem.h"

namespace {

using namespace rotate_test;

class StripSpoolRead : public RotateTest {
 protected:
  void SetUp() override {
    RotateTest::SetUp();
    ci_rotmem_flag = 1;
  }
  void TearDown() override {
    ci_rotmem_flag = 0;
    RotateTest::TearDown();
  }

  // Writes `im` through the strip writer, which turns it by `rotation`.
  std::string Spool(const Image& im, int rotation) {
    const std::string path = WriteSpool(Path("strips.rot"), im, rotation);
    EXPECT_EQ(1, ci_rotmem_flag) << "the strips took the image";
    return path;
  }
};

// A pattern the strip writer keeps as it is: no white grey or colour pixel
// (which it would smooth between dark neighbours).
Image Unsmoothed(Form form, int width, int height, uint32_t seed) {
  Image im = Pattern(form, width, height, seed);
  for (uint32_t& v : im.px) {
    if (form == Form::Grey) v %= 200;
    if (form == Form::Rgb) v &= 0x7F7F7F;
  }
  return im;
}

const int kRightAngles[] = {90000, 180000, 270000};

TEST_F(StripSpoolRead, RightAnglesReadBackTurned) {
  struct Fixture {
    Form form;
    int width, height;
    int out_width;  // at 90 and 270 degrees: bilevel rows are a multiple of 8 wide
  } fixtures[] = {{Form::Grey, 13, 9, 9}, {Form::Rgb, 11, 7, 7}, {Form::Runs, 16, 24, 24}};
  for (const Fixture& f : fixtures)
    for (int angle : kRightAngles) {
      SCOPED_TRACE(std::string(FormName(f.form)) + " at " + std::to_string(angle));
      const Image im = Unsmoothed(f.form, f.width, f.height, uint32_t(angle / 1000 + f.width));
      const ReadBack r = ReadSpool(Spool(im, angle));
      ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
      const Image want = Turned(im, angle, f.out_width);
      EXPECT_EQ(want.width, r.info.width);
      EXPECT_EQ(want.height, r.info.height);
      EXPECT_EQ(300, r.info.resolution);
      EXPECT_EQ(1, r.info.res_known);
      EXPECT_EQ(-1, r.run.end);
      EXPECT_EQ(Difference(want, Decoded(f.form, r.run, want.width)), "");
    }
  // A bilevel image of 9 lines turns into rows of 16 pixels: the columns no
  // line reaches are white.
  const Image narrow = Pattern(Form::Runs, 13, 9, 5);
  const ReadBack r = ReadSpool(Spool(narrow, 90000));
  EXPECT_EQ(16, r.info.width);
  EXPECT_EQ(Difference(Turned(narrow, 90000, 16), Decoded(Form::Runs, r.run, 16)), "");
}

TEST_F(StripSpoolRead, RightAnglesEqualPamflip) {
  SUITE_NEED_PEER(kPamflipProgram);
  struct Fixture {
    Form form;
    int width, height;
  } fixtures[] = {{Form::Runs, 40, 24}, {Form::Grey, 29, 17}, {Form::Rgb, 19, 11}};
  for (const Fixture& f : fixtures)
    for (int angle : kRightAngles) {
      SCOPED_TRACE(std::string(FormName(f.form)) + " at " + std::to_string(angle));
      const Image im = Unsmoothed(f.form, f.width, f.height, uint32_t(f.width * 7 + angle));
      Image want;
      ASSERT_TRUE(PamflipTurned(im, angle, folder_, want));
      const ReadBack r = ReadSpool(Spool(im, angle));
      ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
      EXPECT_EQ(want.width, r.info.width);
      EXPECT_EQ(want.height, r.info.height);
      EXPECT_EQ(Difference(want, Decoded(f.form, r.run, want.width)), "");
    }
}

// A spool put together in the writer's layout, numbers little-endian.
Bytes HeaderOf(uint32_t width, uint32_t height, uint32_t resolution, uint32_t kind) {
  Bytes h;
  for (uint32_t v : {width, height, resolution, 0u, 0u, 90000u, kind})
    for (int i = 0; i < 4; ++i) h.push_back(uint8_t(v >> (8 * i)));
  return h;
}

void AddRecord(Bytes& f, uint32_t length, uint32_t pixels, const Bytes& runs) {
  for (uint32_t v : {length, pixels})
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i)));
  f.insert(f.end(), runs.begin(), runs.end());
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(StripSpoolRead, RowsInTheWritersLayout) {
  const std::string path = Path("made.rot");
  // Grey: a run of three, single samples, a run of two, a run of ten 255.
  rastra_test::WriteAll(
      path, Join(HeaderOf(10, 2, 0x190, rotmem_kind_grey), {0xC3, 10, 11, 0xC2, 12, 13, 14, 15, 16, 0xCA, 255}));
  ReadBack r = ReadSpool(path);
  ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
  EXPECT_EQ(400, r.info.resolution);
  EXPECT_EQ(CI_CLASS_GREY, r.info.image_class);
  EXPECT_EQ(CI_KIND_GREY, r.info.pixdesc.kind);
  EXPECT_EQ((std::vector<Bytes>{{10, 10, 10, 11, 12, 12, 13, 14, 15, 16}, Bytes(10, 255)}), r.run.lines);
  EXPECT_EQ(-1, r.run.end);

  // Colour: the red, green and blue planes of a row, in turn; a value after
  // a count may be any byte.
  rastra_test::WriteAll(path, Join(HeaderOf(2, 1, 0, rotmem_kind_colour), {0xC2, 1, 2, 3, 0xC2, 0xC5}));
  r = ReadSpool(path);
  ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
  EXPECT_EQ(300, r.info.resolution) << "resolution 0: 300, not stated";
  EXPECT_EQ(0, r.info.res_known);
  EXPECT_EQ(CI_CLASS_COLOUR, r.info.image_class);
  EXPECT_EQ(CI_FORM_RGB, r.info.pixdesc.form);
  EXPECT_EQ((std::vector<Bytes>{{1, 2, 0xC5, 1, 3, 0xC5}}), r.run.lines);

  // Bilevel: runs short of the width are white to it; a record without runs
  // is a white row.
  Bytes f = HeaderOf(16, 2, 300, rotmem_kind_bilevel);
  AddRecord(f, 2, 16, {0x85, 0x03});
  AddRecord(f, 0, 16, {});
  rastra_test::WriteAll(path, f);
  r = ReadSpool(path);
  ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << r.info.error;
  EXPECT_EQ(CI_FORM_RUNS, r.info.pixdesc.form);
  EXPECT_EQ((std::vector<Bytes>{{0x85, 0x03, 0x88, 0}, {0x90, 0}}), r.run.lines);
}

TEST_F(StripSpoolRead, HeadersItCannotUseAreRefused) {
  struct Case {
    const char* what;
    Bytes head;
  } cases[] = {
      {"kind 2", HeaderOf(8, 1, 300, 2)},
      {"kind 4", HeaderOf(8, 1, 300, 4)},
      {"no width", HeaderOf(0, 1, 300, rotmem_kind_grey)},
      {"a negative height", HeaderOf(8, 0xFFFFFFFFu, 300, rotmem_kind_grey)},
      {"colour rows longer than the reader takes", HeaderOf(0x7FFFFFFF, 1, 300, rotmem_kind_colour)},
  };
  const std::string path = Path("bad.rot");
  for (const Case& c : cases) {
    rastra_test::WriteAll(path, Join(c.head, Bytes(24, 1)));
    const o_i req = OpenRead(path, CI_TYPE_ROT);
    EXPECT_EQ(0, req.handle) << c.what;
    EXPECT_EQ(ci_err(CI_E_HEADER), req.error) << c.what;
  }
  rastra_test::WriteAll(path, Bytes(rotmem_header_size - 1, 0));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), OpenRead(path, CI_TYPE_ROT).error);
}

// Rows that end before their width or run past it: a corrupted image after
// the rows before them, nothing read past the file.
TEST_F(StripSpoolRead, RowsEndingEarlyOrRunningPastTheirWidthAreACorruptedImage) {
  Bytes pastWidth = HeaderOf(8, 2, 300, rotmem_kind_bilevel);
  AddRecord(pastWidth, 1, 8, {0x88});
  AddRecord(pastWidth, 1, 8, {0x89});
  Bytes pastFile = HeaderOf(8, 2, 300, rotmem_kind_bilevel);
  AddRecord(pastFile, 1, 8, {0x88});
  AddRecord(pastFile, 0xFFFFFFF0u, 8, {0x88});
  Bytes cutRecord = HeaderOf(8, 2, 300, rotmem_kind_bilevel);
  AddRecord(cutRecord, 1, 8, {0x88});
  cutRecord.insert(cutRecord.end(), {1, 0, 0});
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"a coded run past the plane's end", Join(HeaderOf(4, 2, 300, rotmem_kind_grey), {1, 2, 3, 4, 0xC5, 7})},
      {"a count without its value", Join(HeaderOf(4, 2, 300, rotmem_kind_grey), {1, 2, 3, 4, 0xC2})},
      {"fewer rows than the header states", Join(HeaderOf(4, 2, 300, rotmem_kind_grey), {1, 2, 3, 4, 5})},
      {"a colour row without its blue plane",
       Join(HeaderOf(2, 2, 300, rotmem_kind_colour), {0xC2, 1, 0xC2, 2, 0xC2, 3, 0xC2, 4, 0xC2, 5})},
      {"bilevel runs past the width", pastWidth},
      {"a record length past the end of the file", pastFile},
      {"a record head cut short", cutRecord},
  };
  const std::string path = Path("cut.rot");
  for (const Case& c : cases) {
    rastra_test::WriteAll(path, c.file);
    const ReadBack r = ReadSpool(path);
    ASSERT_EQ(CI_HANDLE_READ, r.info.handle) << c.what << ": " << r.info.error;
    EXPECT_EQ(1u, r.run.lines.size()) << c.what << ": the row before";
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.run.end) << c.what;
  }
}

TEST_F(StripSpoolRead, ARowLargerThanTheBufferIsReadAgain) {
  Bytes f = HeaderOf(300, 1, 300, rotmem_kind_bilevel);
  Bytes runs;
  for (int i = 0; i < 150; ++i) runs.push_back(uint8_t(i & 1 ? 0x81 : 0x01));
  AddRecord(f, uint32_t(runs.size()), 300, runs);
  const std::string path = Path("wide.rot");
  rastra_test::WriteAll(path, f);
  ASSERT_EQ(CI_HANDLE_READ, OpenRead(path, CI_TYPE_ROT).handle);
  Bytes buffer(512, 0xEE);
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = buffer.data();
  line.capacity = 100;
  EXPECT_EQ(0, ci_read(&line));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), line.error);
  for (size_t i = 100; i < buffer.size(); ++i) ASSERT_EQ(0xEE, buffer[i]) << "byte " << i << " past the buffer";
  line.capacity = 200;
  ASSERT_EQ(1, ci_read(&line)) << line.error;
  EXPECT_EQ(152, line.length) << "150 runs and the white to 300 pixels";
}

TEST_F(StripSpoolRead, SeekReadsRowsForward) {
  const Image im = Unsmoothed(Form::Grey, 12, 5, 9);
  const std::string path = Spool(im, 270000);
  const Image want = Turned(im, 270000, 5);
  raster_test::OpenedImage image(path, CI_TYPE_ROT);
  ASSERT_TRUE(image.ok());
  raster_test::Line line;
  for (int target : {9, 3}) {
    ASSERT_EQ(0, image.SeekRead(target, line)) << target;
    const std::vector<uint32_t> row(want.px.begin() + target * 5, want.px.begin() + target * 5 + 5);
    EXPECT_EQ(row, PixelsOf(Form::Grey, line.bytes, 5)) << target;
  }
  EXPECT_EQ(-1, image.Seek(13));
}

}  // namespace
