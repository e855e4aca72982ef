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
#include <set>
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

// What a saved picture shows, for tests outside the platform layer, which
// keep clear of Qt.
struct DemoPictureFacts {
  bool taken = false;     // the window gave a picture
  bool saved = false;     // written, and read back at the same size
  int width = 0;
  int height = 0;
  int colours = 0;        // different colours, counted up to 16
  std::string path;       // in the test's temporary folder
};

// Settles the windows, takes the picture of `window` and saves it as `name`
// in the test's temporary folder and, when SUITE_SCREENSHOT_DIR names a
// folder, there too.
inline DemoPictureFacts SaveWindowPicture(HWND window, const char* name) {
  DemoPictureFacts facts;
  SettleDemoWindows();
  const QImage picture = DemoPicture(window);
  if (picture.isNull()) return facts;
  facts.taken = true;
  facts.width = picture.width();
  facts.height = picture.height();
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  std::set<QRgb> seen;
  for (int y = 0; y < rgb.height() && seen.size() < 16; ++y) {
    for (int x = 0; x < rgb.width() && seen.size() < 16; ++x) seen.insert(rgb.pixel(x, y));
  }
  facts.colours = static_cast<int>(seen.size());
  const char* tmp = std::getenv("TMPDIR");
  facts.path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
  QImage back;
  facts.saved = SaveDemoPicture(picture, name) && back.load(QString::fromStdString(facts.path)) &&
                back.size() == picture.size();
  const char* extra = std::getenv("SUITE_SCREENSHOT_DIR");
  if (extra && *extra) picture.save(QString::fromStdString(std::string(extra) + "/" + name), "PNG");
  return facts;
}
