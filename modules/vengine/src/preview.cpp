// The scan preview object (ocBxlPreViewClass): owns a palette and one
// renderer, chooses the renderer class from the line format and from whether
// the paper length is known, re-creates the renderer on every reset with the
// settings it has collected and forwards to it. Every entry point takes the
// object's own recursive lock.
#include <new>

#include "class_table.h"
#include "preview_internal.h"
#include "vengine_palette.h"

namespace {

using vengine_preview::Hold;
using vengine_preview::ObjectLock;

// Setters mostly just fill PreviewRecord, and ResetLocked later builds a renderer from what they
// stored. Linking that renderer as a child makes Notify cache its methods in the record, and the
// drawing, insertion and mapping calls then go straight through those cached pointers. Until the
// first reset, and after a failed one, the pointers lead to null methods. A caller therefore
// creates the object, sets format, paper and window, resets it and only then inserts lines.
constexpr const char* kName = "ocBxlPreViewClass";

// The block is copied byte by byte when an object is copied, so lock, children and cached methods
// are replaced at the copy's first notification, while the plain settings carry over.
struct PreviewRecord {
  ObjectLock* lock;
  OCHANDLE renderer;
  OCHANDLE rendererClass;
  OCHANDLE palette;
  OcPvInsertFn* insert;
  OcPvExposeFn* expose;
  ViewCallback callback;
  OcPvValueFn* moveToTop;
  OcPvValueFn* getCurPaperLineNo;
  OcPvIntFn* setLinePos;
  OcPvValueFn* getViewLineNo;
  OcPvMapFn* paperToPoint;
  OcPvMapFn* pointToPaper;
  OcPvIntFn* direction;
  OCPARAM user;
  std::uint8_t red, green, blue;
  std::int32_t format;
  std::int32_t paperWidth, paperHeight;
  std::int32_t windowHeight, windowWidth;
  std::int32_t screenWidth, screenHeight;
};

// Also null when the lock could not be allocated, so a caller that gets a record may lock it
// without a further test.
PreviewRecord* Rec(OCHANDLE preview) {
  auto* r = vengine_classes::DataOfClass<PreviewRecord>(preview, kName);
  return r && r->lock ? r : nullptr;
}

// Every cached method gets a callable replacement, which lets the forwarding entry points call
// without testing for a renderer.
void ForgetRenderer(PreviewRecord* r) {
  r->renderer = nullptr;
  r->insert = &OcNullMethod<OcPvInsertFn>::Call;
  r->expose = &OcNullMethod<OcPvExposeFn>::Call;
  r->moveToTop = &OcNullMethod<OcPvValueFn>::Call;
  r->getCurPaperLineNo = &OcNullMethod<OcPvValueFn>::Call;
  r->setLinePos = &OcNullMethod<OcPvIntFn>::Call;
  r->getViewLineNo = &OcNullMethod<OcPvValueFn>::Call;
  r->paperToPoint = &OcNullMethod<OcPvMapFn>::Call;
  r->pointToPaper = &OcNullMethod<OcPvMapFn>::Call;
  r->direction = &OcNullMethod<OcPvIntFn>::Call;
}

void TakeRenderer(PreviewRecord* r, OCHANDLE renderer) {
  r->renderer = renderer;
  r->insert = ocMethodAs<OcPvInsertFn>(renderer, "mInsert");
  r->expose = ocMethodAs<OcPvExposeFn>(renderer, "mExpose");
  r->moveToTop = ocMethodAs<OcPvValueFn>(renderer, "mMoveToTop");
  r->getCurPaperLineNo = ocMethodAs<OcPvValueFn>(renderer, "mGetCurPaperLineNo");
  r->setLinePos = ocMethodAs<OcPvIntFn>(renderer, "mSetLinePos");
  r->getViewLineNo = ocMethodAs<OcPvValueFn>(renderer, "mGetViewLineNo");
  r->paperToPoint = ocMethodAs<OcPvMapFn>(renderer, "mPaperToPoint");
  r->pointToPaper = ocMethodAs<OcPvMapFn>(renderer, "mPointToPaper");
  r->direction = ocMethodAs<OcPvIntFn>(renderer, "mDirection");
}

// The renderer class for a format: a page renderer when the paper length is
// known, else the wide renderer; null for a format that is refused.
OCHANDLE ChooseClass(std::int32_t format, std::int32_t paperHeight) {
  // Accepts 1 to 4, 6 and 7. The test comes before the paper height, so a refused format does not
  // get the wide renderer either.
  if (format < 1 || format == 5 || format > 7) return nullptr;
  if (paperHeight == 0) return ocInitPVWClass();
  switch (format) {
    case PVF_RLC: return ocInitPV1RClass();
    case PVF_BIT: return ocInitPV1Class();
    case PVF_NIBBLE: return ocInitPV4Class();
    case PVF_BYTE: return ocInitPV8Class();
    default: return ocInitPV24Class();
  }
}

// Only records the choice: the running renderer stays as it is until the next reset. A refused
// format leaves the earlier format and class in place. The caller holds the lock, except in
// Create, where the object has not been handed out yet.
std::int32_t SetFormatLocked(PreviewRecord* r, std::int32_t format) {
  OCHANDLE cls = ChooseClass(format, r->paperHeight);
  if (!cls) return 0;
  r->format = format;
  r->rendererClass = cls;
  return 1;
}

std::int32_t ResetLocked(OCHANDLE preview, PreviewRecord* r) {
  if (OCHANDLE old = r->renderer) {
    r->renderer = nullptr;
    ocDestroy(old);  // the unlink forgets its methods
  }
  // The field is already null when the old renderer is destroyed, so the unlink branch of Notify
  // does not match it. This call is what replaces its cached methods, before any of the early
  // returns below.
  ForgetRenderer(r);
  OCHANDLE cls = r->rendererClass;
  if (!cls) return 0;
  OCHANDLE renderer = ocMethodAs<OcPvRendererCreateFn>(cls, "mCreate")(cls, r->screenWidth, r->screenHeight);
  if (!renderer) return 0;
  // The ID must be set before linking, because Notify recognises the renderer by it.
  ocSetID(renderer, OC_ID_PREVIEW_RENDERER);
  ocLinkAsChild(preview, renderer);  // "mNotify" takes its methods
  ocMethodAs<OcPvSetPaletteObjectFn>(renderer, "mSetPalette")(renderer, r->palette);
  ocMethodAs<OcPvSetBackgroundFn>(renderer, "mSetBackground")(renderer, r->red, r->green, r->blue);
  ocMethodAs<OcPvSizeFn>(renderer, "mSetWindow")(renderer, r->windowWidth, r->windowHeight);
  // A page renderer drops its engine here and works out its reduction anew; it refuses lines until
  // "mReset" builds the next engine.
  ocMethodAs<OcPvSizeFn>(renderer, "mSetPaperSize")(renderer, r->paperWidth, r->paperHeight);
  ocMethodAs<OcPvIntFn>(renderer, "mInFormat")(renderer, r->format);
  // Has to come last: a page renderer copies palette and background into its new engine during
  // this call.
  return ocMethodAs<OcPvValueFn>(renderer, "mReset")(renderer);
}

// ---- methods

std::int32_t Notify(OCHANDLE preview, std::uint32_t code, OCPARAM param) {
  // Rec would not do here, since the lock does not exist yet when OCN_CREATED arrives.
  if (!vengine_classes::IsOfClass(preview, kName)) return 0;
  auto* r = static_cast<PreviewRecord*>(ocGetData(preview));
  auto child = reinterpret_cast<OCHANDLE>(param);
  switch (code) {
    case OCN_CREATED:
      vengine_preview::StartLockedRecord(r);  // also a copy's first notification
      ForgetRenderer(r);
      return 1;
    case OCN_CHILD_LINKED:
      if (r->lock && ocGetID(child) == OC_ID_PREVIEW_RENDERER) {
        Hold hold(r->lock->mutex);
        TakeRenderer(r, child);
      } else if (ocGetID(child) == OC_ID_PREVIEW_PALETTE) {
        r->palette = child;
      }
      return 1;
    case OCN_CHILD_UNLINKED:
      if (r->lock && child == r->renderer) {
        Hold hold(r->lock->mutex);
        ForgetRenderer(r);
      } else if (child == r->palette) {
        r->palette = nullptr;
      }
      return 1;
    case OCN_COPIED:
      // A copy comes out reset: a renderer of its own, made from its settings.
      if (r->lock && r->renderer) {
        Hold hold(r->lock->mutex);
        ResetLocked(preview, r);
      }
      return 1;
    case OCN_DESTROYING:
      // Leaves the lock null, so Rec refuses the object from now on and a renderer unlinked later
      // does not touch the deleted mutex.
      vengine_preview::EndLockedRecord(r->lock);
      return ocGetType(preview) == OC_TYPE_PREVIEW ? 1 : 0;
    default: return 1;
  }
}

// The callback runs with the lock held. It may call this object again on the same thread because
// the mutex is recursive; other threads wait until it returns.
std::int32_t Scroll(OCHANDLE preview, std::int32_t, std::int32_t dy) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  if (r->callback) r->callback(preview, VCB_SCROLL, dy, r->user);
  return 1;
}

