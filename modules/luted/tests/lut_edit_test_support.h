// What the LUT editor tests share: an editor that records its notifications,
// and small LUTs built from swatches.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "huekit_colorhist.h"
#include "lut_editor.h"
#include "luted_window_seam_script.h"

namespace luted_test {

// A LUT view's editor without a view: notifications and handle requests are
// recorded; an optional handle is handed in when one is requested.
class RecordingEditor : public CLutEditor {
 public:
  explicit RecordingEditor(CLutWindowSeam& seam) : CLutEditor(seam) {}

  void OnLutChanged(LutChangeKind kind) override { changes.push_back(kind); }
  void RequestLutHandle(int option) override {
    requests.push_back(option);
    if (handOver) SetLutHandle(handOver, 1);
  }

  using CLutEditCore::InsertFree;

  std::vector<int> changes;
  std::vector<int> requests;
  ColorHist* handOver = nullptr;
};

struct HistDeleter {
  void operator()(ColorHist* h) const {
    if (h) ColorHistDestroy(h);
  }
};
using HistPtr = std::unique_ptr<ColorHist, HistDeleter>;

// One palette entry with its pixels: the entry's colour and the colour of
// the one cell whose pixels map to it (by default the entry's colour; give
// another cell to have two entries of one colour).
struct Swatch {
  int r, g, b;
  int count;
  int cellR = -1, cellG = -1, cellB = -1;
  bool locked = false;
};

// A quantised LUT whose entries 0, 1, ... are the swatches in order and
// whose other entries are free.
inline HistPtr MakeLut(std::initializer_list<Swatch> swatches) {
  HistPtr lut(ColorHistCreate());
  ColorHistEnableMapping(lut.get(), 1);
  int index = 0;
  for (const Swatch& s : swatches) {
    const int cr = s.cellR >= 0 ? s.cellR : s.r, cg = s.cellR >= 0 ? s.cellG : s.g, cb = s.cellR >= 0 ? s.cellB : s.b;
    ColorHistSetIndexRgb(lut.get(), s.r, s.g, s.b, index);
    ColorHistIncCountByValue(lut.get(), cr, cg, cb, s.count);
    ColorHistSetColorMap(lut.get(), cr, cg, cb, index);
    ++index;
  }
  ColorHistUpdateHitOnPalColor(lut.get());
  index = 0;
  for (const Swatch& s : swatches) {
    if (s.locked) ColorHistLockIndex(lut.get(), index, 1);
    ++index;
  }
  ColorHistEnableQuantisize(lut.get(), 1);
  return lut;
}

// A LUT whose 256 entries are all in use (black, no pixels).
inline HistPtr MakeFullLut() {
  HistPtr lut(ColorHistCreate());
  ColorHistEnableMapping(lut.get(), 1);
  return lut;
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline Rgb EntryRgb(ColorHist* h, int index) {
  Rgb c{-1, -1, -1};
  ColorHistGetIndexRgb(h, &c.r, &c.g, &c.b, index);
  return c;
}
inline bool IsFree(ColorHist* h, int index) { return ColorHistSetRemovePalColor(h, index, -1) != 0; }
inline bool IsLocked(ColorHist* h, int index) { return ColorHistLockIndex(h, index, -1) != 0; }
inline bool IsSelected(ColorHist* h, int index) { return ColorHistSetSelect(h, index, -1) != 0; }

// The palette as the tests compare it: colour, free flag and pixels per entry.
struct PaletteState {
  std::vector<Rgb> colours;
  std::vector<bool> free;
  std::vector<long> counts;
  bool operator==(const PaletteState&) const = default;
};

inline PaletteState PaletteOf(ColorHist* h) {
  PaletteState state;
  for (int i = 0; i < 256; ++i) {
    state.colours.push_back(EntryRgb(h, i));
    state.free.push_back(IsFree(h, i));
    state.counts.push_back(ColorHistGetIndexColorCount(h, i));
  }
  return state;
}

// An editor holding a copy of `lut` (quantised), with the scripted windows.
struct EditorFixture {
  ScriptedLutWindow window;
  RecordingEditor editor{window};

  explicit EditorFixture(ColorHist* lut = nullptr, int quantised = 1) {
    if (lut) editor.SetLutHandle(lut, quantised);
    editor.changes.clear();
  }
  ColorHist* lut() const { return editor.GetLutHandle(); }
};

}  // namespace luted_test
