// The layering of the suite's deliverables and of the platform layer, as a
// check over a source tree and a build tree.
//
// Rules:
// - No file under modules/, the tests included, includes a Qt header, nor a
//   header that shows the platform layer in Qt's terms (a *_qt.h bridge
//   header), and no CMake file there links a bridge target (*_bridge) or a
//   Qt target (Qt6::...): Qt is the platform layer's business.
// - A deliverable includes the headers of, and links against, only itself and
//   the deliverables its layer allows (KnownDeliverables); a control
//   module is created by its class id, never linked. What a deliverable may
//   know of a control module is its interface: its ids headers (the *_ids.h
//   of its include/ folders: class ids, DISPIDs) and its <name>_interface
//   target, and only of the control modules its row names for that.
// - Only a control module defines DISPIDs (in its ids headers): a
//   deliverable that hosts controls takes theirs from those headers and
//   defines none of its own.
// - A deliverable made of parts (the PARTS of its suite_deliverable, in the
//   order of their layers) keeps them in that order: no source, header or
//   resource of a part includes a header of a part listed after it (a part's
//   tests may reach them all).
// - A quoted include is looked for beside the including file first, its
//   `..` resolved, as the compiler looks: a header found there belongs to
//   the deliverable (and the part) whose folder holds it, whatever its name.
//   Another deliverable's private headers (those outside its include/
//   folders: src/, a part's src/, tests/) are out of every deliverable's
//   reach, and no include's path leaves the tree.
// - Under platform/, only the libraries of KnownPlatformLibraries() that may
//   use Qt include Qt headers or link bridges and Qt targets, and no
//   platform library includes a module's header or links a module.
// - Every deliverable of the source tree was built, and its built library
//   needs (DT_NEEDED) no Qt or OpenGL library and no library of a
//   deliverable it may not link.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

enum class DeliverableKind {
  Library,        // lib<name>.so, linked by its clients
  ControlModule,  // lib<name>.so, loaded by class id, linked by nobody
  Program,        // <name>, an executable
};

struct Deliverable {
  std::string name;
  DeliverableKind kind = DeliverableKind::Library;
  std::set<std::string> mayUse;  // deliverables it may include and link
  // Control modules whose interface (include/ headers, <name>_interface) it
  // may use; the module itself stays out of reach.
  std::set<std::string> mayUseInterfaceOf = {};
};

// The deliverables with what each may use: the build's list of them
// (cmake/SuiteDeliverables.cmake).
const std::vector<Deliverable>& KnownDeliverables();

struct PlatformLibrary {
  std::string name;  // its folder under platform/
  bool mayUseQt = false;
};

// The folders of the platform layer, and which of them may use Qt.
const std::vector<PlatformLibrary>& KnownPlatformLibraries();

struct Violation {
  std::string where;  // file (relative to the tree's root) or library
  std::string what;   // the rule broken, in words
  bool operator<(const Violation& other) const {
    return where != other.where ? where < other.where : what < other.what;
  }
  bool operator==(const Violation& other) const = default;
};

// True for an include name that is Qt's (<QWidget>, <QtWidgets>,
// <QtCore/qglobal.h>, <qwidget.h>) or a platform bridge to Qt (*_qt.h).
bool IsQtInclude(const std::string& included);

// True for a CMake link argument that brings Qt: a Qt target (Qt6::Gui) or a
// bridge target of the platform layer (pf_ui_bridge).
bool IsQtLinkArgument(const std::string& argument);

// Every include and CMake link under <root>/modules/ and <root>/platform/
// that breaks a rule. The planted trees of this check's own fixtures
// (platform/layering/fixtures) are not part of the tree.
std::vector<Violation> CheckSourceTree(const std::filesystem::path& root,
                                       const std::vector<Deliverable>& deliverables,
                                       const std::vector<PlatformLibrary>& platformLibraries);

// Every deliverable with a folder under <source>/modules/ whose file the
// build tree <build> lacks, and every needed library of the built ones that
// breaks a rule (read with readelf). Sets `checked` to the files read.
std::vector<Violation> CheckBuiltDeliverables(const std::filesystem::path& build,
                                              const std::filesystem::path& source,
                                              const std::vector<Deliverable>& deliverables,
                                              std::vector<std::string>* checked);

}  // namespace layering
