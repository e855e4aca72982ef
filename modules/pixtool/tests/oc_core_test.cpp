// The object core: hashes, lookup with its move forward, registration,
// creation, dead handles, typed lookups, links, destruction and properties.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/oc_object.h"
#include "dynamic_data.h"
#include "scanner_settings.h"

namespace oc_core_test {

using pixtool_core::LiveCount;

// Three methods of one signature with different results, so the number a call returns tells which
// row the lookup reached.
std::int32_t Ret1(PXHANDLE) { return 1; }
std::int32_t Ret2(PXHANDLE) { return 2; }
std::int32_t Ret3(PXHANDLE) { return 3; }
std::int32_t Add(PXHANDLE, std::int32_t a, std::int32_t b) { return a + b; }
double Half(PXHANDLE, double x) { return x / 2; }
// The results encode the arguments, so a test can see which id was passed on: id 9 gives 1009
// here, and id 7 with value 3 gives 7 * 10 + 3 = 73 in SetProp.
PxParam GetProp(PXHANDLE, std::int32_t id) { return 1000 + id; }
PxParam SetProp(PXHANDLE, std::int32_t id, PxParam value) { return id * 10 + value; }

// Copies the names in the order the class's own method array has at this moment. Lookups reorder
// that array, so a test has to call this again after each lookup it wants to observe.
std::vector<std::string> Order(PXHANDLE object) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < object->ownMethodCount; ++i) names.emplace_back(object->ownMethods[i]->name);
  return names;
}

// A class of this test's own, registered under a name of each test's own.
struct TestClass {
  // The end row has to be appended before methods.data() is taken, because push_back may move the
  // rows. The descriptor then points into this very object, so a TestClass must neither be copied
  // nor go away while its class is registered.
  explicit TestClass(const std::string& name, std::vector<PxMethodDef> rows = {}) : methods(std::move(rows)) {
    methods.push_back(pxMethodEnd());
    // The top byte 0x77 of the type is what LibraryNames uses to leave these classes out.
    descriptor = {nullptr, 0x77000001u, {0, 0}, nullptr, properties, methods.data()};
    cls = ocRegisterClass(name.c_str(), &descriptor);
  }
  // Objects made from the class should be destroyed before this runs; the tests do so before their
  // TestClass leaves the scope.
  ~TestClass() { ocUnregisterClass(cls); }
  // Gives each object a data block of 8 bytes and no initial content. The size cannot be 0, since
  // ocCreate refuses that.
  PXHANDLE New() { return ocCreate(cls, 8, nullptr); }
  // The numbers are the ids that mGetProp and mSetProp receive for these names; the row with the
  // null name ends the table.
  PxPropertyDef properties[3] = {{"pSize", 7}, {"pName", 9}, {nullptr, 0}};
  std::vector<PxMethodDef> methods;
  PxClassDescriptor descriptor{};
  PXHANDLE cls = nullptr;
};

TEST(NameHash, SumsEveryThirdByte) {
  // Byte i of the name is added to byte i % 3 of the hash, without a carry into the next one. In
  // "abcd" the 'd' joins the 'a': 0x61 + 0x64 = 0xc5. In "mCreate" the lowest byte is 0x6d + 0x65
  // + 0x65 = 0x137, kept as 0x37. "adcb" and "bdca" swap two letters that are three places apart,
  // so their sums agree.
  const std::vector<std::pair<const char*, std::uint32_t>> cases = {
      {"", 0},           {"abc", 0x636261},     {"abcd", 0x6362c5},
      {"mCreate", 0xe6a437}, {"adcb", 0x6364c3}, {"bdca", 0x6364c3},
      {"\xff\x01", 0x01ff},  // bytes are unsigned, sums wrap at 256
  };
  for (const auto& [name, hash] : cases) EXPECT_EQ(pxNameHash(name), hash) << name;
}

