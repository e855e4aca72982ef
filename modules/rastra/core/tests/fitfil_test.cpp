// Fit and border modules: widths and heights fitted, the fill rule of every
// form, borders around an image with their flush calls, the slots, and the
// caller's capacity.
#include "filter_test_util.h"
#include "rastra_fitfil.h"

namespace rastra_test {
namespace {

// Runs fitfil_line and the fitfil_border functions on bilevel, grey and colour lines and checks
// the bytes, lengths and refusals they give back. The fit tests rework a line in its own buffer
// and, by passing a length and width of 0, use the same call as a flush that makes fill lines. The
// border tests go through BorderLine: a line put in comes out one call later, and null lines flush
// the held line and then the bottom border. Both modules keep state between calls, so the order of
// calls matters, and a new image needs a reset, a finished flush or a fresh slot.
const int kTooComplex = ci_err(CI_E_COMPLEX);

class FitTest : public FilterTest {};

// The line is fitted in place, so the buffer needs room for the target and not just for the
// source: 1700 pixels take 213 bytes, the target of 1728 takes 216. A height of 0 sets no target
// height, and a null colour fills with white.
TEST_F(FitTest, NarrowLinesPaddedWideLinesCut) {
  const ci_pixdesc packed = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  // 1700 black pixels: the last byte holds four of them and four white
  // padding bits, which the fill replaces from pixel 1700 on.
  Bytes line(216 + 8, kCanary);
  std::fill(line.begin(), line.begin() + 212, 0x00);
  line[212] = 0x0F;
  ASSERT_EQ(216, fitfil_line(line.data(), 216, &packed, 213, 1700, 1728, 0, nullptr));
  EXPECT_EQ(std::string(1700, '#') + std::string(28, '.'), RowOfPacked(line.data(), 1728));
  EXPECT_EQ(kCanary, line[216]);

  // Cutting from 1800 to 1728 pixels shortens the line from 225 bytes to 216. As 1728 is a
  // multiple of 8, no padding bits are left in the last byte and every kept pixel stays black.
  Bytes wide(225, 0x00);
  ASSERT_EQ(216, fitfil_line(wide.data(), 225, &packed, 225, 1800, 1728, 0, nullptr));
  EXPECT_EQ(std::string(1728, '#'), RowOfPacked(wide.data(), 1728));
}

TEST_F(FitTest, EveryFormFittedToItsWidth) {
  // The colour is given in the order red, green, blue. RGB lines take it as it stands, BGR lines
  // take it as 30, 20, 10, and grey or 8-bit palette lines repeat the first byte alone.
  const uint8_t colour[3] = {10, 20, 30};
  struct Case {
    const char* name;
    ci_pixdesc desc;
    Bytes line;
    int width;
    int target;
    Bytes expected;  // run-length: without the terminator
  };
  // Widths and targets count pixels, not bytes. Cutting a 4-bit line from 4 to 3 pixels leaves
  // half a byte over, which is set to F: 0x34 becomes 0x3F. Padding a packed line from 8 to 12
  // pixels adds four black bits and then four white ones past the end, so the new byte is 0x0F.
  const Case cases[] = {
      {"grey padded", Desc(CI_KIND_GREY), {1, 2, 3}, 3, 5, {1, 2, 3, 10, 10}},
      {"grey cut", Desc(CI_KIND_GREY), {1, 2, 3, 4, 5, 6}, 6, 4, {1, 2, 3, 4}},
      {"RGB padded", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {1, 2, 3}, 1, 2, {1, 2, 3, 10, 20, 30}},
      {"BGR padded", Desc(CI_KIND_COLOUR, CI_FORM_BGR), {1, 2, 3}, 1, 2, {1, 2, 3, 30, 20, 10}},
      {"RGB cut", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {1, 2, 3, 4, 5, 6}, 2, 1, {1, 2, 3}},
      {"8-bit palette padded", Desc(CI_KIND_COLOUR, CI_FORM_BGR, CI_PAL_256), {7}, 1, 3, {7, 10, 10}},
      // The fill bytes hold the colour byte, 0x0A: nibbles 0, A, 0, ...
      {"4-bit palette padded", Desc(CI_KIND_GREY, 0, CI_PAL_16), {0x12}, 1, 4, {0x10, 0xA0}},
      {"4-bit palette cut", Desc(CI_KIND_GREY, 0, CI_PAL_16), {0x12, 0x34}, 4, 3, {0x12, 0x3F}},
      {"run-length padded", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), RunRow("##.."), 4, 300,
       RunRow("##" + std::string(298, '.'))},
      {"run-length cut inside a run", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), RunRow("##...###"), 8, 6, RunRow("##...#")},
      {"packed, black colour", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {0xFF}, 8, 12, {0xFF, 0x0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fit module counts the lines it has taken, so each case starts from a reset and does not
    // depend on the cases before it.
    im_filters_reset(0x10);
    const bool runs = c.desc.form == CI_FORM_RUNS && c.desc.kind == CI_KIND_BILEVEL;
    const uint8_t black[3] = {0, 0, 0};
    // A packed line is filled white when the first colour byte is nonzero, so the shared colour
    // with its 10 could not show a black fill. The run-length cases pass null further down and so
    // expect white.
    const uint8_t* fill = c.desc.kind == CI_KIND_BILEVEL && !runs ? black : colour;
    // Run-length lines are compared by their pixels, so their room is wider.
    const int capacity = static_cast<int>(std::max(c.expected.size(), c.line.size())) + (runs ? 8 : 0);
    Bytes line = c.line;
    // Four canary bytes follow the capacity that the call is told of. The resize also gives the
    // padded cases their room, since the fitted line overwrites the source: one grey line grows
    // from 3 bytes to 5.
    line.resize(std::max<size_t>(line.size(), static_cast<size_t>(capacity)) + 4, kCanary);
    const int n = fitfil_line(line.data(), capacity, &c.desc, static_cast<int>(c.line.size()), c.width, c.target, 0,
                              runs ? nullptr : fill);
    if (runs) {
      ASSERT_GT(n, 0);
      EXPECT_EQ(RowOfRuns(c.expected.data(), static_cast<int>(c.expected.size())), RowOfRuns(line.data(), n));
      // The returned length leaves out the zero that ends a run-length line, so the terminator
      // stands at index n and needs one more byte of room than n.
      EXPECT_EQ(0, line[static_cast<size_t>(n)]);
    } else {
      ASSERT_EQ(static_cast<int>(c.expected.size()), n);
      EXPECT_EQ(c.expected, Bytes(line.begin(), line.begin() + n));
      EXPECT_EQ(kCanary, line[static_cast<size_t>(capacity)]);
    }
  }
}

// A fill line of n pixels, by form (made by the flush of a fitted height).
TEST_F(FitTest, FillRuleOfEveryForm) {
  const uint8_t dark[3] = {0, 0, 0};
  const uint8_t light[3] = {1, 0, 0};
  const uint8_t rgb[3] = {1, 2, 3};
  struct Case {
    const char* name;
    ci_pixdesc desc;
    const uint8_t* colour;
    int pixels;
    Bytes expected;
  };
  // A run byte holds at most 127 pixels, with the top bit set for white. So 300 white pixels
  // become 127 + 127 + 46, which is 0xFF, 0xFF and 0x80 + 46 = 0xAE. Five 4-bit pixels take three
  // bytes, and each of them is the whole colour byte, not a single nibble written twice.
  const Case cases[] = {
      {"packed, first byte nonzero is white", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), light, 12, {0xFF, 0xFF}},
      {"packed, black", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), dark, 12, {0x00, 0x0F}},
      {"packed, no colour is white", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), nullptr, 8, {0xFF}},
      {"run-length white", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), light, 300, {0xFF, 0xFF, 0xAE}},
      {"run-length black", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), dark, 5, {0x05}},
      {"grey", Desc(CI_KIND_GREY), rgb, 3, {1, 1, 1}},
      {"8-bit palette", Desc(CI_KIND_GREY, 0, CI_PAL_256), rgb, 2, {1, 1}},
      {"4-bit palette", Desc(CI_KIND_COLOUR, CI_FORM_BGR, CI_PAL_16), rgb, 5, {1, 1, 1}},
      {"RGB", Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb, 2, {1, 2, 3, 1, 2, 3}},
      {"BGR", Desc(CI_KIND_COLOUR, CI_FORM_BGR), rgb, 2, {3, 2, 1, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    im_filters_reset(0x10);
    Bytes out(64, kCanary);
    // With no line taken since the reset and a target height of 1, one line is still missing, so
    // this flush makes exactly one fill line of the asked width.
    const int n = fitfil_line(out.data(), 64, &c.desc, 0, 0, c.pixels, 1, c.colour);
    ASSERT_EQ(static_cast<int>(c.expected.size()), n);
    EXPECT_EQ(c.expected, Bytes(out.begin(), out.begin() + n));
    // Run-length output has its terminator right after the counted bytes; in the other forms the
    // byte there must be untouched.
    EXPECT_EQ(c.desc.form == CI_FORM_RUNS && c.desc.kind == CI_KIND_BILEVEL ? 0 : kCanary, out[static_cast<size_t>(n)]);
  }
}

