/*
 * Passes calls on to the hosted viewer control, with no state or checks of its own. The UI mode
 * and the file name go through GetMember and SetMember as properties, the other members through
 * CallMember as methods. The type in angle brackets is the result type and has to agree with the
 * member's row in kViewerMembers. Since failure and a missing control both come back as zero,
 * callers that must tell them apart check for the control first.
 */
#include "wrappers/bxl_viewer.h"

#include "wrappers/viewer_members.h"

namespace qiv {

// Lets the framework create the wrapper from its runtime class, which requires a default
// constructor.
IMPLEMENT_DYNCREATE(CBxlViewer, CControlWrapper)

const CLSID& CBxlViewer::GetClsid() const { return CLSID_ViewerControl; }

// Null for a DISPID that has no row in kViewerMembers.
const DispMember* CBxlViewer::FindMember(DISPID dispid) const { return FindDispMember(kViewerMembers, dispid); }

LONG CBxlViewer::GetUiMode() { return GetMember<LONG>(kViewerUiMode); }

// A property write gives no result, so a failed one goes unnoticed here; read the mode back if it
// matters.
void CBxlViewer::SetUiMode(LONG value) { SetMember(kViewerUiMode, value); }

// An empty text may be the control's answer or the sign of a failed call.
CString CBxlViewer::GetFileName() { return GetMember<CString>(kViewerFileName); }

BOOL CBxlViewer::FlipImage(BOOL a1, BOOL a2) {
  return CallMember<BOOL>(kViewerFlipImage, a1, a2);
}

BOOL CBxlViewer::ScaleExtents() {
  return CallMember<BOOL>(kViewerScaleExtents);
}

BOOL CBxlViewer::ScaleClear() {
  return CallMember<BOOL>(kViewerScaleClear);
}

BOOL CBxlViewer::ScalePlus() {
  return CallMember<BOOL>(kViewerScalePlus);
}

BOOL CBxlViewer::ScaleMinus() {
  return CallMember<BOOL>(kViewerScaleMinus);
}

BOOL CBxlViewer::Close() {
  return CallMember<BOOL>(kViewerClose);
}

LONG CBxlViewer::BxlCreate(LONG a1) {
  return CallMember<LONG>(kViewerBxlCreate, a1);
}

LONG CBxlViewer::BxlActivate(LONG a1) {
  return CallMember<LONG>(kViewerBxlActivate, a1);
}

LONG CBxlViewer::BxlDeActivate(LONG a1) {
  return CallMember<LONG>(kViewerBxlDeActivate, a1);
}

LONG CBxlViewer::BxlFree(LONG a1) {
  return CallMember<LONG>(kViewerBxlFree, a1);
}

BOOL CBxlViewer::IsMethodAvailable(LONG a1) {
  return CallMember<BOOL>(kViewerIsMethodAvailable, a1);
}

// COcxView::SetToolMode relies on this to switch a picking or protecting tool off when it is
// chosen again.
BOOL CBxlViewer::IsMethodActivated(LONG a1) {
  return CallMember<BOOL>(kViewerIsMethodActivated, a1);
}

LONG CBxlViewer::TranslateMethod(LPCSTR a1) {
  return CallMember<LONG>(kViewerTranslateMethod, a1);
}

BOOL CBxlViewer::OpenFile(LPCSTR a1) {
  return CallMember<BOOL>(kViewerOpenFile, a1);
}

BOOL CBxlViewer::SetFlag(LONG a1, BOOL a2) {
  return CallMember<BOOL>(kViewerSetFlag, a1, a2);
}

LONG CBxlViewer::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<LONG>(kViewerBxlSetMainRegKey, a1);
}

LONG CBxlViewer::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<LONG>(kViewerBxlSetLanguageFilename, a1);
}

BOOL CBxlViewer::SaveFile(LPCSTR a1) {
  return CallMember<BOOL>(kViewerSaveFile, a1);
}

BOOL CBxlViewer::RotateLeft() {
  return CallMember<BOOL>(kViewerRotateLeft);
}

BOOL CBxlViewer::RotateRight() {
  return CallMember<BOOL>(kViewerRotateRight);
}

