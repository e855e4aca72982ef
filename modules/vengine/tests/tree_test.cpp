// Object trees: the notifications of each link, unlink and state change in
// their order, finds and walks, notifiers, copies and destruction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "vengine_test_util.h"

namespace {

using vt::Log;
using vt::Note;
using vt::P;

// Builds small trees of recording objects and compares the notifications they log with the exact
// sequence an operation must send. A test links its objects, calls Take to drop the notes of the
// setup, runs one operation and takes again. The log is shared by all tests, so SetUp empties it.
// The CopyRule tests further down do without the fixture and use a class that owns heap memory, to
// show that copies and sources can be destroyed in either order.
class Tree : public ::testing::Test {
 protected:
  OCHANDLE Make() { return own_.Add(vt::MakeRecorded()); }
  // The notifications recorded since the last call.
  std::vector<Note> Take() {
    std::vector<Note> notes;
    // The swap hands the notes out and empties the log in one step, so the next Take starts from
    // here.
    notes.swap(Log());
    return notes;
  }
  void SetUp() override { Log().clear(); }
  vt::Owned own_;
};

// Prints the parameter as a pointer, so that it can be matched by eye with the object addresses in
// the other lines.
std::string Describe(const std::vector<Note>& notes) {
  std::string s;
  char line[80];
  for (const Note& n : notes) {
    std::snprintf(line, sizeof line, "  %p %08x %p\n", static_cast<void*>(n.object), n.code,
                  reinterpret_cast<void*>(n.param));
    s += line;
  }
  return s;
}

// The expected notes come in as variadic arguments because the preprocessor splits braced lists at
// their commas. `actual` is evaluated exactly once, which matters because Take empties the log.
#define EXPECT_NOTES(actual, ...)                               \
  do {                                                          \
    const std::vector<Note> expected_ = {__VA_ARGS__};          \
    const std::vector<Note> actual_ = (actual);                 \
    EXPECT_EQ(actual_, expected_) << "got:\n" << Describe(actual_) << "wanted:\n" << Describe(expected_); \
  } while (0)

TEST_F(Tree, LinkAsChildSendsTheLinkSequence) {
  // g stands above p to show that the link is also announced further up the tree.
  OCHANDLE g = Make(), p = Make(), a = Make(), b = Make();
  ASSERT_EQ(ocLinkAsChild(g, p), 1);
  Take();
  ASSERT_EQ(ocLinkAsChild(p, a), 1);
  EXPECT_NOTES(Take(), {a, OCN_PARENT_SET, P(p)}, {p, OCN_FIRST_CHILD_SET, P(a)}, {p, OCN_CHILD_LINKED, P(a)},
               {a, OCN_LINKED, P(p)}, {g, OCN_DESCENDANT_LINKED, P(a)});
  ASSERT_EQ(ocLinkAsChild(p, b), 1);
  // A new child goes in front. With a already there, four notes join the five of the first link:
  // a's new previous, b's new next, and a sibling notice for each.
  EXPECT_NOTES(Take(), {b, OCN_PARENT_SET, P(p)}, {p, OCN_FIRST_CHILD_SET, P(b)}, {a, OCN_PREV_SET, P(b)},
               {b, OCN_NEXT_SET, P(a)}, {a, OCN_SIBLING_LINKED, P(b)}, {b, OCN_SIBLING_LINKED, P(a)},
               {p, OCN_CHILD_LINKED, P(b)}, {b, OCN_LINKED, P(p)}, {g, OCN_DESCENDANT_LINKED, P(b)});
}

TEST_F(Tree, UnlinkSendsEverythingBeforeTheLinksChange) {
  // b will have a grandparent, a parent, a sibling on each side and a child, so each kind of
  // relative gets its notice.
  OCHANDLE g = Make(), p = Make(), a = Make(), b = Make(), c = Make(), k = Make();
  ocLinkAsChild(g, p);
  ocLinkAsChild(p, a);
  ocLinkAsChild(p, b);
  ocLinkAsChild(p, c);  // children c, b, a
  ocLinkAsChild(b, k);
  Take();
  ASSERT_EQ(ocUnlink(b), 1);
  // Ten notes announce the removal to b and its relatives. The last two report that c and a are
  // now neighbours.
  EXPECT_NOTES(Take(), {p, OCN_CHILD_REMOVED, P(b)}, {b, OCN_REMOVED, P(p)}, {p, OCN_CHILD_UNLINKED, P(b)},
               {p, OCN_DESCENDANT_UNLINKED, P(b)}, {g, OCN_DESCENDANT_UNLINKED, P(b)}, {c, OCN_NEXT_REMOVED, P(b)},
               {c, OCN_SIBLING_UNLINKED, P(b)}, {a, OCN_PREV_REMOVED, P(b)}, {a, OCN_SIBLING_UNLINKED, P(b)},
               {k, OCN_PARENT_UNLINKED, P(b)}, {a, OCN_PREV_SET, P(c)}, {c, OCN_NEXT_SET, P(a)});
  EXPECT_EQ(ocFindChild(p), c);
  EXPECT_EQ(ocFindNext(c), a);
  EXPECT_EQ(ocFindChild(b), k) << "the object keeps its children";
  EXPECT_EQ(ocFindParent(b), nullptr);
  // Unlinking null counts as success.
  EXPECT_EQ(ocUnlink(nullptr), 1);
}

TEST_F(Tree, UnlinkFirstAndOnlyChild) {
  OCHANDLE p = Make(), a = Make(), b = Make();
  ocLinkAsChild(p, a);
  ocLinkAsChild(p, b);
  Take();
  ocUnlink(b);
  const auto notes = Take();
  ASSERT_FALSE(notes.empty());
  // b was linked last and so was the first child. Its removal moves a to the front, and that is
  // the final note.
  EXPECT_EQ(notes.back(), (Note{p, OCN_FIRST_CHILD_SET, P(a)}));
  EXPECT_EQ(ocFindChild(p), a);
  ocUnlink(a);
  EXPECT_EQ(ocFindChild(p), nullptr);
  for (const Note& n : Take()) EXPECT_NE(n.code, OCN_FIRST_CHILD_SET) << "no notice of a null first child";
}

TEST_F(Tree, RelinkUnlinksAtTheOldPlaceFirst) {
  OCHANDLE p = Make(), q = Make(), a = Make();
  ocLinkAsChild(p, a);
  Take();
  // No unlink is needed before: linking a to q takes it out of p, with p's notices first and q's
  // link notice last.
  ocLinkAsChild(q, a);
  const auto notes = Take();
  ASSERT_GE(notes.size(), 3u);
  EXPECT_EQ(notes[0], (Note{p, OCN_CHILD_REMOVED, P(a)}));
  EXPECT_EQ(notes.back(), (Note{a, OCN_LINKED, P(q)}));
  EXPECT_EQ(ocFindChild(p), nullptr);
  EXPECT_EQ(ocFindParent(a), q);
}

TEST_F(Tree, LinkAsNextAndPrev) {
  OCHANDLE p = Make(), a = Make(), b = Make(), x = Make(), y = Make();
  ocLinkAsChild(p, a);
  ocLinkAsChild(p, b);  // b, a
  Take();
  // The first argument is the place and the second the object that moves. x lands between b and a,
  // so both sides get link and sibling notes.
  ASSERT_EQ(ocLinkAsNext(b, x), 1);  // b, x, a
  EXPECT_NOTES(Take(), {x, OCN_PARENT_SET, P(p)}, {x, OCN_NEXT_SET, P(a)}, {a, OCN_PREV_SET, P(x)},
               {x, OCN_PREV_SET, P(b)}, {b, OCN_NEXT_SET, P(x)}, {p, OCN_CHILD_LINKED, P(x)}, {x, OCN_LINKED, P(b)},
               {b, OCN_SIBLING_LINKED, P(x)}, {x, OCN_SIBLING_LINKED, P(b)}, {a, OCN_SIBLING_LINKED, P(x)},
               {x, OCN_SIBLING_LINKED, P(a)});
  // b was the first child, so y takes over that role and p hears FIRST_CHILD_SET. There is no
  // sibling on y's other side to notify.
  ASSERT_EQ(ocLinkAsPrev(b, y), 1);  // y, b, x, a
  EXPECT_NOTES(Take(), {b, OCN_PREV_SET, P(y)}, {y, OCN_NEXT_SET, P(b)}, {y, OCN_PARENT_SET, P(p)},
               {p, OCN_FIRST_CHILD_SET, P(y)}, {p, OCN_CHILD_LINKED, P(y)}, {y, OCN_LINKED, P(b)},
               {b, OCN_SIBLING_LINKED, P(y)}, {y, OCN_SIBLING_LINKED, P(b)});
  std::vector<OCHANDLE> order;
  for (OCHANDLE o = ocFindChild(p); o != nullptr; o = ocFindNext(o)) order.push_back(o);
  EXPECT_EQ(order, (std::vector<OCHANDLE>{y, b, x, a}));
  EXPECT_EQ(ocFindPrev(x), b);
  EXPECT_EQ(ocFindFirst(a), y);
}

TEST_F(Tree, RefusedLinksChangeNothing) {
  OCHANDLE p = Make(), a = Make(), c = Make();
  ocLinkAsChild(p, a);
  ocLinkAsChild(a, c);
  Take();
  EXPECT_EQ(ocLinkAsChild(a, a), 0);
  EXPECT_EQ(ocLinkAsChild(c, p), 0) << "under its own descendant";
  // c is a child of a, so placing a beside c would put a under itself.
  EXPECT_EQ(ocLinkAsNext(c, a), 0);
  EXPECT_EQ(ocLinkAsChild(p, nullptr), 0);
  // A refusal must come before the first notification, not halfway through the sequence.
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(ocFindRoot(c), p);
}

TEST_F(Tree, StateChangesNotifyOnceAndOnlyOnChange) {
  OCHANDLE p = Make(), a = Make();
  ocLinkAsChild(p, a);
  Take();
  // One call on the same object and the notes it must cause. The steps build on each other, so
  // their order matters.
  struct Step {
    std::int32_t (*fn)(OCHANDLE, std::int32_t);
    std::int32_t mode;
    std::vector<Note> notes;
  };
  // A new object starts enabled, visible and selected, so the first ocEnable 1 and ocSelect 1 send
  // nothing. Enable and hide notify the object and then its parent, with a code for each
  // direction. Select tells only the parent, with one code for both.
  const Step steps[] = {
      {&ocEnable, 1, {}},
      {&ocEnable, 0, {{a, OCN_DISABLED, 0}, {p, OCN_CHILD_DISABLED, P(a)}}},
      {&ocEnable, 0, {}},
      {&ocEnable, 1, {{a, OCN_ENABLED, 0}, {p, OCN_CHILD_ENABLED, P(a)}}},
      {&ocHide, 1, {{a, OCN_HIDDEN, 0}, {p, OCN_CHILD_HIDDEN, P(a)}}},
      {&ocHide, 1, {}},
      {&ocHide, 0, {{a, OCN_SHOWN, 0}, {p, OCN_CHILD_SHOWN, P(a)}}},
      {&ocSelect, 1, {}},
      {&ocSelect, 0, {{p, OCN_CHILD_SELECT, P(a)}}},
      {&ocSelect, 1, {{p, OCN_CHILD_SELECT, P(a)}}},
  };
  int i = 0;
  for (const Step& s : steps) {
    // The answer is 1 even when the state was already as asked.
    EXPECT_EQ(s.fn(a, s.mode), 1) << "step " << i;
    EXPECT_NOTES(Take(), s.notes);
    ++i;
  }
  // Mode -1 only asks. After the steps the object is enabled, not hidden and selected.
  EXPECT_EQ(ocEnable(a, -1), 1);
  EXPECT_EQ(ocHide(a, -1), 0);
  EXPECT_EQ(ocSelect(a, -1), 1);
  // Reverses all three states, so that the questions below must give the opposite answers.
  ocEnable(a, 0);
  ocHide(a, 1);
  ocSelect(a, 0);
  Take();
  EXPECT_EQ(ocEnable(a, -1), 0);
  EXPECT_EQ(ocHide(a, -1), 1);
  EXPECT_EQ(ocSelect(a, -1), 0);
  EXPECT_TRUE(Take().empty()) << "asking changes nothing";
}

TEST_F(Tree, ChildrenRunNewestFirstAndFiltersCount) {
  OCHANDLE p = Make(), a = Make(), b = Make(), c = Make();
  ocLinkAsChild(p, a);
  ocLinkAsChild(p, b);
  ocLinkAsChild(p, c);
  EXPECT_EQ(ocFindChild(p), c);
  EXPECT_EQ(ocFindLast(c), a);
  EXPECT_EQ(ocFindLast(a), a);
  // With c disabled and a hidden, b is the only child the default filter finds.
  ocEnable(c, 0);
  ocHide(a, 1);
  EXPECT_EQ(ocFindChild(p), b);
  EXPECT_EQ(ocFind(p, OCF_FIRST_CHILD, 0), b) << "filter 0 is filter 5";
  EXPECT_EQ(ocFind(p, OCF_FIRST_CHILD, 7), c) << "filter 7 takes disabled visible ones";
  EXPECT_EQ(ocFind(b, OCF_NEXT, 5), nullptr);
  EXPECT_EQ(ocFind(b, OCF_NEXT, 13), a) << "hidden enabled with filter 13";
  // The last child a is hidden, so the search ends at b.
  EXPECT_EQ(ocFindLast(c), b);
  // 7 is not a mode that finds anything here.
  EXPECT_EQ(ocFind(p, 7, 5), nullptr);
  EXPECT_EQ(ocFind(p, 0x11, 5), p) << "only the mode's low four bits count";
}

TEST_F(Tree, EnumWalksPreOrderForwardAndSubtreeBottomsBackward) {
  OCHANDLE p = Make(), c1 = Make(), c2 = Make(), g1 = Make(), g2 = Make(), out = Make();
  // Children are put in front, so linking c2 before c1 gives the order c1, c2, and likewise g1, g2
  // under c1.
  ocLinkAsChild(p, c2);
  ocLinkAsChild(p, c1);
  ocLinkAsChild(c1, g2);
  ocLinkAsChild(c1, g1);
  ocLinkAsNext(p, out);  // a sibling of the root is outside the walk
  std::vector<OCHANDLE> forward, backward;
  // The limit of 10 ends the loop if the walk should ever run in circles.
  for (OCHANDLE o = ocEnum(p, nullptr, 1); o != nullptr && forward.size() < 10; o = ocEnum(p, o, 1)) forward.push_back(o);
  for (OCHANDLE o = ocEnum(p, nullptr, 0); o != nullptr && backward.size() < 10; o = ocEnum(p, o, 0))
    backward.push_back(o);
  EXPECT_EQ(forward, (std::vector<OCHANDLE>{c1, g1, g2, c2}));
  // This is not the forward walk reversed: c1, which has children, does not appear.
  EXPECT_EQ(backward, (std::vector<OCHANDLE>{c2, g2, g1}));
  EXPECT_EQ(ocFindBottom(p), c2);
  EXPECT_EQ(ocFindBottom(c1), g2);
  ocHide(c2, 1);
  // With c2 hidden the search goes into c1 instead and ends at its last child.
  EXPECT_EQ(ocFindBottom(p), g2);
  EXPECT_EQ(ocEnum(g1, nullptr, 0), nullptr) << "a leaf's walk is empty";
}

// The arguments of one Listen call, in the order they arrive.
struct Heard {
  OCHANDLE notifier;
  OCPARAM user;
  std::uint32_t code;
  OCPARAM param;
};
// Listen is a plain function without an object of its own, so what it hears goes into a global.
// The fixture does not empty it; the test does so before each part.
std::vector<Heard> g_heard;
std::int32_t Listen(OCHANDLE notifier, OCPARAM user, std::uint32_t code, OCPARAM param) {
  g_heard.push_back({notifier, user, code, param});
  // A value that is easy to recognise when ocNotify passes the answer on.
  return 9;
}

TEST_F(Tree, NotifiersHearNewestFirstAndLeaveTheirChain) {
  OCHANDLE p = Make(), a = Make(), b = Make();
  g_heard.clear();
  // The user values 1 to 3 tell the three notifiers apart in g_heard.
  OCHANDLE n1 = ocCreateNotifier(p, &Listen, 1);
  OCHANDLE n2 = ocCreateNotifier(p, &Listen, 2);
  OCHANDLE n3 = ocCreateNotifier(p, &Listen, 3);
  ASSERT_TRUE(n1 && n2 && n3);
  EXPECT_EQ(ocGetType(n1), OC_TYPE_NOTIFIER);
  EXPECT_EQ(ocNotify(n1, 5, 6), 9) << "a notifier answers";
  g_heard.clear();
  ocLinkAsChild(p, a);
  std::vector<OCPARAM> users;
  for (const Heard& h : g_heard)
    if (h.code == OCN_CHILD_LINKED) users.push_back(h.user);
  EXPECT_EQ(users, (std::vector<OCPARAM>{3, 2, 1}));

  // n2 is the middle of the chain, so its removal must leave 3 and 1 still connected.
  ASSERT_EQ(ocDestroy(n2), 1);
  EXPECT_EQ(ocIsObject(n2), 0);
  g_heard.clear();
  ocNotify(p, 0x42, 0);
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[0].user, 3);
  EXPECT_EQ(g_heard[1].user, 1);

