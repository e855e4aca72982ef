/*
 * Carries out palette edits on one owned histogram and records in m_modified that something
 * changed. Most operations check the handle with IsLive, call the library and then set the flag;
 * selection, current entry and history hand the handle straight on. Ownership changes run through
 * NewHandle, Adopt and ReleaseHandle, which destroy the old histogram and clear the flag. A
 * palette build may therefore replace the handle halfway, and the flag has to be set after that.
 */
#include "color_hist_handle.h"

#include "lut_view_settings.h"

namespace {

// Most of the library's palette, counting and remapping functions read their
// handle without looking it up, so every operation looks its handles up
// first and answers as a refused call would.
bool IsLive(ColorHist* h) { return ColorHistVerify(h) != 0; }

// The zero defaults matter: a default Rgb is the black that GetEntryColor answers for a dead
// handle.
struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

// The library's result is dropped, so a read that writes nothing leaves black. Callers make sure
// of the handle beforehand.
Rgb EntryRgb(ColorHist* h, int index) {
  Rgb c;
  ColorHistGetIndexRgb(h, &c.r, &c.g, &c.b, index);
  return c;
}

}  // namespace

CColorHistHandle::~CColorHistHandle() { ReleaseHandle(nullptr); }

void CColorHistHandle::NewHandle() {
  if (m_handle) ColorHistDestroy(m_handle);
  m_handle = ColorHistCreate();
  if (m_handle) ColorHistEnableMapping(m_handle, 1);
  m_modified = 0;
}

// A non-null h must not be the owned handle, because that branch destroys h and leaves m_handle as
// it was.
void CColorHistHandle::ReleaseHandle(ColorHist* h) {
  if (h) {
    ColorHistDestroy(h);
    return;
  }
  if (m_handle) ColorHistDestroy(m_handle);
  m_handle = nullptr;
  m_modified = 0;
}

// The old handle is destroyed before h is stored, so h must not be the handle already owned. A
// dead h is stored all the same, and later calls are then refused. Callers that want the flag set
// must do so afterwards.
void CColorHistHandle::Adopt(ColorHist* h) {
  ReleaseHandle(nullptr);
  m_handle = h;
  if (IsLive(h)) ColorHistEnableMapping(h, 1);
  m_modified = 0;
}

int CColorHistHandle::AdoptCopyOf(ColorHist* h) {
  // A handle that is no longer live is refused before the copy is made: the
  // new copy may be given the stale handle's address and pass for it.
  if (!ColorHistVerify(h)) return 0;
  ColorHist* copy = ColorHistCreate();
  const int result = ColorHistDuplicate(copy, h);
  // The own handle is given up only after the duplicate is complete, which also lets h be the own
  // handle.
  if (!result)
    ColorHistDestroy(copy);
  else
    Adopt(copy);
  return result;
}

// In these calls the third argument is the wanted state, 1 or 0, while -1 asks for the present
// state and changes nothing.
void CColorHistHandle::SelectAll() { ColorHistSetSelect(m_handle, -1, 1); }
void CColorHistHandle::UnselectAll() { ColorHistSetSelect(m_handle, -1, 0); }
int CColorHistHandle::Select(int index) { return ColorHistSetSelect(m_handle, index, 1); }
int CColorHistHandle::Unselect(int index) { return ColorHistSetSelect(m_handle, index, 0); }
int CColorHistHandle::IsSelected(int index) const { return ColorHistSetSelect(m_handle, index, -1); }

int CColorHistHandle::Lock(int index) { return IsLive(m_handle) ? ColorHistLockIndex(m_handle, index, 1) : 0; }
int CColorHistHandle::Unlock(int index) { return IsLive(m_handle) ? ColorHistLockIndex(m_handle, index, 0) : 0; }
int CColorHistHandle::IsLocked(int index) const {
  return IsLive(m_handle) ? ColorHistLockIndex(m_handle, index, -1) : 0;
}

void CColorHistHandle::LockSelected() {
  if (!IsLive(m_handle)) return;
  // The test is "> 0" so that a negative answer from the query does not count as selected.
  for (int i = 0; i < kPaletteSize; ++i)
    if (IsSelected(i) > 0) ColorHistLockIndex(m_handle, i, 1);
}

void CColorHistHandle::UnlockSelected() {
  if (!IsLive(m_handle)) return;
  for (int i = 0; i < kPaletteSize; ++i)
    if (IsSelected(i) > 0) ColorHistLockIndex(m_handle, i, 0);
}

