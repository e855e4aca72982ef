// The LUT editor core: selection, protection, the current entry and the
// edits that change the LUT with an undo snapshot.
#include <array>
#include <cstdint>

#include "lut_edit_core.h"
#include "lut_edit_truncate.h"

namespace {

// ExplodeCurrent's search for the entry nearest to the old current colour
// starts from this distance.
constexpr int kExplodeSearchStart = 200000;

// Room for the colours of one explode: one 4-byte record (blue, green, red,
// 0) per palette entry at most.
using ExplodeQuads = std::array<std::uint8_t, 4 * CColorHistHandle::kPaletteSize>;

}  // namespace

// ---- Selection, protection, current entry ----

CLutColor* CLutEditCore::EntryOfRgb(int r, int g, int b) const { return m_colors->FindByRgb(r, g, b); }

// Changes three records of the selection together: the list entry, the handle's own mark and
// m_selectedCount. The count must stay in step, because ClearSelection, MergeSelected and
// RemoveSelected return early when it is 0.
int CLutEditCore::ToggleSelect(CLutColor* entry) {
  if (!entry) return 0;
  if (entry->GetProtected()) {
    m_seam.ShowStopBox(kLutStringProtectedNotSelectable);
    return 0;
  }
  const int selected = entry->SetSelected(entry->GetSelected() ? 0 : 1);
  if (selected) {
    Select(entry->GetIndex());
    ++m_selectedCount;
  } else {
    Unselect(entry->GetIndex());
    --m_selectedCount;
  }
  OnLutChanged(kLutChangeFlags);
  return 1;
}

// A negative position becomes null here, before GetAt is asked, and ToggleSelect answers null with
// 0 and no notification.
int CLutEditCore::ToggleSelectAt(int pos) { return ToggleSelect(pos >= 0 ? m_colors->GetAt(pos) : nullptr); }

int CLutEditCore::ToggleSelectRgb(int r, int g, int b) { return ToggleSelect(EntryOfRgb(r, g, b)); }

// Leaves the selection and its count alone. An entry that is protected after it was selected is
// still not merged, since MergeSelected tests IsLocked itself.
int CLutEditCore::ToggleProtect(CLutColor* entry) {
  if (!entry) return 0;
  const int isProtected = entry->GetProtected() ? 0 : 1;
  entry->SetProtected(isProtected);
  if (isProtected)
    Lock(entry->GetIndex());
  else
    Unlock(entry->GetIndex());
  OnLutChanged(kLutChangeFlags);
  return 1;
}

int CLutEditCore::ToggleProtectAt(int pos) { return ToggleProtect(pos >= 0 ? m_colors->GetAt(pos) : nullptr); }

int CLutEditCore::ToggleProtectRgb(int r, int g, int b) { return ToggleProtect(EntryOfRgb(r, g, b)); }

int CLutEditCore::SetCurrent(CLutColor* entry) {
  if (!entry) return 0;
  // The old position must be saved before the next line overwrites it. The handle and the
  // availability are updated before the notification, so a view that reads them from OnLutChanged
  // finds the new entry.
  m_previousPos = m_currentPos;
  m_currentPos = m_colors->PositionOf(entry->GetIndex());
  m_currentIndex = entry->GetIndex();
  m_current = entry;
  CColorHistHandle::SetCurrentIndex(m_currentIndex);
  UpdateAvailability();
  OnLutChanged(kLutChangeCurrent);
  return 1;
}

int CLutEditCore::SetCurrentAt(int pos) { return SetCurrent(pos >= 0 ? m_colors->GetAt(pos) : nullptr); }

int CLutEditCore::SetCurrentRgb(int r, int g, int b) { return SetCurrent(EntryOfRgb(r, g, b)); }

void CLutEditCore::DropSelection() {
  m_colors->ClearSelected();
  UnselectAll();
  m_selectedCount = 0;
}

void CLutEditCore::ClearSelection() {
  if (m_selectedCount == 0) return;
  DropSelection();
  OnLutChanged(kLutChangeFlags);
}

