// The rotation, alignment and mirror filters: right-angle turns and
// mirroring of bilevel and grey images against netpbm's pamflip pixel for
// pixel (with and without a line count), the collected 180-degree turn, the
// taller image without a line count refused with a code, a full disk behind
// the rotation, and the alignment filter's angle and sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pf/debug_output.h"
#include "pipe_test_util.h"
#include "rastra_alignmentfilter.h"
#include "rastra_mirrorfilter.h"
#include "rastra_rotatefilter.h"
#include "rastra_scalefilter.h"
#include "rastra_writepipe.h"
#include "rotate_test_util.h"

namespace {

using pipetest::Attach;
using pipetest::Bytes;
using pipetest::CaptureTail;
using pipetest::Drain;
using rotate_test::Form;
using rotate_test::Image;

int DataTypeOf(Form form) {
  switch (form) {
    case Form::Packed: return CI_DT_PACKED;
    case Form::Runs: return CI_DT_RUNLENGTH;
    default: return CI_DT_GREY;
  }
}

// A folder of the test's own in the test process's temporary folder.
std::string Folder(const std::string& name) {
  const char* tmp = std::getenv("TMP");
  const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

// The line buffer a pipe gives a filter: the incoming line's bytes times the
// filter's horizontal factor (below 1 counting as 1), with the pipe's margin.
int BufferFor(CIFilter& f, const Image& im) {
  const int bytes = rotate_test::LineOf(im, 0).length + 1;
  return static_cast<int>(std::ceil(bytes * std::max(1.0, f.GetHorizScalingFactor(im.width)))) + 20;
}

// Every line of `im` into `f` (each Put must take it), then the flush: the
// image the tail received, in the image's form.
Image RunFilter(CIFilter& f, const Image& im) {
  CaptureTail tail;
  Attach(f, tail, BufferFor(f, im));
  for (int y = 0; y < im.height; ++y) {
    rotate_test::Line l = rotate_test::LineOf(im, y);
    CIImageData line(l.bytes.data(), im.width, 1, DataTypeOf(im.form));
    EXPECT_NE(0, f.Put(&line)) << "line " << y << " error " << f.GetLastError();
  }
  Drain(f);
  EXPECT_EQ(CI_ERR_NONE, f.GetLastError());
  Image out;
  out.form = im.form;
  out.height = static_cast<int>(tail.lines.size());
  out.width = tail.lines.empty() ? 0 : tail.lines[0].width;
  for (const auto& c : tail.lines) {
    EXPECT_EQ(out.width, c.width) << "every line as wide as the first";
    const auto px = rotate_test::PixelsOf(im.form, c.bytes, out.width);
    out.px.insert(out.px.end(), px.begin(), px.end());
  }
  return out;
}

// pamflip with `option` on `im`.
bool Pamflip(const Image& im, const std::string& option, const std::string& folder, Image& out) {
  const std::string in = folder + "/in.pnm", turned = folder + "/out.pnm", err = folder + "/err.txt";
  rastra_test::WriteAll(in, raster_test::PnmBytes(rotate_test::PnmOf(im)));
  if (suite_test::RunPeer({rotate_test::kPamflipProgram, option, in}, "", turned, err) != 0) {
    ADD_FAILURE() << "pamflip " << option << " failed: " << raster_test::TextOf(err);
    return false;
  }
  raster_test::Pnm q;
  if (!raster_test::ParsePnm(rastra_test::ReadAll(turned), q)) {
    ADD_FAILURE() << "pamflip " << option << " wrote no netpbm image";
    return false;
  }
  out = rotate_test::ImageOf(q, im.form);
  return true;
}

void ExpectSameImage(const Image& want, const Image& got, const std::string& what) {
  ASSERT_EQ(want.width, got.width) << what;
  ASSERT_EQ(want.height, got.height) << what;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      ASSERT_EQ(want.at(x, y), got.at(x, y)) << what << ": pixel " << x << ", " << y;
}

// ---------------------------------------------------------------------------
// Rotation against pamflip

TEST(RotateFilter, RightAnglesEqualPamflipWithAndWithoutLineCount) {
  SUITE_NEED_PEER(rotate_test::kPamflipProgram);
  const std::string folder = Folder("rotatefilter-peer");
  // 37 x 45: the width no multiple of 8, the height under 1.42 x the width,
  // so that a turn without a line count needs its lines cut to 45 pixels.
  for (Form form : {Form::Packed, Form::Runs, Form::Grey}) {
    const Image im = rotate_test::Pattern(form, 37, 45, 11);
    for (int angle : {ROT90FIL_90, ROT90FIL_180, ROT90FIL_270}) {
      Image want;
      const std::string option = angle == ROT90FIL_90 ? "-r90" : angle == ROT90FIL_180 ? "-r180" : "-r270";
      ASSERT_TRUE(Pamflip(im, option, folder, want));
      for (int lines : {im.height, 0}) {
        const std::string what = std::string(rotate_test::FormName(form)) + " " + option + " lines " +
                                 std::to_string(lines);
        CIRotateFilter f(angle, lines);
        ExpectSameImage(want, RunFilter(f, im), what);
      }
    }
  }
}

TEST(RotateFilter, HalfTurnCollectsUntilTheFlushThenLastFirstMirrored) {
  CIRotateFilter f(ROT90FIL_180, 3);
  CaptureTail tail;
  Attach(f, tail, 64);
  const std::vector<Bytes> lines = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  for (auto b : lines) {
    CIImageData line(b.data(), 4, 1, CI_DT_GREY);
    EXPECT_EQ(1, f.Put(&line));
  }
  EXPECT_TRUE(tail.lines.empty());
  EXPECT_EQ(3, Drain(f));
  ASSERT_EQ(3u, tail.lines.size());
  EXPECT_EQ((Bytes{12, 11, 10, 9}), tail.lines[0].bytes);
  EXPECT_EQ((Bytes{8, 7, 6, 5}), tail.lines[1].bytes);
  EXPECT_EQ((Bytes{4, 3, 2, 1}), tail.lines[2].bytes);
  EXPECT_EQ(0, f.Process()) << "done";
}

// Without a line count the buffers are 1.5 x the width: an image taller
// than the module's 1.42 x the width is refused at the first line that does
// not fit, with a code (and no byte written past the buffer, which the
// sanitizer build watches).
TEST(RotateFilter, TallerImageWithoutLineCountFailsWithACode) {
  PfDebugOutputCapture debug;
  CIRotateFilter f(ROT90FIL_90, 0);
  CaptureTail tail;
  Attach(f, tail, 15);  // 1.5 x 10 grey pixels
  int refusedAt = -1;
  for (int y = 0; y < 30 && refusedAt < 0; ++y) {
    Bytes b(10, static_cast<unsigned char>(y));
    CIImageData line(b.data(), 10, 1, CI_DT_GREY);
    if (f.Put(&line) == 0) refusedAt = y;
  }
  EXPECT_EQ(14, refusedAt) << "lines 0 to 13 fit 1.42 x 10 columns";
  EXPECT_EQ(CI_ERR_LIBC, f.GetLastError());
  EXPECT_NE(std::string::npos, debug.Text().find("Exceed maximum of lines")) << debug.Text();
}

TEST(RotateFilter, OtherAnglesAreRefusedWithACodeNotAsAFullDisk) {
  CIRotateFilter f(45000, 3);
  CaptureTail tail;
  Attach(f, tail, 16);
  Bytes b(4, 1);
  CIImageData line(b.data(), 4, 1, CI_DT_GREY);
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_LIBC, f.GetLastError());
}

TEST(RotateFilter, ScalingFactorsByLineCountAndAngle) {
  EXPECT_DOUBLE_EQ(1.5, CIRotateFilter(ROT90FIL_90, 0).GetHorizScalingFactor(100));
  EXPECT_DOUBLE_EQ(1.0, CIRotateFilter(ROT90FIL_180, 300).GetHorizScalingFactor(100));
  EXPECT_DOUBLE_EQ(3.0, CIRotateFilter(ROT90FIL_270, 300).GetHorizScalingFactor(100));
}

// scale -> rotate -> a tail whose disk fills at its 50th line: the flush
// stops there and the rotation carries error 7.
TEST(RotateFilter, FullDiskBehindTheRotationStopsTheFlushWithError7) {
  CIScaleFilter scale(100.0, 100.0);
  CIRotateFilter rotate(ROT90FIL_90, 60);
  CaptureTail tail;
  scale.SetNext(&rotate);
  rotate.SetNext(&tail);
  tail.FailFromLine(50, CI_ERR_WRITE);
  for (CIFilter* f : {static_cast<CIFilter*>(&scale), static_cast<CIFilter*>(&rotate), static_cast<CIFilter*>(&tail)})
    f->Initialize(200);
  for (int y = 0; y < 60; ++y) {
    Bytes b(80, static_cast<unsigned char>(y));
    CIImageData line(b.data(), 80, 1, CI_DT_GREY);
    ASSERT_EQ(1, scale.Put(&line));
  }
  EXPECT_EQ(0, Drain(scale));
  EXPECT_EQ(49, Drain(rotate));
  EXPECT_EQ(CI_ERR_WRITE, rotate.GetLastError());
  EXPECT_EQ(49u, tail.lines.size());
  EXPECT_EQ(0, rotate.Process()) << "the turn ended";
}

// The same chain in a write pipe over an output device whose disk fills at
// line 50: every write is taken (the rotation holds the lines), and the
// flush, which writes them, reports the full disk as the pipe's error.
TEST(RotateFilter, FullDiskBehindTheRotationIsTheWritePipesError) {
  pipetest::CaptureOutputDevice out;
  out.FailFromLine(50);
  CIWritePipe pipe(&out, nullptr);
  pipe.AddFilter(new CIRotateFilter(ROT90FIL_90, 60));
  pipe.AddFilter(new CIScaleFilter(100.0, 100.0));
  pipe.Open(80);
  for (int y = 0; y < 60; ++y) {
    Bytes b(80, static_cast<unsigned char>(y));
    CIImageData line(b.data(), 80, 1, CI_DT_GREY);
    ASSERT_EQ(1, pipe.Write(&line)) << "line " << y;
  }
  EXPECT_EQ(CI_ERR_NONE, pipe.GetLastError());
  EXPECT_EQ(0, pipe.Flush());
  EXPECT_EQ(CI_ERR_WRITE, pipe.GetLastError());
  EXPECT_EQ(49u, out.lines.size());
}

// ---------------------------------------------------------------------------
// Mirror

TEST(MirrorFilter, EqualsPamflipLeftRight) {
  SUITE_NEED_PEER(rotate_test::kPamflipProgram);
  const std::string folder = Folder("mirrorfilter-peer");
  for (Form form : {Form::Packed, Form::Runs, Form::Grey}) {
    for (int width : {10, 37, 64}) {
      const Image im = rotate_test::Pattern(form, width, 9, 5);
      Image want;
      ASSERT_TRUE(Pamflip(im, "-lr", folder, want));
      CIMirrorFilter f;
      ExpectSameImage(want, RunFilter(f, im),
                      std::string(rotate_test::FormName(form)) + " width " + std::to_string(width));
    }
  }
}

// A 10-pixel packed line mirrored keeps its 6 padding bits at the end (the
// core's im_mirror alone puts them in front, shifting the image).
TEST(MirrorFilter, PackedLinePaddingStaysAtTheEnd) {
  CIMirrorFilter f;
  CaptureTail tail;
  Attach(f, tail, 8);
  Bytes b = pipetest::Packed({0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  CIImageData line(b.data(), 10, 1, CI_DT_PACKED);
  EXPECT_EQ(1, f.Put(&line));
  ASSERT_EQ(1u, tail.lines.size());
  EXPECT_EQ(10, tail.lines[0].width);
  EXPECT_EQ((Bytes{0xFF, 0xBF}), tail.lines[0].bytes) << "the black pixel 10th, then six white padding bits";
}

TEST(MirrorFilter, NextFiltersFailureIsReturned) {
  CIMirrorFilter f;
  CaptureTail tail;
  Attach(f, tail, 8);
  tail.FailFromLine(1, CI_ERR_WRITE);
  Bytes b = {1, 2};
  CIImageData line(b.data(), 2, 1, CI_DT_GREY);
  EXPECT_EQ(0, f.Put(&line));
  EXPECT_EQ(CI_ERR_WRITE, f.GetLastError());
}

// ---------------------------------------------------------------------------
// Alignment

TEST(AlignmentFilter, NegativeAngleAndSizes) {
  CIAlignmentFilter f(-500, 1000, 0);
  EXPECT_EQ(359500, f.GetAngle());
  EXPECT_EQ(1000, f.GetAlignedWidth());
  EXPECT_EQ(0, f.GetAlignedHeight());
  CIAlignmentFilter g(90000, 1000, 500);
  EXPECT_EQ(500, g.GetAlignedWidth());
  EXPECT_EQ(1000, g.GetAlignedHeight());
  EXPECT_EQ(90000, CIAlignmentFilter(-270000 - 3 * 360000, 10, 0).GetAngle());
  EXPECT_GE(CIAlignmentFilter(INT32_MIN, 10, 0).GetAngle(), 0) << "never negative, without an overflow";
}

TEST(AlignmentFilter, NoTurnPassesTheImageUnchanged) {
  const Image im = rotate_test::Pattern(Form::Grey, 12, 5, 3);
  CIAlignmentFilter f(0, 0, im.height);
  ExpectSameImage(im, RunFilter(f, im), "angle 0");
}

}  // namespace
