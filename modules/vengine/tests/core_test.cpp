// The object core: hashes, lookup and its reordering, registration, creation,
// dead handles, ids, typed calls, added methods and properties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_internal.h"
#include "pf/idtable.h"
#include "vengine_test_util.h"

namespace {

using vt::MakeClass;

// Each function returns a different number, so a call's result tells which row the lookup reached;
// 0 is left for the null method's answer.
std::int32_t Ret1(OCHANDLE) { return 1; }
std::int32_t Ret2(OCHANDLE) { return 2; }
std::int32_t Ret3(OCHANDLE) { return 3; }
std::int32_t Ret4(OCHANDLE) { return 4; }
std::int32_t Ret5(OCHANDLE) { return 5; }
// Add and Half differ in both result and argument types, which gives the typed call tests real
// signatures to confuse.
std::int32_t Add(OCHANDLE, std::int32_t a, std::int32_t b) { return a + b; }
double Half(OCHANDLE, double x) { return x / 2; }
// Adding 100 shows that the id from the property table arrived: id 7 must come back as 107, which
// neither the bare id nor the null method's 0 could imitate.
OCPARAM GetProp(OCHANDLE, std::int32_t id) { return 100 + id; }

// The names of a class's own-method list in their current order.
std::vector<std::string> Order(OCHANDLE cls) {
  // Reads the list directly instead of through ocMethode, because a lookup would itself change the
  // order being inspected. The names are copied, so a result stays a valid snapshot after later
  // lookups.
  std::vector<std::string> names;
  for (std::size_t i = 0; i < cls->ownMethodCount; ++i) names.emplace_back(cls->ownMethods[i]->name);
  return names;
}

TEST(NameHash, AddsBytesAsUnsignedIntoThreeAccumulators) {
  // Bytes go in turn to the low, middle and high accumulator, each eight bits wide. For "abcd" the
  // fourth byte returns to the low one: 0x61 + 0x64 = 0xc5, giving 0x6362c5. Four 0xff bytes make
  // the low sum 0x1fe, which keeps 0xfe and carries nothing into the middle.
  struct Case {
    const char* name;
    std::uint32_t hash;
  } cases[] = {
      {"", 0},
      {"abc", 0x636261},
      {"abcd", 0x6362c5},
      {"\xc3\xa9", 0xa9c3},                // UTF-8 e acute
      {"\xff\xff\xff\xff", 0xfffffe},     // high bytes wrap per accumulator, never sign-extend
      {"a\x80\x80\x80", 0x8080e1},
  };
  for (const Case& c : cases) EXPECT_EQ(NameHash(c.name), c.hash) << c.name;
  EXPECT_EQ(NameHash(nullptr), 0u);
}

// Swapping the first and fourth letters keeps the hash, since both land in the same accumulator.
// Method lookup must therefore compare the text after the hash, while property lookup goes by hash
// alone and accepts "dbca" for "abcd".
TEST(MethodLookup, SameHashOtherTextIsFoundByPropertyNotByMethod) {
  static const MethodDef methods[] = {ocMethodRow("abcd", &Ret1), ocMethodRow("mGetProp", &GetProp), ocMethodEnd()};
  static const PropertyDef props[] = {{"abcd", 7}, {nullptr, 0}};
  ASSERT_EQ(NameHash("abcd"), NameHash("dbca"));
  OCHANDLE cls = MakeClass("hashes", methods, 0x7e570002u, props);
  vt::Owned own;
  OCHANDLE o = own.Add(ocCreate(cls, 4, nullptr));
  EXPECT_NE(ocMethode(o, "abcd"), reinterpret_cast<OcFunction>(&NullMethod));
  EXPECT_EQ(ocMethode(o, "dbca"), reinterpret_cast<OcFunction>(&NullMethod));
  EXPECT_EQ(ocGetProperty(o, "dbca"), 107);
  EXPECT_EQ(ocGetProperty(o, "abcd"), 107);
  EXPECT_EQ(ocSetProperty(o, "abcd", 5), 0) << "no mSetProp: the null method answers";
}

TEST(MethodLookup, HitsMoveForwardOnePlaceIndexZeroStays) {
  static const MethodDef methods[] = {ocMethodRow("m0", &Ret1), ocMethodRow("m1", &Ret2), ocMethodRow("m2", &Ret3),
                                      ocMethodRow("m3", &Ret4), ocMethodRow("m4", &Ret5), ocMethodEnd()};
  // The lookups go through the class handle itself, so the list that Order reads is the one being
  // searched.
  OCHANDLE cls = MakeClass("order", methods);
  const std::vector<std::string> handlers = {"cmAddParent", "cmAddProperties", "cmAddMethode", "cmRemoveMethode",
                                             "cmAddSubClass"};
  std::vector<std::string> expected = {"m0", "m1", "m2", "m3", "m4"};
  expected.insert(expected.end(), handlers.begin(), handlers.end());
  ASSERT_EQ(Order(cls), expected) << "table order, then the five class handlers";

  // m3 starts at index 3. The first hit moves it to 2 and the second to 1, one place for each
  // lookup, while every call still returns 4 because the row moves together with its function.
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(cls, "m3")(cls), 4);
  EXPECT_EQ(Order(cls)[2], "m3");
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(cls, "m3")(cls), 4);
  EXPECT_EQ(Order(cls)[1], "m3");
  // Taken after m3 has moved, so the comparison shows that a hit at index 0 changes nothing at
  // all, not just that m0 stays in front.
  const auto before = Order(cls);
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(cls, "m0")(cls), 1);
  EXPECT_EQ(Order(cls), before);
}

