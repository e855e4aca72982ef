// The type library LUTEDLib 1.0 of the LUT control module: its name, help
// file and the four coclasses with their dispatch and event interfaces,
// each with its help string. The controls' dispatch tables are their type
// information; this description is what the library itself holds, and its
// registration writes what a type library's registration writes:
//   TypeLib\{libid}\1.0     (default) "LUTEDLib"; 0\linux64 the module;
//                           FLAGS "0"; HELPDIR the module's folder, where
//                           the help file "luted.hlp" lies
//   Interface\{iid}         (default) the interface's name; TypeLib
//                           (default) {libid}, Version "1.0"
#pragma once

#include <cstddef>

#include "pf/com.h"

struct LutedTypeInfo {
  const GUID* guid;
  const char* name;
  const char* helpString;
};

struct LutedCoclass {
  LutedTypeInfo coclass;
  LutedTypeInfo dispatch;
  LutedTypeInfo events;
};

struct LutedTypeLibraryDescription {
  const GUID* libid;
  const char* name;
  WORD versionMajor;
  WORD versionMinor;
  const char* helpFile;
  const LutedCoclass* coclasses;
  std::size_t coclassCount;
};

const LutedTypeLibraryDescription& LutedTypeLibrary();

// S_OK, or SELFREG_E_TYPELIB with nothing of the library left registered.
HRESULT RegisterLutedTypeLibrary(HINSTANCE module);
// Removes the library's key and its interfaces' keys; S_OK, or
// SELFREG_E_TYPELIB when a key stays.
HRESULT UnregisterLutedTypeLibrary();
