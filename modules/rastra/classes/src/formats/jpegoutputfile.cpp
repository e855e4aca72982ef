/*
 * Writes JPEG files with a quality and a smoothing taken from the store at construction;
 * SetOptions brings them into range and sends them to the core.
 */
#include "rastra_jpegoutputfile.h"

#include <algorithm>

#include "rastra_deviceui.h"

CIJPEGOutputFile::CIJPEGOutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_JPEG, dataType, path, CI_SINK_FILE) {
  InitializeOptions();
  SetCancelDialogResource(CI_CANCEL_SAVING);
}

CIJPEGOutputFile::~CIJPEGOutputFile() = default;

void CIJPEGOutputFile::InitializeOptions() {
  m_quality = CIJPEGQualityFactor().Get();
  m_smoothing = CIJPEGSmoothingFactor().Get();
}

int CIJPEGOutputFile::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_JPEG;
  // Hand-edited values are kept to the ranges the dialog accepts.
  block.words[0] = std::clamp(m_quality, 1, 100);
  // Smoothing may be 0 while quality starts at 1: a stored -5 is sent as 0.
  block.words[1] = std::clamp(m_smoothing, 0, 100);
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}
