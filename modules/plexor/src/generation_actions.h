// What the state machines of the scanner generations 3, 4 and 5 share: the
// table rows and their building, the steps the actions are made of, the
// actions whose work is the same in two or three generations, and free
// helpers over the scanner for the generations' routines. Where the
// generations differ, CSGeneration<Scanner> says how; the actions that differ
// more stay with their generation (act3g.cpp, act4g.cpp, act5g.cpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pf/sync.h"
#include "plexor_actioninfo.h"
#include "plexor_buffer.h"
#include "plexor_generation.h"
#include "plexor_internal.h"
#include "plexor_scanner3g.h"
#include "plexor_scanner4g.h"
#include "plexor_scanner5g.h"

// ---------------------------------------------------------------------------
// Free helpers of the generation routines.

// The event that ends the read loop after a read that failed with `result`:
// a check condition past the end (3B09) or the beginning (3B0A) of the
// medium ends a scan, or a prescan at its bottom, top or halt-scan end;
// anything else is E_SCSI_ERROR.
const CXStringEnum& PlexorReadEndEvent(const CSBasicScanner& scanner, int result, const CSActionInfo& info);
// The read thread's `done` event becomes the wait handle; E_READ follows it.
void PlexorAwaitRead(CSGenericScanner& scanner, HANDLE done);
// A ring without room: E_BUFFER_FULL now; its room event becomes the wait
// handle with E_BUFFER_SPACE after it.
void PlexorAwaitRoom(CSGenericScanner& scanner, CSScanDataBuffer& ring);
// The started and the stopped notice of the kind of scan that runs: halt
// scan, prescan or scan.
void PlexorNotifyStarted(CSScannerInterface& scanner, const CSActionInfo& info);
void PlexorNotifyStopped(CSScannerInterface& scanner, const CSActionInfo& info);
// 1 when the last failure is a check condition with sense word `code`.
bool PlexorIsCheckCondition(const CSBasicScanner& scanner, int code);
// The warm-up check by TEST UNIT READY (generations 3 and 4): ready, or
// power-on/reset (E_WARMING_UP when `notify`, and the warm-up timer); any
// other failure counts as ready.
void PlexorCheckWarmingUpByUnitReady(CSGenericScanner& scanner, CSEventTimer& warmUp, int notify);
// 1 while TEST UNIT READY reports the medium being loaded (3A82).
int PlexorIsMediaBeingLoadedByUnitReady(CSBasicScanner& scanner);
// Line size, line width and read size from the first block of `block` bytes
// and the window (generation 4, and generation 5 when the scanner cannot
// tell); run-length data counts one byte per line. False, with nothing
// settled, when the block is not whole lines of a width that fits the
// window.
bool PlexorSettleLineSizeFromBlock(CSScannerInterface& scanner, CSActionInfo& info, std::uint32_t block);
// The first block's lines cannot be used: the failure is recorded as the
// scanner's unrecovered read error and E_SCSI_ERROR ends the read loop, as a
// failed read ends it.
void PlexorFailUnusableBlock(CSScannerInterface& scanner);

// ---------------------------------------------------------------------------
// The state table.

template <class Index>
struct CSGenerationRow {
  const CXStringEnum& state;
  const CXStringEnum& event;
  const CXStringEnum& next;
  Index action;
};

// The common part of every BuildStateMachine once the device is set: no wait
// handle, S_START, the actions, the three timers, the rows in table order,
// then the rows every generation has besides its table. `none` is the
// generation's action that does nothing.
template <class Index, std::size_t N>
void PlexorBuildStateMachine(CSScannerInterface& scanner, CSActionInfo* info,
                             std::vector<std::unique_ptr<CSAction>> (*createActions)(CSActionInfo*),
                             std::vector<std::unique_ptr<CSAction>>& actions, CSGenerationTimers& timers,
                             const CSGenerationRow<Index> (&rows)[N], Index none) {
  scanner.SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);
  scanner.SetState(S_START);
  actions = createActions(info);
  timers.Create(&scanner);
  for (const CSGenerationRow<Index>& row : rows) scanner.AddNode(row.state, row.event, row.next, actions[row.action].get());
  // A load or unload while a move waits for the read in flight takes the
  // move's place, as it does during any running read: the running scan
  // stops and the command is sent, instead of the command being lost and the
  // move started after all.
  for (const CXStringEnum* move : {&S_REQ_FORWARD_PENDING, &S_REQ_BACKWARD_PENDING, &S_REQ_SCAN_FROM_LINE_PENDING}) {
    scanner.AddNode(*move, E_CMD_LOAD, S_LOAD_PENDING, actions[none].get());
    scanner.AddNode(*move, E_CMD_UNLOAD, S_UNLOAD_PENDING, actions[none].get());
  }
}

