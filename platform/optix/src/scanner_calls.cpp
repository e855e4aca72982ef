// Finding, opening and closing scanners, their attributes and callbacks.
#include "device_answers.h"
#include "scanner_table.h"

using namespace optix;
namespace mc = pf::multicam;

namespace {

// Room for the longest attribute: the frame header, four bytes that tell the type, and the text.
constexpr std::uint32_t kAttributeAnswer = mc::kFrameHeader + 4 + mc::kLongestAttributeText;

// The attribute's value, or nothing when the scanner does not give it.
bool Attribute(std::int32_t scanner, std::int32_t attribute, AttributeValue& value) {
  // The attribute number has to fit the command's 16-bit parameter.
  if (attribute < 0 || attribute > 0xFFFF) return false;
  std::vector<std::uint8_t> answer;
  Payload payload;
  // Passing false lets attributes be read from a scanner that is known but not open.
  if (CommandIn(scanner, false, VendorCdb(mc::Op::GetAttribute, 0, static_cast<std::uint16_t>(attribute), kAttributeAnswer),
                answer, payload) != OX_OK)
    return false;
  return ReadAttribute(payload, value);
}

OxResult Session(const DeviceAddress& address, mc::SessionAction action) {
  return ResultOf(RunCommand(address, VendorCdb(mc::Op::Session, static_cast<std::uint8_t>(action))));
}

}  // namespace

extern "C" {

std::int32_t oxIterateScanners(std::int32_t flag) {
  ScannerTable& table = Scanners();
  if (flag == OX_ITERATE_RESTART) {
    // The search sends commands on the buses, so it runs before the lock is taken. HandleFor then
    // gives an address found earlier its old number, so handles held by the caller stay valid
    // across searches.
    const std::vector<DeviceAddress> found = FindScanners();
    std::lock_guard lock(table.mutex);
    table.iteration.clear();
    for (const DeviceAddress& address : found) table.iteration.push_back(table.HandleFor(address));
    table.cursor = 0;
  } else if (flag != OX_ITERATE_NEXT) {
    return OX_NO_SCANNER;
  }
  // A restart released its own lock at the end of its block and goes on here, so it returns the
  // first scanner found, not just a status.
  std::lock_guard lock(table.mutex);
  if (table.cursor >= table.iteration.size()) return OX_NO_SCANNER;
  return table.iteration[table.cursor++];
}

std::int32_t oxScan_Open(std::int32_t scanner) {
  DeviceAddress address;
  const OxResult found = AddressOf(scanner, false, address);
  if (found != OX_OK) return found;
  ScannerTable& table = Scanners();
  bool first = false;
  {
    std::lock_guard lock(table.mutex);
    first = table.handles[scanner].opens == 0;
  }
  // Only the first open starts a session. Later ones send opcode 0x00, SCSI's TEST UNIT READY, to
  // see whether the scanner still answers, and the count rises only if the command succeeds.
  const OxResult result =
      first ? Session(address, mc::SessionAction::Open) : ResultOf(RunCommand(address, Cdb{0x00, 0, 0, 0, 0, 0}));
  if (result != OX_OK) return result;
  std::lock_guard lock(table.mutex);
  ScannerEntry& entry = table.handles[scanner];
  if (first) entry.running = false;
  ++entry.opens;
  return OX_OK;
}

std::int32_t oxScan_Close(std::int32_t scanner) {
  DeviceAddress address;
  const OxResult found = AddressOf(scanner, true, address);
  if (found != OX_OK) return found;
  ScannerTable& table = Scanners();
  {
    std::lock_guard lock(table.mutex);
    ScannerEntry& entry = table.handles[scanner];
    // Each open needs its own close, and only the last one ends the session. The count drops
    // before the command is sent, so the handle is closed even if the scanner does not answer.
    if (--entry.opens > 0) return OX_OK;
    entry.running = false;
  }
  return Session(address, mc::SessionAction::Close);
}

std::int32_t oxScan_GetDevice(std::int32_t scanner) {
  DeviceAddress address;
  if (AddressOf(scanner, false, address) != OX_OK) return -1;
  // Adapter 1, target 4 gives 260, the form oxQ7TestInit takes apart again. Failure is -1 because
  // 0 is a real address.
  return address.adapter * 256 + address.target;
}

std::int32_t oxScan_GetAttr(std::int32_t scanner, std::int32_t attribute) {
  AttributeValue value;
  // The caller cannot tell a missing attribute from one whose value is 0.
  return Attribute(scanner, attribute, value) ? value.number : 0;
}

const char* oxScan_GetAttrStr(std::int32_t scanner, std::int32_t attribute) {
  static const char kNone[] = "";
  AttributeValue value;
  // Asked before the lock is taken, since the command path locks the table itself.
  const bool known = Attribute(scanner, attribute, value);
  ScannerTable& table = Scanners();
  std::lock_guard lock(table.mutex);
  const auto it = table.handles.find(scanner);
  if (it == table.handles.end()) return kNone;
  // The text is kept in the handle's entry so that the returned pointer outlives this call. The
  // next call for the same handle replaces it, whatever the attribute.
  it->second.text = known ? value.characters : std::string();
  return it->second.text.c_str();
}

std::int32_t oxCtrl_RegisterCallback(std::int32_t scanner, OxCallback callback, std::intptr_t user) {
  ScannerTable& table = Scanners();
  std::lock_guard lock(table.mutex);
  const auto it = table.handles.find(scanner);
  if (it == table.handles.end()) return OX_ERR_HANDLE;
  // Closing leaves the callback in place, so it still applies after a reopen. A null callback
  // turns delivery off.
  it->second.callback = callback;
  it->second.user = user;
  return OX_OK;
}

std::int32_t oxQ7TestInit(std::int32_t /*reserved*/, std::int32_t device) {
  if (device < 0 || device > 0xFFFF) return 0;
  // The high byte is the adapter and the low byte the target: 260 is adapter 1, target 4.
  const DeviceAddress address{device >> 8, device & 0xFF};
  if (address.adapter >= 8 || address.target >= 8 || !IsMulticamScanner(address)) return 0;
  ScannerTable& table = Scanners();
  DeviceAddress bound;
  bool close = false;
  {
    std::lock_guard lock(table.mutex);
    const auto it = table.handles.find(0);
    if (it != table.handles.end() && it->second.opens > 0) {
      bound = it->second.address;
      close = true;
    }
    // Erasing the entry also drops the callback and text of the scanner bound before. Its session
    // is closed below, outside the lock, using the address saved here.
    table.handles.erase(0);
  }
  if (close) Session(bound, mc::SessionAction::Close);
  if (Session(address, mc::SessionAction::Open) != OX_OK) return 0;
  std::lock_guard lock(table.mutex);
  ScannerEntry& entry = table.handles[0];
  entry.address = address;
  entry.opens = 1;
  return 1;
}

}  // extern "C"
