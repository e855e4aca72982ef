// What Qt shows of the menu model: the menu bar of a window whose widget is
// a QMainWindow, the popups of the bar (filled from the model each time
// they open) and the popups of TrackPopupMenu.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <map>

#include "menu_internal.h"
#include "pf/menu_qt.h"
#include "pf/ui_qt.h"

namespace pf_ui {
namespace {

constexpr const char* kCommandProperty = "pfMenuCommand";

WPARAM MenuSelectParam(UINT low, UINT flags) {
  return static_cast<WPARAM>((low & 0xFFFFu) | ((flags & 0xFFFFu) << 16));
}

// Per window whose bar is shown (user-interface thread only): whether a
// popup of the bar is open, so that WM_INITMENU goes once per menu entry.
std::map<HWND, bool>& MenuModes() {
  static std::map<HWND, bool> modes;
  return modes;
}

QString ItemText(const MenuItem& item) { return QString::fromUtf8(item.text.c_str()); }

void FillPopup(QMenu* qmenu, HMENU menu, HWND owner, bool postCommands);

// A popup of the model inside `parent`: its items are made when it opens.
QMenu* MakePopup(QWidget* parent, const MenuItem& item, HMENU popup, int index, HWND owner, bool postCommands,
                 bool barPopup) {
  auto* qmenu = new QMenu(ItemText(item), parent);
  qmenu->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
  QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, popup, index, owner, postCommands, barPopup] {
    if (barPopup) {
      bool& mode = MenuModes()[owner];
      if (!mode) {
        mode = true;
        SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(owner)), 0);
      }
    }
    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), static_cast<LPARAM>(index));
    FillPopup(qmenu, popup, owner, postCommands);
  });
  if (barPopup) {
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [qmenu, owner] {
      // The menu mode ends when no popup of the bar is open any more (the
      // next popup of the bar opens in the same turn of events).
      QPointer<QMenu> guard(qmenu);
      QTimer::singleShot(0, [owner] {
        QMenuBar* bar = PfMenuBarWidget(owner);
        bool open = false;
        if (bar) {
          for (QAction* action : bar->actions()) {
            if (action->menu() && action->menu()->isVisible()) open = true;
          }
        }
        if (!open && MenuModes()[owner]) {
          MenuModes()[owner] = false;
          SendMessageA(owner, WM_MENUSELECT, MenuSelectParam(0, 0xFFFF), 0);
        }
      });
    });
  }
  return qmenu;
}

QAction* MakeCommand(QWidget* parent, const MenuItem& item, HMENU menu, HWND owner, bool postCommands) {
  auto* action = new QAction(ItemText(item), parent);
  action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
  action->setCheckable((item.flags & MF_CHECKED) != 0 || item.radio);
  action->setChecked((item.flags & MF_CHECKED) != 0);
  if (item.radio) {
    // A radio item's mark is a bullet: Qt draws one for a member of an
    // exclusive group.
    auto* group = new QActionGroup(action);
    group->setExclusive(true);
    group->addAction(action);
  }
  action->setProperty(kCommandProperty, item.id);
  const UINT id = item.id;
  const UINT flags = item.flags;
  if (postCommands) {
    QObject::connect(action, &QAction::triggered, action, [owner, id] {
      PostMessageA(owner, WM_COMMAND, id & 0xFFFFu, 0);
    });
  }
  QObject::connect(action, &QAction::hovered, action, [owner, id, flags, menu] {
    SendMessageA(owner, WM_MENUSELECT, MenuSelectParam(id, flags & ~MF_POPUP), reinterpret_cast<LPARAM>(menu));
  });
  return action;
}

void FillPopup(QMenu* qmenu, HMENU menu, HWND owner, bool postCommands) {
  // The popups made the last time go with their actions.
  for (QMenu* old : qmenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  qmenu->clear();
  auto items = MenuItemsOf(menu);
  if (!items) return;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const MenuItem& item = (*items)[i];
    if (item.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
    } else if (item.flags & MF_POPUP) {
      qmenu->addMenu(MakePopup(qmenu, item, item.popup, static_cast<int>(i), owner, postCommands, false));
    } else {
      qmenu->addAction(MakeCommand(qmenu, item, menu, owner, postCommands));
    }
  }
}

QMainWindow* MainWindowOf(HWND window) {
  QWidget* widget = PfWindowWidget(window);
  if (!widget) return nullptr;
  if (auto* main = qobject_cast<QMainWindow*>(widget)) return main;
  return qobject_cast<QMainWindow*>(widget->window());
}

void RebuildBar(HWND window) {
  QMainWindow* main = MainWindowOf(window);
  if (!main) return;
  HMENU menu = GetMenu(window);
  if (!menu) {
    if (QMenuBar* old = main->menuWidget() ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr) {
      old->clear();
      old->hide();
    }
    return;
  }
  QMenuBar* bar = main->menuBar();
  bar->setNativeMenuBar(false);
  for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  bar->clear();
  auto items = MenuItemsOf(menu);
  if (!items) return;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const MenuItem& item = (*items)[i];
    if (item.flags & MF_SEPARATOR) {
      bar->addSeparator();
    } else if (item.flags & MF_POPUP) {
      bar->addMenu(MakePopup(bar, item, item.popup, static_cast<int>(i), window, true, true));
    } else {
      bar->addAction(MakeCommand(bar, item, menu, window, true));
    }
  }
  bar->show();
}

}  // namespace

void ScheduleMenuBarRebuild(HWND window) {
  if (!QApplication::instance()) return;  // nothing shows menus yet
  PfRunOnGuiThread([window] { RebuildBar(window); });
}

UINT RunTrackedPopup(HMENU menu, HWND owner, int x, int y) {
  UINT chosen = 0;
  PfRunOnGuiThread(
      [&] {
        void* context = nullptr;
        if (PfPopupMenuResponder responder = PopupResponder(&context)) {
          chosen = responder(menu, owner, context);
          return;
        }
        QMenu qmenu;
        FillPopup(&qmenu, menu, owner, false);
        if (QAction* action = qmenu.exec(QPoint(x, y))) {
          chosen = action->property(kCommandProperty).toUInt();
        }
      },
      true);
  return chosen;
}

}  // namespace pf_ui

QMenuBar* PfMenuBarWidget(HWND window) {
  QMainWindow* main = pf_ui::MainWindowOf(window);
  if (!main || !main->menuWidget()) return nullptr;
  return qobject_cast<QMenuBar*>(main->menuWidget());
}