TEST(Registration, SecondRegistrationReturnsTheFirstClassAndIgnoresItsDescriptor) {
  static const MethodDef first[] = {ocMethodRow("mOne", &Ret1), ocMethodEnd()};
  static const MethodDef second[] = {ocMethodRow("mTwo", &Ret2), ocMethodEnd()};
  const std::string name = vt::UniqueName("twice");
  // The descriptors differ in type and in methods, so any part of the second that leaked into the
  // class would show up below.
  ClassDescriptor d1{};
  d1.type = 0x11;
  d1.methods = first;
  ClassDescriptor d2{};
  d2.type = 0x22;
  d2.methods = second;
  OCHANDLE a = ocRegisterClass(name.c_str(), &d1);
  OCHANDLE b = ocRegisterClass(name.c_str(), &d2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(ocGetClassType(a), 0x11u);
  // mTwo exists only in the ignored descriptor, so the null method answers 0; Ret2 would have
  // given 2.
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(a, "mTwo")(a), 0);
  EXPECT_EQ(ocGetClassHandle(name.c_str()), a);
  EXPECT_STREQ(ocGetClassName(a), name.c_str());
  EXPECT_EQ(ocRegisterClass(nullptr, &d1), nullptr);
  EXPECT_EQ(ocRegisterClass(name.c_str(), nullptr), nullptr);
}

TEST(Registration, ListRunsFirstNewestThenOlder) {
  static const MethodDef none[] = {ocMethodEnd()};
  OCHANDLE x0 = MakeClass("list", none);
  OCHANDLE x1 = MakeClass("list", none);
  OCHANDLE x2 = MakeClass("list", none);
  OCHANDLE x3 = MakeClass("list", none);
  // A new class is linked in directly behind the list's first entry, so the entry before x3 is the
  // start whichever tests ran earlier. With x0 as the start the list reads x0, x3, x2, x1.
  ObjectHeader* start = x3->prev;
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->prev, nullptr) << "the first class registered starts the list";
  EXPECT_EQ(start->next, x3);
  EXPECT_EQ(x3->next, x2);
  EXPECT_EQ(x2->next, x1);
  // Holds only when no class was registered before this test; otherwise x0 and older classes
  // follow x1, and its next is not null.
  if (start == x0) {
    EXPECT_EQ(x1->next, nullptr) << "the second class ends the list";
  }
}

