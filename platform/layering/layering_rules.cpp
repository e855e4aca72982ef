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
  // The rows are the build's list of the deliverables (cmake/SuiteDeliverables.cmake).
  static const std::vector<Deliverable> deliverables = {
#include "known_deliverables.inc"
  };
  return deliverables;
}

const std::vector<PlatformLibrary>& KnownPlatformLibraries() {
  static const std::vector<PlatformLibrary> libraries = {
      // Made of Qt: drawing, windows, controls, the framework, the common
      // dialogs and driver printing.
      {"gdi", true},
      {"ui", true},
      {"controls", true},
      {"afx", true},
      {"commdlg", true},
      {"print", true},
      // What the test programs share: the offscreen start of the window
      // layer and the pictures of windows work with Qt.
      {"testmain", true},
      // Without Qt.
      {"base", false},
      {"kernel", false},
      {"registry", false},
      {"profile", false},
      {"resources", false},
      {"com", false},
      {"olectl", false},
      {"aspi", false},
      {"optix", false},
      {"numeric", false},
      {"layering", false},
  };
  return libraries;
}

namespace {

// Qt's lower-case header names (qwidget.h), which a header of the tree's own
// may share.
const char kLowerCaseQtHeader[] = R"(q[a-z0-9]+\.h)";

}  // namespace

bool IsQtInclude(const std::string& included) {
  // Class headers (QWidget), module headers (QtWidgets), headers in a
  // module's folder (QtCore/qglobal.h), lower-case headers and the bridge
  // headers that show a platform library in Qt's terms (pf/ui_qt.h).
  static const std::regex qt(std::string(R"(^(Qt[A-Za-z0-9]*/.*|Q[A-Z][A-Za-z0-9]*|Qt[A-Z][A-Za-z0-9]*|)") +
                             kLowerCaseQtHeader + R"(|(.*/)?[a-z0-9_]+_qt\.h)$)");
  return std::regex_match(included, qt);
}

bool IsQtLinkArgument(const std::string& argument) {
  static const std::regex qt(R"(^(Qt[0-9]*::.*|.*_bridge)$)");
  return std::regex_match(argument, qt);
}

namespace {

// The planted trees of this check's fixtures, below platform/: faults on
// purpose, read by the check's own test.
const char kPlantedTrees[] = "layering/fixtures";

template <typename Entry>
const Entry* Find(const std::vector<Entry>& entries, const std::string& name) {
  for (const auto& entry : entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

bool MayUse(const Deliverable& user, const std::string& used) {
  return used == user.name || user.mayUse.count(used) != 0;
}

// What a link argument or an included header reaches of a deliverable: the
// deliverable itself, or only its interface.
struct Use {
  std::string deliverable;  // empty: none of the suite's
  bool interfaceOnly = false;
};

bool MayUse(const Deliverable& user, const Use& use) {
  return MayUse(user, use.deliverable) || (use.interfaceOnly && user.mayUseInterfaceOf.count(use.deliverable) != 0);
}

// Why `user` may not use what `use` reaches, for a violation's text.
std::string Forbidden(const Deliverable& user, const Use& use) {
  if (!use.interfaceOnly && user.mayUseInterfaceOf.count(use.deliverable) != 0) {
    return ", the control module " + use.deliverable + " itself, of which " + user.name + " may use only the interface";
  }
  return ", which " + user.name + " may not use";
}

std::string Relative(const fs::path& file, const fs::path& root) {
  return file.lexically_relative(root).generic_string();
}

bool IsSourceFile(const fs::path& file) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".rc", ".inc"};
  return kExtensions.count(file.extension().string()) != 0;
}

bool IsHeader(const fs::path& file) {
  return file.extension() == ".h" || file.extension() == ".hpp";
}

// An include line of a source file: the header as written, whether it is
// in quotes (looked for beside the including file first) and its line.
struct Include {
  std::string name;
  bool quoted = false;
  int line = 0;
};

std::vector<Include> Includes(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> found;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The expression only where it may match: it is slow, and most lines are no include.
    if (line.find("include") == std::string::npos) continue;
    if (std::regex_search(line, match, include)) found.push_back({match[2].str(), match[1] == "\"", number});
  }
  return found;
}

