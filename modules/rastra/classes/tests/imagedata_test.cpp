// Image lines: byte lengths, buffer sizes, pointers, the pixel iterator over
// every kind of line, the sub-line copy, the core descriptor of a line and
// the bitmap row converters.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "rastra_im.h"
#include "rastra_imagedata.h"

namespace {

using Bytes = std::vector<unsigned char>;

// ---------------------------------------------------------------------------
// Lengths and sizes

TEST(ImageData, BufferLengthByType) {
  unsigned char lone[] = {0};
  // The top bit of a run byte is its colour and the low seven bits its length, so 0x0A is ten
  // black pixels and 0x8A ten white ones, together the width of 20 passed below.
  unsigned char runs[] = {0x0A, 0x8A, 0x00};
  EXPECT_EQ(1, CIImageData(lone, 0, 1, CI_DT_RUNLENGTH).GetBufferLength()) << "the 0 byte counts";
  EXPECT_EQ(3, CIImageData(runs, 20, 1, CI_DT_RUNLENGTH).GetBufferLength());

  unsigned char buffer[4] = {};
  const struct {
    // Packed lengths round up to whole bytes: 9 pixels take (9 + 7) / 8 = 2. Sixteen-colour lines
    // hold two pixels a byte, so 3 pixels also take 2. The other types take width times distance,
    // as in 4 x 4 = 16. A negative width counts as no bytes, and a product too large for an int
    // stops at INT_MAX.
    int type, width, distance, length;
  } cases[] = {
      {CI_DT_PACKED, 9, 1, 2},
      {CI_DT_PACKED, 8, 1, 1},
      {CI_DT_PACKED, 0, 1, 0},
      {CI_DT_PAL16_RGB, 3, 1, 2},
      {CI_DT_PAL16_BGR, 4, 1, 2},
      {CI_DT_RGB, 4, 3, 12},
      {CI_DT_BGR, 4, 3, 12},
      {CI_DT_RGB, 4, 4, 16},
      {CI_DT_GREY, 7, 1, 7},
      {CI_DT_PAL256_RGB, 7, 1, 7},
      {CI_DT_PAL256_BGR, 7, 1, 7},
      {CI_DT_PLANES, 7, 1, 7},
      {CI_DT_GREY, -5, 1, 0},
      // distance x width does not fit 32 bits.
      {CI_DT_RGB, INT_MAX, 3, INT_MAX},
      {CI_DT_PACKED, INT_MAX, 1, int((int64_t{INT_MAX} + 7) / 8)},
  };
  for (const auto& c : cases) {
    const CIImageData line(buffer, c.width, c.distance, c.type);
    EXPECT_EQ(c.length, line.GetBufferLength()) << "type " << c.type << " width " << c.width;
  }
}

TEST(ImageData, LargestBufferAnInputDeviceAnnounces) {
  const struct {
    // These sizes leave more room than a line's own length: 100 packed pixels fill 13 bytes but 15
    // are expected, and colour gets 9 bytes a pixel where the line has 3. A width of INT_MAX must
    // end at INT_MAX instead of wrapping round.
    int type, width, size;
  } cases[] = {
      {CI_DT_RUNLENGTH, 100, 103},     {CI_DT_PACKED, 100, 15},      {CI_DT_RGB, 100, 900},
      {CI_DT_BGR, 100, 900},           {CI_DT_PAL16_RGB, 100, 54},   {CI_DT_PAL16_BGR, 101, 55},
      {CI_DT_PAL256_RGB, 100, 300},    {CI_DT_GREY, 100, 300},       {CI_DT_PAL256_BGR, 100, 300},
      {CI_DT_PLANES, 100, 102},        {0, 100, 102},                {CI_DT_GREY, -7, 200},
      {CI_DT_RGB, INT_MAX, INT_MAX},   {CI_DT_GREY, INT_MAX, INT_MAX},
      {CI_DT_RUNLENGTH, INT_MAX, INT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.size, CIImageData::GetMaxBufferSize(c.type, c.width)) << "type " << c.type << " width " << c.width;
}

TEST(ImageData, TypeZeroIsPlanesForDistanceOneElseInterleavedColour) {
  unsigned char buffer[3];
  EXPECT_EQ(CI_DT_PLANES, CIImageData(buffer, 10, 1, 0).GetDataType());
  EXPECT_EQ(CI_DT_PLANES, CIImageData(buffer, 10, 0, 0).GetDataType());
  EXPECT_EQ(CI_DT_RGB, CIImageData(buffer, 10, 3, 0).GetDataType());
  // Three component pointers do not make the line planar: with type 0 the distance alone decides,
  // and 3 means interleaved.
  EXPECT_EQ(CI_DT_RGB, CIImageData(buffer, buffer, buffer, 10, 3, 0).GetDataType());
  // This constructor takes a distance and a type but no width, so the line starts at width 0 until
  // one is set.
  EXPECT_EQ(CI_DT_PLANES, CIImageData(buffer, 1, 0).GetDataType());
  EXPECT_EQ(0, CIImageData(buffer, 1, 0).GetWidth());
  // The bytes per pixel follow the type here, 3 for colour even though the distance given is 1.
  EXPECT_EQ(3, CIImageData(buffer, 1, CI_DT_RGB).GetBytesPerPixel());
  EXPECT_EQ(3, CIImageData(buffer, 1, CI_DT_BGR).GetBytesPerPixel());
  EXPECT_EQ(1, CIImageData(buffer, 1, CI_DT_GREY).GetBytesPerPixel());
}

TEST(ImageData, BlueGreenRedLinesPointRedAtTheThirdByte) {
  unsigned char pixel[] = {10, 20, 30};  // blue, green, red
  // The caller passes the start of the pixel, and the line finds red two bytes further on. The
  // buffer it reports is still the start, so code that copies or compares addresses need not know
  // the component order.
  CIImageData bgr(pixel, 1, 3, CI_DT_BGR);
  EXPECT_EQ(30, bgr.R());
  EXPECT_EQ(20, bgr.G());
  EXPECT_EQ(10, bgr.B());
  EXPECT_EQ(pixel, bgr.GetBuffer()) << "the lowest address";
  CIImageData rgb(pixel, 1, 3, CI_DT_RGB);
  EXPECT_EQ(10, rgb.R());
  EXPECT_EQ(pixel, rgb.GetBuffer());

  unsigned char other[] = {1, 2, 3};
  // A new buffer must be laid out by the line's existing type: red comes from the third byte, 3,
  // and not from the first.
  bgr.SetBuffer(other, 0);
  EXPECT_EQ(1, bgr.GetWidth()) << "width 0 keeps the width";
  EXPECT_EQ(3, bgr.R());
  bgr.SetBuffer(other, 7);
  EXPECT_EQ(7, bgr.GetWidth());
}

TEST(ImageData, ScaleWidthInTenThousandthsIn64Bits) {
  const struct {
    int width;
    // A factor of 10000 keeps the width. Fractions are dropped, so 101 x 5000 / 10000 = 50.5 gives
    // 50, and a result beyond an int is held at INT_MAX. The new width is both returned and stored
    // in the line.
    LONG factor;
    int result;
  } cases[] = {
      {100, 5000, 50},   {100, 10000, 100},      {101, 5000, 50},
      {0, 5000, 0},      {200000, 100000, 2000000},  // factor x width passes 32 bits
      {INT_MAX, 20000, INT_MAX},
  };
  for (const auto& c : cases) {
    CIImageData line(nullptr, c.width, 1, CI_DT_GREY);
    EXPECT_EQ(c.result, line.ScaleWidth(c.factor)) << c.width << " x " << c.factor;
    EXPECT_EQ(c.result, line.GetWidth());
  }
}

TEST(ImageData, DirectionIsKeptAndCopied) {
  unsigned char bytes[4] = {1, 2, 3, 4};
  CIImageData line(bytes, 4, 1, CI_DT_GREY);
  EXPECT_EQ(CI_DIR_FORWARD, line.GetDirection());
  line.SetDirection(CI_DIR_BACKWARD);
  CIImageDataIterator it(line);
  unsigned char copy[4];
  // The sub-line constructor takes the direction from the line behind the iterator, so a copy of a
  // backward line is itself backward.
  EXPECT_EQ(CI_DIR_BACKWARD, CIImageData(copy, it, 2).GetDirection());
}

// ---------------------------------------------------------------------------
// The iterator

TEST(ImageDataIterator, AWidthZeroLineFailsItsFirstStep) {
  unsigned char byte = 0;
  CIImageData line(&byte, 0, 1, CI_DT_GREY);
  CIImageDataIterator it(line);
  EXPECT_EQ(0, it());
  EXPECT_EQ(0, it.Position());
}

TEST(ImageDataIterator, StepsPastTheEndStopAtTheWidth) {
  unsigned char bytes[] = {1, 2, 3};
  CIImageData line(bytes, 3, 1, CI_DT_GREY);
  CIImageDataIterator it(line);
  // A step count of zero or below answers 1. Asking for 5 steps on 3 pixels answers 0, yet the
  // iterator still moves as far as it can and ends at position 3.
  EXPECT_EQ(1, it + 0);
  EXPECT_EQ(1, it + -4);
  EXPECT_EQ(0, it + 5);
  EXPECT_EQ(3, it.Position());
  EXPECT_EQ(0, it.PixelsLeft());
  EXPECT_EQ(3, it.Pixel()) << "it stands on the last pixel";
  EXPECT_EQ(0, it());
  EXPECT_EQ(3, it.Position());
}

TEST(ImageDataIterator, TheFirstStepStaysOnTheFirstPixel) {
  unsigned char bytes[] = {10, 11, 12, 13};
  CIImageData line(bytes, 4, 1, CI_DT_GREY);
  CIImageDataIterator it(line);
  // The first pixel can be read before any step, and the first step only counts it. After n steps
  // the iterator therefore stands on pixel n - 1, which lets a loop of the form while (it()) visit
  // each pixel once. Every offset in the cases below rests on this.
  EXPECT_EQ(10, it.Pixel());
  for (int n = 1; n <= 4; ++n) {
    ASSERT_EQ(1, it());
    EXPECT_EQ(10 + n - 1, it.Pixel()) << "after " << n << " steps";
    EXPECT_EQ(n, it.Position());
    EXPECT_EQ(4 - n, it.PixelsLeft());
  }
}

TEST(ImageDataIterator, InterleavedColourAdvancesEachComponentByTheDistance) {
  unsigned char rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  CIImageData line(rgb, 3, 3, CI_DT_RGB);
  CIImageDataIterator it(line);
  // Three steps lead to pixel 2, which starts at byte 2 x 3 = 6, hence the values 7, 8 and 9.
  ASSERT_EQ(1, it + 3);
  EXPECT_EQ(7, it.R());
  EXPECT_EQ(8, it.G());
  EXPECT_EQ(9, it.B());
  CIImageData bgr(rgb, 3, 3, CI_DT_BGR);
  CIImageDataIterator back(bgr);
  ASSERT_EQ(1, back + 2);
  EXPECT_EQ(6, back.R());
  EXPECT_EQ(4, back.B());
}

// The colour (0 black, 1 white) of each pixel a run-length line describes.
std::vector<int> Expand(const Bytes& runs) {
  std::vector<int> pixels;
  for (unsigned char run : runs) {
    // The zero byte ends the line, so runs stored behind it add nothing. A run of 0x80 is not zero
    // and does not end it, but its length bits are zero and it adds no pixel.
    if (run == 0) break;
    pixels.insert(pixels.end(), run & 0x7F, run >> 7);
  }
  return pixels;
}

TEST(ImageDataIterator, EveryRunCoversExactlyItsLength) {
  const Bytes lines[] = {
      {0x0A, 0x8A, 0x00},
      {0x81, 0x01, 0x81, 0x00},
      {0xFF, 0x7F, 0x83, 0x00},
      {0x80, 0x02, 0x80, 0x00, 0x83, 0x00},  // runs of length 0 pass no pixel
      {0x00},
  };
  for (const Bytes& bytes : lines) {
    Bytes runs = bytes;
    const std::vector<int> expected = Expand(runs);
    // The width is the sum of the runs, so the width and the terminator are reached together. For
    // the line with only a terminator it is 0, and the loop below never starts.
    CIImageData line(runs.data(), int(expected.size()), 1, CI_DT_RUNLENGTH);
    CIImageDataIterator it(line);
    std::vector<int> seen;
    for (int n = 1; it(); ++n) {
      const int colour = it.Pixel() >> 7;
      seen.push_back(colour);
      ASSERT_NE(0, it.Pixel()) << "step " << n << " stands on the end byte";
    }
    EXPECT_EQ(expected, seen);
  }
}

TEST(ImageDataIterator, RunsThatEndBeforeTheWidthLeaveItOnTheEndByte) {
  // Ten pixels of runs claimed as a line of 100: the iterator counts on but
  // never reads past the terminator.
  Bytes runs = {0x85, 0x05, 0x00};
  CIImageData line(runs.data(), 100, 1, CI_DT_RUNLENGTH);
  CIImageDataIterator it(line);
  // The answer is 1 because steps are counted against the width of 100, not against the runs. The
  // pointer meanwhile stays on the terminator, where the pixel reads as 0.
  EXPECT_EQ(1, it + 100);
  EXPECT_EQ(&runs[2], &it.R());
  EXPECT_EQ(0, it.Pixel());
  unsigned char copy[8];
  // The fill makes the final check meaningful: a zero in the first byte can only come from the
  // copy writing its terminator.
  std::memset(copy, 0xEE, sizeof copy);
  CIImageData rest(copy, it, -1);
  EXPECT_EQ(0, rest.GetWidth());
  EXPECT_EQ(0, copy[0]);
}

TEST(ImageDataIterator, PackedBitsAreNamedByByteAndCount) {
  Bytes bits(5, 0);
  CIImageData line(bits.data(), 37, 1, CI_DT_PACKED);
  CIImageDataIterator it(line);
  for (int n = 1; n <= 37; ++n) {
    ASSERT_EQ(1, it());
    // A pixel is found by the byte the iterator points at and by its count inside that byte. After
    // 10 steps it stands on pixel 9, which is byte 1 with count 1.
    const int64_t bit = (&it.R() - bits.data()) * 8 + it.Count();
    ASSERT_EQ(n - 1, bit) << "after " << n << " steps";
    // The last step must not move on to a byte that does not exist: pixel 36 lies in byte 36 / 8 =
    // 4, the last of the five.
    ASSERT_LT(&it.R(), bits.data() + bits.size());
  }
  EXPECT_EQ(0, it());
}

TEST(ImageDataIterator, FourBitIndexesStepANibbleAtATime) {
  // Five pixels in three bytes: stepping them all stays inside the bytes.
  Bytes nibbles = {0x12, 0x34, 0x50};
  CIImageData line(nibbles.data(), 5, 1, CI_DT_PAL16_RGB);
  CIImageDataIterator it(line);
  // A count of zero selects the high nibble and any other count the low one, so 0x12 yields 1 and
  // then 2.
  std::vector<int> seen;
  while (it()) seen.push_back(it.Count() ? it.Pixel() & 0x0F : it.Pixel() >> 4);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), seen);
  EXPECT_EQ(&nibbles[2], &it.R());
}

