/*
 * Connects a host, which calls dispatch members and receives events, with the editor core that
 * holds the LUT. Host calls go down to m_editor; the core answers through CLutViewEditor into
 * OnCoreChanged, which lets the view repaint and then fires LutChanged, unless the change is the
 * echo of a LUT the host has just set. An interactive edit runs in steps: SwitchMode sets mode and
 * cursor, ClickAt acts on entries by that mode, and ApplyEdit carries the edit out and leaves the
 * mode. LUTs cross to the host as ids, not as pointers.
 */
#include "lut_control_base.h"

#include <cmath>

#include "huekit_colorhist.h"
#include "luted_controls_resource.h"
#include "luted_ids.h"
#include "pf/resources.h"

namespace {

int Truncated(double component) { return static_cast<int>(component); }

}  // namespace

// The weights add up to 1000, so white stays 255; (200, 100, 50) gives 124200 / 1000 = 124, with
// the fraction dropped.
int LutIntensity(int red, int green, int blue) { return (299 * red + 587 * green + 114 * blue) / 1000; }

UINT LutModeCursorOf(int editMode) {
  switch (editMode) {
    case kLutEditProtectColor: return IDC_PIPETTE_PROTECT;
    case kLutEditPickColor: return IDC_PIPETTE;
    case kLutEditMergeColor: return IDC_PIPETTE_MERGE;
    case kLutEditMergeSimilar: return IDC_PIPETTE_MERGE_SIMILAR;
    case kLutEditInsertColor: return IDC_PIPETTE_INSERT;
    case kLutEditExplodeColor: return IDC_PIPETTE_EXPLODE;
    case kLutEditRemoveColor: return IDC_PIPETTE_REMOVE;
    case kLutEditRemoveSimilar: return IDC_PIPETTE_REMOVE_SIMILAR;
    case kLutEditRemoveMinor: return IDC_PIPETTE_REMOVE_MINOR;
    default: return kLutArrowCursor;
  }
}

CString LutModuleString(UINT id) {
  // The zeroed buffer turns a failed load into an empty string; longer texts are cut at 255
  // characters.
  char text[256] = {};
  ::LoadStringA(PfThisModule(), id, text, sizeof text);
  return CString(text);
}

// ---------------------------------------------------------------------------
// The editor core's calls back

void CLutViewEditor::SetEditMode(int id) {
  CLutEditor::SetEditMode(id);
  // Only the way back to the arrow is handled here, so that it also happens when ApplyEdit ends a
  // mode; the cursors of the other modes are set by SwitchMode.
  if (id == kLutEditUnknown) m_control.SetModeCursor(kLutArrowCursor);
}

void CLutViewEditor::ApplyEdit() {
  Seam().BeginWaitCursor(&m_control);
  // Pick and protect have no case because ClickAt has already done their work at the click; for
  // them only the mode ends.
  switch (GetEditMode()) {
    case kLutEditMergeColor:
    case kLutEditMergeSimilar:
      MergeSelected();
      break;
    case kLutEditInsertColor:
      InsertPendingColor();
      break;
    case kLutEditExplodeColor:
      ExplodeCurrent();
      break;
    case kLutEditRemoveColor:
    case kLutEditRemoveSimilar:
    case kLutEditRemoveMinor:
      RemoveSelected();
      break;
    default:
      break;
  }
  // Runs after the edit, since the switch above reads the mode; it also brings the arrow back. No
  // path may return before EndWaitCursor.
  SetEditMode(kLutEditUnknown);
  Seam().EndWaitCursor(&m_control);
}

void CLutViewEditor::OnLutChanged(LutChangeKind kind) { m_control.OnCoreChanged(kind); }

void CLutViewEditor::RequestLutHandle(int option) { m_control.FireNeedLutHandle(option); }

// ---------------------------------------------------------------------------
// Construction and the framework's questions

CLutControlBase::CLutControlBase(LutViewKind kind, const char* viewName, UINT aboutId, REFCLSID page)
    : m_kind(kind), m_viewName(viewName), m_aboutId(aboutId), m_page(page), m_seam(*this) {
  // The core takes references to the seam and to this control, so both must outlive it; m_seam is
  // already built at this point.
  m_editor = std::make_unique<CLutViewEditor>(m_seam, *this);
  ReadLutViewSettings(m_viewName, m_editor->CreationSettings());
  BuildDispatchTable();
}

CLutControlBase::~CLutControlBase() {
  // The settings live in the core, so they are written before it goes. The core is then released
  // here, while the seam it refers to still exists.
  WriteLutViewSettings(m_viewName, m_editor->CreationSettings());
  m_editor.reset();
}

