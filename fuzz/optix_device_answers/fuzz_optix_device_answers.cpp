// The readers of the scanner's answers on any bytes: the first byte picks
// the command whose answer the rest is taken for. An accepted answer never
// reaches past the bytes received.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device_answers.h"

namespace mc = pf::multicam;

namespace {

// An empty range passes with any pointer, null included; otherwise both ends must lie within the
// received bytes.
void Within(const std::uint8_t* p, std::size_t n, const std::uint8_t* begin, std::size_t size) {
  if (n > 0 && (p < begin || p + n > begin + size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Values 0 to 5 index ops below and 6 takes the inquiry path; a first byte of 9 gives 2, the
  // Start answer.
  const std::uint8_t which = data[0] % 7;
  const std::uint8_t* answer = data + 1;
  const std::size_t length = size - 1;
  // Must return before the table lookup, since ops has six entries and index 6 would lie past its
  // end.
  if (which == 6) {
    optix::IsMulticamInquiry(answer, length);
    return 0;
  }
  static const mc::Op ops[] = {mc::Op::GetAttribute, mc::Op::GetRect, mc::Op::Start, mc::Op::ReadEvent,
                               mc::Op::ReadBackground, mc::Op::ReadMatrices};
  optix::Payload payload;
  if (!optix::ReadFrame(answer, length, ops[which], payload)) return 0;
  Within(payload.data, payload.size, answer, length);
  // Volatile, so that the compiler cannot drop the reads that feed it.
  volatile std::uint32_t sum = 0;
  switch (which) {
    case 0: {
      optix::AttributeValue value;
      if (optix::ReadAttribute(payload, value)) sum = sum + value.characters.size();
      break;
    }
    case 1: {
      std::int32_t rect[4];
      if (optix::ReadRect(payload, rect) && (rect[0] < 0 || rect[3] < 0)) std::abort();
      break;
    }
    case 2: {
      std::int32_t lineBytes = 0;
      if (optix::ReadStart(payload, lineBytes) && (lineBytes < 0 || lineBytes % 3 != 0)) std::abort();
      break;
    }
    case 3: {
      optix::EventRecord event;
      if (!optix::ReadEvent(payload, event) || event.none || !event.data) break;
      // Three bytes per pixel, multiplied as size_t to avoid int overflow: 10 pixels by 2 lines
      // make 60 bytes.
      const std::size_t bytes = static_cast<std::size_t>(event.pixels) * 3 * static_cast<std::size_t>(event.lines);
      Within(event.data, bytes, answer, length);
      // The whole extent is already bounds-checked, so sampling every 97th byte is enough to touch
      // the memory cheaply.
      for (std::size_t i = 0; i < bytes; i += 97) sum = sum + event.data[i];
      break;
    }
    case 4:
      if (optix::ReadBackgroundLine(payload, 4096) && payload.size % 3 != 0) std::abort();
      break;
    default:
      optix::ReadMatrixBlock(payload);
      break;
  }
  return 0;
}