TEST(Registration, UnregisteredClassIsGoneFromLookupAndIndex) {
  static const MethodDef none[] = {ocMethodEnd()};
  const std::string name = vt::UniqueName("gone");
  ClassDescriptor d{};
  d.methods = none;
  OCHANDLE a = ocRegisterClass(name.c_str(), &d);
  // Registered straight after a, so the two are neighbours in the list and removing a has to
  // relink b. Finding b by name afterwards shows that its link survived.
  OCHANDLE b = MakeClass("after", none);
  EXPECT_EQ(ocUnregisterClass(a), 0);
  EXPECT_EQ(ocGetClassHandle(name.c_str()), nullptr);
  EXPECT_EQ(ocIsObject(a), 0);
  EXPECT_NE(ocGetClassHandle(ocGetClassName(b)), nullptr) << "the list stays whole";
}

TEST(Creation, SizeZeroNullClassOrObjectAndZeroFill) {
  static const MethodDef none[] = {ocMethodEnd()};
  OCHANDLE cls = MakeClass("create", none, 0x7e570003u);
  // Five bytes including the terminator, so the size is not a multiple of 16 and the comparison
  // covers the closing zero.
  const char data[5] = "abcd";
  EXPECT_EQ(ocCreate(cls, 0, data), nullptr);
  EXPECT_EQ(ocCreate(nullptr, 8, data), nullptr);
  vt::Owned own;
  OCHANDLE a = own.Add(ocCreate(cls, sizeof data, data));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::memcmp(ocGetData(a), data, sizeof data), 0);
  EXPECT_EQ(ocGetDataSize(a), sizeof data);
  EXPECT_EQ(ocGetType(a), 0x7e570003u);
  EXPECT_EQ(ocVerifyType(a, 0x7e570003u), 1);
  EXPECT_EQ(ocGetClass(a), cls);
  EXPECT_EQ(ocGetClass(cls), cls);
  // Passes the object a where a class is expected; the new object belongs to a's class and takes
  // neither a's data nor its size. With no initial data, all 40 bytes must read as zero.
  OCHANDLE b = own.Add(ocCreate(a, 40, nullptr));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ocGetClass(b), cls) << "an object stands for its class";
  const auto* bytes = static_cast<const unsigned char*>(ocGetData(b));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ocGetData(a)) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ocGetData(b)) % 16, 0u);
  // Adding even one byte of header to the largest size_t would wrap round to a tiny block, so this
  // request has to fail instead of returning a handle.
  EXPECT_EQ(ocCreate(cls, static_cast<std::size_t>(-1), nullptr), nullptr) << "a size that cannot be had";
}