OCHANDLE Create(OCHANDLE cls, ViewCallback callback, OCPARAM user, std::int32_t screenWidth,
                std::int32_t screenHeight) {
  PreviewRecord init{};
  OCHANDLE preview = ocCreate(cls, sizeof(PreviewRecord), &init);
  PreviewRecord* r = Rec(preview);
  // Null here means that creation failed or that the object has no lock; in the second case it
  // still has to be destroyed.
  if (!r) {
    if (preview) ocDestroy(preview);
    return nullptr;
  }
  OCHANDLE paletteClass = ocInitPaletteClass();
  if (OCHANDLE palette = ocMethodAs<OcPaletteCreateFn>(paletteClass, "mCreate")(paletteClass)) {
    ocSetID(palette, OC_ID_PREVIEW_PALETTE);
    ocLinkAsChild(preview, palette);
  }
  r->callback = callback;
  r->user = user;
  // A page renderer refuses to be created for a screen side below 1.
  r->screenWidth = std::max(screenWidth, 1);
  r->screenHeight = std::max(screenHeight, 1);
  // The paper height is still 0, so this picks the wide renderer class. No renderer exists until
  // "mReset".
  SetFormatLocked(r, PVF_RGB);
  return preview;
}

std::int32_t Expose(OCHANDLE preview, HDC dc, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  return r->expose(r->renderer, dc, x, y, width, height);
}

