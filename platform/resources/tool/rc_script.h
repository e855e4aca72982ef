// The resource compiler of the suite: reads a module's resource scripts (a
// subset of the Windows .rc language) and turns them into one C++ source that
// is compiled into the module.
//
// Script language:
//   #include "file" / <file>, #define NAME tokens, #undef, #ifdef, #ifndef,
//   #else, #endif, #pragma (ignored); object-like macros are expanded.
//   STRINGTABLE [options] BEGIN id[,] "text" ... END
//   LANGUAGE lang, sublang                       (ignored)
//   name VERSIONINFO fixed-statements BEGIN BLOCK/VALUE ... END
//   name DIALOG / DIALOGEX x, y, cx, cy [, helpId] options BEGIN controls END
//     options: STYLE, EXSTYLE, CAPTION, FONT, MENU, CLASS, LANGUAGE,
//     CHARACTERISTICS, VERSION; controls: CONTROL and the short forms
//     (LTEXT, PUSHBUTTON, EDITTEXT, COMBOBOX, ICON, ...) with the styles
//     that the resource compiler of the platform gives them by default; a
//     CONTROL whose class is a class id in braces ("{xxxxxxxx-...}") names
//     a control the dialog builder hosts by that class id
//   name MENU / MENUEX BEGIN MENUITEM, POPUP ... END
//   name ACCELERATORS BEGIN event, id [, VIRTKEY, SHIFT, CONTROL, ALT, ...] END
//   name ICON / CURSOR / BITMAP "file"  (searched beside the script first)
//   name AVI "file"   a clip of the animation control, in the layer's own
//                     clip format (pf/animate.h), kept as PF_RT_CLIP
//   name TOOLBAR width, height BEGIN BUTTON id / SEPARATOR END
// Numbers are expressions of | & + - ~ NOT and parentheses; in a style,
// NOT x takes x out of the defaults. Resource names are numbers. The
// window, dialog and control constants of the platform (WS_*, DS_*, BS_*,
// IDOK, VK_*, ...) are predefined by the headers windows.h, winres.h,
// afxres.h and commctrl.h, which the compiler supplies when no such file is
// found on the include path.
// Keywords are case-insensitive, BEGIN/END and { } are interchangeable.
// Strings are UTF-8 with C escapes; "" inside a string is a quote; adjacent
// strings are joined. Comments are // and /* */.
//
// Further kinds of resources are added as parsers in the table of resource
// types (rc_parser.cpp), fields of ResourceModule and tables in the generated
// source (rc_generate.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pfrc {

struct SourceLocation {
  std::string file;
  int line = 0;
};

// An error in a script, with the file and line where it was found.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(SourceLocation where, const std::string& message);
  const SourceLocation& where() const { return where_; }
  const std::string& message() const { return message_; }

 private:
  SourceLocation where_;
  std::string message_;
};

struct StringResource {
  std::uint16_t id = 0;
  std::string text;  // UTF-8
  SourceLocation where;
};

// A BLOCK or a VALUE of a VERSIONINFO resource.
struct VersionNode {
  enum class Kind { Block, Text, Binary };
  Kind kind = Kind::Block;
  std::string key;
  std::string text;                   // Kind::Text, without its terminator
  std::vector<std::uint8_t> binary;   // Kind::Binary: WORDs and DWORDs, little-endian
  std::vector<VersionNode> children;  // Kind::Block
};

struct VersionInfo {
  std::uint16_t fileVersion[4] = {0, 0, 0, 0};
  std::uint16_t productVersion[4] = {0, 0, 0, 0};
  std::uint32_t fileFlagsMask = 0;
  std::uint32_t fileFlags = 0;
  std::uint32_t fileOs = 0;
  std::uint32_t fileType = 0;
  std::uint32_t fileSubtype = 0;
  std::vector<VersionNode> children;
  SourceLocation where;
};

struct DialogItem {
  std::int32_t id = -1;
  std::string className;
  std::string text;
  std::uint32_t textId = 0;  // nonzero: the text is this ordinal
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t helpId = 0;
};

struct Dialog {
  std::uint16_t id = 0;
  bool extended = false;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t helpId = 0;
  std::string caption;
  std::string className;
  std::uint16_t menuId = 0;
  std::uint16_t pointSize = 0;  // 0: no FONT
  std::uint16_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t charSet = 0;
  std::string faceName;
  std::vector<DialogItem> items;
  SourceLocation where;
};

struct MenuItem {
  std::uint32_t flags = 0;  // PF_MENU_* of pf/module_resources.h
  std::uint32_t id = 0;
  std::string text;
  std::vector<MenuItem> children;
};

struct Menu {
  std::uint16_t id = 0;
  std::vector<MenuItem> items;
  SourceLocation where;
};

struct Accelerator {
  std::uint8_t flags = 0;  // PF_ACCEL_*
  std::uint16_t key = 0;
  std::uint16_t command = 0;
};

struct AcceleratorTable {
  std::uint16_t id = 0;
  std::vector<Accelerator> entries;
  SourceLocation where;
};

// An ICON, CURSOR, BITMAP or AVI clip: the file's bytes.
struct ImageResource {
  std::uint16_t id = 0;
  std::string path;  // where the file was found
  std::vector<std::uint8_t> data;
  SourceLocation where;
};

struct Toolbar {
  std::uint16_t id = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<std::uint16_t> items;  // command ids, 0 for a separator
  SourceLocation where;
};

// The resources of one module, from all of its scripts. Every list is sorted
// by id; an id is used once per kind of resource.
struct ResourceModule {
  std::vector<StringResource> strings;
  std::optional<VersionInfo> version;
  std::vector<Dialog> dialogs;
  std::vector<Menu> menus;
  std::vector<AcceleratorTable> accelerators;
  std::vector<ImageResource> icons;
  std::vector<ImageResource> cursors;
  std::vector<ImageResource> bitmaps;
  std::vector<ImageResource> clips;
  std::vector<Toolbar> toolbars;
  std::vector<std::string> inputs;  // every file read: the scripts, what they include, images
};

// The value of a constant that the supplied platform headers define (for
// tests that hold them against the platform's own headers); nothing when
// the name is not one of them.
std::optional<std::uint32_t> BuiltinConstant(const std::string& name);

// Returns the content of the file at `path`, or nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

std::optional<std::string> ReadFileFromDisk(const std::string& path);

struct ScriptOptions {
  // Searched for #include after the folder of the including file.
  std::vector<std::string> includeDirs;
  FileReader reader = ReadFileFromDisk;
};

// Reads the scripts of one module. Each script has its own macros; ids are
// shared (a string id defined twice in the module is an error). Throws
// ScriptError.
ResourceModule CompileScripts(const std::vector<std::string>& scripts, const ScriptOptions& options);

// The version information as the tree described in version_format.h. Throws
// ScriptError when a node does not fit its 16-bit length.
std::vector<std::uint8_t> BuildVersionBlock(const VersionInfo& info);

// The C++ source that carries the module's resources: its string table,
// registered under the module at load and unregistered at unload, and its
// version information in the section ".pf_version".
std::string GenerateModuleSource(const ResourceModule& module, const std::string& moduleName);

}  // namespace pfrc
