/*
 * Runs ASPI requests against devices held in memory. SimBusSend chooses the action by the command
 * byte of the block, and an execute request becomes a Command that the addressed device answers.
 * The Answer is turned into an Outcome, which is written to the block at once or left with the
 * RequestTable when it is delayed, held at a gate or not to complete. Device and Bus guard their
 * state with a mutex of their own, so a test can script them while another thread sends. An
 * adapter has to be added before a device can be attached to it.
 */
#include "simbus.h"

#include <algorithm>
#include <cstring>

#include "gate.h"
#include "requests.h"

namespace pf::aspi {

// ---------------------------------------------------------------- Device

Device::Device(BYTE deviceType) : type_(deviceType) {}
Device::~Device() = default;

BYTE Device::DeviceType() const {
  std::lock_guard lock(mutex_);
  return type_;
}

// Answers of one opcode are used up in the order they were queued, one per command, whatever other
// opcodes come between.
void Device::Queue(BYTE opcode, Answer answer) {
  std::lock_guard lock(mutex_);
  queues_[opcode].push_back(std::move(answer));
}

// Looks up with find, so asking about an opcode that was never queued gives 0 without creating a
// queue for it.
std::size_t Device::Queued(BYTE opcode) const {
  std::lock_guard lock(mutex_);
  auto it = queues_.find(opcode);
  return it == queues_.end() ? 0 : it->second.size();
}

// An empty handler removes the one that was set. Queued answers still go before the handler.
void Device::SetHandler(BYTE opcode, Handler handler) {
  std::lock_guard lock(mutex_);
  if (handler)
    handlers_[opcode] = std::move(handler);
  else
    handlers_.erase(opcode);
}

// Gives a copy, so the caller can walk through it while further commands are being logged.
std::vector<Command> Device::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<Command> Device::LogOf(BYTE opcode) const {
  std::lock_guard lock(mutex_);
  std::vector<Command> out;
  for (const Command& c : log_)
    if (c.Opcode() == opcode) out.push_back(c);
  return out;
}

void Device::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

// The command is logged before an answer is chosen, so commands that end in an error or a refused
// send show up in the log too. A queued answer wins over the handler, and a command with neither
// succeeds. The handler runs with the device's mutex held, so other threads wait for it.
Answer Device::Execute(const Command& command) {
  std::lock_guard lock(mutex_);
  log_.push_back(command);
  const BYTE opcode = command.Opcode();
  auto queue = queues_.find(opcode);
  if (queue != queues_.end() && !queue->second.empty()) {
    // Moved out first, because pop_front destroys the element.
    Answer answer = std::move(queue->second.front());
    queue->second.pop_front();
    return answer;
  }
  auto handler = handlers_.find(opcode);
  if (handler != handlers_.end()) return handler->second(command);
  return Answer::Good();
}

// ---------------------------------------------------------------- Bus

Bus::Bus() = default;
Bus::~Bus() = default;

// The result is the number of the new adapter, counted from 0 without gaps, or -1 once
// kMaxAdapters are present.
int Bus::AddAdapter(const std::string& identifier) {
  std::lock_guard lock(mutex_);
  if (adapters_.size() >= static_cast<std::size_t>(kMaxAdapters)) return -1;
  adapters_.push_back(identifier);
  return static_cast<int>(adapters_.size()) - 1;
}

int Bus::AdapterCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(adapters_.size());
}

std::string Bus::AdapterIdentifier(int adapter) const {
  std::lock_guard lock(mutex_);
  if (adapter < 0 || adapter >= static_cast<int>(adapters_.size())) return {};
  return adapters_[static_cast<std::size_t>(adapter)];
}

// Replaces whatever is at the position, and a null device empties it. The key adapter *
// kMaxTargets + target is unique because target stays below kMaxTargets: adapter 1, target 5 gives
// kMaxTargets + 5.
bool Bus::Attach(int adapter, int target, std::shared_ptr<Device> device) {
  std::lock_guard lock(mutex_);
  if (adapter < 0 || adapter >= static_cast<int>(adapters_.size()) || target < 0 || target >= kMaxTargets)
    return false;
  if (device)
    devices_[adapter * kMaxTargets + target] = std::move(device);
  else
    devices_.erase(adapter * kMaxTargets + target);
  return true;
}

