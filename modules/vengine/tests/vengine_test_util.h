// Helpers of the object core tests: classes made up for a test, a log of
// the notifications that reach objects of a recording class, and method calls
// by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vengine_core.h"

namespace vt {

struct Note {
  OCHANDLE object;
  std::uint32_t code;
  OCPARAM param;
  bool operator==(const Note&) const = default;
};

// Every notification that reached an object of the recording class, in order.
std::vector<Note>& Log();

// The recording class ("mNotify" logs, except the codes listed in Ignore()).
OCHANDLE RecordingClass();

// A recorded object with a 16-byte data block.
OCHANDLE MakeRecorded();

// A name no other test uses.
std::string UniqueName(const char* stem);

// Registers a class with the given method table under a unique name.
OCHANDLE MakeClass(const char* stem, const MethodDef* methods, std::uint32_t type = 0x7e570001u,
                   const PropertyDef* properties = nullptr);

// Destroys the objects it holds when it goes out of scope (skipping the dead ones).
struct Owned {
  std::vector<OCHANDLE> objects;
  OCHANDLE Add(OCHANDLE o) {
    objects.push_back(o);
    return o;
  }
  ~Owned() {
    for (OCHANDLE o : objects)
      if (ocIsObject(o)) ocDestroy(o);
  }
};

inline OCPARAM P(OCHANDLE o) { return reinterpret_cast<OCPARAM>(o); }

// The object's method of the given name and type.
template <class F>
F* M(OCHANDLE object, const char* name) {
  return ocMethodAs<F>(object, name);
}

// Calls the object's method of the given name and type on it.
template <class F, class... A>
auto call(OCHANDLE object, const char* name, A... args) {
  return ocMethodAs<F>(object, name)(object, args...);
}

}  // namespace vt