// ---------------------------------------------------------------------------
// The sub-line copy

TEST(SubLineCopy, RunLengthFromTheSecondPixelOfTheSecondRun) {
  Bytes runs = {0x0A, 0x8A, 0x00};
  CIImageData line(runs.data(), 20, 1, CI_DT_RUNLENGTH);
  CIImageDataIterator it(line);
  ASSERT_EQ(1, it + 12);
  EXPECT_EQ(0x8A, it.Pixel());
  // For run-length lines the count tells how many pixels of the current run lie before this one.
  // Twelve steps lead to pixel 11, the second of the white run, so the count is 1.
  EXPECT_EQ(1, it.Count());
  // SubLineBufferLength sizes the buffer before the copy is made from the same iterator and
  // length. For run lengths only the bytes up to the terminator are compared, and GetBufferLength
  // then reports just those 2.
  Bytes copy(size_t(CIImageData::SubLineBufferLength(it, 5)));
  const CIImageData part(copy.data(), it, 5);
  EXPECT_EQ(5, part.GetWidth());
  EXPECT_EQ(CI_DT_RUNLENGTH, part.GetDataType());
  EXPECT_EQ((Bytes{0x85, 0x00}), Bytes(copy.begin(), copy.begin() + 2));
  EXPECT_EQ(2, part.GetBufferLength());

  // More than is left: the 8 pixels left.
  Bytes all(size_t(CIImageData::SubLineBufferLength(it, 50)));
  const CIImageData rest(all.data(), it, 50);
  // The limit is the width less the position, 20 - 12 = 8. The current pixel counts as passed
  // although the copy begins with it.
  EXPECT_EQ(8, rest.GetWidth());
  EXPECT_EQ(0x88, all[0]);
  EXPECT_EQ(0, all[1]);
}

