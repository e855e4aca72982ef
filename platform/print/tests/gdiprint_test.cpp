// Driver printing: device modes as pages, printer DCs on the recording
// surface (PDF files), documents and pages, the abort procedure, and the
// recorded page rendered back by Ghostscript, and a page printed on the raw
// queue of a cupsd of the test's own.
#include "pf/gdiprint.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cups_peer.h"
#include "peer_process.h"
#include "pf/win_errors.h"
#include "whole_file.h"

namespace {

// Checks printing through device contexts, from the device mode to the finished PDF. The first
// tests convert between DEVMODEA and PfPageSetup; the PrinterDCTest fixture then gives each test
// an empty recording folder and afterwards expects no open printer DC. Row supplies one-row
// bitmaps to draw, and CountingAbortProc reports through globals that a test must reset first. Two
// tests run Ghostscript on the result and read the picture with ReadPpm. TestFolder deletes what
// the folder holds before creating it, so its name must belong to one test alone.
std::string TestFolder(const std::string& name) {
  const char* tmp = std::getenv("TMP");
  const std::string folder = std::string(tmp ? tmp : "/tmp") + "/" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// dmFields tells which members count, so a test may fill in others to show that they are ignored.
DEVMODEA DevMode(DWORD fields) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = fields;
  return mode;
}

// ---------------------------------------------------------------------------
// Device modes as pages

struct PageCase {
  const char* what;
  DWORD fields;
  // Copied into the mode for each case, whether or not fields has the matching bit.
  short paper, width, length, orientation, copies, quality, yResolution;
  PfPageSetup expected;
};

// Sizes are tenths of a millimetre, so A4 is 2100 by 2970. Landscape is only a flag: width and
// height stay those of the upright sheet. Paper 0 goes with a size given by its measures.
PfPageSetup Page(short paper, int width, int height, bool landscape, int copies, int xDpi, int yDpi) {
  PfPageSetup page;
  page.paper = paper;
  page.widthTenthsMm = width;
  page.heightTenthsMm = height;
  page.landscape = landscape;
  page.copies = copies;
  page.xDpi = xDpi;
  page.yDpi = yDpi;
  return page;
}

// The table fixes which member wins. Width and length replace the paper code, but only when both
// are named and neither is zero; an unknown code falls back to A4. A quality of 300 serves both
// axes unless the y resolution is named as well. The first case fills the members with A0,
// landscape and 5 copies but sets no bit, so the defaults must come out.
TEST(PageSetupTest, DevModeFieldsMapToThePage) {
  const PageCase cases[] = {
      {"nothing named: A4 portrait, 1 copy, 600 dpi", 0, DMPAPER_A0, 100, 100, DMORIENT_LANDSCAPE, 5, 300, 200,
       Page(DMPAPER_A4, 2100, 2970, false, 1, 600, 600)},
      {"A3", DM_PAPERSIZE, DMPAPER_A3, 0, 0, 0, 0, 0, 0, Page(DMPAPER_A3, 2970, 4200, false, 1, 600, 600)},
      {"A2", DM_PAPERSIZE, DMPAPER_A2, 0, 0, 0, 0, 0, 0, Page(DMPAPER_A2, 4200, 5940, false, 1, 600, 600)},
      {"A1", DM_PAPERSIZE, DMPAPER_A1, 0, 0, 0, 0, 0, 0, Page(DMPAPER_A1, 5940, 8410, false, 1, 600, 600)},
      {"A0", DM_PAPERSIZE, DMPAPER_A0, 0, 0, 0, 0, 0, 0, Page(DMPAPER_A0, 8410, 11890, false, 1, 600, 600)},
      {"letter", DM_PAPERSIZE, DMPAPER_LETTER, 0, 0, 0, 0, 0, 0, Page(DMPAPER_LETTER, 2159, 2794, false, 1, 600, 600)},
      {"unknown code keeps A4", DM_PAPERSIZE, 999, 0, 0, 0, 0, 0, 0, Page(DMPAPER_A4, 2100, 2970, false, 1, 600, 600)},
      {"width and length replace the code", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, DMPAPER_A3, 9140, 12000, 0,
       0, 0, 0, Page(0, 9140, 12000, false, 1, 600, 600)},
      {"width without length is ignored", DM_PAPERWIDTH, 0, 9140, 12000, 0, 0, 0, 0,
       Page(DMPAPER_A4, 2100, 2970, false, 1, 600, 600)},
      {"zero length is ignored", DM_PAPERWIDTH | DM_PAPERLENGTH, 0, 9140, 0, 0, 0, 0, 0,
       Page(DMPAPER_A4, 2100, 2970, false, 1, 600, 600)},
      {"landscape", DM_ORIENTATION, 0, 0, 0, DMORIENT_LANDSCAPE, 0, 0, 0,
       Page(DMPAPER_A4, 2100, 2970, true, 1, 600, 600)},
      {"copies", DM_COPIES, 0, 0, 0, 0, 3, 0, 0, Page(DMPAPER_A4, 2100, 2970, false, 3, 600, 600)},
      {"zero copies is ignored", DM_COPIES, 0, 0, 0, 0, 0, 0, 0, Page(DMPAPER_A4, 2100, 2970, false, 1, 600, 600)},
      {"quality in dpi", DM_PRINTQUALITY, 0, 0, 0, 0, 0, 300, 0, Page(DMPAPER_A4, 2100, 2970, false, 1, 300, 300)},
      {"quality and y resolution", DM_PRINTQUALITY | DM_YRESOLUTION, 0, 0, 0, 0, 0, 300, 150,
       Page(DMPAPER_A4, 2100, 2970, false, 1, 300, 150)},
      {"draft quality", DM_PRINTQUALITY, 0, 0, 0, 0, 0, DMRES_DRAFT, 0,
       Page(DMPAPER_A4, 2100, 2970, false, 1, 150, 150)},
      {"high quality", DM_PRINTQUALITY, 0, 0, 0, 0, 0, DMRES_HIGH, 0, Page(DMPAPER_A4, 2100, 2970, false, 1, 600, 600)},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    DEVMODEA mode = DevMode(c.fields);
    mode.dmPaperSize = c.paper;
    mode.dmPaperWidth = c.width;
    mode.dmPaperLength = c.length;
    mode.dmOrientation = c.orientation;
    mode.dmCopies = c.copies;
    mode.dmPrintQuality = c.quality;
    mode.dmYResolution = c.yResolution;
    const PfPageSetup page = PfPageSetupFromDevMode(&mode);
    EXPECT_EQ(c.expected.paper, page.paper);
    EXPECT_EQ(c.expected.widthTenthsMm, page.widthTenthsMm);
    EXPECT_EQ(c.expected.heightTenthsMm, page.heightTenthsMm);
    EXPECT_EQ(c.expected.landscape, page.landscape);
    EXPECT_EQ(c.expected.copies, page.copies);
    EXPECT_EQ(c.expected.xDpi, page.xDpi);
    EXPECT_EQ(c.expected.yDpi, page.yDpi);
  }
  // A null mode must give the same defaults as a mode that names nothing.
  const PfPageSetup none = PfPageSetupFromDevMode(nullptr);
  EXPECT_EQ(DMPAPER_A4, none.paper);
  EXPECT_EQ(600, none.xDpi);
}

// The two pages cover both ways to name a size: a paper code, and code 0 with explicit measures.
// The length of 30000 lies close to 32767, the most the 16-bit dmPaperLength can hold, and the
// unequal resolutions 300 and 150 show that both axes are stored.
TEST(PageSetupTest, PageWrittenIntoADevModeReadsBackTheSame) {
  for (const PfPageSetup& page :
       {Page(DMPAPER_A0, 8410, 11890, true, 2, 400, 400), Page(0, 9140, 30000, false, 7, 300, 150)}) {
    // DM_SCALE has no counterpart in PfPageSetup, so it shows whether the call adds its bits or
    // overwrites the whole mask.
    DEVMODEA mode = DevMode(DM_SCALE);
    PfPageSetupToDevMode(page, &mode);
    EXPECT_TRUE(mode.dmFields & DM_SCALE) << "bits of other fields stay";
    const PfPageSetup back = PfPageSetupFromDevMode(&mode);
    EXPECT_EQ(page.paper, back.paper);
    EXPECT_EQ(page.widthTenthsMm, back.widthTenthsMm);
    EXPECT_EQ(page.heightTenthsMm, back.heightTenthsMm);
    EXPECT_EQ(page.landscape, back.landscape);
    EXPECT_EQ(page.copies, back.copies);
    EXPECT_EQ(page.xDpi, back.xDpi);
    EXPECT_EQ(page.yDpi, back.yDpi);
  }
}

// ---------------------------------------------------------------------------
// Printer DCs

class PrinterDCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name in the path keeps the tests of this fixture out of each other's folders.
    folder_ = TestFolder("gdiprint-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    setenv("PF_SPOOL_RECORD", folder_.c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process, so it would otherwise carry over into tests that
    // run later. The count after it means that a test has to delete its printer DCs itself.
    unsetenv("PF_SPOOL_RECORD");
    EXPECT_EQ(0, PfPrintOpenDCs()) << "a printer DC was left alive";
  }

