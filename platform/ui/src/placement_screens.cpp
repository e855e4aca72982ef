// Placements stored on a machine with other screens: a window whose stored
// rectangle lies on no screen present now would be out of reach.
#include "placement_screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "pf/ui_qt.h"

namespace pf_ui {
namespace {

// How much of a window must show on a screen to be taken hold of.
constexpr int kGrip = 32;

struct Screens {
  std::vector<QRect> all;
  QRect primaryWork;
};

Screens PresentScreens() {
  Screens screens;
  auto read = [&screens] {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    for (QScreen* screen : QGuiApplication::screens()) screens.all.push_back(screen->geometry());
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens.primaryWork = primary->availableGeometry();
  };
  if (PfIsGuiThread()) {
    read();
  } else {
    PfRunOnGuiThread(read, true);
  }
  return screens;
}

}  // namespace

QRect OntoAPresentScreen(const QRect& rect) {
  const Screens screens = PresentScreens();
  if (screens.all.empty() || screens.primaryWork.isEmpty()) return rect;
  for (const QRect& screen : screens.all) {
    const QRect shown = screen.intersected(rect);
    if (shown.width() >= std::min(kGrip, rect.width()) && shown.height() >= std::min(kGrip, rect.height())) {
      return rect;
    }
  }
  const QRect& work = screens.primaryWork;
  const QSize size(std::min(rect.width(), work.width()), std::min(rect.height(), work.height()));
  const QPoint topLeft(work.left() + (work.width() - size.width()) / 2, work.top() + (work.height() - size.height()) / 2);
  return QRect(topLeft, size);
}

}  // namespace pf_ui
