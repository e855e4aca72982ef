// What the facade writes, read by outside programs: ImageMagick converts
// CUT, PICT and CALS to netpbm with the source's pixels, and ezdxf reads
// and audits the DXF. A program not installed fails its test, named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "facade_io_support.h"

#ifndef SUITE_TEST_SOURCE_DIR
#error "SUITE_TEST_SOURCE_DIR names the module's source folder (the ezdxf script lies below it)"
#endif

namespace {

using namespace facade_io;

constexpr char kConvert[] = "/usr/bin/convert";
constexpr char kPython[] = "/usr/bin/python3";
const std::string kDxfAudit = std::string(SUITE_TEST_SOURCE_DIR) + "/classes/tests/peers/dxf_audit.py";

class FacadeMagick : public FacadeFileTest {};

TEST_F(FacadeMagick, CutPictAndCalsAreReadByImageMagickWithTheSourcesPixels) {
  ASSERT_EQ(access(kConvert, X_OK), 0) << kConvert << " (ImageMagick) is not installed";
  struct Case {
    const char* name;
    int number;
    const char* file;
    const char* coder;      // ImageMagick's reader, named before the file
    const char* subFormat;  // the stored CALS "SubFormat", or null
  } cases[] = {
      {"CUT", 5, "magick.cut", "cut", nullptr},
      {"PICT", 23, "magick.pic", "pict", nullptr},
      {"CALS type 1", 2, "magick.cal", "cals", "11"},
  };
  const Image want = BilevelImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.subFormat) rastra_settings_test::SetRegistryText("Software\\bxl\\qiv\\rastra\\CALSOptions", "SubFormat", c.subFormat);
    const std::string path = Path(c.file), pgm = Path("magick.pgm");
    unlink(pgm.c_str());
    ASSERT_TRUE(WriteThroughFacade(path, c.number, want));
    ASSERT_TRUE(RunPeer({kConvert, std::string(c.coder) + ":" + path, "-depth", "8", "pgm:" + pgm}));
    Image got;
    ASSERT_TRUE(ReadPnm(pgm, Kind::Bilevel, got));
    EXPECT_TRUE(SameImage(want, got));
    unlink(path.c_str());
  }
}

// The lines dxf_audit.py prints ("name value", "type NAME count") as a map.
std::map<std::string, int> AuditReport(const std::string& path) {
  const std::vector<uint8_t> bytes = output_test::ReadFile(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::map<std::string, int> report;
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) report[line.substr(0, space)] = std::atoi(line.c_str() + space + 1);
  }
  return report;
}

// The DXF trace of the test picture: one TRACE entity for each of its
// three black rectangles (the right edge column is one).
TEST_F(FacadeMagick, TheDxfIsReadAndAuditedByEzdxfWithoutErrors) {
  ASSERT_EQ(access(kPython, X_OK), 0) << kPython << " is not installed";
  ASSERT_EQ(suite_test::RunPeer({kPython, "-c", "import ezdxf"}, "", "", ""), 0)
      << "ezdxf is not installed for " << kPython;
  const std::string path = Path("audit.dxf"), report = Path("audit.txt");
  ASSERT_TRUE(WriteThroughFacade(path, 7, BilevelImage()));
  ASSERT_TRUE(RunPeer({kPython, kDxfAudit, path}, report));
  const std::map<std::string, int> got = AuditReport(report);
  EXPECT_EQ(got.count("errors"), 1u) << "no report from " << kDxfAudit;
  EXPECT_EQ(got.count("errors") ? got.at("errors") : -1, 0);
  const int traces = got.count("type TRACE") ? got.at("type TRACE") : 0;
  EXPECT_EQ(got.count("entities") ? got.at("entities") : -1, traces) << "only TRACE entities";
  EXPECT_EQ(traces, 3);
  unlink(path.c_str());
}

}  // namespace
