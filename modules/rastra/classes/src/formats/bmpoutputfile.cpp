/*
 * Writes BMP files with a row direction taken from the stored settings at construction and handed
 * to the core in SetOptions.
 */
#include "rastra_bmpoutputfile.h"

namespace {
constexpr int kDirectionWord = 2;
}  // namespace

CIBmpOutputFile::CIBmpOutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_BMP, dataType, path, CI_SINK_FILE) {
  InitializeOptions();
}

CIBmpOutputFile::~CIBmpOutputFile() = default;

void CIBmpOutputFile::InitializeOptions() { m_direction = CIBmpDirection().Get(); }

int CIBmpOutputFile::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_BMP;
  // The current block is read first so that the write changes the direction word and keeps the
  // others.
  ci_ioctl(channel, CI_IOCTL_GET, &block);
  block.type = CI_TYPE_BMP;
  block.words[kDirectionWord] = m_direction;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}
