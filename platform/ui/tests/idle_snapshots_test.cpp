// Pictures of the windows when the message loop goes idle after painting
// (PF_SNAPSHOT_DIR).
#include <QImage>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "bounded_wait.h"
#include "pf/clock.h"
#include "scoped_env.h"
#include "ui_internal.h"
#include "temp_folder.h"
#include "ui_test_support.h"

namespace {

class IdleSnapshots : public WindowTest {};

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// One GetMessage that goes idle: a timer on a held clock makes it wait, and
// another thread moves the clock once the wait has begun (after `before`,
// when given, has become true).
void GetMessageThroughIdle(HWND w, const std::function<bool()>& before = nullptr) {
  PfManualClock clock;
  SetTimer(w, 1, 1000, nullptr);
  std::thread mover([&] {
    EXPECT_TRUE(suite_test::WaitUntil("GetMessage to wait", [&] { return clock.PendingWaits() > 0; }));
    if (before) {
      EXPECT_TRUE(suite_test::WaitUntil("the picture", before));
    }
    clock.Advance(1000);
  });
  MSG msg;
  EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  mover.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  KillTimer(w, 1);
}

TEST_F(IdleSnapshots, AnIdleLoopAfterPaintingSavesEachVisibleTopLevelWindowByName) {
  suite_test::TempFolder folder("snapshots");
  suite_test::ScopedEnv snapshots("PF_SNAPSHOT_DIR", folder.path().c_str());
  HWND titled = Keep(MakeWindow(nullptr, 0, 0, 30, 20));
  SetWindowTextA(titled, "Scan: page 1/2 \xC3\xA9t\xC3\xA9");  // "Scan: page 1/2 été"
  HWND untitled = Keep(MakeWindow(nullptr, 40, 0, 30, 20));
  SetWindowTextA(untitled, "");
  HWND hidden = Keep(MakeWindow(nullptr, 80, 0, 30, 20, 0));
  SetWindowTextA(hidden, "hidden");
  MakeWindow(titled, 2, 2, 5, 5);  // a child: part of its window's picture
  Drain();  // paints
  const std::string titledFile = "Scan__page_1_2__t_.png";
  const std::string untitledFile = std::string(Recorder::ClassName()) + ".png";
  const std::string titledPath = folder.path() + "/" + titledFile;
  GetMessageThroughIdle(titled, [&] { return FilesIn(folder.path()).size() >= 2; });
  EXPECT_EQ(FilesIn(folder.path()), (std::set<std::string>{titledFile, untitledFile}));
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString(titledPath)));
  EXPECT_EQ(picture.size(), QSize(30, 20));

  // Idle again without painting: nothing is taken.
  std::filesystem::remove(titledPath);
  GetMessageThroughIdle(titled);
  EXPECT_FALSE(std::filesystem::exists(titledPath));
  // Painting again: the picture of that name is written anew.
  InvalidateRect(titled, nullptr, TRUE);
  Drain();
  GetMessageThroughIdle(titled, [&] { return std::filesystem::exists(titledPath); });
}

TEST_F(IdleSnapshots, WithoutTheVariableNothingIsWritten) {
  suite_test::TempFolder folder("snapshots");
  suite_test::ScopedEnv snapshots("PF_SNAPSHOT_DIR", nullptr);
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  // A name without a folder would land in the current one.
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 30, 20));
  Drain();
  GetMessageThroughIdle(w);
  std::filesystem::current_path(before);
  EXPECT_TRUE(FilesIn(folder.path()).empty());
}

TEST(SnapshotFileStem, KeepsLettersDigitsDashUnderscoreDotAndReplacesTheRest) {
  const struct {
    const char* name;
    const char* stem;
  } cases[] = {
      {"Main-window_1.0", "Main-window_1.0"},
      {"a/b\\c", "a_b_c"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"\xE6\x97\xA5\xE6\x9C\xAC scan", "___scan"},
      {"", "_"},
  };
  for (const auto& c : cases) EXPECT_EQ(pf_ui::SnapshotFileStem(c.name), c.stem) << c.name;
}

}  // namespace
