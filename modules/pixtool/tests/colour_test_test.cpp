// The colour test: its scan data as a BMP, the names it builds beside the
// caller's files, and the end of a test object.
#include "colour_test.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "colour_test_object_fixture.h"
#include "colourtest/colour_test_paths.h"
#include "colourtest/scan_data_bmp.h"
#include "scan_data_test_support.h"
#include "whole_file.h"

namespace {

using colour_test_fixture::ColourTestObject;

using Bytes = std::vector<std::uint8_t>;
using scan_data_test::PixelByte;
using scan_data_test::ScanData;

// Puts four bytes together, lowest first, starting at `at`; `at + 3` must lie inside `b`, as
// nothing checks it here. The top byte is widened to unsigned before its shift, because a byte of
// 0x80 or more, promoted to int and shifted by 24, would run into the sign bit.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The stride is three bytes per pixel rounded up to a multiple of four: 424 * 3 = 1272 fits as it
// is, while 425 * 3 = 1275 becomes 1276 with one padding byte. The two widths thus cover rows
// without and with padding.
TEST(ScanDataBmp, HeadersRowsAndPaddingOfBothWidths) {
  const struct {
    int pixels;
    std::size_t stride;
  } cases[] = {{424, 1272}, {425, 1276}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    const Bytes data = ScanData(7, c.pixels);
    const auto bmp = ScanDataToBmp(data.data(), data.size());
    ASSERT_TRUE(bmp.has_value());
    // Seven lines go in, yet eight rows' worth of bytes come out: 58 + 1272 * 8 = 10234 for 424
    // pixels. The check must hold before the indexing below.
    ASSERT_EQ(bmp->size(), 58 + c.stride * 8);
    EXPECT_EQ((*bmp)[0], 'B');
    EXPECT_EQ((*bmp)[1], 'M');
    EXPECT_EQ(Le32(*bmp, 2), bmp->size());
    // The pixels start at 58, four bytes after the end of the 14-byte file header and the 40-byte
    // info header.
    EXPECT_EQ(Le32(*bmp, 10), 58u);
    EXPECT_EQ(Le32(*bmp, 14), 40u);
    EXPECT_EQ(Le32(*bmp, 18), static_cast<std::uint32_t>(c.pixels)) << "the true width";
    // The height counts the seven real lines; the eighth row's worth of bytes at the end of the
    // file is not part of the picture.
    EXPECT_EQ(Le32(*bmp, 22), 7u);
    // Two 16-bit fields are read as one number: planes in the low half, bits per pixel in the high
    // half, so 0x00180001.
    EXPECT_EQ(Le32(*bmp, 26), 1u | 24u << 16) << "planes and bits per pixel";
    EXPECT_EQ(Le32(*bmp, 38), 100u);
    EXPECT_EQ(Le32(*bmp, 42), 100u);
    for (int row = 0; row < 7; ++row) {
      const int line = 6 - row;  // rows are stored bottom-up
      const std::size_t start = 58 + row * c.stride;
      // Probes the first, a middle and the last pixel of a row, which shows a wrong stride or a
      // swapped colour order without comparing each pixel.
      for (int column : {0, c.pixels / 2, c.pixels - 1}) {
        const std::size_t at = start + static_cast<std::size_t>(column) * 3;
        EXPECT_EQ((*bmp)[at], PixelByte(line, column, 2)) << row << "," << column << ": blue first";
        EXPECT_EQ((*bmp)[at + 1], PixelByte(line, column, 1));
        EXPECT_EQ((*bmp)[at + 2], PixelByte(line, column, 0));
      }
      // Does not run at all for 424 pixels; for 425 it looks at the single byte at `start` + 1275.
      for (std::size_t pad = start + static_cast<std::size_t>(c.pixels) * 3; pad < start + c.stride; ++pad)
        EXPECT_EQ((*bmp)[pad], 0) << "padding of row " << row;
    }
    // The extra row at the very end must be all zero, not leftovers of the scan data.
    EXPECT_EQ(Bytes(bmp->end() - static_cast<std::ptrdiff_t>(c.stride), bmp->end()), Bytes(c.stride, 0));
  }
}

TEST(ScanDataBmp, DataThatIsNoScanIsRefused) {
  const Bytes good = ScanData(7, 424);
  // The data is long enough in truth; only the size passed is one short of the limit. At 8192
  // bytes six records of 16 + 1272 = 1288 bytes fit (7728), and the 464 bytes left of the seventh
  // are dropped instead of failing the call.
  EXPECT_FALSE(ScanDataToBmp(good.data(), 8191).has_value()) << "under 8192 bytes";
  EXPECT_TRUE(ScanDataToBmp(good.data(), 8192).has_value()) << "a cut last record is left out";
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
  };
  // Each case overwrites four bytes of the first record's header: the magic at offset 0 or the
  // payload size at offset 8. 1271 is not a multiple of 3. 9003 is, but only 9016 - 16 = 9000
  // bytes follow the header. 0xFFFFFFFC is a multiple of 3 too, and adding the 16 header bytes in
  // 32 bits would wrap round to 12, which a careless end check would accept.
  const Case cases[] = {
      {"magic", 0, 0x32217ca1u},
      {"payload 0", 8, 0},
      {"payload not whole pixels", 8, 1271},
      {"payload past the end", 8, 9003},
      {"huge payload", 8, 0xFFFFFFFCu},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one fault from hiding behind another.
    Bytes bad = good;
    for (int i = 0; i < 4; ++i)
      bad[c.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
    EXPECT_FALSE(ScanDataToBmp(bad.data(), bad.size()).has_value()) << c.what;
  }
  // 9000 is above the lower size limit, so the null pointer alone has to cause the refusal.
  EXPECT_FALSE(ScanDataToBmp(nullptr, 9000).has_value());
}

// Camera 1 gives the letter A, 2 gives B and so on; numbers outside the letters give an
// underscore. 28 and -17 are picked with care: added to the code of '@' (64) they make 92 and 47,
// a backslash and a slash, which would turn the file name into a path.
TEST(ColourTestPaths, PointsFileLiesBesideTheReport) {
  const struct {
    const char* report;
    std::int32_t camera;
    const char* points;
  } cases[] = {
      {"/data/run/report.txt", 2, "/data/run/LabCC_Points_B.txt"},
      {"C:\\data\\report.txt", 1, "C:\\data\\LabCC_Points_A.txt"},
      {"/data\\mixed/report.txt", 3, "/data\\mixed/LabCC_Points_C.txt"},
      {"/data/run\\report.txt", 4, "/data/run\\LabCC_Points_D.txt"},
      {"report.txt", 2, "LabCC_Points_B.txt"},
      {"/report.txt", 1, "/LabCC_Points_A.txt"},
      {"/data/", 1, "/data/LabCC_Points_A.txt"},
      {"/data/report.txt", 0, "/data/LabCC_Points__.txt"},
      {"/data/report.txt", 28, "/data/LabCC_Points__.txt"},
      {"/data/report.txt", -17, "/data/LabCC_Points__.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(PointsFileBeside(c.report, c.camera), c.points) << c.report << " " << c.camera;
  // A separator is put in only where the folder has none at its end. An empty folder gets none
  // either, since "/Scan.Data" would point to the root.
  EXPECT_EQ(JoinToFolder("/data", "Scan.Data"), "/data/Scan.Data");
  EXPECT_EQ(JoinToFolder("/data/", "Scan.Data"), "/data/Scan.Data");
  EXPECT_EQ(JoinToFolder("", "Scan.Data"), "Scan.Data");
}

// The extension is cut from the last path part only, then a separator is added unless the text
// ends in one: in "/data\\run.2\\scan.d" the dot of "run.2" stays and ".d" goes.
TEST(ColourTestPaths, SetUpFolderIsACopyMadeAFolderName) {
  const struct {
    const char* text;
    const char* folder;
  } cases[] = {
      {"ab", "ab/"},        {"/data/run1.txt", "/data/run1/"}, {"/data/run1", "/data/run1/"},
      {"/data/", "/data/"}, {"C:\\data\\", "C:\\data\\"},      {"/data\\run.2\\scan.d", "/data\\run.2\\scan/"},
  };
  for (const auto& c : cases) {
    std::string caller = c.text;
    EXPECT_EQ(ColourTestFolder(caller.c_str()), std::optional<std::string>(c.folder)) << c.text;
    EXPECT_EQ(caller, c.text) << "the caller's text stays";
  }
  // Two characters are the least that is accepted: "ab" passes above, "a" does not.
  EXPECT_EQ(ColourTestFolder("a"), std::nullopt);
  EXPECT_EQ(ColourTestFolder(""), std::nullopt);
  EXPECT_EQ(ColourTestFolder(nullptr), std::nullopt);
  const std::string longFolder = "/" + std::string(3000, 'd') + "/";
  EXPECT_EQ(ColourTestFolder(longFolder.c_str()), longFolder) << "no fixed buffer";
}

TEST_F(ColourTestObject, BmpOfTheObjectsOwnScanData) {
  const Bytes data = ScanData(7, 424);
  WriteScanData(data);
  std::int32_t status = 0;
  ASSERT_EQ(PxtDoQ7GetBmpFile(object, Path("scan.bmp").c_str(), &status), 1);
  EXPECT_EQ(status, PX_COLOUR_TEST_OK);
  const std::string written = suite_test::ReadWholeFile(Path("scan.bmp"));
  // The expected bytes come from the same converter, so this test covers the way through the
  // object and the file; the layout itself is checked in the ScanDataBmp tests.
  const Bytes expected = *ScanDataToBmp(data.data(), data.size());
  EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
  EXPECT_EQ(written.size(), 58u + 1272u * 8u);
  // Counts the folder's entries up to the default-constructed end iterator. A working copy left
  // behind would make it four.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 3)
      << "scan data, log and BMP: the copy is gone";
}

TEST_F(ColourTestObject, BmpFailuresGiveTheirStatus) {
  std::int32_t status = 0;
  // Six records stay below the 8192 bytes the converter asks for, so the conversion fails and no
  // BMP may appear.
  WriteScanData(ScanData(6, 424));  // 7728 bytes
  EXPECT_EQ(PxtDoQ7GetBmpFile(object, Path("scan.bmp").c_str(), &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_BMP_FAILED);
  EXPECT_FALSE(std::filesystem::exists(Path("scan.bmp")));

  // Good scan data again, so that the failures that follow come from the file name or the object.
  WriteScanData(ScanData(7, 424));
  EXPECT_EQ(PxtDoQ7GetBmpFile(object, Path("no/such/folder/scan.bmp").c_str(), &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_BMP_FAILED);
  EXPECT_EQ(PxtDoQ7GetBmpFile(object, "", &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_NO_BITMAP_NAME);
  EXPECT_EQ(PxtDoQ7GetBmpFile(object, nullptr, &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_NO_BITMAP_NAME);
  EXPECT_EQ(PxtDoQ7GetBmpFile(nullptr, Path("scan.bmp").c_str(), &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_NO_DATA);

  // Without its scan data file the object has nothing to copy, which is reported as a status of
  // its own, apart from a failed conversion.
  std::filesystem::remove(Path("Scan.Data"));
  EXPECT_EQ(PxtDoQ7GetBmpFile(object, Path("scan.bmp").c_str(), &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_COPY_FAILED);
  EXPECT_EQ(PxtDoQ7GetBmpFile(object, Path("scan.bmp").c_str(), nullptr), 0) << "no status output";
}

TEST_F(ColourTestObject, CloseFreesTheObjectAndSendsNothing) {
  std::int32_t status = 0;
  // Clearing this field makes the object no colour test. The close must then refuse and leave it
  // alive, which the pxIsObject check proves before the field is set back.
  Data().colorTest = 0;
  EXPECT_EQ(PxtDoQ7TestClose(object, &status), 0) << "not a test object";
  EXPECT_EQ(status, PX_COLOUR_TEST_NOT_A_TEST_OBJECT);
  ASSERT_EQ(pxIsObject(object), 1);
  Data().colorTest = 1;

  // Both handles are fetched before the close, because Data() belongs to the object that is about
  // to go.
  PXHANDLE scanData = Data().scanData, log = Data().calibrationLog;
  ASSERT_EQ(PxtDoQ7TestClose(object, &status), 1);
  EXPECT_EQ(status, PX_COLOUR_TEST_OK);
  EXPECT_EQ(pxIsObject(object), 0);
  EXPECT_EQ(pxIsObject(scanData), 0);
  EXPECT_EQ(pxIsObject(log), 0);
  EXPECT_TRUE(scanner->CommandLog().empty());
  // The handle is dead from here on, so `object` is cleared and only the copy is used to show that
  // a second close is refused.
  const PXHANDLE closed = object;
  object = nullptr;
  EXPECT_EQ(PxtDoQ7TestClose(closed, &status), 0);
  EXPECT_EQ(status, PX_COLOUR_TEST_NOT_A_TEST_OBJECT);
}

}  // namespace
