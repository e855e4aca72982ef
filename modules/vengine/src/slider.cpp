// ocSliderClass, ocSliderItemClass and ocSliderThumpClass: the slider model,
// its bars and their thumbs.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <limits>

#include "child_order.h"
#include "class_table.h"
#include "model_common.h"
#include "vengine_slider.h"

namespace {

using vengine_classes::GetRecordColor;
using vengine_classes::IgnoreNotify;
using vengine_classes::RecordOf;
using vengine_classes::Saturate32;
using vengine_classes::SetRecordColor;

// These three names serve both registration at the end and the class tests in the record accessors
// and child walks, so one constant feeds both sides.
constexpr const char* kSliderName = "ocSliderClass";
constexpr const char* kItemName = "ocSliderItemClass";
constexpr const char* kThumpName = "ocSliderThumpClass";

// Bars and thumbs are counted among the enabled, visible children.
constexpr std::uint32_t kAddressable = OCF_ENABLED | OCF_VISIBLE;

// State of one slider: its drag, its layout and its window. Thumb values live in the thumb
// records, so the slider reaches them by way of a bar's methods. The window fields start at zero
// and stay so until mSetWindow.
struct SliderRecord {
  OCHANDLE activeBar;         // the bar being dragged, or null
  // Read together with activeBar: the index means a running drag just while activeBar passes the
  // check in activeBar().
  std::int32_t activeThumb;   // index of the dragged thumb in its bar (kept after the drag)
  std::uint32_t itemType;     // type id of the bar class
  std::int32_t barHeight;     // 12
  std::int32_t margin;        // 5
  std::int32_t gap;           // 2
  std::int32_t x, y, width, height;
};

// State of one bar. minimum stays below maximum: ItemCreate starts with 0 and 255, and
// ItemSetRange refuses an empty or reversed range. The std::clamp in ItemSetPosEx depends on that
// order.
struct ItemRecord {
  OCHANDLE thumpClass;
  std::uint8_t red, green, blue;
  std::uint32_t thumpType;
  // Raised by ItemAddThump on success. It is a stored number, while indexes are resolved by
  // walking the children.
  std::int32_t thumbCount;
  std::int32_t minimum, maximum;
};

// A thumb has limits of its own besides those of its bar. They start as the bar's range at the
// time of adding and can be narrowed or widened later through mSetRange.
struct ThumpRecord {
  std::int32_t value;
  std::int32_t minimum, maximum;
};

// The three accessors are the entry check of the methods below: callers test the result for null
// and return 0, -1 or null before touching a field.
SliderRecord* sliderRec(OCHANDLE o) { return RecordOf<SliderRecord>(o, kSliderName); }
ItemRecord* itemRec(OCHANDLE o) { return RecordOf<ItemRecord>(o, kItemName); }
ThumpRecord* thumpRec(OCHANDLE o) { return RecordOf<ThumpRecord>(o, kThumpName); }

// The n-th addressable child of the class, or null.
OCHANDLE nthChild(OCHANDLE parent, const char* className, std::int32_t n) {
  if (n < 0) return nullptr;
  for (OCHANDLE c = ocFind(parent, OCF_FIRST_CHILD, kAddressable); c; c = ocFind(c, OCF_NEXT, kAddressable)) {
    if (!vengine_classes::IsOfClass(c, className)) continue;
    // n drops for children of the wanted class alone, so with n = 2 two matches are passed over
    // and the third is returned. A hidden or disabled child takes no index, and those behind it
    // move down by one.
    if (n-- == 0) return c;
  }
  return nullptr;
}

// Uses the same filter as nthChild, so the valid indexes run from 0 to the result minus 1.
std::int32_t countChildren(OCHANDLE parent, const char* className) {
  std::int32_t n = 0;
  for (OCHANDLE c = ocFind(parent, OCF_FIRST_CHILD, kAddressable); c; c = ocFind(c, OCF_NEXT, kAddressable))
    if (vengine_classes::IsOfClass(c, className)) ++n;
  return n;
}

// ---- thumbs ----

std::int32_t ThumpVerify(OCHANDLE o) { return ocGetType(o) == OC_TYPE_SLIDER_THUMP ? 1 : 0; }

std::int32_t ThumpGetPos(OCHANDLE o) {
  const ThumpRecord* r = thumpRec(o);
  return r ? r->value : 0;
}

std::int32_t ThumpSetPos(OCHANDLE o, std::int32_t value) {
  ThumpRecord* r = thumpRec(o);
  if (!r) return 0;
  // std::clamp needs its lower bound not to exceed the upper one; the std::max guarantees that
  // whatever the record holds. With limits 0 and 255 a value of 300 is stored as 255.
  r->value = std::clamp(value, r->minimum, std::max(r->minimum, r->maximum));
  return 1;
}

// A thumb keeps its range for an empty or reversed one; the value is not
// re-clamped until it is set again.
std::int32_t ThumpSetRange(OCHANDLE o, std::int32_t minimum, std::int32_t maximum) {
  ThumpRecord* r = thumpRec(o);
  // The difference is taken in 64 bits, since -2000000000 to 2000000000 spans 4000000000, more
  // than an int32 holds.
  if (r && static_cast<std::int64_t>(maximum) - minimum > 0) {
    r->minimum = minimum;
    r->maximum = maximum;
  }
  // The result is 0 whether the range was taken or refused, so a caller can't read success from
  // it. ItemSetThumpRange passes this 0 on.
  return 0;
}

OCHANDLE ThumpCreate(OCHANDLE cls, std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
  const ThumpRecord initial{};
  OCHANDLE thumb = ocCreate(cls, sizeof(ThumpRecord), &initial);
  if (!thumb) return nullptr;
  // The range must come before the value. The record starts with the limits 0 and 0, and a value
  // set first would be clamped to 0. If the range is refused, the thumb stays at 0 for the same
  // reason.
  ThumpSetRange(thumb, minimum, maximum);
  ThumpSetPos(thumb, value);
  return thumb;
}

// ---- bars ----

std::int32_t ItemVerify(OCHANDLE o) { return ocGetType(o) == OC_TYPE_SLIDER_ITEM ? 1 : 0; }

// A copy keeps its thumbs in the source's order.
std::int32_t ItemNotify(OCHANDLE o, std::uint32_t code, OCPARAM) {
  if (code == OCN_COPIED && itemRec(o)) vengine_classes::ReverseChildren(o);
  return 0;
}

OCHANDLE thumbAt(OCHANDLE bar, std::int32_t thumb) { return nthChild(bar, kThumpName, thumb); }

// Creates a thumb through the class handle kept in the bar's record, hands it the bar's current
// range and links it behind the existing children. The value is clamped by the thumb's own
// creation: 300 on a bar of 0 to 255 gives a thumb at 255.
std::int32_t ItemAddThump(OCHANDLE bar, std::int32_t value) {
  ItemRecord* r = itemRec(bar);
  if (!r) return 0;
  OCHANDLE thumb = ocMethodAs<OcSliderThumpCreateFn>(r->thumpClass, "mCreate")(r->thumpClass, value, r->minimum,
                                                                                r->maximum);
  if (!thumb) return 0;
  if (!vengine_classes::AppendChild(bar, thumb)) {
    // The thumb has no parent yet at this point, so it has to be destroyed here or it would be
    // left without an owner.
    ocDestroy(thumb);
    return 0;
  }
  // Counted after the link has succeeded, so a failed addition leaves the number unchanged.
  ++r->thumbCount;
  return 1;
}

std::int32_t ItemCountThump(OCHANDLE bar) {
  const ItemRecord* r = itemRec(bar);
  return r ? r->thumbCount : 0;
}

// Returns 0 for a missing thumb as well as for one that stands at 0; a caller who must tell them
// apart needs the thumb count.
std::int32_t ItemGetPosEx(OCHANDLE bar, std::int32_t thumb) {
  if (!itemRec(bar)) return 0;
  OCHANDLE t = thumbAt(bar, thumb);
  return t ? ocMethodAs<OcSliderThumpGetPosFn>(t, "mGetPos")(t) : 0;
}

std::int32_t ItemSetPosEx(OCHANDLE bar, std::int32_t thumb, std::int32_t value) {
  const ItemRecord* r = itemRec(bar);
  if (!r) return 0;
  OCHANDLE t = thumbAt(bar, thumb);
  if (!t) return 0;
  // The value passes two clamps, first the bar's range here, then the thumb's own in mSetPos. On a
  // bar of 0 to 255 with a thumb limited to 50 to 100, 300 becomes 255 and then 100.
  return ocMethodAs<OcSliderThumpSetPosFn>(t, "mSetPos")(t, std::clamp(value, r->minimum, r->maximum));
}

std::int32_t ItemGetPos(OCHANDLE bar) { return ItemGetPosEx(bar, 0); }
std::int32_t ItemSetPos(OCHANDLE bar, std::int32_t value) { return ItemSetPosEx(bar, 0, value); }

// Either pointer may be null when the caller wants one limit. On failure the outputs are left
// untouched, which is why positionOf and SliderMove preset theirs.
std::int32_t ItemGetRange(OCHANDLE bar, std::int32_t* minimum, std::int32_t* maximum) {
  const ItemRecord* r = itemRec(bar);
  if (!r) return 0;
  if (minimum) *minimum = r->minimum;
  if (maximum) *maximum = r->maximum;
  return 1;
}

// Stores the new range, then sets each addressable thumb to its own present value so that the
// clamp in ItemSetPosEx pulls it inside. Going from 0 to 255 down to 0 to 100 moves a thumb at 127
// to 100. The thumbs' own limits are not changed here: after widening the bar to 1000, a thumb
// limited to 255 still stops at 255 until mSetThumpRange.
std::int32_t ItemSetRange(OCHANDLE bar, std::int32_t minimum, std::int32_t maximum) {
  ItemRecord* r = itemRec(bar);
  if (!r || static_cast<std::int64_t>(maximum) - minimum <= 0) return 0;
  r->minimum = minimum;
  r->maximum = maximum;
  const std::int32_t n = countChildren(bar, kThumpName);
  // Must follow the two assignments above, because ItemSetPosEx clamps against the range in the
  // record.
  for (std::int32_t i = 0; i < n; ++i) ItemSetPosEx(bar, i, ItemGetPosEx(bar, i));
  return 1;
}

std::int32_t ItemSetThumpRange(OCHANDLE bar, std::int32_t thumb, std::int32_t minimum, std::int32_t maximum) {
  if (!itemRec(bar)) return 0;
  OCHANDLE t = thumbAt(bar, thumb);
  return t ? ocMethodAs<OcSliderThumpSetRangeFn>(t, "mSetRange")(t, minimum, maximum) : 0;
}

std::int32_t ItemGetColor(OCHANDLE bar, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
  return GetRecordColor(itemRec(bar), red, green, blue);
}

std::int32_t ItemSetColor(OCHANDLE bar, std::int32_t red, std::int32_t green, std::int32_t blue) {
  return SetRecordColor(itemRec(bar), red, green, blue);
}

// A new bar: the range 0 ... 255, one thumb at 127, a pale yellow.
OCHANDLE ItemCreate(OCHANDLE cls) {
  ItemRecord initial{};
  initial.thumpClass = ocInitSliderThumpClass();
  initial.red = 255;
  initial.green = 255;
  initial.blue = 207;
  initial.thumpType = OC_TYPE_SLIDER_THUMP;
  initial.minimum = 0;
  initial.maximum = 255;
  OCHANDLE bar = ocCreate(cls, sizeof(ItemRecord), &initial);
  if (!bar) return nullptr;
  if (!ItemAddThump(bar, 127)) {
    // A bar without its first thumb is not handed out; mGetPos and mSetPos address thumb 0.
    ocDestroy(bar);
    return nullptr;
  }
  return bar;
}

// ---- the slider ----

std::int32_t SliderVerify(OCHANDLE o) { return ocGetType(o) == OC_TYPE_SLIDER ? 1 : 0; }

// A copy is not being dragged and keeps its bars in the source's order.
std::int32_t SliderNotify(OCHANDLE o, std::uint32_t code, OCPARAM) {
  SliderRecord* r = sliderRec(o);
  if (r && code == OCN_COPIED) {
    // The copied record still names a bar of the source slider, so the handle is dropped before
    // anyone can drag through the copy.
    r->activeBar = nullptr;
    vengine_classes::ReverseChildren(o);
  }
  return 0;
}

OCHANDLE barAt(OCHANDLE slider, std::int32_t bar) { return nthChild(slider, kItemName, bar); }

// The active bar while it is still a bar of this slider.
OCHANDLE activeBar(OCHANDLE slider, const SliderRecord* r) {
  // The stored handle may outlive its bar, so it is checked as an object first and asked for its
  // parent afterwards. A bar moved to another slider fails the parent test and also ends the drag.
  if (!r->activeBar || !ocIsObject(r->activeBar) || ocFindParent(r->activeBar) != slider) return nullptr;
  return r->activeBar;
}

// Builds a default bar through the bar class's mCreate and links it as the last child, so its
// index follows those of the existing bars.
std::int32_t SliderAdd(OCHANDLE slider) {
  if (!sliderRec(slider)) return 0;
  OCHANDLE cls = ocInitSliderItemClass();
  OCHANDLE bar = ocMethodAs<OcSliderItemCreateFn>(cls, "mCreate")(cls);
  if (!bar) return 0;
  if (!vengine_classes::AppendChild(slider, bar)) {
    // Not linked means not owned by the slider, so the new bar is destroyed here.
    ocDestroy(bar);
    return 0;
  }
  return 1;
}

OCHANDLE SliderCreate(OCHANDLE cls, std::int32_t barCount) {
  SliderRecord initial{};
  initial.activeBar = nullptr;
  initial.itemType = OC_TYPE_SLIDER_ITEM;
  initial.barHeight = 12;
  initial.margin = 5;
  initial.gap = 2;
  OCHANDLE slider = ocCreate(cls, sizeof(SliderRecord), &initial);
  if (!slider) return nullptr;
  // A barCount of zero or less runs no pass and yields a slider without bars, which mAdd can fill
  // later. If one bar fails, the whole slider is given up, so the caller gets the requested number
  // or null.
  for (std::int32_t i = 0; i < barCount; ++i) {
    if (!SliderAdd(slider)) {
      ocDestroy(slider);
      return nullptr;
    }
  }
  return slider;
}

// Like the other per-bar methods below, this checks the slider, resolves the bar index and
// forwards to the bar's method table. An index out of range gives 0.
std::int32_t SliderAddThump(OCHANDLE slider, std::int32_t bar, std::int32_t value) {
  OCHANDLE b = sliderRec(slider) ? barAt(slider, bar) : nullptr;
  return b ? ocMethodAs<OcSliderItemValueFn>(b, "mAddThump")(b, value) : 0;
}

std::int32_t SliderCountThump(OCHANDLE slider, std::int32_t bar) {
  OCHANDLE b = sliderRec(slider) ? barAt(slider, bar) : nullptr;
  return b ? ocMethodAs<OcSliderItemQueryFn>(b, "mCountThump")(b) : 0;
}

std::int32_t SliderCountItem(OCHANDLE slider) { return sliderRec(slider) ? countChildren(slider, kItemName) : 0; }

// The window x of a value of the bar's range (64-bit product).
std::int32_t positionOf(const SliderRecord* r, OCHANDLE bar, std::int32_t value) {
  std::int32_t minimum = 0, maximum = 0;
  ocMethodAs<OcSliderItemGetRangeFn>(bar, "mGetRange")(bar, &minimum, &maximum);
  // The span counts both ends, so 0 to 255 is 256 steps and each value owns an equal share of the
  // inner width. The 1 also keeps the divisor from being zero when both limits are equal.
  const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum + 1;
  const std::int64_t inner = static_cast<std::int64_t>(r->width) - 2 * r->margin;
  // With a window 266 wide the inner width is 256, and 127 on 0 to 255 lands at offset 256 * 127 /
  // 256 = 127, which is x + 5 + 127 in the window. At width 138 the inner width is 128 and the
  // offset is 63, the fraction being cut off.
  const std::int64_t offset = span > 0 ? inner * (static_cast<std::int64_t>(value) - minimum) / span : 0;
  return Saturate32(static_cast<std::int64_t>(r->x) + r->margin + offset);
}

// Returns a window pixel, not a value: the thumb's value goes through positionOf. SliderGetValue
// is the counterpart that returns the value itself.
std::int32_t SliderGetPosEx(OCHANDLE slider, std::int32_t bar, std::int32_t thumb) {
  const SliderRecord* r = sliderRec(slider);
  if (!r) return 0;
  ocSetError(slider, 0);
  OCHANDLE b = barAt(slider, bar);
  if (!b) return 0;
  return positionOf(r, b, ocMethodAs<OcSliderItemValueFn>(b, "mGetPosEx")(b, thumb));
}

std::int32_t SliderGetPos(OCHANDLE slider, std::int32_t bar) { return SliderGetPosEx(slider, bar, 0); }

std::int32_t SliderGetValue(OCHANDLE slider, std::int32_t bar, std::int32_t thumb) {
  if (!sliderRec(slider)) return 0;
  ocSetError(slider, 0);
  OCHANDLE b = barAt(slider, bar);
  return b ? ocMethodAs<OcSliderItemValueFn>(b, "mGetPosEx")(b, thumb) : 0;
}

// Bars are stacked by index from the window's top margin. The rectangle is worked out from the
// record on each call, so it follows mSetWindow at once. Output pointers may be null.
std::int32_t SliderGetItemRect(OCHANDLE slider, std::int32_t bar, std::int32_t* x, std::int32_t* y,
                               std::int32_t* width, std::int32_t* height) {
  const SliderRecord* r = sliderRec(slider);
  if (!r || !barAt(slider, bar)) return 0;
  if (x) *x = Saturate32(static_cast<std::int64_t>(r->x) + r->margin);
  if (y)
    *y = Saturate32(static_cast<std::int64_t>(r->y) + r->margin +
                  static_cast<std::int64_t>(bar) * (r->barHeight + r->gap));
  if (width) *width = Saturate32(static_cast<std::int64_t>(r->width) - 2 * r->margin);
  if (height) *height = r->barHeight;
  return 1;
}

// The first bar whose widened rectangle holds the point and one of whose
// thumbs lies within 2 pixels of it, the thumbs tried from the last.
std::int32_t SliderStartMove(OCHANDLE slider, std::int32_t px, std::int32_t py) {
  SliderRecord* r = sliderRec(slider);
  if (!r) return 0;
  // Cleared before the search, so a miss also ends an earlier drag. activeThumb keeps its old
  // index in that case.
  r->activeBar = nullptr;
  const std::int32_t bars = countChildren(slider, kItemName);
  for (std::int32_t i = 0; i < bars; ++i) {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    if (!SliderGetItemRect(slider, i, &x, &y, &w, &h)) continue;
    const std::int64_t p = px, q = py;
    // The 2 pixels of slack apply sideways, so that a thumb at the very edge of the bar can still
    // be caught. The sums are 64-bit because x may already be saturated at the int32 limit.
    if (p < static_cast<std::int64_t>(x) - 2 || p > static_cast<std::int64_t>(x) + w + 2) continue;
    // Both edges count as inside. Bar 0 at y = 15 covers 15 to 27 and bar 1 begins at 29, so the
    // gap keeps two bars from claiming one point.
    if (q < y || q > static_cast<std::int64_t>(y) + h) continue;
    OCHANDLE b = barAt(slider, i);
    // Counting down lets the thumb later in child order win where several stand on one spot.
    for (std::int32_t t = countChildren(b, kThumpName) - 1; t >= 0; --t) {
      const std::int32_t pos = positionOf(r, b, ocMethodAs<OcSliderItemValueFn>(b, "mGetPosEx")(b, t));
      if (std::abs(static_cast<std::int64_t>(pos) - p) <= 2) {
        // The bar is kept as a handle, not as an index, so adding or hiding other bars during the
        // drag does not redirect it.
        r->activeBar = b;
        r->activeThumb = t;
        return 1;
      }
    }
  }
  return 0;
}

// Ends the drag by dropping the bar. The thumb index stays readable through mGetActiveThump, and
// stopping without a running drag also returns 1.
std::int32_t SliderStopMove(OCHANDLE slider) {
  SliderRecord* r = sliderRec(slider);
  if (!r) return 0;
  r->activeBar = nullptr;
  return 1;
}

// Moves the active thumb to the value under x. A window 10 pixels wide or
// less maps no pixel to a value: nothing moves.
std::int32_t SliderMove(OCHANDLE slider, std::int32_t px) {
  SliderRecord* r = sliderRec(slider);
  if (!r) return 0;
  OCHANDLE b = activeBar(slider, r);
  if (!b) return 0;
  const std::int64_t inner = static_cast<std::int64_t>(r->width) - 2 * r->margin;
  // This also covers a slider whose window was never set: width 0 gives an inner width of -10.
  // Without the test an inner width of 0 would be a division by zero.
  if (inner <= 0) return 0;
  std::int32_t minimum = 0, maximum = 0;
  ocMethodAs<OcSliderItemGetRangeFn>(b, "mGetRange")(b, &minimum, &maximum);
  const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum + 1;
  const std::int64_t offset = static_cast<std::int64_t>(px) - r->x - r->margin;
  // The inverse of positionOf, using the same span and inner width. At window x = 0 and width 266,
  // pixel 132 gives offset 127 and value 127 * 256 / 256 = 127. A pixel outside the bar gives a
  // value beyond the range, which the bar's clamp brings back to the nearest limit.
  const std::int64_t value = minimum + offset * span / inner;
  // Saturated first because the wide result may not fit the int32 parameter; a plain cast could
  // wrap to the opposite end of the range.
  return ocMethodAs<OcSliderItemSetPosExFn>(b, "mSetPosEx")(b, r->activeThumb, Saturate32(value)) ? 1 : 0;
}

// Only stores the numbers. Pixel positions are derived from them on demand, so the thumbs' values
// survive a resize.
std::int32_t SliderSetWindow(OCHANDLE slider, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
  SliderRecord* r = sliderRec(slider);
  if (!r) return 0;
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  return 1;
}

// Turns the stored handle back into an index by walking the bars with the same filter as nthChild,
// so the result can be passed to the per-bar methods. -1 means no drag, or an active bar that is
// now hidden or disabled and has no index.
std::int32_t SliderGetActiveBar(OCHANDLE slider) {
  const SliderRecord* r = sliderRec(slider);
  OCHANDLE active = r ? activeBar(slider, r) : nullptr;
  if (!active) return -1;
  std::int32_t i = 0;
  for (OCHANDLE c = ocFind(slider, OCF_FIRST_CHILD, kAddressable); c; c = ocFind(c, OCF_NEXT, kAddressable)) {
    if (!vengine_classes::IsOfClass(c, kItemName)) continue;
    if (c == active) return i;
    ++i;
  }
  return -1;
}

// Does not test for a running drag: it returns the last picked index, or 0 before the first pick.
// Ask mGetActiveBar to learn whether a drag is on.
std::int32_t SliderGetActiveThump(OCHANDLE slider) {
  const SliderRecord* r = sliderRec(slider);
  return r ? r->activeThumb : 0;
}

// The value of the dragged thumb, not its pixel. 0 is returned without a drag too.
std::int32_t SliderGetActivePos(OCHANDLE slider) {
  const SliderRecord* r = sliderRec(slider);
  OCHANDLE b = r ? activeBar(slider, r) : nullptr;
  return b ? ocMethodAs<OcSliderItemValueFn>(b, "mGetPosEx")(b, r->activeThumb) : 0;
}

std::int32_t SliderGetRange(OCHANDLE slider, std::int32_t bar, std::int32_t* minimum, std::int32_t* maximum) {
  OCHANDLE b = sliderRec(slider) ? barAt(slider, bar) : nullptr;
  return b ? ocMethodAs<OcSliderItemGetRangeFn>(b, "mGetRange")(b, minimum, maximum) : 0;
}

std::int32_t SliderSetRange(OCHANDLE slider, std::int32_t bar, std::int32_t minimum, std::int32_t maximum) {
  OCHANDLE b = sliderRec(slider) ? barAt(slider, bar) : nullptr;
  return b && ocMethodAs<OcSliderItemSetRangeFn>(b, "mSetRange")(b, minimum, maximum) ? 1 : 0;
}

std::int32_t SliderSetThumpRange(OCHANDLE slider, std::int32_t bar, std::int32_t thumb, std::int32_t minimum,
                                 std::int32_t maximum) {
  OCHANDLE b = sliderRec(slider) ? barAt(slider, bar) : nullptr;
  if (b) ocMethodAs<OcSliderItemSetThumpRangeFn>(b, "mSetThumpRange")(b, thumb, minimum, maximum);
  // A fixed 0, matching what the thumb's mSetRange reports.
  return 0;
}

std::int32_t SliderSetThumpPos(OCHANDLE slider, std::int32_t bar, std::int32_t thumb, std::int32_t value) {
  OCHANDLE b = sliderRec(slider) ? barAt(slider, bar) : nullptr;
  return b && ocMethodAs<OcSliderItemSetPosExFn>(b, "mSetPosEx")(b, thumb, value) ? 1 : 0;
}

std::int32_t SliderGetBarColor(OCHANDLE slider, std::int32_t bar, std::uint8_t* red, std::uint8_t* green,
                               std::uint8_t* blue) {
  OCHANDLE b = sliderRec(slider) ? barAt(slider, bar) : nullptr;
  return b ? ocMethodAs<OcSliderItemGetColorFn>(b, "mGetColor")(b, red, green, blue) : 0;
}

std::int32_t SliderSetBarColor(OCHANDLE slider, std::int32_t bar, std::int32_t red, std::int32_t green,
                               std::int32_t blue) {
  OCHANDLE b = sliderRec(slider) ? barAt(slider, bar) : nullptr;
  // Only the low byte of a component is passed on, so 256 becomes 0 and -1 becomes 255.
  return b ? ocMethodAs<OcSliderItemSetColorFn>(b, "mSetColor")(b, red & 0xff, green & 0xff, blue & 0xff) : 0;
}

}  // namespace

