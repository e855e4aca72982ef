/*
 * Forwards opening, writing, quality, copies and set handling to an output device that the handle
 * owns. Most calls pass straight through. The exceptions are the three quality calls, which go to
 * the standard device's own code when the device prints by SCSI, and Close, which also reports the
 * end of the job.
 */
#include "rastra_cfoutputdevice.h"

#include "rastra_cfinputdevice.h"
#include "rastra_inputdevice.h"
#include "rastra_outputdevice.h"
#include "rastra_stdoutputdevice.h"

namespace {

// The standard output device behind `device` when the device prints by
// SCSI and is one: its own SCSI quality handling applies then. A device of
// another class that claims SCSI printing keeps its own operations.
CIStdOutputDevice* ScsiQualityDevice(CIOutputDevice* device) {
  // The class test comes second and may give null too, so null means either no SCSI printing or a
  // device of another class. In both cases the callers fall back to the ordinary virtual call.
  if (!device->GetPrintBySCSI()) return nullptr;
  return dynamic_cast<CIStdOutputDevice*>(device);
}

}  // namespace

CFOutputDevice::CFOutputDevice(void* device) : m_device(static_cast<CIOutputDevice*>(device)) {}

// Ownership is unconditional here, unlike in CFInputDevice, so a device must not be wrapped in two
// handles.
CFOutputDevice::~CFOutputDevice() { delete m_device; }

int CFOutputDevice::GetLastError() { return m_device->GetLastError(); }
int CFOutputDevice::GetWarning(int restart) { return m_device->GetWarning(restart); }
int CFOutputDevice::CheckForWarning(int code) { return m_device->CheckForWarning(static_cast<CIErrorCode>(code)); }
void CFOutputDevice::InvokeErrorMessage(int code) { m_device->InvokeErrorMessage(code); }

int CFOutputDevice::Open(int resolution, int height) { return m_device->Open(resolution, height); }

int CFOutputDevice::Open(CFInputDevice* input, int resolution) {
  // The input handle is unwrapped to the device behind it. A null handle is passed on as a null
  // device.
  return m_device->Open(input ? input->Device() : nullptr, resolution, 0);
}

int CFOutputDevice::Close() {
  // Readiness is asked only after closing. The result is kept in a local variable, so the callback
  // cannot change what is returned and the return needs neither the device nor the handle.
  const int result = m_device->Close();
  if (m_device->IsReadyForDestruction()) m_device->DoOnFinishedCallback();
  return result;
}

int CFOutputDevice::GetTitle(char* buffer, unsigned size) {
  // The name is held in a local string while it is copied; the rules for short buffers are those
  // of CFInputDevice::CopyTitle.
  const CXString title = m_device->GetDeviceName();
  return CFInputDevice::CopyTitle(title, buffer, size);
}

int CFOutputDevice::GetDataType() { return m_device->GetDataType(); }
int CFOutputDevice::GetResolution() { return m_device->GetResolution(); }
CIPalette* CFOutputDevice::GetPalette() { return m_device->GetPalette(); }
void CFOutputDevice::SetPalette(CIPalette* palette) { m_device->SetPalette(static_cast<const CIPalette*>(palette)); }
void CFOutputDevice::EnableCancel(int enable) { m_device->EnableCancel(enable); }
void CFOutputDevice::EnableProcessMessages(int enable) { m_device->EnableProcessMessages(enable); }
int CFOutputDevice::Write(CIImageData* line) { return m_device->Write(line); }
int CFOutputDevice::Write(BITMAPINFO* info, void* bits) { return m_device->Write(info, bits); }
int CFOutputDevice::SetDeviceName(char* name) { return m_device->SetDeviceName(name); }

void CFOutputDevice::GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum) {
  m_device->GetScaling(width, height, hDen, hNum, vDen, vNum);
}

void CFOutputDevice::SetFlags(unsigned flags) { m_device->SetFlags(flags); }
void CFOutputDevice::ResetFlags(unsigned flags) { m_device->ResetFlags(flags); }

int CFOutputDevice::SetQuality(int quality) {
  // Naming the class in the call switches off virtual dispatch, so an override in a class derived
  // from CIStdOutputDevice is passed over. A plain call through the pointer would reach that
  // override again.
  if (CIStdOutputDevice* scsi = ScsiQualityDevice(m_device)) return scsi->CIStdOutputDevice::SetQuality(quality);
  return m_device->SetQuality(quality);
}

int CFOutputDevice::SetCopies(int copies) { return m_device->SetCopies(copies); }
int CFOutputDevice::SetSets(int sets) { return m_device->SetSets(sets); }
int CFOutputDevice::CanUseCopies() { return m_device->CanUseCopies(); }
int CFOutputDevice::CanUseSets() { return m_device->CanUseSets(); }
void CFOutputDevice::TreatAsPartOfSet(int part) { m_device->TreatAsPartOfSet(part); }
void CFOutputDevice::TreatAsFirstInSet(int first) { m_device->TreatAsFirstInSet(first); }
void CFOutputDevice::TreatAsLastInSet(int last) { m_device->TreatAsLastInSet(last); }

int CFOutputDevice::GetQuality() {
  // Must choose its target in the same way as SetQuality, or a quality set on one implementation
  // would be read from another.
  if (CIStdOutputDevice* scsi = ScsiQualityDevice(m_device)) return scsi->CIStdOutputDevice::GetQuality();
  return m_device->GetQuality();
}

int CFOutputDevice::InvokeQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) {
  // The dialog follows the same choice, so that it works with the implementation that SetQuality
  // and GetQuality use.
  if (CIStdOutputDevice* scsi = ScsiQualityDevice(m_device))
    return scsi->CIStdOutputDevice::InvokeQualityDialog(quality, minimum, maximum, parent);
  return m_device->InvokeQualityDialog(quality, minimum, maximum, parent);
}

void CFOutputDevice::SetManualScalingPct(int percent) { m_device->SetManualScalingPct(percent); }
void CFOutputDevice::Cancel() { m_device->Cancel(); }

void CFOutputDevice::SetOnFinishedCallback(void* data, void (*callback)(void*)) {
  // Close is where this handle triggers the callback, so it has to be set before then, and data
  // must stay valid until it has run.
  m_device->SetOnFinishedCallback(data, callback);
}

int CFOutputDevice::GetDeviceResolution() { return m_device->GetDeviceResolution(); }
bool CFOutputDevice::DeviceCanScale() { return m_device->DeviceCanScale(); }
int CFOutputDevice::ImageHeightMustBeSpecified() { return m_device->ImageHeightMustBeSpecified(); }
