// qiv under a real X server: Xvfb on a free display, the program on Qt's
// xcb platform, and real input through xdotool (a click on the View tab, the
// Help menu opened and closed from the keyboard, File Exit from the
// keyboard) and through another X client (a file dropped by the XDND
// protocol), pictures of the screen, and a clean exit.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "picture_folder.h"
#include "qiv_ids.h"
#include "road_support.h"
#include "xdnd_source.h"

extern char** environ;

namespace {

// Heights the frame's layout gives: the status bar at the bottom of the
// main window, the tab strip above it at the bottom of the child window.
constexpr int kStatusBarHeight = 20;
constexpr int kTabStripHeight = 24;
// A point inside the second tab (View) for any label width up to 68
// pixels: the first tab ends at 72 plus its label's width, the second at
// 140 plus both widths.
constexpr int kViewTabX = 140;

std::string Which(const char* tool) {
  const control_test::CommandResult found = control_test::RunCommand(std::string("command -v ") + tool);
  return found.status == 0 ? found.output.substr(0, found.output.find('\n')) : std::string();
}

// A process started in the background with its output in a file; killed
// and reaped when the object goes unless it ended before.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const std::string& output, const std::string& folder = "") {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Asked to end first (an X server then removes its lock and socket, which
  // a killed one leaves behind for good), killed when it does not.
  ~Background() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  pid_t pid() const { return pid_; }
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    status_ = status;
    pid_ = -1;
    return false;
  }
  // The wait status once it ended by itself (see Running or Wait).
  int status() const { return status_; }
  ::testing::AssertionResult Wait(std::string_view what) {
    int status = 0;
    ::testing::AssertionResult ended = suite_test::WaitForChild(pid_, &status, what);
    pid_ = -1;
    status_ = status;
    return ended;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Display `n`'s lock and socket, when the lock names a process that no
// longer runs (a server that was killed), are stale: they are removed. True
// when the display is free afterwards.
bool ClearStaleDisplay(int n) {
  const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
  std::ifstream file(lock);
  long pid = 0;
  if (!(file >> pid) || pid <= 0) return false;
  if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;
  std::error_code ignored;
  std::filesystem::remove(socket, ignored);
  std::filesystem::remove(lock, ignored);
  return !std::filesystem::exists(lock) && !std::filesystem::exists(socket);
}

class RoadX : public qiv_road::RoadTest {
 protected:
  void TearDown() override {
    qiv.reset();
    server.reset();
    RoadTest::TearDown();
  }

  // Runs xdotool with `args` on the test's display, bounded.
  control_test::CommandResult XDo(const std::string& args) const {
    return control_test::RunCommand("DISPLAY=:" + std::to_string(display) + " timeout 20 xdotool " + args);
  }
  // The visible X windows of qiv.
  std::vector<std::string> QivWindows(pid_t pid) const {
    std::istringstream lines(XDo("search --onlyvisible --pid " + std::to_string(pid) + " ''").output);
    std::vector<std::string> ids;
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) ids.push_back(line);
    return ids;
  }
  ::testing::AssertionResult WaitForWindowCount(pid_t pid, std::size_t count, std::string_view what) const {
    return suite_test::WaitUntil(what, [&] { return QivWindows(pid).size() == count; });
  }

  // Xvfb on a free display: no socket, no lock (or only the stale ones of a
  // server that was killed); a server that ends at once lost a race for its
  // number and the next one is tried.
  void StartServer() {
    const std::string xvfb = Which("Xvfb");
    ASSERT_FALSE(xvfb.empty()) << "Xvfb is not installed (scripts/install-deps.sh --tests installs it)";
    ASSERT_FALSE(Which("xdotool").empty()) << "xdotool is not installed (scripts/install-deps.sh --tests installs it)";
    ASSERT_FALSE(Which("import").empty()) << "ImageMagick's import is not installed";
    for (int n = 90; n < 140 && !server; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const bool taken =
          std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock");
      if (taken && !ClearStaleDisplay(n)) continue;
      auto started = std::make_unique<Background>(
          std::vector<std::string>{xvfb, ":" + std::to_string(n), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
          TempFolder() + "/xvfb.log");
      ASSERT_TRUE(suite_test::WaitUntil("the X server's socket " + socket,
                                        [&] { return std::filesystem::exists(socket) || !started->Running(); }));
      if (started->Running()) {
        server = std::move(started);
        display = n;
      }
    }
    ASSERT_TRUE(server) << "no free display between :90 and :139";
  }

  // qiv on the server (product name "Road Scanner"), until its main window
  // shows; `window` is its X id.
  void StartQiv() {
    StoreText("Software\\Bxl\\Qiv\\ProductInfo", "Name", "Road Scanner");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::string command = "cd '" + WorkFolder() + "' && exec env QT_QPA_PLATFORM=xcb DISPLAY=:" +
                          std::to_string(display) + " " + ProgramEnvironment() + " '" + qiv_road::ProgramPath() + "'";
    output = TempFolder() + "/qiv.log";
    qiv = std::make_unique<Background>(std::vector<std::string>{"/bin/sh", "-c", command}, output);
    ASSERT_GT(qiv->pid(), 0) << "qiv did not start";
    ASSERT_TRUE(suite_test::WaitUntil("qiv's main window on the X server", [&] {
      const std::string found = XDo("search --onlyvisible --name '^Road Scanner'").output;
      window = found.substr(0, found.find('\n'));
      return !window.empty() || !qiv->Running();
    })) << Log();
    ASSERT_FALSE(window.empty()) << "qiv ended before it showed its window\n" << Log();
    ASSERT_TRUE(suite_test::WaitUntil("qiv's first picture of its window",
                                      [&] { return Painted() != std::filesystem::file_time_type::min(); }))
        << control_test::RunCommand("ls -la '" + Snapshots() + "'").output << Log();
  }

  std::string Log() const {
    std::ifstream file(output);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // The main window's geometry from the X server: "X", "Y", "WIDTH", "HEIGHT".
  int Geometry(const std::string& field) const {
    const std::string geometry = XDo("getwindowgeometry --shell " + window).output;
    const std::size_t at = geometry.find(field + "=");
    EXPECT_NE(at, std::string::npos) << geometry;
    return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + field.size() + 1));
  }

  // The program saves a picture of its window whenever it has painted it;
  // a newer picture after an input says the input was handled. It writes
  // each picture under a temporary name and renames it: only finished
  // pictures count, and one renamed away meanwhile is passed over.
  std::filesystem::file_time_type Painted() const {
    auto newest = std::filesystem::file_time_type::min();
    for (const auto& entry : std::filesystem::directory_iterator(Snapshots())) {
      const std::filesystem::path& path = entry.path();
      if (path.filename().string().rfind("Road_Scanner", 0) != 0 || path.extension() != ".png") continue;
      std::error_code gone;
      const auto written = std::filesystem::last_write_time(path, gone);
      if (!gone) newest = std::max(newest, written);
    }
    return newest;
  }

  // A click on the View tab, handled.
  void ClickViewTab() {
    const int tabY = Geometry("HEIGHT") - kStatusBarHeight - kTabStripHeight / 2;
    const auto before = Painted();
    ASSERT_EQ(XDo("mousemove --window " + window + " " + std::to_string(kViewTabX) + " " + std::to_string(tabY) +
                  " click 1")
                  .status,
              0);
    EXPECT_TRUE(suite_test::WaitUntil("qiv to paint after the click", [&] { return Painted() != before; }));
  }

  // A picture of the whole screen, kept with the other window pictures.
  void SaveScreen(const std::string& name) const {
    const std::string picture = WindowPictureFolder() + "/" + name;
    std::filesystem::create_directories(WindowPictureFolder());
    const control_test::CommandResult shot = control_test::RunCommand(
        "DISPLAY=:" + std::to_string(display) + " timeout 20 import -window root '" + picture + "'");
    EXPECT_EQ(shot.status, 0) << shot.output;
    std::printf("The screen's picture: %s\n", picture.c_str());
  }

  // File Exit from the keyboard; qiv ends cleanly.
  void ExitFromTheMenu() {
    const std::size_t alone = QivWindows(qiv->pid()).size();
    ASSERT_EQ(XDo("key --window " + window + " alt+f").status, 0);
    EXPECT_TRUE(WaitForWindowCount(qiv->pid(), alone + 1, "the File menu to open")) << Log();
    ASSERT_EQ(XDo("key x").status, 0);
    ASSERT_TRUE(qiv->Wait("qiv to end after File Exit")) << Log();
    const std::string printed = Log();
    EXPECT_TRUE(WIFEXITED(qiv->status()) && WEXITSTATUS(qiv->status()) == 0) << printed;
    EXPECT_EQ(printed.find("Sanitizer"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("runtime error"), std::string::npos) << printed;
  }

  int display = 0;
  std::unique_ptr<Background> server;
  std::unique_ptr<Background> qiv;
  std::string output;
  std::string window;
};

}  // namespace