TEST_F(FitTest, TargetHeightFillsAndRefuses) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  // The target height is 100 lines. After 90 lines the flush makes the 10 that are missing; of 120
  // lines the first 100 are accepted, the other 20 get -1 and the flush adds nothing.
  for (const auto& [lines, accepted, fills] : {std::tuple{90, 90, 10}, std::tuple{120, 100, 0}}) {
    SCOPED_TRACE(lines);
    // Without this reset the second round would start with the height already reached by the
    // first, and its first line would be refused.
    im_filters_reset(0x10);
    int taken = 0;
    for (int k = 0; k < lines; ++k) {
      Bytes line = {uint8_t(k), 0, 0, 0};
      const int n = fitfil_line(line.data(), 4, &grey, 4, 4, 4, 100, nullptr);
      if (k < 100) {
        EXPECT_EQ(4, n) << k;
      } else {
        EXPECT_EQ(-1, n) << "line " << k + 1 << " lies past the height";
      }
      taken += n > 0;
    }
    EXPECT_EQ(accepted, taken);
    int made = 0;
    Bytes fill(4);
    // The bound only keeps the loop from running on if the flush never reports its end. The
    // expected way out is the -1, with made then holding the number of fill lines.
    for (; made <= 100; ++made) {
      const int n = fitfil_line(fill.data(), 4, &grey, 0, 0, 4, 100, nullptr);
      if (n <= 0) {
        EXPECT_EQ(-1, n);
        break;
      }
      EXPECT_EQ(Bytes(4, 0xFF), fill);
    }
    EXPECT_EQ(fills, made);
  }
  // Without a height the flush has nothing to add.
  im_filters_reset(0x10);
  uint8_t out[4];
  EXPECT_EQ(-1, fitfil_line(out, 4, &grey, 0, 0, 4, 0, nullptr));
}