// The text of a CMake file, comments taken out.
std::string CMakeText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  std::string line;
  while (std::getline(in, line)) {
    const auto hash = line.find('#');
    text << (hash == std::string::npos ? line : line.substr(0, hash)) << '\n';
  }
  return text.str();
}

// The arguments of every suite_deliverable, suite_platform_library,
// suite_test_program and target_link_libraries command of a CMake file,
// comments taken out.
std::vector<std::string> LinkArguments(const fs::path& file) {
  const std::string all = CMakeText(file);
  static const std::regex command(
      R"((suite_deliverable|suite_platform_library|suite_test_program|target_link_libraries)\s*\(([^)]*)\))");
  std::vector<std::string> arguments;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), command); it != std::sregex_iterator(); ++it) {
    std::istringstream words((*it)[2].str());
    std::string word;
    while (words >> word) arguments.push_back(word);
  }
  return arguments;
}

// The deliverable a link argument names: "rastra", "rastra_objects" or
// "rastra_interface" all name rastra. A control module's interface target
// reaches only its interface; a library's brings the library along.
Use NamedDeliverable(const std::string& argument, const std::vector<Deliverable>& deliverables) {
  for (const auto& d : deliverables) {
    if (argument == d.name || argument == d.name + "_objects") return {d.name, false};
    if (argument == d.name + "_interface") return {d.name, d.kind == DeliverableKind::ControlModule};
  }
  return {};
}

