/*
 * Feeds the lines of the temporary image or of the image file through a FilterRoad into the view
 * engine. ReapplyViewFilters picks the source, opens it, runs the matching road, then closes it
 * and has the viewer repainted. Both roads work alike: they take format and size, make the pipe,
 * resize the engine where needed, pass each line on, flush and end. Without a wanted filter lines
 * go straight to the engine, otherwise through the pipe.
 */
#include "reapply_view_filters.h"

#include <memory>
#include <string>
#include <vector>

#include "filter_road.h"
#include "rastra_facade.h"
#include "vengine_bmpfile.h"
#include "vengine_convert.h"
#include "view_formats.h"

namespace {

// Copies one exported line of the temporary image into `buffer` as an
// image-library line: packed bits and bytes as they are, colour interleaved
// red, green, blue.
CIImageData TmpLineAsImageData(std::int32_t format, std::int32_t width, std::int32_t distance, const std::uint8_t* red,
                               const std::uint8_t* green, const std::uint8_t* blue, std::vector<std::uint8_t>& buffer) {
  // The planes come as three pointers with a common step, while the library line is packed in
  // threes. At distance 4, pixel 2 is read at offset 8 of each plane and written from offset 6.
  if (format == OC_DATA_24BPP || format == OC_DATA_32BPP) {
    std::uint8_t* out = buffer.data();
    for (std::int32_t x = 0; x < width; ++x, out += 3) {
      const std::size_t at = static_cast<std::size_t>(x) * static_cast<std::size_t>(distance);
      out[0] = red[at];
      out[1] = green[at];
      out[2] = blue[at];
    }
    return CIImageData(buffer.data(), width, 3, CI_DT_RGB);
  }
  // The line's own bytes only: the buffer may be longer than a short line.
  std::copy_n(red, LineBufferSize(format, width), buffer.data());
  // Packed and one-byte lines come from the red pointer alone; green and blue are not used for
  // them.
  return CIImageData(buffer.data(), width, 1, format == OC_DATA_1BPP ? CI_DT_PACKED : CI_DT_PAL256_RGB);
}

void InvalidateViewer(CBxlViewer& viewer) {
  if (viewer.GetSafeHwnd()) ::InvalidateRect(viewer.GetSafeHwnd(), nullptr, FALSE);
}

}  // namespace

int ReapplyFromTmpFile(CBxlViewer& viewer, OCHANDLE engine, OCHANDLE tmpImage) {
  std::int32_t format = 0, width = 0, height = 0;
  ocMethodAs<OcBmpGetInfoFn>(tmpImage, "mGetInfo")(tmpImage, &format, &width, &height);
  // True makes a logged 100 percent count as a filter here, so such an image also goes through the
  // pipe and the resize.
  FilterRoad road(viewer, engine, true);
  const std::size_t bufferSize = LineBufferSize(format, width);
  if (format == 0 || bufferSize == 0) return 1;
  // Run-length and four-bit lines have no image-library form here: a
  // filtered re-read of them is refused before anything changes.
  if (road.FilterWanted() && (format == OC_DATA_RUN_LENGTH || format == OC_DATA_4BPP)) return 0;
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(bufferSize, 3));
  // Stays null without a wanted scale, as MakePipe hands the palette only to the scale filter.
  std::unique_ptr<CIPalette> palette;
  if (road.ScaleWanted()) {
    std::int32_t count = 0, step = 0;
    std::uint8_t *red = nullptr, *green = nullptr, *blue = nullptr;
    ocMethodAs<OcBmpGetPaletteFn>(tmpImage, "mGetPalette")(tmpImage, &count, &step, &red, &green, &blue);
    palette = std::make_unique<CIPalette>(red, green, blue, step, count);
  }
  if (!road.MakePipe(palette.get())) return 0;
  // Comes after the format check and the pipe, so that their refusals leave the engine's image
  // alone. An image of 640 by 480 at 50 percent asks for 320 by 240.
  if (road.ScaleWanted() && !road.ResizeEngine(road.Scaled(width), road.Scaled(height))) return 0;
  road.Begin(bufferSize);
  auto exportLine = ocMethodAs<OcBmpExportFn>(tmpImage, "mExport");
  bool complete = true;
  for (std::int32_t y = 0; y < height && complete; ++y) {
    std::int32_t line = 0, lineWidth = 0, distance = 0;
    std::uint8_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // A line without a red plane counts as a failed export, since the copy below reads at least
    // that plane.
    if (!exportLine(tmpImage, &line, &lineWidth, &distance, &red, &green, &blue) || !red) {
      complete = false;
      break;
    }
    road.TakeTick(y, height);
    if (!road.FilterWanted()) {
      road.Insert(y, lineWidth, distance, red, green, blue);
      continue;
    }
    // The smaller width keeps the copy inside a buffer sized for the image width, and a missing
    // green or blue plane falls back to red.
    CIImageData data = TmpLineAsImageData(format, std::min(lineWidth, width), distance, red, green ? green : red,
                                          blue ? blue : red, buffer);
    // Distance 0 lets each output line use its own pixel distance. A refused line clears the flag,
    // which ends the loop.
    complete = road.Filter(&data, 0);
  }
  // Flushed even after a failed line, so rows the pipe still holds reach the engine.
  if (road.FilterWanted() && !road.Flush(0)) complete = false;
  road.End();
  return complete ? 1 : 0;
}

