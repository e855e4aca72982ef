// The reading of the scanner's answers: each reader checks the frame and the
// payload against the command set (pf/multicam_protocol.h) and refuses what
// does not fit, so that nothing a scanner sends is read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pf/multicam_protocol.h"

namespace optix {

struct Payload {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// The payload of a framed answer to `op` of `size` bytes received.
bool ReadFrame(const std::uint8_t* answer, std::size_t size, pf::multicam::Op op, Payload& payload);

struct AttributeValue {
  bool text = false;
  std::int32_t number = 0;
  std::string characters;
};
bool ReadAttribute(const Payload& payload, AttributeValue& value);

bool ReadRect(const Payload& payload, std::int32_t rect[4]);
// The bytes per line of the started operation's data events.
bool ReadStart(const Payload& payload, std::int32_t& lineBytes);

struct EventRecord {
  bool none = true;  // no event waited
  std::int32_t kind = 0;
  std::int32_t pixels = 0;
  std::int32_t lines = 0;
  const std::uint8_t* data = nullptr;  // lines x pixels x 3 bytes of a data event
};
bool ReadEvent(const Payload& payload, EventRecord& event);

// A background line: whole pixels, at most `capacity` bytes.
bool ReadBackgroundLine(const Payload& payload, std::size_t capacity);
bool ReadMatrixBlock(const Payload& payload);

// A standard INQUIRY answer of a multi-camera scanner.
bool IsMulticamInquiry(const std::uint8_t* answer, std::size_t size);

}  // namespace optix