// ---------------------------------------------------------------------------
// Where the generations differ.

// How a generation's shared actions and routines differ.
struct CSGenerationDifferences {
  bool keepsLineLimit = false;        // a scan-from-line request's line limit bounds its halt scan
  bool readyStopsStartTimer = false;  // NotifyReady ends the start-scan timer
  bool scansFromTop = false;          // a scan moves to line 0 before SCAN
  bool modeWindowAfterMove = false;   // a scan from a line sends the mode window again after the move
};

// Per generation: its scanner as the action info names it, and how it differs.
template <class Scanner>
struct CSGeneration;

template <>
struct CSGeneration<CS3GScanner> {
  static constexpr auto kScanner = &CSActionInfo::GetGeneration3Scanner;
  static constexpr CSGenerationDifferences kDiffers{.keepsLineLimit = true};
};

template <>
struct CSGeneration<CS4GScanner> {
  static constexpr auto kScanner = &CSActionInfo::GetGeneration4Scanner;
  static constexpr CSGenerationDifferences kDiffers{.readyStopsStartTimer = true};
};

template <>
struct CSGeneration<CS5GScanner> {
  static constexpr auto kScanner = &CSActionInfo::GetGeneration5Scanner;
  static constexpr CSGenerationDifferences kDiffers{.scansFromTop = true, .modeWindowAfterMove = true};
};

// The start of every scan from a line: an empty ring, the read reset, the
// direction forward and the mode window of the kind of scan.
void PlexorPrepareScanFromLine(CSGenericScanner& scanner, CSActionInfo& info);

// A scan from `line` (generations 4 and 5): a prescan (halt 0) or a halt
// scan, whose window is kHaltScanLengthMargin longer than asked so that the
// end of the medium, not the window, ends the reads; the ring keeps only the
// lines asked for.
template <class Scanner>
void PlexorStartScanFromLine(Scanner& scanner, CSActionInfo& info, std::uint32_t line, int halt) {
  CSScanDataBuffer* ring = info.GetScanDataBuffer();
  const int position = static_cast<int>(std::min<std::uint32_t>(line, INT32_MAX));
  PlexorPrepareScanFromLine(scanner, info);
  if (halt) {
    const LONG length = scanner.GetWindowParm(wpLength);
    scanner.SetWindowParm(wpLength, length + kHaltScanLengthMargin);
    scanner.SetScanWindow();
    scanner.SetWindowParm(wpLength, length);
    const std::int64_t lines = std::int64_t{length} * scanner.GetWindowParm(wpYResolution) / kWindowUnitsPerInch;
    ring->SetLineLimit(static_cast<int>(std::clamp<std::int64_t>(lines, INT32_MIN, INT32_MAX)), position);
  } else {
    scanner.SetScanWindow();
  }
  scanner.MoveToLine(line);
  if (!scanner.WaitForPositioning()) return;
  if constexpr (CSGeneration<Scanner>::kDiffers.modeWindowAfterMove) scanner.ApplyScanModeWindow(info.IsPreScan(), 0);
  if (halt) {
    info.SetPreScan(1);
    ring->SetCurrentLinePosition(scanner.GetTopWndLine());
    scanner.Callback(NOTIFY_HALT_SCAN_STARTED);
  } else {
    ring->SetCurrentLinePosition(position);
    scanner.Callback(NOTIFY_PRESCAN_STARTED);
  }
  info.SetHaltScan(halt);
  scanner.Scan();
  scanner.RequestRead();
}

