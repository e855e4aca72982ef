// ocVectorManagerClass: the overlay items (lines, ellipses, text frames) of a
// view, their selection, handles, drags and saved points.
#include <cstdint>
#include <vector>

#include "class_table.h"
#include "vengine_geometry.h"
#include "vengine_vector.h"

namespace {

constexpr const char* kClassName = "ocVectorManagerClass";
constexpr std::uint32_t kAll = OCF_ENABLED | OCF_DISABLED | OCF_VISIBLE | OCF_HIDDEN;
// A handle is picked within this many pixels in both directions.
constexpr std::int32_t kPickRange = 3;

// One record per manager. Its handles are plain values that keep nothing alive, so code that may
// destroy an item has to clear or check them afterwards.
struct ManagerRecord {
  OCHANDLE itemClass;  // the default item class, not owned
  HICON handleIcon;    // not owned
  // DefineItem and PickHandle set this for the drag that follows, and MoveHandle and MoveItem do
  // nothing while it is null.
  OCHANDLE current;    // the item being created, dragged or resized
  // A running count changed only in Notify and never recounted from the items.
  std::int32_t selected;
  std::int32_t reserved;
};

// Returns null for a handle of another class, so callers test the result before they touch any
// state.
ManagerRecord* Rec(OCHANDLE manager) {
  return vengine_classes::IsOfClass(manager, kClassName) ? static_cast<ManagerRecord*>(ocGetData(manager))
                                                         : nullptr;
}

// The -1 asks for the selection state without changing it; 0 and 1 set it.
bool IsSelected(OCHANDLE object) { return ocSelect(object, -1) != 0; }

// The items under the manager in forward walk order.
std::vector<OCHANDLE> Items(OCHANDLE manager, bool selectedOnly) {
  // The handles are collected before the caller acts on them. That lets callers destroy items or
  // link children to them without upsetting a walk in progress.
  std::vector<OCHANDLE> items;
  for (OCHANDLE o = ocEnum(manager, nullptr, 1); o; o = ocEnum(manager, o, 1))
    if (ocGetID(o) == OC_ID_VECTOR_ITEM && (!selectedOnly || IsSelected(o))) items.push_back(o);
  return items;
}

// The result can be null when the shape has no polyline, so callers check it before reading
// points.
OCHANDLE PolyOf(OCHANDLE item) { return ocMethodAs<OcVmShapeGetPointsFn>(item, "mGetPoints")(item); }

std::int32_t PointCount(OCHANDLE poly) { return ocMethodAs<OcVPolyCountFn>(poly, "mCount")(poly); }

POINT PixelOf(OCHANDLE poly, std::int32_t i) {
  double x = 0, y = 0, z = 0;
  ocMethodAs<OcVPolyGetValueFn>(poly, "mGetValue")(poly, i, &x, &y, &z);
  return POINT{static_cast<int>(x + 0.5), static_cast<int>(y + 0.5)};
}

std::int32_t Verify(OCHANDLE manager) { return ocGetType(manager) == OC_TYPE_VECTOR_MANAGER ? 1 : 0; }

// The selection count follows the children's selection changes; a copied
// manager starts with no current item (the source's is not its child).
std::int32_t Notify(OCHANDLE manager, std::uint32_t code, OCPARAM param) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  if (code == OCN_CHILD_SELECT) {
    // The child's present state gives the direction, so this relies on one notification for each
    // real change, sent once the new state is in place.
    r->selected += IsSelected(reinterpret_cast<OCHANDLE>(param)) ? 1 : -1;
  } else if (code == OCN_COPIED) {
    r->current = nullptr;
  }
  return 0;
}

OCHANDLE Create(OCHANDLE cls) {
  const ManagerRecord init{};
  return ocCreate(cls, sizeof(ManagerRecord), &init);
}

