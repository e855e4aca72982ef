// The rules of the library's file dialogs that need no window: texts and
// paths they compute, kept apart so that each is tested on its own.
#pragma once

#include <string>

#include "rastra_export.h"

class CIImageFormatRegistry;

// `text` cut to its first `limit` characters (UTF-8 characters, never inside
// one) followed by "..." when it is longer; else unchanged.
RASTRA_API std::string CIShortenStatusText(const char* text, std::size_t limit = 35);

// The absolute form of a stored target folder; the current folder when it
// does not exist (or is empty). The process's current folder is not changed.
RASTRA_API std::string CIResolveTargetFolder(const char* stored);

// The index (from 0, in registration order among the formats matching
// `mask`) of the first format whose description begins with `prefix`,
// letters compared without case; 0 when none does or the prefix is empty.
RASTRA_API int CIFindFormatByPrefix(const CIImageFormatRegistry* registry, unsigned mask, const char* prefix);

// The file-name field after a change of file type: a name part given the new
// extension (no dot in `extension`), with its folder kept; a field without a
// name part is returned unchanged.
RASTRA_API std::string CIChangeExtension(const char* field, const char* extension);
