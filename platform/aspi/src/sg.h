// The SG_IO back end: ASPI requests on the SCSI generic devices (/dev/sg*)
// of the machine.
#pragma once

#include <string>
#include <vector>

#include <scsi/sg.h>

#include "pf/aspi.h"
#include "requests.h"

namespace pf::aspi {

// The system calls of the back end and where it looks for devices; tests
// replace them with fakes.
struct SgOps {
  int (*open)(const char* path, int flags) = nullptr;
  int (*close)(int fd) = nullptr;
  int (*ioctl)(int fd, unsigned long request, void* argument) = nullptr;
  std::string devDir = "/dev";                    // sg0, sg1, ...
  std::string hostDir = "/sys/class/scsi_host";   // host<N>/proc_name
};

SgOps DefaultSgOps();
// Replaces the system calls (and forgets the devices found so far).
void SetSgOps(const SgOps& ops);

// Linux host codes (the host byte of a command's result).
enum : int {
  kDidOk = 0x00,
  kDidNoConnect = 0x01,
  kDidBusBusy = 0x02,
  kDidTimeOut = 0x03,
  kDidBadTarget = 0x04,
  kDidAbort = 0x05,
  kDidParity = 0x06,
  kDidError = 0x07,
  kDidReset = 0x08,
  kDidBadIntr = 0x09,
  kDidPassthrough = 0x0A,
  kDidSoftError = 0x0B,
  kDidImmRetry = 0x0C,
  kDidRequeue = 0x0D,
  kDidTransportDisrupted = 0x0E,
  kDidTransportFailfast = 0x0F,
};
constexpr int kDriverTimeout = 0x06;  // driver_status & 0x0F

// Sense bytes the back end asks SG_IO for (room for descriptor sense).
constexpr int kSgSenseBytes = 32;

// What SG_IO gave back for one command.
struct SgReply {
  bool ioctlFailed = false;
  int error = 0;  // errno of a failed ioctl
  int status = 0;
  int hostStatus = 0;
  int driverStatus = 0;
  int resid = 0;
  unsigned dxferLen = 0;
  std::vector<BYTE> sense;  // the sense bytes written
};

// How a command ended: completed with an outcome, or given up at the time-out.
enum class SgVerdict { Completed, TimedOut };

// Request and host statuses and fixed sense of a reply (no data).
SgVerdict MapSgReply(const SgReply& reply, Outcome& outcome);
// The ASPI host status of a Linux host code.
BYTE AspiHostStatus(int hostCode);
// 14 bytes of fixed-format sense from fixed or descriptor-format sense.
std::vector<BYTE> FixedSenseFrom(const BYTE* sense, std::size_t length);

// The data direction of a request (SG_DXFER_*), or false for flags that name
// both directions or data without a direction.
bool SgDirection(BYTE flags, DWORD length, int& direction);

}  // namespace pf::aspi
