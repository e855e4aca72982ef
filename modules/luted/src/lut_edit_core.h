// The LUT editor core: the engine behind each LUT view. It owns one colour
// histogram (through its CColorHistHandle base), mirrors the palette in a
// sorted colour list with 3-D display points, answers the table of LUT edit
// methods, runs the edit modes and applies their edits with an undo snapshot.
// Every operation that changes the LUT, the flags or the current entry ends
// with exactly one OnLutChanged call; the view transforms send none.
#pragma once

#include <cstdint>
#include <memory>

#include "color_hist_handle.h"
#include "colour_list.h"
#include "lut_change_kind.h"
#include "lut_methods.h"
#include "luted_window_seam.h"
#include "matrix4.h"
#include "pf/cstring.h"

class CLutEditCore : public CColorHistHandle {
 public:
  // Start values of the apply-function dialogs.
  static constexpr int kSimilarStartDistance = 20;
  static constexpr int kExplodeStartCount = 10;
  static constexpr double kMinorStartPercent = 0.75;

  explicit CLutEditCore(CLutWindowSeam& seam);
  CLutEditCore(const CLutEditCore&) = delete;
  CLutEditCore& operator=(const CLutEditCore&) = delete;
  ~CLutEditCore() override;

  // ---- The LUT handle ----
  // Null releases the own handle. Otherwise takes a duplicate of `handle`
  // (the caller keeps it) with an empty history; a failed duplicate keeps
  // the old handle. Notifies kind 2 in every case.
  void SetLutHandle(ColorHist* handle, int isQuantised);
  ColorHist* GetLutHandle() const { return GetHandle(); }
  int IsQuantised() const { return m_quantised; }

  // ---- Method table (scope: LutMethodScope) ----
  int TranslateMethod(const char* name, int scope) const { return m_methods.TranslateMethod(name, scope); }
  int IsMethodAvailable(int id, int scope) const { return m_methods.IsMethodAvailable(id, scope); }
  int IsMethodActivated(int id, int scope) const { return m_methods.IsMethodActivated(id, scope); }
  void SetAvailable(int id, int flag) { m_methods.SetAvailable(id, flag); }
  void SetPublic(int id, int flag) { m_methods.SetPublic(id, flag); }
  void SetActivated(int id, int flag) { m_methods.SetActivated(id, flag); }
  void UpdateAvailability();

  // ---- Edit modes ----
  // Closes the open apply-function dialog, switches the activated flag from
  // the old mode to `id` (0 leaves every mode), updates the availability and
  // clears the selection.
  virtual void SetEditMode(int id);
  int GetEditMode() const { return m_editMode; }
  // Runs the apply operation of the current mode and leaves it; the views
  // supply it (a wait cursor, RunApplyOperation, SetEditMode(0)).
  virtual void ApplyEdit() {}
  // The apply operation of the current mode: MergeSelected in modes 3 and 4,
  // InsertPendingColor in 5, ExplodeCurrent in 6, RemoveSelected in 7 to 9.
  // Its result; 0 in the other modes, which apply nothing.
  int RunApplyOperation();
  virtual void OnLutChanged(LutChangeKind kind) = 0;

  // The modeless apply-function dialogs of modes 4 and 8, 6 and 9; the view
  // enters the mode first.
  void OpenSimilarDialog(CWnd* parent);
  void OpenExplodeDialog(CWnd* parent);
  void OpenMinorDialog(CWnd* parent);
  // A new value of the open dialog: previews it in modes 4, 8 and 9, stores
  // the explode count in mode 6.
  void SetParameter(double value);

  // ---- Selection, protection and the current entry ----
  // A protected entry is refused with the stop box of string 230 (0);
  // otherwise toggles the selection and answers 1.
  int ToggleSelect(CLutColor* entry);
  int ToggleSelectAt(int pos);
  int ToggleSelectRgb(int r, int g, int b);
  int ToggleProtect(CLutColor* entry);
  int ToggleProtectAt(int pos);
  int ToggleProtectRgb(int r, int g, int b);
  int SetCurrent(CLutColor* entry);
  int SetCurrentAt(int pos);
  int SetCurrentRgb(int r, int g, int b);
  void ClearSelection();
  // Selects every palette entry within RGB distance 2d of the current one
  // per channel (squared distance at most 12 d²).
  void SelectSimilar(int d);
  // Selects the unlocked entries with 1 to (percent % of all pixels) pixels.
  void SelectMinor(double percent);
  int IsSelectedRgb(int r, int g, int b) const;
  int IsProtectedRgb(int r, int g, int b) const;