// The row names are the strings that the ocMethodAs calls above look up, and each call names the
// function type it expects. A renamed row or a changed signature therefore has to be matched at
// those calls.
OCHANDLE ocInitSliderThumpClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", ThumpVerify), ocMethodRow("mNotify", IgnoreNotify),
      ocMethodRow("mCreate", ThumpCreate), ocMethodRow("mGetPos", ThumpGetPos),
      ocMethodRow("mSetPos", ThumpSetPos), ocMethodRow("mSetRange", ThumpSetRange),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kThumpName, OC_TYPE_SLIDER_THUMP, kMethods);
}

OCHANDLE ocInitSliderItemClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", ItemVerify),
      ocMethodRow("mNotify", ItemNotify),
      ocMethodRow("mCreate", ItemCreate),
      ocMethodRow("mAddThump", ItemAddThump),
      ocMethodRow("mCountThump", ItemCountThump),
      ocMethodRow("mGetPos", ItemGetPos),
      ocMethodRow("mSetPos", ItemSetPos),
      ocMethodRow("mGetPosEx", ItemGetPosEx),
      ocMethodRow("mSetPosEx", ItemSetPosEx),
      ocMethodRow("mGetRange", ItemGetRange),
      ocMethodRow("mSetRange", ItemSetRange),
      ocMethodRow("mSetThumpRange", ItemSetThumpRange),
      ocMethodRow("mGetColor", ItemGetColor),
      ocMethodRow("mSetColor", ItemSetColor),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kItemName, OC_TYPE_SLIDER_ITEM, kMethods);
}

