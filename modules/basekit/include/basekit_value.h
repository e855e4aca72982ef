// CXValue: a length with its unit and the resolution at which it becomes
// pixels. Header-only: every deliverable that uses it compiles it.
//
//   unit 0  inch                       real
//   unit 1  millimetre                 real
//   unit 2  1/1200 inch                whole number
//   unit 3  pixel at the value's own resolution   whole number
//   unit 4  su, the scale on the scanner body: 1 su = 4.24 inch   real
//
// Any other unit code may be stored; its conversions give -1. A pixel value
// whose own resolution is 0 has no length: its conversions to a length give
// -1 as well (GetPixels still gives the pixel count). Whole-number results
// are clamped to the range of 32 bits.
#pragma once

#include <cmath>
#include <cstdint>

#include "pf/win_types.h"

class CXValue {
 public:
  enum { Inch = 0, Millimetre = 1, Inch1200 = 2, Pixel = 3, ScaleUnit = 4 };

  // 0 inch at resolution 0.
  CXValue() = default;
  // n inches at resolution 0.
  CXValue(int inches) : m_real(inches) {}
  // A real number needs its unit: CXValue(value, CXValue::Inch, resolution).
  CXValue(double) = delete;
  // `value` in `unit` at `resolution`; whole-number units keep the largest
  // whole number not above value + 0.5.
  CXValue(double value, int unit, int resolution) : m_unit(unit), m_resolution(resolution) {
    if (IsWholeUnit(unit)) {
      m_whole = ClampToLong(std::floor(value + 0.5));
    } else {
      m_real = value;
    }
  }
  // n/1200 inch (unit 2) at resolution 1, the number in every length field.
  static CXValue From1200(LONG n) {
    CXValue v;
    v.m_unit = Inch1200;
    v.m_resolution = 1;
    v.m_real = n;
    v.m_whole = n;
    return v;
  }

  int GetUnit() const { return m_unit; }
  void SetUnit(int unit) { m_unit = unit; }
  int GetResolution() const { return m_resolution; }
  void SetResolution(int resolution) { m_resolution = resolution; }

  double GetInch() const {
    switch (m_unit) {
      case Inch: return m_real;
      case Millimetre: return m_real * 0.03937007874015748;
      case Inch1200: return m_whole * 0.0008333333333333334;
      case Pixel: return m_resolution != 0 ? static_cast<double>(m_whole) / m_resolution : -1.0;
      case ScaleUnit: return m_real * 4.24;
      default: return -1.0;
    }
  }
  double GetMM() const {
    switch (m_unit) {
      case Inch: return m_real * 25.4;
      case Millimetre: return m_real;
      case Inch1200: return m_whole * 0.021166666666666667;
      case Pixel: return m_resolution != 0 ? m_whole * 25.4 / m_resolution : -1.0;
      case ScaleUnit: return m_real * 107.696;
      default: return -1.0;
    }
  }
  double GetSU() const {
    switch (m_unit) {
      case Inch: return m_real * 0.23584905660377356;
      case Millimetre: return m_real * 0.009285395929282424;
      case Inch1200: return m_whole * 0.00019654088050314464;
      case Pixel: return m_resolution != 0 ? static_cast<double>(m_whole) / m_resolution * 0.23584905660377356 : -1.0;
      case ScaleUnit: return m_real;
      default: return -1.0;
    }
  }

  // The length in pixels at `resolution` (0: the value's own resolution).
  LONG GetPixels(int resolution) const {
    const int r = resolution != 0 ? resolution : m_resolution;
    switch (m_unit) {
      case Inch: return ClampToLong(std::floor(r * m_real + 0.5));
      case Millimetre: return ClampToLong(std::floor(r * m_real * 0.03937007874015748 + 0.5));
      case Inch1200: return ClampToLong(static_cast<std::int64_t>(m_whole) * r / 1200);
      case Pixel: return m_whole;
      case ScaleUnit: return ClampToLong(std::floor(r * m_real * 4.24 + 0.5));
      default: return -1;
    }
  }

  // The length in 1/1200 inch.
  LONG To1200() const {
    switch (m_unit) {
      case Inch: return ClampToLong(std::floor(m_real * 1200 + 0.5));
      case Millimetre: return ClampToLong(std::floor(m_real * 47.24409448818898 + 0.5));
      case Inch1200: return m_whole;
      case Pixel: return m_resolution != 0 ? ClampToLong(static_cast<std::int64_t>(m_whole) * 1200 / m_resolution) : -1;
      case ScaleUnit: return ClampToLong(std::floor(m_real * 5088 + 0.5));
      default: return -1;
    }
  }

  // Turns the value into inches in place.
  void ToInch() {
    m_real = GetInch();
    m_unit = Inch;
  }

  // Both sides in inches, compared as doubles; == is exact equality.
  bool operator==(const CXValue& other) const { return GetInch() == other.GetInch(); }
  bool operator<=(const CXValue& other) const { return GetInch() <= other.GetInch(); }
  bool operator>=(const CXValue& other) const { return GetInch() >= other.GetInch(); }

 private:
  static bool IsWholeUnit(int unit) { return unit == Inch1200 || unit == Pixel; }
  static LONG ClampToLong(double v) {
    if (!(v == v)) return 0;  // NaN
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<LONG>(v);
  }
  static LONG ClampToLong(std::int64_t v) {
    if (v > 2147483647) return 2147483647;
    if (v < -2147483647 - 1) return -2147483647 - 1;
    return static_cast<LONG>(v);
  }

  int m_unit = Inch;
  int m_resolution = 0;
  double m_real = 0.0;  // inch, millimetre, su
  LONG m_whole = 0;     // 1/1200 inch, pixels
};
