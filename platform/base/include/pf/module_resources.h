// The resources of each module (program or shared library). The tables that
// the build's resource compiler generates from a module's resource scripts
// register themselves here when the module is loaded and leave when it is
// unloaded; lookups name the module by its handle (pf/module.h).
//
// A module registers a list of tables, one per resource type. Each table is
// an array of entries sorted by strictly rising id, and every entry type
// begins with a `UINT id` member, so that one lookup serves every kind of
// resource; a new kind only adds its type number and its entry type.
#pragma once

#include <cstddef>

#include "pf/module.h"
#include "pf/win_types.h"
#include "pf_base_export.h"

// Resource types, numbered as the Win32 resource types are.
constexpr UINT PF_RT_STRING = 6;

// One entry of a string table: the UTF-8 text of string `id`.
struct PfStringResource {
  UINT id;
  const char* text;
};

// One table of a module's resources: `count` entries of `entrySize` bytes at
// `entries`, sorted by strictly rising id.
struct PfResourceTable {
  UINT type;
  const void* entries;
  std::size_t entrySize;
  std::size_t count;
};

// Registers the `count` tables of `module`. The tables must stay valid until
// they are unregistered (they live in the module's read-only data). Returns
// FALSE, registering nothing, when a table is malformed (entries not sorted by
// strictly rising id, entry size smaller than an id, missing entries).
// A module may register several lists; lookups search them in the order they
// were registered.
PF_BASE_API BOOL PfRegisterModuleResources(HMODULE module, const PfResourceTable* tables,
                                           std::size_t count);

// Removes the list `tables` that `module` registered.
PF_BASE_API void PfUnregisterModuleResources(HMODULE module, const PfResourceTable* tables);

// The entry with `id` in the table of resource type `type` of `module` (null =
// the program), or null when the module has no such resource. The entry lives
// as long as the module stays loaded.
PF_BASE_API const void* PfFindResource(HMODULE module, UINT type, UINT id);

// The text of string resource `id` of `module` (null = the program), or null
// when the module has no such string. The text is UTF-8 and lives as long as
// the module stays loaded.
PF_BASE_API const char* PfFindResourceString(HMODULE module, UINT id);