void CLutControlBase::DoPropExchange(CPropExchange* px) {
  // The low word is the minor and the high word the major number, so this is version 1.0.
  ExchangeVersion(px, MAKELONG(0, 1));
  // PX_Long works on a LONG: on loading it changes the local, which is then copied back, and on
  // saving the copy changes nothing.
  LONG back = static_cast<LONG>(m_backColor);
  PX_Long(px, "BackColor", back, static_cast<LONG>(kLutViewBackground));
  m_backColor = static_cast<COLORREF>(back);
}

void CLutControlBase::AboutBox() {
  CDialog about(m_aboutId, this);
  about.DoModal();
}

void CLutControlBase::GetPropPageIDs(std::vector<CLSID>& pages) { pages = {m_page}; }

LRESULT CLutControlBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the client area gets the mode cursor, so scroll bar and borders keep theirs. TRUE ends
  // the handling; passing the message on would let the default cursor replace this one.
  if (message == WM_SETCURSOR && LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT &&
      m_modeCursor != kLutArrowCursor) {
    ::SetCursor(::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(m_modeCursor)));
    return TRUE;
  }
  return COleControl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Protocol

DWORD CLutControlBase::OwnHandleId() const {
  ColorHist* own = m_editor->GetLutHandle();
  return own ? ColorHistGetId(own) : 0;
}

void CLutControlBase::OnCoreChanged(int kind) {
  OnViewChanged(kind);
  // One flag swallows one report: a second change reported during the same SetLutHandle call does
  // reach the host. The view has repainted in either case.
  if (m_echo) {
    m_echo = false;
    return;
  }
  FireEvent(lut_event_dispid::kLutChanged, EVENT_PARAM(VTS_I4 VTS_BOOL), static_cast<LONG>(OwnHandleId()),
            m_editor->IsQuantised() ? TRUE : FALSE);
}

void CLutControlBase::FireNeedLutHandle(int option) {
  // The Pyramid has its own dispatch id for this event; the argument is the same in all views.
  const DISPID id =
      m_kind == LutViewKind::kPyramid ? lut_event_dispid::kPyramidNeedLutHandle : lut_event_dispid::kNeedLutHandle;
  FireEvent(id, EVENT_PARAM(VTS_I4), static_cast<LONG>(option));
}

void CLutControlBase::SetLutHandleById(DWORD id, BOOL quantised) {
  ColorHist* handle = nullptr;
  // Id 0 skips the lookup and goes on with a null handle, which is the release; only a non-zero id
  // that is not found returns early.
  if (id != 0) {
    handle = ColorHistFromId(id);
    // An id of no live handle cannot be duplicated: LUT and flags stay.
    if (!handle) return;
  }
  // Must be set before the core takes the LUT, because the report arrives during the call;
  // otherwise the host would get LutChanged for its own request.
  m_echo = true;
  OnTakingLut(quantised);
  m_editor->SetLutHandle(handle, quantised ? 1 : 0);
  // The core reports every take; should it ever not, no later change may be
  // swallowed in its place.
  m_echo = false;
  SetModifiedFlag();
}

void CLutControlBase::ClickAt(int pos) {
  // Modes without a case, such as merge similar or explode, ignore clicks on entries.
  switch (m_editor->GetEditMode()) {
    case kLutEditProtectColor:
      m_editor->ToggleProtectAt(pos);
      break;
    case kLutEditPickColor:
      // ColorSelected is fired only if the core accepted the position and has a current colour;
      // the components are cut to whole numbers, so 127.9 is reported as 127.
      if (m_editor->SetCurrentAt(pos)) {
        const std::unique_ptr<LutColorRecord> colour = m_editor->GetCurrentColor();
        if (colour)
          FireEvent(lut_event_dispid::kColorSelected, EVENT_PARAM(VTS_I4 VTS_I4 VTS_I4 VTS_I4),
                    static_cast<LONG>(m_editor->GetCurrentIndex()), static_cast<LONG>(Truncated(colour->r)),
                    static_cast<LONG>(Truncated(colour->g)), static_cast<LONG>(Truncated(colour->b)));
      }
      break;
    case kLutEditMergeColor:
    case kLutEditRemoveColor:
      // A click only marks the entry; the merge or removal waits for ApplyFunction, DoMerge or
      // DoRemove.
      m_editor->ToggleSelectAt(pos);
      break;
    default:
      break;
  }
}

