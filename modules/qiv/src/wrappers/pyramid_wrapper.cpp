#include "wrappers/pyramid_wrapper.h"

#include "wrappers/pyramid_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CPyramid, CLutViewWrapper)

const CLSID& CPyramid::GetClsid() const { return CLSID_PyramidControl; }

const DispMember* CPyramid::FindMember(DISPID dispid) const { return FindDispMember(kPyramidMembers, dispid); }

const DispMember* CPyramid::FindNamedMember(const char* name) const { return FindDispMemberByName(kPyramidMembers, name); }

BOOL CPyramid::BxlDumpLanguage() {
  return CallMember<BOOL>(kPyramidBxlDumpLanguage);
}

BOOL CPyramid::BxlShowToolTips(BOOL a1) {
  return CallMember<BOOL>(kPyramidBxlShowToolTips, a1);
}

BOOL CPyramid::BxlSetUnit(LONG a1) {
  return CallMember<BOOL>(kPyramidBxlSetUnit, a1);
}

BOOL CPyramid::BxlPrint(LONG a1) {
  return CallMember<BOOL>(kPyramidBxlPrint, a1);
}

BOOL CPyramid::SetFilename(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidSetFilename, a1);
}

void CPyramid::Setup() {
  CallMember<void>(kPyramidSetup);
}

BOOL CPyramid::IsSelected(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kPyramidIsSelected, a1, a2, a3);
}

BOOL CPyramid::IsProtected(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kPyramidIsProtected, a1, a2, a3);
}

BOOL CPyramid::BxlIsLoaded(LONG a1) {
  return CallMember<BOOL>(kPyramidBxlIsLoaded, a1);
}

void CPyramid::AboutBox() {
  CallMember<void>(kPyramidAboutBox);
}

}  // namespace qiv
