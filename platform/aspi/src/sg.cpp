/*
 * Serves ASPI requests through Linux sg devices. SgSend dispatches a request block by its command
 * byte, and the adapter list it consults is built by Discover on first use, then kept until a
 * rescan or SetSgOps. The list, the operations and the flags in SgState are used under its mutex.
 * A SCSI command is checked, copied and registered, then run by a detached thread that blocks in
 * SG_IO without the mutex. MapSgReply turns the kernel's answer into an ASPI outcome, which the
 * thread hands to the request table under the ticket it was registered with.
 */
#include "sg.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "backend.h"
#include "kernel_bridge.h"
#include "simbus.h"

namespace pf::aspi {

namespace {

// The C library's open and ioctl take variable arguments; these wrappers give them the fixed
// signatures that replaceable function pointers need.
int SystemOpen(const char* path, int flags) { return ::open(path, flags); }
int SystemClose(int fd) { return ::close(fd); }
int SystemIoctl(int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); }

constexpr BYTE kStatusGood = 0x00;

// An open sg device; closed when the last command using it has ended.
struct SgFile {
  SgFile(int f, int (*c)(int), BYTE t) : fd(f), close(c), type(t) {}
  // A copy would close the same descriptor twice, so the file is shared by pointer only.
  SgFile(const SgFile&) = delete;
  SgFile& operator=(const SgFile&) = delete;
  ~SgFile() { close(fd); }
  int fd;
  // Kept with the descriptor, so a file opened before SetSgOps is still closed by the function
  // that belongs to its open.
  int (*close)(int);
  BYTE type;
};

struct SgAdapter {
  std::string identifier;
  std::map<int, std::shared_ptr<SgFile>> targets;
};

struct SgState {
  std::mutex mutex;
  SgOps ops = DefaultSgOps();
  bool discovered = false;
  std::vector<SgAdapter> adapters;
  bool pinned = false;

  // Trailing blanks and line ends are cut off; a missing file gives an empty name.
  std::string ProcName(int host) const {
    std::ifstream file(ops.hostDir + "/host" + std::to_string(host) + "/proc_name");
    std::string name;
    std::getline(file, name);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
  }

  // Opens every /dev/sg<N>, groups the devices by host (adapters 0 to 7 in
  // host order) and keeps those at channel 0, LUN 0, target 0 to 7.
  void Discover() {
    // Drops the old files first, so idle devices are closed before they are opened again. A file
    // used by a running command stays open through that command's own pointer.
    adapters.clear();
    // Set before the directory is read: if it cannot be opened, the list stays empty and later
    // requests do not try again until a rescan or SetSgOps.
    discovered = true;
    std::map<int, SgAdapter> hosts;
    DIR* dir = opendir(ops.devDir.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 2 && name.compare(0, 2, "sg") == 0 &&
          std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names) {
      const std::string path = ops.devDir + "/" + name;
      const int fd = ops.open(path.c_str(), O_RDWR | O_NONBLOCK);
      if (fd < 0) continue;
      sg_scsi_id id{};
      // The ioctl must come first because it fills id. The lookup in hosts comes last because
      // indexing creates the entry: a device rejected earlier leaves no empty adapter behind. When
      // two devices claim the same host and target, the first one read wins.
      if (ops.ioctl(fd, SG_GET_SCSI_ID, &id) < 0 || id.channel != 0 || id.lun != 0 || id.scsi_id < 0 ||
          id.scsi_id > 7 || id.host_no < 0 || hosts[id.host_no].targets.count(id.scsi_id)) {
        ops.close(fd);
        continue;
      }
      hosts[id.host_no].targets[id.scsi_id] =
          std::make_shared<SgFile>(fd, ops.close, static_cast<BYTE>(id.scsi_type & 0x1F));
    }
    // The map is sorted by host number, so hosts 2 and 5 become adapters 0 and 1. Files of hosts
    // beyond the eighth close when the map goes out of scope.
    for (auto& [host, adapter] : hosts) {
      if (adapters.size() == 8) break;  // ASPI serves 8 adapters; the rest are not used
      adapter.identifier = ProcName(host);
      adapters.push_back(std::move(adapter));
    }
  }

  void EnsureDiscovered() {
    if (!discovered) Discover();
  }