void CLutControlBase::FireColorInfoAt(int pos) {
  const double* rgb = m_editor->GetEntryRgbAt(pos);
  if (!rgb) return;
  const int r = Truncated(rgb[0]), g = Truncated(rgb[1]), b = Truncated(rgb[2]);
  const LONG count = m_editor->GetEntryCountAt(pos);
  const LONG status = m_editor->GetEntryStatusAt(pos);
  FireEvent(lut_event_dispid::kColorInfo, EVENT_PARAM(VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4),
            static_cast<LONG>(r), static_cast<LONG>(g), static_cast<LONG>(b),
            static_cast<LONG>(LutIntensity(r, g, b)), count, status);
}

bool CLutControlBase::SwitchMode(int mode, bool enable, bool needsCurrent) {
  // The test comes before any change, so a refused call leaves mode and cursor as they were.
  if (needsCurrent && m_editor->GetCurrentIndex() < 0) return false;
  m_editor->SetEditMode(enable ? mode : kLutEditUnknown);
  // Nothing is needed here for switching off: SetEditMode with kLutEditUnknown has already
  // restored the arrow.
  if (enable) m_modeCursor = LutModeCursorOf(mode);
  return true;
}

void CLutControlBase::SetColorSpace(int space) {
  // Without a LUT the core is not told, but the Histogram still keeps the space as a creation
  // setting, which the destructor writes out.
  if (m_editor->GetLutHandle()) m_editor->SetHsvSpace(space);
  if (m_kind == LutViewKind::kHistogram) m_editor->CreationSettings().colorSpace = space;
}

// ---------------------------------------------------------------------------
// Dispatch members

void CLutControlBase::PickColor(bool on) { SwitchMode(kLutEditPickColor, on, false); }

void CLutControlBase::ProtectColor(bool on) { SwitchMode(kLutEditProtectColor, on, false); }

bool CLutControlBase::MergeColor(bool on) { return SwitchMode(kLutEditMergeColor, on, true); }

bool CLutControlBase::MergeSimilarColors(bool on) {
  const bool switched = SwitchMode(kLutEditMergeSimilar, on, true);
  // The dialog opens only after a successful switch to on, so it can count on a current entry.
  if (switched && on) m_editor->OpenSimilarDialog(this);
  return switched;
}

bool CLutControlBase::RemoveSimilarColors(bool on) {
  const bool switched = SwitchMode(kLutEditRemoveSimilar, on, true);
  if (switched && on) m_editor->OpenSimilarDialog(this);
  return switched;
}

void CLutControlBase::RemoveMinorColors(bool on) {
  SwitchMode(kLutEditRemoveMinor, on, false);
  // This mode needs no current entry, so the switch cannot fail and its result is not tested.
  if (on) m_editor->OpenMinorDialog(this);
}

bool CLutControlBase::ExplodeColor(bool on) {
  const bool switched = SwitchMode(kLutEditExplodeColor, on, true);
  if (switched && on) m_editor->OpenExplodeDialog(this);
  return switched;
}

void CLutControlBase::InsertColor(bool on) { SwitchMode(kLutEditInsertColor, on, false); }

void CLutControlBase::Undo(SHORT times) { m_editor->Undo(times); }

void CLutControlBase::ColorToInsert(LONG red, LONG green, LONG blue) { m_editor->SetColorToInsert(red, green, blue); }

void CLutControlBase::RemoveColor(bool on) { SwitchMode(kLutEditRemoveColor, on, false); }

void CLutControlBase::ApplyFunction(bool apply) {
  // Both ways end with no mode on: ApplyEdit resets it after the edit, the other branch drops it
  // without editing.
  if (apply)
    m_editor->ApplyEdit();
  else
    m_editor->SetEditMode(kLutEditUnknown);
}

LONG CLutControlBase::BxlActivate(LONG) {
  m_editor->SetActive(1);
  // The Histogram draws its columns only while active, so activation shows in the picture only
  // after a repaint; the same holds for BxlDeActivate.
  InvalidateControl();
  return 1;
}

LONG CLutControlBase::BxlDeActivate(LONG) {
  m_editor->SetActive(0);
  InvalidateControl();
  return 1;
}

LONG CLutControlBase::BxlFree(LONG) {
  // Releasing takes the same way as SetLutHandle, so the view repaints but the core's report is
  // not passed on as LutChanged.
  SetLutHandleById(0, FALSE);
  return 1;
}

bool CLutControlBase::BxlSetLanguageFilename(const char* fileName) {
  m_editor->SetLanguageFilename(fileName);
  return true;
}

