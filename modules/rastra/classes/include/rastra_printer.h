// CIPrinter: the choice of one printer and the factory of the output device
// that prints on it.
//
// A printer is named by its driver, device (printer) name and output port and
// keeps the printer's device mode. From the stored print options of its
// device it takes one of three roads when it makes an output device:
//   - the driver: the lines are drawn on the printer's drawing surface by a
//     CIWINOutputDevice;
//   - a printer profile: the profile's print format writes its printer
//     language to the device's printer queue, framed by two control channels
//     of the profile's control language;
//   - a SCSI printer: the profile road without control channels, the output
//     device told to print by SCSI.
//
// Settings, in the library's store:
//   "PrintOptions":  "Driver", "Device" (texts), "PrintBySCSI",
//                    "PrintToFile", "AutoScale" (0 or 1), "ScalingPct" (100)
//   "PrintOptions\Printers\<device>":  "UseWindowsDriver" (1),
//                    "CompForPrinterMargins" (1), "Profile" (a profile title)
//   "PrintOptions\Printers\<device>\DeviceMode":  the device mode as
//                    CIDeviceMode stores it
#pragma once

#include "basekit_objects.h"
#include "pf/gdi.h"
#include "pf/global_memory.h"
#include "rastra_errorstatus.h"
#include "rastra_export.h"

class CIOutputDevice;
class CIPersistentStorage;
class CIPrintFormat;
class CIPrinterProfile;

// The size of the movable block a printer keeps its device mode in.
constexpr SIZE_T CI_DEVICE_MODE_BLOCK_SIZE = 404;

class RASTRA_API CIPrinter : public CIErrorStatus {
 public:
  // Takes the four values; the printer owns `deviceMode` (a global memory
  // block, or null) and frees it with itself.
  CIPrinter(CXString driver, CXString device, CXString output, HGLOBAL deviceMode);
  // The default printer: "Driver", "Device" and "PrintBySCSI" of
  // "PrintOptions" (each written back as read), output "NULL", the device
  // mode stored for the device.
  CIPrinter();
  // Driver "NULL", the given device, output "NULL", the device mode stored
  // for the device; every flag false, scaling 100 %.
  explicit CIPrinter(CXString device);
  CIPrinter(const CIPrinter&) = delete;
  CIPrinter& operator=(const CIPrinter&) = delete;
  virtual ~CIPrinter();

  // A new output device for lines of `dataType` on this printer, by the road
  // the stored options choose; the caller owns it. Null when the device name
  // is empty, when the profile's "Format" names no print format, or when the
  // print format cannot make its device.
  CIOutputDevice* CreateOutputDevice(int dataType, int allowCancelDialog);

  // "Xerox Xpress" when printing by SCSI, else the device name.
  const char* GetTitle() const;
  CXString GetDeviceName() const { return m_device; }
  CXString GetDriverName() const { return m_driver; }
  CXString GetOutputName() const { return m_output; }
  // False only when the device name is the empty text.
  bool IsValid() const { return !m_device.IsEmpty(); }
  // A drawing surface on the printer with the device mode; when the driver
  // refuses that, one without it. Null when neither can be had. The caller
  // deletes it (DeleteDC).
  HDC CreateDC();
  // A new printer for the same device name (its stored settings).
  CIPrinter* Clone() const;

  void SetMediaSource(int source) { m_mediaSource = source; }
  int GetMediaSource() const { return m_mediaSource; }

  // Reads "PrintBySCSI", and "UseWindowsDriver" and "Profile" of the
  // device. When the device prints through the driver or by SCSI: 0, the
  // buffer untouched. Otherwise copies the profile title with its
  // terminating zero into `title` (when not null) and returns 1; a buffer of
  // fewer than the title's length plus one bytes gets nothing and gives 0.
  int GetPrinterProfileTitle(char* title, unsigned size);
  // Stores `title` as the device's "Profile" (null: the empty text).
  void SetPrinterProfileTitle(const char* title);

  // The print dialog sets these after construction; CreateOutputDevice
  // reads them again from the settings.
  void SetAutoScale(bool on) { m_autoScale = on; }
  void SetCompForPrinterMargins(bool on) { m_compForMargins = on; }
  void SetUseWindowsDriver(bool on) { m_useWindowsDriver = on; }
  void SetPrintBySCSI(bool on) { m_printBySCSI = on; }
  void SetPrintToFile(bool on) { m_printToFile = on; }
  void SetScalingPct(int percent) { m_scalingPct = percent; }
  void SetProfile(CIPrinterProfile* profile) { m_profile = profile; }

  bool GetAutoScale() const { return m_autoScale; }
  bool GetCompForPrinterMargins() const { return m_compForMargins; }
  bool GetUseWindowsDriver() const { return m_useWindowsDriver; }
  bool GetPrintBySCSI() const { return m_printBySCSI; }
  bool GetPrintToFile() const { return m_printToFile; }
  int GetScalingPct() const { return m_scalingPct; }
  CIPrinterProfile* GetProfile() const { return m_profile; }
  // The profile's print format, set by CreateOutputDevice on the profile
  // road; not owned.
  CIPrintFormat* GetPrintFormat() const { return m_printFormat; }
  // The device mode block, or null; still the printer's.
  HGLOBAL GetDeviceMode() const { return m_deviceMode; }

 private:
  // Reads the device mode stored for the device into a new zero-filled
  // block; no block when none is stored.
  void ReadDeviceMode();
  // Changes the store's current section to "PrintOptions\Printers\<device>".
  void EnterDeviceSection(CIPersistentStorage* storage) const;

  CXString m_driver;
  CXString m_device;
  CXString m_output;
  HGLOBAL m_deviceMode = nullptr;
  CIPrintFormat* m_printFormat = nullptr;
  bool m_autoScale = false;
  bool m_compForMargins = false;
  bool m_useWindowsDriver = false;
  bool m_printToFile = false;
  bool m_printBySCSI = false;
  int m_scalingPct = 100;
  CIPrinterProfile* m_profile = nullptr;
  int m_mediaSource = 0;
};
