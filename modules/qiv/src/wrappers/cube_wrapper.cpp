#include "wrappers/cube_wrapper.h"

#include "wrappers/cube_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CCube, CLutViewWrapper)

const CLSID& CCube::GetClsid() const { return CLSID_CubeControl; }

const DispMember* CCube::FindMember(DISPID dispid) const { return FindDispMember(kCubeMembers, dispid); }

LONG CCube::GetLutHandle() {
  return CallMember<LONG>(kCubeGetLutHandle);
}

LONG CCube::Create(LONG a1) {
  return CallMember<LONG>(kCubeCreate, a1);
}

BOOL CCube::BxlIsModified(LONG a1) {
  return CallMember<BOOL>(kCubeBxlIsModified, a1);
}

void CCube::SetLutHandle(LONG a1, BOOL a2) {
  CallMember<void>(kCubeSetLutHandle, a1, a2);
}

void CCube::SetLevel(LONG a1, LONG a2) {
  CallMember<void>(kCubeSetLevel, a1, a2);
}

BOOL CCube::DoSelect(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kCubeDoSelect, a1, a2, a3);
}

void CCube::DoProtect(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kCubeDoProtect, a1, a2, a3);
}

void CCube::SetRgbSpace() {
  CallMember<void>(kCubeSetRgbSpace);
}

void CCube::SetHsvSpace() {
  CallMember<void>(kCubeSetHsvSpace);
}

BOOL CCube::Close() {
  return CallMember<BOOL>(kCubeClose);
}

}  // namespace qiv
