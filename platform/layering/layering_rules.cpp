// The layering check: see layering_rules.h.
#include "layering_rules.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

namespace layering {
namespace fs = std::filesystem;

const std::vector<Deliverable>& KnownDeliverables() {
  static const std::vector<Deliverable> deliverables = {
      {"huekit", false, {}},
      {"basekit", false, {"huekit"}},
      {"scsilink", false, {}},
      {"plexor", false, {"scsilink", "basekit"}},
      {"rastra", false, {"basekit", "scsilink"}},
      {"vengine", false, {"huekit"}},
      {"panelhost", true, {"vengine"}},
      {"viewpane", true, {"vengine", "rastra", "huekit"}},
      {"askbox", false, {"rastra", "vengine", "basekit", "huekit"}},
      {"setupkit", false, {"plexor", "basekit"}},
      {"scan", true, {"plexor", "setupkit", "rastra", "vengine", "basekit", "huekit"}},
      {"qiv", false, {"rastra", "askbox", "basekit", "huekit"}},
      {"luted", true, {"huekit", "basekit", "rastra"}},
      {"pixtool", false, {}},
      {"tuner", true, {"pixtool", "scsilink"}},
  };
  return deliverables;
}

bool IsQtInclude(const std::string& included) {
  static const std::regex qt(R"(^(Qt[A-Za-z0-9]*/.*|Q[A-Z][A-Za-z0-9]*|pf/(gdi|ui)_qt\.h)$)");
  return std::regex_match(included, qt);
}

namespace {

const Deliverable* Find(const std::vector<Deliverable>& deliverables, const std::string& name) {
  for (const auto& d : deliverables) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

bool MayUse(const Deliverable& user, const std::string& used) {
  return used == user.name || user.mayUse.count(used) != 0;
}

std::string Relative(const fs::path& file, const fs::path& root) {
  return file.lexically_relative(root).generic_string();
}

bool IsSourceFile(const fs::path& file) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".rc", ".inc"};
  return kExtensions.count(file.extension().string()) != 0;
}

std::vector<std::string> Includes(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_search(line, match, include)) found.push_back(match[1].str());
  }
  return found;
}

// The arguments of every suite_deliverable, suite_test_program and
// target_link_libraries command of a CMake file, comments taken out.
std::vector<std::string> LinkArguments(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  std::string line;
  while (std::getline(in, line)) {
    const auto hash = line.find('#');
    text << (hash == std::string::npos ? line : line.substr(0, hash)) << '\n';
  }
  const std::string all = text.str();
  static const std::regex command(R"((suite_deliverable|suite_test_program|target_link_libraries)\s*\(([^)]*)\))");
  std::vector<std::string> arguments;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), command); it != std::sregex_iterator(); ++it) {
    std::istringstream words((*it)[2].str());
    std::string word;
    while (words >> word) arguments.push_back(word);
  }
  return arguments;
}

// The deliverable a link argument names: "rastra", "rastra_objects" or
// "rastra_interface" all name rastra.
std::string NamedDeliverable(const std::string& argument, const std::vector<Deliverable>& deliverables) {
  for (const auto& d : deliverables) {
    if (argument == d.name || argument == d.name + "_objects" || argument == d.name + "_interface") return d.name;
  }
  return {};
}

// Header path as included -> deliverable that exports it.
std::map<std::string, std::string> HeaderOwners(const fs::path& modules) {
  std::map<std::string, std::string> owners;
  std::error_code error;
  for (const auto& folder : fs::directory_iterator(modules, error)) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    owners[name + "_export.h"] = name;
    for (auto it = fs::recursive_directory_iterator(folder.path(), error); it != fs::recursive_directory_iterator();
         ++it) {
      const fs::path& path = it->path();
      if (it->is_directory() && path.filename() == "tests") {
        it.disable_recursion_pending();  // test fixtures export nothing of the deliverable
        continue;
      }
      if (it->is_directory() && path.filename() == "include") {
        for (const auto& header : fs::recursive_directory_iterator(path, error)) {
          if (header.is_regular_file()) owners[Relative(header.path(), path)] = name;
        }
        it.disable_recursion_pending();
      }
    }
  }
  return owners;
}

}  // namespace

