// Opening images, the palette exchanges with the image library's devices,
// the Handle property and Close.
#include <climits>
#include <memory>
#include <new>

#include "method_vocabulary.h"
#include "rastra_facade.h"
#include "vengine_filters.h"
#include "viewer_ctrl.h"
#include "viewer_events.h"

namespace {

// Image library data types.
enum DataType : int {
  kRunLength = 1,
  kOneBit = 2,
  kRgb = 16,
  kBgr = 32,
  kFourBit = 64,
  kFourBitPalette = 512,
  kGreyByte = 128,
  kPaletteByte = 256,
  kByte = 1024,
};

// View engine formats ("mCreate").
enum EngineFormat : std::int32_t {
  kNoFormat = 0,
  kRunLengthFormat = 1,
  kOneBitFormat = 2,
  kFourBitFormat = 3,
  kByteFormat = 4,
  kColourFormat = 6,
};

// How one line of a data type lies in the line buffer.
struct LineLayout {
  // The default kNoFormat marks a data type the viewer cannot load; LoadImage tests for it before
  // it allocates or closes anything.
  std::int32_t format = kNoFormat;
  std::size_t bytes = 0;  // the line buffer
  // Offsets of the first pixel's samples; step is the distance to the same sample of the next
  // pixel.
  std::size_t red = 0, green = 0, blue = 0;
  std::int32_t step = 1;
};

// Packed types round up to whole bytes: 10 one-bit pixels take (10 + 7) / 8 = 2 bytes, 5 four-bit
// pixels take (5 + 1) / 2 = 3. RGB and BGR share one engine format and differ in the red and blue
// offsets alone.
LineLayout LayoutOf(int dataType, std::size_t width) {
  switch (dataType) {
    case kRunLength:
      return {kRunLengthFormat, width + 1, 0, 0, 0, 1};
    case kOneBit:
      return {kOneBitFormat, (width + 7) / 8, 0, 0, 0, 1};
    case kRgb:
      return {kColourFormat, width * 3, 0, 1, 2, 3};
    case kBgr:
      return {kColourFormat, width * 3, 2, 1, 0, 3};
    case kFourBit:
    case kFourBitPalette:
      return {kFourBitFormat, (width + 1) / 2, 0, 0, 0, 1};
    case kGreyByte:
    case kPaletteByte:
    case kByte:
      return {kByteFormat, width, 0, 0, 0, 1};
    default:
      return {};
  }
}

// The notifier procedure on an attached engine: answers and does nothing.
std::int32_t OnImageNotify(OCHANDLE, OCPARAM, std::uint32_t, OCPARAM) { return 1; }

}  // namespace

// The format does not depend on the width, so 0 will do here.
std::int32_t CBxlViewerCtrl::EngineFormatOf(int dataType) { return LayoutOf(dataType, 0).format; }

// Without a name the user chooses through the selector. The file commands are shut during the load
// and, save for kFileSave, opened again if an engine is attached at the end. That can be the
// earlier image, since a device that does not open leaves it in place.
bool CBxlViewerCtrl::OpenFile(const char* fileName) {
  for (std::int32_t id : {kFileSave, kFileSaveAs, kFileClose, kFilePrint}) MethodAvailable(id, 0);
  std::unique_ptr<CFInputSelector> selector;
  std::unique_ptr<CFInputDevice> device;
  std::string name;
  if (!fileName || !*fileName) {
    selector.reset(rastra::CreateInputFileSelector());
    if (selector && selector->tclSelect()) {
      device.reset(selector->GetSelection());
      const char* title = selector->GetSelectionTitle();
      name = title ? title : "";
    }
  } else {
    name = fileName;
    device.reset(rastra::CreateInputFile(name.data()));
  }
  BOOL result = FALSE;
  if (device) {
    device->EnableCancel(TRUE);
    if (device->Open(0)) {
      StartBusyTimer();
      if (LoadImage(device.get())) {
        m_fileName = name;
        SetModified(FALSE);
        result = TRUE;
      }
      device->EnableCancel(FALSE);
      device->Close();
      // The closed device is kept whatever LoadImage returned: SaveFile refuses to run without
      // one, and WriteToDevice opens its output against it.
      m_lastDevice = std::move(device);
      StopBusyTimer();
    }
  }
  if (m_engine) {
    for (std::int32_t id : {kFileSaveAs, kFileClose, kFilePrint}) MethodAvailable(id, 1);
    FireScaleChange();
  }
  return result;
}

