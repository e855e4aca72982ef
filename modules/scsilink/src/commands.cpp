// The scanner and printer commands: one exported function per SCSI command.
#include <algorithm>
#include <cstring>

#include "aspi_binding.h"
#include "big_endian.h"
#include "devices.h"
#include "diag.h"
#include "scsilink.h"

namespace scsilink {

namespace {

// Turns each exported call into a SCSI command block and runs it on the device that the handle
// names. Every export but scanRead fills a Request and passes it to Run, which checks the handle
// and device kind, builds the SRB, executes it and updates the sense word in the device's entry.
// scanRead does these steps itself, because it splits a transfer into chunks and accepts a short
// one. Negative results come from the handle check or the transport, and SCAN_CHECK_CONDITION from
// the device.
constexpr BYTE kFlagsIn = SRB_DIR_IN | SRB_EVENT_NOTIFY;    // 0x48
constexpr BYTE kFlagsOut = SRB_DIR_OUT | SRB_EVENT_NOTIFY;  // 0x50
// Event notification is in all three flag sets, since ExecuteSrb waits on an event for a pending
// request.
constexpr BYTE kFlagsNone = SRB_EVENT_NOTIFY;               // 0x40

// One command: data direction, buffer and CDB.
struct Request {
  BYTE flags = kFlagsNone;
  BYTE* buffer = nullptr;
  // The transfer size for ASPI only. The length field inside the command block is separate, and
  // each command writes it at its own position.
  DWORD length = 0;
  BYTE cdbLength = 6;
  // Room for the longest command used here, 12 bytes. It starts zeroed, so bytes that a command
  // does not set are sent as 0.
  BYTE cdb[12] = {};
};

// Joins the additional sense code and its qualifier from fixed-format sense data: 0x3A and 0x00
// give 0x3A00.
int SenseWord(const SRB_ExecSCSICmd& srb) { return srb.SenseArea[12] * 256 + srb.SenseArea[13]; }

// The request block of a device, as every command of it starts.
SRB_ExecSCSICmd DeviceSrb(const SharedEntry& entry) {
  // Fields not set here stay zero, the LUN among them; ExecuteSrb adds the event.
  SRB_ExecSCSICmd srb{};
  srb.SRB_Cmd = SC_EXEC_SCSI_CMD;
  srb.SRB_HaId = static_cast<BYTE>(Get(entry.adapter));
  srb.SRB_Target = static_cast<BYTE>(Get(entry.target));
  srb.SRB_SenseLen = SENSE_LEN;
  return srb;
}

SRB_ExecSCSICmd BuildSrb(const SharedEntry& entry, const Request& request) {
  SRB_ExecSCSICmd srb = DeviceSrb(entry);
  srb.SRB_Flags = request.flags;
  srb.SRB_BufLen = request.length;
  // Only the pointer is stored, so the caller's buffer must stay valid while the command runs.
  srb.SRB_BufPointer = request.buffer;
  srb.SRB_CDBLen = request.cdbLength;
  std::memcpy(srb.CDBByte, request.cdb, request.cdbLength);
  return srb;
}

// The common procedure: check the handle, run the command, keep the sense
// word of a non-zero target status.
int Run(int handle, Need need, const Request& request) {
  int result = SCAN_OK;
  // On a null entry CheckHandle has put the reason into the result, which goes straight back to
  // the caller.
  SharedEntry* entry = CheckHandle(handle, need, &result);
  if (!entry) return result;
  SRB_ExecSCSICmd srb = BuildSrb(*entry, request);
  result = ExecuteSrb(&srb);
  // A transport failure leaves the stored sense word as it was, since no new sense data can be
  // relied on.
  if (result < 0) return result;
  // Any status other than good, BUSY included, is reported as a check condition.
  if (srb.SRB_TargStat != STATUS_GOOD) {
    Set(entry->lastAsc, SenseWord(srb));
    return SCAN_CHECK_CONDITION;
  }
  Set(entry->lastAsc, 0);
  return SCAN_OK;
}

Request Cdb6(BYTE opcode, BYTE flags, BYTE* buffer, DWORD length) {
  Request r;
  r.flags = flags;
  r.buffer = buffer;
  r.length = length;
  r.cdbLength = 6;
  r.cdb[0] = opcode;
  return r;
}

Request Cdb10(BYTE opcode, BYTE flags, BYTE* buffer, DWORD length) {
  Request r = Cdb6(opcode, flags, buffer, length);
  r.cdbLength = 10;
  return r;
}

// One READ of at most one chunk. A short transfer (incorrect length with its
// residue) is a success; the residue is kept within the chunk.
int ScanReadChunk(SharedEntry& entry, BYTE* target, DWORD length, int dataType, int qualifier,
                  DWORD* residue) {
  // READ carries the data type in byte 2, the qualifier in bytes 4 and 5 and the length in bytes 6
  // to 8. The three length bytes are needed for a chunk of 0x10000, sent as 01 00 00.
  Request r = Cdb10(0x28, kFlagsIn, target, length);
  r.cdb[2] = static_cast<BYTE>(dataType);
  PutBigEndian16(r.cdb + 4, static_cast<std::uint32_t>(qualifier));
  PutBigEndian24(r.cdb + 6, length);
  SRB_ExecSCSICmd srb = BuildSrb(entry, r);
  const int result = ExecuteSrb(&srb);
  if (result < 0) return result;
  // Cleared before the status is judged, so a short read also leaves no sense word behind; a real
  // error sets it again below.
  Set(entry.lastAsc, 0);
  *residue = 0;
  if (srb.SRB_TargStat == STATUS_GOOD) return SCAN_OK;
  // Bit 0x20 is the incorrect length indicator, and sense bytes 3 to 6 then hold the bytes not
  // delivered. With a chunk of 61440 and a residue of 1440, 60000 bytes arrived. Capping the
  // residue at the chunk length keeps the caller's unsigned subtraction from wrapping.
  if (srb.SenseArea[2] & 0x20) {
    *residue = std::min<DWORD>(BigEndian32(srb.SenseArea + 3), length);
    return SCAN_OK;
  }
  Set(entry.lastAsc, SenseWord(srb));
  return SCAN_CHECK_CONDITION;
}

}  // namespace

}  // namespace scsilink

