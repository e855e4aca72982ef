// Round trips through the front door: every format the registry holds,
// and the trace formats and JEDMICS by number, written through
// `rastra::CreateOutputFile` and a write pipe and read back through
// `rastra::CreateInputFile`; the formats the library cannot read are read
// by libtiff's and netpbm's programs (a missing one fails the test, named).
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "facade_io_support.h"
#include "rastra_app.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"

namespace {

using namespace facade_io;

// One round trip: a format by public number, the extension of the file,
// the kind of picture, and what must come back.
struct Case {
  int number;
  std::string description;
  std::string extension;
  Kind kind;
  enum Check { Pixels, SizeOnly } check = Pixels;
  int tolerance = 0;
};

// The public numbers of formats whose coder loses detail, with the largest
// difference a value may show.
int ToleranceOf(int number) { return number == 20 ? 16 : 0; }

// The cases: every readable format of the application's registry (each
// public number once), a picture of each kind its data-type mask takes;
// then the trace formats DXB (6) and DXF (7), which the registry does not
// hold and whose readers rebuild the traced picture, and JEDMICS (1), whose
// reader gives only the header's size.
std::vector<Case> RoundTripCases(std::set<int>& writeOnly) {
  std::vector<Case> cases;
  std::set<int> seen;
  const CIImageFormatRegistry* registry = rastra_GetApp()->GetImageFormatRegistry();
  for (int i = 0; i < registry->GetCount(); ++i) {
    CIImageFormat* format = registry->GetAt(i);
    const int number = format->GetFormat();
    if (!seen.insert(number).second) continue;
    if (!format->CanBeLoaded()) {
      writeOnly.insert(number);
      continue;
    }
    const unsigned mask = format->DataType();
    for (Kind kind : {Kind::Bilevel, Kind::Grey, Kind::Colour}) {
      const unsigned bits = kind == Kind::Bilevel ? CI_DT_PACKED | CI_DT_RUNLENGTH : static_cast<unsigned>(DataTypeOf(kind));
      if (mask & bits)
        cases.push_back({number, format->GetDescription(), format->GetExtension(), kind, Case::Pixels, ToleranceOf(number)});
    }
  }
  cases.push_back({6, "DXB by number", "dxb", Kind::Bilevel});
  cases.push_back({7, "DXF by number", "dxf", Kind::Bilevel});
  cases.push_back({1, "JEDMICS by number", "C4", Kind::Bilevel, Case::SizeOnly});
  return cases;
}

class FacadeRoundTrip : public FacadeFileTest {};

TEST_F(FacadeRoundTrip, EveryFormatReadsBackWhatWasWrittenThroughAWritePipe) {
  std::set<int> writeOnly;
  const std::vector<Case> cases = RoundTripCases(writeOnly);
  // The registry holds the library's formats (the debug format only with
  // its environment variable), CALS twice under one number.
  EXPECT_GE(cases.size(), 30u);
  EXPECT_EQ(writeOnly, (std::set<int>{9, 10})) << "the fax formats are the write-only ones";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.description + ", " + KindName(c.kind));
    const std::string path = Path("roundtrip." + c.extension);
    unlink(path.c_str());
    const Image want = ImageOf(c.kind);
    ASSERT_TRUE(WriteThroughFacade(path, c.number, want));
    Image got;
    if (c.check == Case::SizeOnly) {
      std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(path.c_str())));
      ASSERT_EQ(input->Open(0), 1) << "error " << input->GetLastError();
      EXPECT_EQ(input->GetWidth(), want.width);
      EXPECT_EQ(input->GetHeight(), want.height);
      input->Close();
    } else {
      EXPECT_TRUE(ReadThroughFacade(path, c.kind, got));
      EXPECT_TRUE(SameImage(want, got, c.tolerance));
    }
    unlink(path.c_str());
  }
}

// The fax formats write pages of a fixed size: the bilevel picture at the
// top left of `page`, white around it.
::testing::AssertionResult OnAPage(const Image& want, const Image& page) {
  if (page.width < want.width || page.height < want.height)
    return ::testing::AssertionFailure() << "a page of " << page.width << " x " << page.height << " for " << want.width
                                         << " x " << want.height;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const uint8_t expected = x < want.width && y < want.height ? *want.Pixel(x, y) : 1;
      if (*page.Pixel(x, y) != expected) return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
    }
  return ::testing::AssertionSuccess();
}

// The write-only formats: FAX (9) read by fax2tiff, FAX TIFF (10) by
// tiffinfo, and multiple PCX (22) by pcxtoppm; the pixels compared where
// the peer gives them.
TEST_F(FacadeRoundTrip, WriteOnlyFormatsAreReadByOutsidePrograms) {
  for (const char* tool : {"/usr/bin/fax2tiff", "/usr/bin/tifftopnm", "/usr/bin/tiffinfo", "/usr/bin/pcxtoppm"})
    ASSERT_EQ(access(tool, X_OK), 0) << tool << " is not installed";
  const Image want = BilevelImage();

  {
    SCOPED_TRACE("FAX");
    const std::string page = Path("page.000");
    ASSERT_TRUE(WriteThroughFacade(page, 9, want));
    const std::string tiff = Path("fromfax.tif"), pnm = Path("fromfax.pnm");
    ASSERT_TRUE(RunPeer({"/usr/bin/fax2tiff", "-o", tiff, page}));
    ASSERT_TRUE(RunPeer({"/usr/bin/tifftopnm", tiff}, pnm));
    Image got;
    ASSERT_TRUE(ReadPnm(pnm, Kind::Bilevel, got));
    EXPECT_TRUE(OnAPage(want, got));
  }

  {
    SCOPED_TRACE("FAX TIFF");
    ASSERT_TRUE(WriteThroughFacade(Path("ftif.tif"), 10, want));
    const std::string written = Path("ftif000.tif"), pnm = Path("ftif.pnm");
    ASSERT_TRUE(RunPeer({"/usr/bin/tiffinfo", written}, Path("ftif.txt")));
    ASSERT_TRUE(RunPeer({"/usr/bin/tifftopnm", written}, pnm));
    Image got;
    ASSERT_TRUE(ReadPnm(pnm, Kind::Bilevel, got));
    EXPECT_TRUE(OnAPage(want, got));
  }

  {
    SCOPED_TRACE("multiple PCX");
    ASSERT_TRUE(WriteThroughFacade(Path("pages.pcx"), 22, want));
    const std::string pnm = Path("pages.pnm");
    ASSERT_TRUE(RunPeer({"/usr/bin/pcxtoppm", Path("pages.p00")}, pnm));
    Image got;
    ASSERT_TRUE(ReadPnm(pnm, Kind::Bilevel, got));
    EXPECT_TRUE(OnAPage(want, got));
  }
}

}  // namespace
