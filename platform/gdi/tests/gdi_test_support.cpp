#include "gdi_test_support.h"

#include <QGuiApplication>

#include "pf/gdi_qt.h"
#include "suite_test_main.h"

namespace {

// Text needs an application object (fonts); Qt runs offscreen. The GDI layer
// stands below the window layer, so its tests start Qt's GUI application
// alone rather than the window layer's.
class FontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SuitePrepareOffscreenDisplay();
    static int argc = 1;
    static char name[] = "gdi_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QGuiApplication(argc, argv);
  }

 private:
  QGuiApplication* app_ = nullptr;  // lives as long as the process
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontEnvironment);

}  // namespace

Canvas::Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
  dc_ = CreateCompatibleDC(nullptr);
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  bitmap_ = CreateCompatibleBitmap(screen, width, height);
  DeleteDC(screen);
  old_ = SelectObject(dc_, bitmap_);
  HBRUSH brush = CreateSolidBrush(fill);
  RECT all{0, 0, width, height};
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

Canvas::~Canvas() {
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

// Pixels are read from the bitmap itself, whatever the DC's mapping and clip.
std::vector<std::string> Canvas::Grid(const std::map<COLORREF, char>& legend) const {
  const QImage image = PfBitmapImage(bitmap_);
  std::vector<std::string> rows;
  for (int y = 0; y < height_; ++y) {
    std::string row;
    for (int x = 0; x < width_; ++x) {
      auto it = legend.find(PfColorRef(image.pixel(x, y)));
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<COLORREF> Canvas::Pixels() const {
  const QImage image = PfBitmapImage(bitmap_);
  std::vector<COLORREF> out;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(PfColorRef(image.pixel(x, y)));
  return out;
}

const std::map<COLORREF, char>& Legend() {
  static const std::map<COLORREF, char> legend = {
      {RGB(0, 0, 0), '.'},       {RGB(255, 255, 255), 'W'}, {RGB(255, 0, 0), 'R'},
      {RGB(0, 255, 0), 'G'},     {RGB(0, 0, 255), 'B'},     {RGB(255, 255, 0), 'Y'},
      {RGB(0, 255, 255), 'C'},   {RGB(255, 0, 255), 'M'},   {RGB(128, 128, 128), 'g'},
  };
  return legend;
}