TEST(SubLineCopy, RunLengthAcrossRunsCutsTheLastOne) {
  Bytes runs = {0x83, 0x02, 0x80, 0x84, 0x00};
  CIImageData line(runs.data(), 9, 1, CI_DT_RUNLENGTH);
  CIImageDataIterator it(line);
  ASSERT_EQ(1, it + 3);  // on pixel 2, the last of the first run
  Bytes copy(size_t(CIImageData::SubLineBufferLength(it, 5)), 0xEE);
  const CIImageData part(copy.data(), it, 5);
  EXPECT_EQ(5, part.GetWidth());
  // The five pixels are the last white one of the first run, both black ones and two of the four
  // white ones. The empty run 0x80 between them is dropped, not copied.
  EXPECT_EQ((Bytes{0x81, 0x02, 0x82, 0x00}), Bytes(copy.begin(), copy.begin() + 4));
  EXPECT_EQ(std::vector<int>({1, 0, 0, 1, 1}), Expand(copy));
}

// Bit `i` of a packed line.
int BitAt(const Bytes& b, int64_t i) { return (b[size_t(i / 8)] >> (7 - i % 8)) & 1; }

TEST(SubLineCopy, PackedCopiesFromTheCurrentBitForEveryOffset) {
  // The fixed seed yields the same bits in every run, so a failing offset can be reproduced.
  std::mt19937 random(7);
  Bytes bits(9);
  for (auto& b : bits) b = static_cast<unsigned char>(random());
  const int width = 70;
  for (int steps = 0; steps <= width; ++steps) {
    Bytes source = bits;
    CIImageData line(source.data(), width, 1, CI_DT_PACKED);
    CIImageDataIterator it(line);
    ASSERT_EQ(1, it + steps);
    // No step and one step both stand on pixel 0, so the copy starts at the same bit for either.
    const int first = steps == 0 ? 0 : steps - 1;
    // The lengths lie on both sides of a byte border, and the last one takes all that is left.
    // After 70 steps that is 0, which checks an empty copy of zero bytes.
    for (int length : {1, 7, 8, 9, 17, it.PixelsLeft()}) {
      // A length beyond the pixels left would be cut, and the width check below would then fail
      // for a correct copy.
      if (length > it.PixelsLeft()) continue;
      Bytes copy(size_t(CIImageData::SubLineBufferLength(it, length)));
      ASSERT_EQ(size_t((length + 7) / 8), copy.size());
      const CIImageData part(copy.data(), it, length);
      ASSERT_EQ(length, part.GetWidth());
      for (int i = 0; i < length; ++i)
        ASSERT_EQ(BitAt(bits, first + i), BitAt(copy, i)) << "steps " << steps << " length " << length << " bit " << i;
    }
  }
}

