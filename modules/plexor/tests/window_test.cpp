// The window parameters and the SET WINDOW block built from them.
#include <gtest/gtest.h>

#include <vector>

#include "plexor_window.h"

namespace {

std::vector<BYTE> Block(const CSWindowParameters& window, int generation) {
  BYTE block[CSWindowParameters::kBlockCapacity];
  const int length = window.BuildWindowBlock(generation, block);
  return std::vector<BYTE>(block, block + length);
}

// The default block of a generation-4 scanner: every byte not listed is 0.
std::vector<BYTE> DefaultGeneration4Block() {
  std::vector<BYTE> b(71, 0);
  b[7] = 63;
  b[10] = 0x00, b[11] = 0x64, b[12] = 0x00, b[13] = 0x64;  // 100 dpi both ways
  b[22] = 0x00, b[23] = 0x00, b[24] = 0xA4, b[25] = 0x10;  // width 42000
  b[31] = 151;
  b[34] = 1;
  b[40] = 128;
  b[52] = 0x00, b[53] = 0x00, b[54] = 0x13, b[55] = 0x88;  // line limit 5000
  b[56] = 0x00, b[57] = 0x01, b[58] = 0x68, b[59] = 0x00;  // buffer limit 92160
  b[66] = 3;
  b[70] = 1;
  return b;
}

TEST(WindowParametersTest, DefaultBlockByGeneration) {
  CSWindowParameters window;
  EXPECT_EQ(Block(window, 4), DefaultGeneration4Block());
  EXPECT_EQ(Block(window, 3), DefaultGeneration4Block());

  std::vector<BYTE> five = DefaultGeneration4Block();
  five.resize(75, 0);
  five[7] = 67;
  EXPECT_EQ(Block(window, 5), five);
  EXPECT_EQ(CSWindowParameters::WindowBlockLength(6), 75);
}

TEST(WindowParametersTest, ResolutionsReverseImageAndNumbersOutOfRange) {
  CSWindowParameters window;
  window.Set(2, 300);
  EXPECT_EQ(window.Get(0), 300);
  EXPECT_EQ(window.Get(1), 300);
  EXPECT_EQ(window.Get(2), 300);
  window.Set(1, 150);
  EXPECT_EQ(window.Get(2), 300);  // reads give the X resolution

  window.Set(10, 5);
  EXPECT_EQ(window.Get(10), 128);
  EXPECT_EQ(Block(window, 4)[37], 128);
  window.Set(10, 0);
  EXPECT_EQ(window.Get(10), 0);

  const std::vector<BYTE> before = Block(window, 5);
  window.Set(28, 7);
  window.Set(-1, 7);
  EXPECT_EQ(Block(window, 5), before);
  EXPECT_EQ(window.Get(28), -1);
  EXPECT_EQ(window.Get(-1), -1);
}

// Each parameter lands at its place with its width, big-endian, low bytes of
// the value; parameters 25 to 27 lie beyond the 71 bytes of generation 4.
TEST(WindowParametersTest, EveryParameterAtItsPlace) {
  struct Case {
    int parameter;
    int offset;
    int width;
  } cases[] = {
      {0, 10, 2},  {1, 12, 2},  {3, 14, 4},  {4, 18, 4},  {5, 22, 4},  {6, 26, 4},  {7, 31, 1},
      {8, 33, 1},  {9, 34, 1},  {11, 40, 1}, {12, 48, 1}, {13, 49, 1}, {14, 52, 4}, {15, 50, 1},
      {16, 51, 1}, {17, 56, 4}, {18, 60, 1}, {19, 64, 1}, {20, 65, 1}, {21, 66, 1}, {22, 68, 1},
      {23, 69, 1}, {24, 70, 1}, {25, 72, 1}, {26, 73, 1}, {27, 74, 1},
  };
  for (const Case& c : cases) {
    CSWindowParameters window;
    const std::vector<BYTE> plain = Block(window, 5);
    window.Set(c.parameter, -2);  // FF .. FE in the low bytes
    EXPECT_EQ(window.Get(c.parameter), -2) << c.parameter;
    const std::vector<BYTE> block = Block(window, 5);
    for (int i = 0; i < 75; ++i) {
      const bool inside = i >= c.offset && i < c.offset + c.width;
      const BYTE expected = !inside ? plain[i] : i == c.offset + c.width - 1 ? 0xFE : 0xFF;
      EXPECT_EQ(block[i], expected) << "parameter " << c.parameter << " byte " << i;
    }
  }
  CSWindowParameters window;
  window.Set(27, 9);
  EXPECT_EQ(Block(window, 4).size(), 71u);
  EXPECT_EQ(Block(window, 5)[74], 9);
}

}  // namespace
