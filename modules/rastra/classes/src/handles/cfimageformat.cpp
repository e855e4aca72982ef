/*
 * Describes one image format and makes output files for it, by forwarding to a format object that
 * the handle does not own. The devices it creates are another matter: each is wrapped in a
 * CFOutputDevice that does own it.
 */
#include "rastra_cfimageformat.h"

#include "rastra_cfoutputdevice.h"
#include "rastra_imageformat.h"
#include "rastra_outputdevice.h"

CFImageFormat::CFImageFormat(void* format) : m_format(static_cast<CIImageFormat*>(format)) {}

// The format belongs to the registry.
CFImageFormat::~CFImageFormat() = default;

const char* CFImageFormat::GetDescription() { return m_format->GetDescription(); }
const char* CFImageFormat::GetPattern() { return m_format->GetPattern(); }
int CFImageFormat::GetFormat() { return m_format->GetFormat(); }
int CFImageFormat::Match(unsigned mask) { return m_format->Match(mask); }
unsigned CFImageFormat::DataType() { return m_format->DataType(); }
int CFImageFormat::InvokeOptionsDialog(int dataType) { return m_format->InvokeOptionsDialog(dataType); }
int CFImageFormat::HasOptionsDialog() { return m_format->HasOptionsDialog(); }
CXString CFImageFormat::GetShortName() { return m_format->GetShortName(); }

// A null path becomes an empty string. If the format gives no device, null is returned instead of
// a handle around nothing.
CFOutputDevice* CFImageFormat::CreateOutputFile(char* path, int dataType) {
  CIOutputDevice* device = m_format->CreateOutputDevice(dataType, CXString(path ? path : ""));
  return device ? new CFOutputDevice(device) : nullptr;
}
