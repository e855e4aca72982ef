// The control module: the keys registration writes and unregistration
// removes, creation of each control by ProgID through the component layer,
// the entry points' answers, and the module's exports.
#include <dlfcn.h>

#include "panelhost_test_support.h"
#include "pf/registry.h"
#include "pf/resources.h"

using namespace panelhost_test;

namespace {

// Opens the module by path for direct calls to its exports. The loader hands back the same loaded
// image for a file that is already open, so the pointers reach the state the created controls
// share. They are valid only while the Entry lives, because its destructor drops its hold on the
// library.
struct Entry {
  void* library = nullptr;
  HRESULT (*getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT (*canUnloadNow)() = nullptr;
  // A constructor cannot use the fatal ASSERT macros, so a failed load just leaves both pointers
  // null. A test therefore asserts on the pointer it needs, printing dlerror(), before calling
  // through it.
  Entry() {
    library = dlopen(PANELHOST_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  }
  ~Entry() {
    if (library) dlclose(library);
  }
};

class Module : public ModuleTest {};

}  // namespace

// Reads the keys first and checks the unregistration last, since the values compared here are gone
// after that step.
TEST_F(Module, RegistrationWritesTheKeysOfEveryClassAndUnregistrationRemovesThem) {
  const std::string path = PANELHOST_MODULE;
  // The order of the rows matters: the loop after the next one picks the second and third by
  // index.
  const ControlClassKeys controls[] = {
      {CLSID_BxlGtHistogram, "PANELHOST.BxlGtHistogramCtrl.1", "PANELHOST.BxlGtHistogramCtrl", "131473", false,
       ", 1"},
      {CLSID_BxlMiniScroll, "Panelhost.BxlMiniScroll.1", "Panelhost.BxlMiniScroll", "131473", true, ", 114"},
      {CLSID_BxlGraph, "Panelhost.BxlGraph.1", "Panelhost.BxlGraph", "131473", true, ", 116"},
  };
  for (const ControlClassKeys& c : controls) {
    SCOPED_TRACE(c.progId);
    ExpectControlClassKeys(c, path, LIBID_PANELHOSTLib);
  }
  // The mini scroll and the graph also lead from the version-independent ProgID to the current
  // version and to the class id, so both values are compared with the same row.
  for (const ControlClassKeys& c : {controls[1], controls[2]}) {
    EXPECT_EQ(ClassesValue(std::string(c.independent) + "\\CurVer"), c.progId);
    EXPECT_EQ(ClassesValue(std::string(c.independent) + "\\CLSID"), PfGuidToString(c.clsid));
  }
  EXPECT_EQ(ClassesValue("Panelhost.BxlMiniScroll.1"), "BxlMiniScroll Class");
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_BxlGraph)), "BxlGraph Class");
  const std::string page = ClsidKey(CLSID_BxlMiniScrollProp);
  EXPECT_EQ(ClassesValue(page + "\\InprocServer32"), path);
  EXPECT_EQ(ClassesValue(page + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_TRUE(ClassesKeyExists(page + "\\Programmable"));
  // A property page is a creatable class but not an insertable control, so it has an in-process
  // server entry and no Control key.
  EXPECT_FALSE(ClassesKeyExists(page + "\\Control"));
  EXPECT_EQ(ClassesValue("Panelhost.BxlMiniScrollProp\\CurVer"), "Panelhost.BxlMiniScrollProp.1");
  EXPECT_EQ(ClassesValue("Panelhost.BxlMiniScrollProp.1\\CLSID"), PfGuidToString(CLSID_BxlMiniScrollProp));
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_BxlGtHistogramPropPage) + "\\InprocServer32"), path);
  // The histogram and its page carry the type names of the module's strings 1 and 2.
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_BxlGtHistogram)), "BxlGtHistogram Control");
  EXPECT_EQ(ClassesValue(ClsidKey(CLSID_BxlGtHistogramPropPage)), "BxlGtHistogram Property Page");
  // The one type library of the five classes, version 1.0.
  const std::string library = "TypeLib\\" + PfGuidToString(LIBID_PANELHOSTLib);
  EXPECT_TRUE(ClassesKeyExists(library + "\\1.0"));

  // The ids cover the three controls and both property pages. A class added to the module needs
  // its id and its ProgIDs here too, or leftover keys would go unnoticed.
  ExpectUnregistered(path,
                     {CLSID_BxlGtHistogram, CLSID_BxlGtHistogramPropPage, CLSID_BxlMiniScroll, CLSID_BxlMiniScrollProp,
                      CLSID_BxlGraph},
                     {"PANELHOST.BxlGtHistogramCtrl.1", "Panelhost.BxlMiniScroll.1", "Panelhost.BxlMiniScroll",
                      "Panelhost.BxlMiniScrollProp.1", "Panelhost.BxlMiniScrollProp", "Panelhost.BxlGraph.1",
                      "Panelhost.BxlGraph"},
                     LIBID_PANELHOSTLib);
}

