// Device options: the data type of an input's lines.
#include "rastra_deviceoptions.h"

CIDeviceOptions::CIDeviceOptions(int dataType) : m_dataType(dataType) {}

CIDeviceOptions::~CIDeviceOptions() = default;
