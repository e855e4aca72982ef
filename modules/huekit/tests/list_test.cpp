// Lists of variable-size items.
#include "huekit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Exercises the list functions on a fresh list for each test, which TearDown destroys and expects
// to be still valid. Two kinds of handle run through the tests: an item is a pointer to the stored
// data, an object is the ListObj that links it, and ListItemToObj and ListObjToItem convert
// between them. Creating an object already counts it, while linking gives it a position, so the
// tests check count and order separately. fill builds a chain and contents reads it back.
class ListTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(ListDestroy(list), 1); }

  // Appends items holding the given ints.
  std::vector<void*> fill(std::initializer_list<int> values) {
    std::vector<void*> items;
    // The returned pointers address the data inside the list and serve as item handles later, so
    // they are kept in the order of adding.
    for (int v : values) items.push_back(ListItemAdd(list, sizeof v, &v));
    return items;
  }

  // Walks the chain from the front: ListItemGetNext takes the list itself to give the first item,
  // then an item to give the one after it, and null ends the walk. Each linked item must hold an
  // int, since it is read as one.
  std::vector<int> contents() {
    std::vector<int> v;
    for (void* item = ListItemGetNext(list); item; item = ListItemGetNext(item)) v.push_back(*static_cast<int*>(item));
    return v;
  }

  ListRec* list = ListCreate(16);
};

}  // namespace

TEST_F(ListTest, PositionsAndIndexes) {
  auto items = fill({10, 20, 30});
  EXPECT_EQ(ListGetCount(list), 3);
  // A negative position gives the first item, whereas one at or past the count gives null.
  EXPECT_EQ(ListGetItem(list, -3), items[0]);
  EXPECT_EQ(ListGetItem(list, 2), items[2]);
  EXPECT_EQ(ListGetItem(list, ListGetCount(list)), nullptr);
  EXPECT_EQ(ListItemGetIndex(items[2]), 2);
  EXPECT_EQ(ListItemGetDataSize(items[1]), 4);
  EXPECT_EQ(*static_cast<int*>(ListGetItem(list, 1)), 20);
  EXPECT_EQ(ListItemToObj(items[1]) != nullptr, true);
  EXPECT_EQ(ListObjToItem(ListItemToObj(items[1])), items[1]);
}

TEST_F(ListTest, InsertBeforeAndAfter) {
  auto items = fill({10, 20});
  int v = 5;
  // The third argument picks the side: 1 inserts before the reference item, 0 after it.
  void* first = ListItemInsert(list, items[0], 1, sizeof v, &v);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ListGetItem(list, 0), first);
  v = 15;
  EXPECT_NE(ListItemInsert(list, items[0], 0, sizeof v, &v), nullptr);
  v = 99;
  // Without a reference item, 0 appends at the end of the list.
  EXPECT_NE(ListItemInsert(list, nullptr, 0, sizeof v, &v), nullptr);
  EXPECT_EQ(contents(), (std::vector<int>{5, 10, 15, 20, 99}));
  // Any side other than 0 or 1, here 7, is refused, and the count below shows that nothing was
  // added.
  EXPECT_EQ(ListItemInsert(list, items[0], 7, sizeof v, &v), nullptr);
  EXPECT_EQ(ListGetCount(list), 5);
  EXPECT_EQ(ListItemInsert(nullptr, items[0], 0, sizeof v, &v), nullptr);
}

TEST_F(ListTest, ClearAndRemove) {
  auto items = fill({1, 2, 3, 4});
  // Destroying an item returns the one that followed it, so a caller can go on walking. That
  // leaves 1, 3, 4, and removing position 0 leaves 3, 4.
  EXPECT_EQ(ListItemDestroy(list, items[1]), items[2]);
  EXPECT_EQ(ListRemoveItem(list, 0), 1);
  EXPECT_EQ(ListRemoveItem(list, 5), 0);
  EXPECT_EQ(contents(), (std::vector<int>{3, 4}));
  EXPECT_EQ(ListGetCount(list), 2);
  EXPECT_EQ(ListClear(list), 1);
  EXPECT_EQ(ListGetCount(list), 0);
  EXPECT_EQ(ListGetItem(list, 0), nullptr);
  fill({8});
  EXPECT_EQ(contents(), (std::vector<int>{8}));
}

