// Saving, saving under a new name and printing: each renders the view as it
// is shown (filters and LUT included) through ViewWriter into a device of
// the image library. The modified flag is cleared only when a save wrote
// every line and its device closed cleanly; printing leaves it alone.
#include <memory>

#include "method_vocabulary.h"
#include "output_line_layout.h"
#include "rastra_facade.h"
#include "rastra_selectors.h"
#include "threshold_guard.h"
#include "view_writer.h"
#include "viewer_ctrl.h"
#include "viewer_events.h"

namespace {

OutputLineLayout LayoutOfEngine(OCHANDLE engine) {
  return OutputLineLayoutOf(engine ? ocMethodAs<OcViewActionFn>(engine, "mGetOutputType")(engine) : 0);
}

// The file commands that are shut while a save runs.
constexpr std::int32_t kFileCommands[] = {kFileSave, kFileSaveAs, kFileClose, kFilePrint};

}  // namespace

BOOL CBxlViewerCtrl::WriteImage(CFOutputDevice* device) {
  if (!device) return FALSE;
  SetOutputPalette(device);
  ViewWriter::Hooks hooks;
  hooks.scaleToOne = [this] { return ApplyScale(1.0, TRUE) != FALSE; };
  hooks.area = [this](ToolExtent& area) {
    if (!MethodActivated(kToolsSelect) || m_selection.IsEmpty()) return false;
    area = m_selection.GetExtent();
    return true;
  };
  hooks.progress = [this](int done, int lines, bool stopPreset) {
    BOOL stop = stopPreset ? TRUE : FALSE;
    FireEvent(viewer_event::kSaveInProgress, viewer_event_params::kSaveInProgress, done, lines, &stop);
    return stop != FALSE;
  };
  hooks.finished = [this] { FireScaleChange(); };
  ViewWriter writer(m_engine, std::move(hooks));
  return writer.Write(*device) == ViewWriter::Result::kWritten ? TRUE : FALSE;
}

BOOL CBxlViewerCtrl::WriteToDevice(CFOutputDevice* device) {
  if (!device || !m_lastDevice || !device->Open(m_lastDevice.get(), 0)) return FALSE;
  const BOOL written = WriteImage(device);
  const BOOL closed = device->Close() ? TRUE : FALSE;
  return written && closed ? TRUE : FALSE;
}

// The selector's own class is asked, not its exported handle: the handle
// wraps whatever the choice made, also nothing, and could not tell.
BOOL CBxlViewerCtrl::SelectOutput(bool printer, std::unique_ptr<CFOutputDevice>* device) {
  device->reset();
  const int dataType = LayoutOfEngine(m_engine).dataType;
  std::unique_ptr<CIOutputSelector> selector;
  if (printer)
    selector = std::make_unique<CIPrinterSelector>(dataType, false);
  else
    selector = std::make_unique<CIOutputFileSelector>(dataType, nullptr);
  if (!selector->Select(nullptr)) return FALSE;
  if (CIOutputDevice* chosen = selector->GetSelection()) device->reset(new CFOutputDevice(chosen));
  return TRUE;
}

bool CBxlViewerCtrl::SaveFile(const char* fileName) {
  if (!m_engine || !m_lastDevice) return FALSE;
  for (std::int32_t id : kFileCommands) MethodAvailable(id, 0);
  BOOL result = FALSE;
  {
    ThresholdGuard guard(m_engine);
    const OutputLineLayout layout = LayoutOfEngine(m_engine);
    if (layout.Writable()) {
      std::unique_ptr<CFOutputDevice> device(rastra::CreateOutputFile(m_lastDevice.get(), layout.dataType));
      if (!device) {
        guard.Remove();
        result = SaveAs();
      } else {
        if (fileName && *fileName) device->SetDeviceName(const_cast<char*>(fileName));
        result = WriteToDevice(device.get());
        if (result) SetModified(FALSE);
      }
    }
  }
  for (std::int32_t id : {kFileSaveAs, kFileClose, kFilePrint}) MethodAvailable(id, 1);
  // "File save" follows the modified flag.
  SetModified(m_modified);
  return result;
}

bool CBxlViewerCtrl::SaveAs() {
  if (!m_engine) return FALSE;
  ThresholdGuard guard(m_engine);
  if (!LayoutOfEngine(m_engine).Writable()) return FALSE;
  std::unique_ptr<CFOutputDevice> device;
  if (!SelectOutput(false, &device) || !device) return FALSE;
  const BOOL result = WriteToDevice(device.get());
  if (result) SetModified(FALSE);
  return result;
}

// A cancelled printer choice is no failure; a printer that makes no device
// or does not open, or a line that does not reach it, is.
bool CBxlViewerCtrl::BxlPrint() {
  if (!m_engine) return FALSE;
  BOOL result = FALSE;
  {
    ThresholdGuard guard(m_engine);
    if (LayoutOfEngine(m_engine).Writable()) {
      std::unique_ptr<CFOutputDevice> device;
      if (!SelectOutput(true, &device))
        result = TRUE;
      else
        result = WriteToDevice(device.get());
    }
  }
  InvalidateAll(false);
  return result;
}

std::int32_t CBxlViewerCtrl::GetTmpFileHandle() const {
  return static_cast<std::int32_t>(ocGetHandleId(m_tmpImage));
}