// Asks the read thread for `size` bytes (generations 4 and 5); E_READ when
// done.
void PlexorRequestRead(CSGenericScanner& scanner, int size);

// The data pump of generations 4 and 5: the finished read into the ring and
// the next request, or the event that ends the scan. `settleLineSize` takes
// the first block's byte count and answers whether its lines fit the window.
template <class Scanner, class Settle>
void PlexorHandleReadResult(Scanner& scanner, CSActionInfo& info, Settle settleLineSize) {
  unsigned char* data = nullptr;
  unsigned bytes = 0;
  const int result = scanner.GetReadThread()->GetReadResult(&data, &bytes);
  if (result != 0) {
    scanner.SendEvent(PlexorReadEndEvent(scanner, result, info), 0);
    return;
  }
  if (bytes == 0 || !data) {
    scanner.RequestRead();
    return;
  }
  const int n = static_cast<int>(std::min<unsigned>(bytes, INT32_MAX));
  info.IncReadCount();
  // Lines that do not fit the window would be cut at the wrong places: the
  // block never reaches the ring.
  if (info.IsFirstRead() && !settleLineSize(static_cast<std::uint32_t>(n))) {
    PlexorFailUnusableBlock(scanner);
    return;
  }
  CSScanDataBuffer* ring = info.GetScanDataBuffer();
  if (ring->Write(data, n, info.GetDirection(), kPlexorRingWriteWait) < 0) {
    // The block stays in the read buffer and is offered again with room,
    // counted once more.
    PlexorAwaitRoom(scanner, *ring);
    return;
  }
  scanner.SendEvent(E_DATA, 0);
  scanner.RequestRead();
}

// ---------------------------------------------------------------------------
// The actions.

// The base of every generation action: the steps the actions are made of,
// on the scanner that the action info names for the generation.
template <class Scanner>
class CSGenerationAction : public CSAction {
 public:
  using CSAction::CSAction;

 protected:
  using Generation = CSGeneration<Scanner>;

  Scanner& Device() const { return *(m_info->*Generation::kScanner)(); }
  CSScanDataBuffer& Ring() const { return *m_info->GetScanDataBuffer(); }
  void Send(const CXStringEnum& event) const { Device().SendEvent(event, 0); }
  void Notify(const CXStringEnum& notification) const { Device().Callback(notification); }
  void StartPaperTimer() const { Device().Timers().PaperLoad()->Start(); }
  void ClearWaitHandle() const { Device().SetScannerThreadSemaphore(INVALID_HANDLE_VALUE); }
  // Read size back to the block size, no reads counted, an empty ring.
  void ResetRing() const {
    m_info->ResetReadCount();
    Ring().Reset(Device().GetPlexorDataType());
  }
  // The direction of the data and of the window.
  void SetDirection(eDirection direction) const {
    m_info->SetDirection(direction);
    Device().SetWindowParm(wpScanDirection, direction);
  }
  // The end block into the ring, then `notification`.
  void EndScan(const CXStringEnum& notification) const {
    Ring().InsertEOFBuffer();
    Notify(notification);
  }
  // Takes the pending scan-from-line request (the event only signals it)
  // into the action info and frees it: 1, or 0 when none was pending.
  int TakeScanFromLineRequest() const {
    const std::unique_ptr<CSScanFromLineRecord> record = m_info->TakeScanFromLineRequest();
    if (!record) return 0;
    m_info->SetStartLine(static_cast<int>(std::min<std::uint32_t>(record->startLine, INT32_MAX)));
    m_info->SetHaltScan(record->haltScan);
    // A limit past what the ring counts is taken as the most it counts.
    if constexpr (Generation::kDiffers.keepsLineLimit)
      m_info->SetHaltLineLimit(static_cast<int>(std::min<std::uint32_t>(record->lineLimit, INT32_MAX)));
    return 1;
  }
  void StartScanFromSavedLine() const {
    Device().StartScanFromLine(static_cast<std::uint32_t>(m_info->GetStartLine()), m_info->IsHaltScan());
  }
  // The result of the wait is not needed: a ring still in use is read on.
  void WaitForDrainedRing() const { WaitForSingleObject(Ring().GetEmptyEventHandle(), kPlexorDrainWait); }
};