// Reads the device line by line into one reused buffer, handing each line to a new engine and to
// the colour histogram. The engine is attached through SetHandle once reading has ended, so a
// partly filled one is never shown.
BOOL CBxlViewerCtrl::LoadImage(CFInputDevice* device) {
  if (!device) return FALSE;
  const int width = device->GetWidth();
  const int height = device->GetHeight();
  // A negative width becomes 0 before the cast, which would otherwise turn it into a huge size.
  const LineLayout layout = LayoutOf(device->GetDataType(), width > 0 ? static_cast<std::size_t>(width) : 0);
  BOOL result = FALSE;
  std::unique_ptr<std::uint8_t[]> buffer;
  // Read takes the byte count as unsigned, hence the UINT_MAX bound. A height of 0 passes: the
  // loop below does not run and the load counts as complete.
  if (layout.format != kNoFormat && width > 0 && height >= 0 && layout.bytes > 0 && layout.bytes <= UINT_MAX)
    buffer.reset(new (std::nothrow) std::uint8_t[layout.bytes]);
  if (buffer) {
    OCHANDLE cls = ocInitViewEngineClass();
    // From here the earlier image is gone, even if creating the engine or reading a line fails.
    if (m_engine) Close();
    OCHANDLE engine = ocMethodAs<OcViewCreateFn>(cls, "mCreate")(cls, 0, layout.format, width, height);
    if (engine) {
      auto insert = ocMethodAs<OcViewInsertFn>(engine, "mInsert");
      // With a step of 1 all three offsets are 0, so the pointers name the same byte.
      const std::uint8_t* red = buffer.get() + layout.red;
      const std::uint8_t* green = buffer.get() + layout.green;
      const std::uint8_t* blue = buffer.get() + layout.blue;
      SetEnginePalette(engine, layout.format, device);
      const int interval = height / 100 ? height / 100 : height;
      FireEvent(viewer_event::kLutChanged, viewer_event_params::kLutChanged, 0, FALSE);
      ColorHistClear(m_loadHistogram);
      StartBusyTimer();
      int line = 0;
      int nextReport = 0;
      for (; line < height; ++line) {
        CIImageData descriptor;
        if (IsBusy()) ShowWaitCursor(FALSE);
        if (!device->Read(buffer.get(), static_cast<unsigned>(layout.bytes), &descriptor)) break;
        if (line >= nextReport) {
          BOOL stop = FALSE;
          FireEvent(viewer_event::kLoadInProgress, viewer_event_params::kLoadInProgress, line, height, &stop);
          if (stop) break;
          nextReport += interval;
        }
        insert(engine, line, width, layout.step, red, green, blue);
        ColorHistIncCountEx(m_loadHistogram, red, green, blue, width, layout.step);
      }
      StopBusyTimer();
      // A failed read and a stop by the host both leave the loop early, so line is still below
      // height. The engine is then destroyed and SetHandle below receives null.
      if (line < height) {
        ocDestroy(engine);
        engine = nullptr;
      } else {
        result = TRUE;
      }
      BOOL ignored = FALSE;
      FireEvent(viewer_event::kLoadInProgress, viewer_event_params::kLoadInProgress, height, height, &ignored);
      // Only the RGB and BGR layouts have a step of 3. Their histogram is announced by id and
      // copied to m_initialHistogram, from which SetLutHandle restores.
      if (layout.step >= 3) {
        FireEvent(viewer_event::kLutChanged, viewer_event_params::kLutChanged,
                  static_cast<int>(ColorHistGetId(m_loadHistogram)), FALSE);
        ColorHistDuplicate(m_initialHistogram, m_loadHistogram);
      }
      SetHandle(engine);
    }
  }
  buffer.reset();
  ScaleExtents();
  if (m_engine && ScaleValue() < 1.0) ApplyScale(1.0, TRUE);
  return result;
}

// The device's palette wins. Without one, the run-length and one-bit formats get black as entry 0
// and white as entry 1; other formats are left as they are and 0 is returned.
std::int32_t CBxlViewerCtrl::SetEnginePalette(OCHANDLE engine, std::int32_t format, CFInputDevice* device) {
  auto setPalette = ocMethodAs<OcViewSetPaletteFn>(engine, "mSetPalette");
  CIPalette* palette = device ? device->GetPalette() : nullptr;
  int count = palette ? palette->GetSize() : 0;
  // The table below has room for 256 triples.
  if (count > 256) count = 256;
  std::uint8_t table[256 * 3];
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      const RGBTRIPLE c = palette->GetColor(i);
      table[3 * i] = c.rgbtBlue;
      table[3 * i + 1] = c.rgbtGreen;
      table[3 * i + 2] = c.rgbtRed;
    }
    // Triples lie blue, green, red, so red starts at table + 2; with stride 3, entry 1's red is
    // table[5].
    return setPalette(engine, count, 3, table + 2, table + 1, table);
  }
  if (format != kRunLengthFormat && format != kOneBitFormat) return 0;
  const std::uint8_t blackWhite[6] = {0, 0, 0, 255, 255, 255};
  return setPalette(engine, 2, 3, blackWhite, blackWhite + 1, blackWhite + 2);
}

