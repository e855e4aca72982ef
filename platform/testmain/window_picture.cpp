// Pictures of windows: see window_picture.h.
#include "window_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <system_error>

#include "pf/afxwin.h"
#include "pf/ui_qt.h"
#include "window_picture_qt.h"

namespace {

// The most colours a picture's facts count.
constexpr size_t kCountedColours = 16;

// Both loops test the limit, so a picture with hundreds of colours stops at 16 and a blank one is
// scanned whole and gives 1. RGB32 drops alpha, so pixels differ by colour alone.
int CountColours(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  std::set<QRgb> seen;
  for (int y = 0; y < rgb.height() && seen.size() < kCountedColours; ++y) {
    for (int x = 0; x < rgb.width() && seen.size() < kCountedColours; ++x) seen.insert(rgb.pixel(x, y));
  }
  return static_cast<int>(seen.size());
}

}  // namespace

void SettleWindows() {
  // Handling a message can queue Qt work and Qt work can post messages, so the two are drained in
  // turn. PfProcessGuiEvents ties this to the user-interface thread.
  for (int round = 0; round < 5; ++round) {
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

QImage WindowPicture(HWND window) {
  QImage picture = PfGrabWindowScreen(window);
  if (picture.isNull()) {
    // The fallback grabs the top-level widget, so for a child window the picture covers the whole
    // window around it.
    if (QWidget* widget = PfWindowWidget(window)) picture = widget->window()->grab().toImage();
  }
  return picture;
}

std::string SavePicture(const QImage& picture, const char* name) {
  const std::filesystem::path folder = WindowPictureFolder();
  std::error_code error;
  // The error is not looked at: without a folder the save below fails and gives the empty path.
  std::filesystem::create_directories(folder, error);
  const std::string path = (folder / name).string();
  if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG")) return {};
  ::testing::Test::RecordProperty("picture", path);
  std::cout << "The window's picture: " << path << std::endl;
  return path;
}

WindowPictureFacts SaveWindowPicture(HWND window, const char* name) {
  WindowPictureFacts facts;
  SettleWindows();
  const QImage picture = WindowPicture(window);
  if (picture.isNull()) return facts;
  facts.taken = true;
  facts.width = picture.width();
  facts.height = picture.height();
  facts.colours = CountColours(picture);
  facts.path = SavePicture(picture, name);
  QImage back;
  // Reading the file back catches one that was written but cannot be decoded.
  facts.saved = !facts.path.empty() && back.load(QString::fromStdString(facts.path)) && back.size() == picture.size();
  // A failed save still names the intended file, for the test's message.
  if (facts.path.empty()) facts.path = (std::filesystem::path(WindowPictureFolder()) / name).string();
  return facts;
}

int CountPicturePixels(const std::string& path, COLORREF colour) {
  QImage picture;
  if (!picture.load(QString::fromStdString(path))) return -1;
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  // COLORREF keeps red in the low byte, QRgb in the third: 0x000000FF becomes 0xFFFF0000, with the
  // opaque alpha that RGB32 pixels report.
  const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
  int count = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) count += rgb.pixel(x, y) == wanted ? 1 : 0;
  }
  return count;
}