// The slider's rows mostly take a bar index and end in the bar's rows, which in turn use the
// thumb's. A new per-thumb operation needs a row on each level it passes through.
OCHANDLE ocInitSliderClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", SliderVerify),
      ocMethodRow("mNotify", SliderNotify),
      ocMethodRow("mCreate", SliderCreate),
      ocMethodRow("mAdd", SliderAdd),
      ocMethodRow("mAddThump", SliderAddThump),
      ocMethodRow("mCountThump", SliderCountThump),
      ocMethodRow("mCountItem", SliderCountItem),
      ocMethodRow("mGetPos", SliderGetPos),
      ocMethodRow("mGetPosEx", SliderGetPosEx),
      ocMethodRow("mGetValue", SliderGetValue),
      ocMethodRow("mStartMove", SliderStartMove),
      ocMethodRow("mStopMove", SliderStopMove),
      ocMethodRow("mMove", SliderMove),
      ocMethodRow("mSetWindow", SliderSetWindow),
      ocMethodRow("mGetItemRect", SliderGetItemRect),
      ocMethodRow("mGetActiveBar", SliderGetActiveBar),
      ocMethodRow("mGetActiveThump", SliderGetActiveThump),
      ocMethodRow("mGetActivePos", SliderGetActivePos),
      ocMethodRow("mGetRange", SliderGetRange),
      ocMethodRow("mSetRange", SliderSetRange),
      ocMethodRow("mSetThumpRange", SliderSetThumpRange),
      ocMethodRow("mSetThumpPos", SliderSetThumpPos),
      ocMethodRow("mGetBarColor", SliderGetBarColor),
      ocMethodRow("mSetBarColor", SliderSetBarColor),
      ocMethodEnd(),
  };
  // The bar and thumb classes are registered with the slider's.
  ocInitSliderItemClass();
  ocInitSliderThumpClass();
  return vengine_classes::RegisterClass(kSliderName, OC_TYPE_SLIDER, kMethods);
}
