/*
 * Two traced vector formats, DXB and DXF, as output files, with an input device for DXF as well.
 * Each output class reads four stored settings when it is built and keeps them in the fields of
 * the shared base, whose SetOptions later hands them to the core as one option block. The format
 * classes register name, extension and type, and create the devices on request.
 */
#include "rastra_traceformats.h"

#include <new>

namespace {

// Reads the four stored values of one format, in the order layer, unit,
// speckle, error; each is written back when it goes.
template <class Layer, class Unit, class Speckle, class Error>
void ReadTraceOptions(int& layer, int& unit, int& speckle, int& error) {
  // The setting object is a temporary that dies at the semicolon, so one value is finished with
  // before the next is read.
  layer = Layer().Get();
  unit = Unit().Get();
  speckle = Speckle().Get();
  error = Error().Get();
}

}  // namespace

// The four option fields are left to the derived constructors, which fill them through
// InitializeOptions; a new trace format must do the same before SetOptions runs.
CITraceOutputFile::CITraceOutputFile(int type, int dataType, const CString& path)
    : CIStdOutputDevice(type, dataType, path, CI_SINK_FILE), m_type(type) {}

// The word order 0 to 3 must stay that of ReadTraceOptions. The result is 1 whatever ci_ioctl
// reports.
int CITraceOutputFile::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = m_type;
  block.words[0] = m_layer;
  block.words[1] = m_unit;
  block.words[2] = m_speckle;
  block.words[3] = m_error;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

CIDXBOutputFile::CIDXBOutputFile(int dataType, const CString& path) : CITraceOutputFile(CI_TYPE_DXB, dataType, path) {
  InitializeOptions();
}

void CIDXBOutputFile::InitializeOptions() {
  ReadTraceOptions<CIDXBLayer, CIDXBUnit, CIDXBSpeckle, CIDXBError>(m_layer, m_unit, m_speckle, m_error);
}

CIDXFOutputFile::CIDXFOutputFile(int dataType, const CString& path) : CITraceOutputFile(CI_TYPE_DXF, dataType, path) {
  InitializeOptions();
}

void CIDXFOutputFile::InitializeOptions() {
  ReadTraceOptions<CIDXFLayer, CIDXFUnit, CIDXFSpeckle, CIDXFError>(m_layer, m_unit, m_speckle, m_error);
}

// The current DXF block is fetched first so that only word 1, the unit, changes and the other
// words go back as they were. This happens before the base class opens the device.
int CIDXFInputDevice::DevOpen(int mode) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_DXF;
  ci_ioctl(1, CI_IOCTL_GET, &block);
  block.words[1] = CIDXFUnit().Get();
  ci_ioctl(1, CI_IOCTL_SET, &block);
  return CIStdInputDevice::DevOpen(mode);
}

CIDXBImageFormat::CIDXBImageFormat() : CIImageFormat("DXB trace subset (*.dxb)", "dxb", 3, CI_TYPE_DXB, 1) {}

CIOutputDevice* CIDXBImageFormat::CreateOutputDevice(int dataType, CXString path) {
  // A failed allocation gives null instead of an exception, and CFImageFormat::CreateOutputFile
  // passes that null on.
  return new (std::nothrow) CIDXBOutputFile(dataType, path);
}

int CIDXBImageFormat::InvokeOptionsDialog(int dataType) { return RunOptionsDialog(kDXBSetupTemplate, dataType); }

CIDXFImageFormat::CIDXFImageFormat() : CIImageFormat("DXF trace subset (*.dxf)", "dxf", 3, CI_TYPE_DXF, 1) {}

CIOutputDevice* CIDXFImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new (std::nothrow) CIDXFOutputFile(dataType, path);
}

CIInputDevice* CIDXFImageFormat::CreateInputDevice(char* path) {
  return new (std::nothrow) CIDXFInputDevice(CXString(path ? path : ""));
}

int CIDXFImageFormat::InvokeOptionsDialog(int dataType) { return RunOptionsDialog(kDXFSetupTemplate, dataType); }
