#include "rastra_winoutputdevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output_test_support.h"
#include "peer_process.h"
#include "pf/gdiprint.h"
#include "pnm_image.h"
#include "rastra_devicemode.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "rastra_printer.h"
#include "rastra_winprintformat.h"
#include "settings_test_support.h"
#include "spool_record_test_support.h"

namespace {

using spool_record_test::RecordingTest;

const char kDevice[] = "Plotter 1";

// Stores a device mode asking for letter paper (whole points, so whole dots
// at the rendering resolution) at `dpi` dots per inch for the device.
void StoreDeviceMode(const char* device, int dpi) {
  DEVMODEA mode{};
  std::strcpy(reinterpret_cast<char*>(mode.dmDeviceName), device);
  mode.dmSize = sizeof(DEVMODEA);
  mode.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY;
  mode.dmPaperSize = DMPAPER_LETTER;
  mode.dmPrintQuality = static_cast<short>(dpi);
  CIIniStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection("PrintOptions");
  storage->ChangeSection("Printers");
  storage->ChangeSection(device);
  storage->ChangeSection("DeviceMode");
  CIDeviceMode stored;
  stored.Set(&mode);
  ASSERT_TRUE(stored.WriteTo(storage));
}

// A fresh registry and a recording folder for the printer surfaces.
class WinOutputTest : public RecordingTest {
 protected:
  WinOutputTest() : RecordingTest("winout") {}
  std::vector<std::string> Recorded() const { return PfPrintListRecordedPdfs(m_folder); }
};

// Device caps of a surface on the printer, read the way the device reads
// them.
struct Caps {
  int dpiX, dpiY, offsetX, offsetY, horzRes, vertRes;
};

Caps ReadCaps(CIPrinter& printer) {
  Caps caps{};
  HDC dc = printer.CreateDC();
  if (!dc) return caps;
  caps = Caps{GetDeviceCaps(dc, LOGPIXELSX),      GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(dc, PHYSICALOFFSETX),
              GetDeviceCaps(dc, PHYSICALOFFSETY), GetDeviceCaps(dc, HORZRES),    GetDeviceCaps(dc, VERTRES)};
  DeleteDC(dc);
  return caps;
}

// A packed bilevel line of `width` pixels: black where `black(x)`.
template <typename F>
std::vector<unsigned char> PackedLine(int width, F black) {
  std::vector<unsigned char> bytes(static_cast<size_t>((width + 7) / 8), 0xFF);
  for (int x = 0; x < width; ++x) {
    if (black(x)) bytes[static_cast<size_t>(x / 8)] &= static_cast<unsigned char>(~(0x80 >> (x % 8)));
  }
  return bytes;
}

struct RatioCase {
  const char* name;
  int printerDpi;
  int imageDpi;
  int ratio;
  int remainder;
};

class WinOutputRatioTest : public WinOutputTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(WinOutputRatioTest, WholeNumberRatiosFromTheImageToThePrinterResolution) {
  const RatioCase& c = GetParam();
  StoreDeviceMode(kDevice, c.printerDpi);
  CIPrinter printer{CXString(kDevice)};
  ASSERT_EQ(ReadCaps(printer).dpiX, c.printerDpi) << "the surface does not follow the device mode";
  CIWINOutputDevice device(&printer);
  ASSERT_EQ(device.Open(c.imageDpi, 2), 1);
  EXPECT_EQ(device.GetHorzRatio(), c.ratio);
  EXPECT_EQ(device.GetVertRatio(), c.ratio);
  EXPECT_EQ(device.GetHorzRatioRemainder(), c.remainder);
  EXPECT_EQ(device.GetVertRatioRemainder(), c.remainder);
  std::vector<unsigned char> bytes = PackedLine(64, [](int x) { return x < 8; });
  CIImageData line(bytes.data(), 64, 1, CI_DT_PACKED);
  ASSERT_EQ(device.Write(&line), 1);
  ASSERT_EQ(device.Write(&line), 1);
  // Each image line takes `ratio` device rows.
  EXPECT_EQ(device.GetLinePosition(), 2 * c.ratio);
  EXPECT_EQ(device.Close(), 1);
  EXPECT_EQ(Recorded().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinOutputRatioTest,
                         ::testing::Values(RatioCase{"Half", 600, 300, 2, 0}, RatioCase{"Uneven", 600, 400, 1, 200},
                                           RatioCase{"Equal", 600, 600, 1, 0}, RatioCase{"Finer", 300, 600, 1, 0}),
                         [](const ::testing::TestParamInfo<RatioCase>& info) { return std::string(info.param.name); });

TEST_F(WinOutputTest, AUnknownQueueGivesNoSurfaceAndOpenFails) {
  unsetenv("PF_SPOOL_RECORD");
  CIPrinter printer{CXString("no queue of this name")};
  CIWINOutputDevice device(&printer);
  EXPECT_EQ(device.Open(300, 10), 0);
  EXPECT_EQ(device.Close(), 1);
}

TEST_F(WinOutputTest, DeviceNameIsThePrintersAndCannotBeSet) {
  CIPrinter printer{CXString(kDevice)};
  CIWINOutputDevice device(&printer);
  EXPECT_STREQ(device.GetDeviceName(), kDevice);
  char other[] = "other";
  EXPECT_EQ(device.SetDeviceName(other), 0);
  EXPECT_STREQ(device.GetDeviceName(), kDevice);
}

TEST_F(WinOutputTest, PrintFormatHandsItsPrinterOnWithTheDevice) {
  auto* printer = new CIPrinter(CXString(kDevice));
  CIWINPrintFormat format(printer);
  EXPECT_EQ(format.GetPrinter(), printer);
  EXPECT_EQ(format.DataType(), 2035u);
  CIOutputDevice* device = format.CreateOutputDevice(CI_DT_PACKED, CXString(""));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(format.GetPrinter(), nullptr);
  EXPECT_EQ(format.CreateOutputDevice(CI_DT_PACKED, CXString("")), nullptr);
  delete device;
  delete printer;
}

// With margin compensation the top border's device rows are image lines at
// the vertical ratio: 50 rows are 50 lines at ratio 1 and 25 at ratio 2.
struct SkipCase {
  const char* name;
  int imageDpi;
  int skipped;
};

class WinOutputSkipTest : public WinOutputTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(WinOutputSkipTest, TopBorderLinesAreNotDrawn) {
  const SkipCase& c = GetParam();
  StoreDeviceMode(kDevice, 300);
  CIPrinter printer{CXString(kDevice)};
  ASSERT_EQ(ReadCaps(printer).offsetY, 50) << "the recording surface's border at 300 dpi";
  CIWINOutputDevice device(&printer);
  device.SetFlags(CI_FLAG_COMPENSATE_MARGINS);
  ASSERT_EQ(device.Open(c.imageDpi, 0), 1);
  std::vector<unsigned char> bytes = PackedLine(16, [](int) { return true; });
  CIImageData line(bytes.data(), 16, 1, CI_DT_PACKED);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(device.Write(&line), 1) << "line " << i;
  EXPECT_EQ(device.GetLinesSkipped(), c.skipped);
  EXPECT_EQ(device.GetLinePosition(), (60 - c.skipped) * (300 / c.imageDpi));
  device.Close();
}

INSTANTIATE_TEST_SUITE_P(Cases, WinOutputSkipTest,
                         ::testing::Values(SkipCase{"RatioOne", 300, 50}, SkipCase{"RatioTwo", 150, 25}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

TEST_F(WinOutputTest, WithoutCompensationEveryLineIsDrawn) {
  CIPrinter printer{CXString(kDevice)};
  CIWINOutputDevice device(&printer);
  ASSERT_EQ(device.Open(600, 0), 1);
  std::vector<unsigned char> bytes = PackedLine(16, [](int) { return true; });
  CIImageData line(bytes.data(), 16, 1, CI_DT_PACKED);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(device.Write(&line), 1);
  EXPECT_EQ(device.GetLinesSkipped(), 0);
  EXPECT_EQ(device.GetLinePosition(), 5);
  device.Close();
}

// A colour line wider than a fixed buffer of 262144 bytes would hold.
TEST_F(WinOutputTest, WideColourLinesFitTheLineBuffer) {
  CIPrinter printer{CXString(kDevice)};
  CIWINOutputDevice device(&printer);
  ASSERT_EQ(device.Open(600, 0), 1);
  const int width = 100000;
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * 3, 0x80);
  CIImageData line(rgb.data(), width, 3, CI_DT_RGB);
  EXPECT_EQ(device.Write(&line), 1);
  EXPECT_EQ(device.GetLinePosition(), 1);
  device.Close();
}

// ---------------------------------------------------------------------------
// The recorded page rendered by Ghostscript at the surface's resolution.

struct Raster {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<unsigned char> pixels;
  const unsigned char* At(int x, int y) const {
    return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                               static_cast<size_t>(channels);
  }
};

// Renders the first page of `pdf` at `dpi` without smoothing; a failure
// when gs fails or its output cannot be read.
::testing::AssertionResult Render(const std::string& pdf, int dpi, Raster* raster) {
  const std::string out = pdf + ".ppm";
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r" + std::to_string(dpi) +
                              " -sOutputFile='" + out + "' '" + pdf + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return ::testing::AssertionFailure() << command << " failed";
  pnm_test::PnmImage ppm;
  if (auto read = pnm_test::ReadPnmFile(out, ppm); !read) return read;
  if (ppm.kind != '6' || !ppm.ByteSamples())
    return ::testing::AssertionFailure() << out << " is no PPM of 8-bit samples";
  raster->width = ppm.width;
  raster->height = ppm.height;
  raster->channels = 3;
  raster->pixels = std::move(ppm.data);
  return ::testing::AssertionSuccess();
}

class WinOutputPageTest : public WinOutputTest {
 protected:
  void SetUp() override {
    WinOutputTest::SetUp();
    SUITE_NEED_PEER("/usr/bin/gs");
  }
  // Prints `lines` through a new device at `imageDpi` on a 300-dpi surface
  // and renders the page; the caps of the surface in *caps.
  void PrintAndRender(int imageDpi, unsigned flags, std::vector<CIImageData>& lines, Raster* page, Caps* caps) {
    StoreDeviceMode(kDevice, 300);
    CIPrinter printer{CXString(kDevice)};
    *caps = ReadCaps(printer);
    ASSERT_EQ(caps->dpiX, 300);
    CIWINOutputDevice device(&printer);
    device.SetFlags(flags);
    ASSERT_EQ(device.Open(imageDpi, static_cast<int>(lines.size())), 1);
    for (CIImageData& line : lines) ASSERT_EQ(device.Write(&line), 1);
    ASSERT_EQ(device.Close(), 1);
    const std::vector<std::string> pdfs = Recorded();
    ASSERT_EQ(pdfs.size(), 1u) << "one recorded document";
    ASSERT_TRUE(Render(pdfs[0], 300, page)) << "gs could not render " << pdfs[0];
  }
};

bool IsBlack(const unsigned char* p) { return p[0] < 64 && p[1] < 64 && p[2] < 64; }
bool IsWhite(const unsigned char* p) { return p[0] > 192 && p[1] > 192 && p[2] > 192; }

// At 150 dpi on 300 each image pixel is a 2 x 2 block at the printable
// area's origin.
TEST_F(WinOutputPageTest, EachPixelBecomesABlockOfTheRatio) {
  std::vector<unsigned char> a = PackedLine(40, [](int x) { return x % 2 == 0; });
  std::vector<unsigned char> b = PackedLine(40, [](int x) { return x % 2 == 1; });
  std::vector<CIImageData> lines{CIImageData(a.data(), 40, 1, CI_DT_PACKED),
                                 CIImageData(b.data(), 40, 1, CI_DT_PACKED)};
  Raster page;
  Caps caps{};
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(150, 0, lines, &page, &caps));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool black = ((x / 2) % 2 == 0) == (y / 2 == 0);
      const unsigned char* p = page.At(caps.offsetX + x, caps.offsetY + y);
      EXPECT_TRUE(black ? IsBlack(p) : IsWhite(p)) << "device dot " << x << "," << y;
    }
  }
  // Nothing beyond the drawn rows.
  EXPECT_TRUE(IsWhite(page.At(caps.offsetX, caps.offsetY + 4)));
}

