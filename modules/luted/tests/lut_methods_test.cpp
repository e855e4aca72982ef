// The method table: lookup by name and scope, flags by id.
#include "lut_methods.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  int scope;
  int id;
};

TEST(LutMethodList, TranslatesNamesWithoutRegardToCaseWithinTheScope) {
  // Two rows share the name "internal function". kLutScopeAll and kLutScopeInternal give
  // kLutEditInternalLoaded, while the public scope gives 0, the answer for no match. Names must
  // match in full: "Sort By" and "Setup " with its trailing blank find nothing, and neither do an
  // empty or a null name.
  const NameCase cases[] = {
      {"Setup", kLutScopePublic, kLutEditSetup},
      {"sort by rgb", kLutScopePublic, kLutEditSortByRgb},
      {"SORT BY RGB", kLutScopePublic, kLutEditSortByRgb},
      {"sOrT bY pIxEl CoUnT", kLutScopePublic, kLutEditSortByCount},
      {"Undo Last Change", kLutScopePublic, kLutEditUndo},
      {"Internal function", kLutScopePublic, 0},
      {"INTERNAL FUNCTION", kLutScopePublic, 0},
      {"internal function", kLutScopeAll, kLutEditInternalLoaded},
      {"Internal Function", kLutScopeInternal, kLutEditInternalLoaded},
      {"Setup", kLutScopeInternal, 0},
      {"Sort By", kLutScopePublic, 0},
      {"Setup ", kLutScopePublic, 0},
      {"", kLutScopeAll, 0},
      {nullptr, kLutScopeAll, 0},
  };
  const CLutMethodList methods;
  for (const NameCase& c : cases)
    EXPECT_EQ(methods.TranslateMethod(c.name, c.scope), c.id) << (c.name ? c.name : "(null)") << " scope " << c.scope;
}

TEST(LutMethodList, StartsWithOnlySetupAvailableAndNothingActivated) {
  const CLutMethodList methods;
  EXPECT_EQ(methods.GetCount(), kLutEditMethodCount);
  // The range begins at -1, so an id below the table has to answer 0 as well.
  for (int id = -1; id <= kLutEditMethodCount; ++id) {
    EXPECT_EQ(methods.IsMethodAvailable(id, kLutScopeAll), id == kLutEditSetup ? 1 : 0) << id;
    EXPECT_EQ(methods.IsMethodActivated(id, kLutScopeAll), 0) << id;
  }
}

TEST(LutMethodList, ActivatesOnlyAvailableRowsAndHidesRowsOutsideTheScope) {
  CLutMethodList methods;
  // Activation is ignored while the row is unavailable, so SetAvailable has to come first.
  methods.SetActivated(kLutEditPickColor, 1);
  EXPECT_EQ(methods.IsMethodActivated(kLutEditPickColor, kLutScopeAll), 0) << "not available";

  methods.SetAvailable(kLutEditPickColor, 1);
  // The 5 reads back as 1: callers get a plain 0 or 1, not the number passed in.
  methods.SetActivated(kLutEditPickColor, 5);
  EXPECT_EQ(methods.IsMethodActivated(kLutEditPickColor, kLutScopePublic), 1);
  EXPECT_EQ(methods.IsMethodActivated(kLutEditPickColor, kLutScopeInternal), 0);

  methods.SetAvailable(kLutEditInternalCurrent, 1);
  EXPECT_EQ(methods.IsMethodAvailable(kLutEditInternalCurrent, kLutScopePublic), 0);
  EXPECT_EQ(methods.IsMethodAvailable(kLutEditInternalCurrent, kLutScopeInternal), 1);

  // Only this row joins the public scope. The public lookup below therefore skips
  // kLutEditInternalLoaded, which the same name gives under kLutScopeAll.
  methods.SetPublic(kLutEditInternalCurrent, 1);
  EXPECT_EQ(methods.IsMethodAvailable(kLutEditInternalCurrent, kLutScopePublic), 1);
  EXPECT_EQ(methods.TranslateMethod("internal function", kLutScopePublic), kLutEditInternalCurrent);
}

}  // namespace
