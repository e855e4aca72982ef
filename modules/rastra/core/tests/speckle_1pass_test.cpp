// Speckle removal module: which specks and holes go, the delay line and its
// flush calls, both line forms within the caller's capacity, the storage
// limit, and despeckling on the reading channel.
#include <climits>
#include <random>

#include "filter_test_util.h"
#include "rastra_speckle_1pass.h"

namespace rastra_test {
namespace {

const int kTooComplex = ci_err(CI_E_COMPLEX);
// No image here needs more flush calls; a module that never ends its flush
// fails the test instead of hanging it.
constexpr int kMostFlushes = 1000;

// An image through the module in one form, its flush calls included.
struct Despeckled {
  std::vector<int> results;       // of the calls with a line
  std::vector<std::string> rows;  // handed out, in order
  int flushes = 0;                // calls without a line that handed one out
  int end = 0;                    // the result that ended the flush
};

std::string RowOf(const Bytes& out, int n, int form, int width) {
  return form == CI_FORM_RUNS ? RowOfRuns(out.data(), n) : RowOfPacked(out.data(), width);
}

Despeckled Despeckle(const std::vector<std::string>& image, int form, int size, int flags) {
  Despeckled d;
  const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, form);
  const int width = static_cast<int>(image.front().size());
  Bytes out(1 << 16);
  for (const std::string& row : image) {
    const Bytes line = form == CI_FORM_RUNS ? RunRow(row) : PackedRow(row);
    const int n = speckle_line(out.data(), static_cast<int>(out.size()), line.data(), &desc,
                               static_cast<int>(line.size()), size, flags);
    d.results.push_back(n);
    if (n > 0) d.rows.push_back(RowOf(out, n, form, width));
  }
  for (int i = 0;; ++i) {
    if (i == kMostFlushes) {
      ADD_FAILURE() << "the flush did not end within " << kMostFlushes << " calls";
      break;
    }
    const int n = speckle_line(out.data(), static_cast<int>(out.size()), nullptr, &desc, 0, size, flags);
    if (n <= 0) {
      d.end = n;
      break;
    }
    d.rows.push_back(RowOf(out, n, form, width));
    ++d.flushes;
  }
  return d;
}

using Image = std::vector<std::string>;

class SpeckleTest : public FilterTest {};

TEST_F(SpeckleTest, WithoutFlagsCopiesAtOnce) {
  uint8_t out[16];
  const Bytes packed = PackedRow("##..#...#");
  const ci_pixdesc packedDesc = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  std::memset(out, kCanary, sizeof out);
  EXPECT_EQ(2, speckle_line(out, 2, packed.data(), &packedDesc, 2, 3, 0));
  EXPECT_EQ(packed, Bytes(out, out + 2));
  EXPECT_EQ(kCanary, out[2]);

  const Bytes runs = RunRow("##..#...#");
  const ci_pixdesc runsDesc = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  std::memset(out, kCanary, sizeof out);
  EXPECT_EQ(kTooComplex, speckle_line(out, 5, runs.data(), &runsDesc, 5, 3, 0)) << "no room for the terminator";
  EXPECT_EQ(5, speckle_line(out, 6, runs.data(), &runsDesc, 5, 3, 0));
  EXPECT_EQ("##..#...#", RowOfRuns(out, 5));
  EXPECT_EQ(0, out[5]);
  EXPECT_EQ(kCanary, out[6]);
  // Nothing was held.
  EXPECT_EQ(-1, speckle_line(out, 16, nullptr, &runsDesc, 0, 3, 0));
}

TEST_F(SpeckleTest, SpecksAndHolesBySize) {
  const std::string white(24, '.');
  const std::string black(24, '#');
  struct Case {
    const char* name;
    int size;
    int flags;
    Image image;
    Image expected;  // empty: unchanged
  };
  const Image lone = {white, white, "....#...................", white, white};
  const Image square = {white, "......##................", "......##................", white, white};
  const Image atZero = {white, "#.......................", white, white};
  const Image hole = {black, black, "#####...################", "#####...################", "#####...################",
                      black, black};
  const Image filled = {black, black, black, black, black, black, black};
  const Image wide = {white, "...###..................", white, white};
  const Image joined = {white, "..........##############", "............#...........", white};
  const Image firstLine = {"...#....................", white, white};
  const Case cases[] = {
      {"a lone pixel at size 1", 1, SPECKLE_REMOVE, lone, {white, white, white, white, white}},
      {"a 2 x 2 square at size 1", 1, SPECKLE_REMOVE, square, {}},
      {"a 2 x 2 square at size 2", 2, SPECKLE_REMOVE, square, {white, white, white, white, white}},
      {"a speck at pixel 0", 3, SPECKLE_REMOVE, atZero, {}},
      {"a 3 x 3 hole, filling", 3, SPECKLE_FILL, hole, filled},
      {"a 3 x 3 hole, both", 3, SPECKLE_REMOVE | SPECKLE_FILL, hole, filled},
      {"a 3 x 3 hole, despeckling only", 3, SPECKLE_REMOVE, hole, {}},
      {"a 3 x 3 hole at size 2", 2, SPECKLE_FILL, hole, {}},
      {"three pixels at size 2", 2, SPECKLE_REMOVE, wide, {}},
      {"three pixels at size 3", 3, SPECKLE_REMOVE, wide, {white, white, white, white}},
      {"a pixel touching a line", 2, SPECKLE_REMOVE, joined, {}},
      {"a speck on the first line", 1, SPECKLE_REMOVE, firstLine, {white, white, white}},
  };
  for (const Case& c : cases) {
    for (int form : {CI_FORM_PACKED, CI_FORM_RUNS}) {
      SCOPED_TRACE(std::string(c.name) + (form == CI_FORM_RUNS ? ", run-length" : ", packed"));
      const Despeckled d = Despeckle(c.image, form, c.size, c.flags);
      EXPECT_EQ(c.expected.empty() ? c.image : c.expected, d.rows);
      EXPECT_EQ(-1, d.end);
    }
  }
}

// The rule on pixels, one row after the other: the row's runs of at most n
// pixels against the row above, the n rows from it down and the row below
// them, with white rows after the image and white past its right end.
Image Reference(Image g, int n, int flags) {
  const int height = static_cast<int>(g.size());
  const int64_t width = static_cast<int64_t>(g.front().size());
  for (int i = 0; i <= n; ++i) g.push_back(std::string(static_cast<size_t>(width), '.'));
  auto at = [&](int row, int64_t x) {
    return row < 0 || x >= width ? '.' : g[static_cast<size_t>(row)][static_cast<size_t>(x)];
  };
  enum { kClear, kInside, kEdge };
  auto meets = [&](int row, int64_t left, int64_t right, char speck) {
    if (at(row, left) == speck || at(row, right) == speck) return kEdge;
    for (int64_t x = left + 1; x < right; ++x)
      if (at(row, x) == speck) return kInside;
    return kClear;
  };
  for (int r = 0; r < height; ++r) {
    std::string& line = g[static_cast<size_t>(r)];
    for (int64_t x = 0; x < width;) {
      const char colour = line[static_cast<size_t>(x)];
      const int64_t c = x;
      while (x < width && line[static_cast<size_t>(x)] == colour) ++x;
      if (!(flags & (colour == '#' ? SPECKLE_REMOVE : SPECKLE_FILL)) || x - c > n) continue;
      for (int64_t left = c, right = x;;) {
        const int64_t edge = left > 0 ? left - 1 : 0;
        if (meets(r - 1, edge, right, colour) != kClear) break;
        int rows = -1;
        bool small = false;
        for (int j = 0; j < n && rows < 0 && !small; ++j) {
          const int m = meets(r + j, edge, right, colour);
          if (m == kClear) rows = j;
          if (m == kEdge) small = true;
        }
        if (!small) {
          if (rows < 0 && meets(r + n, edge, right, colour) != kClear) break;
          if (rows < 0) rows = n;
          for (int j = 0; j < rows; ++j)
            for (int64_t p = left; p <= right && p < width; ++p)
              if (g[static_cast<size_t>(r + j)][static_cast<size_t>(p)] == colour)
                g[static_cast<size_t>(r + j)][static_cast<size_t>(p)] = colour == '#' ? '.' : '#';
          break;
        }
        const int64_t oldLeft = left, oldRight = right;
        if (left > 0) --left;
        if (right < width) ++right;
        if ((left == oldLeft && right == oldRight) || right - left > n) break;
      }
    }
  }
  g.resize(static_cast<size_t>(height));
  return g;
}

// Random images of blobs and noise against the pixel rule, in both forms.
TEST_F(SpeckleTest, MatchesThePixelRuleOnRandomImages) {
  std::mt19937 random(19);
  for (int round = 0; round < 300; ++round) {
    const int width = 1 + static_cast<int>(random() % 40), height = 1 + static_cast<int>(random() % 12);
    const int n = static_cast<int>(random() % 5), flags = 1 + static_cast<int>(random() % 3);
    const int density = static_cast<int>(random() % 60);
    Image image(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (std::string& row : image)
      for (char& px : row) px = static_cast<int>(random() % 100) < density ? '#' : '.';
    for (int blob = static_cast<int>(random() % 3); blob > 0; --blob) {
      const int x0 = static_cast<int>(random() % width), y0 = static_cast<int>(random() % height);
      const int w = 1 + static_cast<int>(random() % 6), h = 1 + static_cast<int>(random() % 6);
      const char ink = random() % 2 ? '#' : '.';
      for (int y = y0; y < std::min(height, y0 + h); ++y)
        for (int x = x0; x < std::min(width, x0 + w); ++x) image[static_cast<size_t>(y)][static_cast<size_t>(x)] = ink;
    }
    const Image expected = Reference(image, n, flags);
    for (int form : {CI_FORM_PACKED, CI_FORM_RUNS}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " size " << n << " flags " << flags << " form "
                                        << form);
      // A packed line holds whole bytes: its padding pixels are white.
      Image in = image, want = expected;
      if (form == CI_FORM_PACKED) {
        const size_t padded = (static_cast<size_t>(width) + 7) / 8 * 8;
        for (std::string& row : in) row.resize(padded, '.');
        want = Reference(in, n, flags);
      }
      const Despeckled d = Despeckle(in, form, n, flags);
      ASSERT_EQ(want, d.rows);
    }
  }
}

// Line k is handed out by the call with line k + n + 1; the n + 1 last ones
// by the flush calls, then -1, and -1 again.
TEST_F(SpeckleTest, DelayLineAndFlush) {
  Image image;
  for (int k = 0; k < 9; ++k) image.push_back(std::string(k, '.') + std::string(12, '#') + std::string(20 - k, '.'));
  for (int n : {0, 1, 2, 3}) {
    for (int form : {CI_FORM_PACKED, CI_FORM_RUNS}) {
      SCOPED_TRACE("size " + std::to_string(n) + (form == CI_FORM_RUNS ? ", run-length" : ", packed"));
      const Despeckled d = Despeckle(image, form, n, SPECKLE_REMOVE);
      for (int k = 0; k < 9; ++k) {
        if (k < n + 1) {
          EXPECT_EQ(0, d.results[static_cast<size_t>(k)]) << k;
        } else {
          EXPECT_GT(d.results[static_cast<size_t>(k)], 0) << k;
        }
      }
      EXPECT_EQ(image, d.rows);
      EXPECT_EQ(n + 1, d.flushes);
      EXPECT_EQ(-1, d.end);
      uint8_t out[8];
      const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, form);
      EXPECT_EQ(-1, speckle_line(out, 8, nullptr, &desc, 0, n, SPECKLE_REMOVE));
    }
  }
}

