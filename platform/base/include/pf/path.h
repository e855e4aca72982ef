// Paths as the suite writes them: '\' and '/' both separate folders, and a
// drive prefix such as "C:" may lead. Arguments are C strings (a CString
// passes as it is; a null pointer counts as the empty path); results are
// std::string, which a CString takes directly.
//
//   path                     folder     file name        title          extension
//   "C:\data\scan.tif"       "C:\data"  "scan.tif"       "scan"         "tif"
//   "/var/x/archive.tar.gz"  "/var/x"   "archive.tar.gz" "archive.tar"  "gz"
//   ".\IT8FILE.IT8"          "."        "IT8FILE.IT8"    "IT8FILE"      "IT8"
//   "readme"                 ""         "readme"         "readme"       ""
//   "\scan.tif", "C:\x"      "\", "C:\" (a root keeps its separator)
#pragma once

#include <string>

#include "pf_base_export.h"

// '\' or '/'.
constexpr bool PfIsPathSeparator(char c) { return c == '\\' || c == '/'; }

// The folder part: everything before the last separator, without it; a root
// ("/", "\", "C:\") and a bare drive ("C:") are kept whole. Empty when the
// path has no folder part.
PF_BASE_API std::string PfPathFolder(const char* path);

// The part after the last separator (and after a drive prefix).
PF_BASE_API std::string PfPathFileName(const char* path);

// The file name without its extension.
PF_BASE_API std::string PfPathFileTitle(const char* path);

// The extension: the text after the last '.' of the file name, without the
// '.'; empty when the name has no '.'.
PF_BASE_API std::string PfPathExtension(const char* path);

// `name` inside `folder`, with exactly one separator between them ('/' when
// the folder does not end in one). The name stays below the folder even when
// it begins with a separator. An empty folder gives the name itself.
PF_BASE_API std::string PfPathJoin(const char* folder, const char* name);

// A Windows-style path as a POSIX one: backslashes become '/', a drive prefix
// ("C:") is dropped, "." and ".." are kept.
PF_BASE_API std::string PfPathToPosix(const char* path);

// Looks up `name` in `folder` without regard to the case of ASCII letters and
// returns the path of the entry that exists ("QIV.LNG" finds "qiv.lng"). The
// name may hold several parts separated by either separator (".\IT8FILE.IT8",
// "sub\File.txt"); each is matched in turn, an exact match preferred, and
// among several matches that differ only in case the one first in byte order.
// Both arguments may be Windows-style (as PfPathToPosix); an empty folder
// means the current folder, or the root for an absolute name. Empty when
// nothing matches.
PF_BASE_API std::string PfFindFileNoCase(const char* folder, const char* name);