void CLutEditCore::SelectSimilar(int d) {
  if (!m_current || !HasHandle()) return;
  // Within d of the current colour per channel, on a scale of 2 per unit:
  // a squared distance of at most 3 (2d)².
  SelectSimilarToCurrent(2.0 * d);
  // The selection was changed in the handle only, so the list is refilled from it before the views
  // are told. Without counting, the pixels are not summed again.
  RebuildColorList(false);
  OnLutChanged(kLutChangeFlags);
}

void CLutEditCore::SelectMinor(double percent) {
  if (!HasHandle()) return;
  // With 200000 pixels and 0.75 percent the limit is 1500, so entries with 1 to 1500 pixels are
  // selected.
  const double limit = static_cast<double>(m_totalCount) * percent * 0.01;
  // Clamped before the cast, because converting a double beyond the 64-bit range is undefined. A
  // negative or NaN limit gives 0, which selects nothing since a count must also be above 0.
  const std::int64_t most = limit >= 9.0e18 ? INT64_MAX : limit > 0 ? static_cast<std::int64_t>(limit) : 0;
  UnselectAll();
  for (int index = 0; index < kPaletteSize; ++index) {
    const int count = GetPixelCount(index);
    if (count > 0 && count <= most && !IsLocked(index)) Select(index);
  }
  RebuildColorList(false);
  OnLutChanged(kLutChangeFlags);
}

int CLutEditCore::IsSelectedRgb(int r, int g, int b) const {
  const CLutColor* entry = EntryOfRgb(r, g, b);
  return entry ? entry->GetSelected() : 0;
}

int CLutEditCore::IsProtectedRgb(int r, int g, int b) const {
  const CLutColor* entry = EntryOfRgb(r, g, b);
  return entry ? entry->GetProtected() : 0;
}

// ---- Edits ----

int CLutEditCore::InsertFree(int red, int green, int blue, bool remap) {
  int index = 0;
  while (index < kPaletteSize && !(IsFree(index) && !IsLocked(index))) ++index;
  if (index == kPaletteSize) return -1;
  if (!InsertColorAt(MakeLutColorRecord(red, green, blue), index)) return -1;
  Select(index);
  // A caller that inserts several colours passes false and remaps once at the end, as
  // ExplodeCurrent does.
  if (remap) Remap();
  return index;
}

int CLutEditCore::MergeSelected() {
  if (m_selectedCount == 0 || m_currentIndex < 0 || !HasHandle()) return 0;
  History(kLutHistorySave);
  int merged = 0;
  for (int index = 0; index < kPaletteSize; ++index) {
    // The current entry is the target and never a source. With current entry 5 and entries 3, 5
    // and 9 selected, 9 being locked, only 3 is merged into 5.
    if (index == m_currentIndex || IsSelected(index) <= 0 || IsLocked(index)) continue;
    MergeInto(index, m_currentIndex);
    merged = 1;
  }
  RebuildColorList(false);
  OnLutChanged(kLutChangeWhole);
  return merged;
}

void CLutEditCore::SetColorToInsert(double r, double g, double b) {
  if (!m_colorToInsert) m_colorToInsert = std::make_unique<LutColorRecord>();
  *m_colorToInsert = MakeLutColorRecord(r, g, b);
}

int CLutEditCore::InsertPendingColor() {
  if (!m_colorToInsert || !HasHandle()) return 0;
  History(kLutHistorySave);
  // The channels are read before RebuildColorList, which discards the pending colour. When no
  // entry is free, the rebuild and the notification still follow, but the result is 0.
  const int index = InsertFree(TruncateToByte(m_colorToInsert->r), TruncateToByte(m_colorToInsert->g),
                               TruncateToByte(m_colorToInsert->b), true);
  if (index >= 0) CColorHistHandle::SetCurrentIndex(index);
  RebuildColorList(false);
  OnLutChanged(kLutChangeWhole);
  return index >= 0 ? 1 : 0;
}