TEST_F(SpeckleTest, ShortImageComesOutWhole) {
  const Image image = {"..######", "..######"};
  const Despeckled d = Despeckle(image, CI_FORM_PACKED, 5, SPECKLE_REMOVE);
  EXPECT_EQ((std::vector<int>{0, 0}), d.results);
  EXPECT_EQ(image, d.rows);
  EXPECT_EQ(2, d.flushes);
}

TEST_F(SpeckleTest, LargerSizeLengthensTheDelay) {
  const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  Bytes out(64);
  std::vector<int> results;
  std::vector<std::string> rows;
  for (int k = 0; k < 10; ++k) {
    const std::string row = std::string(k, '.') + "##########" + std::string(14 - k, '.');
    const Bytes line = PackedRow(row);
    const int size = k < 4 ? 1 : 3;
    const int n = speckle_line(out.data(), 64, line.data(), &desc, 3, size, SPECKLE_REMOVE);
    results.push_back(n);
    if (n > 0) rows.push_back(RowOfPacked(out.data(), 24));
  }
  // Lines 0 and 1 leave with lines 2 and 3; at line 4 the delay line grows
  // to 3 and two calls hand nothing out.
  EXPECT_EQ((std::vector<int>{0, 0, 3, 3, 0, 0, 3, 3, 3, 3}), results);
  int flushes = 0;
  for (int n; flushes < kMostFlushes && (n = speckle_line(out.data(), 64, nullptr, &desc, 0, 3, SPECKLE_REMOVE)) > 0;
       ++flushes)
    rows.push_back(RowOfPacked(out.data(), 24));
  EXPECT_EQ(4, flushes);
  ASSERT_EQ(10u, rows.size());
  for (int k = 0; k < 10; ++k) EXPECT_EQ(std::string(k, '.') + "##########" + std::string(14 - k, '.'), rows[k]);
}

