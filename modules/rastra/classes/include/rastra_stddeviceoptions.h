// The device options of a file read through the conversion core: the data
// type, a copy of the format's driver option block as the core held it when
// the file was opened, and the file's name.
#pragma once

#include "basekit_objects.h"
#include "rastra_ci.h"
#include "rastra_deviceoptions.h"
#include "rastra_export.h"

class RASTRA_API CIStdDeviceOptions : public CIDeviceOptions {
 public:
  // Copies the 92-byte block (a null block gives one of zeros) and the name.
  CIStdDeviceOptions(int dataType, const ci_ioctl_cmd* options, CXString deviceName);
  CIStdDeviceOptions(const CIStdDeviceOptions&) = default;
  CIStdDeviceOptions& operator=(const CIStdDeviceOptions&) = default;
  ~CIStdDeviceOptions() override;

  // The kept copy of the block (the options' own; valid while they live).
  ci_ioctl_cmd* GetOptions() { return &m_options; }
  const ci_ioctl_cmd* GetOptions() const { return &m_options; }
  CXString GetDeviceName() const { return m_deviceName; }

 private:
  ci_ioctl_cmd m_options;
  CXString m_deviceName;
};