// The host is declared outside the loop so that it outlives each control, whose pointer is
// released at the end of its pass.
TEST_F(Module, EachControlIsCreatedByProgIdInAContainerWindowAndCalledByDispid) {
  Host host;
  struct Case {
    const char* progId;
    const char* windowClass;  // null: the framework's
    DISPID member;
    WORD flags;
  };
  for (const Case& c : {Case{kProgIdGtHistogram, nullptr, gt_histogram_dispid::kSetOneSliderMode, DISPATCH_METHOD},
                        Case{kProgIdMiniScroll, "BxlMiniScrollClass", mini_scroll_dispid::kNScrollBars,
                             DISPATCH_PROPERTYGET},
                        Case{kProgIdGraph, "BxlGraphClass", graph_dispid::kGetValue, DISPATCH_METHOD}}) {
    SCOPED_TRACE(c.progId);
    HWND window = nullptr;
    PfComPtr<IDispatch> control = Create(c.progId, &host, 100, 50, &window);
    ASSERT_TRUE(control);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(::GetParent(window), host.frame.m_hWnd);
    // The histogram's row has a null class name, so its window is checked for existence and parent
    // only.
    if (c.windowClass) {
      char name[64] = {};
      ::GetClassNameA(window, name, sizeof name);
      EXPECT_STREQ(name, c.windowClass);
    }
    LONG result = -1;
    // Of the three members called, only the graph's GetValue is given arguments, two zeros. The
    // other two calls pass an empty list.
    if (c.member == graph_dispid::kGetValue)
      EXPECT_EQ(Call(control.Get(), c.member, c.flags, {Arg::I4(0), Arg::I4(0)}, &result), S_OK);
    else
      EXPECT_EQ(Call(control.Get(), c.member, c.flags, {}, &result), S_OK);
    EXPECT_NE(result, -9999);
  }
}

