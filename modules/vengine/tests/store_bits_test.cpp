// Spans of pixels of a 1-bit row set, cleared or copied at once against the
// same pixels put one at a time: spans inside one byte, across byte edges, of
// whole bytes and of none, over rows whose other bits must keep their values.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "store_internal.h"

namespace {

TEST(StoreBits, SpansEqualPixelsPutOneAtATime) {
  const std::size_t firsts[] = {0, 1, 3, 7, 8, 9, 15, 16, 21};
  const std::size_t counts[] = {0, 1, 2, 5, 7, 8, 9, 15, 16, 17, 23};
  for (std::uint8_t pattern : {std::uint8_t{0x00}, std::uint8_t{0xff}, std::uint8_t{0x5a}})
    for (bool set : {false, true})
      for (std::size_t first : firsts)
        for (std::size_t count : counts) {
          std::array<std::uint8_t, 8> spans, pixels;
          spans.fill(pattern);
          pixels.fill(pattern);
          vengine_store::PutBits(spans.data(), first, count, set);
          for (std::size_t i = first; i < first + count; ++i) vengine_store::PutBit(pixels.data(), i, set);
          EXPECT_EQ(spans, pixels) << "pattern " << int(pattern) << " set " << set << " first " << first << " count "
                                   << count;
        }
}

TEST(StoreBits, CopiedSpansEqualPixelsPutOneAtATime) {
  const std::size_t firsts[] = {0, 1, 3, 7, 8, 9, 15, 16, 21};
  const std::size_t counts[] = {0, 1, 2, 5, 7, 8, 9, 15, 16, 17, 23, 40};
  for (std::uint8_t pattern : {std::uint8_t{0x00}, std::uint8_t{0xff}, std::uint8_t{0x5a}})
    for (std::size_t first : firsts)
      for (std::size_t count : counts) {
        // The source holds just the bytes of the copied pixels, so that a
        // read past them is caught by the address checks of the CI build.
        std::vector<std::uint8_t> source((first + count + 7) / 8);
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(0x3c ^ (i * 0x95));
        std::array<std::uint8_t, 8> copied, pixels;
        copied.fill(pattern);
        pixels.fill(pattern);
        vengine_store::CopyBits(copied.data(), source.data(), first, count);
        for (std::size_t i = 0; i < count; ++i)
          vengine_store::PutBit(pixels.data(), i, vengine_store::BitAt(source.data(), first + i));
        EXPECT_EQ(copied, pixels) << "pattern " << int(pattern) << " first " << first << " count " << count;
      }
}

}  // namespace
