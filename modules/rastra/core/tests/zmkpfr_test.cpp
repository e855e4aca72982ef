// The Zmkp plot file reader: the header's resolutions and width, rows scaled
// from the plotter's base resolution, headers it cannot divide by, rows that
// run past the width or lose their closing 0, and the writer's files read
// back.
#include "formats/runlength/zmkpfr.h"

#include "option_words_util.h"
#include "raster_test_util.h"
#include "formats/runlength/zmkp.h"

namespace raster_test {
namespace {

using rastra_test::SetOptionWords;
using rastra_test::SetScale;

// A plot file header.
struct Head {
  int32_t base = 20320, resolution = 20000, pixels = 16, rows = 1;
  uint8_t flag = 0;
  uint32_t size = 48, unit = 100;
};

void PutLe32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

Bytes HeaderOf(const Head& h) {
  Bytes b(zmkp_header_size, 0);
  for (int i = 0; i < 4; ++i) b[i] = 0x80;
  std::memcpy(b.data() + 4, "BRIXAL", 6);
  b[11] = h.flag;
  PutLe32(b, 12, h.size);
  PutLe32(b, 16, h.unit);
  PutLe32(b, 20, uint32_t(h.base));
  PutLe32(b, 24, uint32_t(h.resolution));
  PutLe32(b, 28, uint32_t(h.pixels));
  PutLe32(b, 32, uint32_t(h.rows));
  PutLe32(b, 36, 1);
  return b;
}

// A file of the header and the rows, each with its closing 0.
Bytes FileOf(const Head& h, const std::vector<Bytes>& rows) {
  Bytes f = HeaderOf(h);
  for (const Bytes& r : rows) {
    f.insert(f.end(), r.begin(), r.end());
    f.push_back(0);
  }
  return f;
}

// One byte a pixel (1 white) of a run-length line.
Bytes Pixels(const Bytes& runs) {
  Bytes px;
  for (uint8_t b : runs) {
    if (b == 0) break;
    px.insert(px.end(), b & 0x7F, uint8_t(b >> 7));
  }
  return px;
}

Bytes PixelRuns(std::initializer_list<std::pair<bool, int>> runs) { return Pixels(Runs(runs)); }

class ZmkpRead : public rastra_test::CoreTest {
 protected:
  std::string Write(const Bytes& file) {
    const std::string path = Path("plot.bxn");
    WriteAll(path, file);
    return path;
  }
};

TEST_F(ZmkpRead, RowsAreScaledFromTheBaseResolution) {
  // 4000 pixels at 400 dpi read at 300 dpi: 3000 pixels, every run edge at
  // three quarters of its place.
  Head h;
  h.base = 40000;
  h.resolution = 30000;
  h.pixels = 4000;
  h.rows = 2;
  const std::string path = Write(FileOf(h, {Runs({{true, 400}, {false, 800}, {true, 2800}}), Runs({{false, 4}})}));
  const ReadResult r = ReadImage(path, CI_TYPE_ZMKP);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(300, r.info.resolution);
  EXPECT_EQ(1, r.info.res_known);
  EXPECT_EQ(3000, r.info.width);
  EXPECT_EQ(2, r.info.height);
  EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
  EXPECT_EQ(CI_KIND_BILEVEL, r.info.pixdesc.kind);
  EXPECT_EQ(CI_FORM_RUNS, r.info.pixdesc.form);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  EXPECT_EQ(PixelRuns({{true, 300}, {false, 600}, {true, 2100}}), Pixels(r.lines[0].bytes));
  // A row shorter than the width is white to its end.
  EXPECT_EQ(PixelRuns({{false, 3}, {true, 2997}}), Pixels(r.lines[1].bytes));
  for (const Line& l : r.lines) EXPECT_EQ(CI_FORM_RUNS, l.desc.form);
}

TEST_F(ZmkpRead, RowsAtTheBaseResolutionAreWidenedToAMultipleOf8) {
  Head h;
  h.base = h.resolution = 20000;
  h.pixels = 13;
  h.rows = 2;
  const std::string path = Write(FileOf(h, {Runs({{false, 5}}), {}}));
  const ReadResult r = ReadImage(path, CI_TYPE_ZMKP);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(200, r.info.resolution);
  EXPECT_EQ(13, r.info.width);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(PixelRuns({{false, 5}, {true, 11}}), Pixels(r.lines[0].bytes));
  EXPECT_EQ(PixelRuns({{true, 16}}), Pixels(r.lines[1].bytes)) << "an empty row is white";
}

TEST_F(ZmkpRead, HeadersItCannotUseAreNotPlotFiles) {
  struct Case {
    const char* what;
    Head head;
    int byte10 = 0;
    uint8_t magic = 0x80;
  };
  auto with = [](auto change) {
    Head h;
    change(h);
    return h;
  };
  const Case cases[] = {
      {"base resolution 0", with([](Head& h) { h.base = 0; })},
      {"resolution 0", with([](Head& h) { h.resolution = 0; })},
      {"negative base resolution", with([](Head& h) { h.base = -20320; })},
      {"negative resolution", with([](Head& h) { h.resolution = -20000; })},
      {"no pixels a row", with([](Head& h) { h.pixels = 0; })},
      {"negative rows", with([](Head& h) { h.rows = -1; })},
      {"a resolution that scales to nothing", with([](Head& h) { h.resolution = 1; })},
      {"rows beyond the widest the reader takes", with([](Head& h) { h.pixels = 1 << 29; })},
      {"flag byte 2", with([](Head& h) { h.flag = 2; })},
      {"header size 47", with([](Head& h) { h.size = 47; })},
      {"unit 99", with([](Head& h) { h.unit = 99; })},
      {"signature without its 0", Head{}, 'X'},
      {"magic", Head{}, 0, 0x81},
  };
  for (const Case& c : cases) {
    Bytes f = FileOf(c.head, {Runs({{false, 8}})});
    f[10] = uint8_t(c.byte10);
    f[2] = c.magic;
    const o_i req = OpenRead(Write(f), CI_TYPE_ZMKP);
    EXPECT_EQ(0, req.handle) << c.what;
    EXPECT_EQ(ci_err(CI_E_HEADER), req.error) << c.what;
  }
  Head one;
  one.flag = 1;
  EXPECT_EQ(CI_HANDLE_READ, OpenRead(Write(FileOf(one, {Runs({{false, 8}})})), CI_TYPE_ZMKP).handle);
  ci_close(CI_HANDLE_READ);
  Bytes shortFile = HeaderOf(Head{});
  shortFile.pop_back();
  EXPECT_EQ(ci_err(CI_E_CORRUPT), OpenRead(Write(shortFile), CI_TYPE_ZMKP).error);
}

// A line read into a buffer of exactly `capacity` bytes followed by guard
// bytes: the read's result and error, and whether the guard is intact.
struct Guarded {
  int ok = 0, error = 0;
  Bytes line;
  bool guard_intact = true;
};

Guarded ReadGuarded(int capacity) {
  Bytes buffer(size_t(capacity) + 32, 0xEE);
  ci_rline line{};
  line.handle = CI_HANDLE_READ;
  line.buffer = buffer.data();
  line.capacity = capacity;
  Guarded g;
  g.ok = ci_read(&line);
  g.error = line.error;
  if (g.ok == 1) g.line.assign(buffer.begin(), buffer.begin() + line.length);
  for (size_t i = size_t(capacity); i < buffer.size(); ++i) g.guard_intact = g.guard_intact && buffer[i] == 0xEE;
  return g;
}

TEST_F(ZmkpRead, RunsPastTheWidthAreCutAndNothingIsWrittenPastTheBuffer) {
  Head h;
  h.base = h.resolution = 20000;
  h.pixels = 16;
  h.rows = 2;
  // Row 0 runs on for 300 run bytes past the 16 pixels; row 1 has runs of 0
  // pixels (0x80) among its runs.
  Bytes longRow = Runs({{true, 10}, {false, 100}});
  for (int i = 0; i < 300; ++i) longRow.push_back(uint8_t(i & 1 ? 0x85 : 0x05));
  const std::string path = Write(FileOf(h, {longRow, {0x80, 0x83, 0x80, 0x02}}));
  ASSERT_EQ(CI_HANDLE_READ, OpenRead(path, CI_TYPE_ZMKP).handle);
  // Two run bytes and the terminator: a buffer of 2 does not take it.
  Guarded small = ReadGuarded(2);
  EXPECT_EQ(0, small.ok);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), small.error);
  EXPECT_TRUE(small.guard_intact);
  // The row is kept for the next read.
  Guarded row0 = ReadGuarded(3);
  ASSERT_EQ(1, row0.ok) << row0.error;
  EXPECT_TRUE(row0.guard_intact);
  EXPECT_EQ(PixelRuns({{true, 10}, {false, 6}}), Pixels(row0.line));
  Guarded row1 = ReadGuarded(64);
  ASSERT_EQ(1, row1.ok) << row1.error;
  EXPECT_EQ((Bytes{0x83, 0x02, 0x8B}), row1.line) << "runs of 0 pixels dropped, white to the width";
  EXPECT_EQ(-1, ReadGuarded(64).error);
}