// The shared pointer keeps the device alive for a command in progress even if it is detached
// meanwhile. An adapter number that was not added finds nothing, since Attach refuses it.
std::shared_ptr<Device> Bus::DeviceAt(int adapter, int target) const {
  std::lock_guard lock(mutex_);
  if (adapter < 0 || adapter >= kMaxAdapters || target < 0 || target >= kMaxTargets) return nullptr;
  auto it = devices_.find(adapter * kMaxTargets + target);
  return it == devices_.end() ? nullptr : it->second;
}

void Bus::SetSupportStatus(BYTE status) {
  std::lock_guard lock(mutex_);
  supportStatus_ = status;
}

BYTE Bus::SupportStatus() const {
  std::lock_guard lock(mutex_);
  return supportStatus_;
}

void Bus::SetRefuseBuffers(bool refuse) {
  std::lock_guard lock(mutex_);
  refuseBuffers_ = refuse;
}

bool Bus::RefuseBuffers() const {
  std::lock_guard lock(mutex_);
  return refuseBuffers_;
}

int Bus::RescanCount(int adapter) const {
  std::lock_guard lock(mutex_);
  auto it = rescans_.find(adapter);
  return it == rescans_.end() ? 0 : it->second;
}

void Bus::CountRescan(int adapter) {
  std::lock_guard lock(mutex_);
  ++rescans_[adapter];
}

// ---------------------------------------------------------------- requests

std::vector<BYTE> FixedSense(BYTE key, WORD word, DWORD residue, bool endOfMedium) {
  std::vector<BYTE> sense(SENSE_LEN, 0);
  sense[0] = residue ? 0xF0 : 0x70;  // current error; valid bit with an information field
  // The low four bits are the sense key, 0x20 marks an incorrect length and 0x40 the end of the
  // medium. Key 3 with a residue of 256 gives 0x23 here, 0xF0 in byte 0 and 00 00 01 00 in bytes 3
  // to 6.
  sense[2] = static_cast<BYTE>((key & 0x0F) | (residue ? 0x20 : 0) | (endOfMedium ? 0x40 : 0));
  sense[3] = static_cast<BYTE>(residue >> 24);
  sense[4] = static_cast<BYTE>(residue >> 16);
  sense[5] = static_cast<BYTE>(residue >> 8);
  sense[6] = static_cast<BYTE>(residue);
  // Counts the bytes that follow this one.
  sense[7] = SENSE_LEN - 8;
  // The word holds the additional sense code and its qualifier: 0x3B09 becomes 0x3B and 0x09.
  sense[12] = static_cast<BYTE>(word >> 8);
  sense[13] = static_cast<BYTE>(word);
  return sense;
}