BOOL CBxlViewerCtrl::SetOutputPalette(CFOutputDevice* output) {
  if (!m_engine || !output) return TRUE;
  const std::int32_t type = ocMethodAs<OcViewActionFn>(m_engine, "mGetOutputType")(m_engine);
  // Output type 2 gets two entries and type 4 gets 256; other types are written without a palette,
  // which still counts as success.
  const int count = type == 2 ? 2 : type == 4 ? 256 : 0;
  if (!count) return TRUE;
  std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
  ocMethodAs<OcViewGetPaletteFn>(m_engine, "mGetPalette")(m_engine, count, 1, red, green, blue);
  CIPalette palette(red, green, blue, 1, count);
  output->SetPalette(&palette);
  return TRUE;
}

// Attaches an engine, or detaches with null, and brings the control's state into line with it. The
// engine held before is not destroyed here; Close does that itself.
void CBxlViewerCtrl::SetHandle(OCHANDLE engine) {
  EndOutlook();
  // The notifier belongs to the engine being replaced, so it goes before m_engine changes.
  if (m_notifier) ocDestroy(m_notifier);
  m_notifier = nullptr;
  if (engine) m_notifier = ocCreateNotifier(engine, &OnImageNotify, reinterpret_cast<OCPARAM>(this));
  m_engine = engine;
  OnUiModeChanged();
  // The method pointer is looked up per engine and must not outlast it, hence null on detach.
  m_getProgress = engine ? ocMethodAs<OcViewGetProgressFn>(engine, "mGetProgress") : nullptr;
  const SIZE client = ClientSize();
  if (client.cx > 0 && client.cy > 0) EngineSetPort(client.cx, client.cy);
  EnforceKeepInside();
  InvalidateAll(false);
  if (engine) {
    SetBgColor(m_background);
    m_flags.ApplyAttached(ocMethodAs<OcViewActionFn>(engine, "mGetInputType")(engine));
  } else {
    m_flags.ApplyDetached();
  }
  MethodActivated(kFlagFlipX, engine ? EngineFlag(OC_VIEW_FLAG_FLIP_X, -1) : 0);
  MethodActivated(kFlagFlipY, engine ? EngineFlag(OC_VIEW_FLAG_FLIP_Y, -1) : 0);
  EnableLutEx(FALSE, FALSE);
  // The filter bits are read back from the filters found, since an attached engine need not match
  // the switches set for the last one.
  MethodActivated(kViewGraytone, FindFilter("ocGraytone") != nullptr);
  MethodActivated(kViewStretch, FindFilter("ocStretch") != nullptr);
  MethodActivated(kColorInvert, FindFilter("ocInvertColor") != nullptr);
}

bool CBxlViewerCtrl::Close() {
  if (!m_engine) return FALSE;
  if (m_tmpImage) ocDestroy(m_tmpImage);
  m_tmpImage = nullptr;
  // SetHandle clears m_engine, so the pointer is held here and the engine destroyed after the
  // control has let go of it.
  OCHANDLE engine = m_engine;
  SetHandle(nullptr);
  ocDestroy(engine);
  SetModified(FALSE);
  return TRUE;
}

// The engine crosses the 32-bit property as an id of the process-wide table.
std::uint32_t CBxlViewerCtrl::HandleId() const { return ocGetHandleId(m_engine); }

// Only a view engine is taken; 0 detaches; anything else changes nothing.
void CBxlViewerCtrl::SetHandleId(std::uint32_t id) {
  if (id == 0) {
    SetHandle(nullptr);
    return;
  }
  OCHANDLE object = ocGetHandleFromId(id);
  const char* className = object ? ocGetClassName(object) : nullptr;
  // An unknown id leaves className null, which std::string must not be built from; the test comes
  // first.
  if (className && std::string(className) == "ocViewEngineClass") SetHandle(object);
}