TEST(SubLineCopy, PackedBitsPastTheSourceLineAreZero) {
  // All 16 bits are set although the line has only 10 pixels, so a bit taken from behind the line
  // would show up in the copy.
  Bytes ones = {0xFF, 0xFF};
  CIImageData line(ones.data(), 10, 1, CI_DT_PACKED);
  CIImageDataIterator it(line);
  ASSERT_EQ(1, it + 5);  // on pixel 4, five left by the count
  unsigned char copy[1];
  const CIImageData part(copy, it, 5);
  // Source bits 4 to 11: 4 to 9 are the line's, 10 and 11 lie past it.
  EXPECT_EQ(0xFC, copy[0]);
}

TEST(SubLineCopy, FourBitIndexesFromTheCurrentNibble) {
  Bytes nibbles = {0x12, 0x34, 0x50};
  CIImageData line(nibbles.data(), 5, 1, CI_DT_PAL16_BGR);
  CIImageDataIterator it(line);
  ASSERT_EQ(1, it + 3);  // on pixel 2
  Bytes copy(size_t(CIImageData::SubLineBufferLength(it, 2)));
  const CIImageData part(copy.data(), it, 2);
  EXPECT_EQ((Bytes{0x34}), copy);
  ASSERT_EQ(1, it + 1);  // on pixel 3, an odd nibble
  Bytes odd(size_t(CIImageData::SubLineBufferLength(it, 3)));
  const CIImageData tail(odd.data(), it, 3);
  EXPECT_EQ(1, tail.GetWidth()) << "one pixel left by the count";
  // The current pixel sits in the low nibble of 0x34. A copy starts on a high nibble, so the 4
  // moves up, and the unused low nibble is zero.
  EXPECT_EQ((Bytes{0x40}), odd);
}

