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

// Resource types, numbered as the Win32 resource types are (the toolbar as
// the framework numbers it).
constexpr UINT PF_RT_CURSOR = 1;
constexpr UINT PF_RT_BITMAP = 2;
constexpr UINT PF_RT_ICON = 3;
constexpr UINT PF_RT_MENU = 4;
constexpr UINT PF_RT_DIALOG = 5;
constexpr UINT PF_RT_STRING = 6;
constexpr UINT PF_RT_ACCELERATOR = 9;
constexpr UINT PF_RT_TOOLBAR = 241;
// Clips of the animation control (the scripts' AVI statement), in the
// layer's own clip format (pf/animate.h); entries are PfImageResource.
constexpr UINT PF_RT_CLIP = 242;

// One entry of a string table: the UTF-8 text of string `id`.
struct PfStringResource {
  UINT id;
  const char* text;
};

// One control of a dialog template. Positions and sizes are dialog units.
struct PfDialogItemResource {
  int id;                 // control id (-1 for the statics without one)
  const char* className;  // as the script names it ("BUTTON", "msctls_updown32", ...)
  const char* text;       // UTF-8; empty when the text is the ordinal `textId`
  UINT textId;            // nonzero: the text is a resource number (an ICON's icon)
  DWORD style;            // WS_CHILD and WS_VISIBLE included unless taken out
  DWORD exStyle;
  short x, y, cx, cy;
  DWORD helpId;
};

// A DIALOG or DIALOGEX template.
struct PfDialogResource {
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units
  const char* caption;    // UTF-8, empty when none
  const char* className;  // CLASS statement, empty when none
  UINT menuId;            // MENU statement, 0 when none
  WORD pointSize;         // FONT statement (0: none, DS_SETFONT clear)
  WORD weight;
  BYTE italic;
  BYTE charSet;
  const char* faceName;
  DWORD helpId;
  BOOL extended;  // DIALOGEX
  const PfDialogItemResource* items;  // in template order
  UINT itemCount;
};

// Item flags of a menu template (the MF_ values of the menu functions).
constexpr UINT PF_MENU_GRAYED = 0x0001;
constexpr UINT PF_MENU_INACTIVE = 0x0002;
constexpr UINT PF_MENU_CHECKED = 0x0008;
constexpr UINT PF_MENU_POPUP = 0x0010;
constexpr UINT PF_MENU_MENUBARBREAK = 0x0020;
constexpr UINT PF_MENU_MENUBREAK = 0x0040;
constexpr UINT PF_MENU_SEPARATOR = 0x0800;
constexpr UINT PF_MENU_HELP = 0x4000;

struct PfMenuItemResource {
  UINT flags;  // PF_MENU_*
  UINT id;     // command id (0 for popups and separators)
  const char* text;  // UTF-8, "&" marks the mnemonic, "\t" the accelerator text
  const PfMenuItemResource* children;  // PF_MENU_POPUP: its items
  UINT childCount;
};

struct PfMenuResource {
  UINT id;
  const PfMenuItemResource* items;
  UINT itemCount;
};

// Accelerator flags (the ACCEL fVirt values).
constexpr BYTE PF_ACCEL_VIRTKEY = 0x01;
constexpr BYTE PF_ACCEL_NOINVERT = 0x02;
constexpr BYTE PF_ACCEL_SHIFT = 0x04;
constexpr BYTE PF_ACCEL_CONTROL = 0x08;
constexpr BYTE PF_ACCEL_ALT = 0x10;

struct PfAcceleratorEntry {
  BYTE flags;  // PF_ACCEL_*
  WORD key;    // virtual key, or a character code without PF_ACCEL_VIRTKEY
  WORD command;
};

struct PfAcceleratorResource {
  UINT id;
  const PfAcceleratorEntry* entries;
  UINT count;
};

// An ICON, CURSOR, BITMAP or CLIP resource: the bytes of the file that the
// script names (.ico, .cur, .bmp with its file header, a clip).
struct PfImageResource {
  UINT id;
  const unsigned char* data;
  std::size_t size;
};

// A TOOLBAR resource: button size and the command of each button in order,
// 0 for a separator. Its images are the BITMAP of the same id.
struct PfToolbarResource {
  UINT id;
  WORD width;
  WORD height;
  const WORD* items;
  UINT itemCount;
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