// Every name the library's classes register: class names, properties, methods.
std::vector<std::string> LibraryNames() {
  std::vector<std::string> names;
  // The initialisers run before the walk so that their classes are in the list. Any class handle
  // will do as the start, since ocFindFirst goes back to the head of the chain.
  PXHANDLE any = InitializeScannerSetting();
  InitializeDynamicData();
  pixtool_core::NotifierClass();
  for (PXHANDLE cls = ocFindFirst(any); cls != nullptr; cls = ocFindNext(cls)) {
    // Those classes use made-up method names, including a pair chosen to collide, which would
    // spoil the check.
    if ((ocGetClassType(cls) >> 24) == 0x77) continue;  // this test's own classes
    names.emplace_back(ocGetClassName(cls));
    for (const PxPropertyDef* p = occGetProperties(cls); p && p->name; ++p) names.emplace_back(p->name);
    for (std::size_t i = 0; i < cls->ownMethodCount; ++i) names.emplace_back(cls->ownMethods[i]->name);
  }
  return names;
}

TEST(NameHash, NoTwoNamesOfTheLibraryCollide) {
  std::map<std::uint32_t, std::string> seen;
  const std::vector<std::string> names = LibraryNames();
  // Guards against a walk that finds next to nothing, with which the loop below would pass without
  // testing anything.
  EXPECT_GT(names.size(), 60u);
  for (const std::string& name : names) {
    // emplace keeps the first name stored for a hash. A second arrival is fine when it is the same
    // name, as several classes may register the same method; a different name means that a lookup
    // could not tell the two apart.
    auto [it, fresh] = seen.emplace(pxNameHash(name.c_str()), name);
    EXPECT_TRUE(fresh || it->second == name) << name << " and " << it->second;
  }
}

TEST(Lookup, NamesWithTheSameHashAreTheSameName) {
  // Both names hash to 0x6364c3, and the lookup compares hashes rather than text, so asking for
  // "bdca" reaches the row "adcb".
  TestClass c("LookupSameHash", {pxMethodRow("adcb", 0, &Ret2)});
  PXHANDLE o = c.New();
  EXPECT_EQ(ocMethodAs<PxVerifyFn>(o, "bdca")(o), 2);
  ocDestroy(o);
}

TEST(Lookup, EachHitMovesTheMethodOneForward) {
  TestClass c("LookupMoves", {pxMethodRow("first", 0, &Ret1), pxMethodRow("second", 0, &Ret2),
                              pxMethodRow("third", 0, &Ret3)});
  // The order goes from first, second, third to first, third, second, and after the next hit to
  // third, first, second. A method already in front stays there, and no row is lost or doubled on
  // the way.
  ocMethode(c.cls, "third");
  EXPECT_EQ(Order(c.cls)[1], "third");
  ocMethode(c.cls, "third");
  EXPECT_EQ(Order(c.cls)[0], "third");
  ocMethode(c.cls, "third");
  EXPECT_EQ(Order(c.cls)[0], "third");
  EXPECT_EQ(Order(c.cls).size(), 9u) << "three rows and the six class methods";
}

TEST(Lookup, NoMethodAnswersZero) {
  TestClass c("LookupMissing", {pxMethodRow("add", 0, &Add)});
  PXHANDLE o = c.New();
  using Untyped = std::intptr_t (*)(PXHANDLE);
  // A miss gives a method that can be called and returns 0, not a null pointer, so callers may
  // call the result of a lookup without testing it. That holds for a null object as well as for an
  // unknown name.
  EXPECT_EQ(reinterpret_cast<Untyped>(ocMethode(nullptr, "x"))(nullptr), 0);
  EXPECT_EQ(reinterpret_cast<Untyped>(ocMethode(o, "nothing"))(o), 0);
  EXPECT_NE(ocMethode(o, "add"), nullptr);
  ocDestroy(o);
}