using namespace scsilink;

extern "C" SCSILINK_API int scanTestUnitReady(int handle) {
  return Run(handle, Need::Any, Cdb6(0x00, kFlagsNone, nullptr, 0));
}

extern "C" SCSILINK_API int scanInquiry(int handle, unsigned char* buffer, int length) {
  // The command has one byte for the length, and the transfer size is cut the same way so that the
  // two agree: 96 stays 96, but 256 becomes 0.
  const DWORD allocation = static_cast<DWORD>(length) & 0xFF;
  Request r = Cdb6(0x12, kFlagsIn, buffer, allocation);
  r.cdb[4] = static_cast<BYTE>(allocation);
  return Run(handle, Need::Any, r);
}

extern "C" SCSILINK_API int scanInquiryPage(int handle, unsigned char* buffer, int length, int page) {
  const DWORD allocation = static_cast<DWORD>(length) & 0xFF;
  Request r = Cdb6(0x12, kFlagsIn, buffer, allocation);
  // Sets the bit that asks for a vital product data page; byte 2 then names the page.
  r.cdb[1] = 0x01;
  r.cdb[2] = static_cast<BYTE>(page);
  r.cdb[4] = static_cast<BYTE>(allocation);
  return Run(handle, Need::Any, r);
}

extern "C" SCSILINK_API int scanScan(int hScanner, unsigned char* windowList, int length) {
  const DWORD size = static_cast<DWORD>(length) & 0xFF;
  Request r = Cdb6(0x1B, kFlagsOut, windowList, size);
  r.cdb[4] = static_cast<BYTE>(size);
  const int result = Run(hScanner, Need::Scanner, r);
  // Line checking starts only after the scanner has accepted the scan.
  if (result == SCAN_OK) Diag().StartLineCheck();
  return result;
}

extern "C" SCSILINK_API int scanSetWindow(int hScanner, unsigned char* block, int length) {
  const DWORD size = static_cast<DWORD>(length) & 0xFFFF;
  Request r = Cdb10(0x24, kFlagsOut, block, size);
  PutBigEndian16(r.cdb + 7, size);
  const int result = Run(hScanner, Need::Scanner, r);
  // The line check takes its setup from the window block, and only once the scanner has accepted
  // that block.
  if (result == SCAN_OK) Diag().SetupLineCheck(block, length);
  return result;
}

