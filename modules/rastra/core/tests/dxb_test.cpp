// The DXB writer: the file's items, the options, y turned at the close,
// and the limits and failures of a writer channel.
#include "formats/trace/dxb.h"

#include "trace_test_util.h"

namespace raster_test {
namespace {

using DxbWriter = rastra_test::CoreTest;

TEST_F(DxbWriter, ItemsOfARectangle) {
  Bitmap b(40, 15);
  b.Fill(5, 3, 24, 12);
  const std::string path = Path("rect.dxb");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXB, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
  const Bytes f = ReadAll(path);
  const Dxb d = ParseDxb(f);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(std::string("AutoCAD DXB 1.0\r\n\x1a", 19), d.sentinel);
  EXPECT_EQ((Bytes{132, 0, 0, 0, 0, 129, '0', 0, 128}), Bytes(f.begin() + 19, f.begin() + 28));
  EXPECT_EQ(0, d.layer);
  EXPECT_DOUBLE_EQ(1.0 / 300, d.scale);
  ASSERT_EQ(1u, d.traces.size());
  // y after the close: lines - top index + 1 and lines - bottom index.
  EXPECT_EQ((Trace{24, 15 - 3 + 1, 5, 15 - 3 + 1, 24, 15 - 12, 5, 15 - 12}), d.traces[0]);
}

TEST_F(DxbWriter, LayerUnitSpeckleAndError) {
  Bitmap b(30, 6);
  b.at(28, 0) = 1;  // a speck
  for (int y = 0; y < 6; ++y) b.Fill(y * 3, y, y * 3 + 8, y);  // drifting 3 a line
  SetTraceOptions(CI_TYPE_DXB, 7, 1, 0, 2);
  const std::string path = Path("opts.dxb");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXB, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
  Dxb d = ParseDxb(ReadAll(path));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(7, d.layer);
  EXPECT_DOUBLE_EQ(25.4 / 300, d.scale);
  EXPECT_EQ(7u, d.traces.size());  // the speck and one band a line
  // The DXF options are a block of their own.
  SetTraceOptions(CI_TYPE_DXF, 1, 0, 4, 4);
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXB, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
  d = ParseDxb(ReadAll(path));
  EXPECT_EQ(7, d.layer);
}

TEST_F(DxbWriter, PackedLinesArriveAsRunsAndAnEmptyImageIsJustItsHead) {
  const std::string path = Path("packed.dxb");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXB, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {{0xFF, 0x00}, {0xFF, 0x00}}));
  Dxb d = ParseDxb(ReadAll(path));
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(1u, d.traces.size());
  EXPECT_EQ((Trace{15, 3, 8, 3, 15, 1, 8, 1}), d.traces[0]);
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXB, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {{0xFF}}));
  d = ParseDxb(ReadAll(path));
  EXPECT_TRUE(d.ok);
  EXPECT_TRUE(d.traces.empty());
}

TEST_F(DxbWriter, TheLineAfter32766IsRefused) {
  const std::string path = Path("tall.dxb");
  const Repeated w = WriteRepeated(path, CI_TYPE_DXB, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {0x04, 0x84}, 40000);
  EXPECT_EQ(32766, w.taken);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), w.refused);
  EXPECT_EQ(0, w.closed);
  const Dxb d = ParseDxb(ReadAll(path));
  ASSERT_EQ(1u, d.traces.size());
  EXPECT_EQ(32767, d.traces[0][1]);  // the top edge: lines + 1
  EXPECT_EQ(1, d.traces[0][5]);
}

TEST_F(DxbWriter, AFullDiskIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is missing";
  Bitmap b(16, 4);
  b.Fill(2, 0, 10, 3);
  EXPECT_EQ(ci_err(CI_E_DISK_FULL),
            WriteImage("/dev/full", CI_TYPE_DXB, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
}

}  // namespace
}  // namespace raster_test