TEST(Lookup, TypedLookupChecksTheSignature) {
  TestClass c("LookupTyped", {pxMethodRow("add", 0, &Add), pxMethodRow("half", 0, &Half)});
  PXHANDLE o = c.New();
  EXPECT_EQ((ocMethodAs<std::int32_t(PXHANDLE, std::int32_t, std::int32_t)>(o, "add")(o, 2, 3)), 5);
  EXPECT_DOUBLE_EQ((ocMethodAs<double(PXHANDLE, double)>(o, "half")(o, 5.0)), 2.5);
  // Wrong signatures and unknown names give null methods of the asked signature.
  EXPECT_DOUBLE_EQ((ocMethodAs<double(PXHANDLE, double)>(o, "add")(o, 5.0)), 0.0);
  // The null method follows the signature asked for, so the same miss yields 0.0, a null pointer
  // or 0, and a variadic signature can be called too.
  EXPECT_EQ((ocMethodAs<void*(PXHANDLE)>(o, "half")(o)), nullptr);
  EXPECT_EQ((ocMethodAs<std::int32_t(PXHANDLE, const char*, ...)>(o, "none")(o, "%d", 1)), 0);
  PxFunction f = nullptr;
  // The raw call tells the two misses apart: -1 for a name that exists with another signature, 0
  // for a name that does not exist. Neither puts a method into f.
  EXPECT_EQ(pxMethodeTyped(o, "add", &typeid(PxVerifyFn), &f), -1);
  EXPECT_EQ(pxMethodeTyped(o, "none", &typeid(PxVerifyFn), &f), 0);
  EXPECT_EQ(f, nullptr);
  ocDestroy(o);
}

TEST(Lookup, DestroyedHandleGivesNullMethodAndNoWords) {
  TestClass c("LookupDead", {pxMethodRow("one", 0, &Ret1)});
  PXHANDLE o = c.New();
  // A non-zero error is stored first, so that the 0 read after destruction must come from the
  // handle being dead and not from a word that was 0 all along.
  ocSetError(o, 5);
  ASSERT_EQ(ocMethodAs<PxVerifyFn>(o, "one")(o), 1);
  ASSERT_EQ(ocDestroy(o), 1);
  // From here on the handle is stale. Each call has to recognise that and give its neutral answer,
  // and a second destroy reports 0.
  EXPECT_EQ(ocMethodAs<PxVerifyFn>(o, "one")(o), 0);
  EXPECT_EQ(ocGetError(o), 0u);
  EXPECT_EQ(ocGetClass(o), nullptr);
  EXPECT_EQ(ocFindNext(o), nullptr);
  EXPECT_EQ(ocDestroy(o), 0);
  EXPECT_EQ(pxIsObject(o), 0);
}

TEST(Lookup, AddedMethodsComeBeforeTheClasssAndGoWithRemove) {
  TestClass c("LookupAdded", {pxMethodRow("value", 0, &Ret1)});
  PXHANDLE o = c.New();
  // The object gets a row with the name its class already has. The object's row is found first and
  // answers 3; once it is removed, the class's row shows through again and answers 1.
  ASSERT_EQ(pxAddMethod(o, "value", &Ret3), 1);
  EXPECT_EQ(ocMethodAs<PxVerifyFn>(o, "value")(o), 3);
  ASSERT_EQ(ocMethodAs<PxRemoveMethodFn>(o, "cmRemoveMethode")(o), 1);
  EXPECT_EQ(ocMethodAs<PxVerifyFn>(o, "value")(o), 1);
  ocDestroy(o);
}

