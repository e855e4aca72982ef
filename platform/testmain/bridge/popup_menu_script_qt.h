// Plays the operator in a popup menu of the window layer (TrackPopupMenu) for
// the platform layer's tests: once the popup is up, a look at it, then keys
// pressed in it. Should the popup not come up or stay open, it is closed
// after the wait limit and the script says so.
//
//   PopupMenuScript script({Qt::Key_Down, Qt::Key_Return});
//   const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr);
//   ASSERT_FALSE(script.TimedOut());
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

#include "bounded_wait.h"

class PopupMenuScript {
 public:
  explicit PopupMenuScript(std::vector<int> keys, std::function<void(QMenu*)> onOpen = {},
                           std::chrono::milliseconds limit = suite_test::kWaitLimit)
      : keys_(std::move(keys)), onOpen_(std::move(onOpen)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || typed_) return;
      typed_ = true;
      poll_.stop();
      if (onOpen_) onOpen_(menu);
      for (int key : keys_) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
      }
    });
    poll_.start();
    limit_.setSingleShot(true);
    QObject::connect(&limit_, &QTimer::timeout, [this] {
      timedOut_ = true;
      if (QWidget* open = QApplication::activePopupWidget()) open->close();
    });
    limit_.start(static_cast<int>(limit.count()));
  }
  PopupMenuScript(const PopupMenuScript&) = delete;
  PopupMenuScript& operator=(const PopupMenuScript&) = delete;

  // The popup came up and got the keys.
  bool Typed() const { return typed_; }
  // The limit passed first.
  bool TimedOut() const { return timedOut_; }

 private:
  std::vector<int> keys_;
  std::function<void(QMenu*)> onOpen_;
  QTimer poll_;
  QTimer limit_;
  bool typed_ = false;
  bool timedOut_ = false;
};
