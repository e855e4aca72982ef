// The settings of the next scan, and background reads.
#include <algorithm>

#include "device_answers.h"
#include "scanner_table.h"

using namespace optix;
namespace mc = pf::multicam;

namespace {

// Sends the values as consecutive four-byte big-endian numbers, so 300 travels as 00 00 01 2C.
// Negative values go out in two's complement: no range is checked here, and a scanner that rejects
// a setting shows up as OX_ERR_REFUSED.
std::int32_t SetScan(std::int32_t scanner, mc::Setting setting, std::initializer_list<std::int32_t> values) {
  std::vector<std::uint8_t> data;
  for (std::int32_t v : values) {
    const auto u = static_cast<std::uint32_t>(v);
    data.insert(data.end(), {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                             static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)});
  }
  const auto length = static_cast<std::uint32_t>(data.size());
  return CommandOut(scanner, VendorCdb(mc::Op::SetScan, static_cast<std::uint8_t>(setting), 0, length), data.data(),
                    length);
}

}  // namespace

extern "C" {

std::int32_t hsScan_SetResolution(std::int32_t scanner, std::int32_t dpi) {
  return SetScan(scanner, mc::Setting::Resolution, {dpi});
}

std::int32_t hsScan_SetRect(std::int32_t scanner, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
  // The order of the four numbers is part of the command; hsScan_GetRect reads them back in the
  // same order.
  return SetScan(scanner, mc::Setting::Rect, {x, y, w, l});
}

std::int32_t hsScan_SetImageFormat(std::int32_t scanner, std::int32_t formatType) {
  return SetScan(scanner, mc::Setting::ImageFormat, {formatType});
}

std::int32_t hsScan_SetBlur(std::int32_t scanner, std::int32_t blur) {
  return SetScan(scanner, mc::Setting::Blur, {blur});
}

std::int32_t hsScan_GetRect(std::int32_t scanner, std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* l) {
  std::vector<std::uint8_t> answer;
  Payload payload;
  const OxResult result = CommandIn(scanner, true, VendorCdb(mc::Op::GetRect, 0, 0, mc::kFrameHeader + 16), answer, payload);
  if (result != OX_OK) return result;
  std::int32_t rect[4];
  if (!ReadRect(payload, rect)) return OX_ERR_ANSWER;
  // The caller may pass null for values it does not want. Nothing is written until the whole
  // rectangle has been checked, so a failed call leaves the outputs alone.
  std::int32_t* outputs[4] = {x, y, w, l};
  for (int i = 0; i < 4; ++i)
    if (outputs[i]) *outputs[i] = rect[i];
  return OX_OK;
}

std::int32_t oxScan_ReadBackground(std::int32_t scanner, std::int32_t dpi, std::uint8_t* buffer, std::int32_t size,
                                   std::int32_t* read) {
  // The resolution travels in the 16-bit parameter of the command, where a larger number would
  // lose its upper bits.
  if (!buffer || size <= 0 || dpi < 0 || dpi > 0xFFFF) return OX_ERR_ARGUMENT;
  // Leaves space for the frame header, so that a very large caller buffer does not push the
  // request over the largest transfer.
  const std::uint32_t capacity = std::min<std::uint32_t>(static_cast<std::uint32_t>(size),
                                                          mc::kLargestTransfer - mc::kFrameHeader);
  std::vector<std::uint8_t> answer;
  Payload payload;
  const OxResult result = CommandIn(
      scanner, true, VendorCdb(mc::Op::ReadBackground, 0, static_cast<std::uint16_t>(dpi), mc::kFrameHeader + capacity),
      answer, payload);
  if (result != OX_OK) return result;
  // Also bounds the copy below: a payload longer than the capacity is refused here, and the
  // capacity never exceeds the caller's size.
  if (!ReadBackgroundLine(payload, capacity)) return OX_ERR_ANSWER;
  std::copy(payload.data, payload.data + payload.size, buffer);
  if (read) *read = static_cast<std::int32_t>(payload.size);
  return OX_OK;
}

}  // extern "C"
