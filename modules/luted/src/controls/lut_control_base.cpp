#include "lut_control_base.h"

#include <cmath>

#include "huekit_colorhist.h"
#include "luted_controls_resource.h"
#include "luted_ids.h"
#include "pf/resources.h"

namespace {

int Truncated(double component) { return static_cast<int>(component); }

}  // namespace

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
  char text[256] = {};
  ::LoadStringA(PfThisModule(), id, text, sizeof text);
  return CString(text);
}

// ---------------------------------------------------------------------------
// The editor core's calls back

void CLutViewEditor::SetEditMode(int id) {
  CLutEditor::SetEditMode(id);
  if (id == kLutEditUnknown) m_control.SetModeCursor(kLutArrowCursor);
}

void CLutViewEditor::ApplyEdit() {
  Seam().BeginWaitCursor(&m_control);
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
  SetEditMode(kLutEditUnknown);
  Seam().EndWaitCursor(&m_control);
}

void CLutViewEditor::OnLutChanged(LutChangeKind kind) { m_control.OnCoreChanged(kind); }

void CLutViewEditor::RequestLutHandle(int option) { m_control.FireNeedLutHandle(option); }

// ---------------------------------------------------------------------------
// Construction and the framework's questions

CLutControlBase::CLutControlBase(LutViewKind kind, const char* viewName, UINT aboutId, REFCLSID page)
    : m_kind(kind), m_viewName(viewName), m_aboutId(aboutId), m_page(page), m_seam(*this) {
  m_editor = std::make_unique<CLutViewEditor>(m_seam, *this);
  ReadLutViewSettings(m_viewName, m_editor->CreationSettings());
  BuildDispatchTable();
}

CLutControlBase::~CLutControlBase() {
  WriteLutViewSettings(m_viewName, m_editor->CreationSettings());
  m_editor.reset();
}

void CLutControlBase::DoPropExchange(CPropExchange* px) {
  ExchangeVersion(px, MAKELONG(0, 1));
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
  if (m_echo) {
    m_echo = false;
    return;
  }
  FireEvent(lut_event_dispid::kLutChanged, EVENT_PARAM(VTS_I4 VTS_BOOL), static_cast<LONG>(OwnHandleId()),
            m_editor->IsQuantised() ? TRUE : FALSE);
}

void CLutControlBase::FireNeedLutHandle(int option) {
  const DISPID id =
      m_kind == LutViewKind::kPyramid ? lut_event_dispid::kPyramidNeedLutHandle : lut_event_dispid::kNeedLutHandle;
  FireEvent(id, EVENT_PARAM(VTS_I4), static_cast<LONG>(option));
}

void CLutControlBase::SetLutHandleById(DWORD id, BOOL quantised) {
  ColorHist* handle = nullptr;
  if (id != 0) {
    handle = ColorHistFromId(id);
    // An id of no live handle cannot be duplicated: LUT and flags stay.
    if (!handle) return;
  }
  m_echo = true;
  OnTakingLut(quantised);
  m_editor->SetLutHandle(handle, quantised ? 1 : 0);
  // The core reports every take; should it ever not, no later change may be
  // swallowed in its place.
  m_echo = false;
  SetModifiedFlag();
}