// Nine grey pixels need nine bytes, so a capacity of 8 is refused before the buffer is touched.
// The target height of 2 shows whether that refusal was counted: two more lines are still accepted
// and only the third gets -1. A caller may thus repeat a refused line with a larger buffer.
TEST_F(FitTest, LineThatDoesNotFitIsRefusedAndNotCounted) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Bytes line(16, 1);
  EXPECT_EQ(kTooComplex, fitfil_line(line.data(), 8, &grey, 4, 4, 9, 2, nullptr));
  EXPECT_EQ(Bytes(16, 1), line) << "nothing written past the capacity";
  EXPECT_EQ(9, fitfil_line(line.data(), 9, &grey, 4, 4, 9, 2, nullptr));
  EXPECT_EQ(9, fitfil_line(line.data(), 9, &grey, 4, 4, 9, 2, nullptr)) << "the refused line was not counted";
  EXPECT_EQ(-1, fitfil_line(line.data(), 9, &grey, 4, 4, 9, 2, nullptr));
}

// ---- Border.

class BorderTest : public FilterTest {
 protected:
  // Closes the slots that tests leave open, since slots outlive a test and SlotsTwoToNine expects
  // to be given all eight. Closing a slot that is not open only returns -1, which is ignored here.
  void TearDown() override {
    for (int slot = 2; slot < fitfil_border_slots; ++slot) fitfil_border_close(slot);
    FilterTest::TearDown();
  }
};

// What one border call gave: its result (a byte count, -1 at the end or an error), how many times
// the caller must output the line, and the output buffer.
struct Bordered {
  int result;
  int repeat;
  Bytes out;
};

// Makes one border call; a null line is a flush. The border sizes go in the order top, left,
// bottom, right. The output is trimmed to the result only when that is positive, so after a
// refusal the buffer still has its full size and the canary bytes from index `capacity` on can be
// checked.
Bordered BorderLine(const Bytes* line, const ci_pixdesc& desc, int width, int t, int l, int b, int r, int slot,
                    const uint8_t* colour = nullptr, int capacity = 256) {
  Bordered o{};
  o.out.assign(static_cast<size_t>(capacity) + 4, kCanary);
  // The line in a buffer of exactly its length, so that reading past it is
  // caught.
  std::vector<uint8_t> exact;
  if (line) exact = *line;
  o.result = fitfil_border_line(o.out.data(), capacity, line ? exact.data() : nullptr, &desc,
                                line ? static_cast<int>(exact.size()) : 0, width, &o.repeat, t, l, b, r, colour, slot);
  if (o.result > 0) o.out.resize(static_cast<size_t>(o.result));
  return o;
}

