#include "camera_order.h"

#include <cstdio>

#include "calib_msg.h"
#include "calib_msg_codes.h"
#include "camera_geometry.h"

namespace {

bool Done(std::int32_t flags, int camera) { return (static_cast<std::uint32_t>(flags) >> (camera - 1)) & 1u; }

constexpr const char* kSheetFallback =
    "Feed the sheet into the scanner with the insertion arrow for camera %c at position %2.1f on the scanner";

// True when `format` holds exactly the conversions "%c" and then a
// floating-point one, the only arguments the instruction is given.
bool TakesLetterAndPosition(const std::string& format) {
  std::string seen;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      i = j;
      continue;
    }
    while (j < format.size() && (format[j] == '.' || (format[j] >= '0' && format[j] <= '9'))) ++j;
    if (j >= format.size()) return false;
    seen += format[j];
    i = j;
  }
  return seen == "cf";
}

}  // namespace

int LowestCameraNotDone(std::int32_t flags, int cameraCount) {
  for (int k = 1; k <= kMaxCameras; ++k) {
    if (!Done(flags, k) && (k == 1 || k <= cameraCount)) return k;
  }
  return 0;
}

int HighestCameraNotDone(std::int32_t flags, int cameraCount) {
  for (int k = kMaxCameras; k >= 2; --k) {
    if (!Done(flags, k) && k <= cameraCount) return k;
  }
  return Done(flags, 1) ? 0 : 1;
}

std::string SheetInstruction(const CCalibMsg& messages, int generation, int cameraCount, int camera) {
  std::int32_t group = 0, x = 0, y = 0, w = 0, l = 0;
  double position = 0.0;
  if (!GetCamPosStitched(generation, cameraCount, camera, &group, &position, &x, &y, &w, &l)) return {};
  const int id = generation == 5 && cameraCount == 3 ? kMsgSheetInstructionG5Three : kMsgSheetInstruction;
  std::string format;
  // A translated string that asks for other arguments than the two given
  // would read past them: the fallback takes its place.
  if (!messages.GetString(id, &format) || !TakesLetterAndPosition(format)) format = kSheetFallback;
  const char letter = static_cast<char>('A' + camera - 1);
  char text[600];
  std::snprintf(text, sizeof text, format.c_str(), letter, position);
  return text;
}