int ReapplyFromFile(CBxlViewer& viewer, OCHANDLE engine, CFInputDevice& device) {
  const std::int32_t width = device.GetWidth(), height = device.GetHeight();
  const int dataType = device.GetDataType();
  const std::int32_t format = ViewFormatOfDataType(dataType);
  // False means a logged 100 percent is no filter here; it only leads to the resize below.
  FilterRoad road(viewer, engine, false);
  const std::size_t bufferSize = LineBufferSize(format, width);
  if (format == 0 || bufferSize == 0) return 1;
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(bufferSize, 3));
  if (!road.MakePipe(device.GetPalette())) return 0;
  if (road.ScaleWanted()) {
    if (!road.ResizeEngine(road.Scaled(width), road.Scaled(height))) return 0;
  } else if (road.HasScaleRecord() && road.ScalePercent() == 100) {
    // The engine may still have the size of an earlier scale, so a record of 100 percent sets it
    // back to the file's own size. Without any scale record the engine is not resized.
    if (!road.ResizeEngine(width, height)) return 0;
  }
  road.Begin(bufferSize);
  // Worked out once, because every line is read into the same buffer; the buffer must not be
  // resized while these pointers are in use.
  const LinePlanes planes = PlanesOfDataType(dataType, buffer.data());
  bool complete = true;
  for (std::int32_t y = 0; y < height; ++y) {
    road.TakeTick(y, height);
    CIImageData line;
    if (!device.Read(buffer.data(), static_cast<unsigned>(bufferSize), &line)) {
      complete = false;
      break;
    }
    if (!road.FilterWanted()) {
      road.Insert(y, width, planes.distance, planes.red, planes.green, planes.blue);
    } else if (!road.Filter(&line, planes.distance)) {
      complete = false;
      break;
    }
  }
  // Rows already in the pipe are still inserted when a read has failed, but the result stays 0.
  if (road.FilterWanted() && !road.Flush(planes.distance)) complete = false;
  road.End();
  return complete ? 1 : 0;
}

int ReapplyViewFilters(CBxlViewer& viewer) {
  // Stays 0 unless a source was opened and its road reported success.
  int result = 0;
  OCHANDLE engine = ocGetHandleFromId(static_cast<std::uint32_t>(viewer.GetHandle()));
  if (engine) {
    if (viewer.IsMethodActivated(viewer.TranslateMethod("Flag crop file"))) {
      OCHANDLE tmpImage = ocGetHandleFromId(static_cast<std::uint32_t>(viewer.GetTmpFileHandle()));
      // The viewer may hold the image open past its last row; the road
      // reads it again from the first.
      if (tmpImage) ocMethodAs<OcBmpCloseFn>(tmpImage, "mClose")(tmpImage);
      // The road runs only on an image opened here, and the close after it pairs with this open.
      if (tmpImage && ocMethodAs<OcBmpOpenFn>(tmpImage, "mOpen")(tmpImage, 1)) {
        result = ReapplyFromTmpFile(viewer, engine, tmpImage);
        ocMethodAs<OcBmpCloseFn>(tmpImage, "mClose")(tmpImage);
        // Repaints whatever the result, since a road that stopped halfway has already replaced
        // some rows.
        InvalidateViewer(viewer);
      }
    } else {
      const CString fileName = viewer.GetFileName();
      if (fileName.IsEmpty()) return 0;
      std::string path(static_cast<LPCSTR>(fileName));
      std::unique_ptr<CFInputDevice> device(rastra::CreateInputFile(path.data()));
      if (device && device->Open(0)) {
        result = ReapplyFromFile(viewer, engine, *device);
        InvalidateViewer(viewer);
        // Closed only after the road has returned, because the road reads lines from the device
        // and takes its palette for the pipe.
        device->Close();
      }
    }
  }
  viewer.SetUiMode(viewer.GetUiMode());
  return result;
}