TEST_F(ZmkpRead, DataEndingBeforeTheImageIsACorruptedImage) {
  struct Case {
    const char* what;
    int rows;          // in the header
    bool last_closed;  // the last row keeps its 0 byte
  } cases[] = {
      {"the last row without its 0 byte", 3, false},
      {"fewer rows than the header states", 5, true},
  };
  for (const Case& c : cases) {
    Head h;
    h.base = h.resolution = 20000;
    h.pixels = 16;
    h.rows = c.rows;
    Bytes f = FileOf(h, {Runs({{false, 16}}), Runs({{true, 16}}), Runs({{false, 8}})});
    if (!c.last_closed) f.pop_back();
    ASSERT_EQ(CI_HANDLE_READ, OpenRead(Write(f), CI_TYPE_ZMKP).handle) << c.what;
    const int whole = c.last_closed ? 3 : 2;
    for (int i = 0; i < whole; ++i) EXPECT_EQ(1, ReadGuarded(64).ok) << c.what << ": row " << i;
    EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadGuarded(64).error) << c.what;
    EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadGuarded(64).error) << c.what << ": the next read too";
    // Rewound, the image reads again from its start.
    ASSERT_EQ(0, ci_seek(CI_HANDLE_READ, 0, SEEK_SET)) << c.what;
    EXPECT_EQ(PixelRuns({{false, 16}}), Pixels(ReadGuarded(64).line)) << c.what;
    ci_close(CI_HANDLE_READ);
  }
}