TEST(SubLineCopy, BytesFromTheCurrentPixelWithTheSourcesLayout) {
  Bytes grey = {1, 2, 3, 4, 5, 6};
  CIImageData line(grey.data(), 6, 1, CI_DT_GREY);
  CIImageDataIterator it(line);
  ASSERT_EQ(1, it + 3);
  Bytes copy(size_t(CIImageData::SubLineBufferLength(it, 2)));
  CIImageData part(copy.data(), it, 2);
  EXPECT_EQ((Bytes{3, 4}), copy);
  EXPECT_EQ(copy.data(), part.GetBuffer());

  // Blue, green, red pixels are copied from their blue byte.
  Bytes bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  CIImageData colour(bgr.data(), 3, 3, CI_DT_BGR);
  CIImageDataIterator c(colour);
  ASSERT_EQ(1, c + 2);
  // Nine pixels are asked for but one is left, and the size is cut in the same way as the copy:
  // three bytes, not 27.
  Bytes two(size_t(CIImageData::SubLineBufferLength(c, 9)));
  CIImageData last(two.data(), c, 9);
  EXPECT_EQ(1, last.GetWidth());
  EXPECT_EQ((Bytes{4, 5, 6}), two);
  EXPECT_EQ(6, last.R());
  EXPECT_EQ(4, last.B());
}