  // Call with the mutex held. The returned pointer keeps the device open after the lock is
  // released, even if a rescan clears the list.
  std::shared_ptr<SgFile> DeviceAt(int adapter, int target) {
    if (adapter >= static_cast<int>(adapters.size())) return nullptr;
    auto it = adapters[static_cast<std::size_t>(adapter)].targets.find(target);
    return it == adapters[static_cast<std::size_t>(adapter)].targets.end() ? nullptr : it->second;
  }
};

SgState& TheSg() {
  // Never deleted, so no destructor runs at exit while another thread may still be using the
  // state.
  static SgState* state = new SgState();
  return *state;
}

DWORD Finish(void* block, DWORD status) {
  static_cast<SRB_Header*>(block)->SRB_Status = static_cast<BYTE>(status);
  return status;
}

// Returns an error at once for a bad address or malformed request; otherwise returns SS_PENDING
// and the thread delivers the result.
DWORD Execute(SgState& sg, SRB_ExecSCSICmd* srb) {
  std::shared_ptr<SgFile> file;
  SgOps ops;
  {
    std::lock_guard lock(sg.mutex);
    sg.EnsureDiscovered();
    if (srb->SRB_HaId >= sg.adapters.size()) return Finish(srb, SS_INVALID_HA);
    file = srb->SRB_Lun == 0 ? sg.DeviceAt(srb->SRB_HaId, srb->SRB_Target) : nullptr;
    // Copied under the lock, so the thread never touches the shared state.
    ops = sg.ops;
    if (file && !sg.pinned) {
      // Commands run on threads of this library, so it stays loaded.
      sg.pinned = true;
      PinLibrary();
    }
  }
  if (!file) return Finish(srb, SS_NO_DEVICE);
  int direction = SG_DXFER_NONE;
  if (srb->SRB_CDBLen == 0 || srb->SRB_CDBLen > sizeof srb->CDBByte ||
      (srb->SRB_BufLen > 0 && !srb->SRB_BufPointer) || !SgDirection(srb->SRB_Flags, srb->SRB_BufLen, direction))
    return Finish(srb, SS_INVALID_SRB);

  // The command runs on its own buffer; the data reach the request only if
  // it is still in flight when the command ends.
  auto buffer = std::make_shared<std::vector<BYTE>>();
  // Outgoing data are copied before the call returns; incoming data start as zeros.
  if (direction == SG_DXFER_TO_DEV)
    buffer->assign(srb->SRB_BufPointer, srb->SRB_BufPointer + srb->SRB_BufLen);
  else if (direction == SG_DXFER_FROM_DEV)
    buffer->assign(srb->SRB_BufLen, 0);
  std::vector<BYTE> cdb(srb->CDBByte, srb->CDBByte + srb->SRB_CDBLen);

  // Must precede the registration and the thread, or a quick command's final status could be
  // overwritten with pending.
  srb->SRB_Status = SS_PENDING;
  const std::uint64_t ticket = RequestTable::Instance().Register(srb, file);
  // The captured file pointer keeps the descriptor open until the ioctl returns. The lambda is
  // mutable because the header takes non-const pointers into cdb and the buffer.
  std::thread([file, ops, buffer, cdb, direction, ticket]() mutable {
    std::vector<BYTE> sense(kSgSenseBytes, 0);
    sg_io_hdr_t hdr{};
    hdr.interface_id = 'S';
    hdr.dxfer_direction = direction;
    hdr.cmd_len = static_cast<unsigned char>(cdb.size());
    hdr.cmdp = cdb.data();
    hdr.mx_sb_len = kSgSenseBytes;
    hdr.sbp = sense.data();
    hdr.dxfer_len = direction == SG_DXFER_NONE ? 0 : static_cast<unsigned>(buffer->size());
    hdr.dxferp = direction == SG_DXFER_NONE ? nullptr : buffer->data();
    hdr.timeout = PF_WAIT_LIMIT_MS;

    SgReply reply;
    if (ops.ioctl(file->fd, SG_IO, &hdr) < 0) {
      reply.ioctlFailed = true;
      // Read straight after the ioctl, before another call can change errno.
      reply.error = errno;
    }
    reply.status = hdr.status;
    reply.hostStatus = hdr.host_status;
    reply.driverStatus = hdr.driver_status;
    reply.resid = hdr.resid;
    reply.dxferLen = hdr.dxfer_len;
    reply.sense.assign(sense.begin(), sense.begin() + std::min<int>(hdr.sb_len_wr, kSgSenseBytes));

    Outcome outcome;
    if (MapSgReply(reply, outcome) == SgVerdict::TimedOut) return;  // the caller's wait runs out
    if (direction == SG_DXFER_FROM_DEV && !reply.ioctlFailed) {
      // Only bytes that arrived are passed on: 512 asked with a residue of 12 gives 500. The clamp
      // keeps a negative or oversized residue from growing or underflowing the size.
      const int resid = std::clamp(reply.resid, 0, static_cast<int>(buffer->size()));
      buffer->resize(buffer->size() - static_cast<std::size_t>(resid));
      outcome.data = std::move(*buffer);
    }
    RequestTable::Instance().Complete(ticket, outcome);
  }).detach();
  return SS_PENDING;
}

}  // namespace