  g_heard.clear();
  // Made outside own_, because the test destroys it.
  OCHANDLE q = vt::MakeRecorded();
  OCHANDLE nq = ocCreateNotifier(q, &Listen, 7);
  ocLinkAsChild(q, b);
  ocDestroy(q);  // its notifier and child go with it
  EXPECT_EQ(ocIsObject(nq), 0);
  EXPECT_EQ(ocIsObject(b), 0);
  // g_heard was emptied before q was made, so it covers q's whole life, and neither its creation
  // nor its destruction may reach a listener.
  for (const Heard& h : g_heard) {
    EXPECT_NE(h.code, OCN_CREATED);
    EXPECT_NE(h.code, OCN_DESTROYING);
  }
}

TEST_F(Tree, DestroyTakesTheSubtreeChildrenFirst) {
  OCHANDLE p = vt::MakeRecorded(), a = vt::MakeRecorded(), b = vt::MakeRecorded(), k = vt::MakeRecorded();
  ocLinkAsChild(p, a);
  ocLinkAsChild(p, b);
  ocLinkAsChild(a, k);
  Take();
  ASSERT_EQ(ocDestroy(p), 1);
  std::vector<OCHANDLE> destroyed;
  for (const Note& n : Take())
    if (n.code == OCN_DESTROYING) destroyed.push_back(n.object);
  // Children go newest first, and each object follows its own children: b, then k before a, and p
  // last.
  EXPECT_EQ(destroyed, (std::vector<OCHANDLE>{b, k, a, p}));
  for (OCHANDLE o : {p, a, b, k}) EXPECT_EQ(ocIsObject(o), 0);
}

