// The ASPI interface: request blocks, status codes and the four entry points
// that the SCSI transport finds by name in "wnaspi32.dll" (libwnaspi32.so).
//
// The layouts are this layer's own: fields keep their conventional names, but
// addresses and handles are pointer-sized, so a block is only ever passed
// within one process. Every request is described by a block whose first bytes
// are the common header (command, status, adapter, flags).
#pragma once

#include "pf/win_types.h"

// Request codes (SRB_Cmd).
constexpr BYTE SC_HA_INQUIRY = 0x00;
constexpr BYTE SC_GET_DEV_TYPE = 0x01;
constexpr BYTE SC_EXEC_SCSI_CMD = 0x02;
constexpr BYTE SC_ABORT_SRB = 0x03;
constexpr BYTE SC_RESCAN_SCSI_BUS = 0x07;

// Request status (SRB_Status) and send results.
constexpr BYTE SS_PENDING = 0x00;
constexpr BYTE SS_COMP = 0x01;
constexpr BYTE SS_ABORTED = 0x02;
constexpr BYTE SS_ABORT_FAIL = 0x03;
constexpr BYTE SS_ERR = 0x04;
constexpr BYTE SS_INVALID_CMD = 0x80;
constexpr BYTE SS_INVALID_HA = 0x81;
constexpr BYTE SS_NO_DEVICE = 0x82;
constexpr BYTE SS_INVALID_SRB = 0xE0;
constexpr BYTE SS_FAILED_INIT = 0xE4;
constexpr BYTE SS_ASPI_IS_BUSY = 0xE5;
constexpr BYTE SS_BUFFER_TO_BIG = 0xE6;
constexpr BYTE SS_NO_ADAPTERS = 0xE8;

// Request flags (SRB_Flags).
constexpr BYTE SRB_DIR_IN = 0x08;
constexpr BYTE SRB_DIR_OUT = 0x10;
constexpr BYTE SRB_EVENT_NOTIFY = 0x40;

// Host adapter status (SRB_HaStat).
constexpr BYTE HASTAT_OK = 0x00;
constexpr BYTE HASTAT_TIMEOUT = 0x09;
constexpr BYTE HASTAT_COMMAND_TIMEOUT = 0x0B;
constexpr BYTE HASTAT_MESSAGE_REJECT = 0x0D;
constexpr BYTE HASTAT_BUS_RESET = 0x0E;
constexpr BYTE HASTAT_PARITY_ERROR = 0x0F;
constexpr BYTE HASTAT_REQUEST_SENSE_FAILED = 0x10;
constexpr BYTE HASTAT_SEL_TO = 0x11;
constexpr BYTE HASTAT_DO_DU = 0x12;
constexpr BYTE HASTAT_BUS_FREE = 0x13;
constexpr BYTE HASTAT_PHASE_ERR = 0x14;

// Target status (SRB_TargStat).
constexpr BYTE STATUS_GOOD = 0x00;
constexpr BYTE STATUS_CHKCOND = 0x02;
constexpr BYTE STATUS_BUSY = 0x08;

constexpr int SENSE_LEN = 14;

// The bound of every SCSI command is the kernel's PF_WAIT_LIMIT_MS
// (pf/clock.h): SG_IO's timeout, the simulated bus's longest delay and the
// caller's wait for the completion event. A command that the transport gives
// up on at this bound is never completed: its SRB_Status stays SS_PENDING and
// its event is not set, so the caller's wait (bounded by the same constant)
// runs out and reports the time-out. The caller then aborts the request
// (SC_ABORT_SRB), which succeeds: the aborted block gets SS_ABORTED. After an
// abort the layer touches neither the request block, nor its buffer, nor its
// event.

// Common header of every request block.
struct SRB_Header {
  BYTE SRB_Cmd;
  BYTE SRB_Status;
  BYTE SRB_HaId;
  BYTE SRB_Flags;
  DWORD SRB_Hdr_Rsvd;
};

// SC_HA_INQUIRY: the adapter count, its SCSI id and identifier texts.
struct SRB_HAInquiry {
  BYTE SRB_Cmd;
  BYTE SRB_Status;
  BYTE SRB_HaId;
  BYTE SRB_Flags;
  DWORD SRB_Hdr_Rsvd;
  BYTE HA_Count;
  BYTE HA_SCSI_ID;
  BYTE HA_ManagerId[16];
  BYTE HA_Identifier[16];
  BYTE HA_Unique[16];
  WORD HA_Rsvd1;
};

// SC_GET_DEV_TYPE: the peripheral device type of adapter/target/LUN.
struct SRB_GDEVBlock {
  BYTE SRB_Cmd;
  BYTE SRB_Status;
  BYTE SRB_HaId;
  BYTE SRB_Flags;
  DWORD SRB_Hdr_Rsvd;
  BYTE SRB_Target;
  BYTE SRB_Lun;
  BYTE SRB_DeviceType;
};

// SC_EXEC_SCSI_CMD: one SCSI command. With SRB_EVENT_NOTIFY, SRB_PostProc is
// the event (a kernel HANDLE) that is set when the command has completed.
struct SRB_ExecSCSICmd {
  BYTE SRB_Cmd;
  BYTE SRB_Status;
  BYTE SRB_HaId;
  BYTE SRB_Flags;
  DWORD SRB_Hdr_Rsvd;
  BYTE SRB_Target;
  BYTE SRB_Lun;
  DWORD SRB_BufLen;
  BYTE SRB_SenseLen;
  BYTE* SRB_BufPointer;
  BYTE SRB_CDBLen;
  BYTE SRB_HaStat;
  BYTE SRB_TargStat;
  HANDLE SRB_PostProc;
  BYTE CDBByte[16];
  BYTE SenseArea[SENSE_LEN + 2];
};

// SC_ABORT_SRB: abort the execute request at SRB_ToAbort.
struct SRB_Abort {
  BYTE SRB_Cmd;
  BYTE SRB_Status;
  BYTE SRB_HaId;
  BYTE SRB_Flags;
  DWORD SRB_Hdr_Rsvd;
  void* SRB_ToAbort;
};

// SC_RESCAN_SCSI_BUS: rescan the bus of SRB_HaId.
struct SRB_RescanPort {
  BYTE SRB_Cmd;
  BYTE SRB_Status;
  BYTE SRB_HaId;
  BYTE SRB_Flags;
  DWORD SRB_Hdr_Rsvd;
};

// A transfer buffer allocated by the ASPI layer.
struct ASPI32BUFF {
  BYTE* AB_BufPointer;
  DWORD AB_BufLen;
  DWORD AB_ZeroFill;
  DWORD AB_Reserved;
};

// The entry points, as found with GetProcAddress. GetASPI32SupportInfo gives
// the status in bits 8-15 (SS_COMP when ready) and the adapter count in bits
// 0-7. SendASPI32Command gives SS_PENDING for an execute request that will
// complete later, SS_COMP for one that completed at once, or a failure code.
extern "C" {
using PfnGetASPI32SupportInfo = DWORD (*)();
using PfnSendASPI32Command = DWORD (*)(void* requestBlock);
using PfnGetASPI32Buffer = BOOL (*)(ASPI32BUFF* buffer);
using PfnFreeASPI32Buffer = BOOL (*)(ASPI32BUFF* buffer);
}
