// The crop: the selection, rendered at 1:1 through the view's filters, is
// written to a temporary BMP file (the crop file), read back into a new view
// engine and shown in place of the image. The new engine is filled before
// the old one goes, so a crop that fails anywhere keeps the image shown, its
// filters as they were and the modified flag as it was.
#include <cmath>
#include <vector>

#include "method_vocabulary.h"
#include "output_line_layout.h"
#include "threshold_guard.h"
#include "view_rules.h"
#include "vengine_bitmap.h"
#include "vengine_bmpfile.h"
#include "viewer_ctrl.h"

namespace {

// A selection of whole pixels: its width and height truncated (after the
// engine's rounding noise is taken off).
struct CropSize {
  int width = 0, height = 0;
  bool Usable() const { return width >= 1 && height >= 1; }
};

CropSize SizeOf(const ToolExtent& e) {
  const double w = view_rules::WholePixels(e.right - e.left), h = view_rules::WholePixels(e.bottom - e.top);
  // Beyond the 32-bit range no engine or file could hold it.
  if (!(w >= 1 && h >= 1 && w < 2147483647.0 && h < 2147483647.0)) return {};
  return {static_cast<int>(w), static_cast<int>(h)};
}

// Renders `size` lines of the viewport, one at a time, into the crop file.
bool WriteCropLines(OCHANDLE engine, OCHANDLE cropFile, const OutputLineLayout& layout, CropSize size,
                    CBxlViewerCtrl& viewer) {
  auto update = ocMethodAs<OcViewUpdateFn>(engine, "mUpdate");
  auto offsetPort = ocMethodAs<OcViewPairFn>(engine, "mOffsetPort");
  auto insert = ocMethodAs<OcBmpInsertFn>(cropFile, "mInsert");
  for (int y = 0; y < size.height; ++y) {
    if (viewer.IsBusy()) viewer.ShowWaitCursor(FALSE);
    OCHANDLE bitmap = update(engine);
    if (!bitmap) return false;
    const std::uint8_t* bits = ocMethodAs<OcBmBitsFn>(bitmap, "mBits")(bitmap);
    const bool written = bits && insert(cropFile, size.width, layout.bytesPerPixel, bits + layout.redOffset,
                                        bits + layout.greenOffset, bits + layout.blueOffset) == 1;
    ocDestroy(bitmap);
    if (!written || (y + 1 < size.height && !offsetPort(engine, 0.0, 1.0))) return false;
  }
  return true;
}

// Reads the crop file back, every line, into `engine`.
bool ReadCropLines(OCHANDLE cropFile, OCHANDLE engine, CropSize size, CBxlViewerCtrl& viewer) {
  auto exportLine = ocMethodAs<OcBmpExportFn>(cropFile, "mExport");
  auto insert = ocMethodAs<OcViewInsertFn>(engine, "mInsert");
  for (int y = 0; y < size.height; ++y) {
    if (viewer.IsBusy()) viewer.ShowWaitCursor(FALSE);
    std::int32_t line = y, width = size.width, step = 0;
    std::uint8_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (exportLine(cropFile, &line, &width, &step, &red, &green, &blue) != 1) return false;
    if (line != y || width != size.width) return false;
    insert(engine, line, width, step, red, green, blue);
  }
  return true;
}

}  // namespace