extern "C" SCSILINK_API int scanGetBufferStatus(int hScanner, unsigned char* buffer, int length) {
  const DWORD size = static_cast<DWORD>(length) & 0xFFFF;
  Request r = Cdb10(0x34, kFlagsIn, buffer, size);
  PutBigEndian16(r.cdb + 7, size);
  return Run(hScanner, Need::Scanner, r);
}

extern "C" SCSILINK_API int scanRead(int hScanner, unsigned char* buffer, int requested, int dataType,
                                     int qualifier, int* received) {
  Diag().Log("scanRead started, hScanner = %d, iRequested = %d, DataType = %02X, DataTypeQualifier = %04X",
             hScanner, requested, dataType & 0xFF, qualifier & 0xFFFF);
  int result = SCAN_OK;
  SharedEntry* entry = CheckHandle(hScanner, Need::Scanner, &result);
  // A bad handle returns before the received count is written.
  if (!entry) return result;
  // No command is sent for zero or fewer bytes; the requested number itself comes back as the
  // received count.
  if (requested <= 0) {
    *received = requested;
  } else {
    const DWORD maxTransfer = ChunkSize(hScanner, *entry);
    BYTE* const largeBuffer = LargeBuffer(hScanner);
    DWORD remaining = static_cast<DWORD>(requested);
    DWORD done = 0;  // bytes delivered to the caller's buffer
    // For example, 150000 bytes at a limit of 61440 are read as 61440, 61440 and 27120. If the
    // second chunk has a residue of 1440, the loop ends with 121440 bytes received.
    for (;;) {
      const DWORD chunk = std::min(remaining, maxTransfer);
      // With a large buffer each chunk lands there first and is then copied behind the data
      // already delivered; otherwise the device writes straight into the caller's buffer.
      BYTE* target = largeBuffer ? largeBuffer : buffer + done;
      DWORD residue = 0;
      result = ScanReadChunk(*entry, target, chunk, dataType, qualifier, &residue);
      // An error in any chunk reports 0 bytes received, even when earlier chunks have already
      // reached the caller's buffer.
      if (result != SCAN_OK) {
        *received = 0;
        return result;
      }
      const DWORD got = chunk - residue;
      if (largeBuffer) std::memcpy(buffer + done, largeBuffer, got);
      done += got;
      // A short chunk marks the end of the data, so no further READ is sent.
      if (residue != 0) break;
      remaining -= chunk;
      if (remaining == 0) break;
    }
    *received = static_cast<int>(done);
  }
  Diag().Log("scanRead ended, iReceived = %d", *received);
  // Only data type 0 goes to the line check, once for the whole read and not for each chunk.
  if ((dataType & 0xFF) == 0) Diag().CheckReadLines(buffer, requested, *received);
  return SCAN_OK;
}

// Sent as one command without chunks. The length must fit in 16 bits, because the command block
// holds no more while the transfer size takes the full value.
extern "C" SCSILINK_API int scanSend(int hScanner, unsigned char* buffer, int length, int dataType,
                                     int qualifier) {
  Request r = Cdb10(0x2A, kFlagsOut, buffer, static_cast<DWORD>(length));
  r.cdb[2] = static_cast<BYTE>(dataType);
  PutBigEndian16(r.cdb + 4, static_cast<std::uint32_t>(qualifier));
  PutBigEndian16(r.cdb + 7, static_cast<std::uint32_t>(length));
  return Run(hScanner, Need::Scanner, r);
}

extern "C" SCSILINK_API int scanObjectPosition(int hScanner, int function, int count) {
  Request r = Cdb10(0x31, kFlagsNone, nullptr, 0);
  r.cdb[1] = static_cast<BYTE>(function);
  // The count is cut to 24 bits, so a negative one goes out in two's complement: -1 becomes FF FF
  // FF.
  PutBigEndian24(r.cdb + 2, static_cast<std::uint32_t>(count));
  return Run(hScanner, Need::Scanner, r);
}