TEST(Classes, RegistrationIsByHashAndKeepsTheFirst) {
  TestClass first("RegisterTwice", {pxMethodRow("one", 0, &Ret1)});
  // The copy differs in its type alone, so the type read back shows which of the two descriptors
  // the class was built from.
  PxClassDescriptor other = first.descriptor;
  other.type = 0x77000002u;
  // A known name returns the class that exists and ignores the new descriptor. No second class
  // comes into being, so there is one to unregister, which the destructor of first does.
  EXPECT_EQ(ocRegisterClass("RegisterTwice", &other), first.cls);
  EXPECT_EQ(ocGetClassType(first.cls), 0x77000001u);
  EXPECT_EQ(ocGetClassHandle("RegisterTwice"), first.cls);
  EXPECT_EQ(ocRegisterClass(nullptr, &other), nullptr);
  EXPECT_EQ(ocRegisterClass("x", nullptr), nullptr);
  // A class counts as its own class, and its own type is PX_TYPE_CLASS; the type from the
  // descriptor is the one its objects get.
  EXPECT_EQ(ocGetClass(first.cls), first.cls);
  EXPECT_EQ(ocGetType(first.cls), PX_TYPE_CLASS);
  EXPECT_STREQ(ocGetClassName(first.cls), "RegisterTwice");
  // The class hands back the caller's own tables by address, so rows and properties have to
  // outlive the registration.
  EXPECT_EQ(ocGetClassMethode(first.cls), first.methods.data());
  EXPECT_EQ(occGetProperties(first.cls), first.properties);
}

TEST(Classes, UnregisteredClassIsGoneFromTheList) {
  PXHANDLE cls = nullptr;
  {
    TestClass c("RegisterGone");
    // The handle is kept beyond the inner scope, whose end unregisters the class, so the last
    // check asks about a class handle that is dead.
    cls = c.cls;
    ASSERT_EQ(ocGetClassHandle("RegisterGone"), cls);
  }
  EXPECT_EQ(ocGetClassHandle("RegisterGone"), nullptr);
  EXPECT_EQ(ocGetClassName(cls), nullptr);
}

TEST(Objects, CreationCopiesTheInitialBlock) {
  TestClass c("CreateObjects");
  const std::uint64_t initial = 0x1122334455667788ull;
  // A data block of size 0 and a null class are both refused with a null handle, even though an
  // initial block is given.
  EXPECT_EQ(ocCreate(c.cls, 0, &initial), nullptr);
  EXPECT_EQ(ocCreate(nullptr, 8, &initial), nullptr);
  PXHANDLE o = ocCreate(c.cls, sizeof initial, &initial);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(*static_cast<std::uint64_t*>(ocGetData(o)), initial);
  EXPECT_EQ(ocGetType(o), 0x77000001u);
  EXPECT_EQ(ocVerifyType(o, 0x77000001u), 1);
  EXPECT_EQ(ocGetID(o), 0u);
  // The setters return the value they stored, and ID and error both accept values with high bits
  // set, because they are unsigned words.
  EXPECT_EQ(ocSetID(o, 0x322d6e25u), 0x322d6e25u);
  EXPECT_EQ(ocGetID(o), 0x322d6e25u);
  EXPECT_EQ(ocSetError(o, 0x80000004u), 0x80000004u);
  EXPECT_EQ(ocGetError(o), 0x80000004u);
  EXPECT_EQ(ocCreate(o, 8, nullptr), nullptr) << "an object is not a class";
  ocDestroy(o);
}

TEST(Objects, HandlesCrossIdsOfTheirOwnKind) {
  TestClass c("CreateIds");
  PXHANDLE o = c.New();
  // The id is valid as long as its object lives. After destruction neither direction answers: the
  // id finds no handle, and the handle has no id.
  const std::uint32_t id = pxGetHandleId(o);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(pxGetHandleFromId(id), o);
  ocDestroy(o);
  EXPECT_EQ(pxGetHandleFromId(id), nullptr);
  EXPECT_EQ(pxGetHandleId(o), 0u);
}

// Three objects of one class, not linked yet. There is no destructor: the tests link c1 and c2
// below p, so that destroying p takes the children along.
struct Family {
  explicit Family(TestClass& c) : p(c.New()), c1(c.New()), c2(c.New()) {}
  PXHANDLE p, c1, c2;
};