int CColorHistHandle::SetCurrentIndex(int index) { return ColorHistSetCurSelect(m_handle, index); }
int CColorHistHandle::ClearCurrent() { return ColorHistSetCurSelect(m_handle, -1); }
int CColorHistHandle::GetCurrentIndex() const { return ColorHistGetCurSelect(m_handle); }

// The -1 makes this a query. A dead handle answers 0, which IsInUse turns into 1.
int CColorHistHandle::IsFree(int index) const {
  return IsLive(m_handle) ? ColorHistSetRemovePalColor(m_handle, index, -1) : 0;
}

int CColorHistHandle::GetPixelCount(int index) const {
  return IsLive(m_handle) ? ColorHistGetIndexColorCount(m_handle, index) : 0;
}

int CColorHistHandle::GetUsedEntryCount() const { return IsLive(m_handle) ? ColorHistGetUsedPalColors(m_handle) : 0; }

void CColorHistHandle::SetHsvSpace(int flag) {
  if (IsLive(m_handle)) ColorHistSetHsvSpace(m_handle, flag);
}

// Leaves m_modified alone, even for an undo.
int CColorHistHandle::History(int op) { return ColorHistHistory(m_handle, op); }

int CColorHistHandle::EnableQuantised() { return IsLive(m_handle) ? ColorHistEnableQuantisize(m_handle, 1) : 0; }

int CColorHistHandle::Remap() {
  if (!IsLive(m_handle)) return 0;
  const int result = ColorHistRemapColorsEx(m_handle, -1, 0);
  m_modified = 1;
  return result;
}

int CColorHistHandle::SetEntryColor(int index, const LutColorRecord& c) {
  if (!IsLive(m_handle)) return 0;
  // The casts cut off the fraction: a red of 200.7 is stored as 200.
  const int result =
      ColorHistSetIndexRgb(m_handle, static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b), index);
  if (result) m_modified = 1;
  return result ? 1 : 0;
}

LutColorRecord CColorHistHandle::GetEntryColor(int index) const {
  const Rgb c = IsLive(m_handle) ? EntryRgb(m_handle, index) : Rgb();
  return MakeLutColorRecord(c.r, c.g, c.b);
}

int CColorHistHandle::InsertColorAt(const LutColorRecord& c, int index) {
  if (!IsLive(m_handle)) return 0;
  const int result =
      ColorHistInsertPalColor(m_handle, static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b), index);
  if (result) m_modified = 1;
  return result ? 1 : 0;
}

int CColorHistHandle::RemoveEntry(int index) {
  if (!IsLive(m_handle)) return 0;
  const int result = ColorHistRemoveIndexColor(m_handle, index);
  if (result) m_modified = 1;
  return result ? 1 : 0;
}

int CColorHistHandle::RemoveSelectedEntries(int remap) {
  if (!IsLive(m_handle)) return 0;
  int removed = 0;
  for (int i = 0; i < kPaletteSize; ++i) {
    if (IsSelected(i) <= 0) continue;
    if (ColorHistRemoveIndexColor(m_handle, i)) {
      // Blackening follows a successful removal, so an entry the library refuses to free keeps its
      // colour and is not counted.
      ColorHistSetIndexRgb(m_handle, 0, 0, 0, i);
      ++removed;
    }
  }
  if (removed > 0) {
    m_modified = 1;
    // One remap after the loop is enough, and it sees the final set of entries: three freed
    // entries still cost a single pass.
    if (remap) Remap();
  }
  return removed;
}

void CColorHistHandle::SelectSimilarToCurrent(double d) {
  const int current = GetCurrentIndex();
  // A negative answer covers both no current entry and a dead handle. Returning here, before
  // UnselectAll, keeps the existing selection.
  if (current < 0) return;
  UnselectAll();
  const Rgb c = EntryRgb(m_handle, current);
  // The limit is the squared distance of a colour that differs by d in all three channels. With d
  // = 10 it is 300: an offset of (10, 10, 10) gives 300 and is selected, (18, 0, 0) gives 324 and
  // is not. The current entry has distance 0 and so qualifies itself.
  const double limit = 3.0 * d * d;
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb e = EntryRgb(m_handle, i);
    const int distance = (e.r - c.r) * (e.r - c.r) + (e.g - c.g) * (e.g - c.g) + (e.b - c.b) * (e.b - c.b);
    if (static_cast<double>(distance) <= limit) Select(i);
  }
}