TEST_F(Tree, DestroyAllTakesTheRootAndTheSiblingsAfterIt) {
  OCHANDLE before = Make();
  OCHANDLE r = vt::MakeRecorded(), s = vt::MakeRecorded(), c = vt::MakeRecorded();
  ocLinkAsNext(before, r);
  ocLinkAsNext(r, s);
  ocLinkAsChild(s, c);
  // before, r and s are top-level siblings; c's root is s.
  EXPECT_EQ(ocDestroyAll(0, c), 1);
  EXPECT_EQ(ocIsObject(c), 0);
  EXPECT_EQ(ocIsObject(s), 0);
  EXPECT_EQ(ocIsObject(r), 1) << "siblings before the root stay";
  EXPECT_EQ(ocIsObject(before), 1);
  // r survives and was not made through the fixture, so the test destroys it.
  ocDestroy(r);
}

TEST_F(Tree, CopyCountRingAndReversedChildren) {
  OCHANDLE p = Make(), c1 = Make(), c2 = Make(), g = Make();
  ocLinkAsChild(p, c2);
  ocLinkAsChild(p, c1);  // c1, c2
  ocLinkAsChild(c1, g);
  // The ID marks c1 and the hidden state marks c2, so that their copies can be told apart below.
  ocSetID(c1, 0x51);
  ocHide(c2, 1);
  // The count includes the object itself, so 1 means that no copy exists.
  EXPECT_EQ(ocCopyCount(p), 1);
  Take();
  OCHANDLE copy1 = own_.Add(ocCopyHandle(p, nullptr));
  ASSERT_NE(copy1, nullptr);
  // Taken before the second copy is made, so the notes describe only the first.
  const auto notes = Take();
  OCHANDLE copy2 = own_.Add(ocCopyHandle(p, nullptr));
  EXPECT_EQ(ocCopyCount(p), 3);
  EXPECT_EQ(ocCopyCount(copy1), 3);
  ocDestroy(copy2);
  EXPECT_EQ(ocCopyCount(p), 2);
  // The copies form a ring. With copy2 gone, p and copy1 point at each other.
  EXPECT_EQ(ocGetNextCopy(p), copy1);
  EXPECT_EQ(ocGetNextCopy(copy1), p);

  // The copy's children are the copies of c2 and c1, in that order.
  OCHANDLE k1 = ocFind(copy1, OCF_FIRST_CHILD, 15);
  ASSERT_NE(k1, nullptr);
  OCHANDLE k2 = ocFind(k1, OCF_NEXT, 15);
  ASSERT_NE(k2, nullptr);
  EXPECT_EQ(ocHide(k1, -1), 1) << "state bits are copied: k1 is c2's copy";
  EXPECT_EQ(ocGetID(k2), 0x51u);
  EXPECT_NE(ocFindChild(k2), nullptr) << "grandchildren are copied";
  // Each object in the subtree has a ring of its own. c1 was copied twice, and one of those copies
  // died with copy2.
  EXPECT_EQ(ocCopyCount(c1), 2);

  // COPYING to the source with the copy, COPIED to the copy last, and a descendant notice for the grandchild.
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front(), (Note{copy1, OCN_CREATED, 0}));
  EXPECT_EQ(notes.back(), (Note{copy1, OCN_COPIED, P(p)}));
  // Only the first and last notes have a fixed place here; these two may stand anywhere between.
  EXPECT_NE(std::find(notes.begin(), notes.end(), Note{p, OCN_COPYING, P(copy1)}), notes.end());
  EXPECT_NE(std::find(notes.begin(), notes.end(), Note{copy1, OCN_DESCENDANT_LINKED, P(ocFindChild(k2))}), notes.end());
}