// True for a control module's ids header (scan_ctrl_ids.h): class ids,
// DISPIDs and the values its members take, what its hosts share.
bool IsIdsHeader(const std::string& included) {
  static const std::string kSuffix = "_ids.h";
  const std::string name = fs::path(included).filename().string();
  return name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

// What including a header of `owner` reaches: a control module's ids
// headers are its interface; its other exported headers, which its own
// parts share, are the module itself.
Use IncludedDeliverable(const std::string& owner, const std::string& included,
                        const std::vector<Deliverable>& deliverables) {
  const Deliverable* d = Find(deliverables, owner);
  return {owner, d && d->kind == DeliverableKind::ControlModule && IsIdsHeader(included)};
}

// The DISPID a line defines (a constant given a number, or an enumeration of
// them); empty when it defines none.
std::string DefinedDispid(const std::string& line) {
  if (line.find("DISPID") == std::string::npos) return {};
  static const std::regex definition(
      R"(^\s*(?:inline\s+|static\s+)*(?:constexpr|const)\s+DISPID\s+(\w+)\s*[={]\s*-?\d|\benum\s+(?:class\s+)?(\w+)\s*:\s*DISPID\b)");
  std::smatch match;
  if (!std::regex_search(line, match, definition)) return {};
  return match[1].matched ? match[1].str() : match[2].str();
}

// Every DISPID a file defines, in order.
std::vector<std::string> DefinedDispids(const fs::path& file) {
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::string name = DefinedDispid(line);
    if (!name.empty()) found.push_back(std::move(name));
  }
  return found;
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

// The files of a folder and its subfolders, the planted trees left out.
std::vector<fs::path> FilesBelow(const fs::path& folder, const fs::path& planted) {
  std::vector<fs::path> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path() == planted) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What the check knows of the tree as a whole.
struct Tree {
  fs::path root;
  fs::path normalRoot;                               // root, lexically normal, no trailing separator
  fs::path planted;                                  // left out
  std::map<std::string, std::string> moduleHeaders;  // as included -> deliverable
  std::set<std::string> headerNames;                 // file names of the tree's own headers
};

fs::path NormalFolder(const fs::path& folder) {
  const fs::path normal = folder.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

Tree ReadTree(const fs::path& root) {
  Tree tree{root, NormalFolder(root), root / "platform" / kPlantedTrees, HeaderOwners(root / "modules"), {}};
  for (const char* part : {"modules", "platform"}) {
    for (const auto& file : FilesBelow(root / part, tree.planted)) {
      if (IsHeader(file)) tree.headerNames.insert(file.filename().string());
    }
  }
  return tree;
}

// A Qt header, unless it has a lower-case name that one of the tree's own
// headers has ("qiv.h" looks like one of Qt's).
bool IncludesQt(const Tree& tree, const std::string& included) {
  static const std::regex lowerCase(kLowerCaseQtHeader);
  if (!IsQtInclude(included)) return false;
  return !(std::regex_match(included, lowerCase) && tree.headerNames.count(included) != 0);
}

// Where a quoted include lands when looked for beside the including file,
// as the compiler looks first, its `..` resolved. A file found there is the
// header the compiler takes, whatever the include paths hold.
struct Beside {
  bool found = false;       // a file of the tree is there
  bool leavesTree = false;  // the path climbs out of the tree
  fs::path file;            // relative to the tree's root, when in it
};

Beside LookBeside(const Tree& tree, const fs::path& includer, const Include& include) {
  if (!include.quoted) return {};
  const fs::path target = (includer.parent_path() / include.name).lexically_normal();
  const fs::path inTree = target.lexically_relative(tree.normalRoot);
  if (inTree.empty() || *inTree.begin() == "..") return {false, true, {}};
  return {fs::is_regular_file(target), false, inTree};
}

// The deliverable whose folder under modules/ holds a file of the tree, and
// whether the file is one it shares: a header of one of its include/
// folders, not of its tests. No deliverable for a file outside modules/.
struct Holder {
  std::string deliverable;
  bool shared = false;
};

Holder HolderOf(const fs::path& inTree) {
  const std::vector<fs::path> parts(inTree.begin(), inTree.end());
  if (parts.size() < 3 || parts[0] != "modules") return {};
  Holder holder{parts[1].string(), false};
  for (size_t i = 2; i + 1 < parts.size(); ++i) {
    if (parts[i] == "tests") break;
    if (parts[i] == "include") {
      holder.shared = true;
      break;
    }
  }
  return holder;
}

// An include found beside its file, as a finding names it: its line, the
// header as written and the file it reaches.
std::string IncludedBeside(const Include& include, const Beside& beside) {
  return "line " + std::to_string(include.line) + " includes \"" + include.name + "\" (" +
         beside.file.generic_string() + ")";
}

// True, with the finding, for an include whose path leaves the tree: no
// header of the suite lies there.
bool LeavesTree(const Include& include, const Beside& beside, const std::string& where,
                std::vector<Violation>* violations) {
  if (!beside.leavesTree) return false;
  violations->push_back({where, "line " + std::to_string(include.line) + " includes \"" + include.name +
                                    "\", a path that leaves the tree"});
  return true;
}

// An include that the compiler finds beside the including file of `self`:
// another deliverable's private header is out of reach, its shared headers
// as far as `self` may use it.
void CheckBeside(const Include& include, const Beside& beside, const std::string& where, const Deliverable& self,
                 const std::vector<Deliverable>& deliverables, std::vector<Violation>* violations) {
  const Holder holder = HolderOf(beside.file);
  if (holder.deliverable.empty() || holder.deliverable == self.name) return;
  if (!holder.shared) {
    violations->push_back({where, IncludedBeside(include, beside) + ", a private header of " + holder.deliverable +
                                      ": a deliverable shares only the headers of its include/ folders"});
    return;
  }
  const Use used = IncludedDeliverable(holder.deliverable, include.name, deliverables);
  if (!MayUse(self, used)) {
    violations->push_back({where, IncludedBeside(include, beside) + " of " + holder.deliverable + Forbidden(self, used)});
  }
}

void CheckModule(const Tree& tree, const fs::path& folder, const Deliverable& self,
                 const std::vector<Deliverable>& deliverables, std::vector<Violation>* violations) {
  for (const auto& file : FilesBelow(folder, tree.planted)) {
    const std::string where = Relative(file, tree.root);
    if (file.filename() == "CMakeLists.txt") {
      for (const auto& argument : LinkArguments(file)) {
        if (IsQtLinkArgument(argument)) {
          violations->push_back({where, "links " + argument + ": Qt stays inside the platform layer"});
          continue;
        }
        const Use used = NamedDeliverable(argument, deliverables);
        if (!used.deliverable.empty() && !MayUse(self, used)) {
          violations->push_back({where, "links " + argument + Forbidden(self, used)});
        }
      }
      continue;
    }
    if (!IsSourceFile(file)) continue;
    if (self.kind != DeliverableKind::ControlModule) {
      for (const auto& dispid : DefinedDispids(file)) {
        violations->push_back({where, "defines the DISPID " + dispid + " of its own: " + self.name +
                                          " takes the DISPIDs of the controls it hosts from their ids headers"});
      }
    }
    for (const auto& include : Includes(file)) {
      const std::string& included = include.name;
      if (IncludesQt(tree, included)) {
        violations->push_back({where, "includes the Qt header <" + included + ">"});
        continue;
      }
      const Beside beside = LookBeside(tree, file, include);
      if (LeavesTree(include, beside, where, violations)) continue;
      if (beside.found) {
        CheckBeside(include, beside, where, self, deliverables, violations);
        continue;
      }
      const auto owner = tree.moduleHeaders.find(included);
      if (owner == tree.moduleHeaders.end()) continue;
      const Use used = IncludedDeliverable(owner->second, included, deliverables);
      if (!MayUse(self, used)) {
        violations->push_back({where, "includes " + included + " of " + owner->second + Forbidden(self, used)});
      }
    }
  }
}

void CheckPlatformLibrary(const Tree& tree, const fs::path& folder, const PlatformLibrary& self,
                          const std::vector<Deliverable>& deliverables, std::vector<Violation>* violations) {
  const std::string noQt = ": " + self.name + " is not among the platform libraries that may use Qt";
  const std::string noModule = ": the platform layer uses no module";
  for (const auto& file : FilesBelow(folder, tree.planted)) {
    const std::string where = Relative(file, tree.root);
    if (file.filename() == "CMakeLists.txt") {
      for (const auto& argument : LinkArguments(file)) {
        if (IsQtLinkArgument(argument) && !self.mayUseQt) {
          violations->push_back({where, "links " + argument + noQt});
          continue;
        }
        const Use used = NamedDeliverable(argument, deliverables);
        if (!used.deliverable.empty()) {
          violations->push_back({where, "links " + argument + " of the module " + used.deliverable + noModule});
        }
      }
      continue;
    }
    if (!IsSourceFile(file)) continue;
    for (const auto& include : Includes(file)) {
      const std::string& included = include.name;
      if (IncludesQt(tree, included)) {
        if (!self.mayUseQt) violations->push_back({where, "includes the Qt header <" + included + ">" + noQt});
        continue;
      }
      const Beside beside = LookBeside(tree, file, include);
      if (LeavesTree(include, beside, where, violations)) continue;
      if (beside.found) {
        const Holder holder = HolderOf(beside.file);
        if (!holder.deliverable.empty()) {
          violations->push_back({where, IncludedBeside(include, beside) + " of the module " + holder.deliverable +
                                            noModule});
        }
        continue;
      }
      const auto owner = tree.moduleHeaders.find(included);
      if (owner != tree.moduleHeaders.end()) {
        violations->push_back({where, "includes " + included + " of the module " + owner->second + noModule});
      }
    }
  }
}

// The folders directly below a folder, in order.
std::vector<fs::path> FoldersOf(const fs::path& folder) {
  std::vector<fs::path> folders;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

// The parts of a deliverable in the order of their layers: the PARTS of the
// suite_deliverable command in its CMakeLists.txt, comments taken out. None
// for a deliverable of a single part.
std::vector<std::string> PartsInOrder(const fs::path& cmakeLists) {
  const std::string all = CMakeText(cmakeLists);
  static const std::regex command(R"(suite_deliverable\s*\(([^)]*)\))");
  static const std::regex keyword("^[A-Z_]+$");
  std::smatch match;
  std::vector<std::string> parts;
  if (!std::regex_search(all, match, command)) return parts;
  std::istringstream words(match[1].str());
  std::string word;
  bool inParts = false;
  while (words >> word) {
    if (std::regex_match(word, keyword)) {
      inParts = word == "PARTS";
    } else if (inParts) {
      parts.push_back(word);
    }
  }
  return parts;
}

// A deliverable made of parts keeps their order: the sources, headers and
// resources of a part include no header (exported or private) of a part
// listed after it. A part's tests may drive the whole deliverable and are
// not held to the order.
void CheckPartOrder(const Tree& tree, const fs::path& folder, std::vector<Violation>* violations) {
  const std::vector<std::string> parts = PartsInOrder(folder / "CMakeLists.txt");
  if (parts.size() < 2) return;
  // Header as included -> position of the part that holds it.
  std::map<std::string, size_t> headerPart;
  std::error_code error;
  for (size_t i = 0; i < parts.size(); ++i) {
    for (const char* kind : {"include", "src"}) {
      const fs::path headers = folder / parts[i] / kind;
      for (auto it = fs::recursive_directory_iterator(headers, error); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file() && IsHeader(it->path())) headerPart[Relative(it->path(), headers)] = i;
      }
    }
  }
  const std::string deliverable = folder.filename().string();
  for (size_t i = 0; i < parts.size(); ++i) {
    for (const auto& file : FilesBelow(folder / parts[i], tree.planted)) {
      const std::string inPart = Relative(file, folder / parts[i]);
      if (inPart.rfind("tests/", 0) == 0 || !IsSourceFile(file)) continue;
      for (const auto& include : Includes(file)) {
        const std::string later = ", which comes after " + parts[i];
        const Beside beside = LookBeside(tree, file, include);
        if (beside.found) {
          // Found beside the file: the part whose folder holds it.
          const std::vector<fs::path> names(beside.file.begin(), beside.file.end());
          if (names.size() < 4 || names[0] != "modules" || names[1] != deliverable) continue;
          const auto part = std::find(parts.begin(), parts.end(), names[2].string());
          if (part == parts.end() || static_cast<size_t>(part - parts.begin()) <= i) continue;
          violations->push_back({Relative(file, tree.root), IncludedBeside(include, beside) + " of " + deliverable +
                                                                "'s part " + *part + later});
          continue;
        }
        const auto owner = headerPart.find(include.name);
        if (owner == headerPart.end() || owner->second <= i) continue;
        violations->push_back({Relative(file, tree.root), "includes " + include.name + " of " + deliverable +
                                                              "'s part " + parts[owner->second] + later});
      }
    }
  }
}

}  // namespace

std::vector<Violation> CheckSourceTree(const fs::path& root, const std::vector<Deliverable>& deliverables,
                                       const std::vector<PlatformLibrary>& platformLibraries) {
  std::vector<Violation> violations;
  const Tree tree = ReadTree(root);
  for (const auto& folder : FoldersOf(root / "modules")) {
    const Deliverable* self = Find(deliverables, folder.filename().string());
    if (!self) {
      violations.push_back({Relative(folder, root), "is not a known deliverable (add it to cmake/SuiteDeliverables.cmake)"});
      continue;
    }
    CheckModule(tree, folder, *self, deliverables, &violations);
    CheckPartOrder(tree, folder, &violations);
  }
  for (const auto& folder : FoldersOf(root / "platform")) {
    const PlatformLibrary* self = Find(platformLibraries, folder.filename().string());
    if (!self) {
      violations.push_back(
          {Relative(folder, root), "is not a known platform library (add it to the layering table)"});
      continue;
    }
    CheckPlatformLibrary(tree, folder, *self, deliverables, &violations);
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

// The DT_NEEDED entries of a shared library or program, by readelf; false
// when it cannot be read.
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

// Where the build puts a deliverable, relative to the build tree.
std::string BuiltFile(const Deliverable& d) {
  const std::string file = d.kind == DeliverableKind::Program ? d.name : "lib" + d.name + ".so";
  return "modules/" + d.name + "/" + file;
}

}  // namespace

std::vector<Violation> CheckBuiltDeliverables(const fs::path& build, const fs::path& source,
                                              const std::vector<Deliverable>& deliverables,
                                              std::vector<std::string>* checked) {
  std::vector<Violation> violations;
  for (const auto& d : deliverables) {
    if (!fs::is_directory(source / "modules" / d.name)) continue;  // planned, not written yet
    const std::string where = BuiltFile(d);
    if (!fs::exists(build / where)) {
      violations.push_back({where, "was not built: build " + d.name + " (or the whole preset) first"});
      continue;
    }
    std::vector<std::string> needed;
    if (!NeededLibraries(build / where, &needed)) {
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