extern "C" SCSILINK_API int scanSetTiledThr(int hScanner, unsigned char* table, int length) {
  const DWORD size = static_cast<DWORD>(length) & 0xFFFF;
  Request r = Cdb6(0xA0, kFlagsOut, table, size);
  // Cdb6 serves only to fill in the common fields; the command itself is 12 bytes long, with its
  // length in bytes 8 and 9.
  r.cdbLength = 12;
  PutBigEndian16(r.cdb + 8, size);
  return Run(hScanner, Need::Scanner, r);
}

namespace {

// Shared layout of READ BUFFER and WRITE BUFFER. Only the low three bits of the mode are sent, the
// offset has 24 bits, and the length must fit in 16 because byte 6 stays 0.
Request BufferCommand(BYTE opcode, BYTE flags, unsigned char* buffer, int mode, int bufferId, int offset,
                      int length) {
  Request r = Cdb10(opcode, flags, buffer, static_cast<DWORD>(length));
  r.cdb[1] = static_cast<BYTE>(mode & 7);
  r.cdb[2] = static_cast<BYTE>(bufferId);
  PutBigEndian24(r.cdb + 3, static_cast<std::uint32_t>(offset));
  PutBigEndian16(r.cdb + 7, static_cast<std::uint32_t>(length));
  return r;
}

}  // namespace

extern "C" SCSILINK_API int scanReadBuffer(int hScanner, unsigned char* buffer, int mode, int bufferId,
                                           int offset, int length) {
  return Run(hScanner, Need::Scanner, BufferCommand(0x3C, kFlagsIn, buffer, mode, bufferId, offset, length));
}

extern "C" SCSILINK_API int scanWriteBuffer(int hScanner, unsigned char* buffer, int mode, int bufferId,
                                            int offset, int length) {
  return Run(hScanner, Need::Scanner, BufferCommand(0x3B, kFlagsOut, buffer, mode, bufferId, offset, length));
}

extern "C" SCSILINK_API int scanSendDiagnostic(int hScanner, unsigned char* buffer, int length) {
  const DWORD size = static_cast<DWORD>(length) & 0xFFFF;
  // Byte 1 stays zero, so no self-test is requested and only the caller's parameter data is sent.
  Request r = Cdb6(0x1D, kFlagsOut, buffer, size);
  PutBigEndian16(r.cdb + 3, size);
  return Run(hScanner, Need::Scanner, r);
}

extern "C" SCSILINK_API int scanReceiveDiagnostic(int hScanner, unsigned char* buffer, int length) {
  const DWORD size = static_cast<DWORD>(length) & 0xFFFF;
  Request r = Cdb6(0x1C, kFlagsIn, buffer, size);
  PutBigEndian16(r.cdb + 3, size);
  return Run(hScanner, Need::Scanner, r);
}

// Pairs with scanReleaseUnit: the scanner stays reserved for this host until it is released or
// reset.
extern "C" SCSILINK_API int scanReserveUnit(int hScanner) {
  return Run(hScanner, Need::Scanner, Cdb6(0x16, kFlagsOut, nullptr, 0));
}

extern "C" SCSILINK_API int scanReleaseUnit(int hScanner) {
  return Run(hScanner, Need::Scanner, Cdb6(0x17, kFlagsOut, nullptr, 0));
}

extern "C" SCSILINK_API int scanPrintFormat(int hPrinter, unsigned char* buffer, int formatType, int length) {
  Request r = Cdb6(0x04, kFlagsOut, buffer, static_cast<DWORD>(length));
  // Only the low two bits select the format. The length that follows has three bytes, so it can go
  // beyond 65535.
  r.cdb[1] = static_cast<BYTE>(formatType & 3);
  PutBigEndian24(r.cdb + 2, static_cast<std::uint32_t>(length));
  return Run(hPrinter, Need::Printer, r);
}

extern "C" SCSILINK_API int scanPrintPrint(int hPrinter, unsigned char* buffer, int length) {
  Request r = Cdb6(0x0A, kFlagsOut, buffer, static_cast<DWORD>(length));
  PutBigEndian24(r.cdb + 2, static_cast<std::uint32_t>(length));
  return Run(hPrinter, Need::Printer, r);
}

extern "C" SCSILINK_API int scanPrintStop(int hPrinter) {
  // The same opcode starts a scan in scanScan; its meaning depends on the device type, so the
  // printer check in Run matters here.
  return Run(hPrinter, Need::Printer, Cdb6(0x1B, kFlagsNone, nullptr, 0));
}
