// The DXF writer: the file's text, the values rewritten as real numbers in
// their ten characters, the unit, and ezdxf reading our files.
#include "formats/trace/dxf.h"

#include <sstream>

#include "trace_test_util.h"

namespace raster_test {
namespace {

using DxfWriter = rastra_test::CoreTest;

TEST(DxfValue, TenCharactersWithPrecisionByMagnitude) {
  // Decimals give way as the whole part grows: six below 1000, five from 1000, four from 10000,
  // with blanks filling what is left of the ten characters. The last case rounds across such a
  // step: 9999.9999996 with five decimals would print as 10000.00000, eleven characters, so the
  // rounded size has to decide.
  const std::pair<double, const char*> cases[] = {
      {1234.5, "1234.50000"}, {1.0 / 300, "0.003333  "}, {0, "0.000000  "},      {999.25, "999.250000"},
      {12345.25, "12345.2500"}, {25.4 / 300 * 100, "8.466667  "}, {9999.9999996, "10000.0000"},
  };
  for (const auto& [value, text] : cases) {
    // Ten characters and the terminating zero that EXPECT_STREQ relies on.
    char out[11];
    dxf_format_value(value, out);
    EXPECT_STREQ(text, out) << value;
  }
}

// Splits at CR LF pairs only, so a lone CR or LF stays in its line and spoils the comparison. A
// final CR LF adds no empty entry.
std::vector<std::string> SplitLines(const Bytes& f) {
  std::vector<std::string> lines;
  std::string text(f.begin(), f.end());
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      // Leaving here matters: npos + 2 wraps round to 1, and the loop would start over from the
      // second character.
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST_F(DxfWriter, TheFileOfARectangle) {
  Bitmap b(40, 15);
  b.Fill(5, 3, 24, 12);
  const std::string path = Path("rect.dxf");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXF, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
  const Bytes f = ReadAll(path);
  ASSERT_GE(f.size(), 2u);
  // Checked apart, since SplitLines returns the same list whether or not the last line is
  // terminated.
  EXPECT_EQ('\n', f.back());
  // The whole file is compared, so an extra or missing group fails too. The corners go right
  // before left, first for the top edge, then for the bottom one.
  const std::vector<std::string> want = {
      "0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "SECTION", "2", "TABLES", "0", "ENDSEC",
      "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES",
      "0", "TRACE", "8", "0",
      // x 24 and 5, y 15 - 2 and 15 - 12, in inches at 300 dots per inch.
      "10", "0.080000  ", "20", "0.043333  ", "11", "0.016667  ", "21", "0.043333  ",
      "12", "0.080000  ", "22", "0.010000  ", "13", "0.016667  ", "23", "0.010000  ",
      "0", "ENDSEC", "0", "EOF"};
  EXPECT_EQ(want, SplitLines(f));
}

TEST_F(DxfWriter, MillimetresAndTheLayer) {
  Bitmap b(40, 15);
  b.Fill(5, 3, 24, 12);
  // Layer 3 and millimetres, set before the write that uses them. A pixel is then 25.4 / 300 mm,
  // so 24 pixels give 2.032.
  SetTraceOptions(CI_TYPE_DXF, 3, 1, 4, 4);
  const std::string path = Path("mm.dxf");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXF, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
  const std::vector<std::string> lines = SplitLines(ReadAll(path));
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ("3", lines[25]);
  EXPECT_EQ("2.032000  ", lines[27]);  // 24 pixels
  EXPECT_EQ("1.100667  ", lines[29]);  // 13 pixels
}

TEST_F(DxfWriter, ManyTracesAreRewrittenAcrossTheFlushes) {
  // About 2000 traces: more text than the rewrite gathers at once.
  Bitmap b(4000, 9);
  for (int k = 0; k < 1000; ++k) {
    b.Fill(4 * k, 0, 4 * k + 2, 3);
    b.Fill(4 * k, 5, 4 * k + 2, 8);
  }
  const std::string path = Path("many.dxf");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_DXF, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
  const std::vector<std::string> lines = SplitLines(ReadAll(path));
  int traces = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "TRACE") continue;
    ++traces;
    ASSERT_LT(i + 19, lines.size());
    // The eight values stand at every second line from i + 4 to i + 18, after the layer pair and
    // the first group code. A value missed or cut where two portions of text meet would show as a
    // wrong length or a missing point.
    for (size_t v = i + 4; v < i + 20; v += 2) {
      ASSERT_EQ(10u, lines[v].size()) << i;
      ASSERT_NE(std::string::npos, lines[v].find('.')) << lines[v];
    }
  }
  EXPECT_EQ(2000, traces);
  EXPECT_EQ("EOF", lines.back());
}

TEST_F(DxfWriter, EzdxfReadsOurTracesAsWritten) {
  SUITE_NEED_PEER("/usr/bin/python3");
  const std::string script = Path("check.py");
  WriteAll(script, rastra_test::Text(
                       "import sys\n"
                       "try:\n"
                       "    import ezdxf\n"
                       "except ImportError:\n"
                       "    print('NOEZDXF')\n"
                       "    sys.exit(0)\n"
                       "doc = ezdxf.readfile(sys.argv[1])\n"
                       "auditor = doc.audit()\n"
                       "for e in doc.modelspace():\n"
                       "    if e.dxftype() != 'TRACE':\n"
                       "        print('OTHER', e.dxftype())\n"
                       "        continue\n"
                       "    p = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3]\n"
                       "    print('TRACE', e.dxf.layer, ' '.join('%.6f %.6f' % (v[0], v[1]) for v in p))\n"
                       "print('ERRORS', len(auditor.errors))\n"));
  Bitmap b(60, 20);
  b.Fill(5, 3, 24, 12);
  // The left edge moves one pixel a line and the right edge two, both steadily, so a single trace
  // holds the whole shape.
  for (int y = 0; y < 6; ++y) b.Fill(30 + y, 10 + y, 40 + 2 * y, 10 + y);
  const std::string dxf = Path("ours.dxf"), out = Path("out.txt"), err = Path("err.txt");
  ASSERT_EQ(0, WriteImage(dxf, CI_TYPE_DXF, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), b.Lines()));
  ASSERT_EQ(0, RunPeer({"/usr/bin/python3", script, dxf}, "", out, err)) << TextOf(err);
  const std::string report = TextOf(out);
  // The script exits with 0 when the import fails, so only its output tells that case from a real
  // reading.
  ASSERT_EQ(report.find("NOEZDXF"), std::string::npos) << "ezdxf is not installed";
  // The corners as our file holds them, entity for entity.
  std::vector<std::string> expected;
  const std::vector<std::string> lines = SplitLines(ReadAll(dxf));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "TRACE") continue;
    std::string row = "TRACE " + lines[i + 2];
    for (size_t v = i + 4; v < i + 20; v += 2) {
      char text[32];
      // Both sides print six decimals, so the padding blanks and the parsing of the numbers make
      // no difference to the comparison.
      std::snprintf(text, sizeof text, " %.6f", std::atof(lines[v].c_str()));
      row += text;
    }
    expected.push_back(row);
  }
  std::vector<std::string> got;
  std::istringstream in(report);
  std::string errors;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("TRACE", 0) == 0) got.push_back(line);
    if (line.rfind("OTHER", 0) == 0) ADD_FAILURE() << line;
    if (line.rfind("ERRORS", 0) == 0) errors = line;
  }
  EXPECT_EQ(expected, got);
  // The expected rows come from the file itself, so two empty lists would agree; the count ties
  // them to the two shapes drawn.
  EXPECT_EQ(2u, got.size());
  // Stays empty, and fails, if the script ended before its last line.
  EXPECT_EQ("ERRORS 0", errors);
}

}  // namespace
}  // namespace raster_test
