// Files dropped on a window as the desktop drops them, for the tests of the
// platform layer: a drag of local file URLs (text/uri-list) enters the
// window's top-level Qt window at the point and, when a widget there takes
// it, is dropped. Qt finds the widget under the point that accepts drops.
//
//   DropFilesOnWindow(hwnd, {"/tmp/a b.tif"}, QPoint(10, 10));
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "pf/ui_qt.h"

// Drops the URLs at `at` (coordinates of the window's widget); true when
// the drop was taken.
inline bool DropUrlsOnWindow(HWND window, const QList<QUrl>& urls, QPoint at) {
  PfProcessGuiEvents();
  QWidget* widget = PfWindowWidget(window);
  if (!widget || !widget->window()->windowHandle()) return false;
  QWidget* top = widget->window();
  const QPoint inTop = widget->mapTo(top, at);
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(inTop, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(top->windowHandle(), &enter);
  if (!enter.isAccepted()) return false;  // refused: the desktop does not drop
  QDropEvent drop(QPointF(inTop), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(top->windowHandle(), &drop);
  return drop.isAccepted();
}

inline bool DropFilesOnWindow(HWND window, const std::vector<std::string>& paths, QPoint at) {
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())));
  return DropUrlsOnWindow(window, urls, at);
}