TEST_F(Tree, CopyIntoItsOwnSubtreeCopiesTheSubtreeOnce) {
  OCHANDLE p = Make(), a = Make();
  ocLinkAsChild(p, a);
  // The second argument is the parent of the copy, here the source itself. The new copy is then a
  // child of p and must not be copied along.
  OCHANDLE copy = ocCopyHandle(p, p);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ocFindChild(p), copy);
  OCHANDLE inner = ocFindChild(copy);
  // The copy holds one child, a's copy, with no sibling and no children, so it contains no copy of
  // itself.
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(ocFindNext(inner), nullptr);
  EXPECT_EQ(ocFindChild(inner), nullptr);
}

// A class whose data block owns a heap text; it follows the copy rule.
struct Owning {
  char* text;
  OCHANDLE self;  // a field naming an object of the subtree, re-bound on copy
};
// On OCN_COPIED the copy's block still holds the source's values, so the handler gives the copy a
// text of its own. On OCN_DESTROYING each object frees only what it owns.
std::int32_t OwningNotify(OCHANDLE o, std::uint32_t code, OCPARAM) {
  auto* d = static_cast<Owning*>(ocGetData(o));
  if (code == OCN_COPIED) {
    // The old pointer is replaced without being freed, because that text still belongs to the
    // source.
    d->text = d->text != nullptr ? strdup(d->text) : nullptr;
    // Without this the copy would keep naming the source, even after the source is destroyed.
    d->self = o;
  } else if (code == OCN_DESTROYING) {
    std::free(d->text);
    d->text = nullptr;
  }
  return 0;
}
OCHANDLE OwningClass() {
  static const MethodDef methods[] = {ocMethodRow("mNotify", &OwningNotify), ocMethodEnd()};
  ClassDescriptor d{};
  d.type = 0x7e570200u;
  d.methods = methods;
  return ocRegisterClass("vtOwningClass", &d);
}
OCHANDLE MakeOwning(const char* text) {
  // The handle does not exist yet, so self stays null until ocCreate has returned. The object
  // takes over the duplicated text and frees it in OwningNotify.
  Owning data{strdup(text), nullptr};
  OCHANDLE o = ocCreate(OwningClass(), sizeof data, &data);
  static_cast<Owning*>(ocGetData(o))->self = o;
  return o;
}

