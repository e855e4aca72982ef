#include "wrappers/cube_wrapper.h"

#include "wrappers/cube_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CCube, CControlWrapper)

const CLSID& CCube::GetClsid() const { return CLSID_CubeControl; }

void CCube::PickColor(BOOL a1) {
  CallMember<void>(kCubeMembers, kCubePickColor, a1);
}

void CCube::ProtectColor(BOOL a1) {
  CallMember<void>(kCubeMembers, kCubeProtectColor, a1);
}

BOOL CCube::MergeColor(BOOL a1) {
  return CallMember<BOOL>(kCubeMembers, kCubeMergeColor, a1);
}

BOOL CCube::MergeSimilarColors(BOOL a1) {
  return CallMember<BOOL>(kCubeMembers, kCubeMergeSimilarColors, a1);
}

BOOL CCube::RemoveSimilarColors(BOOL a1) {
  return CallMember<BOOL>(kCubeMembers, kCubeRemoveSimilarColors, a1);
}

void CCube::RemoveMinorColors(BOOL a1) {
  CallMember<void>(kCubeMembers, kCubeRemoveMinorColors, a1);
}

BOOL CCube::ExplodeColor(BOOL a1) {
  return CallMember<BOOL>(kCubeMembers, kCubeExplodeColor, a1);
}

void CCube::InsertColor(BOOL a1) {
  CallMember<void>(kCubeMembers, kCubeInsertColor, a1);
}

void CCube::ColorToInsert(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kCubeMembers, kCubeColorToInsert, a1, a2, a3);
}

void CCube::RemoveColor(BOOL a1) {
  CallMember<void>(kCubeMembers, kCubeRemoveColor, a1);
}

LONG CCube::BxlCreate(LONG a1) {
  return CallMember<LONG>(kCubeMembers, kCubeBxlCreate, a1);
}

LONG CCube::BxlActivate(LONG a1) {
  return CallMember<LONG>(kCubeMembers, kCubeBxlActivate, a1);
}

LONG CCube::BxlDeActivate(LONG a1) {
  return CallMember<LONG>(kCubeMembers, kCubeBxlDeActivate, a1);
}

LONG CCube::TranslateMethod(LPCSTR a1) {
  return CallMember<LONG>(kCubeMembers, kCubeTranslateMethod, a1);
}

LONG CCube::IsMethodActivated(LONG a1) {
  return CallMember<LONG>(kCubeMembers, kCubeIsMethodActivated, a1);
}

LONG CCube::GetLutHandle() {
  return CallMember<LONG>(kCubeMembers, kCubeGetLutHandle);
}

LONG CCube::Create(LONG a1) {
  return CallMember<LONG>(kCubeMembers, kCubeCreate, a1);
}

BOOL CCube::BxlIsModified(LONG a1) {
  return CallMember<BOOL>(kCubeMembers, kCubeBxlIsModified, a1);
}

void CCube::SetLutHandle(LONG a1, BOOL a2) {
  CallMember<void>(kCubeMembers, kCubeSetLutHandle, a1, a2);
}

void CCube::SetLevel(LONG a1, LONG a2) {
  CallMember<void>(kCubeMembers, kCubeSetLevel, a1, a2);
}

BOOL CCube::DoSelect(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kCubeMembers, kCubeDoSelect, a1, a2, a3);
}

void CCube::DoProtect(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kCubeMembers, kCubeDoProtect, a1, a2, a3);
}

void CCube::SetRgbSpace() {
  CallMember<void>(kCubeMembers, kCubeSetRgbSpace);
}

void CCube::SetHsvSpace() {
  CallMember<void>(kCubeMembers, kCubeSetHsvSpace);
}

BOOL CCube::Close() {
  return CallMember<BOOL>(kCubeMembers, kCubeClose);
}

}  // namespace qiv