  // ---- Edits (each saves an undo snapshot before it changes the LUT) ----
  int MergeSelected();
  int InsertPendingColor();
  int ExplodeCurrent();
  int RemoveSelected();
  // Undoes up to `times` edits; 0 when none could be undone.
  int Undo(int times);
  // The colour that Insert Color inserts; the next rebuild discards it.
  void SetColorToInsert(double r, double g, double b);
  const LutColorRecord* GetColorToInsert() const { return m_colorToInsert.get(); }
  int GetExplodeCount() const { return m_explodeCount; }

  // ---- Access for the views ----
  // Null while neither the quantised nor the show-all flag is set.
  CLutColor* GetEntryAt(int pos);
  CLutColor* FindEntryByIndex(int index) const;
  int GetEntryCount() const { return m_colors->GetEntryCount(); }
  int GetMaxCount() const { return m_colors->GetMaxCount(); }
  int GetCurrentIndex() const { return m_currentIndex; }
  int GetSelectedCount() const { return m_selectedCount; }
  int GetEntryIndexAt(int pos);
  // A copy of the current entry's colour; null when there is none.
  std::unique_ptr<LutColorRecord> GetCurrentColor() const;
  // The r, g, b doubles of the entry at pos (a copy, valid until the next
  // call), or null.
  const double* GetEntryRgbAt(int pos);
  int GetEntryStatusAt(int pos);
  int GetEntryCountAt(int pos);
  int GetCurrentPosition() const { return m_currentPos; }
  int GetPreviousPosition() const { return m_previousPos; }
  std::int64_t GetTotalPixelCount() const { return m_totalCount; }
  void SetSortOrder(int order);
  int GetSortOrder() const { return m_colors->GetOrder(); }
  void SetShowAllEntries(int flag);
  int GetShowAllEntries() const { return m_showAll; }
  void RefreshFromHandle();
  void SetIndexColor(int r, int g, int b, int index);

  // ---- View transform (degrees) ----
  void SetRotation(double ax, double ay, double az);
  void Rotate(double ax, double ay, double az);
  // Factors of 0 or below are refused (false) and nothing changes.
  bool SetScale(double sx, double sy, double sz);
  const CMatrix4& GetRotationMatrix() const { return m_rotation; }
  const CMatrix4& GetScaleMatrix() const { return m_scale; }
  CLutColorList& GetFrameList() { return m_frame; }

  // ---- State kept for the hosting control ----
  int GetActive() const { return m_active; }
  void SetActive(int active) { m_active = active; }
  // The new-LUT flag; reading it clears it.
  int TakeNewFlag();
  void SetLanguageFilename(const CString& name) { m_languageFile = name; }
  const CString& GetLanguageFilename() const { return m_languageFile; }
  void SetMainRegKey(const CString& key) { m_mainRegKey = key; }
  const CString& GetMainRegKey() const { return m_mainRegKey; }

 protected:
  // Empties and refills the colour list from the palette (and with counting
  // sums the pixels); discards the colour to insert.
  void RebuildColorList(bool counting);
  void BuildFrame();
  // Puts a colour into the lowest entry that is free and not locked and
  // selects it (remapping when asked). The entry's index, or -1 when none
  // is free or the insertion failed.
  int InsertFree(int red, int green, int blue, bool remap);
  bool HasHandle() const { return GetHandle() != nullptr; }
  void SetQuantisedFlag(int flag) { m_quantised = flag; }
  CLutWindowSeam& Seam() { return m_seam; }
  CLutColor* EntryOfRgb(int r, int g, int b) const;

 private:
  void CloseApplyDialog();
  void OpenApplyDialog(CWnd* parent, const LutApplyDialogSpec& spec);
  // Unselects every palette and list entry without notifying.
  void DropSelection();
  void RefreshCurrentPosition();

  CLutWindowSeam& m_seam;
  int m_previousPos = -1;
  int m_currentPos = -1;
  int m_active = 0;
  int m_newLut = 0;
  CString m_languageFile;
  CString m_mainRegKey;
  CLutMethodList m_methods;
  CLutColorList m_frame;
  CApplyFunctionDlg* m_applyDialog = nullptr;
  std::unique_ptr<CLutColorList> m_colors;
  CLutColor* m_current = nullptr;
  std::unique_ptr<LutColorRecord> m_colorToInsert;
  CMatrix4 m_rotation;
  CMatrix4 m_scale;
  int m_currentIndex = -1;
  int m_selectedCount = 0;
  int m_editMode = 0;
  int m_explodeCount = 0;
  std::int64_t m_totalCount = 0;
  int m_showAll = 0;
  int m_quantised = 0;
  double m_rgbAt[3] = {0, 0, 0};
};