BOOL CBxlViewer::Rotate180() {
  return CallMember<BOOL>(kViewerRotate180);
}

BOOL CBxlViewer::BxlDlgCountColor() {
  return CallMember<BOOL>(kViewerBxlDlgCountColor);
}

BOOL CBxlViewer::BxlDlgBrightnessContrast() {
  return CallMember<BOOL>(kViewerBxlDlgBrightnessContrast);
}

BOOL CBxlViewer::BxlDlgHueSaturationValue() {
  return CallMember<BOOL>(kViewerBxlDlgHueSaturationValue);
}

BOOL CBxlViewer::BxlDlgRedGreenBlue() {
  return CallMember<BOOL>(kViewerBxlDlgRedGreenBlue);
}

// Takes no path, unlike SaveFile, so the caller cannot name the target.
BOOL CBxlViewer::SaveAs() {
  return CallMember<BOOL>(kViewerSaveAs);
}

BOOL CBxlViewer::BxlPrint() {
  return CallMember<BOOL>(kViewerBxlPrint);
}

// FALSE stands for a cleared flag as well as for a failed call. COcxView::GetViewerFlag therefore
// reports a missing viewer separately.
BOOL CBxlViewer::GetFlag(LONG a1) {
  return CallMember<BOOL>(kViewerGetFlag, a1);
}

BOOL CBxlViewer::BxlCrop() {
  return CallMember<BOOL>(kViewerBxlCrop);
}

BOOL CBxlViewer::EnableGraytone(BOOL a1) {
  return CallMember<BOOL>(kViewerEnableGraytone, a1);
}

BOOL CBxlViewer::BxlDlgThreshold() {
  return CallMember<BOOL>(kViewerBxlDlgThreshold);
}

// COcxView::ResetTools passes 0 as the handle to leave the viewer without a LUT.
BOOL CBxlViewer::SetLutHandle(LONG a1, BOOL a2) {
  return CallMember<BOOL>(kViewerSetLutHandle, a1, a2);
}

// The handle travels as a signed LONG; the view casts it to DWORD before looking it up, and takes
// 0 as no LUT.
LONG CBxlViewer::GetLutHandle() {
  return CallMember<LONG>(kViewerGetLutHandle);
}

BOOL CBxlViewer::EnableInvertColor(BOOL a1) {
  return CallMember<BOOL>(kViewerEnableInvertColor, a1);
}

BOOL CBxlViewer::GetNamedView(LPCSTR a1) {
  return CallMember<BOOL>(kViewerGetNamedView, a1);
}

BOOL CBxlViewer::CreateNamedView(LPCSTR a1) {
  return CallMember<BOOL>(kViewerCreateNamedView, a1);
}

BOOL CBxlViewer::SetNamedView(LPCSTR a1) {
  return CallMember<BOOL>(kViewerSetNamedView, a1);
}

BOOL CBxlViewer::IsNamedView(LPCSTR a1) {
  return CallMember<BOOL>(kViewerIsNamedView, a1);
}

// The zoom box reaches this through CViewerZoom, which hands on factor and redraw unchanged.
BOOL CBxlViewer::Scale(double a1, BOOL a2) {
  return CallMember<BOOL>(kViewerScale, a1, a2);
}

BOOL CBxlViewer::Outlook() {
  return CallMember<BOOL>(kViewerOutlook);
}

BOOL CBxlViewer::IsModified() {
  return CallMember<BOOL>(kViewerIsModified);
}

BOOL CBxlViewer::Align() {
  return CallMember<BOOL>(kViewerAlign);
}

BOOL CBxlViewer::AddSpot() {
  return CallMember<BOOL>(kViewerAddSpot);
}

// For TRUE the view calls AddSpot() first; FALSE is sent without one.
BOOL CBxlViewer::ApplySpots(BOOL a1) {
  return CallMember<BOOL>(kViewerApplySpots, a1);
}

BOOL CBxlViewer::EnableLutEx(BOOL a1, BOOL a2) {
  return CallMember<BOOL>(kViewerEnableLutEx, a1, a2);
}

}  // namespace qiv
