// The LUT editor core: handle, method availability, edit modes, the colour
// list and the view transform. The edits are in lut_edit_core_edits.cpp.
#include "lut_edit_core.h"

#include <cmath>
#include <limits>

#include "lut_edit_truncate.h"

namespace {

// The corners of the RGB cube that the views draw the cube's edges from, as
// palette index and colour.
struct FrameCorner {
  int index, r, g, b;
};
constexpr FrameCorner kFrameCorners[] = {
    {1, 0, 0, 0},   {2, 0, 0, 255},   {3, 0, 255, 255},   {4, 0, 255, 0},
    {5, 255, 0, 0}, {6, 255, 0, 255}, {7, 255, 255, 255}, {8, 255, 255, 0},
};

// The sort methods and the list order each stands for.
struct SortMethod {
  int method, order;
};
// UpdateAvailability shows a method as activated when the list has the order paired with it here.
constexpr SortMethod kSortMethods[] = {
    {kLutEditSortByIndex, kLutSortIndex},
    {kLutEditSortByCount, kLutSortPixelCount},
    {kLutEditSortByHsv, kLutSortHsv},
    {kLutEditSortByRgb, kLutSortLuma},
};

// Depends on the function modes having consecutive ids; an id added between these two counts as
// one as well.
bool IsFunctionMode(int mode) { return mode >= kLutEditMergeColor && mode <= kLutEditRemoveMinor; }

}  // namespace

// Rotation and scale are set before BuildFrame, which transforms the corners with both. The seam
// is held by reference and still used in the destructor, so it must outlive this object.
CLutEditCore::CLutEditCore(CLutWindowSeam& seam) : m_seam(seam), m_colors(std::make_unique<CLutColorList>()) {
  m_rotation.SetRotation(0, 0, 0);
  m_scale.SetScale(1, 1, 1);
  BuildFrame();
}

CLutEditCore::~CLutEditCore() {
  // The dialog reports to this object; it must not outlive it.
  CloseApplyDialog();
}

// ---- The LUT handle ----

void CLutEditCore::SetLutHandle(ColorHist* handle, int isQuantised) {
  // The editor works on its own copy of the handle. When the copy fails, the flags and the list
  // stay as they were, but availability is still updated and the change reported. A handle that is
  // not quantised does not refill the list.
  if (!handle) {
    ReleaseHandle(nullptr);
    m_newLut = 0;
    m_quantised = 0;
  } else if (AdoptCopyOf(handle)) {
    m_newLut = 1;
    m_quantised = isQuantised;
    if (isQuantised) RebuildColorList(true);
  }
  UpdateAvailability();
  OnLutChanged(kLutChangeWhole);
}

// Reading the flag clears it: the first call after a successful load gives 1, the next one 0.
int CLutEditCore::TakeNewFlag() {
  const int flag = m_newLut;
  m_newLut = 0;
  return flag;
}

// ---- Availability ----

void CLutEditCore::UpdateAvailability() {
  // The conditions build on each other: a current entry implies a quantised LUT, which implies a
  // loaded handle. Room for another entry is separate and combined only with the methods that add
  // colours.
  const bool loaded = HasHandle();
  const bool quantised = loaded && m_quantised;
  const bool current = quantised && m_currentIndex >= 0;
  const bool room = loaded && GetUsedEntryCount() < kPaletteSize;

  struct Rule {
    int id;
    bool available;
  };
  const Rule rules[] = {
      {kLutEditSetup, true},
      {kLutEditCreate, loaded},
      {kLutEditOpen, loaded},
      {kLutEditUndo, loaded && History(kLutHistoryCanUndo) != 0},
      {kLutEditApplyFunction, loaded && IsFunctionMode(m_editMode)},
      {kLutEditInternalLoaded, loaded && (m_quantised || m_showAll)},
      {kLutEditProtectColor, quantised},
      {kLutEditPickColor, quantised},
      {kLutEditRemoveColor, quantised},
      {kLutEditRemoveMinor, quantised},
      {kLutEditSortByIndex, quantised},
      {kLutEditSortByCount, quantised},
      {kLutEditSortByHsv, quantised},
      {kLutEditSortByRgb, quantised},
      {kLutEditSave, quantised},
      {kLutEditClose, quantised},
      {kLutEditInternalQuantised, quantised},
      {kLutEditInsertColor, quantised && room},
      {kLutEditImportColor, quantised && room},
      {kLutEditMergeColor, current},
      {kLutEditMergeSimilar, current},
      {kLutEditRemoveSimilar, current},
      {kLutEditInternalCurrent, current},
      {kLutEditExplodeColor, current && room},
  };
  for (const Rule& rule : rules) m_methods.SetAvailable(rule.id, rule.available ? 1 : 0);
  // Exactly the sort methods whose order matches the list's are shown as activated, so the marks
  // follow each rebuild.
  const int order = m_colors->GetOrder();
  for (const SortMethod& sort : kSortMethods) m_methods.SetActivated(sort.method, order == sort.order);
}

