/*
 * Keeps a printer's driver, device and output names with a movable global memory block holding its
 * DEVMODE, and creates device contexts from them. Unless the caller supplies the block, it is
 * filled at construction from the global persistent storage, in a section named after the device.
 * The current section of that storage is shared state: methods that enter a device's section go
 * back to "PrintOptions" before they return. The profile title is not kept in the object but read
 * from and written to the storage on each call.
 */
#include "rastra_printer.h"

#include <cstring>

#include "rastra_devicemode.h"
#include "rastra_globalstorage.h"
#include "rastra_persistentstorage.h"

namespace {

const char kPrintOptions[] = "PrintOptions";
const char kPrinters[] = "Printers";

}  // namespace

// Takes ownership of deviceMode: the destructor frees it with GlobalFree, so the caller must not
// free it as well.
CIPrinter::CIPrinter(CXString driver, CXString device, CXString output, HGLOBAL deviceMode)
    : m_driver(driver), m_device(device), m_output(output), m_deviceMode(deviceMode) {}

// Each setting is written back as read, which enters a missing key with its default. The device
// name has to be read before ReadDeviceMode, which uses it to find the section.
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

// SetSection starts from a fixed place, so the path PrintOptions, Printers, device name comes out
// the same wherever earlier code left the storage.
void CIPrinter::EnterDeviceSection(CIPersistentStorage* storage) const {
  storage->SetSection(kPrintOptions);
  storage->ChangeSection(kPrinters);
  storage->ChangeSection(m_device);
}

void CIPrinter::ReadDeviceMode() {
  m_deviceMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CI_DEVICE_MODE_BLOCK_SIZE);
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  EnterDeviceSection(storage);
  storage->ChangeSection("DeviceMode");
  CIDeviceMode mode;
  const bool stored = mode.ReadFrom(storage);
  // The section is restored before the first early return, so that no failure below leaves the
  // storage inside the device's section.
  storage->SetSection(kPrintOptions);
  if (!m_deviceMode) return;
  if (!stored) {
    // GlobalFree returns null on success, so the handle is cleared in the same step and CreateDC
    // goes straight to the driver's defaults.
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

const char* CIPrinter::GetTitle() const {
  if (m_printBySCSI) return "Xerox Xpress";
  return m_device;
}

HDC CIPrinter::CreateDC() {
  HDC dc = nullptr;
  if (m_deviceMode) {
    const void* mode = GlobalLock(m_deviceMode);
    dc = CreateDCA(m_driver, m_device, nullptr, mode);
    GlobalUnlock(m_deviceMode);
  }
  // A driver that refuses the stored device mode still gets its chance with
  // its own defaults.
  if (!dc) dc = CreateDCA(m_driver, m_device, nullptr, nullptr);
  return dc;
}

// The copy is built from the device name and reads a device mode block of its own, so no handle is
// freed twice.
CIPrinter* CIPrinter::Clone() const { return new CIPrinter(m_device); }

// Returns 0 when the Windows driver or SCSI printing is in use, as no profile applies then. A null
// title only asks whether one applies. The call also refreshes m_printBySCSI, on which GetTitle
// depends.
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
  // The terminating zero needs room too: a title of 3 characters takes a size of at least 4. A
  // smaller buffer is left untouched.
  if (static_cast<std::size_t>(size) < length + 1) return 0;
  std::memcpy(title, static_cast<const char*>(profile), length + 1);
  return 1;
}

void CIPrinter::SetPrinterProfileTitle(const char* title) {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  EnterDeviceSection(storage);
  storage->WriteValue("Profile", title ? title : "");
  storage->SetSection(kPrintOptions);
}
