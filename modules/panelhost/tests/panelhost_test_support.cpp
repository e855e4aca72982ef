/*
 * Makes the module's controls for the tests, takes them down, and turns what they draw into text
 * that can be compared. Create lists each control in made_; CloseAll walks that list to close and
 * release them, and TearDown does so before the base fixture's own teardown. Picture reads a
 * window's pixels, PictureText maps them to characters, and ExpectGolden compares that text with a
 * stored file.
 */
#include "panelhost_test_support.h"

#include <cstdlib>
#include <fstream>

#include "whole_file.h"

namespace panelhost_test {

void ModuleTest::TearDown() {
  CloseAll();
  RegisteredModuleTest::TearDown();
}

void ModuleTest::CloseAll() {
  for (PfComPtr<IDispatch>& control : made_) {
    PfComPtr<IPfOleControl> ole;
    if (control && control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK) ole->Close();
    control.Reset();
  }
  made_.clear();
}

PfComPtr<IDispatch> ModuleTest::Create(const char* progId, Host* host, int width, int height, HWND* window) {
  PfComPtr<IDispatch> control;
  CreateControl(progId, &control);
  if (!control) return control;
  // Listed before any window is made, so teardown closes the control even when its window fails.
  // The new size also numbers the window: the first control gets id 101.
  made_.push_back(control);
  if (host) {
    HWND made = nullptr;
    CreateControlWindow(control.Get(), host->frame.m_hWnd, RECT{10, 10, 10 + width, 10 + height},
                        100 + static_cast<UINT>(made_.size()), &made);
    if (window) *window = made;
  }
  return control;
}

std::vector<std::vector<COLORREF>> Picture(HWND window, COLORREF background) {
  RECT client;
  ::GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  HDC screen = ::GetDC(window);
  HDC mem = ::CreateCompatibleDC(screen);
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would have no colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(mem, bitmap);
  ::ReleaseDC(window, screen);
  HBRUSH brush = ::CreateSolidBrush(background);
  RECT all{0, 0, width, height};
  ::FillRect(mem, &all, brush);
  ::DeleteObject(brush);
  ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), 0);
  std::vector<std::vector<COLORREF>> rows(static_cast<size_t>(height), std::vector<COLORREF>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = ::GetPixel(mem, x, y);
  ::SelectObject(mem, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
  return rows;
}

std::string PictureText(const std::vector<std::vector<COLORREF>>& picture,
                        const std::vector<std::pair<char, COLORREF>>& palette) {
  std::string text;
  for (const auto& row : picture) {
    for (COLORREF c : row) {
      char mark = '?';
      for (const auto& [m, colour] : palette) {
        if (colour == c) {
          mark = m;
          break;
        }
      }
      text += mark;
    }
    // The last row ends with a newline too: a picture 3 wide and 2 high gives 8 characters.
    text += '\n';
  }
  return text;
}

void ExpectGolden(const std::string& text, const char* name) {
  const std::string path = std::string(SUITE_TEST_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
  if (std::getenv("PANELHOST_WRITE_GOLDEN")) {
    // Binary mode keeps each newline a single byte, so the file holds exactly the text that is
    // compared later.
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  bool found = false;
  const std::string golden = suite_test::ReadWholeFile(path, &found);
  // ASSERT_TRUE leaves only this function; the calling test goes on after a missing file.
  ASSERT_TRUE(found) << "no golden picture " << path;
  EXPECT_EQ(text, golden) << "the picture differs from " << path << "\n" << text;
}

}  // namespace panelhost_test
