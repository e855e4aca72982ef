// The verification of a chart image stored as a BMP file.
#include "colourtest/test_image.h"

#include <cstring>
#include <memory>

#include "colourtest/chart_verification.h"
#include "colourtest/colour_test_log.h"
#include "files/path_helpers.h"
#include "oc_scanner_system_data.h"
#include "scanner/chart_handover.h"
#include "scanner/scanner_messages.h"

namespace {

// Bitmaps freed with BmpDestroy.
struct BitmapFreer {
  void operator()(PxtBmpRecord* bitmap) const { BmpDestroy(bitmap); }
};
using BitmapHolder = std::unique_ptr<PxtBmpRecord, BitmapFreer>;

constexpr std::int32_t kFirstCamera = 1;

// Returns the bitmap with its ownership, or null after a message to the scanner's log when the
// open or the read fails.
BitmapHolder ReadBitmapFile(PXHANDLE object, const char* path) {
  HANDLE file = INVALID_HANDLE_VALUE;
  ScannerMessage(object, "Open: %s", path);
  if (!FileOpenReadWrite(&file, path)) {
    ScannerMessage(object, "Open: %s Failed", path);
    return nullptr;
  }
  BitmapHolder bitmap(BmpReadFile(file, nullptr));
  // Closed before the result is tested, so that both outcomes release the file.
  FileClose(file);
  if (!bitmap) ScannerMessage(object, "Failed to Create Bitmap");
  return bitmap;
}

}  // namespace

// Copies the pixels into a new image, so the bitmap may be freed afterwards. A zero or negative
// width or height yields null, as does a bitmap without bits.
PxSheetImage* SheetImageFromBitmap(HPXTBMP bitmap) {
  const std::int32_t bits = BmpGetBPP(bitmap);
  if (bits != 24 && bits != 32) return nullptr;
  const std::int32_t width = BmpGetWidth(bitmap), height = BmpGetHeight(bitmap);
  const std::int32_t stride = BmpGetScanLineWidth(bitmap);
  const std::uint8_t* bits0 = BmpGetBits(bitmap);
  if (bits0 == nullptr || width <= 0 || height <= 0) return nullptr;
  PxSheetImage* image = pxCreateSheetImage(width, height);
  if (image == nullptr) return nullptr;
  const std::size_t source = static_cast<std::size_t>(bits / 8);
  std::uint8_t* out = pxSheetPixels(image);
  // The bitmap's rows are stored bottom-up; the image's run from the top.
  for (std::int32_t y = 0; y < height; ++y) {
    // With a height of 3, y = 0 reads stored row 2 and y = 2 reads row 0. The step is the bitmap's
    // own scan line width because its rows may be padded; out runs on without gaps.
    const std::uint8_t* row = bits0 + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride);
    for (std::int32_t x = 0; x < width; ++x, out += PX_SHEET_PIXEL_BYTES) {
      const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * source;
      // Bitmap pixels are stored blue, green, red. At 32 bits the fourth source byte is skipped,
      // and the image's fourth byte is 0 at either depth.
      out[0] = pixel[2];
      out[1] = pixel[1];
      out[2] = pixel[0];
      out[3] = 0;
    }
  }
  return image;
}

std::int32_t ScannerCalibrateTestImage(PXHANDLE object, const char* bitmapFile) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || data->calibrationLog == nullptr || bitmapFile == nullptr || *bitmapFile == '\0') return 0;
  BitmapHolder bitmap = ReadBitmapFile(object, bitmapFile);
  // Returns before the log is started, so an unreadable file leaves no colour test header in it.
  if (!bitmap) return 0;
  StartColourTestLog(data->calibrationLog);

  PXHANDLE child = data->colorCalibration;
  ocMethodAs<PxCcSetIntFn>(child, "SetState")(child, PX_CC_STATE_COLOUR);
  // From here on a failing step ends the test but still returns 1; 0 is kept for missing input or
  // an unreadable bitmap.
  if (ocMethodAs<PxCcSetPairFn>(child, "SetIT8PrescanPos")(child, 0, 0) == 0) return 1;
  AddLogText(data->calibrationLog, "CMN", "None");
  if (ocMethodAs<PxCcSetIntFn>(child, "SetCurrentCamera")(child, kFirstCamera) == 0) return 1;

  ScannerMessage(object, "ScanIT8Sheet");
  PxSheetImage* image = SheetImageFromBitmap(bitmap.get());
  // The image holds its own copy of the pixels, so the bitmap's memory is given back before the
  // chart is worked on.
  bitmap.reset();
  if (image == nullptr || !HandChartImageToChild(object, image, data->calibrationResolution)) {
    ScannerMessage(object, "Verify Matrix Failed");
    return 1;
  }
  // Reached only once the child has accepted the chart image; the patch centres are sent before
  // the matrix is verified.
  SendPatchCentres(object);
  VerifyMatrixAgainstChart(object);
  return 1;
}