TEST(SubLineCopy, FourBytePixelsAndSeparatePlanesStayInsideTheirBuffers) {
  // Interleaved colour with a fourth byte a pixel: the copy holds the span
  // of the pixels it takes, and a walk over it stays inside.
  Bytes rgbx = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  CIImageData wide(rgbx.data(), 3, 4, CI_DT_RGB);
  CIImageDataIterator w(wide);
  Bytes copy(size_t(CIImageData::SubLineBufferLength(w, 3)));
  // The span runs from the first byte of the first pixel to the last colour byte of the last: 2 x
  // 4 + 3 = 11. The fourth byte of the last pixel is left out, so reading it from the copy would
  // pass the end.
  ASSERT_EQ(11u, copy.size());
  CIImageData part(copy.data(), w, 3);
  CIImageDataIterator p(part);
  ASSERT_EQ(1, p + 3);
  EXPECT_EQ(9, p.B());

  Bytes planes = {1, 2, 3, 10, 20, 30, 100, 200, 250};
  CIImageData three(planes.data(), planes.data() + 3, planes.data() + 6, 3, 1, CI_DT_PLANES);
  CIImageDataIterator t(three);
  ASSERT_EQ(1, t + 1);  // on pixel 0, two left by the count
  Bytes out(size_t(CIImageData::SubLineBufferLength(t, 2)));
  ASSERT_EQ(6u, out.size());
  CIImageData planeCopy(out.data(), t, 2);
  // The copy places its planes one behind the other with its own width of 2 as the spacing, not
  // the 3 of the source, so green starts at byte 2 and blue at byte 4.
  EXPECT_EQ((Bytes{1, 2, 10, 20, 100, 200}), out);
  EXPECT_EQ(10, planeCopy.G());
  EXPECT_EQ(100, planeCopy.B());
  CIImageDataIterator q(planeCopy);
  ASSERT_EQ(1, q + 2);
  EXPECT_EQ(200, q.B());
}

