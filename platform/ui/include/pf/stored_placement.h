// A window's placement, rectangle and 4-byte settings as stored in the
// profile (binary values): every field written and read one by one,
// little-endian, whatever the layout of the structures in memory.
//   WINDOWPLACEMENT  44 bytes: length, flags, showCmd, ptMinPosition (x, y),
//                    ptMaxPosition (x, y), rcNormalPosition (left, top,
//                    right, bottom), each 4 bytes
//   RECT             16 bytes: left, top, right, bottom
//   a value          4 bytes
// A reader refuses a value of another size or with damaged fields and then
// leaves its output untouched, so that nothing is applied in part.
#pragma once

#include <cstddef>

#include "pf/ui.h"
#include "pf_ui_export.h"

constexpr std::size_t PF_STORED_PLACEMENT_SIZE = 44;
constexpr std::size_t PF_STORED_RECT_SIZE = 16;
constexpr std::size_t PF_STORED_VALUE_SIZE = 4;

PF_UI_API void PfWriteStoredPlacement(const WINDOWPLACEMENT& placement, BYTE (&out)[PF_STORED_PLACEMENT_SIZE]);
// FALSE unless `size` is 44, the length field is 44, the flags are known
// (WPF_*), showCmd is an SW_ value, the normal rectangle has an area and
// every coordinate lies within +-32768.
PF_UI_API BOOL PfReadStoredPlacement(const BYTE* data, std::size_t size, WINDOWPLACEMENT* placement);

PF_UI_API void PfWriteStoredRect(const RECT& rect, BYTE (&out)[PF_STORED_RECT_SIZE]);
// FALSE unless `size` is 16 and the rectangle has an area within +-32768.
PF_UI_API BOOL PfReadStoredRect(const BYTE* data, std::size_t size, RECT* rect);

PF_UI_API void PfWriteStoredValue(DWORD value, BYTE (&out)[PF_STORED_VALUE_SIZE]);
// FALSE unless `size` is 4.
PF_UI_API BOOL PfReadStoredValue(const BYTE* data, std::size_t size, DWORD* value);
