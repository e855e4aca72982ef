// The registration of event sink maps when a control module carries a class
// the program links too: the module's copy of the map is registered when it
// is loaded and its registrar ends when it is unloaded. The program's map
// must survive both, and a map whose code goes must go with it (a map left
// behind would call functions of an unloaded library).
#include <gtest/gtest.h>

#include "pf/afxdisp.h"

namespace {

constexpr UINT kControl = 7;
constexpr DISPID kEvent = 1;

class LinkedHost : public CWnd {
 public:
  void OnEvent() {}
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(LinkedHost, CWnd)
  ON_EVENT(LinkedHost, kControl, kEvent, OnEvent, VTS_NONE)
END_EVENTSINK_MAP()

// A class whose only map comes and goes, as one of a module would.
class ModuleHost : public CWnd {
 public:
  void OnEvent() {}
  static const PfEventSinkEntries& Entries() {
    static const PfEventSinkEntries entries = {
        PfMakeEventSinkEntry<ModuleHost>(kControl, kEvent, &ModuleHost::OnEvent, VTS_NONE)};
    return entries;
  }
};

// The module's copy of LinkedHost's map: the same class, other entries.
const PfEventSinkEntries& ModuleCopyOfLinkedHost() {
  static const PfEventSinkEntries none;
  return none;
}

bool IsLinkedHost(CWnd* window) { return dynamic_cast<LinkedHost*>(window) != nullptr; }
bool IsModuleHost(CWnd* window) { return dynamic_cast<ModuleHost*>(window) != nullptr; }

TEST(EventSinkRegistrar, AModulesCopyOfAClassMapNeitherReplacesTheProgramsNorTakesItAlong) {
  LinkedHost host;
  ASSERT_NE(PfFindEventSinkEntry(&host, kControl, kEvent), nullptr);
  {
    const PfEventSinkRegistrar moduleCopy(typeid(LinkedHost), typeid(CWnd), &ModuleCopyOfLinkedHost, &IsLinkedHost);
    EXPECT_NE(PfFindEventSinkEntry(&host, kControl, kEvent), nullptr) << "the module's copy replaced the map";
  }
  EXPECT_NE(PfFindEventSinkEntry(&host, kControl, kEvent), nullptr) << "unloading the copy took the map along";
}

TEST(EventSinkRegistrar, AMapGoesWithTheModuleThatCarriedIt) {
  ModuleHost host;
  EXPECT_EQ(PfFindEventSinkEntry(&host, kControl, kEvent), nullptr);
  {
    const PfEventSinkRegistrar loaded(typeid(ModuleHost), typeid(CWnd), &ModuleHost::Entries, &IsModuleHost);
    EXPECT_NE(PfFindEventSinkEntry(&host, kControl, kEvent), nullptr);
  }
  EXPECT_EQ(PfFindEventSinkEntry(&host, kControl, kEvent), nullptr);
}

}  // namespace