TEST_F(BorderTest, SidesTopAndBottomAroundAnImage) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const uint8_t colour[3] = {9, 0, 0};
  // Each output line has 3 + 4 + 2 = 9 pixels. The four lines of sides and image come out between
  // a top of 2 and a bottom of 1, each one call after it was put in.
  const int slot = fitfil_border_open();
  ASSERT_GE(slot, 2);
  const Bytes rows[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {10, 11, 12, 13}};
  const Bytes fill(9, 9);
  // The first line: the top border, the line held.
  Bordered o = BorderLine(&rows[0], grey, 4, 2, 3, 1, 2, slot, colour);
  EXPECT_EQ(9, o.result);
  EXPECT_EQ(2, o.repeat);
  EXPECT_EQ(fill, o.out);
  // Rounds 1 and 2 put in rows 1 and 2 and get rows 0 and 1 back. Round 3 puts in nothing and gets
  // row 2, the last one held.
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    o = BorderLine(k < 3 ? &rows[k] : nullptr, grey, 4, 2, 3, 1, 2, slot, colour);
    EXPECT_EQ(1, o.repeat);
    const Bytes& held = rows[k - 1];
    EXPECT_EQ((Bytes{9, 9, 9, held[0], held[1], held[2], held[3], 9, 9}), o.out);
  }
  o = BorderLine(nullptr, grey, 4, 2, 3, 1, 2, slot, colour);
  EXPECT_EQ(1, o.repeat) << "the bottom border";
  EXPECT_EQ(fill, o.out);
  // The end is reported once the bottom border is out. That also ends the image in this slot, so
  // the next line needs no reopening to be a first line again.
  o = BorderLine(nullptr, grey, 4, 2, 3, 1, 2, slot, colour);
  EXPECT_EQ(-1, o.result);
  EXPECT_EQ(0, o.repeat);
  // The next line starts a new image.
  o = BorderLine(&rows[1], grey, 4, 2, 3, 1, 2, slot, colour);
  EXPECT_EQ(2, o.repeat);
  EXPECT_EQ(fill, o.out);
}

// 10, 20, 10, 20 around 100 x 50: 70 lines of 140 pixels.
TEST_F(BorderTest, LinesPassedOnCountTheBorders) {
  // A left border of 20 pixels ends in the middle of a byte, so in the packed form the image bits
  // have to be shifted by four and not just copied.
  for (int form : {CI_FORM_PACKED, CI_FORM_RUNS}) {
    SCOPED_TRACE(form);
    const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, form);
    const int slot = fitfil_border_open();
    const uint8_t black[3] = {0, 0, 0};
    const std::string row = std::string(50, '.') + std::string(50, '#');
    const Bytes line = form == CI_FORM_RUNS ? RunRow(row) : PackedRow(row);
    std::vector<std::string> passed;
    auto take = [&](const Bordered& o) {
      // Outputs a line as often as its repeat count says. The check of the result leaves out the
      // flush calls made after the end.
      for (int i = 0; i < o.repeat && o.result > 0; ++i)
        passed.push_back(form == CI_FORM_RUNS ? RowOfRuns(o.out.data(), o.result) : RowOfPacked(o.out.data(), 140));
    };
    for (int k = 0; k < 50; ++k) take(BorderLine(&line, desc, 100, 10, 20, 10, 20, slot, black));
    for (int k = 0; k < 5; ++k) take(BorderLine(nullptr, desc, 100, 10, 20, 10, 20, slot, black));
    ASSERT_EQ(70u, passed.size());
    const std::string edge(140, '#');
    const std::string middle = std::string(20, '#') + row + std::string(20, '#');
    for (int k = 0; k < 70; ++k) EXPECT_EQ(k < 10 || k >= 60 ? edge : middle, passed[static_cast<size_t>(k)]) << k;
    fitfil_border_close(slot);
  }
}