TEST_F(ZmkpRead, SeekPassesOverRows) {
  Head h;
  h.base = 40000;
  h.resolution = 20000;
  h.pixels = 64;
  h.rows = 5;
  std::vector<Bytes> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(Runs({{true, 8 * i + 2}, {false, 4}}));
  OpenedImage image(Write(FileOf(h, rows)), CI_TYPE_ZMKP);
  ASSERT_TRUE(image.ok());
  Line line;
  ASSERT_EQ(0, image.SeekRead(3, line));
  EXPECT_EQ(PixelRuns({{true, 13}, {false, 2}, {true, 17}}), Pixels(line.bytes));
  ASSERT_EQ(0, image.SeekRead(1, line));
  EXPECT_EQ(PixelRuns({{true, 5}, {false, 2}, {true, 25}}), Pixels(line.bytes));
  EXPECT_EQ(-1, image.Seek(6));
}

// The writer's file read back: the rows as many as the lines, the width
// back to the image's; a pixel may move by the two scalings only next to a
// run edge of the source.
TEST_F(ZmkpRead, TheWritersFilesReadBack) {
  constexpr int kWidth = 2000, kLines = 24;
  std::vector<Bytes> source;
  for (int y = 0; y < kLines; ++y)
    source.push_back(Runs({{true, 100 + 13 * y}, {false, 500}, {true, 700 - 13 * y}, {false, 40}, {true, 660}}));
  struct Case {
    int high;       // option word 4
    int tolerance;  // pixels from a source edge
  } cases[] = {{0, 2}, {1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high ? "400 dpi" : "200 dpi");
    SetOptionWords(CI_TYPE_ZMKP, {0, 0, 0, c.high});
    SetScale(10000);
    const std::string path = Path("round.bxn");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_ZMKP, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), source));
    const ReadResult r = ReadImage(path, CI_TYPE_ZMKP);
    ASSERT_EQ(0, r.info.error);
    EXPECT_EQ(c.high ? 400 : 200, r.info.resolution);
    EXPECT_EQ(kWidth, r.info.width);
    ASSERT_EQ(size_t(kLines), r.lines.size());
    EXPECT_EQ(-1, r.end);
    for (int y = 0; y < kLines; ++y) {
      const Bytes want = Pixels(source[size_t(y)]);
      const Bytes got = Pixels(r.lines[size_t(y)].bytes);
      ASSERT_EQ(size_t(kWidth), got.size()) << "row " << y;
      for (int x = 0; x < kWidth; ++x) {
        if (got[size_t(x)] == want[size_t(x)]) continue;
        bool nearEdge = false;
        for (int d = -c.tolerance; d <= c.tolerance; ++d)
          nearEdge = nearEdge || (x + d > 0 && x + d < kWidth && want[size_t(x + d)] != want[size_t(x + d - 1)]);
        EXPECT_TRUE(nearEdge) << "row " << y << " pixel " << x;
      }
    }
  }
}

}  // namespace
}  // namespace raster_test