TEST(Trees, FirstChildrenRunNewestFirstAndOnlyTheFirstIsMarked) {
  TestClass c("TreeChildren");
  Family f(c);
  // Each link as first child goes in front, so linking c1 and then c2 gives the chain c2, c1.
  ASSERT_EQ(ocLink(f.p, f.c1, PX_LINK_FIRST_CHILD), 1);
  ASSERT_EQ(ocLink(f.p, f.c2, PX_LINK_FIRST_CHILD), 1);
  EXPECT_EQ(ocFindChild(f.p), f.c2);
  EXPECT_EQ(ocFindNext(f.c2), f.c1);
  EXPECT_EQ(ocFindPrev(f.c1), f.c2);
  EXPECT_EQ(ocFindParent(f.c1), f.p);
  EXPECT_EQ(f.c2->parent, f.p);
  // The parent pointer sits in the first child alone, so finding the parent of c1 means going back
  // along the chain to c2 and reading it there.
  EXPECT_EQ(f.c1->parent, nullptr);
  EXPECT_EQ(ocFindFirst(f.c1), f.c2);
  EXPECT_EQ(ocFindLast(f.c2), f.c1);
  EXPECT_EQ(ocFindRoot(f.c1), f.p);
  const struct {
    PXHANDLE a, b;
    std::int32_t mode;
  } refused[] = {
      {f.p, f.c2, 2},        // no such mode
      {nullptr, f.c2, 1},    // no object
      {f.p, f.p, 1},         // itself
      {f.p, f.c1, 0},        // c1 stands inside a chain
      {f.c1, f.c2, 1},       // c1 follows c2: the chain would loop
  };
  // A refused link must leave the tree as it was; the checks after the loop confirm that the chain
  // is still c2, c1 and ends there.
  for (const auto& r : refused) EXPECT_EQ(ocLink(r.a, r.b, r.mode), 0) << r.mode;
  EXPECT_EQ(ocFindNext(f.c2), f.c1);
  EXPECT_EQ(ocFindNext(f.c1), nullptr);
  ocDestroy(f.p);
}

TEST(Trees, UnlinkHandsTheMarkOn) {
  TestClass c("TreeUnlink");
  Family f(c);
  PXHANDLE c3 = c.New();
  ocLink(f.p, f.c1, 1);
  ocLink(f.p, f.c2, 1);
  ocLink(f.p, c3, 1);  // c3, c2, c1
  ASSERT_EQ(ocUnlink(c3), 1);
  EXPECT_EQ(ocFindChild(f.p), f.c2);
  // Only the first child carries the parent pointer, so removing c3 has to pass it to c2.
  // Otherwise neither c2 nor c1 could find the parent any more.
  EXPECT_EQ(f.c2->parent, f.p);
  EXPECT_EQ(ocFindParent(f.c1), f.p);
  EXPECT_EQ(ocFindParent(c3), nullptr);
  EXPECT_EQ(ocFindNext(c3), nullptr);
  // Once unlinked, c3 is no longer reached through the parent and needs a destroy of its own.
  ocDestroy(c3);
  ocDestroy(f.p);
}

TEST(Trees, NextSiblingLinkTakesOverTheMark) {
  TestClass c("TreeNext");
  Family f(c);
  PXHANDLE top2 = c.New();
  ocLink(f.p, f.c1, 1);
  ASSERT_EQ(ocLink(f.c1, f.c2, PX_LINK_NEXT), 1);  // p: c1, c2
  EXPECT_EQ(ocFindNext(f.c1), f.c2);
  EXPECT_EQ(ocFindParent(f.c2), f.p);
  // The search has to go from c2 back to c1, up to p, and stop there because p has no parent.
  EXPECT_EQ(ocFindRoot(f.c2), f.p) << "the root of a top-level object's second child";
  ocLink(f.p, top2, PX_LINK_NEXT);  // top level: p, top2
  // Being a follower of p at the top level does not make top2 part of p's tree: it is its own
  // root.
  EXPECT_EQ(ocFindRoot(top2), top2);
  // Started from a grandchild-level handle, the call climbs to the top ancestor p and destroys
  // from there, which includes top2 as the follower of p.
  EXPECT_EQ(ocDestroyAll(12345, f.c2), 1);
  EXPECT_EQ(pxIsObject(top2), 0) << "followers of the top ancestor go too";
  EXPECT_EQ(pxIsObject(f.p), 0);
}

