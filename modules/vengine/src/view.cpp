// ocViewEngineClass: the viewer's image object, a façade over the children it
// creates and finds by ID (flag sets, viewport, data manager, grid, converter
// manager with its filter manager, spot measurement). A drawing pass maps each
// window row through the current view into the image, samples it from the
// data manager and converts and filters it into a new bitmap. What the
// methods do is kept by concept in the view_*.cpp sources (view_internal.h);
// here an engine is created and the methods are registered.
#include "vengine_geometry.h"
#include "vengine_spots.h"
#include "view_internal.h"

namespace vengine_view::engine {

namespace {

// Gives a new child its ID and hands the handle on, so that creating and tagging fit in one
// expression; a null handle passes through unchanged. The ID has to be set before the child is
// linked, because Cache picks the record field by it.
OCHANDLE Tagged(OCHANDLE object, std::uint32_t id) {
  if (object) ocSetID(object, id);
  return object;
}

}  // namespace

// Rests on the same Rec test by which the other methods turn a handle away.
std::int32_t VerifyEngine(OCHANDLE engine) { return Rec(engine) ? 1 : 0; }

// Creates the children first, tags them, then links them below the engine; the linking makes
// Notify fill the engine's record. Returns null if the engine or a child it can't do without is
// missing. The width and height go to the data manager, grid and converter manager alike and
// become the world of the first view, so all of them start with one image size.
OCHANDLE CreateEx(OCHANDLE cls, std::int32_t type, std::int32_t width, std::int32_t height, std::int32_t budget,
                  std::int32_t megabytes) {
  // Only the input type is set beforehand; the references start out null and are filled as the
  // children are linked.
  EngineRecord init{};
  init.inputType = type;
  OCHANDLE engine = ocCreate(ocGetClass(cls), sizeof(EngineRecord), &init);
  if (!engine) return nullptr;

  // The sets have 256 entries, so bit numbers run from 0 to 255. The first holds the flag values,
  // the second says which bits Flag may change.
  OCHANDLE flags = Tagged(ocCreateFlags(256), OC_ID_VIEW_FLAGS);
  OCHANDLE writeMask = Tagged(ocCreateFlags(256), OC_ID_VIEW_WRITE_MASK);
  OCHANDLE readMask = Tagged(ocCreateFlags(256), OC_ID_VIEW_READ_MASK);
  OCHANDLE vpClass = InitViewPortClass();
  OCHANDLE view = Tagged(ocMethodAs<VpCreateFn>(vpClass, "mCreate")(vpClass, 0), OC_ID_VIEW_PORT);
  OCHANDLE dmClass = InitDataManagerClass();
  OCHANDLE dm =
      Tagged(ocMethodAs<OcDataManagerCreateExFn>(dmClass, "mCreateEx")(dmClass, type, width, height, budget, megabytes),
             OC_ID_VIEW_DATA_MANAGER);
  OCHANDLE gridClass = ocInitDataGridClass();
  OCHANDLE grid =
      Tagged(ocMethodAs<OcDataGridCreateFn>(gridClass, "mCreate")(gridClass, 0, 0, width, height), OC_ID_VIEW_GRID);
  OCHANDLE cmClass = InitConverterManagerClass();
  // The converter manager is given the data manager when it is created, so without one it isn't
  // created and the check further down ends the creation.
  OCHANDLE cm = dm ? Tagged(ocMethodAs<CmCreateFn>(cmClass, "mCreate")(cmClass, 0, dm, type, width, height),
                            OC_ID_VIEW_CONVERTER_MANAGER)
                   : nullptr;
  OCHANDLE fmClass = FilterManagerClass();
  // The filter manager starts from the type the data manager puts out, which need not be the input
  // type passed by the caller.
  const std::int32_t outputType = ocMethodAs<OcStoreValueFn>(dm, "mGetOutputType")(dm);
  OCHANDLE fm = Tagged(ocMethodAs<FmCreateFn>(fmClass, "mCreate")(fmClass, outputType), OC_ID_VIEW_FILTER_MANAGER);
  OCHANDLE spotClass = ocInitSpotMeasure();
  OCHANDLE spots = Tagged(ocMethodAs<OcSpotCreateFn>(spotClass, "mCreate")(spotClass), OC_ID_VIEW_SPOT_MEASURE);

  // Each link reaches Cache through Notify, which stores the handle and looks up its methods. The
  // viewport is the exception: Cache has no case for its ID, so its reference is set by hand
  // below.
  for (OCHANDLE child : {flags, writeMask, readMask, view, dm, grid, cm, spots})
    if (child) ocLinkAsChild(engine, child);
  EngineRecord* e = Rec(engine);
  if (view) {
    ocLinkAsChild(view, ocCreateString("Main"));
    e->view = view;
  }
  // The filter manager belongs to the converter manager, not to the engine, and reaches the record
  // through the notice for a linked descendant. The converter manager must therefore already hang
  // below the engine here. With no converter manager to own it, the filter manager is destroyed.
  if (fm && cm)
    ocLinkAsChild(cm, fm);
  else
    ocDestroy(fm);
  ocMethodAs<OcFlagsSetAllFn>(readMask, "mSetAll")(readMask, 1);

  // Tests the record and not the local handles, so a child that was created but not cached by its
  // link also counts as missing.
  if (!e->view || !e->dataManager || !e->converterManager || !e->flags || !e->writeMask || !e->readMask) {
    ocDestroy(engine);
    return nullptr;
  }
  // The world is the image in pixels, and GetSize later reads it back from here. View and port get
  // a size of 1 by 1 to begin with, as no window size is known yet.
  ocMethodAs<VpPairFn>(view, "mDefWorld")(view, width, height);
  ocMethodAs<VpPairFn>(view, "mDefView")(view, 1, 1);
  ocMethodAs<VpPairFn>(view, "mDefPort")(view, 1, 1);
  SetView(engine, view);
  // Opens the grid bit to callers: Flag returns 0 without changing anything for a bit that the
  // write mask doesn't hold.
  e->flagSet(e->writeMask, OC_VIEW_FLAG_GRID, 1);
  e->flagSet(e->readMask, OC_VIEW_FLAG_GRID, 1);
  return engine;
}

// The plain form of CreateEx, with budget and megabytes both 0. The ID goes on the engine itself,
// and only once it exists.
OCHANDLE Create(OCHANDLE cls, std::uint32_t id, std::int32_t type, std::int32_t width, std::int32_t height) {
  OCHANDLE engine = CreateEx(cls, type, width, height, 0, 0);
  if (engine) ocSetID(engine, id);
  return engine;
}

namespace {

// The class's method table: each method's name and function, in table order.
const MethodDef* Methods() {
  // The table is static because its address is handed to the class registration. No length goes
  // with it, so the end row must stay last. Methods are looked up by these strings and cast to the
  // caller's function type, so the compiler won't notice a changed name or signature. Some names
  // differ from their functions: "mRotate" leads to RotateRad, "mMapPolyPointToPort" to
  // MapPolyToPort.
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &VerifyEngine),
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mAddFilter", &AddFilter),
      ocMethodRow("mAddNamedView", &AddNamedView),
      ocMethodRow("mAddSpot", &AddSpot),
      ocMethodRow("mApplySpot", &ApplySpot),
      ocMethodRow("mAverageColor", &AverageColor),
      ocMethodRow("mCompress", &Compress),
      ocMethodRow("mCountColors", &CountColors),
      ocMethodRow("mCountStop", &CountStop),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mCreateEx", &CreateEx),
      ocMethodRow("mCreateStockFilter", &CreateStockFilter),
      ocMethodRow("mErase", &Erase),
      ocMethodRow("mExpose", &Expose),
      ocMethodRow("mExposeGrid", &ExposeGrid),
      ocMethodRow("mFlag", &Flag),
      ocMethodRow("mFlip", &Flip),
      ocMethodRow("mGetExtent", &GetExtent),
      ocMethodRow("mGetFilter", &GetFilter),
      ocMethodRow("mGetHistogram", &GetHistogram),
      ocMethodRow("mGetHistogramEx", &GetHistogramEx),
      ocMethodRow("mGetInputType", &GetInputType),
      ocMethodRow("mGetNamedView", &GetNamedView),
      ocMethodRow("mGetOutputType", &GetOutputType),
      ocMethodRow("mGetPalette", &GetPalette),
      ocMethodRow("mGetPaletteHandle", &GetPaletteHandle),
      ocMethodRow("mGetPort", &GetPort),
      ocMethodRow("mGetProgress", &GetProgress),
      ocMethodRow("mGetRotate", &GetRotate),
      ocMethodRow("mGetScale", &GetScale),
      ocMethodRow("mGetScroll", &GetScroll),
      ocMethodRow("mGetSize", &GetSize),
      ocMethodRow("mGetSpot", &GetSpot),
      ocMethodRow("mGetVectorHandle", &GetVectorHandle),
      ocMethodRow("mGetView", &GetView),
      ocMethodRow("mGetViewName", &GetViewName),
      ocMethodRow("mInsert", &Insert),
      ocMethodRow("mMapPolyPointToPort", &MapPolyToPort),
      ocMethodRow("mMapPolyPointToWorld", &MapPolyToWorld),
      ocMethodRow("mMove", &Move),
      ocMethodRow("mMoveCenter", &MoveCenter),
      ocMethodRow("mOffsetPort", &OffsetPort),
      ocMethodRow("mPopPort", &PopPort),
      ocMethodRow("mPushPort", &PushPort),
      ocMethodRow("mRequestCountStop", &RequestCountStop),
      ocMethodRow("mResize", &Resize),
      ocMethodRow("mRotate", &RotateRad),
      ocMethodRow("mRotateDeg", &RotateDeg),
      ocMethodRow("mScale", &Scale),
      ocMethodRow("mScaleEx", &ScaleEx),
      ocMethodRow("mScrollData", &ScrollData),
      ocMethodRow("mSetBackground", &SetBackground),
      ocMethodRow("mSetFilter", &SetFilter),
      ocMethodRow("mSetNamedView", &SetNamedView),
      ocMethodRow("mSetPalette", &SetPalette),
      ocMethodRow("mSetPaletteHandle", &SetPaletteHandle),
      ocMethodRow("mSetPort", &SetPort),
      ocMethodRow("mSetVectorHandle", &SetVectorHandle),
      ocMethodRow("mSetView", &SetView),
      ocMethodRow("mUpdate", &Update),
      ocMethodRow("mUpdateGrid", &UpdateGrid),
      ocMethodRow("mUpdatePartial", &UpdatePartial),
      ocMethodEnd(),
  };
  return kMethods;
}

}  // namespace

}  // namespace vengine_view::engine

// The counter class is set up first, so it is there before an engine can start a count. NewCounter
// calls the same function again whenever it needs the class handle.
OCHANDLE ocInitViewEngineClass() {
  vengine_view::InitColorCountClass();
  return vengine_classes::RegisterClass("ocViewEngineClass", OC_TYPE_VIEW_ENGINE, vengine_view::engine::Methods());
}
