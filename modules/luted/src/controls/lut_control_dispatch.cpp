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
  // The three arguments are evaluated before the choice is made, so each of them has to exist
  // whatever the kind is. ForView(LutViewKind::kCube, 5, 7, 9) returns 7.
  switch (kind) {
    case LutViewKind::kHistogram: return histogram;
    case LutViewKind::kCube: return cube;
    // A kind that is neither the Histogram nor the Cube ends here, so a further view would get the
    // Pyramid's ids until it has a case of its own.
    default: return pyramid;
  }
}

}  // namespace

// The ids header's constant of `member` in the view of `kind`.
#define LUT_VIEW_DISPID(kind, member) \
  ForView<DISPID>(kind, histogram_dispid::member, cube_dispid::member, pyramid_dispid::member)

// Registers the members for the one view that m_kind names, so m_kind has to be set before the
// call. Names and method pointers are shared by the views; the interface ids, the DISPIDs after
// the common block and the members under an if differ. A client that bound early holds the DISPIDs
// as plain numbers, so changing one breaks it even if the name stays.
void CLutControlBase::BuildDispatchTable() {
  using C = CLutControlBase;
  const LutViewKind kind = m_kind;
  // ForView takes and returns its ids by value, so both setters are handed a temporary copy and
  // not the global id itself.
  SetDispatchIID(ForView(kind, DIID__DHistogram, DIID__DCube, DIID__DPyramid));
  SetEventIID(ForView(kind, DIID__DHistogramEvents, DIID__DCubeEvents, DIID__DPyramidEvents));
  {
    using namespace lut_view_dispid;
    // The enclosing block ends this using directive before the histogram's begins, so an
    // unqualified constant is looked up in one id namespace at a time.
    DispMethod<&C::PickColor>("PickColor", kPickColor);
    DispMethod<&C::ProtectColor>("ProtectColor", kProtectColor);
    DispMethod<&C::MergeColor>("MergeColor", kMergeColor);
    DispMethod<&C::MergeSimilarColors>("MergeSimilarColors", kMergeSimilarColors);
    DispMethod<&C::RemoveSimilarColors>("RemoveSimilarColors", kRemoveSimilarColors);
    DispMethod<&C::RemoveMinorColors>("RemoveMinorColors", kRemoveMinorColors);
    DispMethod<&C::ExplodeColor>("ExplodeColor", kExplodeColor);
    DispMethod<&C::InsertColor>("InsertColor", kInsertColor);
    DispMethod<&C::Undo>("Undo", kUndo);
    DispMethod<&C::ColorToInsert>("ColorToInsert", kColorToInsert);
    DispMethod<&C::RemoveColor>("RemoveColor", kRemoveColor);
    DispMethod<&C::ApplyFunction>("ApplyFunction", kApplyFunction);
    // DispConstant is given no method of the class, just a signature, the value and then the
    // DISPID. To give such a member behaviour, register a method with DispMethod under the same
    // name, signature and DISPID.
    DispConstant<LONG(LONG)>("BxlCreate", 1, kBxlCreate);
    DispMethod<&C::BxlActivate>("BxlActivate", kBxlActivate);
    DispMethod<&C::BxlDeActivate>("BxlDeActivate", kBxlDeActivate);
    DispMethod<&C::BxlFree>("BxlFree", kBxlFree);
    DispMethod<&C::BxlSetLanguageFilename>("BxlSetLanguageFilename", kBxlSetLanguageFilename);
    DispConstant<bool()>("BxlDumpLanguage", true, kBxlDumpLanguage);
    DispMethod<&C::BxlSetMainRegKey>("BxlSetMainRegKey", kBxlSetMainRegKey);
    DispMethod<&C::TranslateMethod>("TranslateMethod", kTranslateMethod);
    DispMethod<&C::IsMethodAvailable>("IsMethodAvailable", kIsMethodAvailable);
    DispMethod<&C::IsMethodActivated>("IsMethodActivated", kIsMethodActivated);
    DispConstant<bool(bool)>("BxlShowToolTips", true, kBxlShowToolTips);
    DispConstant<bool(LONG)>("BxlSetUnit", true, kBxlSetUnit);
    DispConstant<bool(LONG)>("BxlPrint", true, kBxlPrint);
    DispMethod<&C::GetFilename>("GetFilename", kGetFilename);
    DispMethod<&C::SetFilename>("SetFilename", kSetFilename);
    DispConstant<bool()>("IsFilenameValid", true, kIsFilenameValid);
    DispConstant<bool(const char*)>("SetAppShortname", true, kSetAppShortname);
    DispConstant<bool(const char*)>("SetAppLongname", true, kSetAppLongname);
  }
  // The sorts use the histogram's constants directly, because the macro compiles only for a name
  // that the three id namespaces share.
  if (kind == LutViewKind::kHistogram) {
    using namespace histogram_dispid;
    DispMethod<&C::SortByCounts>("SortByCounts", kSortByCounts);
    DispMethod<&C::SortByIndex>("SortByIndex", kSortByIndex);
    DispMethod<&C::SortByHSV>("SortByHSV", kSortByHSV);
    DispMethod<&C::SortByRGB>("SortByRGB", kSortByRGB);
  }
  // From here one call serves the three views: the macro names the constant in each id namespace
  // and ForView keeps the one for kind.
  DispMethod<&C::SetPickColor>("SetPickColor", LUT_VIEW_DISPID(kind, kSetPickColor));
  DispMethod<&C::ImportColor>("ImportColor", LUT_VIEW_DISPID(kind, kImportColor));
  // The dispatch name differs from the method's: GetLutHandle is answered by OwnHandleId.
  DispMethod<&C::OwnHandleId>("GetLutHandle", LUT_VIEW_DISPID(kind, kGetLutHandle));
  DispMethod<&C::Create>("Create", LUT_VIEW_DISPID(kind, kCreate));
  DispMethod<&C::BxlIsModified>("BxlIsModified", LUT_VIEW_DISPID(kind, kBxlIsModified));
  DispMethod<&C::Setup>("Setup", LUT_VIEW_DISPID(kind, kSetup));
  DispMethod<&C::Save>("Save", LUT_VIEW_DISPID(kind, kSave));
  DispMethod<&C::SetLutHandle>("SetLutHandle", LUT_VIEW_DISPID(kind, kSetLutHandle));
  DispMethod<&C::Open>("Open", LUT_VIEW_DISPID(kind, kOpen));
  if (kind == LutViewKind::kCube) DispMethod<&C::SetLevel>("SetLevel", cube_dispid::kSetLevel);
  DispMethod<&C::DoSelect>("DoSelect", LUT_VIEW_DISPID(kind, kDoSelect));
  DispMethod<&C::DoMerge>("DoMerge", LUT_VIEW_DISPID(kind, kDoMerge));
  DispMethod<&C::DoRemove>("DoRemove", LUT_VIEW_DISPID(kind, kDoRemove));
  DispMethod<&C::DoExplode>("DoExplode", LUT_VIEW_DISPID(kind, kDoExplode));
  DispMethod<&C::DoProtect>("DoProtect", LUT_VIEW_DISPID(kind, kDoProtect));
  DispMethod<&C::BxlIsValid>("BxlIsValid", LUT_VIEW_DISPID(kind, kBxlIsValid));
  DispMethod<&C::IsSelected>("IsSelected", LUT_VIEW_DISPID(kind, kIsSelected));
  DispMethod<&C::IsProtected>("IsProtected", LUT_VIEW_DISPID(kind, kIsProtected));
  DispMethod<&C::SetRgbSpace>("SetRgbSpace", LUT_VIEW_DISPID(kind, kSetRgbSpace));
  DispMethod<&C::SetHsvSpace>("SetHsvSpace", LUT_VIEW_DISPID(kind, kSetHsvSpace));
  DispMethod<&C::BxlIsLoaded>("BxlIsLoaded", LUT_VIEW_DISPID(kind, kBxlIsLoaded));
  DispMethod<&C::BxlIsNew>("BxlIsNew", LUT_VIEW_DISPID(kind, kBxlIsNew));
  DispMethod<&C::Close>("Close", LUT_VIEW_DISPID(kind, kClose));
  DispStockAboutBox();
}

#undef LUT_VIEW_DISPID
