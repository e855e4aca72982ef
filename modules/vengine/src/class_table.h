// Registration of a class from its type id and method table, for the classes
// built into the library.
#pragma once

#include "core_internal.h"
#include "vengine_core.h"

namespace vengine_classes {

// Registers the class (or answers the one registered under the name).
inline OCHANDLE RegisterClass(const char* name, std::uint32_t type, const MethodDef* methods,
                              const PropertyDef* properties = nullptr) {
  static const PropertyDef kNoProperties[] = {{nullptr, 0}};
  ClassDescriptor descriptor{};
  descriptor.type = type;
  descriptor.methods = methods;
  descriptor.properties = properties ? properties : kNoProperties;
  return ocRegisterClass(name, &descriptor);
}

// Whether the object is a live one of the class registered under the name
// (classes that share a type id are told apart by name).
inline bool IsOfClass(OCHANDLE object, const char* className) {
  return vengine_core::DataOfClass(object, className) != nullptr;
}

// The data block of an object of the class registered under the name, else
// null: IsOfClass and ocGetData in one look.
template <class Record>
Record* DataOfClass(OCHANDLE object, const char* className) {
  return static_cast<Record*>(vengine_core::DataOfClass(object, className));
}

}  // namespace vengine_classes
