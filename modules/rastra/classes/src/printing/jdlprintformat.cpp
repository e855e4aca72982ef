// The JDL print format and its output device.
#include "rastra_jdlprintformat.h"

#include "rastra_ci.h"
#include "rastra_deviceui.h"
#include "rastra_persistentstorage.h"

namespace {

// The subsection lies below the section the caller has entered. CIPrinter enters PrinterProfiles
// and then the profile's Id before ReadOptions, so each profile keeps its own JDL options.
constexpr const char* kSubsection = "JDL";
constexpr const char* kModelKey = "Model";
constexpr const char* kResolutionKey = "Resolution";
constexpr const char* kUncompressedKey = "UnCompressed";

// The JDL driver's option words, by index.
enum : int { kWordResolution, kWordUncompressed, kWordModel };
// The dialog's values, in its order.
enum : int { kDlgModel, kDlgUncompressed, kDlgResolution, kDlgCount };

// 203 x 203 dpi, the smaller of the two choices.
constexpr int kJDLDefaultResolution = 203;

}  // namespace

// The options arrive by value, so a later dialog or ReadOptions on the format does not change what
// this device was given.
CIJDLOutputDevice::CIJDLOutputDevice(int dataType, CXString deviceName, int sink, CIJDLOptions options)
    : CIStdOutputDevice(CI_TYPE_JDL, dataType, deviceName, sink), m_options(options) {
  SetCancelDialogResource(CI_CANCEL_PRINTING);
}

CIJDLOutputDevice::~CIJDLOutputDevice() = default;

// The driver's word order differs from the dialog's, so both are indexed by name. Resolution 1,
// uncompressed 0 and model 2 go out as words 1, 0, 2, and the remaining words stay zero.
int CIJDLOutputDevice::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_JDL;
  block.words[kWordResolution] = m_options.resolution;
  block.words[kWordUncompressed] = m_options.uncompressed;
  block.words[kWordModel] = m_options.model;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

CIJDLPrintFormat::CIJDLPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_HAS_OPTIONS_DIALOG, CI_OPTIONS_WITH_RESOLUTION, CI_TYPE_JDL,
                       CI_SINK_QUEUE) {
  SetShortName("JDL");
}

CIJDLPrintFormat::~CIJDLPrintFormat() = default;

// Passes the options as the last ReadOptions or InvokeOptionsDialog left them, so one of these has
// to run first for stored choices to reach the device.
CIOutputDevice* CIJDLPrintFormat::CreateOutputDevice(int dataType, CXString deviceName) {
  return new CIJDLOutputDevice(dataType, deviceName, GetSink(), m_options);
}

// A null storage leaves the current options unchanged. Otherwise each value is read with 0 as its
// default, and the storage ends in the section it came in.
void CIJDLPrintFormat::ReadOptions(CIPersistentStorage* storage) {
  if (!storage) return;
  storage->ChangeSection(kSubsection);
  storage->ReadValue(kModelKey, 0, m_options.model);
  storage->ReadValue(kResolutionKey, 0, m_options.resolution);
  storage->ReadValue(kUncompressedKey, 0, m_options.uncompressed);
  storage->ChangeSection("..");
}

// Works from the stored values, not from m_options. Without a storage the dialog is not shown at
// all.
void CIJDLPrintFormat::InvokeOptionsDialog(CIPersistentStorage* storage) {
  if (!storage) return;
  // One array carries the values into the dialog and back, and its slots must follow the dialog's
  // order.
  int values[kDlgCount] = {};
  storage->ChangeSection(kSubsection);
  storage->ReadValue(kModelKey, 0, values[kDlgModel]);
  storage->ReadValue(kResolutionKey, 0, values[kDlgResolution]);
  storage->ReadValue(kUncompressedKey, 0, values[kDlgUncompressed]);
  // Cancel leaves the values as read; they are written back either way.
  CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_JDL_OPTIONS, values, kDlgCount, nullptr);
  storage->WriteValue(kModelKey, values[kDlgModel]);
  storage->WriteValue(kResolutionKey, values[kDlgResolution]);
  storage->WriteValue(kUncompressedKey, values[kDlgUncompressed]);
  storage->ChangeSection("..");
  // The members are updated as well, so a device created next uses the new choices without another
  // ReadOptions.
  m_options.model = values[kDlgModel];
  m_options.uncompressed = values[kDlgUncompressed];
  m_options.resolution = values[kDlgResolution];
}

int CIJDLPrintFormat::GetDefaultResolution() { return kJDLDefaultResolution; }