std::int32_t SetPaperSize(OCHANDLE preview, std::int32_t width, std::int32_t height) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  // Checked before locking, because Insert counts itself only while it holds the lock: once this
  // thread had the lock, another thread's insertion would already be over and go unnoticed.
  vengine_preview::AssertNoInsertion(r->lock);
  Hold hold(r->lock->mutex);
  r->paperWidth = width;
  r->paperHeight = height;
  // The height decides the class too: going from 0 to 3000 with PVF_BYTE switches from the wide
  // renderer to the one-byte page renderer, at the next reset.
  SetFormatLocked(r, r->format);
  return 1;
}

// Unlike the paper size, this reaches the current renderer at once; the stored values serve the
// renderers of later resets.
std::int32_t SetWindow(OCHANDLE preview, std::int32_t width, std::int32_t height) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  r->windowWidth = width;
  r->windowHeight = height;
  return ocMethodAs<OcPvSizeFn>(r->renderer, "mSetWindow")(r->renderer, width, height);
}

std::int32_t SetFormat(OCHANDLE preview, std::int32_t format) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  vengine_preview::AssertNoInsertion(r->lock);
  Hold hold(r->lock->mutex);
  return SetFormatLocked(r, format);
}

// Entry i is read at i * step, so with step 3 entry 2 comes from offset 6. Entries from count on
// keep their colours, and a count of 0 may come with null arrays. A page renderer copies the
// palette when it is set up, so it shows a change only after a reset.
std::int32_t SetPalette(OCHANDLE preview, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                        const std::uint8_t* green, const std::uint8_t* blue) {
  PreviewRecord* r = Rec(preview);
  if (!r || count < 0 || count > 256) return 0;
  if (count > 0 && (!red || !green || !blue)) return 0;
  Hold hold(r->lock->mutex);
  vengine_preview::SetPaletteEntries(r->palette, count, step, red, green, blue);
  return 1;
}

