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

std::string Describe(const std::vector<Violation>& violations) {
  std::string text;
  for (const auto& v : violations) text += "  " + v.where + ": " + v.what + "\n";
  return text;
}

TEST(Layering, TheProjectsModulesKeepTheirLayers) {
  const auto violations = layering::CheckSourceTree(SUITE_SOURCE_ROOT, layering::KnownDeliverables());
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

TEST(Layering, TheBuiltLibrariesNeedNeitherQtNorALibraryTheirLayerForbids) {
  std::vector<std::string> checked;
  const auto violations = layering::CheckBuiltLibraries(SUITE_BINARY_DIR, layering::KnownDeliverables(), &checked);
  EXPECT_TRUE(violations.empty()) << Describe(violations);
  // The libraries this test is built after are read, so the check is not
  // vacuous (the others are read where the build made them).
  for (const char* library : {"modules/huekit/libhuekit.so", "modules/basekit/libbasekit.so",
                              "modules/scsilink/libscsilink.so", "modules/plexor/libplexor.so"}) {
    EXPECT_NE(std::find(checked.begin(), checked.end(), library), checked.end()) << library << " was not checked";
  }
}

TEST(Layering, PlantedFaultsInAFixtureTreeAreFound) {
  const auto violations =
      layering::CheckSourceTree(fs::path(SUITE_LAYERING_FIXTURES) / "planted", layering::KnownDeliverables());
  const std::vector<Violation> expected = {
      {"modules/basekit/tests/window_support.cpp", "includes the Qt header <pf/ui_qt.h>"},
      {"modules/huekit/src/colours.cpp", "includes plexor_window.h of plexor, which huekit may not use"},
      {"modules/huekit/src/planted_widget.cpp", "includes the Qt header <QWidget>"},
      {"modules/mystery", "is not a known deliverable (add it to the layering table)"},
      {"modules/rastra/CMakeLists.txt", "links viewpane_objects, which rastra may not use"},
  };
  EXPECT_EQ(violations, expected) << Describe(violations);
}

TEST(Layering, QtIncludesAreToldFromLookalikes) {
  struct Case {
    const char* included;
    bool qt;
  };
  const Case cases[] = {
      {"QWidget", true},       {"QtWidgets/QWidget", true}, {"QtCore/qglobal.h", true}, {"pf/ui_qt.h", true},
      {"pf/gdi_qt.h", true},   {"Query.h", false},          {"QueueTraits", false},     {"pf/ui.h", false},
      {"qiv_frame.h", false},  {"pf/gdi.h", false},
  };
  for (const auto& c : cases) EXPECT_EQ(layering::IsQtInclude(c.included), c.qt) << c.included;
}

TEST(Layering, ALibraryThatNeedsQtIsFound) {
  // A build folder whose "basekit" is really the window layer, which needs Qt.
  const fs::path build = fs::path(std::getenv("TMPDIR")) / "planted-build";
  fs::create_directories(build / "modules" / "basekit");
  fs::copy_file(SUITE_WINDOW_LAYER_FILE, build / "modules" / "basekit" / "libbasekit.so",
                fs::copy_options::overwrite_existing);
  std::vector<std::string> checked;
  const auto violations = layering::CheckBuiltLibraries(build, layering::KnownDeliverables(), &checked);
  ASSERT_EQ(checked, std::vector<std::string>{"modules/basekit/libbasekit.so"});
  bool qtFound = false;
  for (const auto& v : violations) qtFound |= v.what.rfind("needs libQt6", 0) == 0;
  EXPECT_TRUE(qtFound) << Describe(violations);
}

TEST(Layering, NoDeliverableMayUseAControlModule) {
  for (const auto& user : layering::KnownDeliverables()) {
    for (const auto& used : layering::KnownDeliverables()) {
      if (used.controlModule) {
        EXPECT_EQ(user.mayUse.count(used.name), 0u) << user.name << " uses " << used.name;
      }
    }
  }
}

}  // namespace
