// Scaling module: the vertical rule, horizontal scaling of every line form
// within the caller's capacity, the slots, and pamscale as the outside peer.
#include <numeric>

#include "filter_test_util.h"
#include "raster_test_util.h"
#include "rastra_scalefil.h"

namespace rastra_test {
namespace {

const int kBadSlot = ci_err(CI_E_JOB_ID);
const int kTooComplex = ci_err(CI_E_COMPLEX);

// Slots belong to the module and outlive a test, so the fixture records each slot it opens and
// hands it back in TearDown. A slot left open would shift the numbers that SlotsAreHandedOutUpTo99
// expects, which begin at 1.
class ScalefilTest : public FilterTest {
 protected:
  void TearDown() override {
    // A test may already have closed a slot itself, and one slot may be listed twice after being
    // reopened. The second close then only returns -1, which is ignored here.
    for (int slot : opened_) scalefil_close(slot);
    FilterTest::TearDown();
  }
  int Open() {
    const int slot = scalefil_open();
    // With all slots taken the module returns -1, which is passed to the test but not kept for
    // closing.
    if (slot > 0) opened_.push_back(slot);
    return slot;
  }

  // One line through a slot: the result, the repeat count and the output
  // (`capacity` bytes of room, canaries after them).
  struct Passed {
    // Length of the output line in bytes, without the terminator of a run-length line, or an error
    // code. A dropped line still reports its length.
    int result = 0;
    // How many times the caller is to put out the line: 0 drops it, 2 doubles it.
    int repeat = 0;
    Bytes out;
  };
  static Passed Line(const Bytes& line, const ci_pixdesc& desc, int hscale, int vscale, int slot, int capacity) {
    Passed p;
    // The eight extra bytes are not part of the capacity given to the module. They keep a read at
    // out[capacity] or just after it inside the vector, and a changed canary there shows a write
    // past the room.
    p.out.assign(static_cast<size_t>(capacity) + 8, kCanary);
    p.result = scalefil_line(p.out.data(), capacity, line.data(), &desc, static_cast<int>(line.size()), hscale, vscale,
                             &p.repeat, slot);
    return p;
  }

  std::vector<int> opened_;
};

// The expected counts are the steps of the rounded running total: line k gets round((k + 1) * s) -
// round(k * s), halves rounded up. At 3333 the totals 0.33, 0.67, 1.00, 1.33, 1.67 round to 0, 1,
// 1, 1, 2, which gives 0, 1, 0, 0, 1. At 15000 the totals 1.5, 3, 4.5, 6 round to 2, 3, 5, 6,
// which gives 2, 1, 2, 1.
TEST_F(ScalefilTest, VerticalRulePassesLinesOnOrDropsThem) {
  struct Case {
    int vscale;
    std::vector<int> repeats;  // for lines 0 to 7
  };
  const Case cases[] = {
      {10000, {1, 1, 1, 1, 1, 1, 1, 1}}, {5000, {1, 0, 1, 0, 1, 0, 1, 0}},  {20000, {2, 2, 2, 2, 2, 2, 2, 2}},
      {3333, {0, 1, 0, 0, 1, 0, 0, 1}},  {15000, {2, 1, 2, 1, 2, 1, 2, 1}}, {0, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vscale);
    const int slot = Open();
    ASSERT_GT(slot, 0);
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      // The first byte differs from line to line, so the comparison below also shows that the
      // output is this line and not an earlier one.
      const Bytes line = {uint8_t(k), 1, 2, 3, 4};
      const Passed p = Line(line, grey, 10000, c.vscale, slot, 16);
      EXPECT_EQ(5, p.result);
      EXPECT_EQ(c.repeats[static_cast<size_t>(k)], p.repeat);
      if (p.repeat > 0) {
        EXPECT_EQ(line, Bytes(p.out.begin(), p.out.begin() + 5));
      } else {
        EXPECT_EQ(kCanary, p.out[0]) << "a dropped line leaves the output alone";
      }
    }
  }
}

TEST_F(ScalefilTest, SharedSlotStartsAgainWhenReset) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const Bytes line = {1, 2, 3};
  EXPECT_EQ(1, Line(line, grey, 10000, 5000, 0, 8).repeat);
  EXPECT_EQ(0, Line(line, grey, 10000, 5000, 0, 8).repeat);
  im_filters_reset(0x08);
  EXPECT_EQ(1, Line(line, grey, 10000, 5000, 0, 8).repeat) << "slot 0 counts from its first line again";
  // Other bits leave it alone.
  im_filters_reset(0xF7);
  // At 50 % the line after one that was passed on is dropped. A slot started again by the bits of
  // 0xF7 would give 1 here.
  EXPECT_EQ(0, Line(line, grey, 10000, 5000, 0, 8).repeat);
}

