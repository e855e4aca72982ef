#include "road_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "pf/afxbars.h"
#include "registration_cache.h"

namespace qiv_road {

namespace {

// The list of control modules the build writes, one path a line.
const std::string kControlModuleList = std::string(SUITE_BINARY_DIR) + "/control_modules.txt";
constexpr char kBarStateKey[] = "Software\\Bxl\\Qiv\\ZQT\\BarState";
// One adapter with a colour scanner of the newest generation at target 3.
constexpr char kBusConfiguration[] = "adapter 0 sparrow\nscanner 0:3 preset=gen4-colour\n";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::string ProgramPath() { return std::string(SUITE_BINARY_DIR) + "/modules/qiv/qiv"; }

void RegisterBuiltControls() {
  std::ifstream list(kControlModuleList);
  ASSERT_TRUE(list) << kControlModuleList << " is missing: configure the build again";
  // The fakes first: the build's own modules then take over every class
  // they make, and the fakes play only the controls not built yet.
  const control_test::CommandResult fakes = control_test::RegisterWithRegcontrol(Quoted(QIV_FAKE_CONTROLS));
  ASSERT_EQ(fakes.status, 0) << fakes.output;
  std::string modules;
  for (std::string line; std::getline(list, line);) {
    if (line.empty()) continue;
    ASSERT_TRUE(std::filesystem::exists(line)) << "the control module " << line << " is not built";
    modules += " " + Quoted(line);
  }
  if (!modules.empty()) {
    const control_test::CommandResult registered = control_test::RegisterWithRegcontrol(modules);
    ASSERT_EQ(registered.status, 0) << registered.output;
  }
}

void RegisterBuiltControl(const std::string& name) {
  std::ifstream list(kControlModuleList);
  ASSERT_TRUE(list) << kControlModuleList << " is missing: configure the build again";
  const std::string file = "/lib" + name + ".so";
  for (std::string line; std::getline(list, line);) {
    if (line.size() < file.size() || line.compare(line.size() - file.size(), file.size(), file) != 0) continue;
    const control_test::CommandResult registered = control_test::RegisterWithRegcontrol(Quoted(line));
    ASSERT_EQ(registered.status, 0) << registered.output;
    return;
  }
  FAIL() << "the build lists no control module " << name;
}

void RoadTest::SetUp() {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
  ASSERT_NO_FATAL_FAILURE(RegisterBuiltControls());
  std::filesystem::create_directories(TempFolder());
  std::filesystem::create_directories(Snapshots());
  std::ofstream(WorkFolder() + "/simbus.conf") << kBusConfiguration;
}

std::string RoadTest::ProgramEnvironment() const {
  return "TMP=" + Quoted(TempFolder()) + " PF_SNAPSHOT_DIR=" + Quoted(Snapshots()) +
         " PF_ASPI_SIMBUS=" + Quoted(WorkFolder() + "/simbus.conf") + " PF_SCSILINK_DIR=" + Quoted(WorkFolder()) +
         " PF_SCSILINK_SHM=qiv-road-" + std::to_string(getpid());
}

void RoadTest::ExpectCleanExit(const control_test::CommandResult& run) {
  EXPECT_EQ(run.status, 0) << (run.status == 124 ? "qiv did not end within its bound\n" : "") << run.output;
  EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
}

bool RoadTest::BarShownAtExit(unsigned id) {
  DWORD type = 0;
  std::string bytes;
  const std::string name = "Bar" + std::to_string(id);
  if (!LoadValue(kBarStateKey, name.c_str(), &type, &bytes)) {
    ADD_FAILURE() << "no stored state of the bar " << id;
    return false;
  }
  const std::optional<PfBarInfo> info = PfDecodeBarInfo(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  if (!info) {
    ADD_FAILURE() << "the stored state of the bar " << id << " does not read";
    return false;
  }
  return info->visible != FALSE;
}

}  // namespace qiv_road
