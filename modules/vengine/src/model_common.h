// Helpers shared by the widget models (graph and slider): the record lookup by
// class name, 32-bit saturation, a notify that ignores every code and the
// colour accessors of records with red, green and blue bytes. No state; the
// caller serialises access to an object as for any other method.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "class_table.h"
#include "vengine_core.h"

namespace vengine_classes {

// The data block of an object of the class registered under the name, or
// null for any other object (or a dead handle).
template <class R>
R* RecordOf(OCHANDLE object, const char* className) {
  return IsOfClass(object, className) ? static_cast<R*>(ocGetData(object)) : nullptr;
}

// v clamped to the range of a 32-bit int.
inline std::int32_t Saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// "mNotify" of a model class with nothing to do on any notification.
inline std::int32_t IgnoreNotify(OCHANDLE, std::uint32_t, OCPARAM) { return 0; }

// The record's colour into the non-null outputs; 0 for a null record, else 1.
template <class R>
std::int32_t GetRecordColor(const R* r, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
  if (!r) return 0;
  if (red) *red = r->red;
  if (green) *green = r->green;
  if (blue) *blue = r->blue;
  return 1;
}

// Sets the record's colour, each component cut to its low byte; 0 for a null
// record, else 1.
template <class R>
std::int32_t SetRecordColor(R* r, std::int32_t red, std::int32_t green, std::int32_t blue) {
  if (!r) return 0;
  r->red = static_cast<std::uint8_t>(red);
  r->green = static_cast<std::uint8_t>(green);
  r->blue = static_cast<std::uint8_t>(blue);
  return 1;
}

}  // namespace vengine_classes
