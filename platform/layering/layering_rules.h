// The layering of the suite's deliverables, as a check over a source tree and
// a build tree.
//
// Rules:
// - No file under modules/ includes a Qt header, nor a bridge header of the
//   platform layer that shows it in Qt's terms (pf/gdi_qt.h, pf/ui_qt.h): Qt
//   is the platform layer's business.
// - A deliverable includes the headers of, and links against, only itself and
//   the deliverables its layer allows (kAllowedDependencies); a control
//   module is created by its class id, never linked.
// - A built library of a deliverable needs (DT_NEEDED) no Qt or OpenGL
//   library and no library of a deliverable it may not link.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

struct Deliverable {
  std::string name;
  bool controlModule = false;          // loaded by class id, linked by nobody
  std::set<std::string> mayUse;        // deliverables it may include and link
};

// Today's and the planned deliverables with what each may use.
const std::vector<Deliverable>& KnownDeliverables();

struct Violation {
  std::string where;  // file (relative to the tree's root) or library
  std::string what;   // the rule broken, in words
  bool operator<(const Violation& other) const {
    return where != other.where ? where < other.where : what < other.what;
  }
  bool operator==(const Violation& other) const = default;
};

// True for an include name that is Qt's or a platform bridge to Qt.
bool IsQtInclude(const std::string& included);

// Every include and CMake link under <root>/modules/ that breaks a rule.
std::vector<Violation> CheckSourceTree(const std::filesystem::path& root,
                                       const std::vector<Deliverable>& deliverables);

// Every needed library of the deliverables' built libraries under <build>/modules/
// that breaks a rule (read with readelf). Sets `checked` to the libraries read.
std::vector<Violation> CheckBuiltLibraries(const std::filesystem::path& build,
                                           const std::vector<Deliverable>& deliverables,
                                           std::vector<std::string>* checked);

}  // namespace layering