TEST(CopyRule, CopiesAndSourcesDieInEitherOrder) {
  for (int sourceFirst = 0; sourceFirst < 2; ++sourceFirst) {
    OCHANDLE p = MakeOwning("parent");
    // Gives the source a notifier, so that copying and destroying also run with a chain in place.
    OCHANDLE n = ocCreateNotifier(p, &Listen, 0);
    ASSERT_NE(n, nullptr);
    ocLinkAsChild(p, MakeOwning("child"));
    OCHANDLE copy = ocCopyHandle(p, nullptr);
    ASSERT_NE(copy, nullptr);
    auto* src = static_cast<Owning*>(ocGetData(p));
    auto* dst = static_cast<Owning*>(ocGetData(copy));
    // Different addresses show that the text was duplicated. A shared one would be freed twice.
    EXPECT_NE(src->text, dst->text);
    EXPECT_STREQ(dst->text, "parent");
    EXPECT_EQ(dst->self, copy);
    if (sourceFirst) {
      ocDestroy(p);
      // Reads the child's text after the source tree is gone, which works only if the child's copy
      // has its own text.
      EXPECT_STREQ(static_cast<Owning*>(ocGetData(ocFindChild(copy)))->text, "child");
      ocDestroy(copy);
    } else {
      ocDestroy(copy);
      // Destroying the copy takes it out of the ring, which leaves the source alone in it.
      EXPECT_EQ(ocCopyCount(p), 1);
      ocDestroy(p);
    }
  }
}

TEST(CopyRule, TheCoresOwnClassesCopyAndDieInEitherOrder) {
  // The notifier: copied as an object of its own, then both destroyed in either order.
  for (int sourceFirst = 0; sourceFirst < 2; ++sourceFirst) {
    OCHANDLE o = vt::MakeRecorded();
    OCHANDLE n = ocCreateNotifier(o, &Listen, 4);
    OCHANDLE copy = ocCopyHandle(o, nullptr);
    ASSERT_NE(copy, nullptr);
    // Asking for a copy of the notifier itself answers null, while copying the object it listens
    // to works.
    EXPECT_EQ(ocCopyHandle(n, nullptr), nullptr) << "a notifier lives in a chain, not in a tree";
    if (sourceFirst) {
      ocDestroy(o);
      ocDestroy(copy);
    } else {
      ocDestroy(copy);
      ocDestroy(o);
    }
    // n belongs to o and goes with it, whether o or its copy is destroyed first.
    EXPECT_EQ(ocIsObject(n), 0);
  }
}

}  // namespace
