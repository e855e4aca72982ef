// ocGraphClass, ocGraphDataClass and ocGuidesClass: the graph model, its
// sample sets and its guide lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "child_order.h"
#include "class_table.h"
#include "model_common.h"
#include "vengine_graph.h"

namespace {

using vengine_classes::GetRecordColor;
using vengine_classes::IgnoreNotify;
using vengine_classes::RecordOf;
using vengine_classes::Saturate32;
using vengine_classes::SetRecordColor;

// These names serve both to register the classes and to recognise their objects, so both uses must
// keep the same string.
constexpr const char* kGraphName = "ocGraphClass";
constexpr const char* kDataName = "ocGraphDataClass";
constexpr const char* kGuidesName = "ocGuidesClass";

// Data sets and guides are found among all children, whatever their state.
constexpr std::uint32_t kAllChildren = vengine_classes::kEveryChild;

// Plain data with no handles: sets and guides are children of the graph object, not fields.
struct GraphRecord {
  std::int32_t margin;  // 5
  std::int32_t barHeight, gap;  // the slider's other layout constants (12, 2), unused here
  // The outer window in device units; drawing happens inside it by the margin on all four sides.
  std::int32_t x, y, width, height;
  // Both ends belong to the range, so 0 and 255 span 256 positions.
  std::int32_t low, high;  // the guide range
  COLORREF background;
};

// A data set's record: this header, then count samples.
struct DataRecord {
  // Kept in step with the samples by recomputeRange, which must follow every change to them.
  std::int32_t minimum, maximum;
  std::uint8_t red, green, blue;
  // Fixed at creation, at least 1, and the size of the sample block behind the header.
  std::int32_t count;
  // Affects only whether the curve is drawn; a hidden set still counts for the vertical scale.
  std::int32_t shown;
};

struct GuideRecord {
  // In units of the graph's guide range, not in pixels; GraphDraw does the scaling.
  std::int32_t position;
  std::int32_t vertical;
};

// These three give null for an object of another class, and the methods check for it before
// reading the record.
GraphRecord* graphRec(OCHANDLE o) { return RecordOf<GraphRecord>(o, kGraphName); }
DataRecord* dataRec(OCHANDLE o) { return RecordOf<DataRecord>(o, kDataName); }
GuideRecord* guideRec(OCHANDLE o) { return RecordOf<GuideRecord>(o, kGuidesName); }

// The samples start right behind the header in the same block, so they need no separate allocation
// and go away with the object. A pointer from here is valid only as long as the record is.
std::int32_t* samplesOf(DataRecord* r) {
  return reinterpret_cast<std::int32_t*>(reinterpret_cast<unsigned char*>(r) + sizeof(DataRecord));
}

// ---- guides ----

std::int32_t GuidesVerify(OCHANDLE o) { return ocGetType(o) == OC_TYPE_GUIDES ? 1 : 0; }

OCHANDLE GuidesCreate(OCHANDLE cls, std::int32_t position, std::int32_t vertical) {
  const GuideRecord initial{position, vertical};
  return ocCreate(cls, sizeof(GuideRecord), &initial);
}

// A 0 can be a real position or mean that the object is no guide.
std::int32_t GuidesGetPos(OCHANDLE o) {
  const GuideRecord* r = guideRec(o);
  return r ? r->position : 0;
}

std::int32_t GuidesIsVert(OCHANDLE o) {
  const GuideRecord* r = guideRec(o);
  return r ? r->vertical : 0;
}

// ---- data sets ----

std::int32_t DataVerify(OCHANDLE o) { return ocGetType(o) == OC_TYPE_GRAPH_DATA ? 1 : 0; }

// Needs at least one sample: with none, both iterators would be the end and reading them would run
// past the block. DataCreate ensures this by refusing counts below 1.
void recomputeRange(DataRecord* r) {
  const std::int32_t* s = samplesOf(r);
  const auto [lo, hi] = std::minmax_element(s, s + r->count);
  r->minimum = *lo;
  r->maximum = *hi;
}

OCHANDLE DataCreate(OCHANDLE cls, std::int32_t count, const std::int32_t* samples) {
  if (count <= 0) return nullptr;
  const std::size_t size = sizeof(DataRecord) + static_cast<std::size_t>(count) * sizeof(std::int32_t);
  OCHANDLE data = ocCreate(cls, size, nullptr);
  if (!data) return nullptr;
  auto* r = static_cast<DataRecord*>(ocGetData(data));
  // Clears header and samples together: the colour starts black, and without given samples the set
  // is all zeros, with minimum and maximum 0.
  std::memset(static_cast<void*>(r), 0, size);
  r->count = count;
  r->shown = 1;
  if (samples) std::memcpy(samplesOf(r), samples, static_cast<std::size_t>(count) * sizeof(std::int32_t));
  // Has to come after the copy, since it reads the samples just stored.
  recomputeRange(r);
  return data;
}

std::int32_t DataGetValue(OCHANDLE o, std::int32_t index) {
  DataRecord* r = dataRec(o);
  if (!r) return 0;
  if (index < 0 || index >= r->count) {
    // A sample may itself be 0, so the error code is what tells a bad index from a real value; a
    // good read resets it.
    ocSetError(o, OC_GRAPH_BAD_INDEX);
    return 0;
  }
  ocSetError(o, 0);
  return samplesOf(r)[index];
}

std::int32_t DataGetCount(OCHANDLE o) {
  const DataRecord* r = dataRec(o);
  return r ? r->count : 0;
}

// The width of the samples' range, maximum - minimum + 1 (saturated).
std::int32_t DataGetRange(OCHANDLE o, std::int32_t* minimum, std::int32_t* maximum) {
  const DataRecord* r = dataRec(o);
  if (!r) return 0;
  if (minimum) *minimum = r->minimum;
  if (maximum) *maximum = r->maximum;
  // Computed in 64 bits because the full 32-bit range has 4294967296 values, which saturates to
  // 2147483647. Samples from 10 to 20 give 11.
  return Saturate32(static_cast<std::int64_t>(r->maximum) - r->minimum + 1);
}

std::int32_t DataReplace(OCHANDLE o, const std::int32_t* samples) {
  DataRecord* r = dataRec(o);
  if (!r || !samples) return 0;
  // Reads exactly count values from the caller, so a shorter array would be overrun; the number of
  // samples cannot change here.
  std::memcpy(samplesOf(r), samples, static_cast<std::size_t>(r->count) * sizeof(std::int32_t));
  recomputeRange(r);
  return 1;
}

std::int32_t DataGetColor(OCHANDLE o, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
  return GetRecordColor(dataRec(o), red, green, blue);
}

std::int32_t DataSetColor(OCHANDLE o, std::int32_t red, std::int32_t green, std::int32_t blue) {
  return SetRecordColor(dataRec(o), red, green, blue);
}

// A negative flag asks for the shown flag; any other sets it.
std::int32_t DataShow(OCHANDLE o, std::int32_t flag) {
  DataRecord* r = dataRec(o);
  if (!r) return 0;
  // With -1 the answer is the flag itself; when setting, it is 1 even if the set was just hidden.
  if (flag < 0) return r->shown;
  r->shown = flag != 0 ? 1 : 0;
  return 1;
}

// ---- the graph ----

std::int32_t GraphVerify(OCHANDLE o) { return ocGetType(o) == OC_TYPE_GRAPH ? 1 : 0; }

// A copy keeps its data sets and guides in the source's order.
std::int32_t GraphNotify(OCHANDLE o, std::uint32_t code, OCPARAM) {
  // Sets are addressed by their place among the data children, so without this the numbers in a
  // copy would run backwards: set 0 would be the source's last.
  if (code == OCN_COPIED && graphRec(o)) vengine_classes::ReverseChildren(o);
  return 0;
}

// The window is empty until mSetWindow; the default guide range 0 to 255 matches 256 positions.
OCHANDLE GraphCreate(OCHANDLE cls) {
  GraphRecord initial{};
  initial.margin = 5;
  initial.barHeight = 12;
  initial.gap = 2;
  initial.low = 0;
  initial.high = 255;
  initial.background = RGB(255, 255, 255);
  return ocCreate(cls, sizeof(GraphRecord), &initial);
}

template <class F>
void forEachChild(OCHANDLE graph, const char* className, F f) {
  for (OCHANDLE c = ocFind(graph, OCF_FIRST_CHILD, kAllChildren); c;) {
    // The next sibling is fetched before the call, so the callback may destroy the child it is
    // given, as GraphClearGuides does. It must not destroy that sibling.
    OCHANDLE next = ocFind(c, OCF_NEXT, kAllChildren);
    if (vengine_classes::IsOfClass(c, className)) f(c);
    c = next;
  }
}

// Only data sets count, so guides in between do not shift the numbers: with children guide, set,
// set, index 1 finds the third child. The walk goes on after the hit, but found keeps the first
// match.
OCHANDLE dataAt(OCHANDLE graph, std::int32_t index) {
  if (index < 0) return nullptr;
  OCHANDLE found = nullptr;
  forEachChild(graph, kDataName, [&](OCHANDLE c) {
    if (!found && index-- == 0) found = c;
  });
  return found;
}

// Only stores the window; nothing is redrawn until mDraw, and sizes are taken unchecked.
std::int32_t GraphSetWindow(OCHANDLE graph, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height) {
  GraphRecord* r = graphRec(graph);
  if (!r) return 0;
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  return 1;
}

// Takes over the new child: if it cannot be linked it is destroyed here, as nobody else holds it.
// A null child, from a failed creation, just answers 0.
std::int32_t linkChild(OCHANDLE graph, OCHANDLE child) {
  if (!child) return 0;
  if (!vengine_classes::AppendChild(graph, child)) {
    ocDestroy(child);
    return 0;
  }
  return 1;
}

std::int32_t GraphAddGuides(OCHANDLE graph, std::int32_t position, std::int32_t vertical) {
  if (!graphRec(graph)) return 0;
  OCHANDLE cls = ocInitGuidesClass();
  return linkChild(graph, ocMethodAs<OcGuidesCreateFn>(cls, "mCreate")(cls, position, vertical));
}

std::int32_t GraphClearGuides(OCHANDLE graph) {
  if (!graphRec(graph)) return 0;
  forEachChild(graph, kGuidesName, [](OCHANDLE c) { ocDestroy(c); });
  return 1;
}

// The new set goes behind the existing ones and so gets the next number. A count below 1 makes the
// creation fail and the answer 0.
std::int32_t GraphAddData(OCHANDLE graph, std::int32_t count, const std::int32_t* samples) {
  if (!graphRec(graph)) return 0;
  OCHANDLE cls = ocInitGraphDataClass();
  return linkChild(graph, ocMethodAs<OcGraphDataCreateFn>(cls, "mCreate")(cls, count, samples));
}

std::int32_t GraphSetDataColor(OCHANDLE graph, std::int32_t set, std::int32_t red, std::int32_t green,
                               std::int32_t blue) {
  OCHANDLE d = graphRec(graph) ? dataAt(graph, set) : nullptr;
  // Components wrap to their low byte and are not clamped: 300 becomes 44 and -1 becomes 255.
  return d ? ocMethodAs<OcGraphDataSetColorFn>(d, "mSetColor")(d, red & 0xff, green & 0xff, blue & 0xff) : 0;
}

// Any range is stored; "mDraw" leaves the guides out while it is empty.
std::int32_t GraphSetRange(OCHANDLE graph, std::int32_t low, std::int32_t high) {
  GraphRecord* r = graphRec(graph);
  if (r) {
    r->low = low;
    r->high = high;
  }
  return 0;
}

std::int32_t GraphReplaceData(OCHANDLE graph, std::int32_t set, const std::int32_t* samples) {
  OCHANDLE d = graphRec(graph) ? dataAt(graph, set) : nullptr;
  // The array must hold as many samples as the set was created with.
  return d && ocMethodAs<OcGraphDataReplaceFn>(d, "mReplace")(d, samples) ? 1 : 0;
}

std::int32_t GraphShowData(OCHANDLE graph, std::int32_t set, std::int32_t flag) {
  OCHANDLE d = graphRec(graph) ? dataAt(graph, set) : nullptr;
  // A negative flag passes through as a query; 0 then means either hidden or no such set.
  return d ? ocMethodAs<OcGraphDataShowFn>(d, "mShowData")(d, flag) : 0;
}

std::int32_t GraphGetValue(OCHANDLE graph, std::int32_t set, std::int32_t index) {
  OCHANDLE d = graphRec(graph) ? dataAt(graph, set) : nullptr;
  // For a bad index the error is set on the data object, not on the graph; a missing set answers 0
  // without setting one.
  return d ? ocMethodAs<OcGraphDataGetValueFn>(d, "mGetValue")(d, index) : 0;
}

// Draws the sunken frame, its white inside, each shown curve and the
// vertical guides; the clip stays narrowed to the inside.
std::int32_t GraphDraw(OCHANDLE graph, HDC dc) {
  const GraphRecord* g = graphRec(graph);
  if (!g) return 0;
  // Sums are made in 64 bits and then clamped, so extreme windows do not overflow. With x 10,
  // width 200 and margin 5, the sides are 15 and 205.
  RECT inside{Saturate32(static_cast<std::int64_t>(g->x) + g->margin),
              Saturate32(static_cast<std::int64_t>(g->y) + g->margin),
              Saturate32(static_cast<std::int64_t>(g->x) + g->width - g->margin),
              Saturate32(static_cast<std::int64_t>(g->y) + g->height - g->margin)};
  // BF_ADJUST shrinks the rectangle to the area within the edge, so the fill, the clip and the
  // scaling below must use it after this call.
  DrawEdge(dc, &inside, EDGE_SUNKEN, BF_RECT | BF_SOFT | BF_ADJUST);
  HBRUSH background = CreateSolidBrush(g->background);
  FillRect(dc, &inside, background);
  DeleteObject(background);
  // A caller that draws elsewhere on the same device context afterwards has to save and restore
  // its state around mDraw.
  IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);