// Lines in blue, green, red order are drawn in their colours.
TEST_F(WinOutputPageTest, BlueGreenRedLinesAreDrawnInTheirColours) {
  const int width = 30;
  std::vector<unsigned char> bgr(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    bgr[3 * static_cast<size_t>(x)] = x < 10 ? 255 : 0;                // blue
    bgr[3 * static_cast<size_t>(x) + 1] = x >= 10 && x < 20 ? 255 : 0;  // green
    bgr[3 * static_cast<size_t>(x) + 2] = x >= 20 ? 255 : 0;            // red
  }
  std::vector<CIImageData> lines{CIImageData(bgr.data(), width, 3, CI_DT_BGR)};
  Raster page;
  Caps caps{};
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(300, 0, lines, &page, &caps));
  for (int x = 0; x < width; ++x) {
    const unsigned char* p = page.At(caps.offsetX + x, caps.offsetY);
    const int want = x < 10 ? 2 : x < 20 ? 1 : 0;  // the channel (R G B) that is on
    for (int ch = 0; ch < 3; ++ch) {
      if (ch == want) {
        EXPECT_GT(p[ch], 192) << "pixel " << x << " channel " << ch;
      } else {
        EXPECT_LT(p[ch], 64) << "pixel " << x << " channel " << ch;
      }
    }
  }
}

