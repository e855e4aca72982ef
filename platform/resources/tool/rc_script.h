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

// The resources of one module, from all of its scripts.
struct ResourceModule {
  std::vector<StringResource> strings;  // sorted by id
  std::optional<VersionInfo> version;
  std::vector<std::string> inputs;  // every file read: the scripts and what they include
};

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
