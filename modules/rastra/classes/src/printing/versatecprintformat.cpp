// The Versatec print format and its output device.
#include "rastra_versatecprintformat.h"

#include "rastra_ci.h"
#include "rastra_deviceui.h"
#include "rastra_errorstatus.h"
#include "rastra_persistentstorage.h"

namespace {

// The Versatec writer's option words, by index.
enum : int { kWordBytesPerLine = 1, kWordResolution = 3, kWordDataFormat = 4 };

// The profile's subsection and its keys.
constexpr const char* kSubsection = "Xerox Versatec";
constexpr const char* kBytesPerLineKey = "BytesPerLine";
constexpr const char* kResolutionKey = "Resolution";
constexpr const char* kDataKey = "DoVersatecData";

// The dialog's values, in its order.
enum : int { kDlgBytesPerLine, kDlgResolution, kDlgDataFormat, kDlgCount };

}  // namespace

CIVersatecOutputDevice::CIVersatecOutputDevice(int dataType, CXString deviceName, int sink,
                                               CIVersatecOptions options)
    : CIStdOutputDevice(CI_TYPE_VERSATEC, dataType, deviceName, sink), m_options(options) {
  SetCancelDialogResource(CI_CANCEL_PRINTING);
}

CIVersatecOutputDevice::~CIVersatecOutputDevice() = default;

int CIVersatecOutputDevice::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_VERSATEC;
  ci_ioctl(channel, CI_IOCTL_GET, &block);
  block.type = CI_TYPE_VERSATEC;
  block.words[kWordBytesPerLine] = m_options.bytesPerLine;
  block.words[kWordResolution] = m_options.resolution;
  block.words[kWordDataFormat] = m_options.versatecData;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

int CIVersatecOutputDevice::DevWrite(CIImageData* line) {
  if (!CIVersatecBytesPerLineAccepted(m_options.bytesPerLine)) {
    SetLastError(CI_ERR_WRITE);
    return 0;
  }
  return CIStdOutputDevice::DevWrite(line);
}

CIVersatecPrintFormat::CIVersatecPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_HAS_OPTIONS_DIALOG, CI_OPTIONS_WITH_RESOLUTION, CI_TYPE_VERSATEC,
                       CI_SINK_QUEUE) {
  SetShortName("Xerox Versatec");
}

CIVersatecPrintFormat::~CIVersatecPrintFormat() = default;

CIOutputDevice* CIVersatecPrintFormat::CreateOutputDevice(int dataType, CXString deviceName) {
  return new CIVersatecOutputDevice(dataType, deviceName, GetSink(), m_options);
}

void CIVersatecPrintFormat::ReadOptions(CIPersistentStorage* storage) {
  if (!storage) return;
  const CIVersatecOptions defaults;
  storage->ChangeSection(kSubsection);
  storage->ReadValue(kBytesPerLineKey, defaults.bytesPerLine, m_options.bytesPerLine);
  storage->ReadValue(kResolutionKey, defaults.resolution, m_options.resolution);
  storage->ReadValue(kDataKey, defaults.versatecData, m_options.versatecData);
  storage->ChangeSection("..");
}

void CIVersatecPrintFormat::InvokeOptionsDialog(CIPersistentStorage* storage) {
  if (!storage) return;
  const CIVersatecOptions defaults;
  int values[kDlgCount] = {};
  storage->ChangeSection(kSubsection);
  storage->ReadValue(kBytesPerLineKey, defaults.bytesPerLine, values[kDlgBytesPerLine]);
  storage->ReadValue(kResolutionKey, defaults.resolution, values[kDlgResolution]);
  storage->ReadValue(kDataKey, defaults.versatecData, values[kDlgDataFormat]);
  // Cancel leaves the values as read; they are written back either way.
  CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_VERSATEC_OPTIONS, values, kDlgCount, nullptr);
  storage->WriteValue(kBytesPerLineKey, values[kDlgBytesPerLine]);
  storage->WriteValue(kResolutionKey, values[kDlgResolution]);
  storage->WriteValue(kDataKey, values[kDlgDataFormat]);
  storage->ChangeSection("..");
  m_options.bytesPerLine = values[kDlgBytesPerLine];
  m_options.resolution = values[kDlgResolution];
  m_options.versatecData = values[kDlgDataFormat];
}

int CIVersatecPrintFormat::GetDefaultResolution() { return m_options.resolution; }