TEST(DeadHandles, EveryCoreFunctionAnswersNoObject) {
  static const MethodDef methods[] = {ocMethodRow("mOne", &Ret1), ocMethodEnd()};
  OCHANDLE cls = MakeClass("dead", methods);
  vt::Owned own;
  OCHANDLE live = own.Add(ocCreate(cls, 8, nullptr));
  // Kept out of own because the test destroys it by hand; live stays as the valid partner for the
  // two link calls.
  OCHANDLE o = ocCreate(cls, 8, nullptr);
  // A nonzero id makes the later 0 from ocGetID mean "no object" and not merely "never set".
  ocSetID(o, 77);
  // Fetched while the object lives, since a dead handle yields 0. The saved number is needed to
  // show that the id stops resolving as well.
  const std::uint32_t id = ocGetHandleId(o);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(ocGetHandleFromId(id), o);
  ASSERT_EQ(ocDestroy(o), 1);
  // Every call below reads nothing of the freed block (AddressSanitizer would stop it).
  EXPECT_EQ(ocIsObject(o), 0);
  EXPECT_EQ(ocGetData(o), nullptr);
  EXPECT_EQ(ocGetDataSize(o), 0u);
  EXPECT_EQ(ocGetType(o), 0u);
  EXPECT_EQ(ocGetID(o), 0u);
  EXPECT_EQ(ocSetID(o, 5), 0u);
  EXPECT_EQ(ocSetError(o, 5), 0);
  EXPECT_EQ(ocGetClass(o), nullptr);
  EXPECT_EQ(ocGetClassName(o), nullptr);
  EXPECT_EQ(ocMethode(o, "mOne"), reinterpret_cast<OcFunction>(&NullMethod));
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(o, "mOne")(o), 0);
  EXPECT_EQ(ocGetHandleId(o), 0u);
  EXPECT_EQ(ocGetHandleFromId(id), nullptr);
  EXPECT_EQ(ocDestroy(o), 0);
  EXPECT_EQ(ocNotify(o, 1, 0), 0);
  // The dead handle is tried both as parent and as child, as either position has to be checked
  // before anything is linked.
  EXPECT_EQ(ocLinkAsChild(live, o), 0);
  EXPECT_EQ(ocLinkAsChild(o, live), 0);
  EXPECT_EQ(ocFind(o, OCF_ROOT, 0), nullptr);
  EXPECT_EQ(ocEnable(o, 1), 0);
  EXPECT_EQ(ocCopyHandle(o, nullptr), nullptr);
  EXPECT_EQ(ocCopyCount(o), 0);
  EXPECT_EQ(ocCreate(o, 8, nullptr), nullptr);
  EXPECT_EQ(ocCreateNotifier(o, nullptr, 0), nullptr);
  int stack = 0;
  EXPECT_EQ(ocGetData(reinterpret_cast<OCHANDLE>(&stack)), nullptr) << "a pointer never made is no object";
}

TEST(HandleIds, EnteredAtCreationUnderTheCoresKindOnly) {
  static const MethodDef none[] = {ocMethodEnd()};
  OCHANDLE cls = MakeClass("ids", none);
  vt::Owned own;
  OCHANDLE a = own.Add(ocCreate(cls, 8, nullptr));
  OCHANDLE b = own.Add(ocCreate(cls, 8, nullptr));
  const std::uint32_t ia = ocGetHandleId(a);
  const std::uint32_t ib = ocGetHandleId(b);
  EXPECT_NE(ia, 0u);
  EXPECT_NE(ia, ib);
  EXPECT_EQ(ocGetHandleFromId(ia), a);
  EXPECT_EQ(ocGetHandleFromId(ib), b);
  EXPECT_NE(ocGetHandleId(cls), 0u) << "class objects have ids too";
  EXPECT_EQ(ocGetHandleId(nullptr), 0u);
  EXPECT_EQ(ocGetHandleFromId(0), nullptr);
  EXPECT_EQ(PfIdKindOf(ia), OC_ID_KIND);
  // Enters the same valid pointer under another kind, so the null below can only come from the
  // kind check. The entry is released by hand at the end, as it belongs to this test and not to
  // the object.
  const DWORD other = PfIdAdd(PF_ID_WINDOW, a);
  EXPECT_EQ(ocGetHandleFromId(other), nullptr) << "an id of another kind is not an object";
  PfIdRelease(PF_ID_WINDOW, other);
}

// Filled by a plain function used as the handler, which cannot capture anything, so the record has
// to be global. The name is copied; the type_info pointer may be kept because such objects last
// for the whole program.
struct Mismatch {
  int count = 0;
  std::string name;
  const std::type_info* stored = nullptr;
};
Mismatch g_mismatch;
void RecordMismatch(OCHANDLE, const char* name, const std::type_info*, const std::type_info* stored) {
  ++g_mismatch.count;
  g_mismatch.name = name;
  g_mismatch.stored = stored;
}

