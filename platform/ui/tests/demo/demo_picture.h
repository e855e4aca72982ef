// What the demonstrations share: letting a dialog shown offscreen settle,
// taking what the window layer shows of it, and saving that as a PNG picture
// in the test's temporary folder (printed, and recorded as the test's
// "picture" property).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <iostream>
#include <string>

#include "pf/afxwin.h"
#include "pf/ui_qt.h"

// Handles the thread's messages (through the framework's pre-translation)
// and the user-interface thread's work for a few rounds.
inline void SettleDemoWindows() {
  for (int i = 0; i < 5; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    PfProcessGuiEvents();
  }
}

// What the display shows of the window and its children; the widget's own
// drawing where the screen cannot be read.
inline QImage DemoPicture(HWND window) {
  QImage picture = PfGrabWindowScreen(window);
  if (picture.isNull()) {
    if (QWidget* widget = PfWindowWidget(window)) picture = widget->window()->grab().toImage();
  }
  return picture;
}

// Saves `picture` as `name` in the test's temporary folder; false when it
// cannot be written.
inline bool SaveDemoPicture(const QImage& picture, const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
  if (!picture.save(QString::fromStdString(path), "PNG")) return false;
  ::testing::Test::RecordProperty("picture", path);
  std::cout << "The dialog's picture: " << path << std::endl;
  return true;
}
