#include "x_server_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "bounded_wait.h"
#include "picture_folder.h"
#include "whole_file.h"

extern char** environ;

namespace qiv_road {

namespace {

// The displays the tests look for a free one in.
constexpr int kFirstDisplay = 90;
constexpr int kLastDisplay = 139;
const std::string kScreenGeometry = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
// How long the screen stays unchanged to count as settled.
constexpr std::chrono::milliseconds kStillInterval{250};
// The bytes of a text caret (2 x 20 pixels of 3 bytes) in a picture.
constexpr std::size_t kCaretBytes = 120;

// The process that display `n`'s lock names; -1 when there is none.
pid_t LockOwner(int n) {
  std::ifstream file("/tmp/.X" + std::to_string(n) + "-lock");
  long pid = -1;
  return file >> pid ? static_cast<pid_t>(pid) : -1;
}

// Display `n`'s lock and socket, when the lock names a process that no
// longer runs (a server that was killed), are stale: they are removed. True
// when the display is free afterwards.
bool ClearStaleDisplay(int n) {
  const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
  const pid_t pid = LockOwner(n);
  if (pid <= 0) return false;
  if (kill(pid, 0) == 0 || errno != ESRCH) return false;
  std::error_code ignored;
  std::filesystem::remove(socket, ignored);
  std::filesystem::remove(lock, ignored);
  return !std::filesystem::exists(lock) && !std::filesystem::exists(socket);
}

// A connection to an X server for reading properties; closed with the
// object.
// Xlib's own handler of an error ends the process: a window that closed
// while a test asked about it (BadWindow) is an answer of "nothing" here.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class Connection {
 public:
  explicit Connection(const std::string& name) {
    static const bool tolerant = (XSetErrorHandler(&IgnoreXError), true);
    (void)tolerant;
    display_ = XOpenDisplay(name.c_str());
  }
  ~Connection() {
    if (display_) XCloseDisplay(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }

  // The 32-bit items of a property of `window` (any type); empty when the
  // window or the property is missing.
  std::vector<unsigned long> Items(unsigned long window, const char* name) const {
    std::vector<unsigned long> items;
    if (!display_) return items;
    const Atom property = XInternAtom(display_, name, True);
    if (property == None) return items;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
      // Xlib hands 32-bit items over as longs.
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
  }

 private:
  Display* display_ = nullptr;
};

// Whether a window manager that says so (_NET_SUPPORTING_WM_CHECK on the
// root window) runs on `display`.
bool WindowManagerRuns(const std::string& display) {
  const Connection x(display);
  if (!x.get()) return false;
  return !x.Items(DefaultRootWindow(x.get()), "_NET_SUPPORTING_WM_CHECK").empty();
}

// The first window id in what xdotool printed (it may print warnings too);
// empty for none.
std::string FirstWindowId(const std::string& printed) {
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
  }
  return std::string();
}

std::string ReadFile(const std::string& path) { return suite_test::ReadWholeFile(path); }

}  // namespace

std::string Which(const char* tool) {
  const control_test::CommandResult found = control_test::RunCommand(std::string("command -v ") + tool);
  return found.status == 0 ? found.output.substr(0, found.output.find('\n')) : std::string();
}

