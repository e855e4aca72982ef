/*
 * Provides the two GTX formats and the Sun raster format, each as a format object that creates its
 * writer and runs its dialog. A writer reads its one option from the store when built, and
 * SetOptions later sends it to the core as a single word. A change in the store after construction
 * therefore does not reach an existing writer.
 */
#include "rastra_gtxsunformats.h"

#include <new>

namespace {

void SetOneWordBlock(int channel, int type, int word) {
  // The block starts zeroed and is not read from the core first, so all words but the first are
  // sent as 0.
  ci_ioctl_cmd block{};
  block.type = type;
  block.words[0] = word;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
}

}  // namespace

CIGTXg3OutputFile::CIGTXg3OutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_GTX_G3, dataType, path, CI_SINK_FILE) {
  InitializeOptions();
}

void CIGTXg3OutputFile::InitializeOptions() { m_bitOrder = CIGTXg3BitOrder().Get(); }

int CIGTXg3OutputFile::SetOptions(int channel) {
  SetOneWordBlock(channel, CI_TYPE_GTX_G3, m_bitOrder);
  return 1;
}

CIGTXg4OutputFile::CIGTXg4OutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_GTX_G4, dataType, path, CI_SINK_FILE) {
  InitializeOptions();
}

void CIGTXg4OutputFile::InitializeOptions() { m_bitOrder = CIGTXg4BitOrder().Get(); }

int CIGTXg4OutputFile::SetOptions(int channel) {
  SetOneWordBlock(channel, CI_TYPE_GTX_G4, m_bitOrder);
  return 1;
}

CISunRasOutputFile::CISunRasOutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_RAS, dataType, path, CI_SINK_FILE) {
  InitializeOptions();
}

void CISunRasOutputFile::InitializeOptions() {
  CISunRasCompression stored;
  const int value = stored.Get();
  // Compression must be 1 or 2; anything else, such as 0 or 7, becomes 1.
  m_compression = value == 1 || value == 2 ? value : 1;
  // The corrected value goes back to the stored setting, so the store and the writer agree.
  stored = m_compression;
}

int CISunRasOutputFile::SetOptions(int channel) {
  SetOneWordBlock(channel, CI_TYPE_RAS, m_compression);
  return 1;
}

CIGTXg3ImageFormat::CIGTXg3ImageFormat()
    : CIImageFormat("GTX Group 3 Raster Image (*.g3)", "g3", 3, CI_TYPE_GTX_G3, 1) {}

CIOutputDevice* CIGTXg3ImageFormat::CreateOutputDevice(int dataType, CXString path) {
  // When memory runs out this returns null instead of throwing, so the caller has to test the
  // result.
  return new (std::nothrow) CIGTXg3OutputFile(dataType, path);
}

int CIGTXg3ImageFormat::InvokeOptionsDialog(int dataType) { return RunOptionsDialog(kGTXg3SetupTemplate, dataType); }

CIGTXg4ImageFormat::CIGTXg4ImageFormat()
    : CIImageFormat("GTX Group 4 Raster Image (*.g4)", "g4", 3, CI_TYPE_GTX_G4, 1) {}

CIOutputDevice* CIGTXg4ImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new (std::nothrow) CIGTXg4OutputFile(dataType, path);
}

int CIGTXg4ImageFormat::InvokeOptionsDialog(int dataType) { return RunOptionsDialog(kGTXg4SetupTemplate, dataType); }

CISunRasImageFormat::CISunRasImageFormat() : CIImageFormat("SUN Raster Image (*.ras)", "ras", 2035, CI_TYPE_RAS, 1) {}

CIOutputDevice* CISunRasImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new (std::nothrow) CISunRasOutputFile(dataType, path);
}

int CISunRasImageFormat::InvokeOptionsDialog(int dataType) { return RunOptionsDialog(kSunRasSetupTemplate, dataType); }
