// The EPS, LTX and CCRF print formats and their output devices.
#include "rastra_epsprintformats.h"

#include "rastra_ci.h"
#include "rastra_deviceui.h"

namespace {

// The CCRF driver's option words, by index, and the fixed ones.
enum : int { kCcrfWordFirst, kCcrfWordResolution, kCcrfWordLast };
constexpr int kCcrfFirst = 0;
constexpr int kCcrfLast = 1;

constexpr int kEpsDefaultResolution = 300;
constexpr int kLtxDefaultResolution = 300;
constexpr int kCcrfDefaultResolution = 400;

}  // namespace

// The data type, name and sink pass straight on to CIStdOutputDevice; the constructor adds the
// output type and declares that the device can scale.
CIEpsOutputDevice::CIEpsOutputDevice(int dataType, CXString deviceName, int sink)
    : CIStdOutputDevice(CI_TYPE_EPS, dataType, deviceName, sink) {
  SetDeviceCanScale(true);
  SetCancelDialogResource(CI_CANCEL_PRINTING);
}

CIEpsOutputDevice::~CIEpsOutputDevice() = default;

// EPS has no driver options to send, so the channel is left alone and the same 1 is returned as by
// the CCRF device.
int CIEpsOutputDevice::SetOptions(int) { return 1; }

// Of the three devices here, EPS alone overrides this and answers yes.
int CIEpsOutputDevice::ImageHeightMustBeSpecified() { return 1; }

// Unlike the EPS and CCRF devices, this one makes no claim to scale, so the base class setting
// stands.
CILtxOutputDevice::CILtxOutputDevice(int dataType, CXString deviceName, int sink)
    : CIStdOutputDevice(CI_TYPE_LTX, dataType, deviceName, sink) {
  SetCancelDialogResource(CI_CANCEL_PRINTING);
}

CILtxOutputDevice::~CILtxOutputDevice() = default;

int CILtxOutputDevice::SetOptions(int) { return 1; }

CICCRFOutputDevice::CICCRFOutputDevice(int dataType, CXString deviceName, int sink)
    : CIStdOutputDevice(CI_TYPE_CCRF, dataType, deviceName, sink) {
  SetDeviceCanScale(true);
  SetCancelDialogResource(CI_CANCEL_PRINTING);
}

CICCRFOutputDevice::~CICCRFOutputDevice() = default;

// The resolution is read when this runs, so it must be set on the device beforehand. At 400 the
// first three words are 0, 400 and 1, and the rest go out as zero because the block starts zeroed.
int CICCRFOutputDevice::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_CCRF;
  block.words[kCcrfWordFirst] = kCcrfFirst;
  block.words[kCcrfWordResolution] = GetResolution();
  block.words[kCcrfWordLast] = kCcrfLast;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

CIEpsPrintFormat::CIEpsPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_NO_OPTIONS_DIALOG, CI_OPTIONS_WITHOUT_RESOLUTION, CI_TYPE_EPS,
                       CI_SINK_QUEUE) {
  SetShortName("EPS");
}

CIEpsPrintFormat::~CIEpsPrintFormat() = default;

// The device is created with new and handed to the caller. The sink is the one given to the base
// class in the constructor.
CIOutputDevice* CIEpsPrintFormat::CreateOutputDevice(int dataType, CXString deviceName) {
  return new CIEpsOutputDevice(dataType, deviceName, GetSink());
}

int CIEpsPrintFormat::GetDefaultResolution() { return kEpsDefaultResolution; }

// CI_HAS_OPTIONS_DIALOG goes together with the InvokeOptionsDialog override below. EPS and CCRF
// pass CI_NO_OPTIONS_DIALOG and have no such override.
CILtxPrintFormat::CILtxPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_HAS_OPTIONS_DIALOG, CI_OPTIONS_WITHOUT_RESOLUTION, CI_TYPE_LTX,
                       CI_SINK_QUEUE) {
  SetShortName("LTX");
}

CILtxPrintFormat::~CILtxPrintFormat() = default;

CIOutputDevice* CILtxPrintFormat::CreateOutputDevice(int dataType, CXString deviceName) {
  return new CILtxOutputDevice(dataType, deviceName, GetSink());
}

// The storage is not used, so a null one is fine. The dialog gets no value array and a count of 0,
// which leaves it nothing to fill in.
void CILtxPrintFormat::InvokeOptionsDialog(CIPersistentStorage*) {
  // The dialog offers no choice that is kept: its answer goes nowhere.
  CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_LTX_OPTIONS, nullptr, 0, nullptr);
}

int CILtxPrintFormat::GetDefaultResolution() { return kLtxDefaultResolution; }

CICCRFPrintFormat::CICCRFPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_NO_OPTIONS_DIALOG, CI_OPTIONS_WITHOUT_RESOLUTION, CI_TYPE_CCRF,
                       CI_SINK_QUEUE) {
  SetShortName("CCRF");
}

CICCRFPrintFormat::~CICCRFPrintFormat() = default;

CIOutputDevice* CICCRFPrintFormat::CreateOutputDevice(int dataType, CXString deviceName) {
  return new CICCRFOutputDevice(dataType, deviceName, GetSink());
}

// CCRF starts from 400, while EPS and LTX start from 300.
int CICCRFPrintFormat::GetDefaultResolution() { return kCcrfDefaultResolution; }