  const std::int64_t left = inside.left, top = inside.top;
  const std::int64_t columns = static_cast<std::int64_t>(inside.right) - inside.left;
  const std::int64_t rows = static_cast<std::int64_t>(inside.bottom) - inside.top;

  // The value range spans every set, shown or not.
  bool any = false;
  std::int64_t smallest = 0, largest = 0;
  forEachChild(graph, kDataName, [&](OCHANDLE c) {
    const DataRecord* d = dataRec(c);
    // The first set seeds both limits; starting from 0 would stretch the scale for data far from
    // zero.
    smallest = any ? std::min<std::int64_t>(smallest, d->minimum) : d->minimum;
    largest = any ? std::max<std::int64_t>(largest, d->maximum) : d->maximum;
    any = true;
  });
  // At least 1 even when all samples are equal, so the division by it below is defined.
  const std::int64_t range = largest - smallest + 1;

  if (any && columns > 0) {
    forEachChild(graph, kDataName, [&](OCHANDLE c) {
      DataRecord* d = dataRec(c);
      // Skipped here but counted in the scale above, so hiding one curve does not move the others.
      if (!d->shown) return;
      HPEN pen = CreatePen(PS_SOLID, 0, RGB(d->red, d->green, d->blue));
      HGDIOBJ old = SelectObject(dc, pen);
      const std::int32_t* samples = samplesOf(d);
      for (std::int64_t col = 0; col < columns; ++col) {
        // Spreads the samples over the width; the index stays below count because col is below
        // columns. With 10 samples on 100 columns, column 25 shows sample 2 and column 99 sample
        // 9. With 5 columns, only samples 0, 2, 4, 6 and 8 are seen.
        const std::int64_t v = samples[d->count * col / columns];
        // Rows count downwards, so the value is subtracted from the height and the smallest lands
        // on the bottom row. With 100 rows and values 0 to 255, 0 gives row 99, 128 gives 49 and
        // 255 gives 0.
        const std::int64_t row = rows - (v - smallest) * rows / range - 1;
        const int px = Saturate32(left + col), py = Saturate32(top + row);
        if (col == 0)
          MoveToEx(dc, px, py, nullptr);
        else
          LineTo(dc, px, py);
      }
      // The old pen goes back first, since GDI cannot properly delete a pen that is still
      // selected.
      SelectObject(dc, old);
      DeleteObject(pen);
    });
  }

