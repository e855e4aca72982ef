// The LUT editor's hold on one huekit colour histogram: it owns the handle,
// keeps a modified flag, and turns each palette operation of the editor into
// the library calls in a fixed order (the order decides which distance a
// remap uses and which entries end free). Palette entries are addressed by
// index 0 to 255; a locked entry is what the views call protected.
//
// With a missing or invalid handle every operation answers as a refused
// library call does (0, -2 for the current entry, a black record) and
// changes nothing.
#pragma once

#include "colour_list_record.h"
#include "huekit_colorhist.h"

// What the editor asks of a histogram's undo history.
enum LutHistoryOp {
  kLutHistorySave = COLORHIST_HISTORY_SAVE,
  kLutHistoryUndo = COLORHIST_HISTORY_UNDO,
  kLutHistoryCanUndo = COLORHIST_HISTORY_QUERY,
};

class CColorHistHandle {
 public:
  static constexpr int kPaletteSize = 256;

  CColorHistHandle() = default;
  CColorHistHandle(const CColorHistHandle&) = delete;
  CColorHistHandle& operator=(const CColorHistHandle&) = delete;
  virtual ~CColorHistHandle();

  // Ownership.
  // Replaces the own handle by a new empty one with its colour map in use.
  void NewHandle();
  // With h: destroys that other (temporary) handle only. With null: destroys
  // the own handle; none is owned afterwards and the flag is clear.
  void ReleaseHandle(ColorHist* h);
  // Takes h as the own handle (the previous one is destroyed).
  void Adopt(ColorHist* h);
  // Takes a duplicate of h, the caller keeps h; 0 (old handle kept) when
  // the duplicate fails.
  int AdoptCopyOf(ColorHist* h);
  ColorHist* GetHandle() const { return m_handle; }
  int IsModified() const { return m_modified; }
  void SetModified(int modified) { m_modified = modified; }

  // Selection, lock and current entry; index -1 means all entries where the
  // library allows it.
  void SelectAll();
  void UnselectAll();
  int Select(int index);
  int Unselect(int index);
  int IsSelected(int index) const;
  int Lock(int index);
  int Unlock(int index);
  int IsLocked(int index) const;
  void LockSelected();
  void UnlockSelected();
  int SetCurrentIndex(int index);
  int ClearCurrent();
  int GetCurrentIndex() const;
  int IsFree(int index) const;
  int IsInUse(int index) const { return !IsFree(index); }
  int GetPixelCount(int index) const;
  int GetUsedEntryCount() const;
  // Only when a handle exists.
  void SetHsvSpace(int flag);
  int History(int op);
  int EnableQuantised();

  // Changes (they set the modified flag as noted).
  // Remaps every cell of an unlocked entry to its nearest entry in use, by
  // the handle's distance; entries left without pixels become free. Always.
  int Remap();
  // r, g, b truncated. 1 on success (modified), 0 for a bad index.
  int SetEntryColor(int index, const LutColorRecord& colour);
  LutColorRecord GetEntryColor(int index) const;
  // Into a free, unlocked entry only. 1 (modified) or 0.
  int InsertColorAt(const LutColorRecord& colour, int index);
  // Refused for a locked entry. 1 (modified) or 0.
  int RemoveEntry(int index);
  // Frees every selected entry the library allows and blackens it; with
  // remap set and any freed, remaps. Answers the number freed.
  int RemoveSelectedEntries(int remap);
  // With a current entry: selects exactly the entries whose squared integer
  // RGB distance to it is at most 3 d².
  void SelectSimilarToCurrent(double d);
  // Moves the cells and pixels of `index` to `target`. Always modified.
  int MergeInto(int index, int target);
  // Splits an entry into up to n colours written to `out` as 4-byte records
  // blue, green, red, 0. Answers the number, 0 when below 1.
  int Explode(int index, int n, void* out);
  // Recounts, unlocks all and frees the entries without pixels. Always.
  int UpdateHits();
  // Copies the 256 entry colours of h and marks them in use. Always.
  void CopyPaletteFrom(ColorHist* h);
  // Copies the colour map of h cell by cell. Always.
  void CopyColorMapFrom(ColorHist* h);
  int ContainsRgb(int r, int g, int b) const;
  // By creation method (LutCreationMethod): linear (a, b, c levels of red,
  // green and blue) or adaptive for photos or maps (a, b, c bits per channel,
  // `count` colours, the new LUT's distance `space`). 1 on success. Always
  // modified, except without a live handle (0, nothing changes).
  int BuildPalette(int a, int b, int c, int method, int count, int space);

 private:
  int BuildLinear(int red, int green, int blue);
  int BuildAdaptive(int redBits, int greenBits, int blueBits, int method, int count, int space);

  int m_modified = 0;
  ColorHist* m_handle = nullptr;
};