TEST_F(RoadX, AClickOnTheViewTabTheHelpMenuAndFileExitUnderXvfb) {
  ASSERT_NO_FATAL_FAILURE(StartQiv());
  ASSERT_NO_FATAL_FAILURE(ClickViewTab());
  SaveScreen("qiv_under_x_view_tab.png");

  // The Help menu from the keyboard, then closed; then File and its Exit.
  const std::size_t alone = QivWindows(qiv->pid()).size();
  ASSERT_EQ(XDo("key --window " + window + " alt+h").status, 0);
  EXPECT_TRUE(WaitForWindowCount(qiv->pid(), alone + 1, "the Help menu to open")) << Log();
  ASSERT_EQ(XDo("key Escape").status, 0);
  EXPECT_TRUE(WaitForWindowCount(qiv->pid(), alone, "the Help menu to close")) << Log();
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
  // The program ended on the View tab: its toolbar shown, the Scan tab's not.
  EXPECT_TRUE(BarShownAtExit(qiv::kViewToolBar));
  EXPECT_FALSE(BarShownAtExit(qiv::kScanToolBar));
}

// A file dragged from another X client and dropped on the View tab opens in
// the viewer: the title names it.
TEST_F(RoadX, AFileDroppedOnTheViewTabOpensUnderXvfb) {
  const std::string dropped = WorkFolder() + "/dropped scan.tif";
  const control_test::CommandResult made = control_test::RunCommand(
      "convert -size 400x250 gradient:gold-darkgreen -type TrueColor -depth 8 -density 200 -units PixelsPerInch '" + dropped + "'");
  ASSERT_EQ(made.status, 0) << "ImageMagick's convert is needed: " << made.output;
  ASSERT_NO_FATAL_FAILURE(StartQiv());
  ASSERT_NO_FATAL_FAILURE(ClickViewTab());

  // The middle of the main window lies on the image view.
  const int x = Geometry("X") + Geometry("WIDTH") / 2;
  const int y = Geometry("Y") + Geometry("HEIGHT") / 2;
  const auto before = Painted();
  EXPECT_EQ(qiv_road::DropFilesByXdnd(":" + std::to_string(display), std::stoul(window), x, y, {dropped}, 20000), "")
      << Log();
  std::string title;
  EXPECT_TRUE(suite_test::WaitUntil("the title to name the dropped file", [&] {
    title = XDo("getwindowname " + window).output;
    return title.find("dropped scan.tif") != std::string::npos;
  })) << title << Log();
  EXPECT_TRUE(suite_test::WaitUntil("qiv to paint the image", [&] { return Painted() != before; }));
  SaveScreen("qiv_under_x_dropped_file.png");
  // The keyboard stays with the client the drag came from: a click on the
  // image gives it back, as a person clicks the window before using its menus.
  ASSERT_EQ(XDo("mousemove --window " + window + " " + std::to_string(Geometry("WIDTH") / 2) + " " +
                std::to_string(Geometry("HEIGHT") / 2) + " click 1")
                .status,
            0);
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}