  // The structure only borrows the strings, so they must live until the document has been started.
  static DOCINFOA Doc(const char* name = "QIV Print", const char* output = nullptr) {
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name;
    info.lpszOutput = output;
    info.lpszDatatype = "";
    return info;
  }

  std::string folder_;
};

// Dots are points times dpi / 72, rounded. A0 at 150 dpi is 2384 x 150 / 72 = 4966.7, so 4967
// wide, and 3370 x 150 / 72 = 7020.8, so 7021 high. Landscape swaps the sides, which makes letter
// at 600 dpi 6600 by 5100. The border of 1/6 inch is dpi / 6: 50, 100 and 25 dots.
TEST_F(PrinterDCTest, DeviceCapsFollowTheDevMode) {
  struct Case {
    const char* what;
    short paper, orientation, quality;
    int physicalWidth, physicalHeight, offset, dpi;
  };
  // The recording surface keeps 1/6 inch of border on every side; sheets
  // are whole points, as the PDF file holds them (A0: 2384 x 3370 pt).
  const Case cases[] = {
      {"letter portrait 300 dpi", DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, 2550, 3300, 50, 300},
      {"letter landscape 600 dpi", DMPAPER_LETTER, DMORIENT_LANDSCAPE, 600, 6600, 5100, 100, 600},
      {"A0 portrait 150 dpi", DMPAPER_A0, DMORIENT_PORTRAIT, 150, 4967, 7021, 25, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DEVMODEA mode = DevMode(DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY);
    mode.dmPaperSize = c.paper;
    mode.dmOrientation = c.orientation;
    mode.dmPrintQuality = c.quality;
    HDC dc = CreateDCA("WINSPOOL", "Any Plotter", nullptr, &mode);
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(c.physicalWidth, GetDeviceCaps(dc, PHYSICALWIDTH));
    EXPECT_EQ(c.physicalHeight, GetDeviceCaps(dc, PHYSICALHEIGHT));
    EXPECT_EQ(c.offset, GetDeviceCaps(dc, PHYSICALOFFSETX));
    EXPECT_EQ(c.offset, GetDeviceCaps(dc, PHYSICALOFFSETY));
    // The drawable area is the sheet less the border on both sides: for letter at 300 dpi, 2550 -
    // 2 x 50 = 2450 dots.
    EXPECT_EQ(c.physicalWidth - 2 * c.offset, GetDeviceCaps(dc, HORZRES));
    EXPECT_EQ(c.physicalHeight - 2 * c.offset, GetDeviceCaps(dc, VERTRES));
    EXPECT_EQ(c.dpi, GetDeviceCaps(dc, LOGPIXELSX));
    EXPECT_EQ(c.dpi, GetDeviceCaps(dc, LOGPIXELSY));
    EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(dc, TECHNOLOGY));
    const int raster = GetDeviceCaps(dc, RASTERCAPS);
    for (int bit : {RC_BITBLT, RC_STRETCHDIB, RC_DIBTODEV, RC_DI_BITMAP}) EXPECT_TRUE(raster & bit) << bit;
    // RC_BANDING would tell a program to send the page in bands, so it must be absent.
    EXPECT_FALSE(raster & RC_BANDING);
    EXPECT_TRUE(DeleteDC(dc));
  }
  // Without a mode the sheet is A4 at 600 dpi: 595 x 600 / 72 = 4958.3, rounded to 4958.
  HDC plain = CreateDCA("WINSPOOL", "Any Plotter", nullptr, nullptr);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(600, GetDeviceCaps(plain, LOGPIXELSX)) << "no device mode: 600 dpi";
  EXPECT_EQ(4958, GetDeviceCaps(plain, PHYSICALWIDTH)) << "no device mode: A4 (595 pt)";
  DeleteDC(plain);
}