// At 100 % the line comes out as it went in, in exactly its own bytes; a
// run-length line and only a run-length line gets its terminator after it.
TEST_F(ScalefilTest, FullWidthCopiesEveryFormWithinItsLength) {
  struct Case {
    const char* name;
    ci_pixdesc desc;
    Bytes line;
  };
  const Case cases[] = {
      {"packed", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {0x0F, 0xF0, 0xAA}},
      {"run-length", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {0x85, 0x03, 0x88}},
      {"grey", Desc(CI_KIND_GREY), {0, 100, 200, 255}},
      {"8-bit palette", Desc(CI_KIND_GREY, 0, CI_PAL_256), {7, 9, 11}},
      {"4-bit palette", Desc(CI_KIND_COLOUR, CI_FORM_BGR, CI_PAL_16), {0x12, 0x34}},
      {"RGB", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the form and the bilevel kind must match before a line counts as run-length, and only
    // then does the terminator need a byte of room.
    const bool runs = c.desc.form == CI_FORM_RUNS && c.desc.kind == CI_KIND_BILEVEL;
    const int size = static_cast<int>(c.line.size());
    const int slot = Open();
    // The room is exact: the three run bytes get 4 bytes, the four grey pixels get 4.
    const Passed p = Line(c.line, c.desc, 10000, 10000, slot, size + (runs ? 1 : 0));
    ASSERT_EQ(size, p.result);
    EXPECT_EQ(1, p.repeat);
    EXPECT_EQ(c.line, Bytes(p.out.begin(), p.out.begin() + size));
    // For the forms without a terminator this is already the first byte past the capacity.
    EXPECT_EQ(runs ? 0 : kCanary, p.out[static_cast<size_t>(size)]);
    EXPECT_EQ(kCanary, p.out[static_cast<size_t>(size) + 1]);
    // One byte less room is refused instead of written past.
    const Passed small = Line(c.line, c.desc, 10000, 10000, slot, size + (runs ? 0 : -1));
    EXPECT_EQ(kTooComplex, small.result);
    EXPECT_EQ(0, small.repeat);
    // The index equals the reduced capacity, so this is the first byte the module was not allowed
    // to touch.
    EXPECT_EQ(kCanary, small.out[static_cast<size_t>(size + (runs ? 0 : -1))]);
  }
}

TEST_F(ScalefilTest, HorizontalScalingOfRunsAndBits) {
  const ci_pixdesc runs = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  const ci_pixdesc packed = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  // The row has 147 pixels, not a multiple of 8, and its 130 white pixels do not fit one run byte,
  // which holds at most 127. Doubled they are 260 pixels and need three.
  const std::string row = "...##" + std::string(130, '.') + "#.#" + std::string(9, '#');
  const int slot = Open();
  Passed p = Line(RunRow(row), runs, 20000, 10000, slot, 512);
  std::string doubled;
  for (char c : row) doubled += std::string(2, c);
  ASSERT_GT(p.result, 0);
  EXPECT_EQ(doubled, RowOfRuns(p.out.data(), p.result));
  EXPECT_EQ(0, p.out[static_cast<size_t>(p.result)]);
  EXPECT_EQ(kCanary, p.out[static_cast<size_t>(p.result) + 1]);

  p = Line(PackedRow(row), packed, 20000, 10000, slot, 512);
  // Packed lines are scaled with the pixels that fill their last byte: 147 pixels lie in 19 bytes,
  // so the result is 38 bytes, although 294 pixels alone would fit in 37.
  ASSERT_EQ(static_cast<int>((2 * PackedRow(row).size())), p.result);
  // Only the 294 pixels of the row are compared; the fill pixels after them are left out.
  EXPECT_EQ(doubled, RowOfPacked(p.out.data(), static_cast<int>(doubled.size())));
  EXPECT_EQ(kCanary, p.out[static_cast<size_t>(p.result)]);

  // Halved: a black pixel between white ones keeps a pixel.
  p = Line(RunRow("....#..."), runs, 5000, 10000, slot, 16);
  EXPECT_EQ("..#.", RowOfRuns(p.out.data(), p.result));
}

// Lines past the 128 KiB a fixed accumulator held, and enlargements of
// them, fit a buffer sized from the scaled line; the caller's capacity, to
// the byte, is all that is written.
TEST_F(ScalefilTest, WideLinesAndEnlargementsFitTheirScaledSize) {
  struct Case {
    const char* name;
    ci_pixdesc desc;
    Bytes line;
    int hscale;
    int expected;  // result
  };
  // 43691 pixels of three bytes are 131073 bytes, one more than 128 KiB.
  Bytes rgb(43691 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  Bytes grey(200000);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i);
  const Bytes packed(7500, 0x5A);
  // 7500 bytes are 60000 pixels; ten times as many are 600000 pixels, or the 75000 bytes expected
  // below.
  Bytes alternate(40000);
  // Runs of one pixel, black first, are the densest run-length line. At 400 % each becomes a run
  // of 4 pixels and still takes one byte, so the number of run bytes stays at 40000.
  for (size_t i = 0; i < alternate.size(); ++i) alternate[i] = static_cast<uint8_t>((i % 2 ? 0x80 : 0) | 1);
  const Case cases[] = {
      {"RGB 43691 px at 100 %", Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb, 10000, 43691 * 3},
      // The last output position, times three: 2N - 2 pixels.
      {"RGB 43691 px at 200 %", Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb, 20000, 3 * (2 * 43691 - 2)},
      {"grey 200000 px at 200 %", Desc(CI_KIND_GREY), grey, 20000, 2 * 200000 - 2},
      {"packed 60000 px at 1000 %", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), packed, 100000, 75000},
      {"runs 40000 px at 400 %", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), alternate, 40000, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool runs = c.desc.form == CI_FORM_RUNS && c.desc.kind == CI_KIND_BILEVEL;
    const int slot = Open();
    // The buffer has the expected size and no more, so an estimate in the module that asks for
    // more room than the line takes would fail as too complex.
    const Passed p = Line(c.line, c.desc, c.hscale, 10000, slot, c.expected + (runs ? 1 : 0));
    ASSERT_EQ(c.expected, p.result);
    EXPECT_EQ(1, p.repeat);
    EXPECT_EQ(kCanary, p.out[static_cast<size_t>(c.expected + (runs ? 1 : 0))]);
    if (c.hscale == 10000) {
      EXPECT_EQ(c.line, Bytes(p.out.begin(), p.out.begin() + c.expected));
    }
    if (runs) {
      EXPECT_EQ(40000 * 4, static_cast<int>(RowOfRuns(p.out.data(), p.result).size()));
    }
  }
}

