// The bit writers: most significant bit first into cleared bits, least
// significant bit first bit by bit.
#include "channel/ci_local.h"

#include <gtest/gtest.h>

TEST(CiLocal, MostSignificantBitFirst) {
  uint8_t buf[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ci_bitcur cur{0, buf};
  ci_putcode(&cur, {3, 0x5});  // 101, the rest of the byte cleared
  EXPECT_EQ(buf[0], 0xA0);
  EXPECT_EQ(cur.bits, 3);
  EXPECT_EQ(cur.byte, buf);
  // 13 bits over two bytes: 1101010111100.
  EXPECT_EQ(ci_putcode(&cur, {13, 0x1ABC}), &cur);
  EXPECT_EQ(buf[0], 0xBA);
  EXPECT_EQ(buf[1], 0xBC);
  EXPECT_EQ(cur.bits, 16);
  EXPECT_EQ(cur.byte, buf + 1);  // holds the last bit until the next write
  ci_putcode(&cur, {1, 1});
  EXPECT_EQ(buf[2], 0x80);
  EXPECT_EQ(cur.byte, buf + 2);
  EXPECT_EQ(buf[3], 0xFF);
  // From bit 7 of a byte a 13-bit code takes three bytes.
  uint8_t three[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  ci_bitcur c2{7, three};
  ci_putcode(&c2, {13, 0x1FFF});
  EXPECT_EQ(three[0], 0xFF);
  EXPECT_EQ(three[1], 0xFF);
  EXPECT_EQ(three[2], 0xF0);
  EXPECT_EQ(c2.bits, 20);
  EXPECT_EQ(c2.byte, three + 2);
  // A code of length 0 writes nothing.
  ci_putcode(&c2, {0, 0});
  EXPECT_EQ(c2.bits, 20);
  EXPECT_EQ(three[2], 0xF0);
}

TEST(CiLocal, LeastSignificantBitFirst) {
  uint8_t buf[3] = {0xF0, 0xFF, 0x00};
  ci_bitcur cur{0, buf};
  ci_putcode_lsb(&cur, {1, 1});
  ci_putcode_lsb(&cur, {3, 0x3});  // stream 1, 0, 1, 1 in bits 0 to 3
  EXPECT_EQ(buf[0], 0xFD);
  EXPECT_EQ(cur.bits, 4);
  // Six more bits, leading bit first: 0, 0, 0, 0 then 1, 0 into the next byte.
  ci_putcode_lsb(&cur, {6, 0x2});
  EXPECT_EQ(buf[0], 0x0D);
  EXPECT_EQ(buf[1], 0xFD);
  EXPECT_EQ(cur.bits, 10);
  EXPECT_EQ(cur.byte, buf + 1);
  ci_putcode_lsb(&cur, {-3, 7});
  EXPECT_EQ(cur.bits, 10);
  // The same code in both orders mirrors each byte.
  uint8_t msb[2] = {0, 0}, lsb[2] = {0, 0};
  ci_bitcur m{0, msb}, l{0, lsb};
  for (ci_code code : {ci_code{7, 0x5B}, ci_code{9, 0x1A7}}) {
    ci_putcode(&m, code);
    ci_putcode_lsb(&l, code);
  }
  EXPECT_EQ(lsb[0], ci_bitrev[msb[0]]);
  EXPECT_EQ(lsb[1], ci_bitrev[msb[1]]);
}