void CLutControlBase::ClickAt(int pos) {
  switch (m_editor->GetEditMode()) {
    case kLutEditProtectColor:
      m_editor->ToggleProtectAt(pos);
      break;
    case kLutEditPickColor:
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
  if (needsCurrent && m_editor->GetCurrentIndex() < 0) return false;
  m_editor->SetEditMode(enable ? mode : kLutEditUnknown);
  if (enable) m_modeCursor = LutModeCursorOf(mode);
  return true;
}

void CLutControlBase::SetColorSpace(int space) {
  if (m_editor->GetLutHandle()) m_editor->SetHsvSpace(space);
  if (m_kind == LutViewKind::kHistogram) m_editor->CreationSettings().colorSpace = space;
}

// ---------------------------------------------------------------------------
// Dispatch members

HRESULT CLutControlBase::PickColor(PfDispCall& call) {
  SwitchMode(kLutEditPickColor, call.Bool(0), false);
  return S_OK;
}

HRESULT CLutControlBase::ProtectColor(PfDispCall& call) {
  SwitchMode(kLutEditProtectColor, call.Bool(0), false);
  return S_OK;
}

HRESULT CLutControlBase::MergeColor(PfDispCall& call) {
  call.ReturnBool(SwitchMode(kLutEditMergeColor, call.Bool(0), true));
  return S_OK;
}

HRESULT CLutControlBase::MergeSimilarColors(PfDispCall& call) {
  const bool on = call.Bool(0);
  const bool switched = SwitchMode(kLutEditMergeSimilar, on, true);
  if (switched && on) m_editor->OpenSimilarDialog(this);
  call.ReturnBool(switched);
  return S_OK;
}

HRESULT CLutControlBase::RemoveSimilarColors(PfDispCall& call) {
  const bool on = call.Bool(0);
  const bool switched = SwitchMode(kLutEditRemoveSimilar, on, true);
  if (switched && on) m_editor->OpenSimilarDialog(this);
  call.ReturnBool(switched);
  return S_OK;
}

HRESULT CLutControlBase::RemoveMinorColors(PfDispCall& call) {
  const bool on = call.Bool(0);
  SwitchMode(kLutEditRemoveMinor, on, false);
  if (on) m_editor->OpenMinorDialog(this);
  return S_OK;
}

HRESULT CLutControlBase::ExplodeColor(PfDispCall& call) {
  const bool on = call.Bool(0);
  const bool switched = SwitchMode(kLutEditExplodeColor, on, true);
  if (switched && on) m_editor->OpenExplodeDialog(this);
  call.ReturnBool(switched);
  return S_OK;
}

HRESULT CLutControlBase::InsertColor(PfDispCall& call) {
  SwitchMode(kLutEditInsertColor, call.Bool(0), false);
  return S_OK;
}

HRESULT CLutControlBase::Undo(PfDispCall& call) {
  m_editor->Undo(call.I2(0));
  return S_OK;
}

HRESULT CLutControlBase::ColorToInsert(PfDispCall& call) {
  m_editor->SetColorToInsert(call.I4(0), call.I4(1), call.I4(2));
  return S_OK;
}

HRESULT CLutControlBase::RemoveColor(PfDispCall& call) {
  SwitchMode(kLutEditRemoveColor, call.Bool(0), false);
  return S_OK;
}

HRESULT CLutControlBase::ApplyFunction(PfDispCall& call) {
  if (call.Bool(0))
    m_editor->ApplyEdit();
  else
    m_editor->SetEditMode(kLutEditUnknown);
  return S_OK;
}

HRESULT CLutControlBase::AnswerOne(PfDispCall& call) {
  call.ReturnI4(1);
  return S_OK;
}

HRESULT CLutControlBase::AnswerTrue(PfDispCall& call) {
  call.ReturnBool(true);
  return S_OK;
}

HRESULT CLutControlBase::BxlActivate(PfDispCall& call) {
  m_editor->SetActive(1);
  InvalidateControl();
  call.ReturnI4(1);
  return S_OK;
}

HRESULT CLutControlBase::BxlDeActivate(PfDispCall& call) {
  m_editor->SetActive(0);
  InvalidateControl();
  call.ReturnI4(1);
  return S_OK;
}

HRESULT CLutControlBase::BxlFree(PfDispCall& call) {
  SetLutHandleById(0, FALSE);
  call.ReturnI4(1);
  return S_OK;
}

HRESULT CLutControlBase::BxlSetLanguageFilename(PfDispCall& call) {
  m_editor->SetLanguageFilename(call.Str(0));
  call.ReturnBool(true);
  return S_OK;
}

HRESULT CLutControlBase::BxlSetMainRegKey(PfDispCall& call) {
  m_editor->SetMainRegKey(call.Str(0));
  call.ReturnBool(true);
  return S_OK;
}

HRESULT CLutControlBase::TranslateMethod(PfDispCall& call) {
  call.ReturnI4(m_editor->TranslateMethod(call.Str(0), kLutScopePublic));
  return S_OK;
}

HRESULT CLutControlBase::IsMethodAvailable(PfDispCall& call) {
  call.ReturnI4(m_editor->IsMethodAvailable(call.I4(0), kLutScopePublic));
  return S_OK;
}

HRESULT CLutControlBase::IsMethodActivated(PfDispCall& call) {
  call.ReturnI4(m_editor->IsMethodActivated(call.I4(0), kLutScopePublic));
  return S_OK;
}

HRESULT CLutControlBase::GetFilename(PfDispCall& call) {
  call.ReturnStr(m_kind == LutViewKind::kHistogram ? static_cast<const char*>(m_editor->GetLastPath()) : "");
  return S_OK;
}

HRESULT CLutControlBase::SetFilename(PfDispCall& call) {
  if (m_kind == LutViewKind::kHistogram) m_editor->SetLastPath(call.Str(0));
  call.ReturnBool(true);
  return S_OK;
}

HRESULT CLutControlBase::SortByCounts(PfDispCall&) {
  m_editor->SetSortOrder(kLutSortPixelCount);
  return S_OK;
}

HRESULT CLutControlBase::SortByIndex(PfDispCall&) {
  m_editor->SetSortOrder(kLutSortIndex);
  return S_OK;
}

HRESULT CLutControlBase::SortByHSV(PfDispCall&) {
  m_editor->SetSortOrder(kLutSortHsv);
  return S_OK;
}

HRESULT CLutControlBase::SortByRGB(PfDispCall&) {
  m_editor->SetSortOrder(kLutSortLuma);
  return S_OK;
}

HRESULT CLutControlBase::SetPickColor(PfDispCall& call) {
  m_editor->SetCurrentRgb(call.I4(0), call.I4(1), call.I4(2));
  return S_OK;
}

HRESULT CLutControlBase::ImportColor(PfDispCall&) {
  m_editor->ImportColor(this);
  return S_OK;
}

HRESULT CLutControlBase::GetLutHandle(PfDispCall& call) {
  call.ReturnI4(static_cast<LONG>(OwnHandleId()));
  return S_OK;
}

HRESULT CLutControlBase::Create(PfDispCall& call) {
  call.ReturnI4(m_editor->Create(this, call.I4(0)));
  return S_OK;
}

HRESULT CLutControlBase::BxlIsModified(PfDispCall& call) {
  call.ReturnBool(m_editor->IsModified() != 0);
  return S_OK;
}

HRESULT CLutControlBase::Setup(PfDispCall&) {
  if (m_editor->IsMethodAvailable(kLutEditSetup, kLutScopeAll)) m_editor->Setup(this);
  return S_OK;
}

HRESULT CLutControlBase::Save(PfDispCall& call) {
  call.ReturnBool(m_editor->Save(this, call.Str(0)) != 0);
  return S_OK;
}

HRESULT CLutControlBase::SetLutHandle(PfDispCall& call) {
  SetLutHandleById(static_cast<DWORD>(call.I4(0)), call.Bool(1) ? TRUE : FALSE);
  return S_OK;
}

HRESULT CLutControlBase::Open(PfDispCall& call) {
  call.ReturnBool(m_editor->Open(this, call.Str(0)) != 0);
  return S_OK;
}

HRESULT CLutControlBase::SetLevel(PfDispCall& call) {
  OnSetLevel(call.I4(0), call.I4(1));
  return S_OK;
}

HRESULT CLutControlBase::DoSelect(PfDispCall& call) {
  call.ReturnBool(m_editor->ToggleSelectRgb(call.I4(0), call.I4(1), call.I4(2)) != 0);
  return S_OK;
}

HRESULT CLutControlBase::DoMerge(PfDispCall&) {
  m_editor->MergeSelected();
  return S_OK;
}

HRESULT CLutControlBase::DoRemove(PfDispCall&) {
  m_editor->RemoveSelected();
  return S_OK;
}

HRESULT CLutControlBase::DoExplode(PfDispCall&) {
  m_editor->ExplodeCurrent();
  return S_OK;
}

HRESULT CLutControlBase::DoProtect(PfDispCall& call) {
  m_editor->ToggleProtectRgb(call.I4(0), call.I4(1), call.I4(2));
  return S_OK;
}

HRESULT CLutControlBase::BxlIsValid(PfDispCall& call) {
  call.ReturnBool(m_editor->IsQuantised() != 0);
  return S_OK;
}

HRESULT CLutControlBase::IsSelected(PfDispCall& call) {
  call.ReturnBool(m_editor->IsSelectedRgb(call.I4(0), call.I4(1), call.I4(2)) != 0);
  return S_OK;
}

HRESULT CLutControlBase::IsProtected(PfDispCall& call) {
  call.ReturnBool(m_editor->IsProtectedRgb(call.I4(0), call.I4(1), call.I4(2)) != 0);
  return S_OK;
}

HRESULT CLutControlBase::SetRgbSpace(PfDispCall&) {
  SetColorSpace(kLutSpaceRgb);
  return S_OK;
}

HRESULT CLutControlBase::SetHsvSpace(PfDispCall&) {
  SetColorSpace(kLutSpaceHsv);
  return S_OK;
}

HRESULT CLutControlBase::BxlIsLoaded(PfDispCall& call) {
  call.ReturnBool(m_editor->GetLutHandle() != nullptr);
  return S_OK;
}

HRESULT CLutControlBase::BxlIsNew(PfDispCall& call) {
  call.ReturnBool(m_editor->TakeNewFlag() != 0);
  return S_OK;
}

HRESULT CLutControlBase::Close(PfDispCall& call) {
  SetLutHandleById(OwnHandleId(), FALSE);
  call.ReturnBool(true);
  return S_OK;
}
