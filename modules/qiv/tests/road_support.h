// What qiv's road tests share: the program started as its own process with
// a registry, a temp folder and a current folder of the test's own, the
// control modules of the build registered in that registry beforehand and
// the ASPI layer pointed at a simulated SCSI bus with one scanner, so the
// views find the controls they host and the scanner they talk to.
#pragma once

#include <string>

#include "control_test_support.h"
#include "qiv_settings_fixture.h"

namespace qiv_road {

// The built program.
std::string ProgramPath();

// Registers the fake controls, then every control module the build lists,
// in the test's registry: the built modules play their controls, the fakes
// the controls not built yet.
void RegisterBuiltControls();
// Registers the one control module lib`name`.so that the build lists.
void RegisterBuiltControl(const std::string& name);

class RoadTest : public qiv_test::SettingsTest {
 protected:
  // Registers every control module the build lists and writes the bus.
  void SetUp() override;

  // "NAME='value' ..." for the program: its temp folder, the snapshot
  // folder, the simulated bus and a shared SCSI table of this test's own.
  std::string ProgramEnvironment() const;
  // Where the program saves a picture of each top-level window it paints.
  std::string Snapshots() const { return WorkFolder() + "/../snapshots"; }
  std::string TempFolder() const { return WorkFolder() + "/../tmp"; }

  // Exit status 0 and no sanitizer report in the program's output.
  static void ExpectCleanExit(const control_test::CommandResult& run);
  // Whether the stored toolbar layout shows the bar `id` (the program
  // writes it when it closes); nothing stored fails the test.
  static bool BarShownAtExit(unsigned id);
};

}  // namespace qiv_road
