// Operations and their events: the starts, and oxProcess, which reads one
// event of a scanner whose operation runs and hands it to the callback.
#include <algorithm>

#include "device_answers.h"
#include "scanner_table.h"

using namespace optix;
namespace mc = pf::multicam;

// oxProcess copies the scanner's kind into OxEvent unchanged, and Deliver compares it with the OX_
// constants. These checks stop the build if the two numberings drift apart.
static_assert(OX_EVENT_SCAN_DATA == static_cast<std::int32_t>(mc::EventKind::Data));
static_assert(OX_EVENT_OPERATION_END == static_cast<std::int32_t>(mc::EventKind::End));
static_assert(OX_EVENT_ERROR_END == static_cast<std::int32_t>(mc::EventKind::ErrorEnd));
static_assert(OX_EVENT_STOPPING == static_cast<std::int32_t>(mc::EventKind::Stopping));

namespace {

// The room a data event gets when no read buffer was allocated.
constexpr std::uint32_t kDefaultEventRoom = 65536;

// Sends the start command and waits for its answer before marking the handle as running, so a
// refused start leaves the table as it was. The line size in the answer later decides how much
// room oxProcess asks for.
std::int32_t Start(std::int32_t scanner, mc::Operation operation) {
  std::vector<std::uint8_t> answer;
  Payload payload;
  const OxResult result = CommandIn(
      scanner, true, VendorCdb(mc::Op::Start, static_cast<std::uint8_t>(operation), 0, mc::kFrameHeader + 4), answer,
      payload);
  if (result != OX_OK) return result;
  std::int32_t lineBytes = 0;
  if (!ReadStart(payload, lineBytes)) return OX_ERR_ANSWER;
  ScannerTable& table = Scanners();
  // Taken only now, because CommandIn locks the same non-recursive mutex in AddressOf.
  std::lock_guard lock(table.mutex);
  ScannerEntry& entry = table.handles[scanner];
  entry.running = true;
  entry.lineBytes = lineBytes;
  return OX_OK;
}

// A copy of what oxProcess needs, so that it can talk to the scanners without holding the table's
// lock.
struct Pending {
  std::int32_t handle;
  DeviceAddress address;
  std::int32_t lineBytes;
};

// The handles whose operation runs, starting after the one served last.
std::vector<Pending> RunningScanners() {
  ScannerTable& table = Scanners();
  std::lock_guard lock(table.mutex);
  std::vector<Pending> after, before;
  // The map runs in ascending handle order, so both lists come out sorted. With handles 1, 2 and 3
  // running and 2 served last, the result is 3, 1, 2; a busy scanner thus cannot starve the
  // others.
  for (const auto& [handle, entry] : table.handles) {
    if (!entry.running || entry.opens == 0) continue;
    (handle > table.lastServed ? after : before).push_back({handle, entry.address, entry.lineBytes});
  }
  after.insert(after.end(), before.begin(), before.end());
  return after;
}

// Delivers an event to the handle's callback, outside the table's lock.
void Deliver(std::int32_t handle, const OxEvent& event) {
  ScannerTable& table = Scanners();
  OxCallback callback = nullptr;
  std::intptr_t user = 0;
  {
    std::lock_guard lock(table.mutex);
    table.lastServed = handle;
    const auto it = table.handles.find(handle);
    if (it == table.handles.end()) return;
    // Cleared before the callback runs, so that a callback which starts the next operation does
    // not have its new running flag wiped afterwards.
    if (event.kind == OX_EVENT_OPERATION_END || event.kind == OX_EVENT_ERROR_END) it->second.running = false;
    callback = it->second.callback;
    user = it->second.user;
  }
  // The lock is released by now, so the callback may call back into the library, for instance to
  // close the scanner, without deadlocking.
  if (callback) callback(&event, user);
}

}  // namespace

extern "C" {

std::int32_t oxCtrl_Initialize(std::int32_t scanner) { return Start(scanner, mc::Operation::Initialize); }
std::int32_t oxCtrl_Analyse(std::int32_t scanner) { return Start(scanner, mc::Operation::Analyse); }
std::int32_t oxCtrl_StartBasicCalibration(std::int32_t scanner) {
  return Start(scanner, mc::Operation::BasicCalibration);
}
std::int32_t oxCtrl_UnLoad(std::int32_t scanner) { return Start(scanner, mc::Operation::UnLoad); }
std::int32_t oxCtrl_InitLightProfileScan(std::int32_t scanner) { return Start(scanner, mc::Operation::LightProfile); }
std::int32_t oxCtrl_Stitch(std::int32_t scanner) { return Start(scanner, mc::Operation::Stitch); }
std::int32_t oxCtrl_Adjust(std::int32_t scanner) { return Start(scanner, mc::Operation::Adjust); }
std::int32_t oxCtrl_AdjustG5(std::int32_t scanner) { return Start(scanner, mc::Operation::AdjustG5); }
std::int32_t oxCtrl_CancelCalibration(std::int32_t scanner) {
  return Start(scanner, mc::Operation::CancelCalibration);
}

std::int32_t oxProcess() {
  const std::uint32_t buffer = static_cast<std::uint32_t>(std::max(oxReadProc_BufferSize(), 0));
  for (const Pending& p : RunningScanners()) {
    const std::uint32_t lineBytes = static_cast<std::uint32_t>(p.lineBytes);
    // At least one whole line must fit. With no read buffer, a line of 21624 bytes gets 65536;
    // with a buffer of 1000, a line of 3000 gets 3000. An operation with no line size gets room
    // for the event header only.
    std::uint32_t room = lineBytes == 0 ? 0 : std::max(buffer > 0 ? buffer : kDefaultEventRoom, lineBytes);
    // Keeps the full request, both headers included, within the largest transfer.
    room = std::min(room, mc::kLargestTransfer - mc::kFrameHeader - mc::kEventHeader);
    std::vector<std::uint8_t> answer;
    const CommandStatus status =
        RunCommandIn(p.address, VendorCdb(mc::Op::ReadEvent, 0, 0, mc::kFrameHeader + mc::kEventHeader + room), answer);
    Payload payload;
    EventRecord record;
    // A failed command, a bad frame and a bad event all end the same way. The error event also
    // clears the running flag in Deliver, so later calls do not poll this scanner again.
    if (status != CommandStatus::Good || !ReadFrame(answer.data(), answer.size(), mc::Op::ReadEvent, payload) ||
        !ReadEvent(payload, record)) {
      // The scanner no longer tells how its operation goes: it failed.
      Deliver(p.handle, OxEvent{OX_EVENT_ERROR_END, 0, 0, nullptr});
      return 1;
    }
    // A scanner without an event does not use up the call; the next one is asked, and lastServed
    // stays as it is.
    if (record.none) continue;
    // The data pointer leads into the local answer, so it is valid only while the callback runs.
    Deliver(p.handle, OxEvent{record.kind, record.pixels, record.lines, record.data});
    return 1;
  }
  return 0;
}

}  // extern "C"