// A run-length line is scaled in room for its runs, not for its pixels: two
// million white run bytes (254 million pixels) enlarged to 845 % (2146.3
// million pixels, 1073 or 1074 for each run byte, so nine run bytes each)
// take 18 million run bytes, where room for every pixel and the line would
// pass the largest buffer and be refused.
TEST_F(ScalefilTest, EnlargedRunsNeedRoomForRunsNotPixels) {
  constexpr int kRunBytes = 2000000;
  constexpr int kScale = 84500;
  constexpr int kScaledBytes = 9 * kRunBytes;
  // This is just below the largest 32-bit int, 2147483647; at 846 % the line would have 2148.84
  // million pixels and pass it.
  constexpr int64_t kScaledWidth = 2146300000;
  const Bytes white(kRunBytes, 0xFF);
  const int slot = Open();
  const Passed p = Line(white, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), kScale, 10000, slot, kScaledBytes + 1);
  ASSERT_EQ(kScaledBytes, p.result);
  EXPECT_EQ(1, p.repeat);
  // Summed in 64 bits, so that a wrong output of up to 127 pixels in each of the 18 million bytes
  // cannot overflow the sum.
  int64_t width = 0;
  bool allWhite = true;
  for (int i = 0; i < kScaledBytes; ++i) {
    width += p.out[static_cast<size_t>(i)] & 0x7F;
    allWhite = allWhite && (p.out[static_cast<size_t>(i)] & 0x80) != 0;
  }
  EXPECT_EQ(kScaledWidth, width);
  EXPECT_TRUE(allWhite);
  EXPECT_EQ(0, p.out[kScaledBytes]);
}

