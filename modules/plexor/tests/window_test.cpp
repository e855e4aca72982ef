// The window parameters and the SET WINDOW block built from them.
#include <gtest/gtest.h>

#include <vector>

#include "plexor_window.h"

namespace {

// Returns just the bytes that BuildWindowBlock reports as its length, so comparing two results
// compares their lengths too. The buffer has the full capacity, whatever the generation.
std::vector<BYTE> Block(const CSWindowParameters& window, int generation) {
  BYTE block[CSWindowParameters::kBlockCapacity];
  const int length = window.BuildWindowBlock(generation, block);
  return std::vector<BYTE>(block, block + length);
}

// The default block of a generation-4 scanner: every byte not listed is 0.
std::vector<BYTE> DefaultGeneration4Block() {
  std::vector<BYTE> b(71, 0);
  // The block length less 8: 71 - 8 = 63.
  b[7] = 63;
  b[10] = 0x00, b[11] = 0x64, b[12] = 0x00, b[13] = 0x64;  // 100 dpi both ways
  // 0xA410 is 42000, which is 35 inches at 1200 units per inch.
  b[22] = 0x00, b[23] = 0x00, b[24] = 0xA4, b[25] = 0x10;  // width 42000
  // The threshold; the bytes at 34 and 40 below are one bit per pixel (bppBilevel) and run-length
  // compression (wcRunLength).
  b[31] = 151;
  b[34] = 1;
  b[40] = 128;
  b[52] = 0x00, b[53] = 0x00, b[54] = 0x13, b[55] = 0x88;  // line limit 5000
  // 0x00016800 = 65536 + 26624 = 92160.
  b[56] = 0x00, b[57] = 0x01, b[58] = 0x68, b[59] = 0x00;  // buffer limit 92160
  // The generation mode, gmBelowGeneration5.
  b[66] = 3;
  b[70] = 1;
  return b;
}

TEST(WindowParametersTest, DefaultBlockByGeneration) {
  CSWindowParameters window;
  EXPECT_EQ(Block(window, 4), DefaultGeneration4Block());
  EXPECT_EQ(Block(window, 3), DefaultGeneration4Block());

  std::vector<BYTE> five = DefaultGeneration4Block();
  // Generation 5 adds four bytes, 71 to 74, which are zero by default. Otherwise only the length
  // byte changes, to 75 - 8 = 67.
  five.resize(75, 0);
  five[7] = 67;
  EXPECT_EQ(Block(window, 5), five);
  // Generation 6 has the same length as generation 5.
  EXPECT_EQ(CSWindowParameters::WindowBlockLength(6), 75);
}

// Covers the parameters that are not simply stored: wpResolution sets both axes, wpReverseImage
// turns any nonzero value into riOn, and numbers outside 0 to 27 are ignored.
TEST(WindowParametersTest, ResolutionsReverseImageAndNumbersOutOfRange) {
  CSWindowParameters window;
  window.Set(wpResolution, 300);
  EXPECT_EQ(window.Get(wpXResolution), 300);
  EXPECT_EQ(window.Get(wpYResolution), 300);
  EXPECT_EQ(window.Get(wpResolution), 300);
  window.Set(wpYResolution, 150);
  EXPECT_EQ(window.Get(wpResolution), 300);  // reads give the X resolution

  window.Set(wpReverseImage, 5);
  EXPECT_EQ(window.Get(wpReverseImage), riOn);
  // The stored 5 was normalised, so the block carries riOn, 128, and not the value that was set.
  EXPECT_EQ(Block(window, 4)[37], 128);
  window.Set(wpReverseImage, 0);
  EXPECT_EQ(window.Get(wpReverseImage), riOff);

  // Taken as a whole block to show that the two refused calls changed no byte anywhere.
  const std::vector<BYTE> before = Block(window, 5);
  window.Set(28, 7);
  window.Set(-1, 7);
  EXPECT_EQ(Block(window, 5), before);
  // -1 answers an unknown number, but it can also be a stored value, so it does not by itself
  // prove that the parameter is unknown.
  EXPECT_EQ(window.Get(28), -1);
  EXPECT_EQ(window.Get(-1), -1);
}

// Each parameter lands at its place with its width, big-endian, low bytes of
// the value; parameters 25 to 27 lie beyond the 71 bytes of generation 4.
TEST(WindowParametersTest, EveryParameterAtItsPlace) {
  // wpReverseImage is left out because it would not read back as -2, and wpResolution because it
  // has no single place in the block.
  struct Case {
    int parameter;
    int offset;
    int width;
  } cases[] = {
      {wpXResolution, 10, 2},       {wpYResolution, 12, 2},      {wpUpperLeftX, 14, 4},
      {wpUpperLeftY, 18, 4},        {wpWidth, 22, 4},            {wpLength, 26, 4},
      {wpThreshold, 31, 1},         {wpImageComposition, 33, 1}, {wpBitsPerPixel, 34, 1},
      {wpCompression, 40, 1},       {wpVendor48, 48, 1},         {wpVendor49, 49, 1},
      {wpLineLimit, 52, 4},         {wpScanDirection, 50, 1},    {wpAdaptiveThreshold, 51, 1},
      {wpBufferLimit, 56, 4},       {wpColorOutput, 60, 1},      {wpBackgroundLevel, 64, 1},
      {wpAdaptiveLevel, 65, 1},     {wpGenerationMode, 66, 1},   {wpScanSpeed, 68, 1},
      {wpFeatureGray, 69, 1},       {wpBlur, 70, 1},             {wpAdaptiveKind, 72, 1},
      {wpAdaptiveLevel5, 73, 1},    {wpSharpen, 74, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CSWindowParameters::BlockField(c.parameter).offset, c.offset) << "parameter " << c.parameter;
    EXPECT_EQ(CSWindowParameters::BlockField(c.parameter).width, c.width) << "parameter " << c.parameter;
    // A new window for each case, so that values from earlier cases cannot hide a wrong offset.
    CSWindowParameters window;
    const std::vector<BYTE> plain = Block(window, 5);
    // As 32 bits, -2 is FF FF FF FE. A four-byte field shows all of it, a two-byte field FF FE and
    // a one-byte field just FE, which tests both truncation and byte order.
    window.Set(c.parameter, -2);  // FF .. FE in the low bytes
    EXPECT_EQ(window.Get(c.parameter), -2) << c.parameter;
    const std::vector<BYTE> block = Block(window, 5);
    for (int i = 0; i < 75; ++i) {
      const bool inside = i >= c.offset && i < c.offset + c.width;
      // Outside the field the byte must equal the default block. Inside, the last byte is FE and
      // the others FF: for wpWidth, bytes 22 to 24 are FF and byte 25 is FE.
      const BYTE expected = !inside ? plain[i] : i == c.offset + c.width - 1 ? 0xFE : 0xFF;
      EXPECT_EQ(block[i], expected) << "parameter " << c.parameter << " byte " << i;
    }
  }
  CSWindowParameters window;
  window.Set(wpSharpen, 9);
  // wpSharpen sits at byte 74, past the end of a generation-4 block, so setting it must not
  // lengthen that block.
  EXPECT_EQ(Block(window, 4).size(), 71u);
  EXPECT_EQ(Block(window, 5)[74], 9);
  // The resolution of both axes and numbers outside 0 to 27 have no place.
  for (int parameter : {static_cast<int>(wpResolution), -1, 28})
    EXPECT_EQ(CSWindowParameters::BlockField(parameter).width, 0) << parameter;
}

// The names of the window values are the numbers the scanners take.
TEST(WindowParametersTest, TheNamedValuesAreTheScannersNumbers) {
  // The expected numbers are literals, so changing a constant in the header fails here even where
  // the block tests use the same name on both sides.
  const struct {
    const char* name;
    LONG value;
    LONG number;
  } cases[] = {
      {"icBilevel", icBilevel, 0},       {"icHalftone", icHalftone, 1},
      {"icGray", icGray, 2},             {"icRGB", icRGB, 5},
      {"bppBilevel", bppBilevel, 1},     {"bppPacked", bppPacked, 4},
      {"bppByte", bppByte, 8},           {"bppRGB", bppRGB, 24},
      {"riOff", riOff, 0},               {"riOn", riOn, 128},
      {"wcNone", wcNone, 0},             {"wcRunLength", wcRunLength, 128},
      {"wcPacked", wcPacked, 129},       {"wsOff", wsOff, 0},
      {"wsOn", wsOn, 1},                 {"coIndexed", coIndexed, 3},
      {"coRGB", coRGB, 4},               {"gmFromGeneration5", gmFromGeneration5, 0},
      {"gmBelowGeneration5", gmBelowGeneration5, 3},
      {"akNone", akNone, 0},             {"akPlain", akPlain, 1},
      {"akGray", akGray, 2},             {"akPhoto", akPhoto, 3},
      {"kWindowUnitsPerInch", kWindowUnitsPerInch, 1200},
      {"kHaltScanLengthMargin", kHaltScanLengthMargin, 100},
      {"kCardPreScanLineLimit", kCardPreScanLineLimit, 300},
      {"kCardLineLimit", kCardLineLimit, 1000},
      {"kCardBufferLimit", kCardBufferLimit, 48000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, c.number) << c.name;
}

}  // namespace