// Declares a shared action: a class template over the generation's scanner
// whose Execute follows below. The generation names it by alias.
#define PLEXOR_SHARED_ACTION(Name)                                 \
  template <class Scanner>                                         \
  class Name final : public CSGenerationAction<Scanner> {          \
   public:                                                         \
    using CSGenerationAction<Scanner>::CSGenerationAction;         \
    void Execute(std::intptr_t parameter) override;                \
  }

// Declares an action of one generation alone.
#define PLEXOR_GENERATION_ACTION(Name, Scanner)                    \
  class Name final : public CSGenerationAction<Scanner> {          \
   public:                                                         \
    using CSGenerationAction<Scanner>::CSGenerationAction;         \
    void Execute(std::intptr_t parameter) override;                \
  }

// In a generation's CreateGeneration<N>Actions: the action `Name`, an object
// of the class after it, at index k<Name> of `actions`, named `Name`.
#define PLEXOR_CREATE_ACTION(Name, ...) actions[k##Name] = std::make_unique<__VA_ARGS__>(info, #Name)

// ---- Actions of all three generations.

PLEXOR_SHARED_ACTION(ActInitialize);
template <class Scanner>
void ActInitialize<Scanner>::Execute(std::intptr_t) {
  PlexorAttachScanDataBuffer(this->Device(), *this->m_info);
  this->Device().CheckWarmingUp(1);
}

PLEXOR_SHARED_ACTION(ActNone);
template <class Scanner>
void ActNone<Scanner>::Execute(std::intptr_t) {}

PLEXOR_SHARED_ACTION(ActLoad);
template <class Scanner>
void ActLoad<Scanner>::Execute(std::intptr_t) {
  if (this->Device().LoadObject() != 0) this->Send(E_SCSI_ERROR);
  else if (this->Device().IsMediaBeingLoaded()) this->StartPaperTimer();
  else this->Send(E_READY);
}

PLEXOR_SHARED_ACTION(ActUnload);
template <class Scanner>
void ActUnload<Scanner>::Execute(std::intptr_t) {
  if (this->Device().UnloadObject() != 0) this->Send(E_SCSI_ERROR);
  else this->StartPaperTimer();
}

PLEXOR_SHARED_ACTION(ActSCSIError);
template <class Scanner>
void ActSCSIError<Scanner>::Execute(std::intptr_t) {
  this->Notify(NOTIFY_SCSI_ERROR);
}

PLEXOR_SHARED_ACTION(ActWaitWarmingUp);
template <class Scanner>
void ActWaitWarmingUp<Scanner>::Execute(std::intptr_t) {
  this->Device().CheckWarmingUp(0);
}

PLEXOR_SHARED_ACTION(ActNotifyWarmingUp);
template <class Scanner>
void ActNotifyWarmingUp<Scanner>::Execute(std::intptr_t) {
  this->Notify(NOTIFY_WARMING_UP);
}

PLEXOR_SHARED_ACTION(ActNotifyReady);
template <class Scanner>
void ActNotifyReady<Scanner>::Execute(std::intptr_t) {
  if constexpr (CSGeneration<Scanner>::kDiffers.readyStopsStartTimer) this->Device().Timers().StartScan()->Stop();
  this->Notify(NOTIFY_READY);
}

PLEXOR_SHARED_ACTION(ActNotifyScanStopped);
template <class Scanner>
void ActNotifyScanStopped<Scanner>::Execute(std::intptr_t) {
  this->EndScan(NOTIFY_SCAN_STOPPED);
}

PLEXOR_SHARED_ACTION(ActNotifyReachedTop);
template <class Scanner>
void ActNotifyReachedTop<Scanner>::Execute(std::intptr_t) {
  this->EndScan(NOTIFY_PRESCAN_REACHED_TOP);
}

PLEXOR_SHARED_ACTION(ActNotifyReachedBottom);
template <class Scanner>
void ActNotifyReachedBottom<Scanner>::Execute(std::intptr_t) {
  this->EndScan(NOTIFY_PRESCAN_REACHED_BOTTOM);
}

