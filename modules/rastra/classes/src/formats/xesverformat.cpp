// The Xerox/Versatec printer file: format number 36 and its output file.
#include "rastra_xesverformat.h"

#include "rastra_ci.h"
#include "rastra_deviceui.h"
#include "rastra_errorstatus.h"

namespace {

// Packed and run-length bilevel lines.
constexpr unsigned kXesVerDataTypes = 3;
// The public format number.
constexpr int kXesVerFormat = 36;
// The device number word of the writer's block: not used by the writer.
constexpr int kNoDevice = -1;
// The spool word: the job goes straight to the file.
constexpr int kNoSpool = 0;

}  // namespace

CIXesVerOutputFile::CIXesVerOutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_VERSATEC, dataType, path, CI_SINK_FILE) {
  InitializeOptions();
  SetCancelDialogResource(CI_CANCEL_SAVING);
}

CIXesVerOutputFile::~CIXesVerOutputFile() = default;

void CIXesVerOutputFile::InitializeOptions() {
  m_options.bytesPerLine = CIXesVerBytesPerLine().Get();
  m_options.resolution = CIXesVerResolution().Get();
  m_options.versatecData = CIXesVerDataFormat().Get();
}

int CIXesVerOutputFile::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_VERSATEC;
  block.words[0] = kNoDevice;
  block.words[1] = m_options.bytesPerLine;
  block.words[2] = kNoSpool;
  block.words[3] = m_options.resolution;
  block.words[4] = m_options.versatecData;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

int CIXesVerOutputFile::DevWrite(CIImageData* line) {
  if (!CIVersatecBytesPerLineAccepted(m_options.bytesPerLine)) {
    SetLastError(CI_ERR_WRITE);
    return 0;
  }
  return CIStdOutputDevice::DevWrite(line);
}

CIXesVerImageFormat::CIXesVerImageFormat()
    : CIImageFormat("Xerox/Versatec Printer (*.ver)", "ver", kXesVerDataTypes, CI_TYPE_VERSATEC, 1) {}

CIXesVerImageFormat::~CIXesVerImageFormat() = default;

CIOutputDevice* CIXesVerImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new CIXesVerOutputFile(dataType, CString(static_cast<const char*>(path)));
}

int CIXesVerImageFormat::InvokeOptionsDialog(int value) {
  RunOptionsDialog(kXesVerSetupTemplate, value);
  return 1;
}

int CIXesVerImageFormat::GetFormat() { return kXesVerFormat; }

int CIXesVerImageFormat::CanBeLoaded() { return 0; }
