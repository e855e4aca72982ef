// Pictures of the windows whenever a thread's message loop goes idle after
// painting, for looking at a program as it runs (PF_SNAPSHOT_DIR).
#include <QSaveFile>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "ui_internal.h"

namespace pf_ui {

namespace {

// The longest file name stem, well inside a file system's name limit.
constexpr std::size_t kLongestSnapshotStem = 200;

struct SnapshotTarget {
  HWND hwnd;
  std::string stem;
};

// Saves a picture of each window (user-interface thread), replacing the
// previous one of the same name at once (a reader never sees half a file).
void SaveSnapshots(const std::string& folder, const std::vector<SnapshotTarget>& targets) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  for (const SnapshotTarget& target : targets) {
    SyncWidgetNow(target.hwnd);
    QWidget* widget = PfWindowWidget(target.hwnd);
    if (!widget) continue;
    const QImage picture = widget->grab().toImage();
    if (picture.isNull()) continue;
    const std::filesystem::path path = std::filesystem::path(folder) / (target.stem + ".png");
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly)) continue;
    if (picture.save(&file, "PNG")) {
      file.commit();
    } else {
      file.cancelWriting();
    }
  }
}

}  // namespace

std::string SnapshotFileStem(const std::string& name) {
  std::string stem;
  for (std::size_t i = 0; i < name.size() && stem.size() < kLongestSnapshotStem;) {
    const auto c = static_cast<unsigned char>(name[i++]);
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.';
    stem += kept ? static_cast<char>(c) : '_';
    // A character of several bytes becomes one '_'.
    if (c >= 0xC0) {
      while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return stem.empty() ? std::string("_") : stem;
}

void SnapshotWindowsOnIdle(ThreadQueue& queue) {
  if (!queue.paintedSinceSnapshot) return;
  const char* folder = std::getenv("PF_SNAPSHOT_DIR");
  if (!folder || !*folder) return;
  queue.paintedSinceSnapshot = false;
  std::vector<SnapshotTarget> targets;
  {
    Lock lock(Registry().mutex);
    for (HWND top : Registry().topLevels) {
      auto w = FindLocked(top);
      if (!w || w->threadId != queue.threadId || w->destroying || !IsVisibleLocked(*w)) continue;
      const std::string& name = !w->text.empty() ? w->text : w->cls ? w->cls->name : std::string();
      targets.push_back(SnapshotTarget{top, SnapshotFileStem(name)});
    }
  }
  if (targets.empty()) return;
  auto save = [folder = std::string(folder), targets = std::move(targets)] { SaveSnapshots(folder, targets); };
  if (queue.isGui) {
    save();
  } else if (auto gui = GuiQueue()) {
    PostTask(gui, std::move(save), false);
  }
}

}  // namespace pf_ui
