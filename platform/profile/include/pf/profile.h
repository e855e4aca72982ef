// Private profile (INI) files.
//
// An INI file is a text file of sections "[name]" holding "key=value" lines;
// lines whose first non-blank character is ';' are comments. Section and key
// names are compared without regard to ASCII case, and blanks around names
// and values are ignored. Lines may end in CR LF or LF; text is kept as the
// bytes it is (UTF-8).
//
// File names: a name without a folder part lies in the Windows folder,
// $XDG_CONFIG_HOME/scanner-suite/windows/ ($HOME/.config when XDG_CONFIG_HOME
// is unset). A name with a folder part may use '\' or '/' as separator;
// ".\X.INI" is relative to the current folder.
//
// Writes replace the file atomically and keep every line they do not change.
#pragma once

#include <string>

#include "pf/win_types.h"
#include "pf_profile_export.h"

// Reads the value of a key into `returned` (at most size - 1 characters plus
// a terminating zero) and returns the number of characters copied. A value
// enclosed in one pair of matching quotes (' or ") is returned without them.
// A missing key gives `defaultText` without its trailing blanks (a null
// default is ""), and the last error ERROR_FILE_NOT_FOUND.
// With a null `appName` the buffer receives the names of all sections, with
// a null `keyName` the names of all keys of the section: each name ends in a
// zero and the list in a second zero. A value that does not fit is cut and
// size - 1 returned; a list that does not fit has its last name cut, ends in
// two zeros, and size - 2 is returned.
PF_PROFILE_API DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultText,
                                              LPSTR returned, DWORD size, LPCSTR fileName);

// Sets a key, creating file, section and key as needed. A null `value`
// deletes the key, a null `keyName` deletes the whole section. Names and
// values holding a line break, and key names holding '=' or starting with
// '[' or ';', would corrupt the file and are refused (ERROR_INVALID_PARAMETER).
// With all of section, key and value null the file's cached contents are
// dropped and the result is FALSE.
PF_PROFILE_API BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value,
                                               LPCSTR fileName);

// Reads a key as a decimal integer: leading blanks, an optional sign, then
// digits up to the first other character (text without digits gives 0). A
// missing key, or an empty value, gives `defaultValue`.
PF_PROFILE_API UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue,
                                          LPCSTR fileName);

// Copies every entry of a section as "key=value" (values as written in the
// file), each ending in a zero and the list in a second zero. When the buffer
// is too small the last entry is cut, the list ends in two zeros and size - 2
// is returned.
PF_PROFILE_API DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR returned, DWORD size,
                                               LPCSTR fileName);

// Replaces all entries of a section with the "key=value" strings of `entries`
// (each ending in a zero, the list in a second zero), creating the section
// when it is missing. Comment lines of the section are kept. A null `entries`
// deletes the section.
PF_PROFILE_API BOOL WritePrivateProfileSectionA(LPCSTR appName, LPCSTR entries, LPCSTR fileName);

// The file the calls above use for `fileName`: a name without a folder lies
// in the Windows folder ($XDG_CONFIG_HOME/scanner-suite/windows), both
// separators are accepted, a drive letter is dropped, and an existing file
// whose name differs only in case is the one meant. Empty for an empty name.
PF_PROFILE_API std::string PfProfileFilePath(LPCSTR fileName);
