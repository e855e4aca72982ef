// The basic scanner device: one member per device command over scsilink.
#include "plexor_basicscanner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "device_bytes.h"
#include "device_status.h"
#include "device_throttle.h"
#include "pf/clock.h"
#include "scsilink.h"

namespace {

// These four belong to the process, not to one scanner object, so calls to different throttled
// scanners are spaced against each other as well.
std::mutex g_throttleLock;
bool g_throttled = false;
DWORD g_lastThrottled = 0;
int g_throttledCalls = 0;

// Sense codes from 0x3000 to 0x3FFF, such as 0x3A00, are set apart from other errors: SetError
// stores them but leaves the error flag at 0. The class must match too, because a plain result
// code could fall in the same range.
bool IsPositionCondition(int errorClass, int code) {
  return errorClass == CSBasicScanner::kErrorClassSense && code >= 0x3000 && code <= 0x3FFF;
}

}  // namespace

void ThrottleScsiCall() {
  // The lock stays held during the sleep below, so threads that arrive together pass one after
  // another instead of all waking at once.
  std::lock_guard<std::mutex> guard(g_throttleLock);
  DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32. A call that comes 30 ms after the last one sleeps the full 100 ms, not the remaining 70.
  if (g_throttled && now - g_lastThrottled < 100) {
    Sleep(100);
    now = GetTickCount();
  }
  g_throttled = true;
  g_lastThrottled = now;
  ++g_throttledCalls;
}

int ThrottledCallCount() {
  std::lock_guard<std::mutex> guard(g_throttleLock);
  return g_throttledCalls;
}

CSBasicScanner::CSBasicScanner() = default;

CSBasicScanner::CSBasicScanner(int device) { SetScannerDevice(device); }

CSBasicScanner::~CSBasicScanner() {
  if (m_open) CloseScanner();
}

void CSBasicScanner::SetScannerDevice(int device) {
  m_device = device;
  // The simulated device counts as open from the start and has its attributes filled in here, so
  // it needs no OpenScanner. For a real device, clearing m_attributesRead makes the next open read
  // them again.
  if (device == kSimulatedDevice) {
    m_open = 1;
    SetDemoAttributes();
  } else {
    m_open = 0;
    m_attributesRead = 0;
  }
}

void CSBasicScanner::Throttle() const {
  // Only type 2 is slowed down. The type is itself an attribute, and Clear sets it to 0, so
  // commands sent before it has been parsed run without a pause.
  if (GetAttribute(naType) == 2) ThrottleScsiCall();
}

int CSBasicScanner::GetFirmwareNumber() const {
  // atoi reads the leading digits: "0034" gives 34, and a revision that starts with a letter gives
  // 0.
  return std::atoi(GetAttribute(saFirmwareRevision));
}

// ---------------------------------------------------------------------------
// Open, close and errors.

int CSBasicScanner::OpenScanner() {
  // OpenLocked and CloseLocked expect m_openLock to be held already. ObjectPosition calls them
  // while it holds the lock, which is why the locking sits in these outer methods; calling
  // OpenScanner from there would deadlock.
  std::lock_guard<std::mutex> lock(m_openLock);
  return OpenLocked();
}

int CSBasicScanner::CloseScanner() {
  std::lock_guard<std::mutex> lock(m_openLock);
  return CloseLocked();
}

int CSBasicScanner::OpenLocked() {
  // Opening twice is harmless and is not counted: one CloseScanner ends it, however many opens
  // came before.
  if (IsSimulated() || m_open) return 0;
  const int result = scanOpenScanner(m_device);
  if (result != 0) {
    SetError(result);
    return result;
  }
  m_open = 1;
  // The attributes survive a close, so reopening the same device skips the inquiries until
  // SetScannerDevice clears the mark.
  if (m_attributesRead) return 0;
  // Without attributes the scanner can't be used, so it is closed again. The caller gets -1, and
  // the next open starts over because m_attributesRead is still 0.
  if (!ReadAttributes()) {
    scanCloseScanner(m_device);
    m_open = 0;
    return -1;
  }
  m_attributesRead = 1;
  return 0;
}