TEST_F(SpeckleTest, OutputTooSmallIsRefusedAndKept) {
  const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  const Image image = {"..####..........", "..####..........", ".......#........", "................"};
  Bytes out(64, kCanary);
  std::vector<std::string> rows;
  for (const std::string& row : image) {
    const Bytes line = RunRow(row);
    const int length = static_cast<int>(line.size());
    std::fill(out.begin(), out.end(), kCanary);
    int n = speckle_line(out.data(), 2, line.data(), &desc, length, 1, SPECKLE_REMOVE);
    if (n == kTooComplex) {
      EXPECT_EQ(kCanary, out[2]);
      n = speckle_line(out.data(), 64, line.data(), &desc, length, 1, SPECKLE_REMOVE);
    }
    ASSERT_GE(n, 0);
    if (n > 0) rows.push_back(RowOfRuns(out.data(), n));
  }
  for (int n; (n = speckle_line(out.data(), 64, nullptr, &desc, 0, 1, SPECKLE_REMOVE)) > 0;)
    rows.push_back(RowOfRuns(out.data(), n));
  EXPECT_EQ((Image{image[0], image[1], std::string(16, '.'), image[3]}), rows);
}

// The storage of the delay line is max(64 KiB, n x 4096) bytes of
// run-length lines: two lines of 40000 alternating pixels do not fit.
TEST_F(SpeckleTest, TooComplexForTheStorage) {
  const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  const Bytes line(5000, 0x55);
  Bytes out(5000);
  EXPECT_EQ(0, speckle_line(out.data(), 5000, line.data(), &desc, 5000, 2, SPECKLE_REMOVE));
  EXPECT_EQ(kTooComplex, speckle_line(out.data(), 5000, line.data(), &desc, 5000, 2, SPECKLE_REMOVE));
}