TEST_F(ListTest, PreviousItemAndLastError) {
  auto items = fill({1, 2});
  EXPECT_EQ(ListItemGetPrev(items[0]), nullptr);
  EXPECT_EQ(ListError(-1), LIST_ERROR_NO_PREVIOUS);
  EXPECT_EQ(ListItemGetPrev(items[1]), items[0]);
  EXPECT_EQ(ListError(-1), LIST_ERROR_FOUND);
  // Element 12 has 48 bytes of the array in front of it, so a look at what precedes the data stays
  // inside the array.
  int notAnItem[16] = {};
  EXPECT_EQ(ListItemGetPrev(&notAnItem[12]), nullptr);
  EXPECT_EQ(ListError(-1), LIST_ERROR_NOT_AN_ITEM);
  // Passing 0 resets the stored code, while -1 only reads it.
  EXPECT_EQ(ListError(0), 0);
  EXPECT_EQ(ListError(-1), 0);
}

TEST_F(ListTest, Selection) {
  auto items = fill({1, 2, 3, 4});
  EXPECT_EQ(ListGetSelectCount(list), 0);
  // For a single item the result is its selection before the call, so the first select returns 0
  // and the query with -1 then returns 1.
  EXPECT_EQ(ListSelect(list, 1, 1), 0);
  EXPECT_EQ(ListSetSelect(list, 3, 1), 0);
  EXPECT_EQ(ListSelect(list, 1, -1), 1);
  EXPECT_EQ(ListGetSelectCount(list), 2);
  EXPECT_EQ(ListGetSelItem(list, 0), items[1]);
  EXPECT_EQ(ListGetSelItem(list, 1), items[3]);
  EXPECT_EQ(ListGetSelItem(list, 2), nullptr);
  EXPECT_EQ(ListSelect(list, 9, 1), 0);
  // Position -1 addresses all items, and the result is then 1 for success, not an earlier
  // selection.
  EXPECT_EQ(ListSelect(list, -1, 1), 1);
  EXPECT_EQ(ListGetSelectCount(list), 4);
  EXPECT_EQ(ListSetSelect(list, -1, 0), 1);
  EXPECT_EQ(ListGetSelectCount(list), 0);
  EXPECT_EQ(ListItemSelect(items[2], 1), 0);
  EXPECT_EQ(ListItemSelect(items[2], -1), 1);
}