int CSBasicScanner::CloseLocked() {
  if (IsSimulated() || !m_open) return 0;
  const int result = scanCloseScanner(m_device);
  if (result != 0) SetError(result);
  // The scanner counts as closed even when the close call failed; the result still goes to the
  // caller.
  m_open = 0;
  return result;
}

// A check condition only says that the device has more to report, so its sense code is fetched and
// stored in place of the result code. The fetch comes before m_errorLock is taken, so that threads
// asking for the last error don't wait for the device or the throttle.
void CSBasicScanner::SetError(int code) {
  int errorClass = kErrorClassResult;
  if (IsSimulated()) {
    errorClass = kErrorClassSense;
  } else if (code == SCAN_CHECK_CONDITION) {
    Throttle();
    code = scanGetLastAsc(m_device);
    errorClass = kErrorClassSense;
  }
  std::lock_guard<std::mutex> guard(m_errorLock);
  m_errorCode = code;
  m_errorClass = errorClass;
  // Position conditions keep their code and class but don't raise the flag: 0x3A00 as a sense code
  // gives 0, and the same number as a plain result gives 1.
  m_errorFlag = IsPositionCondition(errorClass, code) ? 0 : 1;
}

// Stores a read error without asking the device, for a case where no command reported one. Readers
// of the error can't tell it from one that the scanner sent.
void CSBasicScanner::SetUnusableDataError() {
  std::lock_guard<std::mutex> guard(m_errorLock);
  m_errorCode = kSenseUnrecoveredReadError;
  m_errorClass = kErrorClassSense;
  m_errorFlag = 1;
}

void CSBasicScanner::GetScsiError(int* code, int* errorClass, int* flag) const {
  // One lock covers all three values, so they describe the same error. Separate calls to
  // GetErrorCode and GetErrorClass may straddle a new one. A null output is skipped.
  std::lock_guard<std::mutex> guard(m_errorLock);
  if (code) *code = m_errorCode;
  if (errorClass) *errorClass = m_errorClass;
  if (flag) *flag = m_errorFlag;
}

int CSBasicScanner::GetErrorCode() const {
  std::lock_guard<std::mutex> guard(m_errorLock);
  return m_errorCode;
}

int CSBasicScanner::GetErrorClass() const {
  std::lock_guard<std::mutex> guard(m_errorLock);
  return m_errorClass;
}

// ---------------------------------------------------------------------------
// Attributes.

int CSBasicScanner::ReadAttributes() {
  if (!ReadAttributeSets()) return 0;
  AdjustAttributes();
  return 1;
}

// Returns 1 when the whole set was read and 0 otherwise; after 0 the attributes may be partly
// filled. The sharpening range is set between Clear and the parsers, so it serves as a default
// that an answer can overwrite.
int CSBasicScanner::ReadAttributeSets() {
  m_attributes.Clear();
  m_attributes.SetNumeric(naMinSharpenSoften.GetId(), -1);
  m_attributes.SetNumeric(naMaxSharpenSoften.GetId(), 1);

  unsigned char standard[CSScannerAttributes::kAnswerLength] = {};
  if (Inquiry(standard, CSScannerAttributes::kAnswerLength) != 0) return 0;
  // Byte 4 of an INQUIRY answer is its additional length; 31 means 36 bytes in all. That length
  // marks a scanner which keeps its details on vendor pages, and any other length is taken as the
  // old single answer.
  if (standard[4] == 31) return ReadVendorPages(standard);
  // An old-style answer from a generation that must have vendor pages.
  if (standard[49] >= 4) return 0;
  m_attributes.ParseOldInquiry(standard, CSScannerAttributes::kAnswerLength);
  return 1;
}