// ---------------------------------------------------------------------------
// Descriptors and rows

TEST(LineDescriptor, KindFormAndPaletteKindByDataType) {
  const struct {
    int type, kind, form, palkind;
  } cases[] = {
      {CI_DT_RUNLENGTH, 1, 2, 0}, {CI_DT_PACKED, 1, 1, 0},     {CI_DT_RGB, 4, 4, 0},
      {CI_DT_BGR, 4, 8, 0},       {CI_DT_PAL16_RGB, 4, 4, 1},  {CI_DT_PAL256_RGB, 4, 4, 2},
      {CI_DT_GREY, 2, 0, 0},      {CI_DT_PAL16_BGR, 4, 8, 1},  {CI_DT_PAL256_BGR, 4, 8, 2},
  };
  for (const auto& c : cases) {
    ci_pixdesc desc;
    // The fill is a value no case expects, so a field the function forgets to set fails the check
    // instead of passing as a chance zero.
    std::memset(&desc, 0x5A, sizeof desc);
    CIImageData line(nullptr, 1, 1, c.type);
    EXPECT_EQ(1, LineDescriptorFromDataType(&line, nullptr, &desc)) << c.type;
    EXPECT_EQ(c.kind, desc.kind) << c.type;
    EXPECT_EQ(c.form, desc.form) << c.type;
    EXPECT_EQ(c.palkind, desc.palkind) << c.type;
  }
  for (int type : {int(CI_DT_PLANES), 0, 3, 2048}) {
    ci_pixdesc desc, before;
    std::memset(&desc, 0x5A, sizeof desc);
    before = desc;
    CIImageData line(nullptr, 1, 1, type);
    // The constructor turns type 0 with distance 1 into planes. Setting the type again afterwards
    // is what brings a real 0 to the function.
    line.SetDataType(type);
    EXPECT_EQ(0, LineDescriptorFromDataType(&line, nullptr, &desc)) << type;
    EXPECT_EQ(0, std::memcmp(&desc, &before, sizeof desc)) << "type " << type << " left untouched";
  }
}

