// The plotter writers' spool on its own: streams longer than one copy
// block, and ending exactly on a block, come back whole (the writers' jobs
// stay within one block); without a spool the bytes go to the output.
#include "printers/plotter_spool.h"

#include <cstdio>

#include "plot_test_util.h"

namespace plot_test {
namespace {

using PlotterSpool = PlotTest;

constexpr int64_t kBlock = 4096;

Bytes NoiseBytes(size_t count, uint32_t seed) {
  raster_test::Noise noise(seed);
  Bytes bytes(count);
  for (uint8_t& b : bytes) b = noise.Next();
  return bytes;
}

TEST_F(PlotterSpool, CopiesEveryByteWhateverTheBlocks) {
  for (int64_t size : {int64_t{0}, int64_t{1}, kBlock - 1, kBlock, 2 * kBlock, 2 * kBlock + 5}) {
    SCOPED_TRACE(size);
    const Bytes stream = NoiseBytes(static_cast<size_t>(size), 7);
    plotter::Spool spool;
    ASSERT_TRUE(spool.Open());
    // Written in two parts, as a writer's header and rows are.
    const int64_t half = size / 2;
    ASSERT_EQ(0, spool.Put(nullptr, stream.data(), half));
    ASSERT_EQ(0, spool.Put(nullptr, stream.data() + half, size - half));
    const std::string path = Path("copy-" + std::to_string(size));
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    ci_buf buffer;
    EXPECT_EQ(0, spool.CopyTo(out, buffer, kBlock));
    std::fclose(out);
    ci_buf_free(buffer);
    spool.Close();
    EXPECT_EQ(stream, ReadAll(path));
    EXPECT_EQ(0u, TempFiles());
  }
}

TEST_F(PlotterSpool, WithoutASpoolTheBytesGoToTheOutput) {
  const Bytes bytes = NoiseBytes(100, 3);
  const std::string path = Path("direct");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  plotter::Spool spool;
  EXPECT_EQ(0, spool.Put(out, bytes.data(), static_cast<int64_t>(bytes.size())));
  std::fclose(out);
  EXPECT_EQ(bytes, ReadAll(path));
  EXPECT_EQ(0u, TempFiles());
}

}  // namespace
}  // namespace plot_test
