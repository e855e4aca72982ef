// What the filter tests share: BMP images written through vengine's BMP
// class, the rows a view engine holds, a real viewer control registered and
// hosted as the host program hosts it, the progress it fires, and a driver
// for the two dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "askbox_viewer.h"
#include "control_test_support.h"
#include "pf/afxdisp.h"
#include "temp_folder.h"
#include "vengine_core.h"

namespace filter_test {

// Pixel (x, y) of a test image: a grey or index (8 bits), 0 black or 1
// white (1 bit), 0xRRGGBB (24 bits).
using PixelFn = std::function<std::uint32_t(int x, int y)>;

// A grey pattern whose neighbours and rows differ.
inline std::uint32_t GreyPattern(int x, int y) { return static_cast<std::uint32_t>((7 * x + 13 * y) % 256); }

// Writes a BMP of vengine data type `type` (OCBMP_1BIT, _8BIT, _24BIT) with
// a grey palette for the indexed types.
::testing::AssertionResult WriteBmp(const std::string& path, std::int32_t type, int width, int height,
                                    const PixelFn& pixel);

// The engine's image size.
std::pair<std::int32_t, std::int32_t> EngineSize(OCHANDLE engine);
// Row y of the engine's image, one value a pixel (1 bit: 0 or nonzero;
// 8 bits: the index; 24 bits: 0xRRGGBB).
std::vector<std::uint32_t> EngineRow(OCHANDLE engine, std::int32_t y);
// Every row.
std::vector<std::vector<std::uint32_t>> EngineRows(OCHANDLE engine);

// The viewer control of viewpane, registered in the test's registry and
// hosted in a frame; `viewer` calls it by DISPID as askbox does.
class ViewerTest : public control_test::RegisteredModuleTest {
 protected:
  ViewerTest();
  void SetUp() override;
  void TearDown() override;

  // Opens the file in the viewer (its OpenFile); true when it was read.
  bool Open(const std::string& path);
  // The engine the viewer's Handle names; null without an image.
  OCHANDLE Engine();
  // (current, end) of every FilterInProgress the viewer fired.
  std::vector<std::pair<LONG, LONG>> progress;

  CWnd host;
  CBxlViewer viewer;
  suite_test::TempFolder folder{"askbox-filters"};

 private:
  IDispatch* sink_ = nullptr;
};

// Runs `operation` (which opens one of the two dialogs) and, once the
// dialog shows, calls `fill` with it and presses `button` (IDOK, IDCANCEL).
// False when no dialog showed.
bool DriveDialog(const char* what, const std::function<void(HWND dialog)>& fill, int button,
                 const std::function<void()>& operation);

}  // namespace filter_test
