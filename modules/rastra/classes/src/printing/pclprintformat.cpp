// The print format "PCL" and its output device.
#include "rastra_pclprintformat.h"

#include <new>

#include "rastra_ci.h"
#include "rastra_deviceui.h"

namespace {

// Option words of the PCL writer (type 49), by index.
enum : int { kPclLeftOffset = 1, kPclTopOffset = 2, kPclResolution = 4 };

}  // namespace

// Takes the data type, name and sink as given and marks the device as able to scale.
CIPCLOutputDevice::CIPCLOutputDevice(int dataType, CXString name, int sinkKind)
    : CIStdOutputDevice(CI_TYPE_PCL, dataType, name, sinkKind) {
  SetCancelDialogResource(CI_CANCEL_PRINTING);
  SetDeviceCanScale(true);
}

CIPCLOutputDevice::~CIPCLOutputDevice() = default;

// The driver's current words are fetched first and only three are replaced, so the others go back
// as they were reported. The type is set again because the first call had the block to write to.
int CIPCLOutputDevice::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_PCL;
  ci_ioctl(channel, CI_IOCTL_GET, &block);
  block.type = CI_TYPE_PCL;
  block.words[kPclLeftOffset] = 0;
  block.words[kPclTopOffset] = 0;
  block.words[kPclResolution] = GetResolution();
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

CIPCLPrintFormat::CIPCLPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_NO_OPTIONS_DIALOG, CI_OPTIONS_WITHOUT_RESOLUTION, CI_TYPE_PCL,
                       CI_SINK_QUEUE) {
  SetShortName("PCL");
}

CIPCLPrintFormat::~CIPCLPrintFormat() = default;

// Gives null when memory runs out, where a plain new would throw. CIPrinter::CreateOutputDevice
// checks for null and passes it on.
CIOutputDevice* CIPCLPrintFormat::CreateOutputDevice(int dataType, CXString name) {
  return new (std::nothrow) CIPCLOutputDevice(dataType, name, GetSink());
}

int CIPCLPrintFormat::GetDefaultResolution() { return 300; }
