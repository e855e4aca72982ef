/*
 * Turns the raw bytes a scanner returns into typed values. ReadFrame comes first: it checks the
 * frame header and hands out a Payload that points into the caller's answer, which the other
 * readers then test and decode; IsMulticamInquiry alone works on an unframed answer. Event data is
 * not copied either, so the answer buffer must outlive both the Payload and an EventRecord made
 * from it. A false return means the bytes did not fit, and the output may by then be partly
 * changed.
 */
#include "device_answers.h"

#include <cstring>

namespace optix {

namespace mc = pf::multicam;

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// EventKind grows. A kind missing from the list makes ReadEvent fail, which oxProcess reports as
// the end of the operation.
bool KnownKind(std::int32_t kind) {
  using K = mc::EventKind;
  switch (static_cast<K>(kind)) {
    case K::Data:
    case K::WarmingUp:
    case K::End:
    case K::LoadingSheet:
    case K::ScanningSheet:
    case K::Cancelling:
    case K::EjectingSheet:
    case K::ErrorEnd:
    case K::Calibrating:
    case K::Starting:
    case K::Stopping:
      return true;
  }
  return false;
}

}  // namespace

bool ReadFrame(const std::uint8_t* answer, std::size_t size, mc::Op op, Payload& payload) {
  if (!answer || size < mc::kFrameHeader) return false;
  if (answer[0] != static_cast<std::uint8_t>(op) || answer[1] != 0 || answer[2] != 0 || answer[3] != 0) return false;
  const std::uint32_t length = Be32(answer + 4);
  // The size test above keeps this subtraction from wrapping. The length may be smaller than what
  // was received, because RunCommandIn returns the whole allocation; the bytes behind the payload
  // are ignored.
  if (length > size - mc::kFrameHeader) return false;
  payload.data = answer + mc::kFrameHeader;
  payload.size = length;
  return true;
}

bool ReadAttribute(const Payload& payload, AttributeValue& value) {
  if (payload.size < 4 || payload.data[1] != 0 || payload.data[2] != 0 || payload.data[3] != 0) return false;
  if (payload.data[0] == mc::kAttributeNumber) {
    if (payload.size != 8) return false;
    value.text = false;
    value.number = static_cast<std::int32_t>(Be32(payload.data + 4));
    value.characters = std::to_string(value.number);
    return true;
  }
  // The subtraction cannot wrap, as fewer than four bytes were refused above.
  if (payload.data[0] != mc::kAttributeText || payload.size - 4 > mc::kLongestAttributeText) return false;
  value.text = true;
  value.characters.clear();
  for (std::size_t i = 4; i < payload.size; ++i) {
    const char c = static_cast<char>(payload.data[i]);
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (c < 0x20 || c > 0x7E) return false;
    value.characters.push_back(c);
  }
  std::int64_t number = 0;
  for (char c : value.characters) {
    // Takes the leading digits only: "300 dpi" gives 300 and "G5" gives 0. The loop stops once the
    // number has nine digits, so "1234567890" gives 123456789 and the cast below cannot overflow.
    if (c < '0' || c > '9' || number > 99999999) break;
    number = number * 10 + (c - '0');
  }
  value.number = static_cast<std::int32_t>(number);
  return true;
}

bool ReadRect(const Payload& payload, std::int32_t rect[4]) {
  if (payload.size != 16) return false;
  for (int i = 0; i < 4; ++i) {
    rect[i] = static_cast<std::int32_t>(Be32(payload.data + 4 * i));
    // A value with its top bit set arrives here as a negative number.
    if (rect[i] < 0) return false;
  }
  return true;
}

bool ReadStart(const Payload& payload, std::int32_t& lineBytes) {
  if (payload.size != 4) return false;
  lineBytes = static_cast<std::int32_t>(Be32(payload.data));
  return lineBytes >= 0 && lineBytes % 3 == 0 && static_cast<std::uint32_t>(lineBytes) <= mc::kLargestTransfer;
}

bool ReadEvent(const Payload& payload, EventRecord& event) {
  event = EventRecord();
  // An empty payload is a valid answer meaning that no event waits, so the record stays at none.
  if (payload.size == 0) return true;
  if (payload.size < mc::kEventHeader) return false;
  const std::int32_t kind = static_cast<std::int32_t>(Be32(payload.data));
  const std::int32_t pixels = static_cast<std::int32_t>(Be32(payload.data + 4));
  const std::int32_t lines = static_cast<std::int32_t>(Be32(payload.data + 8));
  if (!KnownKind(kind)) return false;
  const std::size_t body = payload.size - mc::kEventHeader;
  if (kind == static_cast<std::int32_t>(mc::EventKind::Data)) {
    if (pixels <= 0 || lines <= 0) return false;
    // Computed in 64 bits: even the two largest 32-bit values times three fit. For example, 10
    // pixels by 2 lines must come with exactly 60 bytes.
    const std::uint64_t expected = static_cast<std::uint64_t>(pixels) * 3 * static_cast<std::uint64_t>(lines);
    if (expected != body) return false;
    event.data = payload.data + mc::kEventHeader;
  } else if (pixels != 0 || lines != 0 || body != 0) {
    return false;
  }
  event.none = false;
  event.kind = kind;
  event.pixels = pixels;
  event.lines = lines;
  return true;
}

bool ReadBackgroundLine(const Payload& payload, std::size_t capacity) {
  // An empty line passes, as zero is a multiple of three.
  return payload.size % 3 == 0 && payload.size <= capacity;
}

bool ReadMatrixBlock(const Payload& payload) { return payload.size == mc::kMatrixBlockSize; }

bool IsMulticamInquiry(const std::uint8_t* answer, std::size_t size) {
  const std::size_t vendorLength = std::strlen(mc::kVendor);
  if (!answer || size < 8 + vendorLength) return false;
  // The low five bits of the first INQUIRY byte hold the device type, and the vendor name starts
  // at byte 8.
  return (answer[0] & 0x1F) == mc::kDeviceTypeScanner && std::memcmp(answer + 8, mc::kVendor, vendorLength) == 0;
}

}  // namespace optix
