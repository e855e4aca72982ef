// The method tables of the view engine's classes, in their registered order:
// clients walk a class's table (ocGetClassMethode), so the order is part of
// each class's interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vengine_bmpfile.h"
#include "vengine_convert.h"
#include "vengine_filters.h"
#include "vengine_logger.h"
#include "vengine_view.h"
#include "vengine_viewport.h"

namespace {

// Collects the method names of a class from its table and holds them against a list written out by
// hand. One array pairs each class's registered name with its handle and its expected names, and a
// single loop checks all of them. The handles come from the classes' init functions, except the
// colour counter's, which is looked up by name and therefore needs the engine class to be
// initialised first.
std::vector<std::string> Names(OCHANDLE cls) {
  std::vector<std::string> names;
  // The table carries no count: a row with a null name ends it. A class whose table is null gives
  // an empty list, which then fails the comparison instead of being read through.
  for (const MethodDef* row = ocGetClassMethode(cls); row && row->name; ++row) names.push_back(row->name);
  return names;
}

TEST(MethodTables, EveryClassRegistersItsMethodsInTableOrder) {
  // The colour counter is registered with the engine class.
  ocInitViewEngineClass();
  // The five converters answer to the same names in the same order, so one list serves them all.
  // The converter manager has its own list: it starts with "mCreate" and adds methods such as
  // "mStart" and "mPrePalette" that the converters lack.
  const std::vector<std::string> converter = {"mVerify",  "mNotify",        "mCreate", "mCreateBitmap",  "mInsert",
                                              "mConvert", "mGetOutputType", "mResize", "mSetDataManager"};
  // There is no order common to all classes: some tables start with "mVerify", others with
  // "mNotify" or "mCreate". A position found in one class therefore says nothing about another,
  // and each class needs its full list here.
  struct Case {
    const char* name;
    // The engine class is initialised once before the array and again inside it, so its init
    // function has to give a usable class handle on a repeated call as well.
    OCHANDLE cls;
    std::vector<std::string> expected;
  };
  // Adding, renaming or moving a method in one of these classes means making the same change at
  // the same position here. A method put in the middle shifts the later ones, which matters to a
  // client that counts rows.
  const Case cases[] = {
      {"ocConverter1BppRunClass", ocInitConverter1BppRunClass(), converter},
      {"ocConverter1BppClass", ocInitConverter1BppClass(), converter},
      {"ocConverter4BppClass", ocInitConverter4BppClass(), converter},
      {"ocConverter8BppClass", ocInitConverter8BppClass(), converter},
      {"ocConverter24BppClass", ocInitConverter24BppClass(), converter},
      {"ocConverterManagerClass",
       InitConverterManagerClass(),
       {"mCreate", "mNotify", "mVerify", "mCreateBitmap", "mInsert", "mConvert", "mGetOutputType", "mStart", "mStop",
        "mPrePalette", "mSubPalette", "mResize", "mSetDataManager"}},
      {"ocFilterManagerClass",
       ocInitFilterManagerClass(),
       {"mNotify", "mVerify", "mCreate", "mCreateStock", "mUpdate", "mAdd", "mSet", "mDelete", "mGet", "mGetOutBpp",
        "mStart", "mStop", "mProcess", "mPrePalette", "mSubPalette"}},
      {"ocVPortClass",
       InitViewPortClass(),
       {"mVerify",
        "mNotify",
        "mCreate",
        "mCopyHandle",
        "mFillHandle",
        "mDefPort",
        "mDefWorld",
        "mDefView",
        "mGetExtent",
        "mGetFlip",
        "mGetPort",
        "mSetPort",
        "mGetWorld",
        "mGetView",
        "mSetView",
        "mGetVPortSize",
        "mGetScale",
        "mGetRotate",
        "mScale",
        "mScaleExtent",
        "mScaleClear",
        "mRotate",
        "mRotateDeg",
        "mRotateClear",
        "mOffset",
        "mMove",
        "mMoveCenter",
        "mFlip",
        "mPush",
        "mPop",
        "mMapPortToWorld",
        "mMapWorldToPort",
        "mMapPolyPointToWorld",
        "mMapPolyPointToPort"}},
      {"ocViewEngineClass",
       ocInitViewEngineClass(),
       {"mVerify",
        "mNotify",
        "mAddFilter",
        "mAddNamedView",
        "mAddSpot",
        "mApplySpot",
        "mAverageColor",
        "mCompress",
        "mCountColors",
        "mCountStop",
        "mCreate",
        "mCreateEx",
        "mCreateStockFilter",
        "mErase",
        "mExpose",
        "mExposeGrid",
        "mFlag",
        "mFlip",
        "mGetExtent",
        "mGetFilter",
        "mGetHistogram",
        "mGetHistogramEx",
        "mGetInputType",
        "mGetNamedView",
        "mGetOutputType",
        "mGetPalette",
        "mGetPaletteHandle",
        "mGetPort",
        "mGetProgress",
        "mGetRotate",
        "mGetScale",
        "mGetScroll",
        "mGetSize",
        "mGetSpot",
        "mGetVectorHandle",
        "mGetView",
        "mGetViewName",
        "mInsert",
        "mMapPolyPointToPort",
        "mMapPolyPointToWorld",
        "mMove",
        "mMoveCenter",
        "mOffsetPort",
        "mPopPort",
        "mPushPort",
        "mRequestCountStop",
        "mResize",
        "mRotate",
        "mRotateDeg",
        "mScale",
        "mScaleEx",
        "mScrollData",
        "mSetBackground",
        "mSetFilter",
        "mSetNamedView",
        "mSetPalette",
        "mSetPaletteHandle",
        "mSetPort",
        "mSetVectorHandle",
        "mSetView",
        "mUpdate",
        "mUpdateGrid",
        "mUpdatePartial"}},
      {"ocColorCountClass",
       ocGetClassHandle("ocColorCountClass"),
       {"mNotify", "mVerify", "mCreate", "mSetOutput", "mAdd", "mAddRepeated", "mAddBgrx", "mStart", "mStop",
        "mGetHistogram"}},
      {"ocLoggerClass", ocInitLoggerClass(), {"mVerify", "mNotify", "mCreate", "mClear", "mEnum", "mAdd"}},
      {"ocLogRecordClass", ocInitLogRecordClass(), {"mVerify", "mNotify", "mCreate", "mGetType", "mGetData"}},
      {"ocBmpFileClass",
       ocInitBmpFileClass(),
       {"mNotify", "mCreate", "mOpen", "mClose", "mInsert", "mExport", "mGetInfo", "mSetInfo", "mGetPalette",
        "mSetPalette", "mSetPaletteHandle", "mGetName", "mSetName", "mGetResolution", "mGetBitCount",
        "mGetDimension"}},
  };
  for (const Case& c : cases) {
    // All classes go through the same three checks, so the trace is what tells which class a
    // failure belongs to.
    SCOPED_TRACE(c.name);
    // A null handle ends the whole test here, before it can reach the name and table lookups
    // below. The classes after it in the array are then not checked.
    ASSERT_NE(c.cls, nullptr);
    // Both sides are C strings, so the characters are compared; a plain equality check would
    // compare the two pointers.
    EXPECT_STREQ(ocGetClassName(c.cls), c.name);
    // Vectors are equal only with the same length and the same name at each position. If
    // ocLoggerClass had "mNotify" before "mVerify", or one extra name at its end, this would fail.
    EXPECT_EQ(Names(c.cls), c.expected);
  }
}

}  // namespace