TEST_F(BorderTest, TopOfNoLinesHoldsTheFirstLine) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const int slot = fitfil_border_open();
  const Bytes line = {1, 2};
  // A repeat count of 0 means that this call has no line to output, not that the image has ended:
  // the line was taken and comes out with the next call. Only the result of -1 marks the end.
  Bordered o = BorderLine(&line, grey, 2, 0, 1, 0, 1, slot);
  EXPECT_EQ(0, o.repeat);
  o = BorderLine(nullptr, grey, 2, 0, 1, 0, 1, slot);
  EXPECT_EQ(1, o.repeat);
  EXPECT_EQ((Bytes{0xFF, 1, 2, 0xFF}), o.out);
  o = BorderLine(nullptr, grey, 2, 0, 1, 0, 1, slot);
  EXPECT_EQ(0, o.repeat) << "a bottom of no lines";
  EXPECT_EQ(-1, BorderLine(nullptr, grey, 2, 0, 1, 0, 1, slot).result);
}

// Lines of another width than the first are cut or filled to it.
TEST_F(BorderTest, LaterLinesTakeTheFirstLinesWidth) {
  for (int form : {CI_FORM_PACKED, CI_FORM_RUNS}) {
    SCOPED_TRACE(form);
    const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, form);
    auto bits = [&](const std::string& row) { return form == CI_FORM_RUNS ? RunRow(row) : PackedRow(row); };
    auto text = [&](const Bordered& o) {
      return form == CI_FORM_RUNS ? RowOfRuns(o.out.data(), o.result) : RowOfPacked(o.out.data(), 20);
    };
    const uint8_t black[3] = {0, 0, 0};
    const int slot = fitfil_border_open();
    const Bytes first = bits("#.#.#.#.#.#.#.#.");
    const Bytes narrow = bits("........");
    const Bytes wide = bits("........................");
    // This call fixes the width at 16 pixels and the fill at black. The later calls pass no
    // colour, yet the 8-pixel line is filled up with 8 black pixels and keeps black sides. The
    // 24-pixel line loses its last 8. All output lines have 2 + 16 + 2 = 20 pixels.
    BorderLine(&first, desc, 16, 1, 2, 1, 2, slot, black);
    EXPECT_EQ("##" + std::string("#.#.#.#.#.#.#.#.") + "##", text(BorderLine(&narrow, desc, 8, 1, 2, 1, 2, slot)));
    EXPECT_EQ("##" + std::string(8, '.') + std::string(8, '#') + "##",
              text(BorderLine(&wide, desc, 24, 1, 2, 1, 2, slot)));
    EXPECT_EQ("##" + std::string(16, '.') + "##", text(BorderLine(nullptr, desc, 0, 1, 2, 1, 2, slot)));
    fitfil_border_close(slot);
  }
}

// A bordered line takes 1 + 3 + 1 = 5 bytes, so a capacity of 4 is one too few. The refusal must
// leave the slot as it was, both before the first line and while a line is held, so that the
// caller can repeat the call with more room.
TEST_F(BorderTest, OutputTooSmallChangesNothing) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const int slot = fitfil_border_open();
  const Bytes a = {1, 2, 3}, b = {4, 5, 6};
  EXPECT_EQ(kTooComplex, BorderLine(&a, grey, 3, 2, 1, 1, 1, slot, nullptr, 4).result);
  Bordered o = BorderLine(&a, grey, 3, 2, 1, 1, 1, slot, nullptr, 5);
  EXPECT_EQ(2, o.repeat) << "still the first line: the top border";
  // Had this refused call stored line b, the repeated call below would give b back and line a
  // would be lost.
  o = BorderLine(&b, grey, 3, 2, 1, 1, 1, slot, nullptr, 4);
  EXPECT_EQ(kTooComplex, o.result);
  EXPECT_EQ(kCanary, o.out[4]);
  o = BorderLine(&b, grey, 3, 2, 1, 1, 1, slot, nullptr, 5);
  EXPECT_EQ((Bytes{0xFF, 1, 2, 3, 0xFF}), o.out) << "the held line is still the first";
  o = BorderLine(nullptr, grey, 3, 2, 1, 1, 1, slot, nullptr, 5);
  EXPECT_EQ((Bytes{0xFF, 4, 5, 6, 0xFF}), o.out);
}

