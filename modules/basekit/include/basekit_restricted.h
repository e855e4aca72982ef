// CXRestricted<T>: a value with the rules for what it may hold: an inclusive
// range (used while the range flag is set) and a list of allowed values
// (used while the list flag is set). Header-only; instantiated for int, LONG
// and CXValue (whose limits compare in inches, so a value in one unit passes
// against limits given in another).
//
// Nothing ties the value to the rules: limits and default change without
// touching the value, and initialisation code writes the fields directly.
// The guarded assignment from a T is the one operation that throws: a value
// the rules refuse throws the text "Range check error" (a const char*) and
// changes nothing. Callers test with IsAllowed first.
#pragma once

#include <vector>

#include "basekit_value.h"

template <typename T>
class CXRestricted {
 public:
  // Limits, default and value 0.
  CXRestricted(bool listFlag, bool rangeFlag)
      : m_Min(0), m_Max(0), m_Default(0), m_Value(0), m_bList(listFlag), m_bRange(rangeFlag) {}
  // The given value, default and limits; the range flag is set.
  CXRestricted(T value, T defaultValue, T lower, T upper, bool listFlag)
      : m_Min(lower), m_Max(upper), m_Default(defaultValue), m_Value(value), m_bList(listFlag), m_bRange(true) {}
  // Both limits and the value v; the default 0.
  CXRestricted(T v, bool listFlag, bool rangeFlag)
      : m_Min(v), m_Max(v), m_Default(0), m_Value(v), m_bList(listFlag), m_bRange(rangeFlag) {}
  CXRestricted(const CXRestricted&) = default;

  T GetMin() const { return m_Min; }
  T GetMax() const { return m_Max; }
  T GetDefault() const { return m_Default; }
  T GetValue() const { return m_Value; }
  operator T() const { return m_Value; }

  // Sets both limits and the range flag; the value is not touched.
  void SetRange(T lower, T upper) {
    m_Min = lower;
    m_Max = upper;
    m_bRange = true;
  }
  // The value is not touched.
  void SetDefault(T v) { m_Default = v; }
  // Appends v to the allowed values; the list flag is not changed.
  void AddAllowedValue(T v) { m_Allowed.push_back(v); }

  // With the range flag: v is listed (list flag set) or within the limits;
  // without it: v is listed (list flag set).
  bool IsAllowed(T v) const {
    bool listed = false;
    if (m_bList) {
      for (const T& allowed : m_Allowed) {
        if (allowed == v) {
          listed = true;
          break;
        }
      }
    }
    if (m_bRange) return listed || (m_Min <= v && v <= m_Max);
    return listed;
  }

  // The guarded assignment: throws "Range check error" for a refused value.
  CXRestricted& operator=(T v) {
    if (!IsAllowed(v)) throw "Range check error";
    m_Value = v;
    return *this;
  }

  // Copies value, limits, default and both flags; the allowed values only
  // when the source's list flag is set (otherwise the target keeps its own
  // list, which then plays no part).
  CXRestricted& operator=(const CXRestricted& other) {
    m_Value = other.m_Value;
    m_Min = other.m_Min;
    m_Max = other.m_Max;
    m_Default = other.m_Default;
    m_bList = other.m_bList;
    m_bRange = other.m_bRange;
    if (m_bList && this != &other) m_Allowed = other.m_Allowed;
    return *this;
  }

  // The fields, written directly by initialisation code.
  T m_Min;
  T m_Max;
  T m_Default;
  T m_Value;
  std::vector<T> m_Allowed;
  bool m_bList;
  bool m_bRange;
};