// ---- Edit modes ----

void CLutEditCore::CloseApplyDialog() {
  if (!m_applyDialog) return;
  CApplyFunctionDlg* dialog = m_applyDialog;
  // The member is cleared before the seam is called, so a nested call during the closing finds no
  // dialog and returns.
  m_applyDialog = nullptr;
  m_seam.CloseApplyFunctionDialog(dialog);
}

// The old mode is switched off before the new one is switched on, so choosing the same mode again
// leaves it activated. The mode must be stored before UpdateAvailability, which derives the apply
// function's availability from it.
void CLutEditCore::SetEditMode(int id) {
  CloseApplyDialog();
  m_methods.SetActivated(m_editMode, 0);
  m_methods.SetActivated(id, 1);
  m_editMode = id;
  UpdateAvailability();
  ClearSelection();
}

// At most one apply dialog is open; an earlier one is closed before its pointer is replaced.
void CLutEditCore::OpenApplyDialog(CWnd* parent, const LutApplyDialogSpec& spec) {
  CloseApplyDialog();
  m_applyDialog = m_seam.OpenApplyFunctionDialog(*this, parent, spec);
}

// The selection is made with the same start value the dialog receives, so both agree before the
// operator changes anything.
void CLutEditCore::OpenSimilarDialog(CWnd* parent) {
  OpenApplyDialog(parent, LutApplyDialogSpec{kLutDialogColorDistance, kSimilarStartDistance, 0, 100, 1});
  SelectSimilar(kSimilarStartDistance);
}

// Unlike the similar and minor dialogs, this one makes no selection and only stores the count.
void CLutEditCore::OpenExplodeDialog(CWnd* parent) {
  OpenApplyDialog(parent, LutApplyDialogSpec{kLutDialogColorCount, kExplodeStartCount, 1, 63, 1});
  m_explodeCount = kExplodeStartCount;
}

void CLutEditCore::OpenMinorDialog(CWnd* parent) {
  OpenApplyDialog(parent, LutApplyDialogSpec{kLutDialogMinorPercent, kMinorStartPercent, 0, 1, 1000});
  SelectMinor(kMinorStartPercent);
}

// The edit mode decides what the dialog's number means: a colour distance, a count of colours or a
// minor share. The first two become whole numbers, while the share stays a double; other modes
// ignore the value.
void CLutEditCore::SetParameter(double value) {
  switch (m_editMode) {
    case kLutEditMergeSimilar:
    case kLutEditRemoveSimilar: SelectSimilar(TruncateToInt(value)); break;
    case kLutEditExplodeColor: m_explodeCount = TruncateToInt(value); break;
    case kLutEditRemoveMinor: SelectMinor(value); break;
    default: break;
  }
}

// ---- The colour list ----

void CLutEditCore::RebuildColorList(bool counting) {
  // Only a counting rebuild sums the pixels again; changes of order, view or filter keep the
  // total. Entries skipped below have no pixels, so they would not add to it.
  if (counting) m_totalCount = 0;
  m_colors->Clear();
  // m_current points into the list just cleared, so it must not outlive that step; the loop sets
  // it again if the current index is listed.
  m_current = nullptr;
  const int handleCurrent = CColorHistHandle::GetCurrentIndex();
  m_currentIndex = handleCurrent >= 0 ? handleCurrent : -1;
  m_colorToInsert.reset();
  m_selectedCount = 0;
  // Runs after m_currentIndex is set, because several methods depend on a current entry.
  UpdateAvailability();

  if (HasHandle()) {
    for (int index = 0; index < kPaletteSize; ++index) {
      const int count = GetPixelCount(index);
      // Only free entries without pixels are left out; an entry in use stays listed even when its
      // count is 0.
      if (!m_showAll && count == 0 && IsFree(index)) continue;
      if (counting) m_totalCount += count;
      auto entry = std::make_unique<CLutColor>(GetEntryColor(index));
      entry->SetIndex(index);
      entry->SetCount(count);
      entry->SetProtected(IsLocked(index) != 0 ? 1 : 0);
      if (entry->SetSelected(IsSelected(index) > 0 ? 1 : 0)) ++m_selectedCount;
      // The address is taken before the move: the list takes over the pointer, but the entry stays
      // where it is.
      if (index == m_currentIndex) m_current = entry.get();
      m_colors->Add(std::move(entry));
    }
  }
  // The new entries hold untransformed colours, so the complete rotation and scale are applied.
  // The current position is looked up last.
  m_colors->Transform(m_rotation);
  m_colors->Transform(m_scale);
  RefreshCurrentPosition();
}

void CLutEditCore::RefreshCurrentPosition() {
  m_currentPos = m_currentIndex >= 0 ? m_colors->PositionOf(m_currentIndex) : -1;
}

