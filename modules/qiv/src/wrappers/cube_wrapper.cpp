#include "wrappers/cube_wrapper.h"

#include "wrappers/cube_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CCube, CLutViewWrapper)

const CLSID& CCube::GetClsid() const { return CLSID_CubeControl; }

const DispMember* CCube::FindMember(DISPID dispid) const { return FindDispMember(kCubeMembers, dispid); }

const DispMember* CCube::FindNamedMember(const char* name) const { return FindDispMemberByName(kCubeMembers, name); }

void CCube::SetLevel(LONG a1, LONG a2) {
  CallMember<void>(kCubeSetLevel, a1, a2);
}

}  // namespace qiv
