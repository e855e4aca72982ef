// The CCRF stream encoder: text header with the copy count, command order
// and argument checks, the compression of units, 6-bit mode, and the write
// failure it keeps for its driver.
#include "printers/ccrf.h"

#include "plot_test_util.h"

namespace plot_test {
namespace {

const std::string kHeader = "&&&&CALCOMP DEVICE CONTROL\nCCRF()\n^^^^END OF FILE\n\x02";
// Commands 6, 10, 8, 4, 9, 12, 7 of the driver's plot: 8-bit, flag 0, 8-bit
// units, `units` per line, kind 1, type 0, parameter 99.
Bytes PlotCommands(uint32_t units) {
  return Concat({{0, 6, 8, 0, 10, 0, 0, 8, 8, 0, 4}, Be16(units), {0, 9, 0, 0, 12, 0, 0, 7, 99}});
}

class CcrfEncoder : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ccrf_reset();
    file_ = std::fopen(Path("plot").c_str(), "w+b");
    ASSERT_NE(nullptr, file_);
  }
  void TearDown() override {
    if (file_) std::fclose(file_);
    ccrf_reset();
    PlotTest::TearDown();
  }
  // Everything written so far.
  Bytes Output() {
    std::fflush(file_);
    return ReadAll(Path("plot"));
  }
  // Output behind the text header and the plot's commands.
  Bytes Body() {
    const Bytes all = Output();
    const size_t skip = kHeader.size() + PlotCommands(0).size();
    return all.size() < skip ? Bytes{} : Bytes(all.begin() + long(skip), all.end());
  }
  void BeginPlot(int unitBits = 8, int units = 100) {
    ASSERT_EQ(CCRF_OK, ccrf_begin_plot(file_, 8, unitBits, units, 1, 0, 99, 0, 0));
  }
  // The data bytes that compressing these lines gives, the run ended.
  Bytes Compressed(std::initializer_list<Bytes> lines) {
    BeginPlot();
    for (const Bytes& line : lines) EXPECT_EQ(CCRF_OK, ccrf_line(line.data(), int(line.size())));
    ccrf_end_image();
    const Bytes body = Body();
    return body.size() < 2 ? Bytes{} : Bytes(body.begin(), body.end() - 2);  // without the end of image
  }

  std::FILE* file_ = nullptr;
};