int CColorHistHandle::MergeInto(int index, int target) {
  if (!IsLive(m_handle)) return 0;
  // The library takes the target first, the reverse of this method's parameters.
  const int result = ColorHistReplaceColorMap(m_handle, target, index);
  m_modified = 1;
  return result;
}

int CColorHistHandle::Explode(int index, int n, void* out) {
  if (!IsLive(m_handle) || !out) return 0;
  // The caller's buffer must have room for n records of 4 bytes, so 32 bytes for n = 8.
  const int made = ColorHistExplodePalColor(m_handle, index, n, out);
  if (made < 1) return 0;
  m_modified = 1;
  return made;
}

int CColorHistHandle::UpdateHits() {
  if (!IsLive(m_handle)) return 0;
  const int result = ColorHistUpdateHitOnPalColor(m_handle);
  m_modified = 1;
  return result;
}

void CColorHistHandle::CopyPaletteFrom(ColorHist* h) {
  if (!IsLive(m_handle) || !IsLive(h)) return;
  // Unlocking goes by selection, so all entries are selected first and unselected afterwards. The
  // selection held before the call is lost.
  SelectAll();
  UnlockSelected();
  UnselectAll();
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb c = EntryRgb(h, i);
    ColorHistSetIndexRgb(m_handle, c.r, c.g, c.b, i);
    // Marks the entry as in use. The colour map is not touched here; CopyColorMapFrom or a remap
    // brings the cells into line with the new colours.
    ColorHistReusedPalColor(m_handle, i);
  }
  m_modified = 1;
}

void CColorHistHandle::CopyColorMapFrom(ColorHist* h) {
  if (!IsLive(m_handle) || !IsLive(h)) return;
  // Steps of 8 visit 32 values per channel, 0 to 248, which makes 32,768 cells. Entry numbers are
  // copied as they are, so they fit this palette only if it holds the same colours at the same
  // indexes as that of h.
  for (int r = 0; r < 256; r += 8)
    for (int g = 0; g < 256; g += 8)
      for (int b = 0; b < 256; b += 8) ColorHistSetColorMap(m_handle, r, g, b, ColorHistGetColorMap(h, r, g, b));
  m_modified = 1;
}

int CColorHistHandle::ContainsRgb(int r, int g, int b) const {
  if (!IsLive(m_handle)) return 0;
  // Free entries are compared too, so black is found once RemoveSelectedEntries has blackened one.
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb e = EntryRgb(m_handle, i);
    if (e.r == r && e.g == g && e.b == b) return 1;
  }
  return 0;
}

int CColorHistHandle::BuildPalette(int a, int b, int c, int method, int count, int space) {
  if (!IsLive(m_handle)) return 0;
  const int result = method == kLutMethodLinear ? BuildLinear(a, b, c) : BuildAdaptive(a, b, c, method, count, space);
  // Set after the build because the adaptive path calls Adopt, which clears the flag.
  m_modified = 1;
  return result;
}

int CColorHistHandle::BuildLinear(int red, int green, int blue) {
  const int inserted = ColorHistInsertLinearPalette(m_handle, red, green, blue);
  // The entries are unlocked and marked in use before the remap, since remapping picks among
  // entries in use.
  for (int i = 0; i < kPaletteSize; ++i) {
    ColorHistLockIndex(m_handle, i, 0);
    ColorHistReusedPalColor(m_handle, i);
  }
  ColorHistRemapColorsEx(m_handle, 0, 2);
  return inserted & 1;
}

// Works on a fresh histogram in a fixed order: distance space and bit counts first, then the pixel
// counts, then the quantising that depends on them. The count step needs the old histogram, so
// Adopt, which destroys it, comes later.
int CColorHistHandle::BuildAdaptive(int redBits, int greenBits, int blueBits, int method, int count, int space) {
  ColorHist* built = ColorHistCreate();
  if (!built) return 0;
  ColorHistSetHsvSpace(built, space);
  const int bits = ColorHistSetRgbBitCount(built, redBits, greenBits, blueBits);
  const int counts = ColorHistDuplicateColorCount(m_handle, built);
  const int quantised = ColorHistQuantisize(built, method, 0, count);
  // Adopt also switches the colour map on, ahead of the remap below. It runs whatever the three
  // results are; they decide just the answer.
  Adopt(built);
  ColorHistRemapColorsEx(built, 0, 0);
  // Bit 0 must be set in all three results: 1, 1 and 3 answer 1, while a single 0 answers 0.
  return 1 & bits & counts & quantised;
}