TEST_F(PrinterDCTest, UnknownQueueWithoutRecordingGivesNoDC) {
  // SetUp has turned recording on, where any non-empty name opens; with it off, the name has to be
  // that of a real queue.
  unsetenv("PF_SPOOL_RECORD");
  // Cleared first, so that an error left by an earlier call cannot satisfy the check below.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(nullptr, CreateDCA("WINSPOOL", "no such queue 7f3a", nullptr, nullptr));
  EXPECT_EQ(ERROR_INVALID_PRINTER_NAME, GetLastError());
  EXPECT_EQ(nullptr, CreateDCA("WINSPOOL", "", nullptr, nullptr));
  EXPECT_EQ(nullptr, CreateDCA("WINSPOOL", nullptr, nullptr, nullptr));
}

// ---------------------------------------------------------------------------
// Documents, pages and the abort procedure

// A DIB of one row: `bits` 1 (two palette entries, black and white) or 24.
struct Row {
  // BITMAPINFO declares room for one colour only, while a 1-bit image needs two. They must follow
  // the header directly, because bmi() passes this block off as a BITMAPINFO.
  struct Info {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{};
  std::vector<BYTE> bits;

  Row(int width, int bitCount) {
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = 1;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitCount);
    info.header.biCompression = BI_RGB;
    info.colors[0] = RGBQUAD{0, 0, 0, 0};
    info.colors[1] = RGBQUAD{255, 255, 255, 255};
    // DIB rows are padded to 32-bit words. 37 pixels of 1 bit take (37 + 31) / 32 = 2 words or 8
    // bytes; 21 pixels of 24 bits take (504 + 31) / 32 = 16 words or 64 bytes. Zero is black in
    // both formats, so a test sets only what is not black.
    bits.assign(static_cast<size_t>(((width * bitCount + 31) / 32) * 4), 0);
  }
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
  // Returns what StretchDIBits returns, the number of source rows: 1 on success whatever the
  // enlargement, 0 on failure.
  int Draw(HDC dc, int x, int y, int ratioX, int ratioY) const {
    const int width = info.header.biWidth;
    return StretchDIBits(dc, x, y, width * ratioX, ratioY, 0, 0, width, 1, bits.data(), bmi(), DIB_RGB_COLORS, SRCCOPY);
  }
};