TEST_F(CcrfEncoder, CopiesLineHoldsTheCountsDigits) {
  struct Case {
    int copies;
    std::string line;
  } cases[] = {{1, ""}, {0, ""}, {-3, ""}, {2, "COPIES(2)\n"}, {12, "COPIES(12)\n"}, {99, "COPIES(99)\n"},
               {100, "COPIES(100)\n"}, {150, "COPIES(150)\n"}, {1234, "COPIES(1234)\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    std::rewind(file_);
    ASSERT_EQ(0, ftruncate(fileno(file_), 0));
    ccrf_reset();
    ccrf_set_copies(c.copies);
    BeginPlot();
    ccrf_end_plot();  // writes the buffer
    const std::string header = "&&&&CALCOMP DEVICE CONTROL\nCCRF()\n" + c.line + "^^^^END OF FILE\n\x02";
    EXPECT_EQ(Concat({Text(header), PlotCommands(100), {0, 3}}), Output());
  }
}

TEST_F(CcrfEncoder, AWholePlotByteForByte) {
  BeginPlot(8, 300);
  ASSERT_EQ(CCRF_OK, ccrf_begin_image(1, 0));
  const Bytes line = {7, 7, 7, 9};
  ASSERT_EQ(CCRF_OK, ccrf_line(line.data(), 4));
  ASSERT_EQ(CCRF_OK, ccrf_skip_lines(2));
  ASSERT_EQ(CCRF_OK, ccrf_end_image());
  ASSERT_EQ(CCRF_OK, ccrf_end());
  EXPECT_EQ(Concat({Text(kHeader), PlotCommands(300), {0, 1, 0, 0, 0}, {3, 7, 1, 9}, {0, 5, 0, 2}, {0, 2}, {0, 3},
                    {0, 0}}),
            Output());
  // A new plot after the end of the stream starts with the text header again.
  const size_t first = Output().size();
  BeginPlot(8, 300);
  ccrf_end_plot();
  const Bytes again = Output();
  EXPECT_EQ(Concat({Text(kHeader), PlotCommands(300), {0, 3}}), Bytes(again.begin() + long(first), again.end()));
}

// The commands before the first invalid argument are sent, none after it.
TEST_F(CcrfEncoder, BeginPlotStopsAtTheFirstInvalidArgument) {
  struct Case {
    int mode, unit, kind, flag, type;
    int result;
    Bytes commands;
  } cases[] = {
      {7, 8, 1, 0, 0, CCRF_BAD_MODE, {}},
      {8, 8, 1, 2, 0, CCRF_BAD_FLAG, {0, 6, 8}},
      {8, 12, 1, 0, 0, CCRF_BAD_UNIT, {0, 6, 8, 0, 10, 0}},
      {8, 16, 3, 0, 0, CCRF_BAD_KIND, {0, 6, 8, 0, 10, 0, 0, 8, 16, 0, 4, 0, 5}},
      {8, 32, 2, 1, 4, CCRF_BAD_TYPE, {0, 6, 8, 0, 10, 1, 0, 8, 32, 0, 4, 0, 5, 0, 9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    std::rewind(file_);
    ASSERT_EQ(0, ftruncate(fileno(file_), 0));
    ccrf_reset();
    EXPECT_EQ(c.result, ccrf_begin_plot(file_, c.mode, c.unit, 5, c.kind, c.flag, 99, c.type, 0));
    ccrf_end_image();  // writes the buffer (and its own command)
    EXPECT_EQ(Concat({Text(kHeader), c.commands, {0, 2}}), Output());
  }
}

TEST_F(CcrfEncoder, UnitsAreCompressedIntoRepeatsAndLiterals) {
  auto same = [](int n, uint8_t u) { return Bytes(size_t(n), u); };
  Bytes distinct(127);
  for (int i = 0; i < 127; ++i) distinct[size_t(i)] = uint8_t(i);
  struct Case {
    const char* what;
    Bytes units;
    Bytes data;
  } cases[] = {
      {"200 equal units, then another", Concat({same(200, 0), {1}}), {0, 0x80, 0xC8, 0, 1, 1}},
      {"a lone unit between others", {4, 4, 5, 6, 6}, {2, 4, 1, 5, 2, 6}},
      {"three literals", {1, 2, 3}, {0x83, 1, 2, 3}},
      {"127 equal", same(127, 9), {127, 9}},
      {"128 equal", same(128, 9), {0, 0x80, 0x80, 9}},
      {"127 literals", distinct, Concat({{0xFF}, distinct})},
      {"40000 equal", same(40000, 3), {0, 0xFF, 0xFF, 3, 0, 0x9C, 0x41, 3}},
      {"all ones from the start", same(3, 0xFF), {3, 0xFF}},
      {"literals then a repeat", {1, 2, 3, 3, 3}, {0x82, 1, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::rewind(file_);
    ASSERT_EQ(0, ftruncate(fileno(file_), 0));
    ccrf_reset();
    EXPECT_EQ(c.data, Compressed({c.units}));
  }
}

TEST_F(CcrfEncoder, ARepeatRunsOnAcrossLines) {
  EXPECT_EQ((Bytes{1, 1, 2, 5, 1, 2}), Compressed({{1, 5}, {5, 2}}));
}

TEST_F(CcrfEncoder, SixteenBitUnitsMostSignificantByteFirst) {
  BeginPlot(16, 3);
  const Bytes line = {0x12, 0x34, 0x12, 0x34, 0xAB, 0xCD};
  ASSERT_EQ(CCRF_OK, ccrf_line(line.data(), 3));
  ccrf_end_image();
  EXPECT_EQ((Bytes{0x02, 0x12, 0x34, 0x01, 0xAB, 0xCD, 0, 2}), Body());
}

TEST_F(CcrfEncoder, ImageCodes) {
  struct Case {
    int type;
    int64_t length;
    Bytes command;
  } cases[] = {
      {1, 0, {0, 1, 0, 0, 0}},     {4, 0, {0, 1, 0, 0, 3}},     {5, 0, {0, 1, 0, 0, 0}},
      {9, 0, {0, 1, 0, 0, 4}},     {0, 0, {0, 1, 0, 0, 0}},     {1, 4000, {0, 1, 0, 10, 4}},
      {2, 800, {0, 1, 0, 2, 9}},   {3, 400, {0, 1, 0, 1, 10}},  {4, 400, {0, 1, 0, 1, 11}},
      {5, 400, {0, 1, 0, 1, 8}},   {6, 400, {0, 1, 0, 1, 5}},   {7, 400, {0, 1, 0, 1, 6}},
      {8, 400, {0, 1, 0, 1, 7}},   {9, 400, {0, 1, 0, 1, 0}},   {1, 399, {0, 1, 0, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SCOPED_TRACE(c.length);
    std::rewind(file_);
    ASSERT_EQ(0, ftruncate(fileno(file_), 0));
    ccrf_reset();
    BeginPlot();
    ASSERT_EQ(CCRF_OK, ccrf_begin_image(c.type, c.length));
    EXPECT_EQ(c.command, Body());
  }
}

TEST_F(CcrfEncoder, SkippedLinesInStepsTheNumberHolds) {
  BeginPlot();
  ASSERT_EQ(CCRF_OK, ccrf_skip_lines(70000));
  ccrf_end_plot();
  EXPECT_EQ((Bytes{0, 5, 0xFF, 0xFF, 0, 5, 0x11, 0x71, 0, 3}), Body());
}

// 6-bit mode: every byte behind the text header is raised by 0x20, numbers
// are two 6-bit digits, and no image data is sent.
TEST_F(CcrfEncoder, SixBitModeSendsPrintableCommandsAndNoData) {
  ASSERT_EQ(CCRF_OK, ccrf_begin_plot(file_, 6, 8, 100, 1, 0, 99, 0, 0));
  const Bytes line = {1, 2, 3};
  EXPECT_EQ(CCRF_BAD_MODE, ccrf_line(line.data(), 3));
  ASSERT_EQ(CCRF_OK, ccrf_skip_lines(5000));
  ccrf_end_plot();
  Bytes expected = {0, 6, 6, 0, 10, 0, 0, 8, 8, 0, 4, 1, 36, 0, 9, 0, 0, 12, 0, 0, 7, 1, 35,
                    0, 5, 63, 63, 0, 5, 14, 9, 0, 3};
  for (uint8_t& b : expected) b = uint8_t(b + 0x20);
  EXPECT_EQ(Concat({Text(kHeader), expected}), Output());
}

TEST_F(CcrfEncoder, AnOpenPlotIsEndedByTheNextOne) {
  BeginPlot();
  ASSERT_EQ(CCRF_OK, ccrf_begin_image(1, 0));
  BeginPlot(8, 7);
  ccrf_end_plot();
  EXPECT_EQ(Concat({Text(kHeader), PlotCommands(100), {0, 1, 0, 0, 0}, {0, 2, 0, 3}, PlotCommands(7), {0, 3}}),
            Output());
}

// A block the file does not take is kept as a failure until the reset.
TEST_F(CcrfEncoder, AFailedWriteStaysRecorded) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "/dev/full is not available";
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(0, ccrf_write_failed());
  ASSERT_EQ(CCRF_OK, ccrf_begin_plot(full, 8, 8, 10, 1, 0, 99, 0, 0));
  EXPECT_EQ(0, ccrf_write_failed());  // still in the buffer
  ccrf_begin_image(1, 0);
  EXPECT_EQ(1, ccrf_write_failed());
  // Blocks taken later do not clear it: a plot on a good file.
  BeginPlot();
  ccrf_begin_image(1, 0);
  EXPECT_FALSE(Output().empty());
  EXPECT_EQ(1, ccrf_write_failed());
  ccrf_reset();
  EXPECT_EQ(0, ccrf_write_failed());
  std::fclose(full);
}

// Blocks go to the write function given, with the file.
TEST_F(CcrfEncoder, BlocksGoThroughTheWriteFunctionGiven) {
  static Bytes seen;
  static std::FILE* seenFile;
  seen.clear();
  ccrf_set_put([](const void* bytes, int64_t count, std::FILE* file) -> int64_t {
    seenFile = file;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    seen.insert(seen.end(), b, b + count);
    return count;
  });
  BeginPlot(8, 300);
  ccrf_end();
  EXPECT_EQ(file_, seenFile);
  EXPECT_EQ(Concat({Text(kHeader), PlotCommands(300), {0, 3, 0, 0}}), seen);
  EXPECT_TRUE(Output().empty());
}

}  // namespace
}  // namespace plot_test
