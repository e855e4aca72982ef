/*
 * Offers the debug format and its writer, whose one option is a number of pad pixels. The value
 * goes from the store to the core's block, both when a writer is built and after the options
 * dialog.
 */
#include "rastra_bxldfformat.h"

#include <new>

#include "rastra_globalstorage.h"

void CIBxlDFSetPadPixels(int channel, int padPixels) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_BXL_DEBUG;
  // Reading the block first keeps its other words as they are.
  ci_ioctl(channel, CI_IOCTL_GET, &block);
  block.words[0] = padPixels;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
}

CIBxlDFOutputFile::CIBxlDFOutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_BXL_DEBUG, dataType, path, CI_SINK_FILE) {
  InitializeOptions();
}

void CIBxlDFOutputFile::InitializeOptions() {
  m_padPixels = CIBxlDFPadPixels().Get();
  // The handle is not a channel: the core's block applies to the process.
  SetOptions(1);
}

int CIBxlDFOutputFile::SetOptions(int channel) {
  CIBxlDFSetPadPixels(channel, m_padPixels);
  return 1;
}

CIBxlDFImageFormat::CIBxlDFImageFormat()
    : CIImageFormat("Brixal Debug Format (*.bxd)", "bxd", 2035, CI_TYPE_BXL_DEBUG, 1) {
  CIBxlDFPadPixels stored;
  // Creating the format object puts the stored padding back to 0, so a value from an earlier run
  // does not carry over.
  stored = 0;
}

CIOutputDevice* CIBxlDFImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new (std::nothrow) CIBxlDFOutputFile(dataType, path);
}

int CIBxlDFImageFormat::InvokeOptionsDialog(int dataType) {
  int value = 0;
  {
    CIPersistentStorage* store = rastra_GetGlobalStorage();
    store->SetSection(CIBxlDFPadPixelsKey::kSection);
    if (!store->ReadValue(CIBxlDFPadPixelsKey::kKey, CIBxlDFPadPixelsKey::kDefault, value))
      value = CIBxlDFPadPixelsKey::kDefault;
  }
  // The dialog works on the local value through its address, and the result is then passed to the
  // core at once.
  RunOptionsDialog(kBxlDFSetupTemplate, dataType, &value);
  CIBxlDFSetPadPixels(1, value);
  return 1;
}
