/*
 * Renders the engine's view one line at a time and passes each line to an output device. Write
 * saves the engine's port, lets WriteLines scale and walk the image, and restores the port
 * whatever the result. Hooks can replace the area, follow or stop the progress and learn of the
 * end.
 */
#include "view_writer.h"

#include <cmath>

#include "output_line_layout.h"
#include "rastra_cfoutputdevice.h"
#include "vengine_bitmap.h"
#include "vengine_view.h"
#include "view_rules.h"

namespace {
// Progress reaches the host about every this many parts of the lines.
constexpr int kProgressParts = 100;

int WholePixels(double extent) { return static_cast<int>(view_rules::WholePixels(extent)); }
}  // namespace

// The area hook replaces the engine's extent only when it answers true, but the engine must
// deliver one first in either case.
bool ViewWriter::Extent(ToolExtent& extent) {
  if (!ocMethodAs<OcViewGetExtentFn>(m_engine, "mGetExtent")(m_engine, &extent.left, &extent.top, &extent.right,
                                                             &extent.bottom))
    return false;
  ToolExtent area;
  if (m_hooks.area && m_hooks.area(area)) extent = area;
  return true;
}

ViewWriter::Result ViewWriter::Write(CFOutputDevice& device) {
  m_done = m_lines = 0;
  // Leaves before the port is pushed, so there is nothing to pop, and no hook is called.
  if (!m_engine) return Result::kFailed;
  ocMethodAs<OcViewActionFn>(m_engine, "mPushPort")(m_engine);
  const Result result = WriteLines(device);
  // The last report: its answer changes nothing any more.
  if (m_hooks.progress) m_hooks.progress(m_done, m_lines, true);
  ocMethodAs<OcViewActionFn>(m_engine, "mPopPort")(m_engine);
  if (m_hooks.finished) m_hooks.finished();
  return result;
}

ViewWriter::Result ViewWriter::WriteLines(CFOutputDevice& device) {
  const OutputLineLayout layout = OutputLineLayoutOf(ocMethodAs<OcViewActionFn>(m_engine, "mGetOutputType")(m_engine));
  if (!layout.Writable()) return Result::kFailed;
  if (m_hooks.scaleToOne && !m_hooks.scaleToOne()) return Result::kFailed;
  ToolExtent e;
  if (!Extent(e)) return Result::kFailed;
  // The device's scale as output pixels per image pixel, each fraction
  // preset to 1; the engine's is image pixels per output pixel.
  int xNum = 1, xDen = 1, yNum = 1, yDen = 1;
  device.GetScaling(WholePixels(e.right - e.left), WholePixels(e.bottom - e.top), &xNum, &xDen, &yNum, &yDen);
  // A fraction of 0 (no size or resolution) cannot scale anything.
  if (xNum <= 0 || xDen <= 0 || yNum <= 0 || yDen <= 0) return Result::kFailed;
  if (!ocMethodAs<OcViewScaleExFn>(m_engine, "mScaleEx")(m_engine, static_cast<double>(xNum) / xDen,
                                                          static_cast<double>(yNum) / yDen, 1))
    return Result::kFailed;
  // The extent is read again because scaling has changed it; the line count and width must be
  // those of the output.
  if (!Extent(e)) return Result::kFailed;
  const int lines = WholePixels(e.bottom - e.top);
  const int width = WholePixels(e.right - e.left);
  auto offsetPort = ocMethodAs<OcViewPairFn>(m_engine, "mOffsetPort");
  if (lines <= 0 || width <= 0 || !offsetPort(m_engine, e.left, e.top) ||
      !ocMethodAs<OcViewPairFn>(m_engine, "mSetPort")(m_engine, width, 1.0))
    return Result::kFailed;
  m_lines = lines;
  const int step = lines / kProgressParts > 0 ? lines / kProgressParts : 1;
  int nextMark = 0;
  auto update = ocMethodAs<OcViewUpdateFn>(m_engine, "mUpdate");
  OcBmBitsFn* bitsOf = nullptr;
  for (int remaining = lines; remaining > 0; --remaining) {
    // The port is one row high, so each update yields one line. The bitmap belongs to this loop,
    // and every way out after the null check destroys it.
    OCHANDLE bitmap = update(m_engine);
    if (!bitmap) return Result::kFailed;
    if (!bitsOf) bitsOf = ocMethodAs<OcBmBitsFn>(bitmap, "mBits");
    std::uint8_t* bits = bitsOf(bitmap);
    // The last line needs no move past it.
    if (!bits || (remaining > 1 && !offsetPort(m_engine, 0.0, 1.0))) {
      ocDestroy(bitmap);
      return Result::kFailed;
    }
    ++m_done;
    if (m_done > nextMark) {
      if (m_hooks.progress && m_hooks.progress(m_done, lines, false)) {
        ocDestroy(bitmap);
        return Result::kStopped;
      }
      nextMark += step;
    }
    // The three channel pointers address the same interleaved row, offset by the layout. They
    // point into the bitmap, so it is destroyed only after the device has written the line.
    CIImageData line(bits + layout.redOffset, bits + layout.greenOffset, bits + layout.blueOffset, width,
                     layout.bytesPerPixel, layout.dataType);
    const int written = device.Write(&line);
    ocDestroy(bitmap);
    if (!written) return Result::kFailed;
  }
  return Result::kWritten;
}