TEST_F(ScalefilTest, OutputTooSmallLeavesTheSlotAsItWas) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const Bytes line = {1, 2, 3, 4, 5};
  const int slot = Open();
  // Five grey pixels at 200 % are eight bytes.
  const Passed refused = Line(line, grey, 20000, 5000, slot, 7);
  EXPECT_EQ(kTooComplex, refused.result);
  EXPECT_EQ(0, refused.repeat);
  EXPECT_EQ(kCanary, refused.out[7]);
  // The same line again, with room: it is still the first line.
  const Passed taken = Line(line, grey, 20000, 5000, slot, 16);
  EXPECT_EQ(8, taken.result);
  // Had the refused call counted as a line, this would be the second one at 50 % and give 0.
  EXPECT_EQ(1, taken.repeat);
  EXPECT_EQ(0, Line(line, grey, 20000, 5000, slot, 16).repeat);
}

TEST_F(ScalefilTest, SlotsAreHandedOutUpTo99) {
  // The numbers come in rising order from 1, which holds only while no slot is open when the test
  // begins.
  std::vector<int> slots;
  for (int i = 0; i < 99; ++i) slots.push_back(Open());
  std::vector<int> expected(99);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(expected, slots);
  EXPECT_EQ(-1, scalefil_open());
  // Slot 0 is the shared slot, usable without opening, and cannot be closed; the other numbers lie
  // outside 1 to 99.
  for (int bad : {0, -1, 100, 1000}) EXPECT_EQ(-1, scalefil_close(bad)) << bad;
  EXPECT_EQ(0, scalefil_close(42));
  EXPECT_EQ(-1, scalefil_close(42)) << "closed twice";
  // With 98 slots still open, 42 is the one free number and has to come back.
  EXPECT_EQ(42, scalefil_open());
}

TEST_F(ScalefilTest, ClosingASlotNotHandedOutFails) {
  EXPECT_EQ(-1, scalefil_close(0));
  EXPECT_EQ(-1, scalefil_close(7));
}

TEST_F(ScalefilTest, BadSlotChangesNothing) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const Bytes line = {1, 2, 3};
  uint8_t out[8];
  EXPECT_EQ(1, Line(line, grey, 10000, 5000, 0, 8).repeat);
  // -1 and 100 are outside the range; 5 and 99 are inside it but have not been opened.
  for (int bad : {-1, 5, 99, 100}) {
    // A bad slot leaves the repeat count unwritten, unlike a refusal for lack of room, which sets
    // it to 0. The 77 makes the difference visible.
    int repeat = 77;
    EXPECT_EQ(kBadSlot, scalefil_line(out, 8, line.data(), &grey, 3, 10000, 5000, &repeat, bad)) << bad;
    EXPECT_EQ(77, repeat) << bad;
  }
  EXPECT_EQ(0, Line(line, grey, 10000, 5000, 0, 8).repeat) << "slot 0 went on with its second line";
}

TEST_F(ScalefilTest, WithoutALineNothingIsPending) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const Bytes line = {1, 2, 3};
  uint8_t out[8];
  int repeat = 5;
  // At 33.33 % the first two lines give 0 and 1. The sum does not depend on which of the two equal
  // calls runs first.
  EXPECT_EQ(1, Line(line, grey, 10000, 3333, 0, 8).repeat + Line(line, grey, 10000, 3333, 0, 8).repeat);
  EXPECT_EQ(-1, scalefil_line(out, 8, nullptr, &grey, 0, 10000, 3333, &repeat, 0));
  EXPECT_EQ(0, repeat);
  // Set again so that the 0 after the next call, with a line but no length, comes from that call.
  repeat = 5;
  EXPECT_EQ(-1, scalefil_line(out, 8, line.data(), &grey, 0, 10000, 3333, &repeat, 0));
  EXPECT_EQ(0, repeat);
}

// ---- Outside peer.

using raster_test::Pnm;