namespace {

// Raw sense takes precedence over sense built from the fields. Statuses the answer leaves unset
// are derived in turn: sense makes the target status a check condition, and that makes the request
// status SS_ERR.
Outcome OutcomeOf(Answer& answer, bool dataIn) {
  Outcome o;
  // Data is moved out of the answer, and only for a command that reads; otherwise it is dropped.
  if (dataIn) o.data = std::move(answer.data);
  if (!answer.rawSense.empty())
    o.sense = answer.rawSense;
  else if (answer.sense || answer.residue || answer.endOfMedium)
    o.sense = FixedSense(answer.senseKey, answer.sense, answer.residue, answer.endOfMedium);
  o.hostStatus = answer.hostStatus;
  o.targetStatus = answer.targetStatus.value_or(o.sense.empty() ? STATUS_GOOD : STATUS_CHKCOND);
  // An overrun or underrun alone does not fail the request, so a short transfer with good target
  // status still ends as SS_COMP.
  const bool hostFailed = answer.hostStatus != HASTAT_OK && answer.hostStatus != HASTAT_DO_DU;
  o.requestStatus =
      answer.requestStatus.value_or(o.targetStatus != STATUS_GOOD || hostFailed ? SS_ERR : SS_COMP);
  return o;
}

DWORD Finish(SRB_Header* header, DWORD status) {
  header->SRB_Status = static_cast<BYTE>(status);
  return status;
}

// A request whose answer carries a gate: held while the gate is closed,
// else completed as any other.
DWORD ExecuteAtGate(const std::shared_ptr<Bus>& bus, SRB_ExecSCSICmd* srb, const Answer& answer, Outcome outcome) {
  RequestTable& table = RequestTable::Instance();
  // The callback holds the gate weakly, so a request left in the table does not keep a discarded
  // gate alive.
  std::weak_ptr<AnswerGate> weak = answer.gate;
  // Registration comes first because the gate knows the request by its ticket. An aborted or
  // replaced request leaves the gate through this callback.
  const std::uint64_t ticket = table.Register(srb, bus, [weak](std::uint64_t left) {
    if (auto gate = weak.lock()) GateAccess::Leave(*gate, left);
  });
  HeldCompletion completion{std::move(outcome), answer.delayMs, answer.never || answer.delayMs >= PF_WAIT_LIMIT_MS};
  if (GateAccess::Hold(*answer.gate, ticket, completion)) return SS_PENDING;
  // The request stays in the table, where an abort can still find it.
  if (completion.never) return SS_PENDING;
  if (completion.delayMs > 0) {
    table.CompleteLater(ticket, completion.delayMs, std::move(completion.outcome));
    return SS_PENDING;
  }
  table.Complete(ticket, completion.outcome);
  return answer.atOnce ? SS_COMP : SS_PENDING;
}

// Adapter, device and block are checked in this order, and a request that fails a check never
// reaches the device's log.
DWORD Execute(const std::shared_ptr<Bus>& bus, SRB_ExecSCSICmd* srb) {
  if (srb->SRB_HaId >= bus->AdapterCount()) return Finish(reinterpret_cast<SRB_Header*>(srb), SS_INVALID_HA);
  std::shared_ptr<Device> device =
      srb->SRB_Lun == 0 ? bus->DeviceAt(srb->SRB_HaId, srb->SRB_Target) : nullptr;
  if (!device) return Finish(reinterpret_cast<SRB_Header*>(srb), SS_NO_DEVICE);
  if (srb->SRB_CDBLen == 0 || srb->SRB_CDBLen > sizeof srb->CDBByte ||
      (srb->SRB_BufLen > 0 && !srb->SRB_BufPointer))
    return Finish(reinterpret_cast<SRB_Header*>(srb), SS_INVALID_SRB);

  Command command;
  command.cdb.assign(srb->CDBByte, srb->CDBByte + srb->SRB_CDBLen);
  command.flags = srb->SRB_Flags;
  command.length = srb->SRB_BufLen;
  if (command.DataOut() && srb->SRB_BufLen > 0)
    command.data.assign(srb->SRB_BufPointer, srb->SRB_BufPointer + srb->SRB_BufLen);

  Answer answer = device->Execute(command);
  // The send itself is refused: no data, sense or outcome is applied.
  if (answer.sendResult) return Finish(reinterpret_cast<SRB_Header*>(srb), *answer.sendResult);

  Outcome outcome = OutcomeOf(answer, command.DataIn());
  // Set before the request is registered, since a later write could overwrite the final status
  // given by another thread.
  srb->SRB_Status = SS_PENDING;
  if (answer.gate) return ExecuteAtGate(bus, srb, answer, std::move(outcome));
  // A delay of PF_WAIT_LIMIT_MS or more counts as never completing.
  if (answer.never || answer.delayMs >= PF_WAIT_LIMIT_MS) {
    // Never completes; the caller's bounded wait runs out and aborts it.
    RequestTable::Instance().Register(srb, bus);
    return SS_PENDING;
  }
  if (answer.delayMs > 0) {
    RequestTable& table = RequestTable::Instance();
    table.CompleteLater(table.Register(srb, bus), answer.delayMs, std::move(outcome));
    return SS_PENDING;
  }
  ApplyOutcome(srb, outcome);
  // The block is already final here, yet the caller is told SS_PENDING unless the answer asks for
  // completion at once.
  return answer.atOnce ? SS_COMP : SS_PENDING;
}

}  // namespace