// The speckle size is capped at 4096 (a delay line of 16 MiB): a larger
// size is refused as a memory error, at the first line (nothing is held) and
// when it would lengthen the delay line of an image under way (the lines held
// stay and come out).
TEST_F(SpeckleTest, SizeAboveTheCapIsAMemoryError) {
  constexpr int kCap = 4096;
  const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  const uint8_t line[2] = {0xFF, 0xFF};
  uint8_t out[8];
  const int kNoMemory = ci_err(CI_E_MEMORY);
  for (int size : {kCap + 1, INT_MAX}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(kNoMemory, speckle_line(out, 8, line, &desc, 2, size, SPECKLE_REMOVE));
    EXPECT_EQ(-1, speckle_line(out, 8, nullptr, &desc, 0, size, SPECKLE_REMOVE)) << "nothing was held";
  }
  EXPECT_EQ(0, speckle_line(out, 8, line, &desc, 2, kCap, SPECKLE_REMOVE)) << "the cap itself is taken";
  im_filters_reset(0x01);

  EXPECT_EQ(0, speckle_line(out, 8, line, &desc, 2, 1, SPECKLE_REMOVE));
  EXPECT_EQ(kNoMemory, speckle_line(out, 8, line, &desc, 2, kCap + 1, SPECKLE_REMOVE));
  int flushes = 0;
  while (flushes < kMostFlushes && speckle_line(out, 8, nullptr, &desc, 0, 1, SPECKLE_REMOVE) > 0) ++flushes;
  EXPECT_EQ(1, flushes) << "the line held before the refused size comes out";
}

