/*
 * Maps an input file's data type to the view engine's line format, sizes the buffer for one line
 * in that format, and gives pointers to the first sample of each colour in a line. Nothing is kept
 * between calls, and an unlisted type or format gives 0 or a single plane.
 */
#include "view_formats.h"

#include "rastra_imagedata.h"
#include "vengine_convert.h"

std::int32_t ViewFormatOfDataType(int dataType) {
  switch (dataType) {
    case CI_DT_RUNLENGTH: return OC_DATA_RUN_LENGTH;
    case CI_DT_PACKED: return OC_DATA_1BPP;
    case CI_DT_RGB:
    case CI_DT_BGR: return OC_DATA_24BPP;
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR: return OC_DATA_4BPP;
    case CI_DT_PAL256_RGB:
    case CI_DT_GREY:
    case CI_DT_PAL256_BGR: return OC_DATA_8BPP;
    default: return 0;
  }
}

std::size_t LineBufferSize(std::int32_t format, std::int32_t width) {
  if (width < 1) return 0;
  const auto w = static_cast<std::size_t>(width);
  switch (format) {
    case OC_DATA_RUN_LENGTH: return w + 1;
    // Packed formats round up to whole bytes: 9 pixels take 2.
    case OC_DATA_1BPP: return (w + 7) / 8;
    case OC_DATA_4BPP: return (w + 1) / 2;
    case OC_DATA_8BPP: return w;
    case OC_DATA_24BPP: return 3 * w;
    case OC_DATA_32BPP: return 4 * w;
    default: return 0;
  }
}

LinePlanes PlanesOfDataType(int dataType, const std::uint8_t* buffer) {
  switch (dataType) {
    case CI_DT_RGB: return {buffer, buffer + 1, buffer + 2, 3};
    case CI_DT_BGR: return {buffer + 2, buffer + 1, buffer, 3};
    default: return {buffer, buffer, buffer, 1};
  }
}
