// Images ("views") of the scan data and the search for the chart's mark in it.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "scanner/scanner_messages.h"
#include "scanner/scanner_operations.h"
#include "scanner/scanner_system_methods.h"

namespace {

// The mark: a dark band (brightness strictly between the two limits at each
// of the offsets) followed by white at the last offset.
constexpr std::int32_t kBandOffsets[] = {0, 68, 136, 204, 272, 340, 344};
// The farthest pixel a test reads, so a record needs at least 375 pixels to hold a mark at
// position 0.
constexpr std::int32_t kWhiteOffset = 374;
// Both band limits are exclusive: brightness 35 and 110 fail, 36 and 109 pass.
constexpr std::int32_t kBandDarkest = 35;
constexpr std::int32_t kBandBrightest = 110;
constexpr std::int32_t kWhiteAbove = 200;
// The search tests every second pixel.
constexpr std::int32_t kSearchStep = 2;

// Mean of the three colour bytes, rounded down: 110, 110 and 109 add up to 329 and give 109, which
// still counts as band. The pixel isn't checked against the record's length; callers do that.
std::int32_t Brightness(const std::uint8_t* line, std::int32_t pixel) {
  const std::uint8_t* p = line + static_cast<std::size_t>(pixel) * kScanBytesPerPixel;
  return (p[0] + p[1] + p[2]) / 3;
}

// The caller must make sure that x + kWhiteOffset lies inside the record. Most positions fail at
// an early offset, which keeps the search cheap.
bool MarkAt(const std::uint8_t* line, std::int32_t x) {
  for (std::int32_t offset : kBandOffsets) {
    const std::int32_t b = Brightness(line, x + offset);
    if (b <= kBandDarkest || b >= kBandBrightest) return false;
  }
  return Brightness(line, x + kWhiteOffset) > kWhiteAbove;
}

// Fits the span [start, start + length) into [0, total).
void FitSpan(std::int32_t& start, std::int32_t& length, std::int32_t total) {
  // A zero length asks for the whole extent, which also moves a start above 0 back to 0. A span
  // that runs over the end is shifted first and cut only if it is still too long: with total 1000,
  // start 900 and length 200 become 800 and 200, while length 1500 becomes start 0 and length
  // 1000.
  if (length == 0) length = total;
  start = std::max(start, 0);
  length = std::max(length, 0);
  // Added in 64 bits, as a large start and length could overflow 32.
  if (static_cast<std::int64_t>(start) + length > total) {
    start = std::max(0, total - length);
    length = std::max(total - start, 0);
  }
}

}  // namespace

PxSheetImage* ScannerCreateView(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || data->scanData == nullptr) return nullptr;
  FitSpan(x, w, data->scanWidth);
  FitSpan(y, l, data->scanLength);
  // Still empty after fitting when the scan extent is 0 or the caller gave a negative length.
  if (w == 0 || l == 0) return nullptr;
  PxSheetImage* view = pxCreateSheetImage(w, l);
  if (view == nullptr) return nullptr;
  PXHANDLE file = data->scanData;
  std::uint32_t size = 0;
  // The record number is the scan line, so the walk starts at line y. Each FindNext renews both
  // the pointer and the size, since records may differ in length.
  auto* line = static_cast<const std::uint8_t*>(ocMethodAs<PxFindStartFn>(file, "FindStart")(file, y, &size));
  std::uint8_t* row = pxSheetPixels(view);
  for (std::int32_t r = 0; r < l && line != nullptr; ++r) {
    // Only the pixels the record holds; the rest of the row stays zero.
    const auto held = static_cast<std::int32_t>(size / kScanBytesPerPixel);
    for (std::int32_t c = 0; c < w && x + c < held; ++c)
      std::memcpy(row + static_cast<std::size_t>(c) * PX_SHEET_PIXEL_BYTES,
                  line + static_cast<std::size_t>(x + c) * kScanBytesPerPixel, kScanBytesPerPixel);
    // Moves by the full view width even after a short record, so the next line starts in its own
    // row.
    row += static_cast<std::size_t>(w) * PX_SHEET_PIXEL_BYTES;
    line = static_cast<const std::uint8_t*>(ocMethodAs<PxFindNextFn>(file, "FindNext")(file, &size));
  }
  // Ends the walk on every path that began it, also when the records ran out before l rows were
  // filled.
  ocMethodAs<PxRecordFileOpFn>(file, "FindStop")(file);
  return view;
}

std::int32_t ScannerDestroyView(PXHANDLE object, PxSheetImage* view) {
  (void)object;
  // The image is released as one block; a null view is harmless because free ignores it.
  std::free(view);
  return 1;
}

std::int32_t ScannerFindIt8Sheet(PXHANDLE object, std::int32_t* x, std::int32_t* line) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  PXHANDLE file = data->scanData;
  if (file == nullptr) {
    ScannerMessage(object, "_mFindIt8Sheet No hDData");
    return 0;
  }
  // Set before the search, so running out of records leaves this error standing; only a hit clears
  // it.
  ocSetError(object, PX_SCANNER_ERR_NO_CHART);
  std::uint32_t size = 0;
  auto* record = static_cast<const std::uint8_t*>(ocMethodAs<PxFindStartFn>(file, "FindStart")(file, 0, &size));
  for (std::int32_t number = 0; record != nullptr; ++number) {
    const auto pixels = static_cast<std::int32_t>(size / kScanBytesPerPixel);
    // The bound keeps the white test inside the record: 374 pixels give no position, 375 give only
    // 0, and 377 give 0 and 2.
    for (std::int32_t at = 0; at + kWhiteOffset <= pixels - 1; at += kSearchStep) {
      // The first hit wins, so the result is the lowest line number and, within it, the leftmost
      // tested position.
      if (!MarkAt(record, at)) continue;
      if (x != nullptr) *x = at;
      if (line != nullptr) *line = number;
      ocSetError(object, PX_SCANNER_ERR_NONE);
      ocMethodAs<PxRecordFileOpFn>(file, "FindStop")(file);
      return 1;
    }
    record = static_cast<const std::uint8_t*>(ocMethodAs<PxFindNextFn>(file, "FindNext")(file, &size));
  }
  ocMethodAs<PxRecordFileOpFn>(file, "FindStop")(file);
  ScannerMessage(object, "_mFindIt8Sheet No sheet found");
  return 0;
}

// Borrows the settings for an overview scan: push, change, scan, pop, then search. Once the push
// has succeeded, each way out goes through a pop, so the caller's resolution and window come back.
// If the push fails, its error word stays.
std::int32_t ScannerLookForIt8(PXHANDLE object, std::int32_t* x, std::int32_t* line) {
  ocSetError(object, PX_SCANNER_ERR_NONE);
  if (ScannerPushSetting(object) == 0) return 0;
  // The overview: the whole glass at 50 dpi.
  constexpr std::int32_t kOverviewResolution = 50;
  if (ScannerSetResolution(object, kOverviewResolution, 0) == 0 || ScannerSetWindow(object, 0, 0, 0, 0) == 0 ||
      ScannerStartScan(object) == 0) {
    // Taken before the pop, which puts its own code in the error word; restoring it afterwards
    // tells the caller why the scan failed. If the pop fails too, the pop's error is the one left.
    const std::uint32_t error = ocGetError(object);
    if (ScannerPopSetting(object) == 0) return 0;
    ocSetError(object, error);
    return 0;
  }
  if (ScannerPopSetting(object) == 0) return 0;
  // Clears the code that the successful pop left behind, before the search sets its own.
  ocSetError(object, PX_SCANNER_ERR_NONE);
  return ScannerFindIt8Sheet(object, x, line);
}