// With margin compensation at ratio 2 the left border (50 dots at 300 dpi)
// is 25 image pixels: pixel 25 is the first drawn, at the printable area's
// left edge.
TEST_F(WinOutputPageTest, LeftBorderIsCutInImagePixelsAtTheRatio) {
  // Black 0..24, white 25..49, black from 50 on.
  std::vector<unsigned char> a = PackedLine(120, [](int x) { return x < 25 || x >= 50; });
  std::vector<CIImageData> lines(30, CIImageData(a.data(), 120, 1, CI_DT_PACKED));
  Raster page;
  Caps caps{};
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(150, CI_FLAG_COMPENSATE_MARGINS, lines, &page, &caps));
  ASSERT_EQ(caps.offsetX, 50);
  // 25 lines skipped: the 26th image line is drawn at the top, rows 0 and 1.
  const int y = caps.offsetY;
  for (int x = 0; x < 50; ++x) EXPECT_TRUE(IsWhite(page.At(caps.offsetX + x, y))) << "device dot " << x;
  for (int x = 50; x < 100; ++x) EXPECT_TRUE(IsBlack(page.At(caps.offsetX + x, y))) << "device dot " << x;
  // 30 lines, 25 skipped: 5 drawn, 10 rows.
  EXPECT_TRUE(IsBlack(page.At(caps.offsetX + 60, y + 9)));
  EXPECT_TRUE(IsWhite(page.At(caps.offsetX + 60, y + 10)));
}

