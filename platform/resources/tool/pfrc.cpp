// pfrc: compiles the resource scripts of one module into a C++ source.
//
//   pfrc -o OUTPUT [--module NAME] [--depfile FILE] [--check-radio-groups] [-I DIR]... SCRIPT...
//
// The depfile (Makefile syntax) names every script and included file, so the
// build runs pfrc again when any of them changes. Errors are reported as
// "file:line: error: message" and leave the output untouched. With
// --check-radio-groups a dialog whose radio buttons a grouped control cuts
// apart is one (rc_checks.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rc_checks.h"
#include "rc_script.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pfrc -o OUTPUT [--module NAME] [--depfile FILE] [--check-radio-groups] [-I DIR]... "
               "SCRIPT...\n");
  return 2;
}

// A path in a depfile: spaces and '#' escaped with a backslash, '$' doubled.
std::string DepfilePath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// Writes `content` to `path` through a temporary file and a rename, so that
// an interrupted build never leaves half a source behind.
bool WriteFile(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".tmp";
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) {
      std::fprintf(stderr, "pfrc: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "pfrc: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  std::string depfile;
  std::string moduleName = "this module";
  pfrc::ScriptOptions options;
  std::vector<std::string> scripts;
  bool checkRadioGroups = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else if (arg == "--depfile" && hasValue) {
      depfile = argv[++i];
    } else if (arg == "--module" && hasValue) {
      moduleName = argv[++i];
    } else if (arg == "--check-radio-groups") {
      checkRadioGroups = true;
    } else if (arg == "-I" && hasValue) {
      options.includeDirs.push_back(argv[++i]);
    } else if (arg.size() > 2 && arg.compare(0, 2, "-I") == 0) {
      options.includeDirs.push_back(arg.substr(2));
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      scripts.push_back(arg);
    }
  }
  if (output.empty() || scripts.empty()) return Usage();

  try {
    const pfrc::ResourceModule module = pfrc::CompileScripts(scripts, options);
    if (checkRadioGroups) pfrc::CheckRadioGroups(module);
    if (!WriteFile(output, pfrc::GenerateModuleSource(module, moduleName))) return 1;
    if (!depfile.empty()) {
      std::string rule = DepfilePath(output) + ":";
      for (const std::string& input : module.inputs) rule += " \\\n  " + DepfilePath(input);
      if (!WriteFile(depfile, rule + "\n")) return 1;
    }
  } catch (const pfrc::ScriptError& error) {
    const pfrc::SourceLocation& where = error.where();
    if (where.line > 0) {
      std::fprintf(stderr, "%s:%d: error: %s\n", where.file.c_str(), where.line,
                   error.message().c_str());
    } else {
      std::fprintf(stderr, "%s: error: %s\n", where.file.c_str(), error.message().c_str());
    }
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pfrc: %s\n", error.what());
    return 1;
  }
  return 0;
}
