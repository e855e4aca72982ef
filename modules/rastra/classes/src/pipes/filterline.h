// What the geometry filters share about the lines they hand to the core's
// filter modules: the byte count a module takes for a line, the line's
// pixel descriptor, and whether a data type is one the modules know.
#pragma once

#include "rastra_ci.h"
#include "rastra_imagedata.h"
#include "rastra_palette.h"

namespace filterline {

// The bytes of `line` as the core counts them: a run-length line without
// its terminating 0 byte.
inline int CoreLength(const CIImageData& line) {
  const int bytes = line.GetBufferLength();
  return line.GetDataType() == CI_DT_RUNLENGTH && bytes > 0 ? bytes - 1 : bytes;
}

// The bytes of `line` with its terminator, as a copy needs them.
inline int CopyLength(const CIImageData& line) { return line.GetBufferLength(); }

// The line's descriptor; false for a data type the core has no descriptor
// for (separate colour planes), which the modules cannot take.
inline bool Describe(const CIImageData& line, const CIPalette* palette, ci_pixdesc* desc) {
  *desc = ci_pixdesc{};
  return LineDescriptorFromDataType(&line, palette, desc) != 0;
}

}  // namespace filterline
