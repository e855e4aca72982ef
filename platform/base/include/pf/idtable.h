// The process-wide table of 32-bit ids. Wherever the suite passes a pointer or
// handle through a 32-bit slot (a dispatched I4, a LONG in a stored format, a
// message parameter kept as a DWORD), it passes an id of this table instead,
// so that nothing is cut to 32 bits on a 64-bit system.
//
// Every id carries the kind it was made for: looking it up as another kind
// gives null. Id 0 is never handed out and always stands for null. A released
// id looks up as null from then on and is never handed out again, so a stale
// id cannot reach a newer object. The table is locked; any thread may use it.
#pragma once

#include <cstdint>

#include "pf/win_types.h"
#include "pf_base_export.h"

// Kinds of ids. Modules may use any other value for kinds of their own.
using PfIdKind = std::uint32_t;
constexpr PfIdKind PF_ID_ANY = 0;        // matches any kind in a look-up (never a kind of its own)
constexpr PfIdKind PF_ID_WINDOW = 1;     // a window handle
constexpr PfIdKind PF_ID_OBJECT = 2;     // an object of a module's own
constexpr PfIdKind PF_ID_LUT = 3;        // a colour look-up table
constexpr PfIdKind PF_ID_FILE = 4;       // a temporary file or open file handle
constexpr PfIdKind PF_ID_MEMORY = 5;     // a block of memory
constexpr PfIdKind PF_ID_USER = 0x1000;  // first of the kinds modules define themselves

// Enters a non-null pointer under the given kind (not PF_ID_ANY) and gives
// its new id; 0 for a null pointer, PF_ID_ANY, or when the 32-bit range is used up.
PF_BASE_API DWORD PfIdAdd(PfIdKind kind, void* pointer);

// The pointer of an id of that kind (PF_ID_ANY: of any kind); null for 0, a
// released id, an id never handed out or an id of another kind.
PF_BASE_API void* PfIdGet(PfIdKind kind, DWORD id);

// The kind an id was made for; PF_ID_ANY when it is not (or no longer) live.
PF_BASE_API PfIdKind PfIdKindOf(DWORD id);

// Releases an id of that kind (PF_ID_ANY: of any kind) and gives the pointer it
// stood for; null (and nothing released) when the id is not live under that kind.
PF_BASE_API void* PfIdRelease(PfIdKind kind, DWORD id);

// The live id of a pointer under a kind, 0 when it has none (the earliest
// when it was entered more than once).
PF_BASE_API DWORD PfIdFind(PfIdKind kind, const void* pointer);

// Typed helpers.
template <class T>
inline T* PfIdGetAs(PfIdKind kind, DWORD id) {
  return static_cast<T*>(PfIdGet(kind, id));
}
