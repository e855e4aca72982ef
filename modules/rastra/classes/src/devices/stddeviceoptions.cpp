// The device options of a core file: data type, driver options, name.
#include "rastra_stddeviceoptions.h"

#include <utility>

CIStdDeviceOptions::CIStdDeviceOptions(int dataType, const ci_ioctl_cmd* options, CXString deviceName)
    : CIDeviceOptions(dataType), m_options{}, m_deviceName(std::move(deviceName)) {
  if (options) m_options = *options;
}

CIStdDeviceOptions::~CIStdDeviceOptions() = default;