TEST(TypedCalls, WrongSignatureGivesATypedNullMethodAndIsReported) {
  static const MethodDef methods[] = {ocMethodRow("mAdd", &Add), ocMethodRow("mHalf", &Half), ocMethodEnd()};
  OCHANDLE cls = MakeClass("typed", methods);
  vt::Owned own;
  OCHANDLE o = own.Add(ocCreate(cls, 8, nullptr));
  // Clears what an earlier run in the same process may have left, because the counts below are
  // absolute.
  g_mismatch = {};
  // The old handler is put back on the last line. Only EXPECT checks stand in between: a failing
  // ASSERT would return early and leave the recorder installed for later tests.
  const OcMismatchHandler previous = ocSetMismatchHandler(&RecordMismatch);

  // ocCall builds the requested signature from the result type and the argument types as passed,
  // so the braces around 2 and 3 fix them as std::int32_t.
  EXPECT_EQ((ocCall<std::int32_t>(o, "mAdd", std::int32_t{2}, std::int32_t{3})), 5);
  EXPECT_EQ(ocCall<double>(o, "mHalf", 3.0), 1.5);
  EXPECT_EQ(g_mismatch.count, 0);

  // Asked with the wrong result type, wrong arguments, or a name the class lacks.
  EXPECT_EQ(ocCall<double>(o, "mAdd", std::int32_t{2}, std::int32_t{3}), 0.0);
  EXPECT_EQ(g_mismatch.count, 1);
  EXPECT_EQ(g_mismatch.name, "mAdd");
  EXPECT_TRUE(g_mismatch.stored != nullptr && *g_mismatch.stored == typeid(std::int32_t(OCHANDLE, std::int32_t, std::int32_t)));
  EXPECT_EQ(ocCall<std::int32_t>(o, "mHalf", 3.0), 0);
  // Wrong twice over, with a pointer result and a float where the method takes a double, yet
  // reported once. That makes three reports: mAdd as double, mHalf as int, and this one.
  EXPECT_EQ(ocCall<void*>(o, "mHalf", 3.0f), nullptr);
  EXPECT_EQ(g_mismatch.count, 3);
  EXPECT_EQ(ocCall<double>(o, "mMissing", 3.0), 0.0);
  EXPECT_EQ(g_mismatch.count, 3) << "a missing method is no mismatch";
  ocSetMismatchHandler(previous);
}

TEST(AddedMethods, OverrideForOneObjectAndAppendOnAClass) {
  static const MethodDef methods[] = {ocMethodRow("mWho", &Ret1), ocMethodEnd()};
  OCHANDLE cls = MakeClass("added", methods);
  vt::Owned own;
  OCHANDLE a = own.Add(ocCreate(cls, 8, nullptr));
  OCHANDLE b = own.Add(ocCreate(cls, 8, nullptr));
  // Goes onto the object a alone, where it is found before the class's row; b still reaches Ret1.
  // Removing it uncovers the class's row for a again.
  EXPECT_EQ(ocAddMethod(a, "mWho", &Ret2), 1);
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(a, "mWho")(a), 2);
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(b, "mWho")(b), 1);
  EXPECT_EQ(ocCall<std::int32_t>(a, "cmRemoveMethode"), 1);
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(a, "mWho")(a), 1);

  EXPECT_EQ(ocAddMethod(cls, "mLater", &Ret3), 1);
  EXPECT_EQ(Order(cls).back(), "mLater");
  // b was created before mLater was added, so objects see later additions to their class without
  // being created anew.
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(b, "mLater")(b), 3);
  // The call succeeds, but the new row lands behind the existing mWho. That one sits at index 0,
  // which hits do not move, so Ret4 is not reached by this name.
  EXPECT_EQ(ocAddMethod(cls, "mWho", &Ret4), 1);
  EXPECT_EQ(ocMethodAs<OcVerifyFn>(b, "mWho")(b), 1) << "the class's own row comes first";
  EXPECT_EQ(ocCall<std::int32_t>(cls, "cmAddParent"), 0);
  EXPECT_EQ(ocCall<std::int32_t>(cls, "cmAddSubClass"), 0);
}

