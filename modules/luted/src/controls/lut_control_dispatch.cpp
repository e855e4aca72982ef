// The dispatch table of the three view controls. Every member is entered
// with the DISPID luted_ids.h gives it: the thirty common members have the
// same number in every view, the members after them their own number in
// each view; the Histogram alone has the sorts and the Cube alone SetLevel.
#include "lut_control_base.h"
#include "luted_ids.h"

namespace {

// What the view of `kind` has of three: an interface id, or the DISPID of a
// member after the common ones.
template <class T>
T ForView(LutViewKind kind, T histogram, T cube, T pyramid) {
  switch (kind) {
    case LutViewKind::kHistogram: return histogram;
    case LutViewKind::kCube: return cube;
    default: return pyramid;
  }
}

}  // namespace

// The ids header's constant of `member` in the view of `kind`.
#define LUT_VIEW_DISPID(kind, member) \
  ForView<DISPID>(kind, histogram_dispid::member, cube_dispid::member, pyramid_dispid::member)

void CLutControlBase::BuildDispatchTable() {
  using C = CLutControlBase;
  const VARTYPE I4 = VT_I4, I2 = VT_I2, B = VT_BOOL, S = VT_BSTR, none = VT_EMPTY;
  const LutViewKind kind = m_kind;
  SetDispatchIID(ForView(kind, DIID__DHistogram, DIID__DCube, DIID__DPyramid));
  SetEventIID(ForView(kind, DIID__DHistogramEvents, DIID__DCubeEvents, DIID__DPyramidEvents));
  {
    using namespace lut_view_dispid;
    DispFunction("PickColor", none, {B}, &C::PickColor, kPickColor);
    DispFunction("ProtectColor", none, {B}, &C::ProtectColor, kProtectColor);
    DispFunction("MergeColor", B, {B}, &C::MergeColor, kMergeColor);
    DispFunction("MergeSimilarColors", B, {B}, &C::MergeSimilarColors, kMergeSimilarColors);
    DispFunction("RemoveSimilarColors", B, {B}, &C::RemoveSimilarColors, kRemoveSimilarColors);
    DispFunction("RemoveMinorColors", none, {B}, &C::RemoveMinorColors, kRemoveMinorColors);
    DispFunction("ExplodeColor", B, {B}, &C::ExplodeColor, kExplodeColor);
    DispFunction("InsertColor", none, {B}, &C::InsertColor, kInsertColor);
    DispFunction("Undo", none, {I2}, &C::Undo, kUndo);
    DispFunction("ColorToInsert", none, {I4, I4, I4}, &C::ColorToInsert, kColorToInsert);
    DispFunction("RemoveColor", none, {B}, &C::RemoveColor, kRemoveColor);
    DispFunction("ApplyFunction", none, {B}, &C::ApplyFunction, kApplyFunction);
    DispFunction("BxlCreate", I4, {I4}, &C::AnswerOne, kBxlCreate);
    DispFunction("BxlActivate", I4, {I4}, &C::BxlActivate, kBxlActivate);
    DispFunction("BxlDeActivate", I4, {I4}, &C::BxlDeActivate, kBxlDeActivate);
    DispFunction("BxlFree", I4, {I4}, &C::BxlFree, kBxlFree);
    DispFunction("BxlSetLanguageFilename", B, {S}, &C::BxlSetLanguageFilename, kBxlSetLanguageFilename);
    DispFunction("BxlDumpLanguage", B, {}, &C::AnswerTrue, kBxlDumpLanguage);
    DispFunction("BxlSetMainRegKey", B, {S}, &C::BxlSetMainRegKey, kBxlSetMainRegKey);
    DispFunction("TranslateMethod", I4, {S}, &C::TranslateMethod, kTranslateMethod);
    DispFunction("IsMethodAvailable", I4, {I4}, &C::IsMethodAvailable, kIsMethodAvailable);
    DispFunction("IsMethodActivated", I4, {I4}, &C::IsMethodActivated, kIsMethodActivated);
    DispFunction("BxlShowToolTips", B, {B}, &C::AnswerTrue, kBxlShowToolTips);
    DispFunction("BxlSetUnit", B, {I4}, &C::AnswerTrue, kBxlSetUnit);
    DispFunction("BxlPrint", B, {I4}, &C::AnswerTrue, kBxlPrint);
    DispFunction("GetFilename", S, {}, &C::GetFilename, kGetFilename);
    DispFunction("SetFilename", B, {S}, &C::SetFilename, kSetFilename);
    DispFunction("IsFilenameValid", B, {}, &C::AnswerTrue, kIsFilenameValid);
    DispFunction("SetAppShortname", B, {S}, &C::AnswerTrue, kSetAppShortname);
    DispFunction("SetAppLongname", B, {S}, &C::AnswerTrue, kSetAppLongname);
  }
  if (kind == LutViewKind::kHistogram) {
    using namespace histogram_dispid;
    DispFunction("SortByCounts", none, {}, &C::SortByCounts, kSortByCounts);
    DispFunction("SortByIndex", none, {}, &C::SortByIndex, kSortByIndex);
    DispFunction("SortByHSV", none, {}, &C::SortByHSV, kSortByHSV);
    DispFunction("SortByRGB", none, {}, &C::SortByRGB, kSortByRGB);
  }
  DispFunction("SetPickColor", none, {I4, I4, I4}, &C::SetPickColor, LUT_VIEW_DISPID(kind, kSetPickColor));
  DispFunction("ImportColor", none, {}, &C::ImportColor, LUT_VIEW_DISPID(kind, kImportColor));
  DispFunction("GetLutHandle", I4, {}, &C::GetLutHandle, LUT_VIEW_DISPID(kind, kGetLutHandle));
  DispFunction("Create", I4, {I4}, &C::Create, LUT_VIEW_DISPID(kind, kCreate));
  DispFunction("BxlIsModified", B, {I4}, &C::BxlIsModified, LUT_VIEW_DISPID(kind, kBxlIsModified));
  DispFunction("Setup", none, {}, &C::Setup, LUT_VIEW_DISPID(kind, kSetup));
  DispFunction("Save", B, {S}, &C::Save, LUT_VIEW_DISPID(kind, kSave));
  DispFunction("SetLutHandle", none, {I4, B}, &C::SetLutHandle, LUT_VIEW_DISPID(kind, kSetLutHandle));
  DispFunction("Open", B, {S}, &C::Open, LUT_VIEW_DISPID(kind, kOpen));
  if (kind == LutViewKind::kCube) DispFunction("SetLevel", none, {I4, I4}, &C::SetLevel, cube_dispid::kSetLevel);
  DispFunction("DoSelect", B, {I4, I4, I4}, &C::DoSelect, LUT_VIEW_DISPID(kind, kDoSelect));
  DispFunction("DoMerge", none, {}, &C::DoMerge, LUT_VIEW_DISPID(kind, kDoMerge));
  DispFunction("DoRemove", none, {}, &C::DoRemove, LUT_VIEW_DISPID(kind, kDoRemove));
  DispFunction("DoExplode", none, {}, &C::DoExplode, LUT_VIEW_DISPID(kind, kDoExplode));
  DispFunction("DoProtect", none, {I4, I4, I4}, &C::DoProtect, LUT_VIEW_DISPID(kind, kDoProtect));
  DispFunction("BxlIsValid", B, {I4}, &C::BxlIsValid, LUT_VIEW_DISPID(kind, kBxlIsValid));
  DispFunction("IsSelected", B, {I4, I4, I4}, &C::IsSelected, LUT_VIEW_DISPID(kind, kIsSelected));
  DispFunction("IsProtected", B, {I4, I4, I4}, &C::IsProtected, LUT_VIEW_DISPID(kind, kIsProtected));
  DispFunction("SetRgbSpace", none, {}, &C::SetRgbSpace, LUT_VIEW_DISPID(kind, kSetRgbSpace));
  DispFunction("SetHsvSpace", none, {}, &C::SetHsvSpace, LUT_VIEW_DISPID(kind, kSetHsvSpace));
  DispFunction("BxlIsLoaded", B, {I4}, &C::BxlIsLoaded, LUT_VIEW_DISPID(kind, kBxlIsLoaded));
  DispFunction("BxlIsNew", B, {I4}, &C::BxlIsNew, LUT_VIEW_DISPID(kind, kBxlIsNew));
  DispFunction("Close", B, {}, &C::Close, LUT_VIEW_DISPID(kind, kClose));
  DispStockAboutBox();
}

#undef LUT_VIEW_DISPID
