// What the three printer-language writers (raster transfer language, PCL,
// HP-GL) share: rows of long images past the products that 32 bits hold,
// write failures reported (a full disk at the close, a stalled queue at the
// first line, after which the next image starts clean), rows too wide to
// hold refused, and empty lines kept as white rows.
#include "pf/spooler.h"
#include "printer_test_util.h"

namespace rastra_test {
namespace {

using namespace printer_test;
using raster_test::WriteImage;

struct Writer {
  const char* name;
  int type;
};
const Writer kWriters[] = {{"rtl", CI_TYPE_RTL}, {"pcl", CI_TYPE_PCL}, {"hpgl", CI_TYPE_HPGL_PLOTTER}};

// The rows an output holds: raster transfers, or HP-GL rows started with PA.
size_t RowsOf(int type, const Bytes& out) {
  if (type == CI_TYPE_HPGL_PLOTTER) {
    const std::string text = Str(out);
    size_t n = 0;
    for (size_t at = text.find(";PA"); at != std::string::npos; at = text.find(";PA", at + 1)) ++n;
    return n;
  }
  return DecodeRaster(out).rows.size();
}

class PrinterLangTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetWords(CI_TYPE_HPGL_PLOTTER, {1, 0, 5});  // origin 0
  }
  void TearDown() override {
    PfSpoolerSetJobLimitForTesting(-1);
    CoreTest::TearDown();
  }
};

TEST_F(PrinterLangTest, LongImagesKeepEveryRowPastThe32BitProduct) {
  // Line 214749 x 10000 is beyond 32 bits: every line still has its row.
  const int lines = 214760;
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    const std::string path = Path(std::string("long.") + w.name);
    ASSERT_TRUE(OpenWrite(path, w.type, lines));
    Bytes black = {0x7F};
    ci_line line = WriteLine(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), black);
    for (int i = 0; i < lines; ++i) ASSERT_EQ(1, ci_write(&line)) << "line " << i << ": " << line.error;
    ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
    const Bytes out = ReadAll(path);
    EXPECT_EQ(size_t(lines), RowsOf(w.type, out));
    if (w.type == CI_TYPE_HPGL_PLOTTER) {
      EXPECT_NE(std::string::npos, Str(out).find("PA214759,0;PD;SP;"));
    }
  }
}

TEST_F(PrinterLangTest, AFullDiskIsReportedByTheClosingCall) {
  // The rows fit the stream's buffer; they reach the disk at the close.
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(OpenWrite("/dev/full", w.type, 2));
    Bytes black = {0x00, 0xF0};
    ci_line line = WriteLine(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), black);
    ASSERT_EQ(1, ci_write(&line)) << line.error;
    ASSERT_EQ(1, ci_write(&line)) << line.error;
    EXPECT_EQ(ci_err(CI_E_DISK_FULL), ci_close(CI_HANDLE_WRITE));
  }
}

TEST_F(PrinterLangTest, AStalledQueueFailsTheFirstLineAndTheNextImageStartsClean) {
  const std::string spool = Path("spool");
  std::filesystem::create_directories(spool);
  setenv("PF_SPOOL_RECORD", spool.c_str(), 1);
  SetWords(CI_TYPE_RTL, {0, 300, 3, 0, 0});
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    PfSpoolerSetJobLimitForTesting(8);
    ASSERT_TRUE(OpenWrite("Plotter", w.type, 1, CI_SINK_QUEUE));
    Bytes black = {0x0F};
    ci_line line = WriteLine(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), black);
    EXPECT_EQ(0, ci_write(&line));
    EXPECT_EQ(ci_err(CI_E_DISK_FULL), line.error);
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));  // no line was written: no closing call
    EXPECT_EQ(0, PfSpoolerOpenHandles());
    PfSpoolerSetJobLimitForTesting(-1);
    // The same image again, to a file, is whole: a header, one row of
    // pixels 0 to 3 (ink 0xF0, its first pixel already inked by the mark),
    // the end.
    const std::string path = Path(std::string("again.") + w.name);
    ASSERT_EQ(0, WriteImage(path, w.type, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {black}));
    const Bytes out = ReadAll(path);
    if (w.type == CI_TYPE_HPGL_PLOTTER) {
      EXPECT_EQ("PU;PA0,0;PD;PR0,3;SP;", Str(out).substr(Str(out).find("PU;PA")));
    } else {
      const Raster r = DecodeRaster(out);
      ASSERT_EQ(1u, r.rows.size());
      EXPECT_EQ(Bytes({0xF0}), r.rows[0][0]);
    }
  }
}

TEST_F(PrinterLangTest, RowsTooWideToHoldAreRefusedAtTheFirstLine) {
  // The largest scale on a 1000-byte line: rows of some 214 million bytes.
  SetScale(INT32_MAX);
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(OpenWrite(Path(std::string("wide.") + w.name), w.type, INT32_MAX));
    Bytes black(1000, 0x00);
    ci_line line = WriteLine(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), black);
    EXPECT_EQ(0, ci_write(&line));
    EXPECT_EQ(ci_err(CI_E_COMPLEX), line.error);
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  }
}

TEST_F(PrinterLangTest, EmptyLinesAreWhiteRows) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    const std::string path = Path(std::string("empty.") + w.name);
    ASSERT_TRUE(OpenWrite(path, w.type, 3));
    Bytes black = {0x0F};
    ci_line line = WriteLine(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), black);
    ASSERT_EQ(1, ci_write(&line)) << line.error;
    line.length = 0;
    ASSERT_EQ(1, ci_write(&line)) << line.error;
    line.length = 1;
    ASSERT_EQ(1, ci_write(&line)) << line.error;
    ASSERT_EQ(0, ci_close(CI_HANDLE_WRITE));
    const Bytes out = ReadAll(path);
    if (w.type == CI_TYPE_HPGL_PLOTTER) {
      EXPECT_EQ("PU;PA0,0;PD;PR0,3;PU;PA2,0;PD;PR0,3;SP;", Str(out).substr(Str(out).find("PU;PA")));
    } else {
      const Raster r = DecodeRaster(out);
      ASSERT_EQ(3u, r.rows.size());
      EXPECT_EQ(Bytes({0xF0}), r.rows[0][0]);
      EXPECT_EQ(Bytes(), r.rows[1][0]);
      EXPECT_EQ(Bytes({0xF0}), r.rows[2][0]);
    }
  }
}

}  // namespace
}  // namespace rastra_test
