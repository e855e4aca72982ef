// The output files of the formats without options and of EPS: each writes
// its own core type, hands the core no option block, and a bilevel picture
// written through it reads back through the standard input device.
#include "rastra_plainformats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "format_file_support.h"
#include "rastra_epsformat.h"
#include "settings_test_support.h"

namespace {

using format_test::Picture;
using format_test::ReadPicture;
using format_test::SamePicture;
using format_test::TempPath;
using format_test::TestPicture;
using format_test::WritePicture;

using Make = std::function<CIStdOutputDevice*(int, const CString&)>;

// Turns a constructor into a value the table can hold: T is fixed at compile time, and the call
// returns a new device that the caller owns, so the tests put it straight into a unique_ptr. T
// must derive from CIStdOutputDevice and accept a data type and a path.
template <class T>
Make Maker() {
  return [](int dataType, const CString& path) { return new T(dataType, path); };
}

struct Case {
  const char* name;
  Make make;
  // The code expected from the output device and, but for one TIFF variant, from the reader too.
  int type;
  // Without the dot, since the tests append it to "plain." or "back.".
  const char* extension;
  bool readable;          // the core has a reader
  // Null means the file lies at exactly the path given. Otherwise the name differs or is fixed by
  // the writer: "multiple PCX" is given plain.pcx and its first page is looked for in plain.p00.
  const char* firstFile;  // the file of the first page, when the writer names its pages
};

// Both table tests walk these rows, so a new format needs only a new row; one marked unreadable is
// left out of the read-back test.
const Case kCases[] = {
    {"Intergraph Group 4", Maker<CIIntergraphOutputFile>(), CI_TYPE_CIT, "cit", true, nullptr},
    {"HALO", Maker<CICUTOutputFile>(), CI_TYPE_CUT, "cut", true, nullptr},
    {"FAX", Maker<CIFAXOutputFile>(), CI_TYPE_FAX, "000", false, "plain.000"},
    {"FAX TIFF", Maker<CIFAXTiffOutputFile>(), CI_TYPE_TIFF_FAX, "tif", false, "plain000.tif"},
    {"ABB Group 4", Maker<CIABBGR4OutputFile>(), CI_TYPE_GR4, "gr4", true, nullptr},
    {"Hitachi", Maker<CIHitachiOutputFile>(), CI_TYPE_HRF, "hrf", true, nullptr},
    {"Image Systems Group 4", Maker<CIIG4OutputFile>(), CI_TYPE_IG4, "ig4", true, nullptr},
    {"Microtek", Maker<CIImgCmOutputFile>(), CI_TYPE_IMG_CM, "img", true, nullptr},
    {"CAD Camera", Maker<CIImgCcOutputFile>(), CI_TYPE_IMG_CC, "img", true, nullptr},
    {"GEM", Maker<CIImgGemOutputFile>(), CI_TYPE_IMG_GEM, "img", true, nullptr},
    {"PCX", Maker<CIPcxOutputFile>(), CI_TYPE_PCX, "pcx", true, nullptr},
    {"multiple PCX", Maker<CIPCXMUOutputFile>(), CI_TYPE_PCX_PAGES, "pcx", false, "plain.p00"},
    {"Macintosh", Maker<CIMacintoshOutputFile>(), CI_TYPE_PICT, "pic", true, nullptr},
    {"Pro Scan RLC", Maker<CIRLCproOutputFile>(), CI_TYPE_PRO_RLC, "rlc", true, nullptr},
    {"Intergraph Group 3", Maker<CIRLEOutputFile>(), CI_TYPE_RLE, "rle", true, nullptr},
    {"GTX runlength", Maker<CIGtxRnlOutputFile>(), CI_TYPE_RNL, "rnl", true, nullptr},
    {"Indigo", Maker<CIIndigoOutputFile>(), CI_TYPE_RST, "rst", true, nullptr},
    {"Eldak", Maker<CIScnOutputFile>(), CI_TYPE_SCN, "scn", true, nullptr},
    {"Wicks & Wilson TIFF", Maker<CIWWTIFFOutputFile>(), CI_TYPE_TIFF_WW, "tif", true, nullptr},
    {"ABB runlength", Maker<CIVIFOutputFile>(), CI_TYPE_VIF, "vif", true, nullptr},
    {"Wicks & Wilson", Maker<CIWPFOutputFile>(), CI_TYPE_WPF, "wpf", true, nullptr},
    {"EPS", Maker<CIEpsOutputFile>(), CI_TYPE_EPS, "eps", true, nullptr},
};

class PlainFormatFile : public rastra_settings_test::FreshRegistry {};

TEST_F(PlainFormatFile, WritesItsCoreTypeToAFileWithoutTouchingAnyOptionBlock) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The blocks of every format with options hold marks the output must
    // leave alone.
    format_test::SetCoreWords(CI_TYPE_PCX, {7});
    // PCX and RNL are rows of the table themselves, so their own writers are held to this as well.
    // The marks are set anew for each row, before its device exists.
    format_test::SetCoreWords(CI_TYPE_RNL, {1});
    const std::string path = TempPath(std::string("plain.") + c.extension);
    // A file left by an earlier run would raise the warning that is expected to be absent below.
    unlink(path.c_str());
    std::unique_ptr<CIStdOutputDevice> device(c.make(CI_DT_PACKED, CString(path.c_str())));
    EXPECT_EQ(c.type, device->GetTypeCode());
    EXPECT_EQ(CI_SINK_FILE, device->GetSink());
    EXPECT_EQ(0, device->CheckForWarning(CI_ERR_DEST_EXISTS));
    ASSERT_TRUE(WritePicture(*device, TestPicture()));
    EXPECT_EQ(std::vector<int32_t>{7}, format_test::CoreWords(CI_TYPE_PCX, 1));
    EXPECT_EQ(std::vector<int32_t>{1}, format_test::CoreWords(CI_TYPE_RNL, 1));
    // The device is still alive here, so the bytes must have reached the file by the time
    // WritePicture returns.
    const std::string written = c.firstFile ? TempPath(c.firstFile) : path;
    EXPECT_FALSE(output_test::ReadFile(written).empty()) << written;
    // A second output on the same path warns that it exists.
    std::unique_ptr<CIStdOutputDevice> again(c.make(CI_DT_PACKED, CString(written.c_str())));
    // Asked before anything is written through the second device, so only the first one's file can
    // cause the warning.
    EXPECT_EQ(1, again->CheckForWarning(CI_ERR_DEST_EXISTS));
    unlink(written.c_str());
  }
  // The words belong to the core and outlast the devices, so the marks are replaced before other
  // tests run.
  format_test::SetCoreWords(CI_TYPE_PCX, {-1});
  format_test::SetCoreWords(CI_TYPE_RNL, {0});
}