// A whole bitmap is drawn at the printable area's origin, pixel for pixel.
TEST_F(WinOutputPageTest, WholeBitmapIsDrawnAtTheOrigin) {
  StoreDeviceMode(kDevice, 300);
  CIPrinter printer{CXString(kDevice)};
  const Caps caps = ReadCaps(printer);
  ASSERT_EQ(caps.dpiX, 300);
  CIWINOutputDevice device(&printer);
  ASSERT_EQ(device.Open(300, 0), 1);
  // 4 x 2 pixels, bottom-up rows of 12 bytes (B, G, R): the lower row blue,
  // the upper row red.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<unsigned char> bits(24, 0);
  for (int x = 0; x < 4; ++x) {
    bits[static_cast<size_t>(3 * x)] = 255;           // row 0 (bottom): blue
    bits[static_cast<size_t>(12 + 3 * x + 2)] = 255;  // row 1 (top): red
  }
  ASSERT_EQ(device.Write(&info, bits.data()), 1);
  ASSERT_EQ(device.Close(), 1);
  const std::vector<std::string> pdfs = Recorded();
  ASSERT_EQ(pdfs.size(), 1u);
  Raster page;
  ASSERT_TRUE(Render(pdfs[0], 300, &page)) << "gs could not render " << pdfs[0];
  for (int x = 0; x < 4; ++x) {
    const unsigned char* top = page.At(caps.offsetX + x, caps.offsetY);
    const unsigned char* bottom = page.At(caps.offsetX + x, caps.offsetY + 1);
    EXPECT_TRUE(top[0] > 192 && top[1] < 64 && top[2] < 64) << "top pixel " << x;
    EXPECT_TRUE(bottom[0] < 64 && bottom[1] < 64 && bottom[2] > 192) << "bottom pixel " << x;
  }
  EXPECT_TRUE(IsWhite(page.At(caps.offsetX + 4, caps.offsetY)));
  EXPECT_TRUE(IsWhite(page.At(caps.offsetX, caps.offsetY + 2)));
}

}  // namespace
