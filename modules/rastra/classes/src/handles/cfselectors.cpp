// The selector handles: forwarding, and the device handles made of what a
// selector hands out.

#include "rastra_cfselectors.h"

#include "rastra_selectors.h"

// The selector is deleted here for all four handle classes below, so none of them needs a
// destructor of its own for it.
CFSelectorStatus::~CFSelectorStatus() { delete m_selector; }

int CFSelectorStatus::GetLastError() { return m_selector->GetLastError(); }
int CFSelectorStatus::GetWarning(int restart) { return m_selector->GetWarning(restart); }
int CFSelectorStatus::CheckForWarning(int code) {
  return m_selector->CheckForWarning(static_cast<CIErrorCode>(code));
}
void CFSelectorStatus::InvokeErrorMessage(int code) { m_selector->InvokeErrorMessage(code); }

namespace {

// The flag true makes the handle own its device, so deleting the handle deletes the device. A null
// device must not be wrapped, as the methods of CFInputDevice use the pointer without a test.
CFInputDevice* InputHandleOrNull(CIInputDevice* device) {
  return device ? new CFInputDevice(device, true) : nullptr;
}

// No flag is needed here: CFOutputDevice owns its device in every case. Null stays null for the
// same reason as above.
CFOutputDevice* OutputHandleOrNull(CIOutputDevice* device) {
  return device ? new CFOutputDevice(device) : nullptr;
}

}  // namespace

// ---- input file ----

CFInputSelector::CFInputSelector(void* selector)
    : CFSelectorStatus(static_cast<CIInputFileSelector*>(selector)) {}
int CFInputSelector::Select(HWND parent) { return m_selector->Select(parent); }
// The same selection as Select, for callers that have no window to pass as the parent.
int CFInputSelector::tclSelect() { return m_selector->Select(nullptr); }
char* CFInputSelector::GetSelectionTitle() { return m_selector->GetSelectionTitle(); }
CFInputDevice* CFInputSelector::GetSelection() {
  return new CFInputDevice(static_cast<CIInputSelector*>(m_selector)->GetSelection(), true);
}

// ---- output file or printer ----

CFOutputSelector::CFOutputSelector(void* selector) : CFSelectorStatus(static_cast<CIOutputSelector*>(selector)) {}
// The stored pointer has the common selector type. The cast back is unchecked, but the constructor
// takes only a CIOutputSelector, so it holds.
CIOutputSelector* CFOutputSelector::Selector() const { return static_cast<CIOutputSelector*>(m_selector); }
int CFOutputSelector::Select(HWND parent) { return m_selector->Select(parent); }
int CFOutputSelector::tclSelect() { return m_selector->Select(nullptr); }
char* CFOutputSelector::GetSelectionTitle() { return m_selector->GetSelectionTitle(); }
// Each call builds a new handle around what the selector returns, and the caller has to delete it.
// The result can be null.
CFOutputDevice* CFOutputSelector::GetSelection() { return OutputHandleOrNull(Selector()->GetSelection()); }
void CFOutputSelector::EnableWriteSelectionOnly(int enable) { Selector()->EnableWriteSelectionOnly(enable); }
int CFOutputSelector::WriteSelectionOnly() { return Selector()->WriteSelectionOnly(); }
int CFOutputSelector::GetFormat() { return Selector()->GetFormat(); }

// ---- batch convert ----

CFBatchConvertSelector::CFBatchConvertSelector(void* selector)
    : CFSelectorStatus(static_cast<CIBatchConvertSelector*>(selector)) {}
// Gives access to what only the batch selector has, such as NextSelection and the options; Select
// and the title go through the common type.
CIBatchConvertSelector* CFBatchConvertSelector::Selector() const {
  return static_cast<CIBatchConvertSelector*>(m_selector);
}
int CFBatchConvertSelector::Select(HWND parent) { return m_selector->Select(parent); }
int CFBatchConvertSelector::tclSelect() { return m_selector->Select(nullptr); }
// The handle keeps no copy of the selection, so the getters below ask the selector afresh after
// each step.
int CFBatchConvertSelector::NextSelection() { return Selector()->NextSelection(); }
char* CFBatchConvertSelector::GetInputSelectionTitle() { return m_selector->GetSelectionTitle(); }
// The selector's plain GetSelection stands for the input side, while the output has a call of its
// own. Either result can be null and should be tested before use.
CFInputDevice* CFBatchConvertSelector::GetInputSelection() { return InputHandleOrNull(Selector()->GetSelection()); }
CFOutputDevice* CFBatchConvertSelector::GetOutputSelection() {
  return OutputHandleOrNull(Selector()->GetOutputSelection());
}
// The options are read from the selector one at a time and passed on unchanged. The caller has to
// act on them, for example by adding the matching filters to a pipe.
int CFBatchConvertSelector::GetInvertOption() { return Selector()->GetInvertOption(); }
int CFBatchConvertSelector::GetMirrorOption() { return Selector()->GetMirrorOption(); }
int CFBatchConvertSelector::GetRotationOption() { return Selector()->GetRotationOption(); }
double CFBatchConvertSelector::GetScaleOption() { return Selector()->GetScaleOption(); }
int CFBatchConvertSelector::GetDespeckleOption() { return Selector()->GetDespeckleOption(); }
int CFBatchConvertSelector::GetHoleFillingOption() { return Selector()->GetHoleFillingOption(); }
int CFBatchConvertSelector::GetSpeckleSizeOption() { return Selector()->GetSpeckleSizeOption(); }

// ---- batch print ----

CFBatchPrintSelector::CFBatchPrintSelector(void* selector)
    : CFSelectorStatus(static_cast<CIBatchPrintSelector*>(selector)) {}
// Holds for the same reason as in the batch convert handle: the constructor admits only a
// CIBatchPrintSelector.
CIBatchPrintSelector* CFBatchPrintSelector::Selector() const {
  return static_cast<CIBatchPrintSelector*>(m_selector);
}
int CFBatchPrintSelector::Select(HWND parent) { return m_selector->Select(parent); }
int CFBatchPrintSelector::tclSelect() { return m_selector->Select(nullptr); }
// Returns the selector's own result; input and output handles obtained earlier are separate
// objects that the caller still has to delete.
int CFBatchPrintSelector::NextSelection() { return Selector()->NextSelection(); }
char* CFBatchPrintSelector::GetInputSelectionTitle() { return m_selector->GetSelectionTitle(); }
CFInputDevice* CFBatchPrintSelector::GetInputSelection() { return InputHandleOrNull(Selector()->GetSelection()); }
// The output handle owns its device, so it must be deleted by the caller, and null means that the
// selector gave no device.
CFOutputDevice* CFBatchPrintSelector::GetOutputSelection() {
  return OutputHandleOrNull(Selector()->GetOutputSelection());
}