void FillAdapterInquiry(SRB_HAInquiry* srb, int adapterCount, const std::string& identifier) {
  srb->HA_Count = static_cast<BYTE>(adapterCount);
  srb->HA_SCSI_ID = 7;
  std::memset(srb->HA_ManagerId, 0, sizeof srb->HA_ManagerId);
  // Copies the 14 characters without a terminator; the zeroes set before follow them.
  std::memcpy(srb->HA_ManagerId, "ASPI for WIN32", 14);
  std::memset(srb->HA_Identifier, 0, sizeof srb->HA_Identifier);
  // A longer identifier is cut to the field, and one that fills it has no terminating zero.
  std::memcpy(srb->HA_Identifier, identifier.data(), std::min(identifier.size(), sizeof srb->HA_Identifier));
  std::memset(srb->HA_Unique, 0, sizeof srb->HA_Unique);
  srb->SRB_Status = SS_COMP;
}

DWORD AbortRequest(SRB_Abort* srb) {
  // The table gives up the request before its status is changed, so a request no longer there
  // keeps the status it ended with.
  if (srb->SRB_ToAbort && RequestTable::Instance().Abort(srb->SRB_ToAbort)) {
    static_cast<SRB_Header*>(srb->SRB_ToAbort)->SRB_Status = SS_ABORTED;
    return Finish(reinterpret_cast<SRB_Header*>(srb), SS_COMP);
  }
  return Finish(reinterpret_cast<SRB_Header*>(srb), SS_ABORT_FAIL);
}

// The status is in bits 8 to 15 and the adapter count below it: status 1 with two adapters gives
// 0x0102.
DWORD SimBusSupportInfo(const Bus& bus) {
  return (static_cast<DWORD>(bus.SupportStatus()) << 8) | static_cast<DWORD>(bus.AdapterCount());
}

DWORD SimBusSend(const std::shared_ptr<Bus>& bus, void* requestBlock) {
  auto* header = static_cast<SRB_Header*>(requestBlock);
  switch (header->SRB_Cmd) {
    case SC_HA_INQUIRY: {
      if (header->SRB_HaId >= bus->AdapterCount()) return Finish(header, SS_INVALID_HA);
      FillAdapterInquiry(static_cast<SRB_HAInquiry*>(requestBlock), bus->AdapterCount(),
                         bus->AdapterIdentifier(header->SRB_HaId));
      return SS_COMP;
    }
    case SC_GET_DEV_TYPE: {
      auto* srb = static_cast<SRB_GDEVBlock*>(requestBlock);
      if (srb->SRB_HaId >= bus->AdapterCount()) return Finish(header, SS_INVALID_HA);
      std::shared_ptr<Device> device = srb->SRB_Lun == 0 ? bus->DeviceAt(srb->SRB_HaId, srb->SRB_Target) : nullptr;
      if (!device) return Finish(header, SS_NO_DEVICE);
      srb->SRB_DeviceType = device->DeviceType();
      return Finish(header, SS_COMP);
    }
    case SC_EXEC_SCSI_CMD:
      return Execute(bus, static_cast<SRB_ExecSCSICmd*>(requestBlock));
    case SC_ABORT_SRB:
      if (header->SRB_HaId >= bus->AdapterCount()) return Finish(header, SS_INVALID_HA);
      return AbortRequest(static_cast<SRB_Abort*>(requestBlock));
    // A rescan is merely counted; the attached devices stay as they are.
    case SC_RESCAN_SCSI_BUS:
      if (header->SRB_HaId >= bus->AdapterCount()) return Finish(header, SS_INVALID_HA);
      bus->CountRescan(header->SRB_HaId);
      return Finish(header, SS_COMP);
    default:
      return Finish(header, SS_INVALID_CMD);
  }
}

}  // namespace pf::aspi
