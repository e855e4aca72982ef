// The reading channel's rotation: the channel's rotation option turns the
// image on read through the 90-degree module (right angles) or the
// alignment module (any other angle), in the caller's line buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "rotate_test_util.h"

namespace {

using namespace rotate_test;

// A stand-in reader that delivers the lines of an image in memory.
const Image* g_source = nullptr;

int SourceOpen(std::FILE*) { return 1; }
int SourceValid() { return g_source ? 1 : 0; }
void SourceInfo(o_i* req) {
  req->width = g_source->width;
  req->height = g_source->height;
  req->resolution = 300;
  req->res_known = 1;
  req->image_class = IsBilevel(g_source->form) ? CI_CLASS_BILEVEL : CI_CLASS_GREY;
  req->pixdesc = DescOf(g_source->form);
}
int SourceLine(ci_io* io) {
  ci_rline* line = io->rline;
  if (io->chan->lines_done >= g_source->height) return -1;
  const Line l = LineOf(*g_source, io->chan->lines_done);
  if (static_cast<int>(l.bytes.size()) > line->capacity) return ci_err(CI_E_COMPLEX);
  std::memcpy(line->buffer, l.bytes.data(), l.bytes.size());
  line->pixdesc = DescOf(g_source->form);
  return l.length;
}
int SourceSeek(ci_io*, int, int target) { return target <= g_source->height ? 0 : ci_err(CI_E_SEEK); }

const ci_standin kSource = [] {
  ci_standin s;
  s.open = SourceOpen;
  s.valid = SourceValid;
  s.info = SourceInfo;
  s.line = SourceLine;
  s.seek = SourceSeek;
  return s;
}();

constexpr int kType = CI_TYPE_SCN;

class RotateRead : public RotateTest {
 protected:
  // Reads `im` through the channel with the option words set; the lines,
  // and the error that ended the reading.
  Output Read(const Image& im, int angle, int first = 0, int last = 0, int capacity = 1 << 16) {
    g_source = &im;
    ci_call_standin(kType, &kSource);
    const std::string path = Path("image.src");
    rastra_test::WriteAll(path, Bytes{1});
    o_i req = OpenRead(path, kType);
    Output run;
    if (req.handle != CI_HANDLE_READ) {
      ADD_FAILURE() << "the channel did not open: " << req.error;
      return run;
    }
    int32_t words[9] = {0, 0, first, last, 0, 0, 0, 0, angle};
    ci_chan_options(CI_HANDLE_READ, 1, words);
    run = ReadLines(capacity, [&](int n, const ci_rline& line) {
      EXPECT_TRUE(SameDesc(line.pixdesc, DescOf(im.form))) << "line " << n << " keeps the image's descriptor";
    });
    ci_close(CI_HANDLE_READ);
    g_source = nullptr;
    return run;
  }
  static bool SameDesc(const ci_pixdesc& a, const ci_pixdesc& b) {
    return a.kind == b.kind && a.form == b.form && a.palkind == b.palkind;
  }
};

TEST_F(RotateRead, RightAnglesTurnTheImageOnRead) {
  // The packed image is 13 pixels wide: the channel knows it, so the
  // padding of its lines is not turned into lines.
  for (Form form : {Form::Packed, Form::Runs, Form::Grey, Form::Rgb, Form::Palette4})
    for (int angle : {90000, 180000, 270000}) {
      SCOPED_TRACE(std::string(FormName(form)) + " at " + std::to_string(angle));
      const Image im = Pattern(form, 13, 9);
      const Output run = Read(im, angle);
      EXPECT_EQ(run.end, -1);
      const Image want = Turned(im, angle, 9);
      EXPECT_EQ(Difference(want, Decoded(form, run, want.width)), "");
    }
}

TEST_F(RotateRead, OtherAnglesAlignTheImageOnRead) {
  const Image im = Pattern(Form::Grey, 200, 60);
  const Output run = Read(im, 1500);
  EXPECT_EQ(run.end, -1);
  const rotmfil_info info = StatusAlign();
  EXPECT_EQ(info.lines_in, 60);
  EXPECT_EQ(static_cast<int64_t>(run.lines.size()), info.out_height);
  EXPECT_EQ(static_cast<int64_t>(run.lines[0].size()), info.out_width);
  EXPECT_EQ(AlignAll(im, 1500, 60).lines, run.lines) << "the same as the module on its own";
}

TEST_F(RotateRead, TheLinesFromTheFirstToTheLastAreTheTurnedImage) {
  // Lines 2 to 7, both kept: six lines, six columns.
  const Image im = Pattern(Form::Grey, 10, 12);
  const Output run = Read(im, 90000, 2, 7);
  EXPECT_EQ(run.end, -1);
  Image part{Form::Grey, 10, 6, {}};
  for (int y = 2; y <= 7; ++y)
    for (int x = 0; x < 10; ++x) part.px.push_back(im.at(x, y));
  EXPECT_EQ(Difference(Turned(part, 90000, 6), Decoded(Form::Grey, run, 6)), "");

  // From line 4 to the end: eight columns.
  const Output rest = Read(im, 270000, 4, 0);
  Image tail{Form::Grey, 10, 8, {}};
  for (int y = 4; y < 12; ++y)
    for (int x = 0; x < 10; ++x) tail.px.push_back(im.at(x, y));
  EXPECT_EQ(Difference(Turned(tail, 270000, 8), Decoded(Form::Grey, rest, 8)), "");
}

TEST_F(RotateRead, ATurnedLineLongerThanTheBufferIsAnError) {
  // 40 lines of 8 pixels turn into 8 lines of 40: a 16-byte buffer takes
  // the lines read, not the turned ones.
  const Image im = Pattern(Form::Grey, 8, 40);
  const Output run = Read(im, 90000, 0, 0, 16);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_EQ(run.end, ci_err(CI_E_COMPLEX));
}

}  // namespace