SgOps DefaultSgOps() {
  SgOps ops;
  ops.open = SystemOpen;
  ops.close = SystemClose;
  ops.ioctl = SystemIoctl;
  return ops;
}

// The next request discovers the devices anew through the new operations.
void SetSgOps(const SgOps& ops) {
  SgState& sg = TheSg();
  std::lock_guard lock(sg.mutex);
  sg.ops = ops;
  sg.adapters.clear();
  sg.discovered = false;
}

// Fails when both direction flags are set, or when neither is set but there are data to move. A
// zero length gives no transfer whichever single flag is set.
bool SgDirection(BYTE flags, DWORD length, int& direction) {
  switch (flags & (SRB_DIR_IN | SRB_DIR_OUT)) {
    case SRB_DIR_IN:
      direction = length > 0 ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
      return true;
    case SRB_DIR_OUT:
      direction = length > 0 ? SG_DXFER_TO_DEV : SG_DXFER_NONE;
      return true;
    case 0:
      direction = SG_DXFER_NONE;
      return length == 0;
    default:
      return false;
  }
}

// Groups the kernel's host codes under the nearest ASPI host status; a code not listed becomes a
// phase error. MapSgReply reports kDidTimeOut as a timeout before it gets here.
BYTE AspiHostStatus(int hostCode) {
  switch (hostCode) {
    case kDidOk:
      return HASTAT_OK;
    case kDidNoConnect:
    case kDidBadTarget:
    case kDidTransportFailfast:
      return HASTAT_SEL_TO;
    case kDidBusBusy:
    case kDidSoftError:
    case kDidImmRetry:
    case kDidRequeue:
      return HASTAT_TIMEOUT;
    case kDidTimeOut:
    case kDidAbort:
      return HASTAT_COMMAND_TIMEOUT;
    case kDidParity:
      return HASTAT_PARITY_ERROR;
    case kDidReset:
      return HASTAT_BUS_RESET;
    case kDidTransportDisrupted:
      return HASTAT_BUS_FREE;
    default:
      return HASTAT_PHASE_ERR;
  }
}

// Fixed-format sense is copied, cut or zero-padded to SENSE_LEN; descriptor format is rebuilt
// field by field. SENSE_LEN must be at least 14, since byte 13 is written.
std::vector<BYTE> FixedSenseFrom(const BYTE* sense, std::size_t length) {
  std::vector<BYTE> fixed(SENSE_LEN, 0);
  if (!sense || length == 0) return fixed;
  // The top bit is the valid flag in fixed format, so 0xF0 counts as 0x70.
  const BYTE code = sense[0] & 0x7F;
  if (code != 0x72 && code != 0x73) {
    std::copy(sense, sense + std::min<std::size_t>(length, SENSE_LEN), fixed.begin());
    return fixed;
  }
  // Descriptor format: key, ASC and ASCQ in the header, the information
  // field and the flags in descriptors after byte 8.
  fixed[0] = code == 0x72 ? 0x70 : 0x71;
  fixed[7] = SENSE_LEN - 8;
  if (length > 1) fixed[2] = sense[1] & 0x0F;
  if (length > 2) fixed[12] = sense[2];
  if (length > 3) fixed[13] = sense[3];
  // The smaller of the bytes received and the length the header declares: 32 bytes with 12 in byte
  // 7 end at 20. With no more than 8 bytes the loop below does not run.
  const std::size_t end = length > 7 ? std::min<std::size_t>(length, 8 + std::size_t{sense[7]}) : length;
  std::size_t i = 8;
  while (i + 2 <= end) {
    const BYTE type = sense[i];
    const std::size_t size = sense[i + 1];
    // A descriptor cut short ends the walk, so the copies below stay inside the data.
    if (i + 2 + size > end) break;
    const BYTE* d = sense + i;
    if (type == 0x00 && size >= 0x0A) {  // information
      std::copy(d + 8, d + 12, fixed.begin() + 3);
      // The field has eight bytes here but four in fixed format. The valid bit is set only when
      // the upper four are zero, so a truncated value is not marked valid.
      if ((d[2] & 0x80) && d[4] == 0 && d[5] == 0 && d[6] == 0 && d[7] == 0) fixed[0] |= 0x80;
    } else if (type == 0x01 && size >= 0x0A) {  // command-specific information
      std::copy(d + 8, d + 12, fixed.begin() + 8);
    } else if (type == 0x04 && size >= 2) {  // stream commands: filemark, end of medium, ILI
      fixed[2] |= d[3] & 0xE0;
    } else if (type == 0x05 && size >= 2) {  // block commands: ILI
      fixed[2] |= d[3] & 0x20;
    }
    // Two header bytes plus the size: a 10-byte descriptor at 8 puts the next at 20.
    i += 2 + size;
  }
  return fixed;
}