TEST_F(PlainFormatFile, ABilevelPictureReadsBackWithTheSamePixels) {
  const Picture want = TestPicture();
  for (const Case& c : kCases) {
    if (!c.readable) continue;
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(std::string("back.") + c.extension);
    unlink(path.c_str());
    {
      // The inner scope destroys the device before the file is opened for reading.
      std::unique_ptr<CIStdOutputDevice> device(c.make(CI_DT_PACKED, CString(path.c_str())));
      ASSERT_TRUE(WritePicture(*device, want));
    }
    // Microtek, CAD Camera and GEM all write back.img yet must report three different types, so
    // the extension alone cannot decide the answer.
    CIStdInputDevice probe(CXString(path.c_str()));
    // Wicks & Wilson TIFF is read as TIFF.
    EXPECT_EQ(c.type == CI_TYPE_TIFF_WW ? CI_TYPE_TIFF : c.type, probe.GetTypeCode());
    Picture got;
    ASSERT_TRUE(ReadPicture(path, got));
    EXPECT_TRUE(SamePicture(want, got));
    unlink(path.c_str());
  }
}

// Kept out of the table because only the type code and the size are compared here, not the pixels.
TEST_F(PlainFormatFile, JedmicsReadsBackWithItsSize) {
  const std::string path = TempPath("back.C4");
  unlink(path.c_str());
  {
    CIJEDMICSOutputFile device(CI_DT_PACKED, CString(path.c_str()));
    EXPECT_EQ(CI_TYPE_JEDMICS, device.GetTypeCode());
    ASSERT_TRUE(WritePicture(device, TestPicture()));
  }
  CIStdInputDevice input(CXString(path.c_str()));
  ASSERT_EQ(1, input.Open()) << "error " << input.GetLastError();
  // TestPicture is 96 pixels wide and 40 lines high; a change to it must be repeated here.
  EXPECT_EQ(96, input.GetWidth());
  EXPECT_EQ(40, input.GetHeight());
  input.Close();
  unlink(path.c_str());
}

}  // namespace
