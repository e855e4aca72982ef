// What the TIFF, bitmap and JPEG output files write, read by outside
// programs (libtiff's and netpbm's converters, the JPEG library's djpeg):
// the same pixels come back (within JPEG's loss). A program not installed
// fails the test, named.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pnm_image.h"
#include "rasterformat_test_support.h"
#include "rastra_bmpoutputfile.h"
#include "rastra_jpegoutputfile.h"
#include "rastra_tiffoutputfile.h"

namespace {

using namespace rasterformat_test;
using rastra_settings_test::SetRegistryText;

bool HasTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A binary PBM (P4), PGM (P5) or PPM (P6) file as pixel values: 1 white and
// 0 black for PBM, the grey level (the green of PPM) otherwise; a file that
// does not parse is a failure and no rows.
Pixels ReadPnm(const std::string& path) {
  pnm_test::PnmImage pnm;
  Pixels rows;
  const ::testing::AssertionResult read = pnm_test::ReadPnmFile(path, pnm);
  EXPECT_TRUE(read);
  if (!read) return rows;
  EXPECT_TRUE(pnm.ByteSamples()) << path << " has more than 8 bits a sample";
  const size_t channels = static_cast<size_t>(pnm.Channels());
  for (int y = 0; y < pnm.height; ++y) {
    const uint8_t* row = pnm.data.data() + static_cast<size_t>(y) * static_cast<size_t>(pnm.RowBytes());
    Bytes pixels;
    for (int x = 0; x < pnm.width; ++x) {
      if (pnm.kind == '4')
        pixels.push_back(((row[x / 8] >> (7 - x % 8)) & 1) ? 0 : 1);
      else
        pixels.push_back(row[static_cast<size_t>(x) * channels + (channels == 3 ? 1 : 0)]);
    }
    rows.push_back(pixels);
  }
  return rows;
}

class RasterFormatPeers : public FormatTest {
 protected:
  // Runs `command` (with %in and %out replaced) and reads its PNM output.
  Pixels Convert(const std::string& command, const std::string& in) {
    const std::string out = Path("peer.pnm");
    std::string line = command;
    line.replace(line.find("%in"), 3, "'" + in + "'");
    line.replace(line.find("%out"), 4, "'" + out + "'");
    EXPECT_EQ(0, std::system((line + " 2>/dev/null").c_str())) << line;
    return ReadPnm(out);
  }
  static ReadResult AsRead(const Pixels& rows) {
    ReadResult r;
    r.rows = rows;
    return r;
  }
};

TEST_F(RasterFormatPeers, TiffFilesReadByLibtiffAndNetpbm) {
  ASSERT_TRUE(HasTool("tifftopnm")) << "tifftopnm is not installed";
  ASSERT_TRUE(HasTool("tiffinfo")) << "tiffinfo is not installed";
  struct Case {
    const char* name;
    int dataType;
    std::vector<std::pair<const char*, const char*>> options;
  } cases[] = {
      {"plain", CI_DT_PACKED, {}},
      {"g4tiles", CI_DT_PACKED, {{"BWCompression", "2"}, {"Segmentation", "2"}, {"TileWidth", "100"}}},
      {"g3motorola", CI_DT_PACKED, {{"BWCompression", "1"}, {"ByteOrder", "1"}}},
      {"greylzw", CI_DT_GREY, {{"GraytoneCompression", "4"}, {"Segmentation", "0"}}},
      {"rgbpackbits", CI_DT_RGB, {{"RGBCompression", "3"}, {"RowsPerStrip", "5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [key, value] : c.options) SetRegistryText(kStore + "TiffOptions", key, value);
    const Pixels rows = c.dataType == CI_DT_PACKED ? BilevelImage(150, 21) : GreyImage(80, 21);
    const std::string path = Path(std::string(c.name) + ".tif");
    {
      CITiffOutputFile file(c.dataType, path.c_str());
      WriteImage(file, rows, c.dataType);
    }
    EXPECT_EQ(0, std::system(("tiffinfo '" + path + "' >/dev/null 2>&1").c_str())) << "tiffinfo refuses the file";
    EXPECT_TRUE(SamePixels(rows, AsRead(Convert("tifftopnm %in > %out", path))));
    rastra_settings_test::EmptyRegistryKey(HKEY_CURRENT_USER);
  }
}

// A bilevel image of any width is written as wide as it is: ImageWidth is the
// image's width, not the whole bytes of its packed lines, and libtiff's and
// netpbm's tools read it back pixel for pixel, as does our own reader, under
// every bilevel compression.
TEST_F(RasterFormatPeers, BilevelTiffsOfEveryWidthStateTheirOwnWidth) {
  ASSERT_TRUE(HasTool("tifftopnm")) << "tifftopnm is not installed";
  ASSERT_TRUE(HasTool("tiffinfo")) << "tiffinfo is not installed";
  std::vector<int> every;
  for (int width = 1; width <= 17; ++width) every.push_back(width);
  every.push_back(1890);
  const std::vector<int> some = {1, 13, 1890};
  // Uncompressed and Group 4 at every width; Group 3, PackBits and LZW at a
  // few.
  const std::pair<const char*, const std::vector<int>*> runs[] = {
      {"0", &every}, {"2", &every}, {"1", &some}, {"3", &some}, {"4", &some}};
  for (const auto& [compression, widths] : runs) {
    SetRegistryText(kStore + "TiffOptions", "BWCompression", compression);
    for (int width : *widths) {
      SCOPED_TRACE(std::string("compression ") + compression + ", width " + std::to_string(width));
      const Pixels rows = BilevelImage(width, 6);
      const std::string path = Path("width.tif");
      {
        CITiffOutputFile file(CI_DT_PACKED, path.c_str());
        WriteImage(file, rows, CI_DT_PACKED);
      }
      const std::string info = Path("width.txt");
      ASSERT_EQ(0, std::system(("tiffinfo '" + path + "' > '" + info + "' 2>&1").c_str())) << "tiffinfo refuses it";
      const Bytes text = output_test::ReadFile(info);
      EXPECT_NE(std::string(text.begin(), text.end()).find("Image Width: " + std::to_string(width) + " "),
                std::string::npos);
      EXPECT_EQ(Convert("tifftopnm %in > %out", path), rows);
      const ReadResult ours = ReadImage(path);
      EXPECT_EQ(ours.width, width);
      EXPECT_EQ(ours.rows, rows);
    }
  }
  rastra_settings_test::EmptyRegistryKey(HKEY_CURRENT_USER);
}

TEST_F(RasterFormatPeers, BitmapsOfBothDirectionsReadByNetpbm) {
  ASSERT_TRUE(HasTool("bmptopnm")) << "bmptopnm is not installed";
  for (const char* direction : {"0", "1"}) {
    SCOPED_TRACE(direction);
    SetRegistryText(kStore + "BmpOptions", "Direction", direction);
    for (int dataType : {CI_DT_PACKED, CI_DT_GREY, CI_DT_RGB}) {
      SCOPED_TRACE(dataType);
      const Pixels rows = dataType == CI_DT_PACKED ? BilevelImage(77, 9) : GreyImage(77, 9);
      const std::string path = Path(std::string("d") + direction + std::to_string(dataType) + ".bmp");
      {
        CIBmpOutputFile file(dataType, path.c_str());
        WriteImage(file, rows, dataType);
      }
      Pixels peer = Convert("bmptopnm %in > %out", path);
      EXPECT_TRUE(SamePixels(rows, AsRead(peer)));
    }
  }
}

TEST_F(RasterFormatPeers, JpegFilesReadByDjpeg) {
  ASSERT_TRUE(HasTool("djpeg")) << "djpeg is not installed";
  for (int dataType : {CI_DT_GREY, CI_DT_RGB}) {
    SCOPED_TRACE(dataType);
    const Pixels rows = GreyImage(64, 16);
    const std::string path = Path("peer" + std::to_string(dataType) + ".jpg");
    {
      CIJPEGOutputFile file(dataType, path.c_str());
      WriteImage(file, rows, dataType);
    }
    const Pixels peer = Convert("djpeg -pnm -outfile %out %in", path);
    ASSERT_EQ(rows.size(), peer.size());
    EXPECT_LE(MaxDifference(rows, peer), 24);
  }
}

}  // namespace