Background::Background(const std::vector<std::string>& argv, const std::string& output, const std::string& folder) {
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

// Asked to end first (an X server then removes its lock and socket, which a
// killed one leaves behind for good), killed when it does not.
Background::~Background() {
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

bool Background::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = status;
  pid_ = -1;
  return false;
}

::testing::AssertionResult Background::Wait(std::string_view what) {
  int status = 0;
  ::testing::AssertionResult ended = suite_test::WaitForChild(pid_, &status, what);
  pid_ = -1;
  status_ = status;
  return ended;
}

std::vector<std::string> AtomProperty(const std::string& display, unsigned long window, const char* name) {
  const Connection x(display);
  std::vector<std::string> names;
  for (unsigned long atom : x.Items(window, name)) {
    char* text = XGetAtomName(x.get(), static_cast<Atom>(atom));
    if (!text) continue;
    names.emplace_back(text);
    XFree(text);
  }
  return names;
}

std::vector<long> CardinalProperty(const std::string& display, unsigned long window, const char* name) {
  const Connection x(display);
  std::vector<long> values;
  for (unsigned long item : x.Items(window, name)) values.push_back(static_cast<long>(item));
  return values;
}

bool HasAtom(const std::vector<std::string>& atoms, std::string_view name) {
  return std::find(atoms.begin(), atoms.end(), name) != atoms.end();
}

void XRoadTest::TearDown() {
  // What the screen showed when the test failed.
  if (HasFailure() && server && server->Running()) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    SaveScreen(std::string(test->test_suite_name()) + "_" + test->name() + "_failed.png");
  }
  qiv.reset();
  windowManager.reset();
  server.reset();
  RoadTest::TearDown();
}

// Xvfb on a free display: no socket, no lock (or only the stale ones of a
// server that was killed); a server that ends at once lost a race for its
// number to another test's and the next one is tried.
void XRoadTest::StartServer(bool requireWindowManager) {
  const std::string xvfb = Which("Xvfb");
  ASSERT_FALSE(xvfb.empty()) << "Xvfb is not installed (scripts/install-deps.sh --tests installs it)";
  ASSERT_FALSE(Which("xdotool").empty()) << "xdotool is not installed (scripts/install-deps.sh --tests installs it)";
  ASSERT_FALSE(Which("import").empty()) << "ImageMagick's import is not installed";
  const std::string openbox = Which("openbox");
  if (requireWindowManager) {
    ASSERT_FALSE(openbox.empty()) << "openbox is not installed (scripts/install-deps.sh --tests installs it)";
  }
  for (int n = kFirstDisplay; n <= kLastDisplay && !server; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const bool taken =
        std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock");
    if (taken && !ClearStaleDisplay(n)) continue;
    // -noreset: the server would start over whenever its last client left
    // (the test's own looks at it), refusing connections meanwhile.
    auto started =
        std::make_unique<Background>(std::vector<std::string>{xvfb, ":" + std::to_string(n), "-screen", "0",
                                                              kScreenGeometry, "-nolisten", "tcp", "-noreset"},
                                     TempFolder() + "/xvfb.log");
    // The display is this server's once its lock names it and its socket is
    // there; a server of another test that took the number at the same time
    // makes this one end.
    ASSERT_TRUE(suite_test::WaitUntil("the X server's lock and socket " + socket, [&] {
      return (LockOwner(n) == started->pid() && std::filesystem::exists(socket)) || !started->Running();
    }));
    if (started->Running()) {
      server = std::move(started);
      display = n;
    }
  }
  ASSERT_TRUE(server) << "no free display between :" << kFirstDisplay << " and :" << kLastDisplay;
  ASSERT_TRUE(suite_test::WaitUntil("the X server to take connections",
                                    [&] { return Connection(DisplayName()).get() != nullptr || !server->Running(); }));
  ASSERT_TRUE(server->Running()) << "Xvfb ended:\n" << ReadFile(TempFolder() + "/xvfb.log");
  if (openbox.empty()) return;
  // The window manager decorates, places, maximises and focuses the
  // windows as on a desktop; it runs once it says so on the root window.
  const std::string log = TempFolder() + "/openbox.log";
  windowManager = std::make_unique<Background>(
      std::vector<std::string>{"/usr/bin/env", "DISPLAY=" + DisplayName(), openbox, "--sm-disable"}, log);
  ASSERT_TRUE(suite_test::WaitUntil("openbox to manage the display",
                                    [&] { return WindowManagerRuns(DisplayName()) || !windowManager->Running(); }));
  ASSERT_TRUE(windowManager->Running()) << "openbox ended at once:\n" << ReadFile(log);
}