// A line of more run bytes than a fixed 128 KiB line buffer held goes
// through the given, previous and output lines, in both forms.
TEST_F(SpeckleTest, LongRunLengthLinesPassThrough) {
  const int width = 150000;
  const Bytes packed(width / 8, 0x55);
  Bytes runs(width);
  for (int i = 0; i < width; ++i) runs[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 2 ? 0x81 : 0x01);
  for (int form : {CI_FORM_PACKED, CI_FORM_RUNS}) {
    SCOPED_TRACE(form);
    const ci_pixdesc desc = Desc(CI_KIND_BILEVEL, form);
    const Bytes& line = form == CI_FORM_RUNS ? runs : packed;
    const Bytes white = form == CI_FORM_RUNS ? RunRow(std::string(width, '.')) : Bytes(width / 8, 0xFF);
    const int capacity = static_cast<int>(line.size()) + (form == CI_FORM_RUNS ? 1 : 0);
    Bytes out(static_cast<size_t>(capacity) + 1, kCanary);
    // Size 60 gives the storage room for the line and 59 white ones; hole
    // filling finds nothing to fill under a white line.
    EXPECT_EQ(0,
              speckle_line(out.data(), capacity, line.data(), &desc, static_cast<int>(line.size()), 60, SPECKLE_FILL));
    int handed = 0;
    for (int k = 0; k < 70; ++k) {
      const int n =
          speckle_line(out.data(), capacity, white.data(), &desc, static_cast<int>(white.size()), 60, SPECKLE_FILL);
      ASSERT_GE(n, 0) << k;
      if (n > 0 && handed++ == 0) {
        ASSERT_EQ(static_cast<int>(line.size()), n);
        EXPECT_EQ(line, Bytes(out.begin(), out.begin() + n));
        if (form == CI_FORM_RUNS) {
          EXPECT_EQ(0, out[static_cast<size_t>(n)]);
        }
        EXPECT_EQ(kCanary, out[static_cast<size_t>(capacity)]);
      }
    }
    EXPECT_EQ(10, handed);
    im_filters_reset(0x01);
  }
}

TEST_F(SpeckleTest, RefusesGreyAndStartsAgainAfterReset) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  const ci_pixdesc packed = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  uint8_t out[8];
  const uint8_t line[2] = {0xFF, 0x00};
  EXPECT_EQ(ci_err(CI_E_HEADER), speckle_line(out, 8, line, &grey, 2, 1, SPECKLE_REMOVE));
  EXPECT_EQ(0, speckle_line(out, 8, line, &packed, 2, 1, SPECKLE_REMOVE));
  im_filters_reset(0x01);
  EXPECT_EQ(-1, speckle_line(out, 8, nullptr, &packed, 0, 1, SPECKLE_REMOVE)) << "the held line went with the reset";
  EXPECT_EQ(0, speckle_line(out, 8, line, &packed, 2, 1, SPECKLE_REMOVE)) << "a new image";
  // Other bits leave the module alone.
  im_filters_reset(0xFE);
  EXPECT_EQ(0, speckle_line(out, 8, line, &packed, 2, 1, SPECKLE_REMOVE));
  EXPECT_EQ(2, speckle_line(out, 8, line, &packed, 2, 1, SPECKLE_REMOVE));
}

// ---- Despeckling on the reading channel.

// A stand-in reader of bilevel lines: the file holds "SP", the rows come
// from g_rows in the form g_form.
Image g_rows;
int g_form = CI_FORM_PACKED;

