// The layering of the suite, checked on the project's own tree and build, and
// on a fixture tree with planted faults that the check must find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layering_rules.h"

namespace fs = std::filesystem;
using layering::Violation;

namespace {

// Joins the violations into one indented line each, as "  where: what". The tests stream it into
// their assertions, so a failure shows what was found; an empty list gives an empty string.
std::string Describe(const std::vector<Violation>& violations) {
  std::string text;
  for (const auto& v : violations) text += "  " + v.where + ": " + v.what + "\n";
  return text;
}

// Runs the check on the real source tree with the real tables. A new folder under modules/ or
// platform/ therefore needs its row in the matching table, or it is itself reported as a
// violation, as the planted tree shows with mystery and sound.
TEST(Layering, TheProjectsModulesAndPlatformKeepTheirLayers) {
  const auto violations = layering::CheckSourceTree(SUITE_SOURCE_ROOT, layering::KnownDeliverables(),
                                                    layering::KnownPlatformLibraries());
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

TEST(Layering, EveryDeliverableWasBuiltAndNeedsNeitherQtNorALibraryItsLayerForbids) {
  std::vector<std::string> checked;
  const auto violations =
      layering::CheckBuiltDeliverables(SUITE_BINARY_DIR, SUITE_SOURCE_ROOT, layering::KnownDeliverables(), &checked);
  // EXPECT rather than ASSERT, so that the loop below still runs and names the unread deliverables
  // even when violations were found.
  EXPECT_TRUE(violations.empty()) << Describe(violations);
  // Every deliverable of the source tree was read: none was passed over.
  for (const auto& folder : fs::directory_iterator(fs::path(SUITE_SOURCE_ROOT) / "modules")) {
    // A plain file lying directly in modules/ is no deliverable; only folders must have a
    // counterpart among the files read.
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    const auto read = std::find_if(checked.begin(), checked.end(), [&](const std::string& file) {
      // rfind with position 0 can match only at the start, so this is a prefix test. The closing
      // slash keeps names apart: without it the folder "scan" would be satisfied by a file under
      // "modules/scanner/".
      return file.rfind("modules/" + name + "/", 0) == 0;
    });
    EXPECT_NE(read, checked.end()) << name << " was not checked";
  }
}

// The fixture tree is judged by the real tables, not by tables of its own. Changing what a
// deliverable may use, or the order of scan's parts, can therefore change the list expected here.
TEST(Layering, PlantedFaultsInAFixtureTreeAreFound) {
  const auto violations = layering::CheckSourceTree(fs::path(SUITE_LAYERING_FIXTURES) / "planted",
                                                    layering::KnownDeliverables(), layering::KnownPlatformLibraries());
  // Endings shared by several messages below. The text before them names the offender: "links
  // pf_ui_bridge: kernel" + noQt makes one full sentence.
  const std::string noQt = " is not among the platform libraries that may use Qt";
  const std::string noModule = ": the platform layer uses no module";
  // The whole list is compared element by element, so a missing, an additional or a misplaced
  // violation fails. Entries stand in the order of Violation's operator<, by where and then by
  // what, compared as plain characters: "links Qt6::Widgets" precedes "links pf_ui_bridge" because
  // capitals sort before small letters. A new planted fault must be entered at its sorted place.
  const std::vector<Violation> expected = {
      {"modules/basekit/CMakeLists.txt", "links Qt6::Widgets: Qt stays inside the platform layer"},
      {"modules/basekit/CMakeLists.txt", "links pf_ui_bridge: Qt stays inside the platform layer"},
      {"modules/basekit/tests/window_support.cpp", "includes the Qt header <pf/ui_qt.h>"},
      {"modules/huekit/src/colours.cpp", "includes plexor_window.h of plexor, which huekit may not use"},
      {"modules/huekit/src/planted_umbrella.cpp", "includes the Qt header <QtWidgets>"},
      {"modules/huekit/src/planted_umbrella.cpp", "includes the Qt header <qwidget.h>"},
      {"modules/huekit/src/planted_widget.cpp", "includes the Qt header <QWidget>"},
      {"modules/mystery", "is not a known deliverable (add it to cmake/SuiteDeliverables.cmake)"},
      {"modules/panelwraps/CMakeLists.txt",
       "links panelhost, the control module panelhost itself, of which panelwraps may use only the interface"},
      {"modules/qiv/src/wrappers/scan_wrapper.cpp",
       "defines the DISPID ScanEvents of its own: qiv takes the DISPIDs of the controls it hosts from their ids "
       "headers"},
      {"modules/qiv/src/wrappers/scan_wrapper.cpp",
       "defines the DISPID kDoScan of its own: qiv takes the DISPIDs of the controls it hosts from their ids headers"},
      {"modules/qiv/src/wrappers/scan_wrapper.cpp",
       "includes scan_ctrl.h of scan, the control module scan itself, of which qiv may use only the interface"},
      {"modules/rastra/CMakeLists.txt", "links panelhost_interface, which rastra may not use"},
      {"modules/rastra/CMakeLists.txt", "links viewpane_objects, which rastra may not use"},
      {"modules/rastra/src/histogram_host.cpp", "includes panelhost_ids.h of panelhost, which rastra may not use"},
      {"modules/scan/machine/src/planted_early_part.cpp",
       "includes planted_road_pass.h of scan's part road, which comes after machine"},
      {"platform/afx/CMakeLists.txt", "links rastra of the module rastra" + noModule},
      {"platform/kernel/CMakeLists.txt", "links pf_ui_bridge: kernel" + noQt},
      {"platform/kernel/src/planted_timer.cpp", "includes the Qt header <QTimer>: kernel" + noQt},
      {"platform/sound", "is not a known platform library (add it to the layering table)"},
      {"platform/ui/src/planted_settings.cpp", "includes basekit_ini.h of the module basekit" + noModule},
  };
  EXPECT_EQ(violations, expected) << Describe(violations);
}

TEST(Layering, QuotedIncludesAreFollowedFromTheirFileToTheFolderThatHoldsThem) {
  // Every include of this tree names its header by a path from the including
  // file's folder, which the compiler tries before the include paths.
  const auto violations = layering::CheckSourceTree(fs::path(SUITE_LAYERING_FIXTURES) / "relative",
                                                    layering::KnownDeliverables(), layering::KnownPlatformLibraries());
  const std::vector<Violation> expected = {
      {"modules/plexor/src/planted_private_reach.cpp",
       "line 5 includes \"../../basekit/src/planted_ini_cache.h\" (modules/basekit/src/planted_ini_cache.h), a "
       "private header of basekit: a deliverable shares only the headers of its include/ folders"},
      {"modules/qiv/tests/planted_relative_roads.cpp",
       "line 10 includes \"../../scan/control/include/scan_ctrl.h\" (modules/scan/control/include/scan_ctrl.h) of "
       "scan, the control module scan itself, of which qiv may use only the interface"},
      {"modules/qiv/tests/planted_relative_roads.cpp", "line 11 includes \"../../../../planted_outside.h\", a path "
                                                       "that leaves the tree"},
      {"modules/qiv/tests/planted_relative_roads.cpp",
       "line 8 includes \"../../scan/road/src/planted_read_pipe.h\" (modules/scan/road/src/planted_read_pipe.h), a "
       "private header of scan: a deliverable shares only the headers of its include/ folders"},
      {"modules/qiv/tests/planted_relative_roads.cpp",
       "line 9 includes \"../../scan/machine/tests/planted_bus_fixture.h\" "
       "(modules/scan/machine/tests/planted_bus_fixture.h), a private header of scan: a deliverable shares only the "
       "headers of its include/ folders"},
      {"modules/scan/machine/src/planted_relative_part.cpp",
       "line 3 includes \"../../road/src/planted_read_pipe.h\" (modules/scan/road/src/planted_read_pipe.h) of scan's "
       "part road, which comes after machine"},
      {"platform/kernel/src/planted_relative_module.cpp",
       "line 3 includes \"../../../modules/basekit/include/basekit_ini.h\" (modules/basekit/include/basekit_ini.h) of "
       "the module basekit: the platform layer uses no module"},
  };
  EXPECT_EQ(violations, expected) << Describe(violations);
}

TEST(Layering, QtIncludesAreToldFromLookalikes) {
  struct Case {
    const char* included;
    bool qt;
  };
  // The false rows are near misses. "Qty" starts with Qt but goes on in a small letter,
  // "qiv_frame.h" and "quality_dialog.h" start with a small q as "qwidget.h" does, and
  // "rastra_qtable.h" has "_qt" without ending in "_qt.h". "window_picture.h" differs from its
  // bridge header by that ending alone.
  const Case cases[] = {
      {"QWidget", true},          {"QtWidgets/QWidget", true},   {"QtCore/qglobal.h", true},
      {"QtWidgets", true},        {"QtGui", true},               {"QtCore", true},
      {"qwidget.h", true},        {"qglobal.h", true},           {"pf/ui_qt.h", true},
      {"pf/gdi_qt.h", true},      {"pf/menu_qt.h", true},        {"window_picture_qt.h", true},
      {"Query.h", false},         {"QueueTraits", false},        {"Qty", false},
      {"pf/ui.h", false},         {"qiv_frame.h", false},        {"pf/gdi.h", false},
      {"window_picture.h", false}, {"quality_dialog.h", false},  {"rastra_qtable.h", false},
  };
  // Streams the name because all rows share this one assertion; a failure would otherwise not tell
  // which row it came from.
  for (const auto& c : cases) EXPECT_EQ(layering::IsQtInclude(c.included), c.qt) << c.included;
}

TEST(Layering, QtLinkArgumentsAreToldFromLookalikes) {
  struct Case {
    const char* argument;
    bool qt;
  };
  // "bridge_tests" has the word at the front, where only the ending "_bridge" counts; "QtyCounter"
  // starts with Qt but has no "::", and "JPEG::JPEG" has a "::" but another package in front of
  // it.
  const Case cases[] = {
      {"Qt6::Widgets", true}, {"Qt6::Gui", true},     {"Qt::Core", true},        {"pf_ui_bridge", true},
      {"pf_gdi_bridge", true}, {"pf_ui", false},      {"suite_window_pictures", false},
      {"bridge_tests", false}, {"QtyCounter", false}, {"JPEG::JPEG", false},
  };
  for (const auto& c : cases) EXPECT_EQ(layering::IsQtLinkArgument(c.argument), c.qt) << c.argument;
}

TEST(Layering, ADeliverableNotBuiltOrNeedingQtIsFound) {
  // The fixture tree has huekit, basekit and the control module panelhost.
  // The build folder lacks huekit, its "basekit" is really the window layer,
  // which needs Qt, and its panelhost is really huekit, which needs no more
  // than a control module may.
  const fs::path build = fs::path(std::getenv("TMPDIR")) / "planted-build";
  // copy_file does not create missing folders, so both must exist before the copies. Folders left
  // by an earlier run are no error here.
  fs::create_directories(build / "modules" / "basekit");
  fs::create_directories(build / "modules" / "panelhost");
  // overwrite_existing lets the test run again over the same folder; without it copy_file throws
  // when the target is already there.
  fs::copy_file(SUITE_WINDOW_LAYER_FILE, build / "modules" / "basekit" / "libbasekit.so",
                fs::copy_options::overwrite_existing);
  fs::copy_file(SUITE_HUEKIT_FILE, build / "modules" / "panelhost" / "libpanelhost.so",
                fs::copy_options::overwrite_existing);
  std::vector<std::string> checked;
  // The source tree passed here decides what must have been built: only the folders under its
  // modules/ are looked for, so the other rows of the table are not reported as missing.
  const auto violations = layering::CheckBuiltDeliverables(build, fs::path(SUITE_LAYERING_FIXTURES) / "built",
                                                           layering::KnownDeliverables(), &checked);
  // The missing huekit leaves no entry, since only files actually read are listed. The outer
  // parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(checked, (std::vector<std::string>{"modules/basekit/libbasekit.so", "modules/panelhost/libpanelhost.so"}));
  const Violation notBuilt{"modules/huekit/libhuekit.so", "was not built: build huekit (or the whole preset) first"};
  EXPECT_NE(std::find(violations.begin(), violations.end(), notBuilt), violations.end()) << Describe(violations);
  // Counts the Qt findings instead of comparing a fixed list, because which Qt libraries the
  // window layer needs is not this test's concern.
  int qt = 0;
  for (const auto& v : violations) {
    if (v == notBuilt) continue;
    // Every violation besides the missing huekit must belong to the false basekit. This is also
    // what proves that panelhost passes: a finding against it would fail here.
    EXPECT_EQ(v.where, "modules/basekit/libbasekit.so") << Describe(violations);
    EXPECT_EQ(v.what.rfind("needs libQt6", 0), 0u) << Describe(violations);
    ++qt;
  }
  // Without this the loop would pass unnoticed if the missing huekit were the only violation
  // found.
  EXPECT_GT(qt, 0) << "the Qt the window layer needs was not found\n" << Describe(violations);
}

// Checks the table itself, without reading a tree, so a wrong row is caught even if no source file
// makes use of it yet.
TEST(Layering, NoDeliverableMayUseAControlModuleOnlyItsInterface) {
  const auto& deliverables = layering::KnownDeliverables();
  for (const auto& user : deliverables) {
    for (const auto& used : deliverables) {
      if (used.kind == layering::DeliverableKind::ControlModule) {
        // The pairs include a deliverable with itself, so a control module may not list its own
        // name in mayUse either.
        EXPECT_EQ(user.mayUse.count(used.name), 0u) << user.name << " uses " << used.name;
      }
    }
    // An interface apart from its module is a control module's alone: a
    // library's interface brings the library.
    for (const auto& name : user.mayUseInterfaceOf) {
      const auto used = std::find_if(deliverables.begin(), deliverables.end(),
                                     [&](const layering::Deliverable& d) { return d.name == name; });
      // ASSERT, because the next line dereferences the iterator, which must not be end(). It
      // leaves the test at the first unknown name, so later rows are then not checked.
      ASSERT_NE(used, deliverables.end()) << user.name << " names the interface of " << name << ", no deliverable";
      EXPECT_EQ(used->kind, layering::DeliverableKind::ControlModule) << user.name << " names the interface of " << name;
    }
  }
}

}  // namespace
