// Hands small arbitrary images to "SetIt8Image" of a colour-calibration
// object with a chart opened and camera 1 current, in the grey-tone and the
// colour state. Input: width - 1 and height - 1 (6 bits each), the
// resolution (16 bits, low byte first, signed), a byte whose lowest bit
// chooses the state, then the pixels' red, green and blue bytes, repeated
// to fill the image (white without any). The analysis answers 0 or 1, keeps
// the image, leaves a known last error, and a measured colour sheet sets the
// camera's flag.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cc_system.h"
#include "mem_file.h"
#include "scratch_folder.h"

namespace {

constexpr char kChart[] =
    "BEGIN_DATA\nA1 9.21 7.93 5.91 0 0 0\nB5 40.1 38.2 12.5 0 0 0\nL11 20.3 30.1 50.7 0 0 0\n"
    "GS0 82.14 85.37 71.09 0 0 0\nGS23 3.1 3.2 2.6 0 0 0\nEND_DATA\n";

bool KnownError(std::int32_t error) {
  switch (error) {
    case CCO_ERR_NONE:
    case CCO_ERR_FINDMARKS:
    case CCO_ERR_VERIFY_12M:
    case CCO_ERR_VERIFY_34M:
    case CCO_ERR_VERIFY_14M:
    case CCO_ERR_VERIFY_23M:
    case CCO_ERR_GET_GS_VALUE:
    case CCO_ERR_NO_IMAGE: return true;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const suite_fuzz::ScratchFolder scratch("/tmp/fuzz_pixtool_it8_image.XXXXXX", {"PIXTOOL.LOG"});
  const std::int32_t width = (data[0] & 63) + 1, height = (data[1] & 63) + 1;
  const auto resolution = static_cast<std::int16_t>(data[2] | (data[3] << 8));
  const std::int32_t state = (data[4] & 1) != 0 ? PX_CC_STATE_COLOUR : PX_CC_STATE_GREY_TONE;
  const std::uint8_t* colours = data + 5;
  const std::size_t colourBytes = size - 5;

  PxSheetImage* image = pxCreateSheetImage(width, height);
  if (image == nullptr) std::abort();
  std::uint8_t* pixel = pxSheetPixels(image);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      pixel[i * PX_SHEET_PIXEL_BYTES + c] = colourBytes > 0 ? colours[(i * 3 + c) % colourBytes] : 255;
    }
  }

  const suite_fuzz::MemFile chart("pixtool_it8_image_chart", reinterpret_cast<const std::uint8_t*>(kChart),
                                  sizeof kChart - 1);
  PXHANDLE cls = pxInitializeCCSystemClass();
  PXHANDLE object = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
  if (object == nullptr) std::abort();
  if (ocMethodAs<PxCcOpenFn>(object, "OpenIT8File")(object, chart.path()) != 1) std::abort();
  ocMethodAs<PxCcSetIntFn>(object, "SetCurrentCamera")(object, 1);
  ocMethodAs<PxCcSetIntFn>(object, "SetState")(object, state);

  const std::int32_t answer = ocMethodAs<PxCcSetImageFn>(object, "SetIt8Image")(object, image, resolution);
  if (answer != 0 && answer != 1) std::abort();
  if (ocMethodAs<PxCcGetImageFn>(object, "GetIt8Image")(object) != image) std::abort();
  if (!KnownError(ocMethodAs<PxCcIntFn>(object, "GetLastError")(object))) std::abort();
  const std::uint32_t flags = ocMethodAs<PxCcGetFlagsFn>(object, "GetFlags")(object);
  if (state == PX_CC_STATE_COLOUR && answer == 1 && flags != 1u) std::abort();
  if (state == PX_CC_STATE_GREY_TONE && flags != 0u) std::abort();
  std::int32_t x = 0, y = 0;
  ocMethodAs<PxCcGetPosFn>(object, "GetIt8Pos")(object, 23, 15, &x, &y);
  ocDestroy(object);
  return 0;
}