OCHANDLE Insert(OCHANDLE preview, std::int32_t* row, std::int32_t width, std::int32_t step, const std::uint8_t* p1,
                const std::uint8_t* p2, const std::uint8_t* p3) {
  PreviewRecord* r = Rec(preview);
  if (!r) return nullptr;
  Hold hold(r->lock->mutex);
  vengine_preview::Inserting counting(r->lock);
  return r->insert(r->renderer, row, width, step, p1, p2, p3);
}

// Discards the page drawn so far and puts the collected settings into effect.
std::int32_t Reset(OCHANDLE preview) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  vengine_preview::AssertNoInsertion(r->lock);
  Hold hold(r->lock->mutex);
  return ResetLocked(preview, r);
}

// The direction is not kept in the record, so it must be set again after a reset. A page renderer
// starts forward, and a negative value asks it for the current direction.
std::int32_t Direction(OCHANDLE preview, std::int32_t direction) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  return r->direction(r->renderer, direction);
}

std::int32_t PointToPaper(OCHANDLE preview, std::int32_t x, std::int32_t y, std::int32_t* px, std::int32_t* py) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  return r->pointToPaper(r->renderer, x, y, px, py);
}

// With a shift of 2, paper x 43 becomes reduced pixel 10 in most page renderers, while the
// three-plane one keeps 10.75 and rounds at the end.
std::int32_t PaperToPoint(OCHANDLE preview, std::int32_t x, std::int32_t y, std::int32_t* wx, std::int32_t* wy) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  return r->paperToPoint(r->renderer, x, y, wx, wy);
}

// From a page renderer this is the window row where the next strip starts, not a paper line.
std::int32_t GetViewLineNo(OCHANDLE preview) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  return r->getViewLineNo(r->renderer);
}

std::int32_t SetLinePos(OCHANDLE preview, std::int32_t line) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  return r->setLinePos(r->renderer, line);
}

std::int32_t GetCurPaperLineNo(OCHANDLE preview) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  return r->getCurPaperLineNo(r->renderer);
}

std::int32_t MoveToTop(OCHANDLE preview) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  return r->moveToTop(r->renderer);
}

// Keeps the low eight bits of each value, so 256 becomes 0. The renderer receives the colour at
// the next reset.
std::int32_t SetBackground(OCHANDLE preview, std::int32_t red, std::int32_t green, std::int32_t blue) {
  PreviewRecord* r = Rec(preview);
  if (!r) return 0;
  Hold hold(r->lock->mutex);
  vengine_preview::KeepBackground(r, red, green, blue);
  return 1;
}

}  // namespace

OCHANDLE ocInitPreViewClass() {
  // RegisterClass is given no row count, so ocMethodEnd must stay the last row.
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("nScroll", &Scroll),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mExpose", &Expose),
      ocMethodRow("mSetPaperSize", &SetPaperSize),
      ocMethodRow("mSetWindow", &SetWindow),
      ocMethodRow("mSetFormat", &SetFormat),
      ocMethodRow("mSetPalette", &SetPalette),
      ocMethodRow("mInsert", &Insert),
      ocMethodRow("mReset", &Reset),
      ocMethodRow("mDirection", &Direction),
      ocMethodRow("mPointToPaper", &PointToPaper),
      ocMethodRow("mPaperToPoint", &PaperToPoint),
      ocMethodRow("mGetViewLineNo", &GetViewLineNo),
      ocMethodRow("mSetLinePos", &SetLinePos),
      ocMethodRow("mGetCurPaperLineNo", &GetCurPaperLineNo),
      ocMethodRow("mMoveToTop", &MoveToTop),
      ocMethodRow("mSetBackground", &SetBackground),
      ocMethodEnd(),
  };
  // Rec and Notify test objects against this same name.
  return vengine_classes::RegisterClass(kName, OC_TYPE_PREVIEW, kMethods);
}
