// The DXF reader: our files read back in inches and millimetres, the unit
// taken from the option block, colour groups, entities it refuses, traces
// in any order, and damaged files.
#include "formats/trace/dxffr.h"

#include <random>

#include "damaged_file.h"
#include "trace_test_util.h"

namespace raster_test {
namespace {

using DxfReader = rastra_test::CoreTest;

std::string DxfText(const std::vector<Trace>& traces, double unit, bool colour = false,
                    const std::string& extraEntity = "") {
  std::string t = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
  for (const Trace& tr : traces) {
    t += "0\r\nTRACE\r\n8\r\n0\r\n";
    if (colour) t += "62\r\n5\r\n";
    const char* codes[8] = {"10", "20", "11", "21", "12", "22", "13", "23"};
    for (int i = 0; i < 8; ++i) {
      char v[32];
      std::snprintf(v, sizeof v, "%.6f", tr[size_t(i)] * unit);
      t += std::string(codes[i]) + "\r\n" + v + "\r\n";
    }
  }
  t += extraEntity;
  t += "0\r\nENDSEC\r\n0\r\nEOF\r\n";
  return t;
}

void SetUnit(int mm) { SetTraceOptions(CI_TYPE_DXF, 0, mm, 4, 4); }

TEST_F(DxfReader, OurRectangleReadsBackExactlyInEitherUnit) {
  Bitmap b(40, 15);
  b.Fill(5, 3, 24, 12);
  b.Fill(30, 4, 33, 11);
  for (int mm : {0, 1}) {
    SetUnit(mm);
    const std::string path = Path("rect.dxf");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXF, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
    const ReadResult r = ReadImage(path, CI_TYPE_DXF);
    ASSERT_EQ(0, r.info.error) << mm;
    EXPECT_EQ(34, r.info.width) << mm;
    EXPECT_EQ(12, r.info.height) << mm;
    // Every line of the stated height, the white lines below the last
    // trace too.
    ASSERT_EQ(12u, r.lines.size()) << mm;
    EXPECT_EQ(-1, r.end) << mm;
    const Bitmap got = FromLines(r.lines, 34, 12);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 34; ++x) ASSERT_EQ(b.at(x, y + 3), got.at(x, y)) << mm << ": " << x << " " << y;
  }
}

TEST_F(DxfReader, TheUnitComesFromTheOptionBlock) {
  // A millimetre file read as inches comes out 25.4 times as large.
  const std::vector<Trace> traces = {{9, 12, 2, 12, 9, 2, 2, 2}};
  const std::string path = Path("unit.dxf");
  WriteAll(path, rastra_test::Text(DxfText(traces, 25.4 / 300)));
  SetUnit(1);
  ReadResult r = ReadImage(path, CI_TYPE_DXF);
  EXPECT_EQ(10, r.info.width);
  EXPECT_EQ(11, r.info.height);
  SetUnit(0);
  r = ReadImage(path, CI_TYPE_DXF);
  EXPECT_EQ(230, r.info.width);  // 9 x 25.4, rounded, plus one
  EXPECT_EQ(304, r.info.height);
}

TEST_F(DxfReader, ColourGroupsAndTracesInAnyOrder) {
  std::mt19937 random(99);
  std::vector<Trace> traces;
  for (int i = 0; i < 1500; ++i) {
    const int top = int(random() % 150u) + 3, lines = 1 + int(random() % 9u);
    const int left = int(random() % 900u), width = int(random() % 20u);
    traces.push_back({left + width, 170 - top, left, 170 - top, left + width + 2, 170 - top - lines, left + 1,
                      170 - top - lines});
  }
  const std::string path = Path("many.dxf");
  WriteAll(path, rastra_test::Text(DxfText(traces, 1.0 / 300, true)));
  SetUnit(0);
  const ReadResult r = ReadImage(path, CI_TYPE_DXF);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(-1, r.end);
  const Bitmap want = Rasterize(traces);
  ASSERT_EQ(want.width, r.info.width);
  ASSERT_EQ(want.height, r.info.height);
  const Bitmap got = FromLines(r.lines, want.width, want.height);
  int wrong = 0;
  for (size_t i = 0; i < want.px.size(); ++i) wrong += want.px[i] != got.px[i];
  EXPECT_EQ(0, wrong);
}

TEST_F(DxfReader, OtherEntitiesAreRefused) {
  const std::vector<Trace> traces = {{9, 12, 2, 12, 9, 2, 2, 2}};
  const std::string path = Path("line.dxf");
  WriteAll(path, rastra_test::Text(DxfText(traces, 1.0 / 300, false,
                                           "0\r\nLINE\r\n8\r\n0\r\n10\r\n0.0\r\n20\r\n0.0\r\n11\r\n1.0\r\n21\r\n1.0\r\n")));
  EXPECT_EQ(ci_err(CI_E_HEADER), ReadImage(path, CI_TYPE_DXF).info.error);
  WriteAll(path, rastra_test::Text(DxfText(traces, 1.0 / 300)));
  EXPECT_EQ(0, ReadImage(path, CI_TYPE_DXF).info.error);
}

// A drawing ends at its "EOF" line. A copy cut before it (inside a TRACE
// entity, between two entities, before the end line) is refused at the
// open as damaged, never read as the drawing of the entities before the
// cut; a copy that keeps its "EOF" line is whole.
TEST_F(DxfReader, DamagedDrawingsAreRefused) {
  SetUnit(0);
  const std::vector<Trace> traces = {{9, 30, 2, 30, 9, 20, 2, 20}, {20, 18, 12, 18, 24, 5, 12, 5}};
  const std::string text = DxfText(traces, 1.0 / 300);
  const Bytes whole = rastra_test::Text(text);
  const size_t firstTrace = text.find("TRACE"), secondTrace = text.find("TRACE", firstTrace + 1);
  const size_t end = text.find("0\r\nEOF");
  ASSERT_NE(std::string::npos, secondTrace);
  ASSERT_NE(std::string::npos, end);
  struct Case {
    Damaged copy;
    int error;  // 0: the copy is whole
  };
  const Case cases[] = {
      {{"cut inside the first word", CutTo(whole, 5)}, ci_err(CI_E_HEADER)},
      {{"cut inside the first trace", CutTo(whole, firstTrace + 40)}, ci_err(CI_E_CORRUPT)},
      {{"cut between two entities", CutTo(whole, secondTrace - 3)}, ci_err(CI_E_CORRUPT)},
      {{"cut before the end line", CutTo(whole, end)}, ci_err(CI_E_CORRUPT)},
      // What is left of the word is none the reader knows.
      {{"cut inside the end line", CutTo(whole, end + 4)}, ci_err(CI_E_HEADER)},
      {{"an entity name spoiled", Spoiled(whole, secondTrace + 2, 1, 'X')}, ci_err(CI_E_HEADER)},
      {{"cut one byte short of the end: the end line kept", CutTo(whole, whole.size() - 1)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy.what);
    WriteAll(Path("d.dxf"), c.copy.bytes);
    const DamagedRead r = ReadDamaged(Path("d.dxf"), CI_TYPE_DXF);
    EXPECT_TRUE(DamageReported(r));
    if (c.error != 0) {
      EXPECT_FALSE(r.opened);
      EXPECT_EQ(c.error, r.openError);
    } else {
      EXPECT_TRUE(r.opened);
      EXPECT_EQ(29, r.height);
      EXPECT_EQ(29, r.delivered);
      EXPECT_EQ(-1, r.end);
    }
  }
}

}  // namespace
}  // namespace raster_test
