// Files of the format output files checked by outside readers (a reader
// not installed fails the test, named), and grey and colour pictures
// read back through the standard input device where a format takes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "format_file_support.h"
#include "peer_process.h"
#include "raster_test_util.h"
#include "rastra_bxldfformat.h"
#include "rastra_epsformat.h"
#include "rastra_gtxsunformats.h"
#include "rastra_palette.h"
#include "rastra_plainformats.h"
#include "settings_test_support.h"

namespace {

using format_test::Picture;
using format_test::TempPath;
using format_test::TestPicture;
using format_test::WritePicture;

// Writes small pictures with the format output files and reads them back by another route.
// Bilevel, fax and EPS files go to command line tools: `HasTool` checks that one is there,
// `RunReader` runs it, and `SameAsPnm` compares a netpbm result with the picture. Grey and colour
// files go through the standard input device: a `Writer` makes the file, a `Sample` supplies the
// rows and decodes the lines, and `ReadsBackTheSameValues` joins the two.
bool HasTool(const std::string& name) {
  // `command -v` is a shell command, hence `system`. Its status is 0 only if the shell finds the
  // name.
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The full path of a program on PATH (the peer is run without a shell).
std::string PathOf(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  // For "/a:/b" the first pass ends at index 2 and tries "/a", the second starts at 3, finds no
  // colon, tries "/b" and stops. With `<=` an empty path or one ending in a colon gets a pass with
  // an empty folder, which is not tried.
  while (at <= folders.size()) {
    const size_t end = folders.find(':', at);
    const std::string folder = folders.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::string candidate = folder + "/" + name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // A program not found keeps its bare name, so the failure shows up when it is run.
  return name;
}

::testing::AssertionResult RunReader(std::vector<std::string> args, const std::string& out) {
  // Error output goes to a file of its own, whose text becomes part of the failure message.
  const std::string err = TempPath("peer.err");
  // The list is taken by value because its first entry is replaced by the full path. It must hold
  // at least the program name.
  args[0] = PathOf(args[0]);
  const int status = suite_test::RunPeer(args, "", out, err);
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << args[0] << " ended with " << status << ": " << raster_test::TextOf(err);
}

// The netpbm image shows the picture pixel for pixel; with `padded` it may
// be larger, white outside the picture (a page of a fixed size).
::testing::AssertionResult SameAsPnm(const Picture& want, const std::string& pnmPath, bool padded = false) {
  raster_test::Pnm p;
  if (!raster_test::ParsePnm(rastra_test::ReadAll(pnmPath), p)) return ::testing::AssertionFailure() << "no netpbm image";
  // Without `padded` the size must match exactly; with it, a larger page is accepted.
  const bool sizeOk = padded ? p.width >= want.width && p.height >= want.height
                             : p.width == want.width && p.height == want.height;
  if (!sizeOk)
    return ::testing::AssertionFailure() << p.width << " x " << p.height << " for " << want.width << " x " << want.height;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* row = p.data.data() + static_cast<size_t>(y) * static_cast<size_t>(p.RowBytes());
      // In a bitmap of kind 4 a set bit is black, the reverse of `Picture`, where 0 is black. Grey
      // values below 128 count as black, and for colour the red sample is enough, as the picture
      // has only black and white.
      const bool black = p.kind == '4' ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0 : p.kind == '5' ? row[x] < 128 : row[3 * x] < 128;
      const bool inside = x < want.width && y < want.height;
      // `inside` is tested before `At`, which would otherwise read beyond the picture on a padded
      // page. Outside the picture a black pixel counts as a difference.
      if (black != (inside && want.At(x, y) == 0)) return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
    }
  return ::testing::AssertionSuccess();
}

// Gives each test a fresh registry but leaves the core's option blocks alone; a test that changes
// one has to set it back itself.
class FormatPeer : public rastra_settings_test::FreshRegistry {};

TEST_F(FormatPeer, BilevelFilesReadByNetpbmWithTheSamePixels) {
  struct Case {
    const char* name;
    std::function<CIStdOutputDevice*(const CString&)> make;
    const char* file;     // written
    // Differs from `file` for multiple PCX, which replaces the extension by a page number:
    // pages.pcx becomes pages.p00.
    const char* written;  // the file the reader gets
    const char* reader;
    const char* stored;  // SUN "Compression", or null
    bool padded = false;  // pages of a fixed size, filled with white
  } cases[] = {
      {"PCX", [](const CString& p) { return new CIPcxOutputFile(CI_DT_PACKED, p); }, "peer.pcx", "peer.pcx", "pcxtoppm", nullptr},
      {"multiple PCX", [](const CString& p) { return new CIPCXMUOutputFile(CI_DT_PACKED, p); }, "pages.pcx", "pages.p00",
       "pcxtoppm", nullptr, true},
      {"GEM", [](const CString& p) { return new CIImgGemOutputFile(CI_DT_PACKED, p); }, "peer.img", "peer.img", "gemtopnm",
       nullptr},
      {"SUN byte-encoded", [](const CString& p) { return new CISunRasOutputFile(CI_DT_PACKED, p); }, "peer.ras", "peer.ras",
       "rasttopnm", "2"},
      {"SUN uncompressed", [](const CString& p) { return new CISunRasOutputFile(CI_DT_PACKED, p); }, "peer.ras", "peer.ras",
       "rasttopnm", "1"},
      {"SUN stored 3", [](const CString& p) { return new CISunRasOutputFile(CI_DT_PACKED, p); }, "peer.ras", "peer.ras",
       "rasttopnm", "3"},
  };
  const Picture want = TestPicture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(HasTool(c.reader)) << c.reader << " is not installed";
    // Stored before the device is made, so that the device finds the wanted encoding: 2 for
    // byte-encoded, 1 for uncompressed.
    if (c.stored) rastra_settings_test::SetRegistryText("Software\\bxl\\qiv\\rastra\\SunRasterOptions", "Compression", c.stored);
    {
      // The device is destroyed at the end of this block, before the tool opens the file.
      std::unique_ptr<CIStdOutputDevice> device(c.make(CString(TempPath(c.file).c_str())));
      ASSERT_TRUE(WritePicture(*device, want));
    }
    const std::string pnm = TempPath("peer.pnm");
    ASSERT_TRUE(RunReader({c.reader, TempPath(c.written)}, pnm));
    EXPECT_TRUE(SameAsPnm(want, pnm, c.padded));
    unlink(TempPath(c.written).c_str());
    unlink(pnm.c_str());
  }
  // The SUN cases change the encoding in the core, which outlives the fresh registry. The last
  // case would otherwise leave its 3 to later tests.
  format_test::SetCoreWords(CI_TYPE_RAS, {2});
}

TEST_F(FormatPeer, FaxFilesAreReadByLibtiffsTools) {
  ASSERT_TRUE(HasTool("tiffinfo")) << "tiffinfo is not installed";
  ASSERT_TRUE(HasTool("fax2tiff")) << "fax2tiff is not installed";
  {
    // This device puts a page number into the name: ftif.tif is written as ftif000.tif, the name
    // read and removed below.
    CIFAXTiffOutputFile device(CI_DT_PACKED, CString(TempPath("ftif.tif").c_str()));
    ASSERT_TRUE(WritePicture(device, TestPicture()));
  }
  const std::string info = TempPath("info.txt");
  ASSERT_TRUE(RunReader({"tiffinfo", TempPath("ftif000.tif")}, info));
  // Besides ending with 0, the tool must have printed an image size, which shows that it found an
  // image in the file.
  EXPECT_NE(std::string::npos, raster_test::TextOf(info).find("Image Width:")) << raster_test::TextOf(info);
  {
    CIFAXOutputFile device(CI_DT_PACKED, CString(TempPath("page.000").c_str()));
    ASSERT_TRUE(WritePicture(device, TestPicture()));
  }
  // A FAX file is no TIFF, so it is first converted. `tiffinfo` then reads the result, which shows
  // that the conversion gave a usable file. No output path is passed, as the tool writes its own
  // file.
  ASSERT_TRUE(RunReader({"fax2tiff", "-o", TempPath("fromfax.tif"), TempPath("page.000")}, ""));
  ASSERT_TRUE(RunReader({"tiffinfo", TempPath("fromfax.tif")}, info));
  for (const char* name : {"ftif000.tif", "page.000", "fromfax.tif", "info.txt"}) unlink(TempPath(name).c_str());
}

TEST_F(FormatPeer, EpsIsAcceptedByGhostscript) {
  ASSERT_TRUE(HasTool("gs")) << "gs is not installed";
  const std::string path = TempPath("peer.eps");
  {
    CIEpsOutputFile device(CI_DT_PACKED, CString(path.c_str()));
    ASSERT_TRUE(WritePicture(device, TestPicture()));
  }
  const std::string out = TempPath("eps.pbm");
  // `-dEPSCrop` makes the page as large as the bounding box, and `-r300` matches the default
  // resolution of `WritePicture`. The pbmraw device writes a netpbm bitmap that `ParsePnm` can
  // read.
  ASSERT_TRUE(RunReader({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r300", "-sDEVICE=pbmraw",
                   "-sOutputFile=" + out, path},
                  ""));
  raster_test::Pnm p;
  ASSERT_TRUE(raster_test::ParsePnm(rastra_test::ReadAll(out), p));
  // This test asks only whether the file is accepted and gives an image; its pixels are not
  // compared.
  EXPECT_GT(p.width, 0);
  unlink(path.c_str());
  unlink(out.c_str());
}

// A grey ramp: pixel x of row y holds (x * 5 + y * 3) & 0xFF.
std::vector<uint8_t> GreyRow(int width, int y) {
  std::vector<uint8_t> row(static_cast<size_t>(width));
  // The ramp wraps within a row: at x 60, y 0 the value is 300, kept as 44.
  for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>((x * 5 + y * 3) & 0xFF);
  return row;
}

// The grey value of pixel x of a line read back, through its palette.
int GreyOf(const CIImageData& line, const CIPalette* palette, int x) {
  const unsigned char* p = line.GetBuffer();
  switch (line.GetDataType()) {
    case CI_DT_GREY: return p[x];
    // A grey pixel has equal red, green and blue, so one sample will do. Green is in the middle
    // and has the same place in both orders.
    case CI_DT_RGB: return p[3 * x + 1];
    case CI_DT_BGR: return p[3 * x + 1];
    case CI_DT_PAL256_RGB:
    // An index beyond the palette, or a missing palette, gives -1. No byte has that value, so the
    // comparison fails without reading past the palette.
    case CI_DT_PAL256_BGR: return palette && p[x] < palette->GetSize() ? palette->GetColor(p[x]).rgbtGreen : -1;
    default: return -1;
  }
}

// An output file of one format for a round trip.
struct Writer {
  const char* name;
  std::function<CIStdOutputDevice*(const CString&)> make;
  const char* file;
};

// The picture of a round trip: `depth` bytes a pixel of `dataType`, row y
// made by `row`, and the values of pixel x of a line read back by `values`.
struct Sample {
  int dataType;
  // Also the number of values that `values` has to return for a pixel.
  int depth;
  int width;
  int height;
  // Called twice for each y, for writing and again for comparing, so it must give the same bytes
  // for the same arguments. The second call keeps the expected row free of anything done to the
  // written buffer.
  std::function<std::vector<uint8_t>(int width, int y)> row;
  std::function<std::vector<int>(const CIImageData& line, const CIPalette* palette, int x)> values;
};

// Writes the sample through the writer's output file, reads the file back
// through the standard input device and compares every pixel's values.
void ReadsBackTheSameValues(const Writer& writer, const Sample& s) {
  const std::string path = TempPath(writer.file);
  {
    // The block ends the device before the file is opened for reading.
    std::unique_ptr<CIStdOutputDevice> device(writer.make(CString(path.c_str())));
    ASSERT_EQ(1, device->Open(300, s.height)) << "error " << device->GetLastError();
    for (int y = 0; y < s.height; ++y) {
      std::vector<uint8_t> row = s.row(s.width, y);
      CIImageData line(row.data(), s.width, s.depth, s.dataType);
      ASSERT_EQ(1, device->Write(&line)) << "row " << y;
    }
    ASSERT_EQ(1, device->Close());
  }
  CIStdInputDevice input(CXString(path.c_str()));
  ASSERT_EQ(1, input.Open()) << "error " << input.GetLastError();
  // The sizes must match before the loops below, which run over the sample's width and height and
  // not over those of the file.
  ASSERT_EQ(s.width, input.GetWidth());
  ASSERT_EQ(s.height, input.GetHeight());
  CIImageData line;
  for (int y = 0; y < s.height; ++y) {
    ASSERT_EQ(1, input.Read(nullptr, 0, &line)) << "row " << y;
    const std::vector<uint8_t> want = s.row(s.width, y);
    for (int x = 0; x < s.width; ++x) {
      // The values of pixel x start at x * depth: for RGB, pixel 2 has bytes 6 to 8. The whole
      // pixel is compared at once.
      const auto first = want.begin() + static_cast<std::ptrdiff_t>(x) * s.depth;
      const std::vector<int> expect(first, first + s.depth);
      ASSERT_EQ(expect, s.values(line, input.GetPalette(), x)) << "pixel " << x << ", " << y;
    }
  }
  input.Close();
  unlink(path.c_str());
}

TEST_F(FormatPeer, GreyPicturesReadBackWithTheSameValues) {
  const Writer writers[] = {
      {"PCX", [](const CString& p) { return new CIPcxOutputFile(CI_DT_GREY, p); }, "grey.pcx"},
      {"SUN", [](const CString& p) { return new CISunRasOutputFile(CI_DT_GREY, p); }, "grey.ras"},
      {"debug", [](const CString& p) { return new CIBxlDFOutputFile(CI_DT_GREY, p); }, "grey.bxd"},
      {"Image Systems grey", [](const CString& p) { return new CIIGSOutputFile(CI_DT_GREY, p); }, "grey.igs"},
      {"EPS", [](const CString& p) { return new CIEpsOutputFile(CI_DT_GREY, p); }, "grey.eps"},
  };
  const Sample grey{CI_DT_GREY, 1, 70, 12, GreyRow, [](const CIImageData& line, const CIPalette* palette, int x) {
                      // One value, to match the depth of 1. The palette is passed on because a
                      // format may give grey back as indexed colours.
                      return std::vector<int>{GreyOf(line, palette, x)};
                    }};
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    // A failed `ASSERT` inside the helper leaves only the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(ReadsBackTheSameValues(writer, grey));
  }
}

