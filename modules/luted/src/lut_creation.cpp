// The LUT editor's creation of new LUTs: the Create operation with its
// dialog, and the palette builds it runs.
#include "lut_editor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The linear palettes the Create LUT dialog lists.
struct LinearSize {
  int colours;
  LutLinearLevels levels;
};
constexpr LinearSize kLinearSizes[] = {
    {8, {2, 2, 2}},   {12, {2, 3, 2}},  {18, {3, 3, 2}},  {27, {3, 3, 3}},  {36, {3, 4, 3}},
    {48, {4, 4, 3}},  {64, {4, 4, 4}},  {80, {4, 5, 4}},  {100, {5, 5, 4}}, {125, {5, 5, 5}},
    {150, {5, 6, 5}}, {180, {6, 6, 5}}, {216, {6, 6, 6}}, {252, {6, 7, 6}},
};
constexpr LutLinearLevels kUnlistedLevels{2, 2, 2};

// Bits per channel of the histogram an adaptive palette is built from.
constexpr int kAdaptiveBits = 5;
// Colours of an adaptive palette that is then reduced by distance.
constexpr int kColoursBeforeReduction = 256;
// The smallest reduction distance.
constexpr int kMinimumReduction = 8;

// The parent's wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor(CLutWindowSeam& seam, CWnd* parent) : m_seam(seam), m_parent(parent) { m_seam.BeginWaitCursor(parent); }
  ~WaitCursor() { m_seam.EndWaitCursor(m_parent); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  CLutWindowSeam& m_seam;
  CWnd* m_parent;
};

}  // namespace

LutLinearLevels LinearLevelsFor(int colours) {
  for (const LinearSize& size : kLinearSizes)
    if (size.colours == colours) return size.levels;
  return kUnlistedLevels;
}

int ReductionDistanceFor(int useDistance, int distancePercent) {
  if (!useDistance) return 0;
  // A stored percentage is taken as it is: the product is formed in 64 bits
  // and held to the int range, so that no stored value overflows it.
  const std::int64_t distance = std::int64_t{distancePercent} * 255 / 100;
  return static_cast<int>(std::clamp<std::int64_t>(distance, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

int CLutEditor::Create(CWnd* parent, int option) {
  if (!IsMethodAvailable(kLutEditCreate, kLutScopeAll)) return kCreateFailed;

  LutCreateDialogValues values;
  values.method = m_settings.method;
  values.linearColors = m_settings.linearColors;
  values.paletteFile = "";
  values.colorSpace = m_settings.colorSpace;
  values.distancePercent = m_settings.distancePercent;
  values.adaptiveColors = m_settings.adaptiveColors;
  values.useDistance = m_useDistance;
  values.selectedArea = option;
  if (!Seam().RunCreateLutDialog(parent, values)) return kCreateCancelled;

  m_settings.method = values.method;
  m_settings.linearColors = values.linearColors;
  m_paletteFile = values.paletteFile;
  m_settings.colorSpace = values.colorSpace;
  m_settings.distancePercent = values.distancePercent;
  m_settings.adaptiveColors = values.adaptiveColors;
  m_useDistance = values.useDistance;
  RequestLutHandle(values.selectedArea);

  WaitCursor wait(Seam(), parent);
  const int colours = m_useDistance ? kColoursBeforeReduction : m_settings.adaptiveColors;
  const int distance = ReductionDistanceFor(m_useDistance, m_settings.distancePercent);
  int result = 0;
  switch (m_settings.method) {
    case kLutMethodPhoto:
    case kLutMethodMaps:
      SetHsvSpace(m_settings.colorSpace);
      result = CreateLut(kAdaptiveBits, kAdaptiveBits, kAdaptiveBits, m_settings.method, colours, m_settings.colorSpace,
                         distance);
      break;
    case kLutMethodLinear: {
      const LutLinearLevels levels = LinearLevelsFor(m_settings.linearColors);
      result =
          CreateLut(levels.red, levels.green, levels.blue, kLutMethodLinear, colours, m_settings.colorSpace, distance);
      break;
    }
    case kLutMethodFile: result = CreateFromFile(parent); break;
    default: break;
  }
  return result ? kCreateBuilt : kCreateFailed;
}

int CLutEditor::CreateLut(int a, int b, int c, int method, int count, int space, int distance) {
  const int built = BuildPalette(a, b, c, method, count, space);
  if (distance) ReduceByDistance(distance);
  SetQuantisedFlag(built);
  RebuildColorList(true);
  OnLutChanged(kLutChangeWhole);
  return built;
}

void CLutEditor::ReduceByDistance(int d) {
  if (!HasHandle()) return;
  if (d < kMinimumReduction) d = kMinimumReduction;
  d %= 256;
  for (;;) {
    // The most used entry that is still open: neither kept (locked) nor free.
    int chosen = -1;
    int most = -1;
    for (int index = 0; index < kPaletteSize; ++index) {
      if (IsLocked(index) || IsFree(index)) continue;
      const int count = GetPixelCount(index);
      if (count > most) {
        most = count;
        chosen = index;
      }
    }
    if (chosen < 0) break;
    // Free its near neighbours, then keep it.
    UnselectAll();
    CColorHistHandle::SetCurrentIndex(chosen);
    SelectSimilarToCurrent(d);
    Unselect(chosen);
    RemoveSelectedEntries(0);
    UnselectAll();
    Select(chosen);
    Lock(chosen);
    UnselectAll();
  }
  SelectAll();
  UnlockSelected();
  UnselectAll();
  ClearCurrent();
  Remap();
}

void CLutEditor::SetPaletteFrom(ColorHist* handle) {
  CopyPaletteFrom(handle);
  Remap();
  SetQuantisedFlag(1);
  RebuildColorList(true);
  OnLutChanged(kLutChangeWhole);
}

void CLutEditor::Setup(CWnd* parent) {
  if (!IsMethodAvailable(kLutEditSetup, kLutScopeAll)) return;
  LutSetupDialogValues values = m_setup;
  if (Seam().RunSetupDialog(parent, values)) m_setup = values;
}