bool CLutControlBase::BxlSetMainRegKey(const char* key) {
  m_editor->SetMainRegKey(key);
  return true;
}

LONG CLutControlBase::TranslateMethod(const char* name) { return m_editor->TranslateMethod(name, kLutScopePublic); }

LONG CLutControlBase::IsMethodAvailable(LONG id) { return m_editor->IsMethodAvailable(id, kLutScopePublic); }

LONG CLutControlBase::IsMethodActivated(LONG id) { return m_editor->IsMethodActivated(id, kLutScopePublic); }

std::string CLutControlBase::GetFilename() const {
  return m_kind == LutViewKind::kHistogram ? static_cast<const char*>(m_editor->GetLastPath()) : "";
}

bool CLutControlBase::SetFilename(const char* path) {
  // The path is kept for the Histogram only; the other views ignore it, still answer true and
  // return an empty name from GetFilename.
  if (m_kind == LutViewKind::kHistogram) m_editor->SetLastPath(path);
  return true;
}

void CLutControlBase::SortByCounts() { m_editor->SetSortOrder(kLutSortPixelCount); }

void CLutControlBase::SortByIndex() { m_editor->SetSortOrder(kLutSortIndex); }

void CLutControlBase::SortByHSV() { m_editor->SetSortOrder(kLutSortHsv); }

void CLutControlBase::SortByRGB() { m_editor->SetSortOrder(kLutSortLuma); }

void CLutControlBase::SetPickColor(LONG red, LONG green, LONG blue) { m_editor->SetCurrentRgb(red, green, blue); }

void CLutControlBase::ImportColor() { m_editor->ImportColor(this); }

LONG CLutControlBase::Create(LONG option) { return m_editor->Create(this, option); }

bool CLutControlBase::BxlIsModified(LONG) { return m_editor->IsModified() != 0; }

void CLutControlBase::Setup() {
  // Asks with kLutScopeAll, while the host's own queries use kLutScopePublic; when the method is
  // not available the call does nothing.
  if (m_editor->IsMethodAvailable(kLutEditSetup, kLutScopeAll)) m_editor->Setup(this);
}

bool CLutControlBase::Save(const char* path) { return m_editor->Save(this, path) != 0; }

void CLutControlBase::SetLutHandle(DWORD id, bool quantised) { SetLutHandleById(id, quantised ? TRUE : FALSE); }

bool CLutControlBase::Open(const char* path) { return m_editor->Open(this, path) != 0; }

// Reaches the view through a virtual hook whose default is empty, so a view that does not override
// it ignores the levels.
void CLutControlBase::SetLevel(LONG maxLevel, LONG minLevel) { OnSetLevel(maxLevel, minLevel); }

bool CLutControlBase::DoSelect(LONG red, LONG green, LONG blue) {
  return m_editor->ToggleSelectRgb(red, green, blue) != 0;
}

// Merges the present selection at once, without the wait cursor and the mode reset that
// ApplyFunction adds; DoRemove and DoExplode work the same way.
void CLutControlBase::DoMerge() { m_editor->MergeSelected(); }

void CLutControlBase::DoRemove() { m_editor->RemoveSelected(); }

void CLutControlBase::DoExplode() { m_editor->ExplodeCurrent(); }

void CLutControlBase::DoProtect(LONG red, LONG green, LONG blue) { m_editor->ToggleProtectRgb(red, green, blue); }

// Valid means quantised here; whether there is a LUT at all is what BxlIsLoaded answers.
bool CLutControlBase::BxlIsValid(LONG) { return m_editor->IsQuantised() != 0; }

bool CLutControlBase::IsSelected(LONG red, LONG green, LONG blue) {
  return m_editor->IsSelectedRgb(red, green, blue) != 0;
}

bool CLutControlBase::IsProtected(LONG red, LONG green, LONG blue) {
  return m_editor->IsProtectedRgb(red, green, blue) != 0;
}

void CLutControlBase::SetRgbSpace() { SetColorSpace(kLutSpaceRgb); }

void CLutControlBase::SetHsvSpace() { SetColorSpace(kLutSpaceHsv); }

bool CLutControlBase::BxlIsLoaded(LONG) { return m_editor->GetLutHandle() != nullptr; }

bool CLutControlBase::BxlIsNew(LONG) { return m_editor->TakeNewFlag() != 0; }

bool CLutControlBase::Close() {
  // Hands the control's own LUT back to it with the quantised flag off instead of releasing it.
  // Without a LUT the id is 0, which makes this the same call as BxlFree.
  SetLutHandleById(OwnHandleId(), FALSE);
  return true;
}
