#include "wrappers/bxl_viewer.h"

#include "wrappers/viewer_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CBxlViewer, CControlWrapper)

const CLSID& CBxlViewer::GetClsid() const { return CLSID_ViewerControl; }

LONG CBxlViewer::GetUiMode() { return GetMember<LONG>(kViewerMembers, kViewerUiMode); }

void CBxlViewer::SetUiMode(LONG value) { SetMember(kViewerMembers, kViewerUiMode, value); }

CString CBxlViewer::GetFileName() { return GetMember<CString>(kViewerMembers, kViewerFileName); }

BOOL CBxlViewer::FlipImage(BOOL a1, BOOL a2) {
  return CallMember<BOOL>(kViewerMembers, kViewerFlipImage, a1, a2);
}

BOOL CBxlViewer::ScaleExtents() {
  return CallMember<BOOL>(kViewerMembers, kViewerScaleExtents);
}

BOOL CBxlViewer::ScaleClear() {
  return CallMember<BOOL>(kViewerMembers, kViewerScaleClear);
}

BOOL CBxlViewer::ScalePlus() {
  return CallMember<BOOL>(kViewerMembers, kViewerScalePlus);
}

BOOL CBxlViewer::ScaleMinus() {
  return CallMember<BOOL>(kViewerMembers, kViewerScaleMinus);
}

BOOL CBxlViewer::Close() {
  return CallMember<BOOL>(kViewerMembers, kViewerClose);
}

LONG CBxlViewer::BxlCreate(LONG a1) {
  return CallMember<LONG>(kViewerMembers, kViewerBxlCreate, a1);
}

LONG CBxlViewer::BxlActivate(LONG a1) {
  return CallMember<LONG>(kViewerMembers, kViewerBxlActivate, a1);
}

LONG CBxlViewer::BxlDeActivate(LONG a1) {
  return CallMember<LONG>(kViewerMembers, kViewerBxlDeActivate, a1);
}

LONG CBxlViewer::BxlFree(LONG a1) {
  return CallMember<LONG>(kViewerMembers, kViewerBxlFree, a1);
}

BOOL CBxlViewer::IsMethodAvailable(LONG a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerIsMethodAvailable, a1);
}

BOOL CBxlViewer::IsMethodActivated(LONG a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerIsMethodActivated, a1);
}

LONG CBxlViewer::TranslateMethod(LPCSTR a1) {
  return CallMember<LONG>(kViewerMembers, kViewerTranslateMethod, a1);
}

BOOL CBxlViewer::OpenFile(LPCSTR a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerOpenFile, a1);
}

BOOL CBxlViewer::SetFlag(LONG a1, BOOL a2) {
  return CallMember<BOOL>(kViewerMembers, kViewerSetFlag, a1, a2);
}

LONG CBxlViewer::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<LONG>(kViewerMembers, kViewerBxlSetMainRegKey, a1);
}

LONG CBxlViewer::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<LONG>(kViewerMembers, kViewerBxlSetLanguageFilename, a1);
}

BOOL CBxlViewer::SaveFile(LPCSTR a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerSaveFile, a1);
}

BOOL CBxlViewer::RotateLeft() {
  return CallMember<BOOL>(kViewerMembers, kViewerRotateLeft);
}

BOOL CBxlViewer::RotateRight() {
  return CallMember<BOOL>(kViewerMembers, kViewerRotateRight);
}

BOOL CBxlViewer::Rotate180() {
  return CallMember<BOOL>(kViewerMembers, kViewerRotate180);
}

BOOL CBxlViewer::BxlDlgCountColor() {
  return CallMember<BOOL>(kViewerMembers, kViewerBxlDlgCountColor);
}

BOOL CBxlViewer::BxlDlgBrightnessContrast() {
  return CallMember<BOOL>(kViewerMembers, kViewerBxlDlgBrightnessContrast);
}

BOOL CBxlViewer::BxlDlgHueSaturationValue() {
  return CallMember<BOOL>(kViewerMembers, kViewerBxlDlgHueSaturationValue);
}

BOOL CBxlViewer::BxlDlgRedGreenBlue() {
  return CallMember<BOOL>(kViewerMembers, kViewerBxlDlgRedGreenBlue);
}

BOOL CBxlViewer::SaveAs() {
  return CallMember<BOOL>(kViewerMembers, kViewerSaveAs);
}

BOOL CBxlViewer::BxlPrint() {
  return CallMember<BOOL>(kViewerMembers, kViewerBxlPrint);
}

BOOL CBxlViewer::GetFlag(LONG a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerGetFlag, a1);
}

BOOL CBxlViewer::BxlCrop() {
  return CallMember<BOOL>(kViewerMembers, kViewerBxlCrop);
}

BOOL CBxlViewer::EnableGraytone(BOOL a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerEnableGraytone, a1);
}

BOOL CBxlViewer::BxlDlgThreshold() {
  return CallMember<BOOL>(kViewerMembers, kViewerBxlDlgThreshold);
}

BOOL CBxlViewer::SetLutHandle(LONG a1, BOOL a2) {
  return CallMember<BOOL>(kViewerMembers, kViewerSetLutHandle, a1, a2);
}

LONG CBxlViewer::GetLutHandle() {
  return CallMember<LONG>(kViewerMembers, kViewerGetLutHandle);
}

BOOL CBxlViewer::EnableInvertColor(BOOL a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerEnableInvertColor, a1);
}

BOOL CBxlViewer::GetNamedView(LPCSTR a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerGetNamedView, a1);
}

BOOL CBxlViewer::CreateNamedView(LPCSTR a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerCreateNamedView, a1);
}

BOOL CBxlViewer::SetNamedView(LPCSTR a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerSetNamedView, a1);
}

BOOL CBxlViewer::IsNamedView(LPCSTR a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerIsNamedView, a1);
}

BOOL CBxlViewer::Scale(double a1, BOOL a2) {
  return CallMember<BOOL>(kViewerMembers, kViewerScale, a1, a2);
}

BOOL CBxlViewer::Outlook() {
  return CallMember<BOOL>(kViewerMembers, kViewerOutlook);
}

BOOL CBxlViewer::IsModified() {
  return CallMember<BOOL>(kViewerMembers, kViewerIsModified);
}

BOOL CBxlViewer::Align() {
  return CallMember<BOOL>(kViewerMembers, kViewerAlign);
}

BOOL CBxlViewer::AddSpot() {
  return CallMember<BOOL>(kViewerMembers, kViewerAddSpot);
}

BOOL CBxlViewer::ApplySpots(BOOL a1) {
  return CallMember<BOOL>(kViewerMembers, kViewerApplySpots, a1);
}

BOOL CBxlViewer::EnableLutEx(BOOL a1, BOOL a2) {
  return CallMember<BOOL>(kViewerMembers, kViewerEnableLutEx, a1, a2);
}

}  // namespace qiv
