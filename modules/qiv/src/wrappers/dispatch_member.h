// One dispatch member of a hosted control as qiv calls it: DISPID, name,
// kind of call, result type and argument types (VTS_ codes, in order).
#pragma once

#include <cstring>

#include "pf/afxdisp.h"

namespace qiv {

enum class DispKind {
  kMethod,            // DISPATCH_METHOD
  kProperty,          // read with DISPATCH_PROPERTYGET, written with DISPATCH_PROPERTYPUT
  kReadOnlyProperty,  // read with DISPATCH_PROPERTYGET only
};

struct DispMember {
  DISPID dispid;
  const char* name;
  DispKind kind;
  VARTYPE result;      // VT_EMPTY: the member gives nothing
  const char* params;  // VTS_ codes of the arguments
};

// The row of `dispid` in `table`; null when the table has none.
template <std::size_t N>
constexpr const DispMember* FindDispMember(const DispMember (&table)[N], DISPID dispid) {
  for (const DispMember& member : table)
    if (member.dispid == dispid) return &member;
  return nullptr;
}

// The row named `name` in `table`; null when the table has none.
template <std::size_t N>
const DispMember* FindDispMemberByName(const DispMember (&table)[N], const char* name) {
  for (const DispMember& member : table)
    if (std::strcmp(member.name, name) == 0) return &member;
  return nullptr;
}

}  // namespace qiv