// A bilevel image with rectangles and scattered pixels.
Pnm Drawing(int width, int height, uint32_t seed) {
  raster_test::Noise noise(seed);
  std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
  for (int r = 0; r < 6; ++r) {
    const int x0 = noise.Next() % width, y0 = noise.Next() % height;
    // Each side is at least 1 pixel and at most a third of the image plus one, so 1 to 13 for a
    // width of 37. Rectangles that reach past the edge are clipped in the loop below.
    const int w = 1 + noise.Next() % (width / 3 + 1), h = 1 + noise.Next() % (height / 3 + 1);
    for (int y = y0; y < std::min(height, y0 + h); ++y)
      for (int x = x0; x < std::min(width, x0 + w); ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
  }
  // One pixel for every 200 in the image: 2 for 37 x 13, 200 for 1001 x 40. Some may fall on
  // pixels that are black already.
  for (int i = 0; i < width * height / 200; ++i)
    rows[noise.Next() % static_cast<size_t>(height)][noise.Next() % static_cast<size_t>(width)] = '#';
  Pnm p;
  p.kind = '4';
  p.width = width;
  p.height = height;
  for (const std::string& row : rows) {
    Bytes bits = PackedRow(row);
    for (uint8_t& b : bits) b = static_cast<uint8_t>(~b);  // P4: 1 is black
    p.data.insert(p.data.end(), bits.begin(), bits.end());
  }
  return p;
}

// The rows of a P4 image as text.
std::vector<std::string> RowsOf(const Pnm& p) {
  std::vector<std::string> rows;
  const size_t step = static_cast<size_t>(p.RowBytes());
  for (int y = 0; y < p.height; ++y) {
    Bytes bits(p.data.begin() + static_cast<long>(y * step), p.data.begin() + static_cast<long>((y + 1) * step));
    // Back to the packed form, where a set bit is white.
    for (uint8_t& b : bits) b = static_cast<uint8_t>(~b);
    // Only the image's width is read: a row of 37 pixels fills 5 bytes, and the last 3 bits are
    // not pixels.
    rows.push_back(RowOfPacked(bits.data(), p.width));
  }
  return rows;
}

class ScalefilPeerTest : public ScalefilTest {
 protected:
  void SetUp() override {
    ScalefilTest::SetUp();
    const char* tmp = std::getenv("TMP");
    folder_ = std::string(tmp ? tmp : "/tmp") + "/scalefil-peer";
    std::filesystem::create_directories(folder_);
  }
  // pamscale with `args` on `in`; false when it failed.
  bool Pamscale(const Pnm& in, const std::vector<std::string>& args, Pnm& out) {
    // The names are fixed, so each call replaces the files of the call before; the output is
    // parsed before this function returns.
    const std::string from = folder_ + "/in.pnm", to = folder_ + "/out.pnm", err = folder_ + "/err.txt";
    WriteAll(from, raster_test::PnmBytes(in));
    std::vector<std::string> command = {"/usr/bin/pamscale"};
    command.insert(command.end(), args.begin(), args.end());
    command.push_back(from);
    const int status = suite_test::RunPeer(command, "", to, err);
    // A failed run is reported with the tool's own error text. The function returns a value, so it
    // cannot use ASSERT; callers stop on the false it returns.
    EXPECT_EQ(0, status) << raster_test::TextOf(err);
    return status == 0 && raster_test::ParsePnm(ReadAll(to), out);
  }
  // Our scaling of every row of a bilevel image in a form: the rows passed on.
  std::vector<std::string> Scale(const std::vector<std::string>& rows, int form, int hscale, int vscale) {
    // One slot serves the whole image, since the vertical rule counts the rows that pass through
    // it.
    const int slot = Open();
    const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, form);
    std::vector<std::string> out;
    for (const std::string& row : rows) {
      const Bytes line = form == CI_FORM_RUNS ? RunRow(row) : PackedRow(row);
      const Passed p = Line(line, desc, hscale, vscale, slot, 1 << 16);
      EXPECT_GT(p.result, 0);
      const std::string scaled =
          form == CI_FORM_RUNS ? RowOfRuns(p.out.data(), p.result) : RowOfPacked(p.out.data(), p.result * 8);
      // A count of 0 leaves the row out, so the number of rows returned is the scaled height.
      for (int i = 0; i < p.repeat; ++i) out.push_back(scaled);
    }
    return out;
  }
  std::string folder_;
};

TEST_F(ScalefilPeerTest, DoubleSizeRepeatsPixelsAsPamscaleNomix) {
  SUITE_NEED_PEER("/usr/bin/pamscale");
  // Neither width is a multiple of 8, so the packed form has fill pixels to deal with.
  for (const auto& [width, height] : {std::pair{37, 13}, std::pair{1001, 40}}) {
    SCOPED_TRACE(width);
    const Pnm image = Drawing(width, height, static_cast<uint32_t>(width));
    Pnm peer;
    // With -nomix pamscale picks source pixels instead of blending them, so the result stays
    // bilevel and can be compared pixel for pixel.
    ASSERT_TRUE(Pamscale(image, {"-nomix", "-xscale", "2", "-yscale", "2"}, peer));
    ASSERT_EQ('4', peer.kind);
    ASSERT_EQ(2 * width, peer.width);
    const std::vector<std::string> expected = RowsOf(peer);
    for (int form : {CI_FORM_PACKED, CI_FORM_RUNS}) {
      SCOPED_TRACE(form);
      std::vector<std::string> ours = Scale(RowsOf(image), form, 20000, 20000);
      // Packed rows come back with their fill pixels: 37 pixels are 5 bytes, doubled 10 bytes or
      // 80 pixels, and are cut to 74 here. A row that is too short would be filled with NUL
      // characters and fail the comparison.
      for (std::string& row : ours) row.resize(static_cast<size_t>(2 * width));
      EXPECT_EQ(expected, ours);
    }
  }
}