TEST_F(ListTest, ObjectsLinkedByHand) {
  int v = 1;
  ListObj* a = ListObjCreate(list, sizeof v, &v);
  EXPECT_EQ(ListGetCount(list), 1);  // counted before it is linked
  EXPECT_EQ(ListGetItem(list, 0), nullptr);
  // With no neighbour given, the object goes into its own list, which is empty at this point.
  EXPECT_EQ(ListObjSetNext(nullptr, a), 1);
  EXPECT_EQ(ListObjSetNext(nullptr, a), 0);  // already linked
  v = 2;
  ListObj* b = ListObjCreate(list, sizeof v, &v);
  EXPECT_EQ(ListObjSetPrev(a, b), 1);
  v = 3;
  ListObj* c = ListObjCreate(list, sizeof v, &v);
  // SetPrev with a null neighbour puts the object at the front, ahead of b and a.
  EXPECT_EQ(ListObjSetPrev(nullptr, c), 1);
  EXPECT_EQ(contents(), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(ListObjGetNext(c), b);
  EXPECT_EQ(ListObjGetPrev(b), c);
  EXPECT_EQ(ListObjGetList(a), list);

  // Removing only unlinks b and returns the object after it. b stays allocated and counted until
  // ListObjDestroy, which brings the count from 3 to 2.
  EXPECT_EQ(ListObjRemove(b), a);
  EXPECT_EQ(contents(), (std::vector<int>{3, 1}));
  EXPECT_EQ(ListObjDestroy(list, b), 1);
  EXPECT_EQ(ListGetCount(list), 2);

  // Destroying an object still in the chain takes it out first.
  EXPECT_EQ(ListObjDestroy(list, c), 1);
  EXPECT_EQ(contents(), (std::vector<int>{1}));
  EXPECT_EQ(ListGetCount(list), 1);
  EXPECT_EQ(ListObjVerify(a), 1);
  EXPECT_EQ(ListObjVerify(nullptr), 0);
}

// A created item is counted but in no position until its object is linked;
// it holds a copy of the data, or zeros when none is given.
TEST_F(ListTest, CreatedItemsAreCountedButNotLinked) {
  fill({1, 2});
  const int v = 7;
  int* item = static_cast<int*>(ListItemCreate(list, sizeof v, &v));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(*item, 7);
  EXPECT_NE(item, &v) << "the item holds a copy";
  EXPECT_EQ(ListGetCount(list), 3);
  EXPECT_EQ(contents(), (std::vector<int>{1, 2}));
  EXPECT_EQ(ListItemGetIndex(item), -1) << "in no position yet";
  EXPECT_EQ(ListItemGetDataSize(item), 4);

  // Links the new item in front of position 1, between 1 and 2.
  ASSERT_EQ(ListObjSetPrev(ListItemToObj(ListGetItem(list, 1)), ListItemToObj(item)), 1);
  EXPECT_EQ(contents(), (std::vector<int>{1, 7, 2}));
  EXPECT_EQ(ListItemGetIndex(item), 1);
  EXPECT_EQ(ListGetCount(list), 3) << "linking does not count it twice";

  auto* zeros = static_cast<unsigned char*>(ListItemCreate(list, 6, nullptr));
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(std::count(zeros, zeros + 6, 0), 6);
  EXPECT_EQ(ListGetCount(list), 4);
  // An object that was never linked can be destroyed too, and the count drops with it.
  EXPECT_EQ(ListObjDestroy(list, ListItemToObj(zeros)), 1);
  EXPECT_EQ(ListGetCount(list), 3);

  EXPECT_EQ(ListItemCreate(nullptr, sizeof v, &v), nullptr);
}

TEST_F(ListTest, ObjectsOfAnotherListAreNoReference) {
  fill({1, 2});
  ListRec* other = ListCreate(0);
  int v = 9;
  ListObj* foreign = ListObjCreate(other, sizeof v, &v);
  ListObjSetNext(nullptr, foreign);
  ListObj* mine = ListObjCreate(list, sizeof v, &v);
  // The neighbour belongs to another list, so the call is refused and mine stays unlinked, which
  // lets the later call with a neighbour from its own list succeed.
  EXPECT_EQ(ListObjSetNext(foreign, mine), 0);
  EXPECT_EQ(ListItemDestroy(list, ListObjToItem(foreign)), nullptr);
  EXPECT_EQ(ListGetCount(other), 1);
  EXPECT_EQ(ListObjSetNext(ListItemToObj(ListGetItem(list, 0)), mine), 1);
  EXPECT_EQ(contents(), (std::vector<int>{1, 9, 2}));
  // TearDown destroys only the fixture's list, so this one has to be destroyed here.
  EXPECT_EQ(ListDestroy(other), 1);
}

TEST_F(ListTest, ItemOrListHandles) {
  // An item whose data starts with the list's magic word is still an item,
  // and an item without data can be handed where either is accepted.
  const unsigned magic = LIST_MAGIC;
  void* lookalike = ListItemAdd(list, sizeof magic, &magic);
  void* empty = ListItemAdd(list, 0, nullptr);
  EXPECT_EQ(ListItemGetNext(list), lookalike);
  // The lookalike must be taken as an item: read as a list because of its first word, it would not
  // lead to the item after it.
  EXPECT_EQ(ListItemGetNext(lookalike), empty);
  EXPECT_EQ(ListItemGetNext(empty), nullptr);
  EXPECT_EQ(ListItemGetDataSize(empty), 0);
  EXPECT_EQ(ListItemGetNext(nullptr), nullptr);
  EXPECT_EQ(ListItemToObj(nullptr), nullptr);
}

TEST_F(ListTest, ExtraBytesAndBadLists) {
  auto* extra = static_cast<unsigned char*>(ListGetExBytes(list));
  ASSERT_NE(extra, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(extra[i], 0);
  // Filled before an item is added, so the check on the last byte shows that adding leaves the
  // extra bytes alone.
  std::memset(extra, 0xAB, 16);
  fill({1});
  EXPECT_EQ(extra[15], 0xAB);

  alignas(16) unsigned char notAList[64] = {};
  auto* bad = reinterpret_cast<ListRec*>(notAList);
  EXPECT_EQ(ListVerify(bad), 0);
  EXPECT_EQ(ListVerify(nullptr), 0);
  // Both counts report -1 for a bad list, which keeps it apart from an empty one with 0.
  EXPECT_EQ(ListGetCount(bad), -1);
  EXPECT_EQ(ListGetSelectCount(bad), -1);
  EXPECT_EQ(ListGetExBytes(bad), nullptr);
  EXPECT_EQ(ListGetItem(bad, 0), nullptr);
  EXPECT_EQ(ListClear(bad), 0);
  EXPECT_EQ(ListDestroy(bad), 0);
  EXPECT_EQ(ListItemAdd(bad, 4, nullptr), nullptr);
  EXPECT_EQ(ListObjCreate(nullptr, 4, nullptr), nullptr);
  EXPECT_EQ(ListCreate(-1), nullptr);
  EXPECT_EQ(ListVerify(list), 1);
}
