/*
 * Represents one Windows printer and turns its stored settings into an output device. General
 * settings are kept under PrintOptions, and those of a single printer under Printers and its
 * device name below that. Creating a device reads them afresh, then goes either through the
 * Windows driver or through the print format named by the printer's profile, with control channels
 * where they apply. The global storage's current section is shared state, so methods that use it
 * start from PrintOptions and return there.
 */
#include "rastra_printer.h"

#include <cstring>

#include "rastra_app.h"
#include "rastra_ctrlchannel.h"
#include "rastra_ctrlfmt.h"
#include "rastra_devicemode.h"
#include "rastra_globalstorage.h"
#include "rastra_persistentstorage.h"
#include "rastra_printerprofile.h"
#include "rastra_printerprofilemanager.h"
#include "rastra_printformat.h"
#include "rastra_printformatregistry.h"
#include "rastra_printingarea.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_winoutputdevice.h"

namespace {

const char kPrintOptions[] = "PrintOptions";
const char kPrinters[] = "Printers";

}  // namespace

// Takes over the device mode handle: the destructor releases it with GlobalFree, so the caller
// must not. Nothing is read from storage here.
CIPrinter::CIPrinter(CXString driver, CXString device, CXString output, HGLOBAL deviceMode)
    : m_driver(driver), m_device(device), m_output(output), m_deviceMode(deviceMode) {}

// Each value is written back right after it is read, so the keys exist in storage from then on,
// defaults included. The device name must be known before ReadDeviceMode, which uses it to find
// the section.
CIPrinter::CIPrinter() : m_output("NULL") {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection(kPrintOptions);
  storage->ReadValue("Driver", CXString(""), m_driver);
  storage->WriteValue("Driver", static_cast<const char*>(m_driver));
  storage->ReadValue("Device", CXString(""), m_device);
  storage->WriteValue("Device", static_cast<const char*>(m_device));
  storage->ReadValue("PrintBySCSI", false, m_printBySCSI);
  storage->WriteValue("PrintBySCSI", m_printBySCSI ? 1 : 0);
  ReadDeviceMode();
}

CIPrinter::CIPrinter(CXString device) : m_driver("NULL"), m_device(device), m_output("NULL") {
  ReadDeviceMode();
}

CIPrinter::~CIPrinter() {
  if (m_deviceMode) GlobalFree(m_deviceMode);
}

// Leaves the storage inside the printer's section; the caller has to set it back.
void CIPrinter::EnterDeviceSection(CIPersistentStorage* storage) const {
  storage->SetSection(kPrintOptions);
  storage->ChangeSection(kPrinters);
  storage->ChangeSection(m_device);
}

// Ends with m_deviceMode either holding a filled block or null, and CreateDC accepts both.
// CI_DEVICE_MODE_BLOCK_SIZE must cover a full DEVMODEA, since CIDeviceMode::Get copies that much.
void CIPrinter::ReadDeviceMode() {
  m_deviceMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CI_DEVICE_MODE_BLOCK_SIZE);
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  EnterDeviceSection(storage);
  storage->ChangeSection("DeviceMode");
  CIDeviceMode mode;
  const bool stored = mode.ReadFrom(storage);
  // The section is restored before the first early return, so no way out leaves the storage inside
  // DeviceMode.
  storage->SetSection(kPrintOptions);
  if (!m_deviceMode) return;
  if (!stored) {
    // GlobalFree returns null on success, so the assignment also clears the handle and the
    // destructor does not free it again.
    m_deviceMode = GlobalFree(m_deviceMode);
    return;
  }
  void* bytes = GlobalLock(m_deviceMode);
  if (!bytes) {
    m_deviceMode = GlobalFree(m_deviceMode);
    return;
  }
  mode.Get(static_cast<DEVMODEA*>(bytes));
  GlobalUnlock(m_deviceMode);
}