int RowsOpen(std::FILE* stream) {
  char head[2];
  if (std::fread(head, 1, 2, stream) != 2 || head[0] != 'S' || head[1] != 'P') return ci_err(CI_E_HEADER);
  return 2;
}
int RowsValid() { return 1; }
void RowsInfo(o_i* req) {
  req->width = static_cast<int32_t>(g_rows.front().size());
  req->height = static_cast<int32_t>(g_rows.size());
  req->resolution = 300;
  req->res_known = 1;
  req->image_class = CI_CLASS_BILEVEL;
  req->pixdesc = Desc(CI_KIND_BILEVEL, g_form);
}
int RowsLine(ci_io* io) {
  ci_rline* line = io->rline;
  if (io->chan->lines_done >= static_cast<int>(g_rows.size())) return -1;
  const std::string& row = g_rows[static_cast<size_t>(io->chan->lines_done)];
  const Bytes bytes = g_form == CI_FORM_RUNS ? RunRow(row) : PackedRow(row);
  if (static_cast<int>(bytes.size()) + 1 > line->capacity) return ci_err(CI_E_COMPLEX);
  std::memcpy(line->buffer, bytes.data(), bytes.size());
  line->buffer[bytes.size()] = 0;
  line->pixdesc = Desc(CI_KIND_BILEVEL, g_form);
  return static_cast<int>(bytes.size());
}
const ci_standin kRowsReader = [] {
  ci_standin s;
  s.open = RowsOpen;
  s.valid = RowsValid;
  s.info = RowsInfo;
  s.line = RowsLine;
  return s;
}();

class DespeckleReadTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    im_filters_reset(0xFF);
    ci_call_standin(CI_TYPE_CIT, &kRowsReader);
    WriteAll(Path("rows.cit"), Text("SP"));
  }
  void TearDown() override {
    im_filters_close(0xFF);
    CoreTest::TearDown();
  }
  // Every line the reading channel delivers with the despeckle options,
  // and the error that ended them.
  Image ReadAllRows(int size, int flags, int& end) {
    const o_i req = OpenRead(Path("rows.cit"), CI_TYPE_CIT);
    EXPECT_EQ(CI_HANDLE_READ, req.handle);
    int32_t words[9] = {};
    words[CI_OPT_SPECKLE_LEVEL] = size;
    words[CI_OPT_SPECKLE_PARAM] = flags;
    EXPECT_EQ(0, ci_chan_options(CI_HANDLE_READ, 1, words));
    Image rows;
    Bytes buffer(4096);
    for (int k = 0; k <= kMostLines; ++k) {
      if (k == kMostLines) {
        ADD_FAILURE() << kReaderDidNotEnd;
        break;
      }
      ci_rline line{};
      line.handle = CI_HANDLE_READ;
      line.buffer = buffer.data();
      line.capacity = static_cast<int32_t>(buffer.size());
      if (ci_read(&line) != 1) {
        end = line.error;
        break;
      }
      EXPECT_EQ(CI_KIND_BILEVEL, line.pixdesc.kind);
      EXPECT_EQ(g_form, line.pixdesc.form);
      rows.push_back(RowOf(buffer, line.length, g_form, req.width));
    }
    ci_close(CI_HANDLE_READ);
    return rows;
  }
};

TEST_F(DespeckleReadTest, ReadingChannelRemovesSpecksAndDeliversEveryLine) {
  const std::string white(20, '.');
  g_rows = {white, "...#........####....", white, "..........##........", "..........##........", white};
  const Image clean = {white, "............####....", white, "..........##........", "..........##........", white};
  for (int form : {CI_FORM_PACKED, CI_FORM_RUNS}) {
    SCOPED_TRACE(form);
    g_form = form;
    int end = 0;
    EXPECT_EQ(clean, ReadAllRows(1, SPECKLE_REMOVE, end));
    EXPECT_EQ(-1, end);
    // Size 2 takes the square too; despeckling off (level 0) takes nothing.
    Image none = clean;
    none[3] = none[4] = white;
    EXPECT_EQ(none, ReadAllRows(2, SPECKLE_REMOVE, end));
    EXPECT_EQ(g_rows, ReadAllRows(0, SPECKLE_REMOVE, end));
    EXPECT_EQ(-1, end);
  }
}

}  // namespace
}  // namespace rastra_test
