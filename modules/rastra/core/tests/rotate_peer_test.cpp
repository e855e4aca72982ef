// The right-angle turns against netpbm's pamflip: 90000, 180000 and 270000
// equal -r90 (counter-clockwise), -r180 and -r270 pixel for pixel on PBM,
// PGM and PPM images of odd sizes, through the 90-degree module (packed and
// run-length bilevel lines) and through the alignment module.
#include <gtest/gtest.h>

#include "raster_test_util.h"
#include "rotate_test_util.h"

namespace {

using namespace rotate_test;
using raster_test::Pnm;

class RotatePeer : public RotateTest {};

TEST_F(RotatePeer, RightAnglesEqualPamflipPixelForPixel) {
  SUITE_NEED_PEER(kPamflipProgram);
  struct Fixture {
    Form form;
    int width, height;
  };
  const Fixture fixtures[] = {
      {Form::Packed, 37, 23}, {Form::Runs, 37, 23}, {Form::Packed, 8, 5},
      {Form::Grey, 29, 17},   {Form::Rgb, 19, 11},  {Form::Grey, 1, 6},
  };
  struct Turn {
    int angle;
    const char* option;
  };
  const Turn turns[] = {{90000, "-r90"}, {180000, "-r180"}, {270000, "-r270"}};
  for (const Fixture& f : fixtures)
    for (const Turn& t : turns) {
      SCOPED_TRACE(std::string(FormName(f.form)) + " " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                   " " + t.option);
      const Image im = Pattern(f.form, f.width, f.height, static_cast<uint32_t>(f.width * 31 + t.angle));
      const std::string in = Path("in.pnm"), out = Path("out.pnm"), err = Path("err.txt");
      rastra_test::WriteAll(in, raster_test::PnmBytes(PnmOf(im)));
      ASSERT_EQ(suite_test::RunPeer({kPamflipProgram, t.option, in}, "", out, err), 0) << raster_test::TextOf(err);
      Pnm peer;
      ASSERT_TRUE(raster_test::ParsePnm(rastra_test::ReadAll(out), peer));
      const Image want = ImageOf(peer, f.form);

      // The 90-degree module, given the image's width (packed lines end on
      // a whole byte).
      const Output turned = TurnAll(im, t.angle, f.height, f.width);
      EXPECT_EQ(turned.end, -1);
      EXPECT_EQ(Difference(want, Decoded(f.form, turned, want.width)), "") << "rot90fil";
      // The alignment module takes a packed line as wide as its bytes.
      if (f.form != Form::Packed || f.width % 8 == 0) {
        const Output aligned = AlignAll(im, t.angle, f.height);
        EXPECT_EQ(Difference(want, Decoded(f.form, aligned, want.width)), "") << "rotmfil";
      }
    }
}

}  // namespace