int g_abortCalls = 0;
HDC g_abortDc = nullptr;
int g_abortAfter = 0;  // calls answered TRUE before the first FALSE
// The callback has no parameter for the test's own data, hence the globals. With g_abortAfter at
// 3, calls 1 to 3 answer TRUE and call 4 answers FALSE.
BOOL CountingAbortProc(HDC dc, int error) {
  ++g_abortCalls;
  g_abortDc = dc;
  EXPECT_EQ(0, error);
  return g_abortCalls <= g_abortAfter ? TRUE : FALSE;
}

// Mixes calls made out of order into a normal run. Each must fail without disturbing the document,
// because the run goes on after it and still has to yield a single two-page file.
TEST_F(PrinterDCTest, FinishedDocumentIsRecordedAsOnePdf) {
  HDC dc = CreateDCA("WINSPOOL", "Plotter 1", nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFOA doc = Doc();
  EXPECT_GT(StartDocA(dc, &doc), 0);
  EXPECT_EQ(SP_ERROR, StartDocA(dc, &doc)) << "a second document while one is open";
  EXPECT_EQ(SP_ERROR, EndPage(dc)) << "no page is open";
  Row row(8, 24);
  EXPECT_EQ(0, row.Draw(dc, 0, 0, 1, 1)) << "drawing outside a page fails";
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_EQ(SP_ERROR, StartPage(dc)) << "a page is already open";
  EXPECT_EQ(1, row.Draw(dc, 0, 0, 1, 1));
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_TRUE(PfPrintListRecordedPdfs(folder_).empty()) << "the job appears only when the document ends";
  // Left open on purpose, so that EndDoc finds a page to end; it still has to count as the second
  // page.
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0) << "EndDoc ends the open page";
  EXPECT_EQ(SP_ERROR, EndDoc(dc)) << "no document is open";
  EXPECT_TRUE(DeleteDC(dc));

  const auto jobs = PfPrintListRecordedPdfs(folder_);
  ASSERT_EQ(1u, jobs.size());
  const std::string pdf = suite_test::ReadWholeFile(jobs[0]);
  // With position 0, rfind can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(0u, pdf.rfind("%PDF-", 0));
  // Searches the raw bytes, so it relies on the page count standing uncompressed in the file.
  EXPECT_NE(std::string::npos, pdf.find("/Count 2")) << "two pages";
  // Counts the directory entries themselves, dot files included, instead of relying on the listing
  // function.
  const auto names = std::filesystem::directory_iterator(folder_);
  EXPECT_EQ(1, std::distance(begin(names), end(names))) << "no temporary file is left";
}