// Replaces the current entry by the colours that Explode writes to the buffer, remaps once, then
// swaps the inserted colour nearest to the old one for the old colour itself, so that it survives
// exactly.
int CLutEditCore::ExplodeCurrent() {
  if (m_currentIndex < 0 || !HasHandle()) return 0;
  // The colour the exploded set keeps exactly: the current list entry's,
  // which is not rebuilt before the end.
  const LutColorRecord old = m_current ? m_current->GetRecord() : GetEntryColor(m_currentIndex);
  History(kLutHistorySave);

  ExplodeQuads quads{};
  const int made = Explode(m_currentIndex, m_explodeCount, quads.data());
  if (made <= 0) {
    UpdateAvailability();  // the snapshot can be undone
    return 0;
  }
  // Removed before the insertions, so that its place can be taken by one of the new colours unless
  // it is locked.
  RemoveEntry(m_currentIndex);

  bool inserted = false;
  for (int k = 0; k < made; ++k) {
    const std::uint8_t* quad = &quads[4 * static_cast<std::size_t>(k)];
    // The buffer holds blue first, hence the reversed indexes. When the palette runs out of free
    // entries the remaining colours are dropped and those already inserted stay.
    if (InsertFree(quad[2], quad[1], quad[0], false) < 0) break;
    inserted = true;
  }
  if (inserted) Remap();

  int nearest = -1;
  // Two byte colours are at most 3 * 255² = 195075 apart, so the start value lets every such
  // colour qualify.
  int best = kExplodeSearchStart;
  for (int index = 0; index < kPaletteSize; ++index) {
    // InsertFree selected the new entries, and this mark is how they are found again.
    if (IsSelected(index) <= 0) continue;
    const LutColorRecord colour = GetEntryColor(index);
    const int dr = TruncateToInt(colour.r - old.r);
    const int dg = TruncateToInt(colour.g - old.g);
    const int db = TruncateToInt(colour.b - old.b);
    const int distance = dr * dr + dg * dg + db * db;
    // Squared distances are enough for comparing: differences of 3, -4 and 0 give 25. On a tie the
    // lower index wins.
    if (distance < best) {
      best = distance;
      nearest = index;
    }
  }
  // Removing the nearest colour first makes room for the exact one, and the remap is needed again
  // because the palette has changed since the last one.
  if (nearest >= 0) {
    RemoveEntry(nearest);
    InsertFree(TruncateToByte(old.r), TruncateToByte(old.g), TruncateToByte(old.b), true);
  }
  RebuildColorList(false);
  OnLutChanged(kLutChangeWhole);
  return 1;
}

int CLutEditCore::RemoveSelected() {
  if (m_selectedCount == 0 || !HasHandle()) return 0;
  History(kLutHistorySave);
  const int removed = RemoveSelectedEntries(1);
  RebuildColorList(false);
  OnLutChanged(kLutChangeWhole);
  return removed;
}

int CLutEditCore::RunApplyOperation() {
  switch (m_editMode) {
    case kLutEditMergeColor:
    case kLutEditMergeSimilar: return MergeSelected();
    case kLutEditInsertColor: return InsertPendingColor();
    case kLutEditExplodeColor: return ExplodeCurrent();
    case kLutEditRemoveColor:
    case kLutEditRemoveSimilar:
    case kLutEditRemoveMinor: return RemoveSelected();
    default: return 0;
  }
}

int CLutEditCore::Undo(int times) {
  if (times < 1) return 0;
  int undone = 0;
  for (; undone < times; ++undone) {
    // Stops when the history runs out, so Undo(5) with two snapshots undoes two and still answers
    // 1.
    if (!History(kLutHistoryCanUndo)) break;
    History(kLutHistoryUndo);
  }
  if (undone == 0) return 0;
  // Cleared in the handle before the rebuild, so that selection marks do not carry over into the
  // restored palette.
  UnselectAll();
  RebuildColorList(false);
  OnLutChanged(kLutChangeWhole);
  return 1;
}