void XRoadTest::StartQiv(bool requireWindowManager, const std::string& environment) {
  StoreText("Software\\Bxl\\Qiv\\ProductInfo", "Name", "Road Scanner");
  ASSERT_NO_FATAL_FAILURE(StartServer(requireWindowManager));
  const std::string command = "cd '" + WorkFolder() + "' && exec env QT_QPA_PLATFORM=xcb DISPLAY=" + DisplayName() +
                              " " + ProgramEnvironment() + " " + environment + " '" + ProgramPath() + "'";
  output = TempFolder() + "/qiv.log";
  qiv = std::make_unique<Background>(std::vector<std::string>{"/bin/sh", "-c", command}, output);
  ASSERT_GT(qiv->pid(), 0) << "qiv did not start";
  ASSERT_TRUE(suite_test::WaitUntil("qiv's main window on the X server", [&] {
    window = VisibleWindow("^Road Scanner");
    return !window.empty() || !qiv->Running();
  })) << Log();
  ASSERT_FALSE(window.empty()) << "qiv ended before it showed its window\n" << Log();
  ASSERT_TRUE(suite_test::WaitUntil("qiv's first picture of its window",
                                    [&] { return Painted() != std::filesystem::file_time_type::min(); }))
      << control_test::RunCommand("ls -la '" + Snapshots() + "'").output << Log();
}

control_test::CommandResult XRoadTest::XDo(const std::string& args) const {
  return control_test::RunCommand("DISPLAY=" + DisplayName() + " timeout 20 xdotool " + args);
}

std::vector<std::string> XRoadTest::VisibleWindows(pid_t pid) const {
  // The process's windows alone: with a name pattern, xdotool would take any
  // window that matches either (the window manager's frames too).
  std::istringstream lines(XDo("search --onlyvisible --pid " + std::to_string(pid)).output);
  std::vector<std::string> ids;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) ids.push_back(line);
  }
  return ids;
}

::testing::AssertionResult XRoadTest::WaitForWindowCount(pid_t pid, std::size_t count, std::string_view what) const {
  return suite_test::WaitUntil(what, [&] { return VisibleWindows(pid).size() == count; });
}

std::string XRoadTest::VisibleWindow(const std::string& titlePattern) const {
  return FirstWindowId(XDo("search --onlyvisible --name '" + titlePattern + "'").output);
}

std::string XRoadTest::WaitForWindow(const std::string& titlePattern, std::string_view what) const {
  std::string found;
  const bool came = suite_test::WaitUntil(what, [&] {
    found = VisibleWindow(titlePattern);
    return !found.empty();
  });
  return came ? found : std::string();
}

// From the X server itself: xdotool's position of a window that a window
// manager framed counts the frame twice.
int XRoadTest::Geometry(const std::string& field, const std::string& of) const {
  const Connection x(DisplayName());
  const unsigned long id = std::stoul(of.empty() ? window : of);
  XWindowAttributes attributes{};
  int left = 0, top = 0;
  Window child = 0;
  const bool known = x.get() && XGetWindowAttributes(x.get(), id, &attributes) &&
                     XTranslateCoordinates(x.get(), id, DefaultRootWindow(x.get()), 0, 0, &left, &top, &child);
  EXPECT_TRUE(known) << "no geometry of the window " << id;
  if (!known) return 0;
  if (field == "X") return left;
  if (field == "Y") return top;
  if (field == "WIDTH") return attributes.width;
  if (field == "HEIGHT") return attributes.height;
  ADD_FAILURE() << "no geometry field " << field;
  return 0;
}

std::string XRoadTest::Log() const { return ReadFile(output); }

