// Chart files in the IT8.7/2 CGATS layout, written by hand and by
// littleCMS: our reader and littleCMS's reader give the same X, Y, Z for
// every patch.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "it8_chart.h"
#include "lcms_peer.h"
#include "temp_folder.h"

namespace it8_chart_peer_test {

#if defined(PIXTOOL_HAVE_LCMS2)

// A patch name and its place on the grid ("GS" patches on the grey-scale rows).
struct Patch {
  std::string name;
  int column, row;
};

// Lists 12 * 22 = 264 colour patches, A1 to L22, and 24 grey ones, GS0 to GS23. Grid row 13 is
// left out, as it lies between the letter rows and the grey scale.
std::vector<Patch> ChartPatches() {
  std::vector<Patch> patches;
  for (int row = 1; row <= 12; ++row)
    for (int column = 1; column <= 22; ++column)
      patches.push_back({std::string(1, static_cast<char>('A' + row - 1)) + std::to_string(column), column, row});
  for (int column = 0; column <= 23; ++column) patches.push_back({"GS" + std::to_string(column), column, 14});
  return patches;
}

// Every patch: ours (through It8FileDataGetXyz) against littleCMS's reader,
// whose own number parser may be off by an ulp from the nearest double.
void ExpectSameXyz(const std::string& text, const std::string& path) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before our
  // reader opens the path. Binary mode keeps the line ends byte for byte the same as in the text
  // littleCMS reads from memory.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  PXHANDLE cls = pxInitializeIt8Class();
  PXHANDLE ours = ocMethodAs<PxIt8CreateFn>(cls, "mCreate")(cls, path.c_str());
  ASSERT_NE(ours, nullptr);
  cmsHANDLE peer = cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()));
  ASSERT_NE(peer, nullptr) << "littleCMS cannot read:\n" << text;
  auto get = ocMethodAs<PxIt8GetXyzFn>(ours, "It8FileDataGetXyz");
  int compared = 0;
  for (const Patch& p : ChartPatches()) {
    // littleCMS decides which patches are present, since our reader also answers 1, with zeros,
    // for a grid place the file never filled.
    if (cmsIT8GetData(peer, p.name.c_str(), "XYZ_X") == nullptr) continue;  // not in this file
    double x = -1, y = -1, z = -1;
    ASSERT_EQ(get(ours, p.column, p.row, &x, &y, &z), 1) << p.name;
    // Tolerates up to 4 units in the last place, which covers the parser difference.
    EXPECT_DOUBLE_EQ(x, cmsIT8GetDataDbl(peer, p.name.c_str(), "XYZ_X")) << p.name;
    EXPECT_DOUBLE_EQ(y, cmsIT8GetDataDbl(peer, p.name.c_str(), "XYZ_Y")) << p.name;
    EXPECT_DOUBLE_EQ(z, cmsIT8GetDataDbl(peer, p.name.c_str(), "XYZ_Z")) << p.name;
    ++compared;
  }
  // Without this, a file in which littleCMS finds no patch at all would pass with nothing
  // compared.
  EXPECT_GT(compared, 0);
  cmsIT8Free(peer);
  ocDestroy(ours);
}

#endif

TEST(It8ChartPeer, FileWrittenByLittleCmsReadsTheSame) {
  // Stands outside the #if on purpose: in a build without littleCMS it fails the test, where an
  // empty body would pass.
  REQUIRE_LCMS2();
#if defined(PIXTOOL_HAVE_LCMS2)
  const char* fields[] = {"SAMPLE_ID", "XYZ_X", "XYZ_Y", "XYZ_Z", "LAB_L", "LAB_A", "LAB_B"};
  const std::vector<Patch> patches = ChartPatches();
  cmsHANDLE it8 = cmsIT8Alloc(nullptr);
  ASSERT_NE(it8, nullptr);
  cmsIT8SetSheetType(it8, "IT8.7/2");
  // littleCMS sizes its tables from the field and set counts, so each count has to be set before
  // the format or the rows that depend on it.
  cmsIT8SetPropertyDbl(it8, "NUMBER_OF_FIELDS", 7);
  for (int i = 0; i < 7; ++i) cmsIT8SetDataFormat(it8, i, fields[i]);
  cmsIT8SetPropertyDbl(it8, "NUMBER_OF_SETS", static_cast<double>(patches.size()));
  // The fixed seed repeats the same chart on each run, so a failure can be reproduced.
  std::mt19937 random(52);
  std::uniform_int_distribution<int> hundredths(0, 10000);
  for (std::size_t i = 0; i < patches.size(); ++i) {
    const int row = static_cast<int>(i);
    cmsIT8SetDataRowCol(it8, row, 0, patches[i].name.c_str());
    // Whole hundredths keep the values short in decimal. X, Y, Z and L run from 0 to 100; fields 5
    // and 6 are shifted to -50 to 50, so a draw of 1234 gives 12.34 or -37.66.
    for (int f = 1; f < 7; ++f) cmsIT8SetDataRowColDbl(it8, row, f, hundredths(random) / 100.0 - (f >= 5 ? 50 : 0));
  }
  cmsUInt32Number size = 0;
  // The first call, without a buffer, only reports the size needed; the second one fills the text.
  ASSERT_TRUE(cmsIT8SaveToMem(it8, nullptr, &size));
  std::string text(size, '\0');
  ASSERT_TRUE(cmsIT8SaveToMem(it8, text.data(), &size));
  // The reported size can include a terminating zero, which must not end up in the file, so the
  // text is cut at the first one.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  cmsIT8Free(it8);
  suite_test::TempFolder folder("it8peer");
  ExpectSameXyz(text, folder.File("lcms.it8"));
#endif
}

TEST(It8ChartPeer, FileWrittenByHandReadsTheSame) {
  REQUIRE_LCMS2();
#if defined(PIXTOOL_HAVE_LCMS2)
  // Mixes tabs and spaces, an indented row and numbers with and without decimals. The patches
  // include the corners A1 and L22 and both ends of the grey scale.
  const std::string text =
      "IT8.7/2\r\n"
      "ORIGINATOR\t\"hand\"\r\n"
      "DESCRIPTOR\t\"a few patches\"\r\n"
      "NUMBER_OF_FIELDS 7\r\n"
      "BEGIN_DATA_FORMAT\r\n"
      "SAMPLE_ID\tXYZ_X\tXYZ_Y\tXYZ_Z\tLAB_L\tLAB_A\tLAB_B\r\n"
      "END_DATA_FORMAT\r\n"
      "NUMBER_OF_SETS 5\r\n"
      "BEGIN_DATA\r\n"
      "A1\t9.21\t7.93\t5.91\t33.84\t9.32\t7.48\r\n"
      "  B7 40.5 41.25 30.125 70.3 -2.1 14.0\r\n"
      "L22\t10\t2.50\t0.3\t18.0\t50.1\t12.2\r\n"
      "GS0\t82.14\t85.37\t71.09\t94.06\t-0.27\t2.03\r\n"
      "GS23\t3.1\t3.2\t2.6\t20.6\t0.3\t0.1\r\n"
      "END_DATA\r\n";
  suite_test::TempFolder folder("it8peer");
  ExpectSameXyz(text, folder.File("hand.it8"));
#endif
}

}  // namespace it8_chart_peer_test