// Starts again from the fixed corner colours, so no earlier transform carries over.
void CLutEditCore::BuildFrame() {
  m_frame.Clear();
  m_frame.SetOrder(kLutSortDepth);
  for (const FrameCorner& corner : kFrameCorners) {
    auto entry = std::make_unique<CLutColor>(corner.r, corner.g, corner.b);
    entry->SetIndex(corner.index);
    m_frame.Add(std::move(entry));
  }
  m_frame.Transform(m_scale);
  m_frame.Transform(m_rotation);
}

// Gives null until the LUT is quantised, unless all entries are shown; FindEntryByIndex keeps the
// same rule, while the accessors by position below do not check it.
CLutColor* CLutEditCore::GetEntryAt(int pos) {
  if (!m_quantised && !m_showAll) return nullptr;
  return m_colors->GetAt(pos);
}

CLutColor* CLutEditCore::FindEntryByIndex(int index) const {
  if (!m_quantised && !m_showAll) return nullptr;
  return m_colors->FindByIndex(index);
}

int CLutEditCore::GetEntryIndexAt(int pos) {
  const CLutColor* entry = pos >= 0 ? m_colors->GetAt(pos) : nullptr;
  return entry ? entry->GetIndex() : -1;
}

// The caller gets its own copy, which stays valid when a rebuild replaces the list's entries.
std::unique_ptr<LutColorRecord> CLutEditCore::GetCurrentColor() const {
  if (!m_current) return nullptr;
  return std::make_unique<LutColorRecord>(m_current->GetRecord());
}

// The result points to a buffer in this object that the next successful call overwrites, so a
// caller comparing two entries must copy the first.
const double* CLutEditCore::GetEntryRgbAt(int pos) {
  const CLutColor* entry = pos >= 0 ? m_colors->GetAt(pos) : nullptr;
  if (!entry) return nullptr;
  m_rgbAt[0] = entry->r;
  m_rgbAt[1] = entry->g;
  m_rgbAt[2] = entry->b;
  return m_rgbAt;
}

int CLutEditCore::GetEntryStatusAt(int pos) {
  const CLutColor* entry = pos >= 0 ? m_colors->GetAt(pos) : nullptr;
  return entry ? entry->GetStatus() : kLutColorPlain;
}

int CLutEditCore::GetEntryCountAt(int pos) {
  const CLutColor* entry = pos >= 0 ? m_colors->GetAt(pos) : nullptr;
  return entry ? entry->GetCount() : 0;
}

void CLutEditCore::SetSortOrder(int order) {
  if (m_colors->SetOrder(order) == m_colors->GetOrder()) return;
  // The list is refilled in its new order; positions follow.
  RebuildColorList(false);
  OnLutChanged(kLutChangeWhole);
}

// The filter changes which entries are listed, not the pixel counts, so the total is kept.
void CLutEditCore::SetShowAllEntries(int flag) {
  m_showAll = flag;
  RebuildColorList(false);
  OnLutChanged(kLutChangeWhole);
}

// Makes no OnLutChanged call itself; callers that need the views told must do so.
void CLutEditCore::RefreshFromHandle() {
  if (HasHandle()) RebuildColorList(true);
}

// Writes to the handle only, making one first if there is none; the colour list shows the new
// colour after the next rebuild.
void CLutEditCore::SetIndexColor(int r, int g, int b, int index) {
  if (!HasHandle()) NewHandle();
  SetEntryColor(index, MakeLutColorRecord(r, g, b));
}

// ---- View transform ----

void CLutEditCore::SetRotation(double ax, double ay, double az) {
  // Replaces the rotation instead of adding to it, so list and frame are both made anew from
  // untransformed colours. Without a handle the list is emptied and the current entry dropped.
  m_rotation.SetRotation(ax, ay, az);
  if (HasHandle()) {
    RebuildColorList(false);
  } else {
    m_colors->Clear();
    m_current = nullptr;
    m_currentPos = -1;
  }
  BuildFrame();
}

void CLutEditCore::Rotate(double ax, double ay, double az) {
  CMatrix4 step;
  step.SetRotation(ax, ay, az);
  m_colors->Transform(step);
  m_frame.Transform(step);
  // The step has already been applied to the existing entries; joining it to the stored rotation
  // lets a later rebuild reach the same orientation.
  m_rotation = step.Multiply(m_rotation);
  RefreshCurrentPosition();
}

// Sets absolute factors and returns false, with nothing changed, for zero, negative, infinite or
// NaN values; the negated comparisons also catch NaN.
bool CLutEditCore::SetScale(double sx, double sy, double sz) {
  // Later calls divide by these factors.
  if (!(sx > 0) || !(sy > 0) || !(sz > 0)) return false;
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sz)) return false;
  CMatrix4 step;
  // The entries already carry the old scale, so only the ratio is applied: going from 2 to 3
  // multiplies by 1.5. The new scale is stored after this, since the division needs the old one.
  step.SetScale(sx / m_scale.Get(0, 0), sy / m_scale.Get(1, 1), sz / m_scale.Get(2, 2));
  m_colors->Transform(step);
  m_frame.Transform(step);
  m_scale.SetScale(sx, sy, sz);
  RefreshCurrentPosition();
  return true;
}