PLEXOR_SHARED_ACTION(ActCheckRead);
template <class Scanner>
void ActCheckRead<Scanner>::Execute(std::intptr_t) {
  this->ClearWaitHandle();
  this->Device().HandleReadResult();
}

// The finished block is dropped: the command that waited for it comes next.
PLEXOR_SHARED_ACTION(ActCheckReadFinished);
template <class Scanner>
void ActCheckReadFinished<Scanner>::Execute(std::intptr_t) {
  this->ClearWaitHandle();
  this->Send(E_DATA);
}

PLEXOR_SHARED_ACTION(ActReqScanFromLine);
template <class Scanner>
void ActReqScanFromLine<Scanner>::Execute(std::intptr_t) {
  if (this->TakeScanFromLineRequest()) this->StartScanFromSavedLine();
}

PLEXOR_SHARED_ACTION(ActReqScanFromLineDelayed);
template <class Scanner>
void ActReqScanFromLineDelayed<Scanner>::Execute(std::intptr_t) {
  this->StartScanFromSavedLine();
}

PLEXOR_SHARED_ACTION(ActReqScanFromLineSaveParm);
template <class Scanner>
void ActReqScanFromLineSaveParm<Scanner>::Execute(std::intptr_t) {
  this->TakeScanFromLineRequest();
}

PLEXOR_SHARED_ACTION(ActStopScanAndLoad);
template <class Scanner>
void ActStopScanAndLoad<Scanner>::Execute(std::intptr_t) {
  PlexorNotifyStopped(this->Device(), *this->m_info);
  if (this->Device().LoadObject() != 0) this->Send(E_SCSI_ERROR);
  else this->StartPaperTimer();
}

PLEXOR_SHARED_ACTION(ActStopScanAndUnload);
template <class Scanner>
void ActStopScanAndUnload<Scanner>::Execute(std::intptr_t) {
  PlexorNotifyStopped(this->Device(), *this->m_info);
  if (this->Device().UnloadObject() != 0) this->Send(E_SCSI_ERROR);
  else this->StartPaperTimer();
}

// A parameter of 0 prescans backward, any other forward.
PLEXOR_SHARED_ACTION(ActReqContinuePreScan);
template <class Scanner>
void ActReqContinuePreScan<Scanner>::Execute(std::intptr_t parameter) {
  Scanner& scanner = this->Device();
  CSActionInfo* info = this->m_info;
  const eDirection direction = parameter == 0 ? dirBackward : dirForward;
  info->SetHaltScan(0);
  this->ResetRing();
  info->SetDirection(direction);
  scanner.ApplyScanModeWindow(info->IsPreScan(), direction);
  scanner.SetWindowParm(wpScanDirection, direction);
  if (scanner.SetScanWindow() != 0) {
    this->Send(E_SCSI_ERROR);
    return;
  }
  scanner.Scan();
  scanner.RequestRead();
  this->Notify(NOTIFY_PRESCAN_STARTED);
}

// ---- Actions of generations 4 and 5 (generation 3 has its own or none).

PLEXOR_SHARED_ACTION(ActEject);
template <class Scanner>
void ActEject<Scanner>::Execute(std::intptr_t) {
  if (this->Device().EjectObject() != 0) this->Send(E_SCSI_ERROR);
  else this->StartPaperTimer();
}

PLEXOR_SHARED_ACTION(ActWaitLoad);
template <class Scanner>
void ActWaitLoad<Scanner>::Execute(std::intptr_t) {
  if (this->Device().IsMediaBeingLoaded()) this->StartPaperTimer();
  else this->Send(E_READY);
}

PLEXOR_SHARED_ACTION(ActNotifyDelay);
template <class Scanner>
void ActNotifyDelay<Scanner>::Execute(std::intptr_t) {
  this->Notify(NOTIFY_OP_DELAYED);
}

// SET WINDOW goes through the read thread while the start-scan timer runs;
// its done event raises E_READY.
PLEXOR_SHARED_ACTION(ActStartScan);
template <class Scanner>
void ActStartScan<Scanner>::Execute(std::intptr_t) {
  Scanner& scanner = this->Device();
  this->ResetRing();
  this->Ring().SetCurrentLinePosition(0);
  this->SetDirection(dirForward);
  scanner.Timers().StartScan()->Start();
  HANDLE done = INVALID_HANDLE_VALUE;
  scanner.GetReadThread()->RequestSetScanWindow(&done);
  scanner.SetEventAfterSignaled(E_READY);
  scanner.SetScannerThreadSemaphore(done);
}