// The standard fields come first, then each page in the device's own order, so a later page
// overwrites what an earlier one set. One page that can't be read or isn't known fails the whole
// set.
int CSBasicScanner::ReadVendorPages(const unsigned char* standard) {
  constexpr int n = CSScannerAttributes::kAnswerLength;
  m_attributes.ParseStandardInquiry(standard, n);

  unsigned char list[n] = {};
  if (InquiryPage(list, n, 0x00) != 0) return 0;
  // The list of L page codes from byte 4; its first entry is page 00 itself.
  // Entries past the answer are not read.
  const int last = std::min(3 + static_cast<int>(list[3]), n - 1);
  // With list[3] = 6 the codes fill bytes 4 to 9, so last is 9 and the loop asks for the five
  // pages at bytes 5 to 9.
  for (int i = 5; i <= last; ++i) {
    unsigned char page[n] = {};
    if (InquiryPage(page, n, list[i]) != 0) return 0;
    if (!m_attributes.ParsePage(page, n)) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Device commands.

int CSBasicScanner::TestUnitReady() {
  // The commands below share this shape: a simulated device reports success without reaching
  // scsilink, the throttle comes right before the call, and a failure goes to SetError before the
  // result is returned.
  if (IsSimulated()) return 0;
  Throttle();
  const int result = scanTestUnitReady(m_device);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::Inquiry(unsigned char* buffer, int length) {
  // The buffer is left untouched for a simulated device. Neither inquiry is throttled; they are
  // what delivers the type that Throttle looks at.
  if (IsSimulated()) return 0;
  const int result = scanInquiry(m_device, buffer, length);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::InquiryPage(unsigned char* buffer, int length, int page) {
  if (IsSimulated()) return 0;
  const int result = scanInquiryPage(m_device, buffer, length, page);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::Scan() {
  if (IsSimulated()) return 0;
  // The list names a single window, number 0.
  unsigned char windowList[1] = {0};
  Throttle();
  const int result = scanScan(m_device, windowList, 1);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::GetBufferStatus(unsigned char* buffer, int length) {
  if (IsSimulated()) return 0;
  Throttle();
  const int result = scanGetBufferStatus(m_device, buffer, length);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::Send(const unsigned char* data, int length, int dataType, int qualifier) {
  if (IsSimulated()) return 0;
  Throttle();
  // scsilink only reads data-out buffers.
  const int result = scanSend(m_device, const_cast<unsigned char*>(data), length, dataType, qualifier);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::Read(unsigned char* buffer, int length, int dataType, int qualifier, int* received) {
  // In simulation neither the buffer nor `received` is written, so callers need values of their
  // own in place first.
  if (IsSimulated()) return 0;
  int got = 0;
  Throttle();
  const int result = scanRead(m_device, buffer, length, dataType, qualifier, &got);
  if (result != 0) SetError(result);
  // Set after a failed read as well, with whatever count the call delivered or 0.
  if (received) *received = got;
  return result;
}

int CSBasicScanner::WriteBuffer(const unsigned char* data, BYTE mode, BYTE bufferId, int offset, int length) {
  if (IsSimulated()) return 0;
  Throttle();
  const int result =
      scanWriteBuffer(m_device, const_cast<unsigned char*>(data), mode, bufferId, offset, length);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::ReadBuffer(unsigned char* buffer, BYTE mode, BYTE bufferId, int offset, int length) {
  if (IsSimulated()) {
    // Unlike Read, a simulated read here hands out zeros, so the caller doesn't see stale memory.
    if (buffer && length > 0) std::memset(buffer, 0, static_cast<std::size_t>(length));
    return 0;
  }
  Throttle();
  const int result = scanReadBuffer(m_device, buffer, mode, bufferId, offset, length);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::SetScanWindow() {
  if (IsSimulated()) return 0;
  unsigned char block[CSWindowParameters::kBlockCapacity];
  // The length of the block depends on the generation, so the length returned is sent, not the
  // capacity.
  const int length = m_window.BuildWindowBlock(GetAttribute(naGeneration), block);
  Throttle();
  const int result = scanSetWindow(m_device, block, length);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::ObjectPosition(int function, int count) {
  if (IsSimulated()) return 0;
  // Held over open, move and close, so no other thread can close the scanner in the middle of the
  // movement or open it in between.
  std::lock_guard<std::mutex> lock(m_openLock);
  const bool opened = !m_open;
  if (opened) {
    const int open = OpenLocked();
    if (open != 0) return open;
  }
  Throttle();
  const int result = scanObjectPosition(m_device, function, count);
  if (result != 0) SetError(result);
  // Only a scanner that was opened here is closed again; one the caller had open stays open. The
  // result of the close is dropped, so the caller learns how the movement went.
  if (opened) CloseLocked();
  return result;
}

int CSBasicScanner::ReserveUnit() {
  if (IsSimulated()) return 0;
  const int result = scanReserveUnit(m_device);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::ReleaseUnit() {
  if (IsSimulated()) return 0;
  const int result = scanReleaseUnit(m_device);
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::RescanScsiBus() {
  if (IsSimulated()) return 0;
  const int result = scanRescanScsiBus();
  if (result != 0) SetError(result);
  return result;
}

int CSBasicScanner::GetScsiInfo(int* adapter, int* target) {
  if (IsSimulated()) {
    if (adapter) *adapter = 0;
    if (target) *target = 0;
    return 0;
  }
  int a = 0, t = 0;
  const int result = scanGetScsiInfo(m_device, &a, &t);
  if (result != 0) SetError(result);
  if (adapter) *adapter = a;
  if (target) *target = t;
  return result;
}

// ---------------------------------------------------------------------------
// Object positioning.

int CSBasicScanner::LoadObject() { return ObjectPosition(1, 0); }

int CSBasicScanner::LoadCard() { return ObjectPosition(8, 0); }

int CSBasicScanner::UnloadObject() { return ObjectPosition(0, 0); }

// The same function as UnloadObject, told apart by the count alone.
int CSBasicScanner::EjectObject() { return ObjectPosition(0, 0xFFFFFF); }

int CSBasicScanner::MoveToLine(std::uint32_t line) {
  const LONG resolution = GetWindowParm(wpYResolution);
  if (resolution <= 0) return -1;
  // Lines at the Y resolution become 1/1200 inch, in 32 bits as the
  // scanner counts them.
  const std::uint32_t count =
      line * static_cast<std::uint32_t>(kWindowUnitsPerInch) / static_cast<std::uint32_t>(resolution);
  return ObjectPosition(2, static_cast<int>(count));
}

// ---------------------------------------------------------------------------
// Buffer status.

int CSBasicScanner::GetCurrentLinePosition(std::uint32_t* line) {
  // Cleared first, so that a simulated device or a failed status read leaves 0 and not an old
  // position.
  if (line) *line = 0;
  if (IsSimulated()) return 0;
  unsigned char status[kBufferStatusLength] = {};
  const int result = GetBufferStatus(status, kBufferStatusLength);
  if (result != 0) return result;
  if (line)
    *line = LineOfPosition(ReadBufferStatus(status).position, GetWindowParm(wpYResolution), GetAttribute(naType) == 2);
  return 0;
}

LONG CSBasicScanner::GetTopWndLine() const {
  return static_cast<LONG>(static_cast<std::int64_t>(GetWindowParm(wpUpperLeftY)) * GetWindowParm(wpYResolution) /
                          kWindowUnitsPerInch);
}

int CSBasicScanner::GetLineWidth(unsigned short* width) {
  if (IsSimulated()) {
    if (width) *width = 500;
    return 0;
  }
  // The width can be worked out only once the scanner holds image lines, so the status is polled
  // up to 100 times, 100 ms apart. After about ten seconds without a line the result is -1, with
  // no error stored.
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char status[kBufferStatusLength] = {};
    const int result = GetBufferStatus(status, kBufferStatusLength);
    if (result != 0) return result;
    const CSBufferStatus held = ReadBufferStatus(status);
    if (held.lines != 0 && held.lineBytes != 0) {
      // Bytes held divided by lines held gives the bytes of one line: 25000 bytes in 50 lines make
      // 500.
      if (width) *width = static_cast<unsigned short>(held.lineBytes / held.lines);
      return 0;
    }
    Sleep(100);
  }
  return -1;
}

int CSBasicScanner::GetNumBytesAndLinesInImageDataBuffer(int* bytes, int* lines) {
  if (bytes) *bytes = 0;
  if (lines) *lines = 0;
  if (IsSimulated()) return 0;
  unsigned char status[kBufferStatusLength] = {};
  const int result = GetBufferStatus(status, kBufferStatusLength);
  if (result != 0) return result;
  const CSBufferStatus held = ReadBufferStatus(status);
  if (bytes) *bytes = static_cast<int>(held.bytes);
  if (lines) *lines = static_cast<int>(held.lines);
  return 0;
}

// ---------------------------------------------------------------------------
// Vendor data.

int CSBasicScanner::GetBWPoint(int* black1, int* black2, int* black3, int* white1, int* white2,
                               int* white3) {
  // These defaults reach the caller when the device is simulated, the read fails or fewer bytes
  // arrive than asked for. A short answer still returns 0.
  int values[6] = {255, 255, 255, 0, 0, 0};  // device order: whites, then blacks
  int result = 0;
  if (!IsSimulated()) {
    // The long form carries six little-endian 32-bit values, 24 bytes under qualifier 2; the short
    // form has one byte per value under qualifier 0.
    const bool longForm = GetAttribute(naNewSCU) != 0;
    unsigned char data[24] = {};
    const int length = longForm ? 24 : 6;
    int received = 0;
    result = Read(data, length, 250, longForm ? 2 : 0, &received);
    if (result == 0 && received >= length) {
      for (int i = 0; i < 6; ++i)
        values[i] = longForm ? static_cast<int>(plexor_bytes::Le32(data + 4 * i)) : data[i];
    }
  }
  if (white1) *white1 = values[0];
  if (white2) *white2 = values[1];
  if (white3) *white3 = values[2];
  if (black1) *black1 = values[3];
  if (black2) *black2 = values[4];
  if (black3) *black3 = values[5];
  return result;
}

int CSBasicScanner::SetBWPoint(int black1, int black2, int black3, int white1, int white2, int white3) {
  // The parameters name the blacks first but the device wants the whites first, so the order is
  // turned here, matching GetBWPoint.
  const int values[6] = {white1, white2, white3, black1, black2, black3};
  const bool longForm = GetAttribute(naNewSCU) != 0 || GetAttribute(naGeneration) > 4;
  unsigned char data[24] = {};
  for (int i = 0; i < 6; ++i) {
    if (longForm) plexor_bytes::PutLe32(data + 4 * i, static_cast<std::uint32_t>(values[i]));
    else data[i] = static_cast<unsigned char>(values[i]);
  }
  const int result = Send(data, longForm ? 24 : 6, 250, longForm ? 2 : 0);
  // The scanner takes a moment to settle on new points.
  Sleep(100);
  return result;
}

int CSBasicScanner::SetPaperLoadMethod(int method, int delay) {
  // Byte 0 is the delay, limited to 0 to 100, and byte 1 is the method. GetPaperLoadMethod relies
  // on the same order.
  const unsigned char data[2] = {static_cast<unsigned char>(std::clamp(delay, 0, 100)),
                                 static_cast<unsigned char>(method)};
  return WriteBuffer(data, 1, 2, 0, 2);
}

// A failed read leaves the outputs as the caller set them: its defaults.
int CSBasicScanner::GetPaperLoadMethod(int* method, int* delay) {
  unsigned char data[2] = {};
  const int result = ReadBuffer(data, 1, 2, 0, 2);
  if (result != 0) return result;
  if (delay) *delay = data[0];
  if (method) *method = data[1];
  return 0;
}

// On entry *length is the room in the buffer, on return the bytes received. It is set to 0 early,
// so every later exit without data reports none.
int CSBasicScanner::ReadHollerithData(unsigned char* buffer, int* length) {
  if (!length) return -1;
  const int requested = std::max(*length, 0);
  // The whole requested room is cleared, so bytes past a short answer are 0.
  if (buffer && requested > 0) std::memset(buffer, 0, static_cast<std::size_t>(requested));
  *length = 0;
  if (IsSimulated() || !buffer) return 0;

  // Older firmware keeps one sample word per column, newer an oversampled
  // card.
  const int limit = GetFirmwareNumber() < 3 ? 160 : 1020;
  // The content of the status is not used here; only a failure matters, and it ends the method
  // before the read.
  unsigned char status[kBufferStatusLength] = {};
  int result = GetBufferStatus(status, kBufferStatusLength);
  if (result != 0) return result;
  const int wanted = std::min(limit, requested);
  int received = 0;
  result = Read(buffer, wanted, 1, 128, &received);
  // The count is held within what was asked for, so the caller can use it as an index limit.
  if (result == 0) *length = std::clamp(received, 0, wanted);
  return result;
}
