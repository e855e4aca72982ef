// The CCRF writer: the stream of a small job byte for byte, rows read back
// through a decoder of the stream, the "CCRF" cap of the row length, the
// copy count, the spool, and the common print scale.
#include "printers/ccfr.h"

#include "plot_test_util.h"

namespace plot_test {
namespace {

using CcrfWriter = PlotTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
const std::string kHeader = "&&&&CALCOMP DEVICE CONTROL\nCCRF()\n^^^^END OF FILE\n\x02";

Bytes PlotCommands(uint32_t units) {
  return Concat({{0, 6, 8, 0, 10, 0, 0, 8, 8, 0, 4}, Be16(units), {0, 9, 0, 0, 12, 0, 0, 7, 99}});
}

// A CCRF stream of 8-bit units read back: the text header, the units per
// line, the command codes in their order, and the rows (black = 1; a
// skipped line is a row of zero bytes).
struct Plot {
  std::string header;
  int units = -1;
  std::vector<int> commands;
  std::vector<Bytes> rows;
  std::string error;  // empty when the stream was read to its end
};

Plot Decode(const Bytes& s) {
  Plot p;
  size_t i = 0;
  while (i < s.size() && s[i] != 0x02) p.header += char(s[i++]);
  if (i++ == s.size()) return p.error = "no end of the text header", p;
  Bytes row;
  auto take = [&](size_t n) {
    if (i + n > s.size()) throw std::string("stream cut short");
    i += n;
    return &s[i - n];
  };
  auto unit = [&](uint8_t u, int times) {
    for (int k = 0; k < times; ++k) {
      if (p.units <= 0) throw std::string("data before the units per line");
      row.push_back(u);
      if (int(row.size()) == p.units) {
        p.rows.push_back(row);
        row.clear();
      }
    }
  };
  try {
    bool ended = false;
    while (i < s.size()) {
      if (ended) throw std::string("bytes after the end of the stream");
      const uint8_t b = *take(1);
      if (b >= 0x80) {
        const uint8_t* units = take(b - 0x80);
        for (int k = 0; k < b - 0x80; ++k) unit(units[k], 1);
      } else if (b > 0) {
        unit(*take(1), b);
      } else {
        const uint8_t c = *take(1);
        if (c & 0x80) {
          const uint8_t* q = take(2);
          unit(q[1], ((c & 0x7F) << 8) | q[0]);
          continue;
        }
        p.commands.push_back(c);
        switch (c) {
          case 0: ended = true; break;
          case 1: take(3); break;
          case 2:
          case 3: break;
          case 4: {
            const uint8_t* q = take(2);
            p.units = (q[0] << 8) | q[1];
            break;
          }
          case 5: {
            const uint8_t* q = take(2);
            if (!row.empty()) throw std::string("skipped lines inside a row");
            for (int k = 0; k < ((q[0] << 8) | q[1]); ++k) p.rows.push_back(Bytes(size_t(p.units), 0));
            break;
          }
          case 6:
          case 7:
          case 8:
          case 9:
          case 10:
          case 12: take(1); break;
          default: throw "unknown command " + std::to_string(c);
        }
      }
    }
    if (!ended) throw std::string("no end of the stream");
    if (!row.empty()) throw std::string("a row cut short");
  } catch (const std::string& e) {
    p.error = e;
  }
  return p;
}

// The row of a packed line, black = 1, in `units` bytes.
Bytes RowOf(const Bytes& line, int units) {
  Bytes row(size_t(units), 0);
  for (size_t k = 0; k < row.size() && k < line.size(); ++k) row[k] = uint8_t(~line[k]);
  return row;
}

TEST_F(CcrfWriter, ASmallJobByteForByte) {
  const Job job = Run({CI_TYPE_CCRF, kPacked, {{0x0F, 0xFF}, {0xFF, 0xFF}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ(0, job.closed);
  // Row 0 black = 1 is F0 00, two literals; row 1 is white: a skipped line.
  EXPECT_EQ(Concat({Text(kHeader), PlotCommands(2), {0, 1, 0, 0, 0}, {0x82, 0xF0, 0x00}, {0, 5, 0, 1}, {0, 2}, {0, 3},
                    {0, 0}}),
            job.file);
}

TEST_F(CcrfWriter, RowsReadBackAsWritten) {
  raster_test::Noise noise(7);
  std::vector<Bytes> lines;
  for (int y = 0; y < 40; ++y) {
    Bytes line(25, 0xFF);
    if (y % 5 != 3)
      for (uint8_t& b : line) b = (noise.Next() & 3) ? 0xFF : noise.Next();
    lines.push_back(line);
  }
  lines.push_back(Bytes(10, 0x00));  // shorter: padded with white
  lines.push_back(Bytes(40, 0x00));  // longer: cut to the first line's bytes
  const Job job = Run({CI_TYPE_CCRF, kPacked, lines});
  ASSERT_EQ(0, job.error);
  const Plot plot = Decode(job.file);
  ASSERT_EQ("", plot.error);
  EXPECT_EQ(25, plot.units);
  ASSERT_EQ(lines.size(), plot.rows.size());
  for (size_t y = 0; y < lines.size(); ++y) EXPECT_EQ(RowOf(lines[y], 25), plot.rows[y]) << "row " << y;
  EXPECT_EQ((std::vector<int>{6, 10, 8, 4, 9, 12, 7, 1}), std::vector<int>(plot.commands.begin(), plot.commands.begin() + 8));
}

// Only a whole number above 0 and below the row length caps it.
TEST_F(CcrfWriter, TheEnvironmentCapsTheRowLength) {
  struct Case {
    const char* value;
    int units;
  } cases[] = {{"500", 500}, {" 500 ", 500}, {"999", 999}, {"1000", 1000}, {"1500", 1000}, {"0", 1000},
               {"-5", 1000}, {"abc", 1000}, {"12x", 1000}, {"", 1000}, {"99999999999999999999", 1000}};
  const Bytes line(1000, 0x00);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("CCRF", c.value, 1);
    const Job job = Run({CI_TYPE_CCRF, kPacked, {line, line}});
    ASSERT_EQ(0, job.error);
    const Plot plot = Decode(job.file);
    ASSERT_EQ("", plot.error);
    EXPECT_EQ(c.units, plot.units);
    EXPECT_EQ((std::vector<Bytes>{Bytes(size_t(c.units), 0xFF), Bytes(size_t(c.units), 0xFF)}), plot.rows);
  }
}

// Rows above the 16-bit units per line are refused at the first line, unless
// the cap brings them below.
TEST_F(CcrfWriter, RowsBeyondTheUnitsPerLineFieldAreRefused) {
  const Job refused = Run({CI_TYPE_CCRF, kPacked, {Bytes(70000, 0xFF)}});
  EXPECT_EQ(ci_err(CI_E_COMPLEX), refused.error);
  EXPECT_EQ(0, refused.refused_at);
  EXPECT_TRUE(refused.file.empty());
  setenv("CCRF", "65535", 1);
  const Job capped = Run({CI_TYPE_CCRF, kPacked, {Bytes(70000, 0xFF)}}, "capped");
  ASSERT_EQ(0, capped.error);
  EXPECT_EQ(65535, Decode(capped.file).units);
}

TEST_F(CcrfWriter, TheCopyCountGoesIntoTheHeader) {
  struct Case {
    int copies;
    std::string line;
  } cases[] = {{1, ""}, {12, "COPIES(12)\n"}, {150, "COPIES(150)\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    SetWords(CI_TYPE_CCRF, {0, 400, c.copies});
    const Job job = Run({CI_TYPE_CCRF, kPacked, {{0x00}}});
    ASSERT_EQ(0, job.error);
    const Plot plot = Decode(job.file);
    ASSERT_EQ("", plot.error);
    EXPECT_EQ("&&&&CALCOMP DEVICE CONTROL\nCCRF()\n" + c.line + "^^^^END OF FILE\n", plot.header);
  }
}

TEST_F(CcrfWriter, TheSpoolGivesTheSameStreamAndGoesAway) {
  const std::vector<Bytes> lines = {{0x00, 0x55}, {0xFF, 0xFF}, {0x12, 0x34}};
  const Job direct = Run({CI_TYPE_CCRF, kPacked, lines}, "direct");
  ASSERT_EQ(0, direct.error);
  SetWords(CI_TYPE_CCRF, {1, 400, 1});
  const Job spooled = Run({CI_TYPE_CCRF, kPacked, lines}, "spooled");
  ASSERT_EQ(0, spooled.error);
  EXPECT_EQ(direct.file, spooled.file);
  EXPECT_EQ(0u, TempFiles());
  EXPECT_EQ(1, Words(CI_TYPE_CCRF, 3)[0]);

  // No temporary folder: the stream goes to the output directly, and the
  // word says so.
  setenv("TMP", Path("missing").c_str(), 1);
  const Job fallback = Run({CI_TYPE_CCRF, kPacked, lines}, "fallback");
  ASSERT_EQ(0, fallback.error);
  EXPECT_EQ(direct.file, fallback.file);
  EXPECT_EQ(0, Words(CI_TYPE_CCRF, 3)[0]);
}

// At 50 % the row is the scaled line; lines 1 and 2 are merged into row 1.
TEST_F(CcrfWriter, ScaledLinesAreMerged) {
  SetScale(5000);
  const Job job = Run({CI_TYPE_CCRF, kPacked, {{0x00, 0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0xFF}}});
  ASSERT_EQ(0, job.error);
  const Plot plot = Decode(job.file);
  ASSERT_EQ("", plot.error);
  EXPECT_EQ(2, plot.units);
  EXPECT_EQ((std::vector<Bytes>{{0xF0, 0x00}, {0x0F, 0xF0}}), plot.rows);
}

TEST_F(CcrfWriter, RawImagesPassThroughUnchanged) {
  const Job job = Run({CI_TYPE_CCRF, Desc(CI_KIND_RAW), {{0, 1}, {2}}});
  ASSERT_EQ(0, job.error);
  EXPECT_EQ((Bytes{0, 1, 2}), job.file);
}

}  // namespace
}  // namespace plot_test
