// The image-property detector: the properties of files of each colour type
// read through the core, a missing file, and the reading channel given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "raster_test_util.h"
#include "rastra_propertydetector.h"

namespace {

using rastra_test::Bytes;
using rastra_test::Desc;

// Builds its input files with the core itself, so the detector is tested on real files instead of
// stored samples.
class CIImagePropertyDetectorTest : public rastra_test::CoreTest {
 protected:
  // A file of `height` lines of `line`, written by the core's writer of
  // `type`.
  std::string Write(const std::string& name, int type, const ci_pixdesc& desc, const Bytes& line, int height) {
    const std::string path = Path(name);
    // A write error is recorded without stopping the test, and the path is returned either way.
    EXPECT_EQ(0, raster_test::WriteImage(path, type, desc, std::vector<Bytes>(size_t(height), line)));
    return path;
  }
};

// The numbers start at -1 so that a getter which writes nothing can be told from one that writes
// 0.
struct Properties {
  int size = -1, resolution = -1, width = -1, height = -1, format = -1, type = -1, depth = -1, dataType = -1;
  std::string name, text;
  int nameResult = -1, textResult = -1;
};

// Calls every getter once. `expected` is the result the numeric getters must return: 100 when the
// property is known, 0 when it is not. The text getters' results are kept for the caller to check.
Properties Read(const CIImagePropertyDetector& d, int expected) {
  Properties p;
  EXPECT_EQ(expected, d.GetSize(&p.size));
  EXPECT_EQ(expected, d.GetWidth(&p.width));
  EXPECT_EQ(expected, d.GetHeight(&p.height));
  EXPECT_EQ(expected, d.GetFormat(&p.format));
  EXPECT_EQ(expected, d.GetColorType(&p.type));
  EXPECT_EQ(expected, d.GetColorDepth(&p.depth));
  EXPECT_EQ(expected, d.GetRastraDataType(&p.dataType));
  // The result is not compared with `expected` here; the tests on resolution check it themselves.
  d.GetResolution(&p.resolution);
  // The junk shows whether the getter really writes the buffer, including the empty string it must
  // leave for an unknown property.
  char buffer[CIImagePropertyDetector::kTextBufferSize] = "junk";
  p.nameResult = d.GetFormat(buffer);
  p.name = buffer;
  std::snprintf(buffer, sizeof buffer, "junk");
  p.textResult = d.GetColorType(buffer);
  p.text = buffer;
  return p;
}

TEST_F(CIImagePropertyDetectorTest, FilesOfEachColourType) {
  const Bytes grey = {0, 50, 100, 150, 200, 250};
  const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 1, 2, 3, 4, 5, 6};
  const Bytes packed = {0xF0, 0x0F};
  // The widths follow from the line bytes: 6 grey bytes are 6 pixels, 18 RGB bytes are 6 pixels of
  // three, and 2 packed bytes are 16 pixels. The data type can differ from the form written: the
  // grey file reports a 256-colour palette type and the packed one run lengths.
  const struct {
    const char* name;
    int type;
    ci_pixdesc desc;
    Bytes line;
    int width;
    int colorType;
    const char* text;
    int depth;
    int dataType;
  } cases[] = {
      {"grey.tif", CI_TYPE_TIFF, Desc(CI_KIND_GREY), grey, 6, 1, "Gray", 8, CI_DT_PAL256_RGB},
      {"colour.tif", CI_TYPE_TIFF, Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb, 6, 2, "Color", 24, CI_DT_RGB},
      {"bilevel.tif", CI_TYPE_TIFF, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), packed, 16, 0, "Black/White", 1,
       CI_DT_RUNLENGTH},
  };
  for (const auto& c : cases) {
    const std::string path = Write(c.name, c.type, c.desc, c.line, 5);
    CIImagePropertyDetector d(path.c_str());
    const Properties p = Read(d, 100);
    EXPECT_EQ(c.width, p.width) << c.name;
    EXPECT_EQ(5, p.height) << c.name;
    EXPECT_EQ(c.type, p.format) << c.name;
    // The expected name comes from the core's own table, so detector and core must agree on it.
    EXPECT_EQ(std::string(ci_type_name(c.type)), p.name) << c.name;
    EXPECT_EQ(100, p.nameResult) << c.name;
    EXPECT_EQ(c.colorType, p.type) << c.name;
    EXPECT_EQ(c.text, p.text) << c.name;
    EXPECT_EQ(100, p.textResult) << c.name;
    EXPECT_EQ(c.depth, p.depth) << c.name;
    EXPECT_EQ(c.dataType, p.dataType) << c.name;
    EXPECT_GT(p.size, 0) << c.name;
  }
}