  // A range with high below low gives 0 or less and is skipped, which also keeps the division
  // below from meeting zero.
  const std::int64_t span = static_cast<std::int64_t>(g->high) - g->low + 1;
  if (span > 0) {
    HPEN grey = CreatePen(PS_SOLID, 0, RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, grey);
    forEachChild(graph, kGuidesName, [&](OCHANDLE c) {
      const GuideRecord* guide = guideRec(c);
      // Horizontal guides are stored and can be queried, but not drawn.
      if (!guide->vertical) return;
      // Picks the last column belonging to the position. With range 0 to 255 on 512 columns,
      // position 0 gives 511 / 256 = 1 and position 255 gives 511, the last column. Positions
      // outside the range fall outside the clip.
      const std::int64_t x = ((static_cast<std::int64_t>(guide->position) - g->low + 1) * columns - 1) / span;
      MoveToEx(dc, Saturate32(left + x), inside.top, nullptr);
      // LineTo leaves out its end point, so ending at the bottom edge still covers the last row
      // inside.
      LineTo(dc, Saturate32(left + x), inside.bottom);
    });
    SelectObject(dc, old);
    DeleteObject(grey);
  }
  return 1;
}

}  // namespace

OCHANDLE ocInitGuidesClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", GuidesVerify), ocMethodRow("mNotify", IgnoreNotify),
      ocMethodRow("mCreate", GuidesCreate), ocMethodRow("mGetPos", GuidesGetPos),
      ocMethodRow("mIsVert", GuidesIsVert), ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kGuidesName, OC_TYPE_GUIDES, kMethods);
}