TEST(LineDescriptor, PaletteLinesConvertToTheirPalettesColours) {
  // Index 1 is orange (red 255, green 128, blue 0), in every palette type:
  // the core reads the palette in the descriptor's component order.
  CIPalette palette;
  palette.Insert(0, 0, 0, 0);
  palette.Insert(1, 255, 128, 0);
  for (int type : {CI_DT_PAL256_RGB, CI_DT_PAL256_BGR, CI_DT_PAL16_RGB, CI_DT_PAL16_BGR}) {
    SCOPED_TRACE(type);
    const bool four = type == CI_DT_PAL16_RGB || type == CI_DT_PAL16_BGR;
    // With four bits a pixel, 0x10 holds index 1 and then index 0. That line is two pixels wide
    // and converts to 6 bytes, of which the first three are the orange.
    unsigned char indexes[] = {static_cast<unsigned char>(four ? 0x10 : 1)};
    CIImageData line(indexes, four ? 2 : 1, 1, type);
    ci_pixdesc source{};
    ASSERT_EQ(1, LineDescriptorFromDataType(&line, &palette, &source));
    ci_pixdesc target{};
    target.kind = CI_KIND_COLOUR;
    target.form = CI_FORM_RGB;
    unsigned char rgb[6] = {};
    ASSERT_EQ(four ? 6 : 3, im_convert(rgb, sizeof rgb, &target, indexes, 1, &source));
    EXPECT_EQ(255, rgb[0]);
    EXPECT_EQ(128, rgb[1]);
    EXPECT_EQ(0, rgb[2]);
  }
}

TEST(BitmapRows, ColourLinesBecomeBlueGreenRed) {
  Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const CIImageData line(rgb.data(), 3, 3, CI_DT_RGB);
  Bytes row(9);
  RgbLineToBgr(&line, row.data());
  EXPECT_EQ((Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}), row);

  Bytes planes = {1, 2, 10, 20, 100, 200};
  const CIImageData planar(planes.data(), planes.data() + 2, planes.data() + 4, 2, 1, CI_DT_PLANES);
  Bytes planarRow(6);
  RgbLineToBgr(&planar, planarRow.data());
  // Each output pixel gathers one byte from every plane, blue first: pixel 0 is 100, 10, 1.
  EXPECT_EQ((Bytes{100, 10, 1, 200, 20, 2}), planarRow);
}

TEST(BitmapRows, PaletteIndexesBecomeTheirStoredEntries) {
  CIPalette palette;
  palette.Insert(0, 1, 2, 3);
  palette.Insert(255, 7, 8, 9);
  const unsigned char indexes[] = {255, 0, 17};
  Bytes row(9);
  PaletteLineToBgr(indexes, 3, &palette, row.data());
  // Index 17 was never inserted in the palette and comes out as black.
  EXPECT_EQ((Bytes{9, 8, 7, 3, 2, 1, 0, 0, 0}), row);
}

TEST(BitmapRows, RunLengthLinesArePackedByTheCore) {
  Bytes runs = {0x85, 0x03, 0x88, 0x00};  // 5 white, 3 black, 8 white
  const CIImageData line(runs.data(), 16, 1, CI_DT_RUNLENGTH);
  Bytes row(2);
  EXPECT_EQ(2, RunLengthLineToPacked(&line, row.data(), 2));
  // A set bit is white: five white and three black pixels make 11111000, or 0xF8, and the next
  // eight white ones 0xFF.
  EXPECT_EQ((Bytes{0xF8, 0xFF}), row);
  EXPECT_LT(RunLengthLineToPacked(&line, row.data(), 1), 0) << "a row too small is refused";
  const CIImageData grey(runs.data(), 4, 1, CI_DT_GREY);
  // A line of another type answers 0, which callers can tell from the negative answer for a row
  // that is too small.
  EXPECT_EQ(0, RunLengthLineToPacked(&grey, row.data(), 2));
}

}  // namespace