// Pixel x of row y: red x * 7, green y * 11, blue x + y (each & 0xFF).
std::vector<uint8_t> RgbRow(int width, int y) {
  // The three channels follow different rules, so swapped channels show up. For the 37 by 9 sample
  // the largest red is 36 * 7 = 252, so no value wraps.
  std::vector<uint8_t> row;
  for (int x = 0; x < width; ++x)
    row.insert(row.end(), {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x + y)});
  return row;
}

// Red, green, blue of pixel x of a line read back.
std::vector<int> RgbOf(const CIImageData& line, const CIPalette* palette, int x) {
  const unsigned char* p = line.GetBuffer();
  switch (line.GetDataType()) {
    case CI_DT_RGB: return {p[3 * x], p[3 * x + 1], p[3 * x + 2]};
    // The bytes are stored in reverse and returned as red, green, blue, so both orders can be
    // compared with the same expected row.
    case CI_DT_BGR: return {p[3 * x + 2], p[3 * x + 1], p[3 * x]};
    case CI_DT_PAL256_RGB:
    case CI_DT_PAL256_BGR:
      if (palette && p[x] < palette->GetSize()) {
        const RGBTRIPLE c = palette->GetColor(p[x]);
        return {c.rgbtRed, c.rgbtGreen, c.rgbtBlue};
      }
      // An empty list never equals the three expected values, so a bad index or a missing palette
      // is reported as a differing pixel.
      return {};
    default: return {};
  }
}

TEST_F(FormatPeer, ColourPicturesReadBackWithTheSameValues) {
  const Writer writers[] = {
      {"PCX", [](const CString& p) { return new CIPcxOutputFile(CI_DT_RGB, p); }, "rgb.pcx"},
      {"SUN", [](const CString& p) { return new CISunRasOutputFile(CI_DT_RGB, p); }, "rgb.ras"},
      {"debug", [](const CString& p) { return new CIBxlDFOutputFile(CI_DT_RGB, p); }, "rgb.bxd"},
      {"EPS", [](const CString& p) { return new CIEpsOutputFile(CI_DT_RGB, p); }, "rgb.eps"},
  };
  // 37 pixels of 3 bytes make 111 bytes, an odd number. A format that pads its rows to an even
  // length must drop the extra byte again, or the following rows would shift.
  const Sample rgb{CI_DT_RGB, 3, 37, 9, RgbRow, RgbOf};
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    ASSERT_NO_FATAL_FAILURE(ReadsBackTheSameValues(writer, rgb));
  }
}

}  // namespace