TEST_F(CIImagePropertyDetectorTest, TheSizeIsTheFileLengthAndTheResolutionTheFilesOwn) {
  const std::string path = Write("grey.tif", CI_TYPE_TIFF, Desc(CI_KIND_GREY), Bytes(40, 90), 3);
  CIImagePropertyDetector d(path.c_str());
  int size = -1, resolution = -1;
  int64_t size64 = -1;
  EXPECT_EQ(100, d.GetSize(&size));
  EXPECT_EQ(100, d.GetSize(&size64));
  // The expected size is counted from the file's bytes, independently of the detector, and the int
  // and int64_t overloads must both give it.
  EXPECT_EQ(int64_t(rastra_test::ReadAll(path).size()), size64);
  EXPECT_EQ(size64, size);
  EXPECT_EQ(100, d.GetResolution(&resolution));
  EXPECT_EQ(300, resolution);
}

TEST_F(CIImagePropertyDetectorTest, AMissingFileIsUnknownEverywhere) {
  CIImagePropertyDetector d(Path("missing.tif").c_str());
  const Properties p = Read(d, 0);
  // A failed getter leaves the caller's number untouched, whereas the text getters below empty
  // their buffers.
  EXPECT_EQ(-1, p.width) << "nothing written";
  EXPECT_EQ(0, d.GetResolution(nullptr));
  EXPECT_EQ(0, p.nameResult);
  EXPECT_EQ("", p.name);
  EXPECT_EQ(0, p.textResult);
  EXPECT_EQ("", p.text);
  // A null path is accepted and behaves like a missing file, and the getters accept a null output
  // pointer.
  CIImagePropertyDetector none(nullptr);
  EXPECT_EQ(0, none.GetWidth(nullptr));
}

TEST_F(CIImagePropertyDetectorTest, TheReadingChannelIsFreeAgainAfterwards) {
  const std::string path = Write("grey.tif", CI_TYPE_TIFF, Desc(CI_KIND_GREY), Bytes(8, 1), 2);
  CIImagePropertyDetector first(path.c_str());
  // The first detector is still alive here, so the channel must have been released before its
  // destructor runs.
  CIImagePropertyDetector second(path.c_str());
  EXPECT_EQ(100, second.GetWidth(nullptr)) << "the first detector closed the channel";
  EXPECT_EQ(1, OpenRead(path, CI_TYPE_TIFF).handle);
}

TEST_F(CIImagePropertyDetectorTest, TextsAreCutToTheBuffer) {
  const std::string path = Write("bilevel.tif", CI_TYPE_TIFF, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes{0xAA}, 2);
  CIImagePropertyDetector d(path.c_str());
  // Six bytes hold five characters and the terminator, so "Black/White" becomes "Black" and the
  // call still returns 100.
  char buffer[6];
  EXPECT_EQ(100, d.GetColorType(buffer, sizeof buffer));
  EXPECT_STREQ("Black", buffer);
  // Put returns 0 here, and the reason is then available from GetLastError.
  EXPECT_EQ(0, d.Put(nullptr));
  EXPECT_EQ(CI_ERR_PIPE, d.GetLastError());
}

}  // namespace