// Does nothing, because the tests that use it look at the places of notifiers in their chain and
// not at what they are told.
std::int32_t Proc(PXHANDLE, PxParam, std::uint32_t, PxParam) { return 0; }

TEST(Destruction, TakesNotifiersAndChildrenAndHandsTheParentOn) {
  TestClass c("DestroyAll");
  PXHANDLE parent = c.New();
  PXHANDLE o = c.New();
  PXHANDLE sibling = c.New();
  PXHANDLE child = c.New();
  ocLink(parent, sibling, 1);
  // Linked last, o becomes the first child and so holds the parent pointer, which its destruction
  // must hand to sibling.
  ocLink(parent, o, 1);  // o first, then sibling
  ocLink(o, child, 1);
  auto addNotifier = ocMethodAs<PxAddNotifierFn>(o, "cmAddNotifier");
  PXHANDLE n1 = addNotifier(o, &Proc, 1);
  PXHANDLE n2 = addNotifier(o, &Proc, 2);
  ASSERT_NE(n1, nullptr);
  ASSERT_NE(n2, nullptr);
  EXPECT_EQ(ocGetType(n2), PX_TYPE_NOTIFIER);
  // Counted after the notifiers were added, so that the difference covers just what the destroy
  // takes: o, child, n1 and n2, which makes 4. The parent and the sibling stay.
  const std::size_t before = LiveCount();
  ASSERT_EQ(ocDestroy(o), 1);
  EXPECT_EQ(before - LiveCount(), 4u);
  for (PXHANDLE gone : {o, child, n1, n2}) EXPECT_EQ(pxIsObject(gone), 0);
  EXPECT_EQ(ocFindChild(parent), sibling);
  EXPECT_EQ(ocFindParent(sibling), parent);
  ocDestroy(parent);
}

TEST(Destruction, ANotifierLeavesItsOwnersChain) {
  TestClass c("DestroyNotifier");
  PXHANDLE o = c.New();
  auto addNotifier = ocMethodAs<PxAddNotifierFn>(o, "cmAddNotifier");
  PXHANDLE older = addNotifier(o, &Proc, 1);
  PXHANDLE middle = addNotifier(o, &Proc, 2);
  PXHANDLE newest = addNotifier(o, &Proc, 3);
  // The chain runs newest, middle, older. Taking out the middle one has to join both directions:
  // newest->notifier now leads to older, and older->parent back to newest.
  ASSERT_EQ(ocMethodAs<PxVerifyFn>(middle, "mDestroy")(middle), 1);
  EXPECT_EQ(o->notifier, newest);
  EXPECT_EQ(newest->notifier, older);
  EXPECT_EQ(older->parent, newest);
  EXPECT_EQ(ocMethodAs<PxVerifyFn>(newest, "mVerify")(newest), 1);
  // mDestroy is found on a notifier but not on its owner, so this call reaches a null method and o
  // stays alive.
  EXPECT_EQ(ocMethodAs<PxVerifyFn>(o, "mDestroy")(o), 0) << "the owner has no such method";
  ocDestroy(o);
  EXPECT_EQ(pxIsObject(older), 0);
}

// A global, because the notify method gets no pointer of the test's own; the test resets it before
// use.
int g_destroyNotices = 0;
// Runs as mNotify in the middle of a destruction and tries to start another one. For the child,
// the second call hits a parent that is being destroyed as well; the parent itself has no parent,
// so there the call gets a null handle, which also has to answer 0.
std::int32_t DestroyAgain(PXHANDLE object, std::uint32_t code, PxParam) {
  if (code == PXN_DESTROYING) {
    ++g_destroyNotices;
    EXPECT_EQ(ocDestroy(object), 0) << "already being destroyed";
    EXPECT_EQ(ocDestroy(ocFindParent(object)), 0) << "the parent too";
  }
  return 0;
}