// The program writes each picture under a temporary name and renames it:
// only finished pictures count, and one renamed away meanwhile is passed
// over.
std::filesystem::file_time_type XRoadTest::Painted() const {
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

void XRoadTest::SaveScreen(const std::string& name) const {
  const std::string picture = WindowPictureFolder() + "/" + name;
  std::filesystem::create_directories(WindowPictureFolder());
  const std::string pixels = TempFolder() + "/screen.ppm";
  std::ofstream(pixels, std::ios::binary) << ScreenPixels(0, 0, kScreenWidth, kScreenHeight);
  const control_test::CommandResult saved =
      control_test::RunCommand("convert 'ppm:" + pixels + "' 'png:" + picture + "'");
  EXPECT_EQ(saved.status, 0) << "ImageMagick's convert is needed: " << saved.output;
  std::printf("The screen's picture: %s\n", picture.c_str());
}

// Read from the X server in this process: a picture of the screen through
// another program costs a second where this costs milliseconds, and the
// tests take one every quarter of a second while they wait for the screen.
std::string XRoadTest::ScreenPixels(int x, int y, int width, int height) const {
  // Only the screen's own pixels can be read.
  width = std::min(width, kScreenWidth - std::max(x, 0)) + std::min(x, 0);
  height = std::min(height, kScreenHeight - std::max(y, 0)) + std::min(y, 0);
  x = std::max(x, 0);
  y = std::max(y, 0);
  const Connection server(DisplayName());
  XImage* image = server.get() && width > 0 && height > 0
                      ? XGetImage(server.get(), DefaultRootWindow(server.get()), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)
                      : nullptr;
  EXPECT_NE(image, nullptr) << "no pixels of the screen at " << x << "," << y << " (" << width << " x " << height
                            << ")";
  if (!image) return std::string();
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const std::size_t header = ppm.size();
  ppm.resize(header + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // Each channel's 8 bits where its mask puts them.
  const auto shift = [](unsigned long mask) { return mask ? __builtin_ctzl(mask) : 0; };
  const int red = shift(image->red_mask), green = shift(image->green_mask), blue = shift(image->blue_mask);
  char* out = ppm.data() + header;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      *out++ = static_cast<char>((pixel >> red) & 0xFF);
      *out++ = static_cast<char>((pixel >> green) & 0xFF);
      *out++ = static_cast<char>((pixel >> blue) & 0xFF);
    }
  }
  XDestroyImage(image);
  return ppm;
}

::testing::AssertionResult XRoadTest::WaitForStillScreen(std::string_view what) const {
  // A blinking caret is all that may change.
  const auto still = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return false;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    return differing <= kCaretBytes;
  };
  std::string before = ScreenPixels(0, 0, kScreenWidth, kScreenHeight);
  return suite_test::WaitUntil(what, [&] {
    std::this_thread::sleep_for(kStillInterval);
    std::string now = ScreenPixels(0, 0, kScreenWidth, kScreenHeight);
    const bool settled = still(before, now);
    before = std::move(now);
    return settled;
  });
}

::testing::AssertionResult XRoadTest::WaitForActiveWindow(const std::string& id, std::string_view what) const {
  return suite_test::WaitUntil(what, [&] { return FirstWindowId(XDo("getactivewindow").output) == id; });
}

::testing::AssertionResult XRoadTest::WaitForMainWindowActive(std::string_view what) const {
  return WaitForActiveWindow(window, what);
}

void XRoadTest::ExitFromTheMenu() {
  ASSERT_TRUE(qiv->Running()) << "qiv ended before File Exit\n" << Log();
  ASSERT_TRUE(WaitForMainWindowActive("the main window to take alt+f")) << Log();
  const std::vector<std::string> before = VisibleWindows(qiv->pid());
  ASSERT_NO_FATAL_FAILURE(Keys("alt+f"));
  ASSERT_FALSE(WaitForNewWindow(before, "the File menu to open").empty()) << WhereKeysGo() << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("x"));
  ASSERT_TRUE(qiv->Wait("qiv to end after File Exit")) << Log();
  const std::string printed = Log();
  EXPECT_TRUE(WIFEXITED(qiv->status()) && WEXITSTATUS(qiv->status()) == 0) << printed;
  EXPECT_EQ(printed.find("Sanitizer"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("runtime error"), std::string::npos) << printed;
}

}  // namespace qiv_road
