// The DXB reader and the trace window: our files read back, traces in any
// order and more than a window holds, a line that needs more traces than
// the window has, refused and damaged files, and the temporary control
// file.
#include "formats/trace/dxbfr.h"

#include <dirent.h>

#include <random>

#include "damaged_file.h"
#include "trace_test_util.h"

namespace raster_test {
namespace {

using DxbReader = rastra_test::CoreTest;

Bitmap ReadBitmap(const std::string& path, int type, ReadResult* result = nullptr) {
  const ReadResult r = ReadImage(path, type);
  if (result) *result = r;
  return FromLines(r.lines, std::max(r.info.width, 0), std::max(r.info.height, 0));
}

// Names of the control files in the temporary folder.
std::vector<std::string> TempFiles() {
  std::vector<std::string> names;
  const char* tmp = std::getenv("TMP");
  DIR* dir = opendir(tmp ? tmp : "/tmp");
  if (!dir) return names;
  while (dirent* e = readdir(dir))
    if (std::strncmp(e->d_name, "rastra", 6) == 0) names.push_back(e->d_name);
  closedir(dir);
  return names;
}

TEST_F(DxbReader, OurRectangleReadsBack) {
  Bitmap b(40, 15);
  b.Fill(5, 3, 24, 12);
  const std::string path = Path("rect.dxb");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXB, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
  ReadResult r;
  const Bitmap got = ReadBitmap(path, CI_TYPE_DXB, &r);
  ASSERT_EQ(0, r.info.error);
  // The traced area: from column 0 to the last black one, from the first
  // black line to the picture's last line.
  EXPECT_EQ(25, r.info.width);
  EXPECT_EQ(12, r.info.height);
  EXPECT_EQ(300, r.info.resolution);
  EXPECT_EQ(0, r.info.res_known);
  EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
  EXPECT_EQ(CI_FORM_RUNS, r.info.pixdesc.form);
  // Every line of the stated height: the two white lines below the
  // rectangle too, not an image that ends with its last trace.
  ASSERT_EQ(12u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  for (size_t y = 0; y < 10; ++y) EXPECT_EQ(Runs({{true, 5}, {false, 20}, {true, 7}}), r.lines[y].bytes) << y;
  for (size_t y = 10; y < 12; ++y) EXPECT_EQ(Runs({{true, 32}}), r.lines[y].bytes) << y;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 25; ++x) EXPECT_EQ(b.at(x, y + 3), got.at(x, y)) << x << " " << y;
}

TEST_F(DxbReader, TracesInAnyOrderAndMoreThanTheWindowHolds) {
  std::mt19937 random(12345);
  struct Case {
    int traces;
    int height;  // lines the traces spread over
  } cases[] = {{3000, 600}, {1500, 200}, {1200, 40}};
  for (const Case& c : cases) {
    std::vector<Trace> traces;
    for (int i = 0; i < c.traces; ++i) {
      const int top = int(random() % unsigned(c.height)) + 5;
      const int lines = 1 + int(random() % 12u);
      const int left = int(random() % 2000u), width = int(random() % 30u);
      const int drift = int(random() % 7u) - 3;
      // y from the bottom of a picture c.height + 20 lines high.
      const int y1 = c.height + 20 - top, y3 = y1 - lines;
      traces.push_back({left + width, y1, left, y1, left + width + drift * lines, y3,
                        std::max(0, left + drift * lines), y3});
    }
    std::shuffle(traces.begin(), traces.end(), random);
    const std::string path = Path("random.dxb");
    WriteAll(path, DxbFile(traces));
    ReadResult r;
    const Bitmap got = ReadBitmap(path, CI_TYPE_DXB, &r);
    ASSERT_EQ(0, r.info.error);
    EXPECT_EQ(-1, r.end) << c.traces;
    const Bitmap want = Rasterize(traces);
    ASSERT_EQ(want.width, r.info.width);
    ASSERT_EQ(want.height, r.info.height);
    int wrong = 0;
    for (size_t i = 0; i < want.px.size(); ++i) wrong += want.px[i] != got.px[i];
    EXPECT_EQ(0, wrong) << c.traces << " traces";
  }
}

TEST_F(DxbReader, ALineCoveredByMoreTracesThanTheWindowHoldsIsRefused) {
  std::vector<Trace> traces;
  for (int i = 0; i < 1030; ++i) traces.push_back({2 * i, 20, 2 * i, 20, 2 * i, 10, 2 * i, 10});
  const std::string path = Path("full.dxb");
  WriteAll(path, DxbFile(traces));
  const ReadResult r = ReadImage(path, CI_TYPE_DXB);
  ASSERT_EQ(0, r.info.error);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(ci_err(CI_E_COMPLEX), r.end);
}

TEST_F(DxbReader, RefusedFiles) {
  const Trace t = {5, 10, 0, 10, 5, 2, 0, 2};
  const std::string path = Path("bad.dxb");
  // An unknown item code.
  WriteAll(path, DxbFile({t}, {1, 0, 0}));
  EXPECT_EQ(ci_err(CI_E_HEADER), ReadImage(path, CI_TYPE_DXB).info.error);
  // Not the sentinel of a DXB file.
  Bytes file = DxbFile({t});
  file[8] = 'X';
  WriteAll(path, file);
  EXPECT_EQ(ci_err(CI_E_HEADER), ReadImage(path, CI_TYPE_DXB).info.error);
  // No item at all.
  file = DxbFile({});
  file.resize(19);
  file.push_back(0);
  WriteAll(path, file);
  EXPECT_EQ(ci_err(CI_E_HEADER), ReadImage(path, CI_TYPE_DXB).info.error);
  // Items 128, 129, 132 and 136 are passed over.
  WriteAll(path, DxbFile({t}, {136, 1, 2, 128, 1, 2, 3, 4, 5, 6, 7, 8, 129, '1', '2', 0}));
  const ReadResult r = ReadImage(path, CI_TYPE_DXB);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(9, r.info.height);
  EXPECT_EQ(9u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  // Nothing is left in the temporary folder by the refused files.
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DxbReader, TheControlFileIsTemporaryAndOneFilesIndexServesNoOther) {
  const std::string a = Path("a.dxb"), b = Path("b.dxb");
  WriteAll(a, DxbFile({{7, 12, 0, 12, 7, 2, 0, 2}}));
  WriteAll(b, DxbFile({{3, 6, 1, 6, 3, 1, 1, 1}}));
  // A probe parses file a and keeps its index; file b is still read as b.
  EXPECT_EQ(1, ci_probe_file(a.c_str(), CI_TYPE_DXB));
  {
    OpenedImage image(b, CI_TYPE_DXB);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(4, image.info().width);
    EXPECT_EQ(5, image.info().height);
    EXPECT_EQ(1u, TempFiles().size());
    // Going back rewinds and keeps the index.
    Line line;
    ASSERT_EQ(0, image.SeekRead(3, line));
    ASSERT_EQ(0, image.SeekRead(0, line));
    EXPECT_EQ(Runs({{true, 1}, {false, 3}, {true, 4}}), line.bytes);
    EXPECT_EQ(1u, TempFiles().size());
  }
  EXPECT_TRUE(TempFiles().empty());
}

// A drawing ends at its end item. A copy cut anywhere before it (between
// two items too) or with an item code spoiled is refused at the open with
// an error of its own, never read as the drawing of the items before the
// damage; nothing is left in the temporary folder.
TEST_F(DxbReader, DamagedDrawingsAreRefused) {
  const std::vector<Trace> traces = {
      {9, 30, 2, 30, 9, 20, 2, 20}, {20, 18, 12, 18, 24, 5, 12, 5}, {40, 12, 33, 12, 40, 2, 30, 2}};
  const Bytes whole = DxbFile(traces);
  // The sentinel (19 bytes), the block base (5) and the layer (3), then
  // the trace items of 17 bytes and the end item.
  const size_t layer = 24, first = 27, second = first + 17;
  ASSERT_EQ(whole[layer], 129);
  ASSERT_EQ(whole[first], 9);
  ASSERT_EQ(whole.size(), first + 3 * 17 + 1);
  struct Case {
    Damaged copy;
    int error;
  };
  const Case cases[] = {
      {{"cut inside the sentinel", CutTo(whole, 10)}, ci_err(CI_E_HEADER)},
      {{"cut inside the layer name", CutTo(whole, layer + 2)}, ci_err(CI_E_CORRUPT)},
      {{"cut inside the first trace", CutTo(whole, first + 9)}, ci_err(CI_E_CORRUPT)},
      {{"cut between two traces", CutTo(whole, second)}, ci_err(CI_E_CORRUPT)},
      {{"cut inside the last trace", CutTo(whole, whole.size() - 2)}, ci_err(CI_E_CORRUPT)},
      {{"cut one byte short of the end: no end item", CutTo(whole, whole.size() - 1)}, ci_err(CI_E_CORRUPT)},
      {{"an item code spoiled", Spoiled(whole, second, 1, 0x55)}, ci_err(CI_E_HEADER)},
      {{"the end item spoiled", Spoiled(whole, whole.size() - 1, 1, 0x55)}, ci_err(CI_E_HEADER)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy.what);
    WriteAll(Path("d.dxb"), c.copy.bytes);
    const DamagedRead r = ReadDamaged(Path("d.dxb"), CI_TYPE_DXB);
    EXPECT_TRUE(DamageReported(r));
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(c.error, r.openError);
    EXPECT_TRUE(TempFiles().empty());
  }
  // The whole file is read to its height.
  WriteAll(Path("whole.dxb"), whole);
  const DamagedRead r = ReadDamaged(Path("whole.dxb"), CI_TYPE_DXB);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(29, r.height);
  EXPECT_EQ(29, r.delivered);
  EXPECT_EQ(-1, r.end);
}

}  // namespace
}  // namespace raster_test