// The two flags are independent: Cancel passes 1, 1 to go back and drop the copies, while 0, 1
// keeps the new points and only drops the copies. Only selected items are touched.
std::int32_t RestorePoints(OCHANDLE manager, std::int32_t restore, std::int32_t discard) {
  if (!Rec(manager)) return 0;
  for (OCHANDLE item : Items(manager, true)) {
    OCHANDLE poly = PolyOf(item);
    // The saved copies are listed first because destroying a child in the middle of the ocFind
    // walk would lose the place to continue from.
    std::vector<OCHANDLE> saved;
    for (OCHANDLE c = ocFind(item, OCF_FIRST_CHILD, kAll); c; c = ocFind(c, OCF_NEXT, kAll))
      if (ocGetID(c) == OC_ID_VECTOR_SAVED) saved.push_back(c);
    for (OCHANDLE copy : saved) {
      if (restore && poly) {
        // Points are written into the item's existing polyline, so the handle held by the shape
        // stays the same. With several saved copies the last one in child order decides the
        // result.
        for (std::int32_t i = PointCount(poly) - 1; i >= 0; --i)
          ocMethodAs<OcVPolyCopyPointFn>(poly, "mCopyPoint")(poly, i, copy, i);
      }
      if (discard) ocDestroy(copy);
    }
  }
  return 1;
}

// An existing item returns to its saved points and stays. An item just defined at (10, 10) and
// dragged to (50, 40) returns to having all points at (10, 10), which mIsEmpty reports as empty,
// so it is destroyed. The restore must therefore come before that test.
std::int32_t Cancel(OCHANDLE manager) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  OCHANDLE former = r->current;
  r->current = nullptr;
  RestorePoints(manager, 1, 1);
  // The current item may have been destroyed by other means, so the handle is checked before a
  // method is called on it.
  if (former && ocIsObject(former) && ocMethodAs<OcVmShapeActionFn>(former, "mIsEmpty")(former)) ocDestroy(former);
  return 1;
}

std::int32_t DefaultItem(OCHANDLE manager, OCHANDLE shapeClass) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  r->itemClass = shapeClass;
  return 1;
}

// Each call adds one more copy to every selected item, until RestorePoints discards them.
std::int32_t SavePoints(OCHANDLE manager) {
  if (!Rec(manager)) return 0;
  for (OCHANDLE item : Items(manager, true)) {
    OCHANDLE poly = PolyOf(item);
    if (!poly) continue;
    OCHANDLE copy = ocMethodAs<OcVPolyCopyFn>(poly, "mCopy")(poly);
    if (!copy) continue;
    // This ID is how RestorePoints tells a saved copy from other children, such as the string of a
    // text shape.
    ocSetID(copy, OC_ID_VECTOR_SAVED);
    ocLinkAsChild(item, copy);
  }
  return 1;
}

// Returns null until DefaultItem has supplied a class. The new item becomes the current one, so
// MoveHandle can size it straight away without PickHandle.
OCHANDLE DefineItem(OCHANDLE manager, std::int32_t x, std::int32_t y) {
  ManagerRecord* r = Rec(manager);
  if (!r || !r->itemClass) return nullptr;
  OCHANDLE item = ocMethodAs<OcVmShapeCreateFn>(r->itemClass, "mCreate")(r->itemClass, x, y);
  if (!item) return nullptr;
  ocSetID(item, OC_ID_VECTOR_ITEM);
  ocSelect(item, 1);
  // Linking after the last child makes the forward walk reach the new item last, so Update draws
  // it over the older ones.
  OCHANDLE last = nullptr;
  for (OCHANDLE c = ocFind(manager, OCF_FIRST_CHILD, kAll); c; c = ocFind(c, OCF_NEXT, kAll)) last = c;
  if (last) {
    ocLinkAsNext(last, item);
  } else {
    ocLinkAsChild(manager, item);
  }
  r->current = item;
  // SavePoints works on the selection, so the item must already be selected and linked here. This
  // copy of the starting points is what Cancel later restores.
  SavePoints(manager);
  return item;
}

