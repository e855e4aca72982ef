// CIDeviceMode: a printer's device mode, kept and stored field by field.
//
// Only the public 148 bytes of a DEVMODEA are kept; the driver-private bytes
// that may follow one never are, so dmDriverExtra is 0 in every device mode
// copied in or out.
//
// Stored form, in the store's current section: "Fields" (dmFields),
// "DeviceName", "SpecVersion", "DriverVersion", "Size", "DriverExtra", then
// one key for each field whose DM_ bit is set in dmFields ("Orientation"
// for DM_ORIENTATION, ... "DitherType" for DM_DITHERTYPE). The 32-bit words
// are stored as signed decimal numbers ("-1" for 0xFFFFFFFF).
#pragma once

#include "basekit_objects.h"
#include "pf/gdi.h"
#include "rastra_export.h"
#include "rastra_persistentstorage.h"

class RASTRA_API CIDeviceMode {
 public:
  // All 148 bytes zero.
  CIDeviceMode();
  CIDeviceMode(const CIDeviceMode&) = default;
  CIDeviceMode& operator=(const CIDeviceMode&) = default;
  virtual ~CIDeviceMode();

  // Copies the public part in; dmDriverExtra becomes 0. A null pointer
  // changes nothing.
  void Set(const DEVMODEA* mode);
  // Copies the public part out; the copy's dmDriverExtra is 0. A null
  // pointer gets nothing.
  void Get(DEVMODEA* mode) const;
  const DEVMODEA& GetDevMode() const { return m_mode; }

  // Writes the fixed keys and the keys of the fields named by dmFields into
  // the store's current section; the result of writing "Fields".
  bool WriteTo(CIPersistentStorage* storage) const;
  // Reads the same keys (default 0, the empty text for the two names) in the
  // same order: the fields named by the dmFields just read; the others keep
  // their contents. Names are cut to 31 characters. True when the device
  // name is not empty afterwards.
  bool ReadFrom(CIPersistentStorage* storage);

 private:
  DEVMODEA m_mode;
};
