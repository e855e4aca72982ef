// The scanner interface: commands through the mailbox, option sets by scan
// mode, the client's sinks and the scanner category.
#include "plexor_interface.h"

#include <cstdlib>

#include "pf/debug_output.h"
#include "plexor_actioninfo.h"
#include "plexor_internal.h"

namespace {

// Indexed scans of at most 16 palette entries come four bits a pixel when
// the environment asks for it.
eDataType IndexedDataType(const CSRGBIndexedOptionSet& set) {
  // It is enough that the variable exists; its value is not looked at. Sixteen entries are the
  // limit because their indexes 0 to 15 just fit four bits, so a palette of 17 gives dtIndexed8
  // even when packing is asked for.
  return std::getenv("USE_4BIT_PACKED") != nullptr && set.GetPaletteSize() <= 16 ? dtIndexed4 : dtIndexed8;
}

}  // namespace

// An empty default, so an input device that has no use for the new size need not override it.
void CSIScanInputDevice::OnOptionSetApplied(int, int, eDataType) {}

CSScannerInterface::CSScannerInterface() = default;

// For a scanner whose derived destructor has already stopped the thread, this repeat finds no
// thread to join and merely stops the read thread again.
CSScannerInterface::~CSScannerInterface() { StopScannerThread(); }

// Every command method of this class goes through here. The result is 0 when the scanner has been
// stopped or the thread cannot start, and otherwise whatever the mailbox returns. The lock covers
// the check and the start but not Send, so StopScannerThread need not wait for a command that is
// being delivered.
int CSScannerInterface::SendThreadCommand(int command, void* parameter) {
  {
    // The thread starts with the first command, once the model is whole:
    // it calls the scanner's virtual operations from its first moment on.
    std::lock_guard<std::mutex> guard(m_threadLock);
    // Checked under the same lock that sets it, so a late command cannot start a new thread behind
    // a stop.
    if (m_stopped) return 0;
    if (!m_scannerThread) {
      m_scannerThread = StartScannerThread(this);
      // The pointer stays null after a failed start, so the next command tries again.
      if (!m_scannerThread) {
        OutputDebugStringA("plexor: the scanner thread could not be started\n");
        return 0;
      }
    }
  }
  return m_threadCommand.Send(command, parameter);
}

// Must be called from a thread other than the scanner thread, since it waits for that one to end.
// Calling it more than once is allowed, which the chain of destructors relies on.
void CSScannerInterface::StopScannerThread() {
  std::lock_guard<std::mutex> guard(m_threadLock);
  m_stopped = true;
  if (m_scannerThread) {
    // The request to end has to come before the join, which would otherwise wait for a thread that
    // has no reason to finish.
    KillThread();
    JoinPlexorThread(m_scannerThread, "scanner thread");
    // Clearing the pointer makes a second call skip the kill and the join.
    m_scannerThread = nullptr;
  }
  // The read thread calls the model's device operations; it ends here, while
  // the model is still whole, and not in a base destructor after it.
  GetReadThread()->Stop();
}