int g_lateNotes = 0;
std::int32_t LateNotify(OCHANDLE, std::uint32_t, OCPARAM) {
  ++g_lateNotes;
  return 0;
}

// The class has no mNotify when it is registered. Adding one later succeeds, yet neither creation,
// ocNotify nor destruction calls it, so a class that needs notifications must have the method in
// its table from the start.
TEST(AddedMethods, NotifyIsTakenAtRegistration) {
  static const MethodDef none[] = {ocMethodEnd()};
  OCHANDLE cls = MakeClass("notify", none);
  EXPECT_EQ(ocAddMethod(cls, "mNotify", &LateNotify), 1);
  g_lateNotes = 0;
  OCHANDLE o = ocCreate(cls, 8, nullptr);
  ocNotify(o, 1, 0);
  ocDestroy(o);
  EXPECT_EQ(g_lateNotes, 0);
}

TEST(ClassAttributes, ByHashOfTheirNames) {
  // The tables are static because the class keeps the pointers it was given, as the address
  // comparisons below show, and it stays registered after the test returns.
  static const MethodDef methods[] = {ocMethodRow("mOne", &Ret1), ocMethodEnd()};
  static const PropertyDef props[] = {{"pX", 0}, {nullptr, 0}};
  OCHANDLE cls = MakeClass("attr", methods, 0x7e570004u, props);
  EXPECT_EQ(occGetProperty(cls, NameHash("cpMethodes")), reinterpret_cast<OCPARAM>(methods));
  EXPECT_EQ(occGetProperty(cls, NameHash("cpExBytes")), reinterpret_cast<OCPARAM>(methods));
  EXPECT_EQ(occGetProperty(cls, NameHash("cpProperties")), reinterpret_cast<OCPARAM>(props));
  EXPECT_STREQ(reinterpret_cast<const char*>(occGetProperty(cls, NameHash("cpClassName"))), ocGetClassName(cls));
  EXPECT_EQ(occGetProperty(cls, NameHash("cpOther")), 0);
  EXPECT_EQ(ocGetClassMethode(cls), methods);
  EXPECT_EQ(occGetProperties(cls), props);
  vt::Owned own;
  OCHANDLE o = own.Add(ocCreate(cls, 4, nullptr));
  EXPECT_EQ(ocGetProperty(o, "cpMethodes"), reinterpret_cast<OCPARAM>(methods)) << "not in the table: class attribute";
}

TEST(Memory, CallocRefusesAnOverflowingProduct) {
  // The product is 2 to the power 80, which wraps to 0 in a 64-bit size_t. Without a check before
  // multiplying, the request would look like one for an empty block.
  EXPECT_EQ(ocCalloc(static_cast<std::size_t>(1) << 40, static_cast<std::size_t>(1) << 40), nullptr);
  void* block = ocCalloc(4, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ocFree(block), 1);
  EXPECT_EQ(ocFree(nullptr), 0);
}

}  // namespace

#ifndef NDEBUG
namespace {
// Limited to debug builds because assert compiles to nothing under NDEBUG. GoogleTest runs suites
// whose names end in DeathTest ahead of the others.
TEST(TypedCallsDeathTest, DebugBuildAssertsOnAMismatchWithoutAHandler) {
  static const MethodDef methods[] = {ocMethodRow("mAdd", &Add), ocMethodEnd()};
  OCHANDLE cls = MakeClass("typedDeath", methods);
  // The lookup alone must end the process; the returned pointer is not called. The statement runs
  // in a child process, and "signature" has to appear in what that child writes to stderr.
  EXPECT_DEATH(ocMethodAs<double(OCHANDLE)>(cls, "mAdd"), "signature");
}
}  // namespace
#endif
