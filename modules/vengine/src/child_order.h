// Children kept in insertion order. The core links a new child in front of
// the others and a copy gets its children in reverse; the models whose
// children are addressed by index append them and put a copy's back in the
// source's order.
#pragma once

#include <vector>

#include "vengine_core.h"

namespace vengine_classes {

constexpr std::uint32_t kEveryChild = OCF_ENABLED | OCF_DISABLED | OCF_VISIBLE | OCF_HIDDEN;

// Links the object behind the parent's last child; 1, or 0 when it cannot be linked.
inline std::int32_t AppendChild(OCHANDLE parent, OCHANDLE object) {
  OCHANDLE last = ocFind(parent, OCF_FIRST_CHILD, kEveryChild);
  if (!last) return ocLinkAsChild(parent, object);
  for (OCHANDLE c = last; c; c = ocFind(c, OCF_NEXT, kEveryChild)) last = c;
  return ocLinkAsNext(last, object);
}

// Reverses the order of the object's children (a fresh copy's, back to its source's).
inline void ReverseChildren(OCHANDLE object) {
  std::vector<OCHANDLE> children;
  for (OCHANDLE c = ocFind(object, OCF_FIRST_CHILD, kEveryChild); c; c = ocFind(c, OCF_NEXT, kEveryChild))
    children.push_back(c);
  for (OCHANDLE c : children) ocLinkAsChild(object, c);
}

}  // namespace vengine_classes