// Returns a new device for the caller, or null when the printer has no name, the profile's format
// is not registered, or the format makes no device.
CIOutputDevice* CIPrinter::CreateOutputDevice(int dataType, int allowCancelDialog) {
  if (m_device.IsEmpty()) return nullptr;
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  CRastraApp* app = rastra_GetApp();
  storage->SetSection(kPrintOptions);
  storage->ReadValue("PrintToFile", false, m_printToFile);
  storage->ReadValue("PrintBySCSI", false, m_printBySCSI);
  storage->ReadValue("AutoScale", false, m_autoScale);
  storage->ReadValue("ScalingPct", 100, m_scalingPct);
  storage->ChangeSection(kPrinters);
  storage->ChangeSection(m_device);
  storage->ReadValue("UseWindowsDriver", true, m_useWindowsDriver);
  storage->ReadValue("CompForPrinterMargins", true, m_compForMargins);
  CXString title;
  storage->ReadValue("Profile", CXString(""), title);

  // A title that names no active profile prints through the driver.
  CIPrinterProfileManager* profiles = app->GetPrinterProfileManager();
  m_profile = profiles ? profiles->Find(title) : nullptr;
  // Cleared first so that a format found by an earlier call does not linger when the profile is
  // gone.
  m_printFormat = nullptr;
  if (!m_profile) {
    // This overrides the stored UseWindowsDriver, so the other branch below can rely on a profile
    // being present.
    m_useWindowsDriver = true;
  } else {
    CIPrinterFormatRegistry* formats = app->GetPrintFormatRegistry();
    m_printFormat = formats ? formats->GetFormat(m_profile->GetFormat()) : nullptr;
  }
  storage->SetSection(kPrintOptions);

  CIOutputDevice* device = nullptr;
  if (m_useWindowsDriver) {
    device = new CIWINOutputDevice(this);
  } else {
    // A profile whose format is not registered yields no device; there is no fallback to the
    // Windows driver here.
    if (!m_printFormat) return nullptr;
    storage->ChangeSection("PrinterProfiles");
    storage->ChangeSection(m_profile->GetId());
    // The options must be read before the device is made, because a format such as JDL passes them
    // on when it creates the device.
    m_printFormat->ReadOptions(storage);
    storage->SetSection(kPrintOptions);
    const CIPrintingArea area = m_profile->GetPrintingArea();
    device = m_printFormat->CreateOutputDevice(dataType, m_device);
    if (!device) return nullptr;
    device->SetPrintingArea(area);
    device->AllowCancelDialog(allowCancelDialog);
    CICtrlFmtMgr* controls = app->GetCtrlFmtMgr();
    CICtrlFmt* control = controls ? controls->Find(m_profile->GetCtrlLanguage()) : nullptr;
    // Only a CIStdOutputDevice can take the SCSI switch and control channels; a device of another
    // kind skips both steps.
    auto* standard = dynamic_cast<CIStdOutputDevice*>(device);
    if (standard) standard->SetPrintBySCSI(m_printBySCSI);
    if (!m_printBySCSI && control && standard) {
      storage->ChangeSection("PrinterProfiles");
      storage->ChangeSection(m_profile->GetId());
      // The two channels are separate objects made from the same stored switches. Only the first
      // gets the media source and the profile's resolution, and a resolution of 0 means none is
      // sent.
      CICtrlChannel* first = control->CreateChannel(storage);
      CICtrlChannel* second = control->CreateChannel(storage);
      if (first) {
        first->SetMediaSource(m_mediaSource);
        // Only a language with a resolution capability takes it.
        if (m_profile->GetResolution() != 0) {
          first->GetCapabilities()->Set(CICapDesc::kResolution, m_profile->GetResolution());
        }
      }
      standard->SetControlChannels(first, second);
      storage->SetSection(kPrintOptions);
    }
  }
  // Runs for both kinds of device. The stored percentage, 100 by default, matters only when
  // automatic scaling is off.
  if (m_autoScale) {
    device->SetFlags(CI_FLAG_AUTO_SCALE);
  } else {
    device->SetManualScalingPct(m_scalingPct);
  }
  if (m_compForMargins) device->SetFlags(CI_FLAG_COMPENSATE_MARGINS);
  if (m_printToFile) device->SetFlags(CI_FLAG_PRINT_TO_FILE);
  return device;
}

const char* CIPrinter::GetTitle() const {
  if (m_printBySCSI) return "Xerox Xpress";
  return m_device;
}

HDC CIPrinter::CreateDC() {
  HDC dc = nullptr;
  if (m_deviceMode) {
    // The block is moveable, so its address holds only while locked, and the lock has to last
    // through CreateDCA. The caller releases the context with DeleteDC.
    const void* mode = GlobalLock(m_deviceMode);
    dc = CreateDCA(m_driver, m_device, nullptr, mode);
    GlobalUnlock(m_deviceMode);
  }
  // A driver that refuses the stored device mode still gets its chance with
  // its own defaults.
  if (!dc) dc = CreateDCA(m_driver, m_device, nullptr, nullptr);
  return dc;
}

// Carries over just the device name. The copy reads its device mode from storage, and its driver
// and output become "NULL", whatever this object holds.
CIPrinter* CIPrinter::Clone() const { return new CIPrinter(m_device); }

// Returns 1 when the printer prints through a profile and 0 when it uses the Windows driver or
// SCSI. A null title only asks that question. The size includes the terminator, so "Plot" needs 5
// bytes, and a smaller buffer gives 0 and stays untouched. Two members are refreshed from storage
// on the way.
int CIPrinter::GetPrinterProfileTitle(char* title, unsigned size) {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection(kPrintOptions);
  storage->ReadValue("PrintBySCSI", false, m_printBySCSI);
  storage->ChangeSection(kPrinters);
  storage->ChangeSection(m_device);
  storage->ReadValue("UseWindowsDriver", true, m_useWindowsDriver);
  CXString profile;
  storage->ReadValue("Profile", CXString(""), profile);
  storage->SetSection(kPrintOptions);
  if (m_useWindowsDriver || m_printBySCSI) return 0;
  if (!title) return 1;
  const std::size_t length = std::strlen(profile);
  if (static_cast<std::size_t>(size) < length + 1) return 0;
  std::memcpy(title, static_cast<const char*>(profile), length + 1);
  return 1;
}

// Null is stored as an empty title. Only storage changes: m_profile stays as it is until
// CreateOutputDevice next reads the title.
void CIPrinter::SetPrinterProfileTitle(const char* title) {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  EnterDeviceSection(storage);
  storage->WriteValue("Profile", title ? title : "");
  storage->SetSection(kPrintOptions);
}