TEST(Destruction, ANoticeCannotDestroyTheObjectAgain) {
  TestClass c("DestroyReenter", {pxMethodRow("mNotify", 0, &DestroyAgain)});
  g_destroyNotices = 0;
  PXHANDLE parent = c.New();
  PXHANDLE child = c.New();
  ocLink(parent, child, 1);
  EXPECT_EQ(ocDestroy(parent), 1);
  // One notice for the parent and one for the child: the attempts from inside the notices neither
  // repeat a notice nor start a new round.
  EXPECT_EQ(g_destroyNotices, 2);
  EXPECT_EQ(pxIsObject(child), 0);
}

TEST(Properties, TableThenProvidersThenClassProperties) {
  TestClass c("PropsClass", {pxMethodRow("mGetProp", 0, &GetProp), pxMethodRow("mSetProp", 0, &SetProp)});
  PXHANDLE o = c.New();
  // The name is first turned into its id by the table, and the id goes to the class's method:
  // "pName" has id 9 and gives 1009, "pSize" has id 7 and gives 73 for the value 3. A name missing
  // from the table never reaches SetProp and answers 0.
  EXPECT_EQ(ocGetProperty(o, "pName"), 1009);
  EXPECT_EQ(ocSetProperty(o, "pSize", 3), 73);
  EXPECT_EQ(ocSetProperty(o, "pOther", 3), 0);
  // No row of the table has this name, so the answer comes from the properties that belong to the
  // class itself.
  EXPECT_STREQ(reinterpret_cast<const char*>(ocGetProperty(o, "cpClassName")), "PropsClass");
  EXPECT_EQ(ocGetProperty(o, "cpExBytes"), ocGetProperty(o, "cpMethodes"));
  EXPECT_EQ(ocGetProperty(o, "cpMethodes"), reinterpret_cast<PxParam>(c.methods.data()));
  EXPECT_EQ(occGetProperty(o, pxNameHash("cpProperties")), reinterpret_cast<PxParam>(c.properties));
  EXPECT_EQ(occGetProperty(o, pxNameHash("nothing")), 0);
  EXPECT_EQ(ocGetProperty(nullptr, "pName"), 0);
  ocDestroy(o);
}

// A provider gets the hash of the name, not an id, and reports through its return value: 0 passes
// the name on to the next place that may know it, 1 says that result was filled in.
std::int32_t ProviderGetProp(PXHANDLE, std::uint32_t hash, PxParam* result) {
  if (hash != pxNameHash("pExtra")) return 0;
  *result = 77;
  return 1;
}

TEST(Properties, AnAttachedProviderAnswersUnknownNames) {
  TestClass c("PropsOwner");
  PXHANDLE o = c.New();
  // These rows and the descriptor are locals, so the provider's class has to be unregistered
  // before the test ends.
  const PxMethodDef rows[] = {pxMethodRow("mGetProp", 0, &ProviderGetProp), pxMethodEnd()};
  const PxClassDescriptor d{nullptr, PX_TYPE_PROPERTY_PROVIDER, {0, 0}, nullptr, nullptr, rows};
  PXHANDLE providerClass = ocRegisterClass("PropsProvider", &d);
  PXHANDLE provider = ocCreate(providerClass, 8, nullptr);
  // Linked by hand in both directions: the owner finds the provider through its notifier chain,
  // both for property lookups and for destruction, and the provider points back to its owner.
  o->notifier = provider;  // as a notifier of the owner, newest first
  provider->parent = o;
  EXPECT_EQ(ocGetProperty(o, "pExtra"), 77);
  // The provider declines this hash, so the search goes on to the class's own properties.
  EXPECT_STREQ(reinterpret_cast<const char*>(ocGetProperty(o, "cpClassName")), "PropsOwner");
  ocDestroy(o);
  EXPECT_EQ(pxIsObject(provider), 0) << "destroyed with its owner";
  ocUnregisterClass(providerClass);
}

}  // namespace oc_core_test