TEST_F(Module, EachControlAnswersItsOwnInterfaceAsTheDispatchObjectAndOffersItsEvents) {
  struct Case {
    const char* progId;
    IID own;
    IID events;
  };
  for (const Case& c : {Case{kProgIdGtHistogram, DIID__DBxlGtHistogram, DIID__DBxlGtHistogramEvents},
                        Case{kProgIdMiniScroll, IID_IBxlMiniScroll, DIID__IBxlMiniScrollEvents},
                        Case{kProgIdGraph, IID_IBxlGraph, DIID__IBxlGraphEvents}}) {
    SCOPED_TRACE(c.progId);
    PfComPtr<IDispatch> control = Create(c.progId);
    ASSERT_TRUE(control);
    PfComPtr<IDispatch> own;
    ASSERT_EQ(control->QueryInterface(c.own, reinterpret_cast<void**>(&own)), S_OK);
    // Equal pointers show that the control's own interface is the dispatch object itself and not a
    // separate one beside it.
    EXPECT_EQ(own.Get(), control.Get());
    PfComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    PfComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(c.events, &point), S_OK);
    // Another control's interface is not this one's.
    PfComPtr<IDispatch> other;
    // Picks an interface the control under test must not have: the graph is asked for the mini
    // scroll's, the other two for the graph's. Without the switch the graph would be asked for its
    // own and answer S_OK.
    const IID& foreign = c.own == IID_IBxlGraph ? IID_IBxlMiniScroll : IID_IBxlGraph;
    EXPECT_EQ(control->QueryInterface(foreign, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
  }
}

TEST_F(Module, TheModuleAnswersItCannotUnloadWhileAControlLives) {
  PfComPtr<IDispatch> control = Create(kProgIdMiniScroll);
  ASSERT_TRUE(control);
  Entry entry;
  ASSERT_TRUE(entry.canUnloadNow) << dlerror();
  EXPECT_EQ(entry.canUnloadNow(), S_FALSE);
  CloseAll();
  // The test's own reference keeps the control alive even after CloseAll, so it has to be dropped
  // before the module is asked again.
  control.Reset();
  EXPECT_EQ(entry.canUnloadNow(), S_OK);

  // The module has just answered S_OK, so the S_FALSE that follows is owed to the histogram alone.
  // This shows that its lifetime counts in the same answer as the mini scroll's.
  PfComPtr<IDispatch> histogram = Create(kProgIdGtHistogram);
  ASSERT_TRUE(histogram);
  EXPECT_EQ(entry.canUnloadNow(), S_FALSE);
  CloseAll();
  histogram.Reset();
  EXPECT_EQ(entry.canUnloadNow(), S_OK);
}

TEST_F(Module, ClassObjectsOfKnownAndUnknownClasses) {
  Entry entry;
  ASSERT_TRUE(entry.getClassObject) << dlerror();
  CLSID unknown = CLSID_BxlGraph;
  // Flips the low 16 bits of the first field and leaves the rest of the graph's id as it was, so a
  // lookup that compared only the later fields would wrongly find the graph.
  unknown.Data1 ^= 0xFFFF;
  struct Case {
    CLSID clsid;
    bool nullResult;
    HRESULT expected;
  };
  for (const Case& c : {Case{CLSID_BxlGtHistogram, false, S_OK}, Case{CLSID_BxlMiniScroll, false, S_OK},
                        Case{CLSID_BxlGraph, false, S_OK}, Case{CLSID_BxlMiniScrollProp, false, S_OK},
                        Case{unknown, false, CLASS_E_CLASSNOTAVAILABLE}, Case{CLSID_BxlGraph, true, E_POINTER}}) {
    SCOPED_TRACE(PfGuidToString(c.clsid));
    // Starts null in each case, so the check below also proves that a refused class id leaves no
    // pointer behind. In the null-result case the variable is not passed at all and stays null.
    IClassFactory* factory = nullptr;
    EXPECT_EQ(entry.getClassObject(c.clsid, IID_IClassFactory, c.nullResult ? nullptr : reinterpret_cast<void**>(&factory)),
              c.expected);
    EXPECT_EQ(factory != nullptr, c.expected == S_OK);
    if (factory) factory->Release();
  }
  // The ATL-style factory is made once and kept.
  IClassFactory* first = nullptr;
  IClassFactory* second = nullptr;
  ASSERT_EQ(entry.getClassObject(CLSID_BxlGraph, IID_IClassFactory, reinterpret_cast<void**>(&first)), S_OK);
  ASSERT_EQ(entry.getClassObject(CLSID_BxlGraph, IID_IClassFactory, reinterpret_cast<void**>(&second)), S_OK);
  // Both references are still held here, so equal addresses mean one shared factory and not a
  // second one placed in freed memory. Each call gave its own reference, hence the two releases.
  EXPECT_EQ(first, second);
  first->Release();
  second->Release();
}

// Uses plain TEST because it needs only the module's file, with no control, host or registration.
TEST(ModuleFile, ExportsTheFourEntryPointsAndCarriesItsVersion) {
  void* library = dlopen(PANELHOST_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* entry : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_NE(dlsym(library, entry), nullptr) << entry;
  // The classes stay inside the module.
  EXPECT_EQ(dlsym(library, "_ZN8BxlGraph14PfCreateObjectEv"), nullptr);
  dlclose(library);

  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSizeA(PANELHOST_MODULE, &handle);
  ASSERT_GT(size, 0u);
  // The pointers VerQueryValueA returns point into this block, so it must stay alive and unchanged
  // until the last comparison.
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(PANELHOST_MODULE, 0, size, block.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  // Each half packs two 16-bit numbers: 0x00010000 is 1.0 and 0x00000001 is 0.1, which together
  // make version 1.0.0.1.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  struct Text {
    const char* name;
    const char* value;
  };
  // The FileVersion text is a string of its own and need not match the numeric version checked
  // above.
  for (const Text& t : {Text{"FileVersion", "Build 00248"}, Text{"FileDescription", "Panelhost ActiveX Control Module"},
                        Text{"InternalName", "PANELHOST"}, Text{"OriginalFilename", "PANELHOST.OCX"}}) {
    // The block name joins language 0409, US English, with code page 04b0, which is 1200 or
    // Unicode. The strings are found only under exactly this pair.
    ASSERT_TRUE(VerQueryValueA(block.data(), (std::string("\\StringFileInfo\\040904b0\\") + t.name).c_str(), &value,
                               &length))
        << t.name;
    EXPECT_STREQ(static_cast<const char*>(value), t.value);
  }
}

// Ordinary members have small positive ids. The negative ones are the standard ids for stock
// members: -552 for AboutBox and -515 for the window handle.
TEST_F(Module, MemberNamesGiveTheirPositionsAndTheStockNumbers) {
  struct Case {
    const char* progId;
    const char* name;
    DISPID id;
  };
  Host host;
  PfComPtr<IDispatch> histogram = Create(kProgIdGtHistogram, &host);
  PfComPtr<IDispatch> scroll = Create(kProgIdMiniScroll, &host);
  PfComPtr<IDispatch> graph = Create(kProgIdGraph, &host);
  // Holds raw pointers only; the three smart pointers above own the controls and must outlive the
  // loop.
  const std::pair<const char*, IDispatch*> controls[] = {
      {kProgIdGtHistogram, histogram.Get()}, {kProgIdMiniScroll, scroll.Get()}, {kProgIdGraph, graph.Get()}};
  for (const Case& c : {Case{kProgIdGtHistogram, "ClientEdge", 1}, Case{kProgIdGtHistogram, "InsertData", 2},
                        Case{kProgIdGtHistogram, "SetTwoSliderMode", 7}, Case{kProgIdGtHistogram, "AboutBox", -552},
                        Case{kProgIdMiniScroll, "AddThump", 1}, Case{kProgIdMiniScroll, "nScrollBars", 2},
                        Case{kProgIdMiniScroll, "SetThumpPos", 9}, Case{kProgIdGraph, "Window", -515},
                        Case{kProgIdGraph, "AddGuides", 1}, Case{kProgIdGraph, "GetValue", 8}}) {
    SCOPED_TRACE(std::string(c.progId) + " " + c.name);
    IDispatch* target = nullptr;
    for (const auto& [progId, control] : controls)
      if (std::string(progId) == c.progId) target = control;
    // Catches both a ProgID missing from the table and a control that could not be created.
    ASSERT_NE(target, nullptr);
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    // No case expects 0, so an id that was never written fails the comparison.
    DISPID id = 0;
    ASSERT_EQ(target->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, c.id);
  }
}
