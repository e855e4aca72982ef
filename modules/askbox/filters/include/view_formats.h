// How the image library's line data types meet the view engine's image
// formats: the format a file's lines go into, the line buffer a format
// needs, and where the three colour planes of a line read into that buffer
// lie.
#pragma once

#include <cstddef>
#include <cstdint>

// The view format (vengine's OC_DATA_ codes) for lines of an image-library
// data type; 0 for a type the engine does not take.
std::int32_t ViewFormatOfDataType(int dataType);

// Bytes of one line of `width` pixels in `format`; 0 for a format without a
// line buffer (none, sixteen bits, unknown) or a width below 1.
std::size_t LineBufferSize(std::int32_t format, std::int32_t width);

// The colour planes of a line of `dataType` read into `buffer` and the byte
// distance from one pixel to the next.
struct LinePlanes {
  const std::uint8_t* red = nullptr;
  const std::uint8_t* green = nullptr;
  const std::uint8_t* blue = nullptr;
  std::int32_t distance = 1;
};
LinePlanes PlanesOfDataType(int dataType, const std::uint8_t* buffer);