// A screen DC is valid but of the wrong kind, and null is no DC at all; the document calls must
// answer SP_ERROR for both.
TEST_F(PrinterDCTest, CallsOnOtherDCsFail) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, screen);
  DOCINFOA doc = Doc();
  for (HDC dc : {screen, static_cast<HDC>(nullptr)}) {
    EXPECT_EQ(SP_ERROR, StartDocA(dc, &doc));
    EXPECT_EQ(SP_ERROR, StartPage(dc));
    EXPECT_EQ(SP_ERROR, EndPage(dc));
    EXPECT_EQ(SP_ERROR, EndDoc(dc));
    EXPECT_EQ(SP_ERROR, AbortDoc(dc));
    EXPECT_EQ(SP_ERROR, SetAbortProc(dc, CountingAbortProc));
  }
  DeleteDC(screen);
}

TEST_F(PrinterDCTest, AbortProcIsPolledPerDrawingCallAndFalseAbortsTheJob) {
  HDC dc = CreateDCA("WINSPOOL", "Plotter 1", nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  // The globals outlive a test, so they are set before the procedure is installed.
  g_abortCalls = 0;
  g_abortDc = nullptr;
  g_abortAfter = 3;
  EXPECT_GT(SetAbortProc(dc, CountingAbortProc), 0);
  DOCINFOA doc = Doc();
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  Row row(16, 1);
  // Three rows use up the three TRUE answers, so the fourth row is the one that meets FALSE.
  for (int line = 0; line < 3; ++line) EXPECT_EQ(1, row.Draw(dc, 0, line, 1, 1));
  EXPECT_EQ(3, g_abortCalls) << "one poll per line drawn";
  EXPECT_EQ(dc, g_abortDc);
  EXPECT_EQ(0, row.Draw(dc, 0, 3, 1, 1)) << "the procedure answers FALSE: the job is dropped, the line fails";
  EXPECT_EQ(4, g_abortCalls);
  EXPECT_EQ(0, row.Draw(dc, 0, 4, 1, 1)) << "drawing fails once the job is aborted";
  EXPECT_EQ(4, g_abortCalls) << "no polling once the job is aborted";
  // The document is already gone, so these calls have nothing to end; the DC itself remains and
  // still has to be deleted.
  EXPECT_EQ(SP_ERROR, EndPage(dc));
  EXPECT_EQ(SP_ERROR, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(PfPrintListRecordedPdfs(folder_).empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder_)) << "the aborted job's file is removed";
}

// Both passes leave a page half drawn, one ending in AbortDoc and the other in DeleteDC alone, and
// both must leave the folder empty.
TEST_F(PrinterDCTest, AbortDocAndDeleteDCDropTheDocument) {
  for (bool viaDelete : {false, true}) {
    SCOPED_TRACE(viaDelete ? "DeleteDC" : "AbortDoc");
    HDC dc = CreateDCA("WINSPOOL", "Plotter 1", nullptr, nullptr);
    ASSERT_NE(nullptr, dc);
    DOCINFOA doc = Doc();
    ASSERT_GT(StartDocA(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    Row(8, 24).Draw(dc, 0, 0, 1, 1);
    if (!viaDelete) {
      EXPECT_GT(AbortDoc(dc), 0);
      EXPECT_EQ(SP_ERROR, EndDoc(dc));
      // The DC stays usable after the abort. This second document has no page, and the check for
      // an empty folder below shows that it leaves no file either.
      EXPECT_GT(StartDocA(dc, &doc), 0) << "a new document after the abort";
      EXPECT_GT(EndDoc(dc), 0) << "a document without pages";
    }
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(0, PfPrintOpenDCs());
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
  }
}

// The output name "FILE:" must not divert the job from the recording folder, and a line break in
// the printer name must not keep the DC from opening.
TEST_F(PrinterDCTest, FileOutputWhileRecordingGoesToTheRecordingFolder) {
  HDC dc = CreateDCA("WINSPOOL", "Plotter\n2", nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFOA doc = Doc("QIV Print", "FILE:");
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const auto jobs = PfPrintListRecordedPdfs(folder_);
  ASSERT_EQ(1u, jobs.size());
  const std::string pdf = suite_test::ReadWholeFile(jobs[0]);
  // The byte order mark takes 2 bytes and the nine characters 2 each, 20 in all. The length is
  // given because the string would otherwise end at its first zero byte.
  const std::string title("\xFE\xFF\0Q\0I\0V\0 \0P\0r\0i\0n\0t", 20);
  EXPECT_NE(std::string::npos, pdf.find(title)) << "the document name is the title (UTF-16)";
}

// ---------------------------------------------------------------------------
// The recorded page rendered back

// Reads a binary PPM (P6, maxval 255).
bool ReadPpm(const std::string& path, int* width, int* height, std::vector<BYTE>* rgb) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  // Skips blanks and the lines starting with '#' that PPM allows between header values.
  auto next = [&](auto& value) {
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
    in >> value;
  };
  next(magic);
  next(*width);
  next(*height);
  next(maxval);
  // Exactly one blank byte separates the header from the pixels. Skipping more would swallow pixel
  // bytes that happen to look like blanks, such as 0x20 or 0x0A.
  in.get();
  // Checked before the buffer is sized, so a header that could not be read does not decide an
  // allocation. A maxval of 255 means one byte per sample.
  if (!in || magic != "P6" || maxval != 255) return false;
  rgb->resize(static_cast<size_t>(*width) * *height * 3);
  in.read(reinterpret_cast<char*>(rgb->data()), static_cast<std::streamsize>(rgb->size()));
  return static_cast<size_t>(in.gcount()) == rgb->size();
}

// Compares the rendered page dot by dot with a picture built alongside the drawing calls. The DC
// and Ghostscript use the same resolution, and the sheet comes to whole dots, 612 x 150 / 72 =
// 1275 by 792 x 150 / 72 = 1650, so no rounding can shift an edge.
TEST_F(PrinterDCTest, RecordedPageRendersAsTheRowsAtTheirEnlargement) {
  SUITE_NEED_PEER("/usr/bin/gs");
  constexpr int kDpi = 150;
  DEVMODEA mode = DevMode(DM_PAPERSIZE | DM_PRINTQUALITY);
  mode.dmPaperSize = DMPAPER_LETTER;  // whole points, whole dots at 150 dpi
  mode.dmPrintQuality = kDpi;
  HDC dc = CreateDCA("WINSPOOL", "Plotter 1", nullptr, &mode);
  ASSERT_NE(nullptr, dc);
  const int pageWidth = GetDeviceCaps(dc, PHYSICALWIDTH), pageHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
  const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  ASSERT_EQ(1275, pageWidth);
  ASSERT_EQ(1650, pageHeight);

  // The expected page, white but for what is drawn.
  std::vector<BYTE> expected(static_cast<size_t>(pageWidth) * pageHeight * 3, 255);
  // Drawing starts at the corner of the drawable area, the picture at the corner of the sheet, so
  // the border is added. With a border of 25 dots, (0, 0) becomes pixel 25 x 1275 + 25 = 31900,
  // which starts at byte 95700.
  auto put = [&](int x, int y, BYTE r, BYTE g, BYTE b) {
    BYTE* p = &expected[(static_cast<size_t>(y + offY) * pageWidth + (x + offX)) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  };

  DOCINFOA doc = Doc();
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  // Bilevel rows of 37 pixels, 3 times enlarged both ways: black where the bit is 0.
  int y = 0;
  for (int line = 0; line < 6; ++line) {
    Row row(37, 1);
    for (int x = 0; x < 37; ++x) {
      const bool white = ((x * 7 + line * 3) % 5) < 2;
      // The leftmost pixel is the highest bit of a byte: x = 10 is bit 0x80 >> 2 = 0x20 of byte 1.
      if (white) row.bits[static_cast<size_t>(x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) {
          const BYTE v = white ? 255 : 0;
          put(x * 3 + dx, y + dy, v, v, v);
        }
    }
    EXPECT_EQ(1, row.Draw(dc, 0, y, 3, 3));
    // Moves on by the enlarged height, so the rows touch. Six of them fill y 0 to 17, clear of the
    // colour rows that start at 30.
    y += 3;
  }
  // Colour rows of 21 pixels (B, G, R in the DIB), twice enlarged, further down and right.
  const int x0 = 40, y0 = 30;
  for (int line = 0; line < 5; ++line) {
    Row row(21, 24);
    for (int x = 0; x < 21; ++x) {
      const BYTE r = static_cast<BYTE>(x * 12), g = static_cast<BYTE>(255 - line * 40),
                 b = static_cast<BYTE>((x * 37 + line * 91) & 0xFF);
      row.bits[static_cast<size_t>(x) * 3] = b;
      row.bits[static_cast<size_t>(x) * 3 + 1] = g;
      row.bits[static_cast<size_t>(x) * 3 + 2] = r;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) put(x0 + x * 2 + dx, y0 + line * 2 + dy, r, g, b);
    }
    EXPECT_EQ(1, row.Draw(dc, x0, y0 + line * 2, 2, 2));
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  const auto jobs = PfPrintListRecordedPdfs(folder_);
  ASSERT_EQ(1u, jobs.size());
  const std::string ppm = folder_ + "/page.ppm";
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r" + std::to_string(kDpi) +
                              " -sOutputFile='" + ppm + "' '" + jobs[0] + "' > /dev/null 2>&1";
  // The result is 0 only if the command ran and ended with 0. Its output is discarded, so a
  // failure shows the command to repeat by hand.
  ASSERT_EQ(0, std::system(command.c_str())) << command;
  int width = 0, height = 0;
  std::vector<BYTE> rendered;
  ASSERT_TRUE(ReadPpm(ppm, &width, &height, &rendered));
  ASSERT_EQ(pageWidth, width);
  ASSERT_EQ(pageHeight, height);
  // Stops at ten wrong dots; a shifted page could otherwise report a large part of its 2103750.
  int wrong = 0;
  for (int py = 0; py < height && wrong < 10; ++py)
    for (int px = 0; px < width && wrong < 10; ++px) {
      const size_t i = (static_cast<size_t>(py) * width + px) * 3;
      if (std::memcmp(&rendered[i], &expected[i], 3) != 0) {
        ++wrong;
        ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << int(rendered[i]) << "," << int(rendered[i + 1])
                      << "," << int(rendered[i + 2]) << ", expected " << int(expected[i]) << "," << int(expected[i + 1])
                      << "," << int(expected[i + 2]);
      }
    }
}

// A colour page printed on a CUPS queue without a driver description (a
// raw queue) reaches the queue's device in colour: Ghostscript renders the
// red the page was drawn with.
TEST(CupsPrinterDC, AColourPageReachesARawQueueInColour) {
  SUITE_NEED_PEER("/usr/bin/gs");
  // This test has no fixture to control the variable; if it were set, the page would be recorded
  // instead of going to CUPS.
  unsetenv("PF_SPOOL_RECORD");
  cups_test::CupsPeer cups;
  std::string why;
  // A server that cannot be started skips the test and gives the reason, instead of failing it.
  if (!cups.Start(why)) GTEST_SKIP() << why;
  HDC dc = CreateDCA("WINSPOOL", "rawq", nullptr, nullptr);
  ASSERT_NE(nullptr, dc) << cups.ErrorLog();
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "QIV Print";
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  Row red(16, 24);
  // The other bytes are still zero, so setting the third one of each pixel gives pure red.
  for (std::size_t x = 0; x < 16; ++x) red.bits[x * 3 + 2] = 255;  // B, G, R
  // Covers 16 x 20 = 320 by 200 dots. At the default 600 dpi and a rendering at 30 dpi that leaves
  // about 16 by 10 pixels, enough to be found below.
  EXPECT_EQ(1, red.Draw(dc, 0, 0, 20, 200));
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::string printed;
  // The queue passes the job on by itself after EndDoc, so the device's file is read again until
  // it is complete.
  ASSERT_TRUE(suite_test::WaitUntil("the whole document at the queue's device",
                                    [&] {
                                      printed = suite_test::ReadWholeFile(cups.Output());
                                      // The end mark must begin within the last 8 bytes; its own 5
                                      // leave room for up to 3 more, such as a line end. The size
                                      // test keeps the subtraction from wrapping around while the
                                      // file is still short.
                                      return printed.rfind("%PDF-", 0) == 0 &&
                                             printed.find("%%EOF", printed.size() > 8 ? printed.size() - 8 : 0) !=
                                                 std::string::npos;
                                    }))
      << printed.size() << " bytes arrived\n"
      << cups.ErrorLog();
  const std::string folder = TestFolder("gdiprint-cups");
  const std::string ppm = folder + "/page.ppm";
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r30 -sOutputFile='" + ppm + "' '" +
                              cups.Output() + "' > /dev/null 2>&1";
  ASSERT_EQ(0, std::system(command.c_str())) << command;
  int width = 0, height = 0;
  std::vector<BYTE> rendered;
  ASSERT_TRUE(ReadPpm(ppm, &width, &height, &rendered));
  int reds = 0;
  for (std::size_t i = 0; i + 2 < rendered.size(); i += 3) {
    // Limits instead of exact values leave room for small colour changes on the way. Grey or black
    // has three equal channels and cannot pass, so a page that lost its colour gives no match.
    reds += rendered[i] > 200 && rendered[i + 1] < 60 && rendered[i + 2] < 60 ? 1 : 0;
  }
  EXPECT_GT(reds, 0) << "the page came out without its red";
}

}  // namespace