// Held lines longer than the 128 KiB a fixed held-line buffer had: an RGB
// line of 50000 pixels and a run-length line of 140000 runs.
TEST_F(BorderTest, LongLinesAreHeldWhole) {
  Bytes rgb(150000);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
  Bytes runs(140000);
  // Black and white runs of one pixel in turn, the longest form a run-length line of this width
  // can take without empty runs.
  for (size_t i = 0; i < runs.size(); ++i) runs[i] = static_cast<uint8_t>(i % 2 ? 0x81 : 0x01);
  struct Case {
    const char* name;
    ci_pixdesc desc;
    const Bytes* line;
    int width;
  };
  const Case cases[] = {
      {"RGB", Desc(CI_KIND_COLOUR, CI_FORM_RGB), &rgb, 50000},
      {"run-length", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), &runs, 140000},
  };
  const uint8_t colour[3] = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int slot = fitfil_border_open();
    const bool isRgb = c.desc.kind == CI_KIND_COLOUR;
    // The RGB line gets exactly its room: 3 * (50000 + 4) = 150012 bytes. The run-length line gets
    // three bytes more than its runs: one run for each side and the terminator.
    const int capacity = isRgb ? 3 * (c.width + 4) : static_cast<int>(c.line->size()) + 3;
    EXPECT_GT(BorderLine(c.line, c.desc, c.width, 1, 2, 1, 2, slot, colour, capacity).result, 0);
    const Bordered o = BorderLine(nullptr, c.desc, c.width, 1, 2, 1, 2, slot, colour, capacity);
    ASSERT_GT(o.result, 0);
    if (isRgb) {
      ASSERT_EQ(capacity, o.result);
      // Two border pixels of three bytes stand on each side, so the image lies between the first 6
      // and the last 6 bytes.
      EXPECT_EQ(*c.line, Bytes(o.out.begin() + 6, o.out.end() - 6));
      EXPECT_EQ(Bytes(6, 0), Bytes(o.out.begin(), o.out.begin() + 6));
    } else {
      const std::string pixels = RowOfRuns(o.out.data(), o.result);
      // The left border and the first run are both black and may be joined in one run, so the
      // pixels are compared and not the run bytes.
      EXPECT_EQ("##" + RowOfRuns(c.line->data(), static_cast<int>(c.line->size())) + "##", pixels);
    }
    fitfil_border_close(slot);
  }
}

TEST_F(BorderTest, SlotsTwoToNine) {
  std::vector<int> slots;
  // Slots are given out lowest first, so a closed slot 5 is the next one opened again while the
  // others are in use.
  for (int i = 0; i < 8; ++i) slots.push_back(fitfil_border_open());
  EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}), slots);
  EXPECT_EQ(-1, fitfil_border_open()) << "a ninth border";
  for (int bad : {-1, 0, 1, 10}) EXPECT_EQ(-1, fitfil_border_close(bad)) << bad;
  EXPECT_EQ(0, fitfil_border_close(5));
  EXPECT_EQ(-1, fitfil_border_close(5));
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const Bytes line = {1};
  // Slot 5 is closed at this point and is refused like the numbers out of range. Slot 0 is not in
  // this list, because it takes lines without being opened although it cannot be closed.
  for (int bad : {-1, 1, 5, 10}) EXPECT_EQ(ci_err(CI_E_JOB_ID), BorderLine(&line, grey, 1, 1, 1, 1, 1, bad).result);
  EXPECT_EQ(5, fitfil_border_open());
}

TEST_F(BorderTest, SharedSlotStartsAgainWhenReset) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const Bytes line = {1};
  // Slot 0 is used without an open. The first line gives the top of 3 and is held, and the second
  // call gives it back once. After the reset the slot has no line held, so the same line gives the
  // top again.
  EXPECT_EQ(3, BorderLine(&line, grey, 1, 3, 0, 0, 0, 0).repeat);
  EXPECT_EQ(1, BorderLine(&line, grey, 1, 3, 0, 0, 0, 0).repeat);
  im_filters_reset(0x20);
  EXPECT_EQ(3, BorderLine(&line, grey, 1, 3, 0, 0, 0, 0).repeat) << "a first line again";
}

TEST_F(BorderTest, FlushOfNoImageIsTheBottomAlone) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const int slot = fitfil_border_open();
  // No line has set a width, so the bottom is only as wide as its sides: 2 + 4 = 6 pixels. The top
  // of 1 line is left out, since it comes with a first line.
  Bordered o = BorderLine(nullptr, grey, 0, 1, 2, 3, 4, slot);
  EXPECT_EQ(6, o.result);
  EXPECT_EQ(3, o.repeat);
  EXPECT_EQ(-1, BorderLine(nullptr, grey, 0, 1, 2, 3, 4, slot).result);
}

}  // namespace
}  // namespace rastra_test
