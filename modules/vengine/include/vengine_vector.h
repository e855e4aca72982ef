// Vector overlays of vengine: ocVectorManagerClass keeps lines, ellipses and
// text frames (ocVmLineClass, ocVmEllipseClass, ocVmTextClass) drawn over an
// image in window coordinates; it creates, draws, hit-tests, picks, drags,
// moves, deletes and restores them. Each shape keeps its points in a polyline
// of its own (ocVPolyPointClass, not a child) and draws into a DC; while it is
// dragged it is drawn with R2_NOT so that a second drawing erases it.
//
// Items are the manager's children with the id OC_ID_VECTOR_ITEM; an item may
// carry saved copies of its polyline as children with the id
// OC_ID_VECTOR_SAVED. Selection is the object state (ocSelect); a new object
// counts as selected.
//
// The signatures below are the ones each method is registered with; call a
// method through ocMethodAs<signature>(object, name).
#pragma once

#include <cstdint>

#include "pf/gdi.h"
#include "vengine_core.h"

constexpr std::uint32_t OC_TYPE_VECTOR_MANAGER = 0x36074857u;
constexpr std::uint32_t OC_TYPE_VM_LINE = 0x3695dd8fu;
constexpr std::uint32_t OC_TYPE_VM_ELLIPSE = 0x369f106cu;
constexpr std::uint32_t OC_TYPE_VM_TEXT = 0x36b7ffd5u;

constexpr std::uint32_t OC_ID_VECTOR_ITEM = 0x36ad90aau;
constexpr std::uint32_t OC_ID_VECTOR_SAVED = 0x36ad90abu;
constexpr std::uint32_t OC_ID_VM_TEXT_STRING = 0x36b7ffd6u;

// ocVectorManagerClass methods.
using OcVmgrCreateFn = OCHANDLE(OCHANDLE cls);
// "mCancel", "mCountSel", "mClearSel", "mDeleteSel", "mSavePoints", "mHasText"
using OcVmgrActionFn = std::int32_t(OCHANDLE manager);
using OcVmgrDefaultItemFn = std::int32_t(OCHANDLE manager, OCHANDLE shapeClass);
using OcVmgrDefineItemFn = OCHANDLE(OCHANDLE manager, std::int32_t x, std::int32_t y);
using OcVmgrUpdateFn = std::int32_t(OCHANDLE manager, HDC dc);
using OcVmgrEnumStockItemsFn = OCHANDLE(OCHANDLE manager, OCHANDLE group, OCHANDLE previousClass);
using OcVmgrEnumStockGroupsFn = OCHANDLE(OCHANDLE manager);
using OcVmgrEnumItemsFn = OCHANDLE(OCHANDLE manager, OCHANDLE previousItem);
using OcVmgrHitObjectFn = OCHANDLE(OCHANDLE manager, HDC dc, std::int32_t x, std::int32_t y);
using OcVmgrSetHandleCursorFn = std::int32_t(OCHANDLE manager, HICON icon);
using OcVmgrPickHandleFn = std::int32_t(OCHANDLE manager, std::int32_t x, std::int32_t y);
using OcVmgrMoveHandleFn = std::int32_t(OCHANDLE manager, HDC dc, std::int32_t x, std::int32_t y);
// "mMoveItem", "mMoveSel"
using OcVmgrMoveFn = std::int32_t(OCHANDLE manager, HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2);
using OcVmgrRestorePointsFn = std::int32_t(OCHANDLE manager, std::int32_t restore, std::int32_t discard);

// Shape methods, the same in the three shape classes.
using OcVmShapeCreateFn = OCHANDLE(OCHANDLE cls, std::int32_t x, std::int32_t y);
// "mMouseDown", "mMouseUp", "mMouseMove", "mCancel", "mIsEmpty"
using OcVmShapeActionFn = std::int32_t(OCHANDLE shape);
using OcVmShapeDrawFn = std::int32_t(OCHANDLE shape, HDC dc);
using OcVmShapeSizeFn = std::int32_t(OCHANDLE shape, std::int32_t x, std::int32_t y);
using OcVmShapeMoveFn = std::int32_t(OCHANDLE shape, HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2);
// "mResize", "mHit"
using OcVmShapeAtFn = std::int32_t(OCHANDLE shape, HDC dc, std::int32_t x, std::int32_t y);
using OcVmShapeGetPointsFn = OCHANDLE(OCHANDLE shape);
using OcVmShapeSetPickFn = std::int32_t(OCHANDLE shape, std::int32_t index);

extern "C" {
VENGINE_API OCHANDLE ocInitVectorManagerClass();
VENGINE_API OCHANDLE ocInitVmLineClass();
VENGINE_API OCHANDLE ocInitVmEllipseClass();
VENGINE_API OCHANDLE ocInitVmTextClass();
}