// Shapes are drawn in a first pass and handles in a second, so no shape covers a handle. A missing
// icon skips the handles but still counts as success.
std::int32_t Update(OCHANDLE manager, HDC dc) {
  ManagerRecord* r = Rec(manager);
  if (!r || !dc) return 0;
  const std::vector<OCHANDLE> items = Items(manager, false);
  for (OCHANDLE item : items) ocMethodAs<OcVmShapeDrawFn>(item, "mDraw")(item, dc);
  if (!r->handleIcon) return 1;
  ICONINFO info{};
  if (!GetIconInfo(r->handleIcon, &info)) return 1;
  // GetIconInfo creates both bitmaps for the caller, so without these deletes every redraw would
  // leak GDI objects.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  const int hotX = static_cast<int>(info.xHotspot);
  const int hotY = static_cast<int>(info.yHotspot);
  for (OCHANDLE item : items) {
    if (!IsSelected(item)) continue;
    OCHANDLE poly = PolyOf(item);
    if (!poly) continue;
    for (std::int32_t i = PointCount(poly) - 1; i >= 0; --i) {
      const POINT p = PixelOf(poly, i);
      // Subtracting the hotspot puts it exactly on the point: with x at 100 and a hotspot of 4,
      // the icon starts at 96. Zero width and height draw the icon at its own size.
      DrawIconEx(dc, p.x - hotX, p.y - hotY, r->handleIcon, 0, 0, 0, nullptr, DI_NORMAL);
    }
  }
  return 1;
}

// Null starts the sequence and the last result continues it: line, ellipse, text, then null. A
// given group answers for itself.
OCHANDLE EnumStockItems(OCHANDLE manager, OCHANDLE group, OCHANDLE previous) {
  if (!Rec(manager)) return nullptr;
  if (group) return ocMethodAs<OcVmgrEnumItemsFn>(group, "mEnumStockItems")(group, previous);
  if (!previous) return ocInitVmLineClass();
  if (previous == ocInitVmLineClass()) return ocInitVmEllipseClass();
  if (previous == ocInitVmEllipseClass()) return ocInitVmTextClass();
  return nullptr;
}

OCHANDLE EnumStockGroups(OCHANDLE) { return nullptr; }

// The walk resumes from the previous item, so a caller that destroys items must fetch the next one
// first.
OCHANDLE EnumItems(OCHANDLE manager, OCHANDLE previous) {
  if (!Rec(manager)) return nullptr;
  for (OCHANDLE o = ocEnum(manager, previous, 1); o; o = ocEnum(manager, o, 1))
    if (ocGetID(o) == OC_ID_VECTOR_ITEM) return o;
  return nullptr;
}

// The backward walk visits only objects without children of their own, so
// an item carrying saved points or a string is passed over.
OCHANDLE HitObject(OCHANDLE manager, HDC dc, std::int32_t x, std::int32_t y) {
  if (!Rec(manager)) return nullptr;
  // The shapes build a path in the context they are given, so a memory context keeps the test away
  // from the caller's own drawing state.
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return nullptr;
  OCHANDLE hit = nullptr;
  for (OCHANDLE o = ocEnum(manager, nullptr, 0); o && !hit; o = ocEnum(manager, o, 0)) {
    if (ocGetID(o) == OC_ID_VECTOR_ITEM && ocMethodAs<OcVmShapeAtFn>(o, "mHit")(o, memory, x, y)) hit = o;
  }
  DeleteDC(memory);
  return hit;
}

// A null icon turns the handles off in Update. The icon must outlive its use here, since only its
// handle is kept.
std::int32_t SetHandleCursor(OCHANDLE manager, HICON icon) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  r->handleIcon = icon;
  return 1;
}

std::int32_t PickHandle(OCHANDLE manager, std::int32_t x, std::int32_t y) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  // Cleared first, so a miss leaves no current item and a following MoveHandle returns 0.
  r->current = nullptr;
  for (OCHANDLE item : Items(manager, true)) {
    OCHANDLE poly = PolyOf(item);
    if (!poly) continue;
    const std::int32_t count = PointCount(poly);
    for (std::int32_t i = 0; i < count; ++i) {
      const POINT p = PixelOf(poly, i);
      // The 64-bit difference cannot overflow, even for coordinates at opposite ends of the 32-bit
      // range. A point at 100 is picked from 97 to 103.
      const std::int64_t dx = static_cast<std::int64_t>(p.x) - x;
      const std::int64_t dy = static_cast<std::int64_t>(p.y) - y;
      if (dx >= -kPickRange && dx <= kPickRange && dy >= -kPickRange && dy <= kPickRange) {
        r->current = item;
        // The shape remembers the index, and its mResize then moves that point. The first match in
        // walk order wins.
        ocMethodAs<OcVmShapeSetPickFn>(item, "mSetPick")(item, i);
        return 1;
      }
    }
  }
  return 0;
}

