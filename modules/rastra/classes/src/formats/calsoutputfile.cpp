#include "rastra_calsoutputfile.h"

#include "rastra_deviceui.h"

namespace {

// The sub-format's type, read (and written back) before the device exists.
int StoredWriterType() { return CICalsWriterType(CICALSType().Get()); }

// The raster type word of the type-34 block.
constexpr int kRasterType2 = 2;

}  // namespace

int CICalsWriterType(int subFormat) { return subFormat == CI_TYPE_RIF ? CI_TYPE_RIF : CI_TYPE_CAL; }

CICalsOutputFile::CICalsOutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(StoredWriterType(), dataType, path, CI_SINK_FILE) {
  InitializeOptions();
  SetCancelDialogResource(CI_CANCEL_SAVING);
}

CICalsOutputFile::~CICalsOutputFile() = default;

void CICalsOutputFile::InitializeOptions() {
  m_orientation = CICALSOrientation().Get();
  m_subFormat = CICalsWriterType(CICALSType().Get());
}

int CICalsOutputFile::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  // The block follows the writer the device was opened with, whatever the
  // store says by now.
  block.type = GetTypeCode();
  block.words[0] = m_orientation;
  if (block.type == CI_TYPE_RIF) block.words[1] = kRasterType2;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}