bool CBxlViewerCtrl::CropInto(OCHANDLE cropFile) {
  ThresholdGuard guard(m_engine);
  auto pushPort = ocMethodAs<OcViewActionFn>(m_engine, "mPushPort");
  auto popPort = ocMethodAs<OcViewActionFn>(m_engine, "mPopPort");
  pushPort(m_engine);
  ApplyScale(1.0, TRUE);
  const ToolExtent area = m_selection.GetExtent();
  const CropSize size = SizeOf(area);
  const std::int32_t outputType = ocMethodAs<OcViewActionFn>(m_engine, "mGetOutputType")(m_engine);
  const OutputLineLayout layout = OutputLineLayoutOf(outputType);
  bool ok = size.Usable() && layout.Writable() &&
            ocMethodAs<OcViewPairFn>(m_engine, "mOffsetPort")(m_engine, area.left, area.top) &&
            ocMethodAs<OcViewPairFn>(m_engine, "mSetPort")(m_engine, size.width, 1.0) &&
            ocMethodAs<OcBmpSetInfoFn>(cropFile, "mSetInfo")(cropFile, size.width, outputType) == 1 &&
            ocMethodAs<OcBmpOpenFn>(cropFile, "mOpen")(cropFile, 0) == 1;
  // The filtered palette: the new engine shows the indexes as the old one did.
  OCHANDLE palette = ok ? ocMethodAs<OcViewObjectQueryFn>(m_engine, "mGetPaletteHandle")(m_engine, nullptr) : nullptr;
  if (ok && palette) ocMethodAs<OcBmpSetPaletteHandleFn>(cropFile, "mSetPaletteHandle")(cropFile, palette);
  StartBusyTimer();
  if (ok) ok = WriteCropLines(m_engine, cropFile, layout, size, *this);
  // Every row and the headers must reach the file, and it must read back
  // as the image that was written.
  if (ok) ok = ocMethodAs<OcBmpCloseFn>(cropFile, "mClose")(cropFile) == 1;
  if (ok) ok = ocMethodAs<OcBmpOpenFn>(cropFile, "mOpen")(cropFile, 1) == 1;
  std::int32_t type = 0, width = 0, height = 0;
  if (ok) ok = ocMethodAs<OcBmpGetInfoFn>(cropFile, "mGetInfo")(cropFile, &type, &width, &height) == 1 &&
               type == outputType && width == size.width && height == size.height;
  OCHANDLE engine = nullptr;
  if (ok) {
    OCHANDLE cls = ocInitViewEngineClass();
    engine = ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 0, outputType, size.width, size.height);
    ok = engine != nullptr;
  }
  if (ok && palette) ocMethodAs<OcViewObjectFn>(engine, "mSetPaletteHandle")(engine, palette);
  if (ok) ok = ReadCropLines(cropFile, engine, size, *this);
  StopBusyTimer();
  ocDestroy(palette);
  if (!ok) {
    ocDestroy(engine);
    popPort(m_engine);
    return false;
  }
  guard.Remove();
  OCHANDLE old = m_engine;
  SetHandle(engine);
  ocDestroy(old);
  return true;
}

bool CBxlViewerCtrl::BxlCrop() {
  if (!m_engine || !MethodAvailable(kImageShown) || !SizeOf(m_selection.GetExtent()).Usable()) return FALSE;
  if (m_tmpImage) ocDestroy(m_tmpImage);
  m_tmpImage = nullptr;
  OCHANDLE cropFile = ocCreateBmpFile(nullptr);
  bool ok = cropFile && CropInto(cropFile);
  // A crop file that did not become the image is not offered as the crop.
  if (!ok && cropFile) ocDestroy(cropFile);
  m_tmpImage = ok ? cropFile : nullptr;
  m_tmpFileName = TmpImageName();
  ScaleExtents();
  UpdateLutState(false, false);
  if (ok) SetModified(TRUE);
  OnUiModeChanged();
  return ok ? TRUE : FALSE;
}

std::string CBxlViewerCtrl::TmpImageName() const {
  if (!m_tmpImage) return {};
  auto getName = ocMethodAs<OcBmpGetNameFn>(m_tmpImage, "mGetName");
  const std::int32_t length = getName(m_tmpImage, nullptr, 0);
  if (length <= 0) return {};
  std::vector<char> name(static_cast<std::size_t>(length) + 1, '\0');
  getName(m_tmpImage, name.data(), length + 1);
  name.back() = '\0';
  return std::string(name.data());
}

// The host cannot choose the name: the property names the temporary image
// object, and without one it is empty; setting it marks the image modified.
void CBxlViewerCtrl::SetTmpFileName(const char*) {
  m_tmpFileName = TmpImageName();
  SetModified(TRUE);
}