std::int32_t MoveHandle(OCHANDLE manager, HDC dc, std::int32_t x, std::int32_t y) {
  ManagerRecord* r = Rec(manager);
  if (!r || !r->current) return 0;
  OCHANDLE item = r->current;
  ocMethodAs<OcVmShapeAtFn>(item, "mResize")(item, dc, x, y);
  ocSelect(item, 1);
  return 1;
}

// Only the difference between the two positions counts: from (10, 10) to (15, 8) moves the item by
// (5, -2).
std::int32_t MoveItem(OCHANDLE manager, HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  ManagerRecord* r = Rec(manager);
  if (!r || !r->current) return 0;
  OCHANDLE item = r->current;
  ocMethodAs<OcVmShapeMoveFn>(item, "mMove")(item, dc, x1, y1, x2, y2);
  ocSelect(item, 1);
  return 1;
}

std::int32_t CountSel(OCHANDLE manager) {
  ManagerRecord* r = Rec(manager);
  return r ? r->selected : 0;
}

std::int32_t ClearSel(OCHANDLE manager) {
  if (!Rec(manager)) return 0;
  std::int32_t any = 0;
  for (OCHANDLE item : Items(manager, true)) {
    ocSelect(item, 0);
    any = 1;
  }
  return any;
}

std::int32_t MoveSel(OCHANDLE manager, HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  std::int32_t any = 0;
  for (OCHANDLE item : Items(manager, true)) {
    // MoveItem acts on the current item, so each selected item takes that place in turn. Clearing
    // it afterwards means a handle drag needs a new PickHandle.
    r->current = item;
    if (MoveItem(manager, dc, x1, y1, x2, y2)) any = 1;
  }
  r->current = nullptr;
  return any;
}

std::int32_t DeleteSel(OCHANDLE manager) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  std::int32_t any = 0;
  for (OCHANDLE item : Items(manager, true)) any = ocDestroy(item) ? 1 : any;
  // The current item may be among those just destroyed, so its handle must not be kept.
  r->current = nullptr;
  return any;
}

std::int32_t HasText(OCHANDLE) { return 1; }

}  // namespace

OCHANDLE ocInitVectorManagerClass() {
  // Callers look methods up by these strings and cast the result to a function type, so a name and
  // its signature must change together with the callers.
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", Verify),
      ocMethodRow("mNotify", Notify),
      ocMethodRow("mCreate", Create),
      ocMethodRow("mCancel", Cancel),
      ocMethodRow("mDefaultItem", DefaultItem),
      ocMethodRow("mDefineItem", DefineItem),
      ocMethodRow("mUpdate", Update),
      ocMethodRow("mEnumStockItems", EnumStockItems),
      ocMethodRow("mEnumStockGroups", EnumStockGroups),
      ocMethodRow("mEnumItems", EnumItems),
      ocMethodRow("mHitObject", HitObject),
      ocMethodRow("mSetHandleCursor", SetHandleCursor),
      ocMethodRow("mPickHandle", PickHandle),
      ocMethodRow("mMoveHandle", MoveHandle),
      ocMethodRow("mMoveItem", MoveItem),
      ocMethodRow("mCountSel", CountSel),
      ocMethodRow("mClearSel", ClearSel),
      ocMethodRow("mMoveSel", MoveSel),
      ocMethodRow("mDeleteSel", DeleteSel),
      ocMethodRow("mSavePoints", SavePoints),
      ocMethodRow("mRestorePoints", RestorePoints),
      ocMethodRow("mHasText", HasText),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kClassName, OC_TYPE_VECTOR_MANAGER, kMethods);
}