OCHANDLE ocInitGraphDataClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", DataVerify),     ocMethodRow("mNotify", IgnoreNotify),
      ocMethodRow("mCreate", DataCreate),     ocMethodRow("mGetValue", DataGetValue),
      ocMethodRow("mGetCount", DataGetCount), ocMethodRow("mGetRange", DataGetRange),
      ocMethodRow("mReplace", DataReplace),   ocMethodRow("mGetColor", DataGetColor),
      ocMethodRow("mSetColor", DataSetColor), ocMethodRow("mShowData", DataShow),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kDataName, OC_TYPE_GRAPH_DATA, kMethods);
}

OCHANDLE ocInitGraphClass() {
  // mShowData and mGetValue also exist in the data class with other parameters: here a set number
  // comes before the rest. A method must be looked up on the object it will be called with.
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", GraphVerify),
      ocMethodRow("mNotify", GraphNotify),
      ocMethodRow("mCreate", GraphCreate),
      ocMethodRow("mDraw", GraphDraw),
      ocMethodRow("mSetWindow", GraphSetWindow),
      ocMethodRow("mAddGuides", GraphAddGuides),
      ocMethodRow("mClearGuides", GraphClearGuides),
      ocMethodRow("mAddData", GraphAddData),
      ocMethodRow("mSetDataColor", GraphSetDataColor),
      ocMethodRow("mSetRange", GraphSetRange),
      ocMethodRow("mReplaceData", GraphReplaceData),
      ocMethodRow("mShowData", GraphShowData),
      ocMethodRow("mGetValue", GraphGetValue),
      ocMethodEnd(),
  };
  // The data and guide classes are registered with the graph's.
  ocInitGraphDataClass();
  ocInitGuidesClass();
  return vengine_classes::RegisterClass(kGraphName, OC_TYPE_GRAPH, kMethods);
}