PLEXOR_SHARED_ACTION(ActSetWindowCompleted);
template <class Scanner>
void ActSetWindowCompleted<Scanner>::Execute(std::intptr_t) {
  Scanner& scanner = this->Device();
  if (scanner.GetReadThread()->GetResultCode() != 0) {
    this->Send(E_SCSI_ERROR);
    return;
  }
  scanner.Timers().StartScan()->Stop();
  scanner.ApplyScanModeWindow(this->m_info->IsPreScan(), 0);
  scanner.SetScanWindow();
  if constexpr (CSGeneration<Scanner>::kDiffers.scansFromTop) {
    scanner.MoveToLine(0);
    scanner.WaitForPositioning();
  }
  if (scanner.Scan() != 0) {
    this->Send(E_SCSI_ERROR);
    return;
  }
  scanner.RequestRead();
  PlexorNotifyStarted(scanner, *this->m_info);
}

// The read goes on in `direction` once the client has drained the ring; the
// scanner cannot deliver colour or indexed data backward.
template <class Scanner, eDirection kDirection>
class ActTurn final : public CSGenerationAction<Scanner> {
 public:
  using CSGenerationAction<Scanner>::CSGenerationAction;
  void Execute(std::intptr_t) override {
    this->WaitForDrainedRing();
    const eDataType type = this->Device().GetPlexorDataType();
    if (kDirection == dirBackward && (type == dtRGB || type == dtIndexed4 || type == dtIndexed8)) return;
    this->SetDirection(kDirection);
    this->Device().SetScanWindow();
    this->Device().RequestRead();
    this->Notify(kDirection == dirForward ? NOTIFY_FORWARD : NOTIFY_BACKWARD);
  }
};

// The scan starts again from the ring's line position in `direction`.
template <class Scanner, eDirection kDirection>
class ActRestart final : public CSGenerationAction<Scanner> {
 public:
  using CSGenerationAction<Scanner>::CSGenerationAction;
  void Execute(std::intptr_t) override {
    Scanner& scanner = this->Device();
    scanner.MoveToLine(static_cast<std::uint32_t>(std::max(this->Ring().GetCurrentLinePosition(), 0)));
    if (!scanner.WaitForPositioning()) return;
    this->SetDirection(kDirection);
    scanner.SetScanWindow();
    scanner.Scan();
    scanner.RequestRead();
    this->Notify(kDirection == dirForward ? NOTIFY_FORWARD : NOTIFY_BACKWARD);
  }
};

// The end block is in the ring either way; the client hears that the halt
// scan stopped, or, when the scanner could not go back to line 0, the error
// (the E_SCSI_ERROR of a failed wait arrives in S_READY, which drops it).
PLEXOR_SHARED_ACTION(ActNotifyHaltScanStoppedAndReposition);
template <class Scanner>
void ActNotifyHaltScanStoppedAndReposition<Scanner>::Execute(std::intptr_t) {
  Scanner& scanner = this->Device();
  this->Ring().InsertEOFBuffer();
  if (scanner.MoveToLine(0) != 0 || !scanner.WaitForPositioning()) {
    this->Notify(NOTIFY_SCSI_ERROR);
    return;
  }
  this->Ring().SetCurrentLinePosition(scanner.GetTopWndLine());
  this->Notify(NOTIFY_HALT_SCAN_STOPPED);
}

// ---- Actions of generations 3 and 4 (generation 5 reads the media status).

PLEXOR_SHARED_ACTION(ActCheckMediaPresent);
template <class Scanner>
void ActCheckMediaPresent<Scanner>::Execute(std::intptr_t) {
  if (this->Device().TestUnitReady() != 0) {
    this->StartPaperTimer();
    return;
  }
  this->Send(E_READY);
  this->Notify(NOTIFY_MEDIA_INSERTED);
}