std::vector<Violation> CheckSourceTree(const fs::path& root, const std::vector<Deliverable>& deliverables) {
  std::vector<Violation> violations;
  const fs::path modules = root / "modules";
  const auto owners = HeaderOwners(modules);
  std::error_code error;
  for (const auto& folder : fs::directory_iterator(modules, error)) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    const Deliverable* self = Find(deliverables, name);
    if (!self) {
      violations.push_back({Relative(folder.path(), root), "is not a known deliverable (add it to the layering table)"});
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder.path(), error)) {
      if (!entry.is_regular_file()) continue;
      const fs::path& file = entry.path();
      const std::string where = Relative(file, root);
      if (file.filename() == "CMakeLists.txt") {
        for (const auto& argument : LinkArguments(file)) {
          const std::string used = NamedDeliverable(argument, deliverables);
          if (!used.empty() && !MayUse(*self, used)) {
            violations.push_back({where, "links " + argument + ", which " + name + " may not use"});
          }
        }
        continue;
      }
      if (!IsSourceFile(file)) continue;
      for (const auto& included : Includes(file)) {
        if (IsQtInclude(included)) {
          violations.push_back({where, "includes the Qt header <" + included + ">"});
          continue;
        }
        const auto owner = owners.find(included);
        if (owner != owners.end() && !MayUse(*self, owner->second)) {
          violations.push_back({where, "includes " + included + " of " + owner->second + ", which " + name +
                                           " may not use"});
        }
      }
    }
  }
  std::sort(violations.begin(), violations.end());
  return violations;
}

namespace {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The DT_NEEDED entries of a shared library, by readelf; false when it
// cannot be read.
bool NeededLibraries(const fs::path& library, std::vector<std::string>* needed) {
  const std::string command = "readelf -d " + ShellQuoted(library.string()) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  static const std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  char buffer[4096];
  std::smatch match;
  bool dynamic = false;
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    const std::string line = buffer;
    if (line.find("Dynamic section") != std::string::npos) dynamic = true;
    if (std::regex_search(line, match, entry)) needed->push_back(match[1].str());
  }
  return pclose(pipe) == 0 && dynamic;
}

bool IsQtOrOpenGl(const std::string& soname) {
  static const std::regex graphics(R"(^lib(Qt[0-9]|GL|OpenGL|EGL|GLX|GLdispatch|vulkan).*)");
  return std::regex_match(soname, graphics);
}

}  // namespace

std::vector<Violation> CheckBuiltLibraries(const fs::path& build, const std::vector<Deliverable>& deliverables,
                                           std::vector<std::string>* checked) {
  std::vector<Violation> violations;
  for (const auto& d : deliverables) {
    const fs::path library = build / "modules" / d.name / ("lib" + d.name + ".so");
    if (!fs::exists(library)) continue;
    std::vector<std::string> needed;
    const std::string where = Relative(library, build);
    if (!NeededLibraries(library, &needed)) {
      violations.push_back({where, "cannot be read by readelf"});
      continue;
    }
    if (checked) checked->push_back(where);
    for (const auto& soname : needed) {
      if (IsQtOrOpenGl(soname)) {
        violations.push_back({where, "needs " + soname + ": Qt stays inside the platform layer"});
        continue;
      }
      for (const auto& other : deliverables) {
        if (soname.rfind("lib" + other.name + ".so", 0) == 0 && !MayUse(d, other.name)) {
          violations.push_back({where, "needs " + soname + ", which " + d.name + " may not use"});
        }
      }
    }
  }
  std::sort(violations.begin(), violations.end());
  return violations;
}

}  // namespace layering