// Turns a command number back into the virtual operation. What parameter means depends on the
// command: a record for scanning from a line, a plain number for continuing a prescan, and null
// from the senders of the others.
void CSScannerInterface::RunThreadCommand(int command, void* parameter) {
  switch (command) {
    case kThreadCmdInitialize: CmdInitialize(); break;
    case kThreadCmdLoad: CmdLoad(); break;
    case kThreadCmdUnload: CmdUnload(); break;
    case kThreadCmdEject: CmdEject(); break;
    case kThreadCmdLoadCard: CmdLoadCard(); break;
    case kThreadCmdStartPreScan: CmdStartPreScan(); break;
    case kThreadCmdStartScan: CmdStartScan(); break;
    case kThreadCmdScanFromLine: CmdScanFromLine(static_cast<CSScanFromLineRecord*>(parameter)); break;
    case kThreadCmdContinuePreScan:
      // Undoes the cast made in ContinuePreScan; the two must change together, as the value is a
      // number and not an address to follow.
      CmdContinuePreScan(static_cast<int>(reinterpret_cast<std::intptr_t>(parameter)));
      break;
    case kThreadCmdForward: CmdForward(); break;
    case kThreadCmdBackward: CmdBackward(); break;
    case kThreadCmdWaitForMediaPresent: CmdWaitForMediaPresent(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Commands.

int CSScannerInterface::Initialize() { return SendThreadCommand(kThreadCmdInitialize, nullptr); }
int CSScannerInterface::Load() { return SendThreadCommand(kThreadCmdLoad, nullptr); }
int CSScannerInterface::Unload() { return SendThreadCommand(kThreadCmdUnload, nullptr); }
int CSScannerInterface::Eject() { return SendThreadCommand(kThreadCmdEject, nullptr); }
int CSScannerInterface::LoadAcsCard() { return SendThreadCommand(kThreadCmdLoadCard, nullptr); }
int CSScannerInterface::StartPreScan() { return SendThreadCommand(kThreadCmdStartPreScan, nullptr); }
int CSScannerInterface::StartScan() { return SendThreadCommand(kThreadCmdStartScan, nullptr); }

// The three values travel in a heap record because this method may return before they are used.
// Once the command is sent, the record belongs to the receiving side.
int CSScannerInterface::ScanFromLine(std::uint32_t startLine, int haltScan, std::uint32_t lineLimit) {
  // Kept by the action info until a scan takes it (or a newer request).
  auto* record = new CSScanFromLineRecord{startLine, haltScan, lineLimit};
  const int sent = SendThreadCommand(kThreadCmdScanFromLine, record);
  // When nothing was sent nobody else holds the record, so it is freed here; after a successful
  // send, deleting it would pull it from under the receiver.
  if (!sent) delete record;
  return sent;
}

// The number itself is carried in the pointer, so there is nothing to free. Going through intptr_t
// matches the pointer's width and keeps the sign: -1 arrives as -1.
int CSScannerInterface::ContinuePreScan(int value) {
  return SendThreadCommand(kThreadCmdContinuePreScan, reinterpret_cast<void*>(static_cast<std::intptr_t>(value)));
}

int CSScannerInterface::Forward() { return SendThreadCommand(kThreadCmdForward, nullptr); }
int CSScannerInterface::Backward() { return SendThreadCommand(kThreadCmdBackward, nullptr); }
int CSScannerInterface::WaitForMediaPresent() { return SendThreadCommand(kThreadCmdWaitForMediaPresent, nullptr); }

// ---------------------------------------------------------------------------
// Option sets.

void CSScannerInterface::OptionSetApplied(const CSBasicOptionSet& set, eScanMode mode, eDataType type) {
  // Mode and data type are set before the device is looked up, so they take effect even with no
  // input device attached.
  SetCurrentScanMode(mode);
  SetPlexorDataType(type);
  // Loaded once into a local, so the null check and the later call use the same pointer even if
  // another thread swaps the sink in between.
  CSIScanInputDevice* device = m_scanInputDevice.load();
  if (!device) return;
  // Width goes with the X resolution and length with the Y resolution, so the two may be scaled
  // differently.
  const int width = set.GetWidth().GetValue().GetPixels(set.GetXResolution().GetValue());
  const int length = set.GetLength().GetValue().GetPixels(set.GetYResolution().GetValue());
  device->OnOptionSetApplied(width, length, type);
}

// Defines one ApplyOptionSet overload per kind of set. The set is handed over first, then mode and
// data type follow whatever the result, which is merely passed back. A null set still switches
// both but tells the input device nothing. The dataType argument is pasted into the body and may
// therefore use the parameter name set, as the indexed case does.
#define PLEXOR_APPLY(type, take, mode, dataType)                \
  int CSScannerInterface::ApplyOptionSet(type* set) {           \
    const int result = take(set);                               \
    if (set) OptionSetApplied(*set, mode, dataType);            \
    else {                                                      \
      SetCurrentScanMode(mode);                                 \
      SetPlexorDataType(dataType);                              \
    }                                                           \
    return result;                                              \
  }
// The black-and-white modes all come as dtRunLength, one of the types for which the generation-5
// SettleLineSize skips the scanner's counts.
PLEXOR_APPLY(CSBWThresholdOptionSet, SetBWThresholdOptions, smBWThreshold, dtRunLength)
PLEXOR_APPLY(CSBWAdaptiveOptionSet, SetBWAdaptiveOptions, smBWAdaptive, dtRunLength)
PLEXOR_APPLY(CSBWAdaptiveBSOptionSet, SetBWAdaptiveBSOptions, smBWAdaptiveBS, dtRunLength)
PLEXOR_APPLY(CSBWAdaptiveGrayOptionSet, SetBWAdaptiveGrayOptions, smBWAdaptiveGray, dtRunLength)
PLEXOR_APPLY(CSBWAdaptivePhotoOptionSet, SetBWAdaptivePhotoOptions, smBWAdaptivePhoto, dtRunLength)
PLEXOR_APPLY(CSGraytoneOptionSet, SetGraytoneOptions, smGraytone, dtGray)
PLEXOR_APPLY(CSRGBOptionSet, SetRGBOptions, smRGB, dtRGB)
PLEXOR_APPLY(CSRGBIndexedOptionSet, SetRGBIndexedOptions, smRGBIndexed, set ? IndexedDataType(*set) : dtIndexed8)
#undef PLEXOR_APPLY

int CSScannerInterface::IsScanModeSupported(eScanMode) { return 0; }

// Each Apply passes its own type, which picks the matching overload at compile time, so a caller
// need not know the kind of set to get the right mode. Without a scanner the result is 0.
int CSBWThresholdOptionSet::Apply(CSScannerInterface* scanner) { return scanner ? scanner->ApplyOptionSet(this) : 0; }
int CSBWAdaptiveOptionSet::Apply(CSScannerInterface* scanner) { return scanner ? scanner->ApplyOptionSet(this) : 0; }
int CSBWAdaptiveGrayOptionSet::Apply(CSScannerInterface* scanner) { return scanner ? scanner->ApplyOptionSet(this) : 0; }
int CSBWAdaptivePhotoOptionSet::Apply(CSScannerInterface* scanner) { return scanner ? scanner->ApplyOptionSet(this) : 0; }
int CSBWAdaptiveBSOptionSet::Apply(CSScannerInterface* scanner) { return scanner ? scanner->ApplyOptionSet(this) : 0; }
int CSGraytoneOptionSet::Apply(CSScannerInterface* scanner) { return scanner ? scanner->ApplyOptionSet(this) : 0; }
int CSRGBOptionSet::Apply(CSScannerInterface* scanner) { return scanner ? scanner->ApplyOptionSet(this) : 0; }
int CSRGBIndexedOptionSet::Apply(CSScannerInterface* scanner) { return scanner ? scanner->ApplyOptionSet(this) : 0; }

// ---------------------------------------------------------------------------
// Sinks.

void CSScannerInterface::Callback(CXStringEnum notification) {
  if (CSIScanInputDevice* device = m_scanInputDevice.load()) {
    // The pipe state moves to rpsStarting before the client hears of the start, so a client that
    // begins reading from within Notify does not meet the state of the previous scan.
    if (notification == NOTIFY_SCAN_STARTED || notification == NOTIFY_HALT_SCAN_STARTED ||
        notification == NOTIFY_PRESCAN_STARTED)
      device->SetReadPipeState(rpsStarting);
  }
  if (CSCallback* callback = m_callback.load()) callback->Notify(notification);
}

// This and the two forwarders below drop the call when no input device is attached, so the
// scanning code need not check for one.
void CSScannerInterface::SetReadPipeState(eReadPipeState state) {
  if (CSIScanInputDevice* device = m_scanInputDevice.load()) device->SetReadPipeState(state);
}

void CSScannerInterface::SetActualLineWidth(int pixels) {
  if (CSIScanInputDevice* device = m_scanInputDevice.load()) device->SetActualLineWidth(pixels);
}

void CSScannerInterface::OnModeChanged(int width, int height, eDataType type) {
  if (CSIScanInputDevice* device = m_scanInputDevice.load()) device->OnModeChanged(width, height, type);
}

void CSScannerInterface::SetScanDataBuffer(CSScanDataBuffer* buffer) {
  if (CSIScanInputDevice* device = m_scanInputDevice.load())
    device->SetScanDataBuffer(buffer, GetAttribute(naBufferSize));
}

// The order of the tests decides: the type comes before the generation, the generation before
// colour, and copying before the other features. A generation-4 colour scanner of type 0 with both
// naCopy and naNewSCU set is thus scWideColorCopy, and scWideColorNewSCU without naCopy.
eScannerCategory CSScannerInterface::GetScannerCategory() const {
  const int type = GetAttribute(naType);
  if (type == 1) return scA3;
  if (type == 2) return scApertureCard;
  if (type > 2) return scOther;
  if (GetAttribute(naGeneration) == 5) return scGeneration5;
  if (GetAttribute(naColorSupport) != 0) {
    if (GetAttribute(naCopy) != 0) return scWideColorCopy;
    return GetAttribute(naNewSCU) != 0 ? scWideColorNewSCU : scWideColor;
  }
  if (GetAttribute(naCopy) != 0) return scWideBWCopy;
  return GetAttribute(naFast) != 0 ? scWideBWFast : scWideBW;
}

void PlexorAttachScanDataBuffer(CSScannerInterface& scanner, CSActionInfo& info) {
  // The buffers are created on the first call only; later calls keep them and just attach them
  // again, so a new input device gets the existing buffer.
  if (!info.GetScanDataBuffer()) {
    const int size = scanner.GetAttribute(naBufferSize);
    info.CreateScanDataBuffer(GetPlexorBufferCount(), size);
    // The read thread gets the same size as the scan buffers, so a block it reads at full size
    // fits one of them.
    scanner.GetReadThread()->AllocateBuffer(size);
  }
  // Done on every call and after the creation, so the input device is not handed a null buffer the
  // first time.
  scanner.SetScanDataBuffer(info.GetScanDataBuffer());
}