// A failed ioctl is judged by errno alone, since the header then holds no result. Otherwise a
// timeout is looked for first, then a host error, then the target status.
SgVerdict MapSgReply(const SgReply& reply, Outcome& outcome) {
  outcome = Outcome();
  if (reply.ioctlFailed) {
    switch (reply.error) {
      case ETIMEDOUT:
        return SgVerdict::TimedOut;
      case ENOMEM:
        outcome.requestStatus = SS_BUFFER_TO_BIG;
        break;
      case EINVAL:
        outcome.requestStatus = SS_INVALID_SRB;
        break;
      case EBUSY:
      case EAGAIN:
        outcome.requestStatus = SS_ASPI_IS_BUSY;
        break;
      case ENODEV:
      case ENXIO:
      case EBADF:
        outcome.requestStatus = SS_ERR;
        outcome.hostStatus = HASTAT_SEL_TO;
        break;
      default:
        outcome.requestStatus = SS_ERR;
        outcome.hostStatus = HASTAT_PHASE_ERR;
        break;
    }
    return SgVerdict::Completed;
  }
  // The driver code is in the low four bits; the upper bits are masked off before comparing.
  if (reply.hostStatus == kDidTimeOut || (reply.driverStatus & 0x0F) == kDriverTimeout) return SgVerdict::TimedOut;

  outcome.targetStatus = static_cast<BYTE>(reply.status);
  if (!reply.sense.empty()) outcome.sense = FixedSenseFrom(reply.sense.data(), reply.sense.size());
  if (reply.hostStatus != kDidOk) {
    outcome.hostStatus = AspiHostStatus(reply.hostStatus);
    outcome.requestStatus = SS_ERR;
  } else if (reply.status != kStatusGood) {
    outcome.requestStatus = SS_ERR;
  } else {
    outcome.requestStatus = SS_COMP;
    // A short transfer still completes successfully; the host status alone tells the caller that
    // fewer bytes moved.
    if (reply.resid > 0 && reply.dxferLen > 0) outcome.hostStatus = HASTAT_DO_DU;
  }
  return SgVerdict::Completed;
}

DWORD SgSupportInfo() {
  SgState& sg = TheSg();
  std::lock_guard lock(sg.mutex);
  sg.EnsureDiscovered();
  // Status in the second byte, adapter count in the lowest: two adapters give 0x0102.
  return (static_cast<DWORD>(SS_COMP) << 8) | static_cast<DWORD>(sg.adapters.size());
}

DWORD SgSend(void* requestBlock) {
  SgState& sg = TheSg();
  auto* header = static_cast<SRB_Header*>(requestBlock);
  switch (header->SRB_Cmd) {
    case SC_HA_INQUIRY: {
      std::lock_guard lock(sg.mutex);
      sg.EnsureDiscovered();
      if (header->SRB_HaId >= sg.adapters.size()) return Finish(header, SS_INVALID_HA);
      FillAdapterInquiry(static_cast<SRB_HAInquiry*>(requestBlock), static_cast<int>(sg.adapters.size()),
                         sg.adapters[header->SRB_HaId].identifier);
      return SS_COMP;
    }
    case SC_GET_DEV_TYPE: {
      auto* srb = static_cast<SRB_GDEVBlock*>(requestBlock);
      std::lock_guard lock(sg.mutex);
      sg.EnsureDiscovered();
      if (srb->SRB_HaId >= sg.adapters.size()) return Finish(header, SS_INVALID_HA);
      std::shared_ptr<SgFile> file = srb->SRB_Lun == 0 ? sg.DeviceAt(srb->SRB_HaId, srb->SRB_Target) : nullptr;
      if (!file) return Finish(header, SS_NO_DEVICE);
      // Answered from the type noted at discovery, without a command to the device.
      srb->SRB_DeviceType = file->type;
      return Finish(header, SS_COMP);
    }
    case SC_EXEC_SCSI_CMD:
      return Execute(sg, static_cast<SRB_ExecSCSICmd*>(requestBlock));
    case SC_ABORT_SRB:
      return AbortRequest(static_cast<SRB_Abort*>(requestBlock));
    case SC_RESCAN_SCSI_BUS: {
      std::lock_guard lock(sg.mutex);
      sg.EnsureDiscovered();
      if (header->SRB_HaId >= sg.adapters.size()) return Finish(header, SS_INVALID_HA);
      // Rebuilds the whole list, not just the named adapter, so adapter numbers can shift if hosts
      // came or went.
      sg.Discover();
      return Finish(header, SS_COMP);
    }
    default:
      return Finish(header, SS_INVALID_CMD);
  }
}

}  // namespace pf::aspi