// Other factors and grey lines are scaled by other rules (ours drops lines
// and averages grey pixels): size and mean only.
TEST_F(ScalefilPeerTest, OtherFactorsAgreeWithPamscaleInSizeAndMean) {
  SUITE_NEED_PEER("/usr/bin/pamscale");
  const int width = 400, height = 120;
  const Pnm image = Drawing(width, height, 11);
  // The share of black in the first w columns; no row may be shorter than w.
  auto blackShare = [](const std::vector<std::string>& rows, int w) {
    double black = 0;
    for (const std::string& row : rows) black += std::count(row.begin(), row.begin() + w, '#');
    return black / (static_cast<double>(rows.size()) * w);
  };
  for (int scale : {5000, 3333, 15000}) {
    SCOPED_TRACE(scale);
    const std::string factor = std::to_string(scale / 10000.0);
    Pnm peer;
    ASSERT_TRUE(Pamscale(image, {"-nomix", "-xscale", factor, "-yscale", factor}, peer));
    const std::vector<std::string> ours = Scale(RowsOf(image), CI_FORM_RUNS, scale, scale);
    EXPECT_NEAR(peer.height, static_cast<int>(ours.size()), 1);
    EXPECT_NEAR(peer.width, static_cast<int>(ours.front().size()), 1);
    // The two widths may differ by a pixel, so the shares are taken over the columns both images
    // have.
    const int common = std::min<int>(peer.width, static_cast<int>(ours.front().size()));
    EXPECT_NEAR(blackShare(RowsOf(peer), common), blackShare(ours, common), 0.03);
  }

  Pnm grey;
  grey.kind = '5';
  grey.width = 300;
  grey.height = 40;
  // A ramp from 0 to 255 across the row, one step brighter on each row and wrapping to 0 after
  // 255: the last pixel is 255 in row 0 and 0 in row 1.
  for (int y = 0; y < grey.height; ++y)
    for (int x = 0; x < grey.width; ++x) grey.data.push_back(static_cast<uint8_t>((x * 255 / 299 + y) & 0xFF));
  for (int scale : {5000, 20000, 15000}) {
    SCOPED_TRACE(scale);
    Pnm peer;
    ASSERT_TRUE(
        Pamscale(grey, {"-xscale", std::to_string(scale / 10000.0), "-yscale", std::to_string(scale / 10000.0)}, peer));
    const int slot = Open();
    const ci_pixdesc desc = Desc(CI_KIND_GREY);
    double sum = 0;
    int64_t pixels = 0;
    int rows = 0, rowWidth = 0;
    for (int y = 0; y < grey.height; ++y) {
      const Bytes line(grey.data.begin() + y * grey.width, grey.data.begin() + (y + 1) * grey.width);
      const Passed p = Line(line, desc, scale, scale, slot, 4096);
      ASSERT_GT(p.result, 0);
      // A dropped line reports a length too, but only rows that are put out count towards the
      // size.
      if (p.repeat > 0) rowWidth = p.result;
      rows += p.repeat;
      // A repeated row enters the mean as often as it is put out, just as the peer's image
      // contains its repeats.
      for (int i = 0; i < p.repeat; ++i) {
        sum += std::accumulate(p.out.begin(), p.out.begin() + p.result, 0.0);
        pixels += p.result;
      }
    }
    EXPECT_NEAR(peer.height, rows, 1);
    // Two pixels of tolerance are needed at 200 %, where 300 grey pixels become 2 * 300 - 2 = 598
    // and not 600.
    EXPECT_NEAR(peer.width, rowWidth, 2);
    const double peerMean = std::accumulate(peer.data.begin(), peer.data.end(), 0.0) / peer.data.size();
    EXPECT_NEAR(peerMean, sum / pixels, 2.0);
  }
}

}  // namespace
}  // namespace rastra_test
