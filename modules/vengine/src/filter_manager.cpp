// ocFilterManagerClass: keeps the chain of colour filters as its children and
// runs lines and palettes through it. The chain is rebuilt whenever a child is
// linked, unlinked, enabled or disabled; a child that leaves is hidden first,
// so it stays out of the chain when it is linked again until it is shown.
#include <cstring>

#include "child_order.h"
#include "class_table.h"
#include "filter_internal.h"
#include "pf/gdi.h"

namespace {

using vengine_classes::kEveryChild;
using vengine_filters::ManagerRecord;

// Both flags are needed: a child that is only enabled, or only visible, is stepped over when the
// chain is walked.
constexpr std::uint32_t kInChain = OCF_ENABLED | OCF_VISIBLE;
constexpr UINT kDefaultBeep = 0;  // MB_OK: the default system sound

// Type and block size are tested before the cast, so a foreign object gives null; the methods
// below turn that into their failure answer instead of touching its data.
ManagerRecord* Rec(OCHANDLE manager) {
  if (ocGetType(manager) != OC_TYPE_FILTER_MANAGER || ocGetDataSize(manager) < sizeof(ManagerRecord)) return nullptr;
  return static_cast<ManagerRecord*>(ocGetData(manager));
}

// The manager keeps just the head of the chain; the other links live in the filters, each told its
// successor here. The head's methods are looked up once per rebuild, so a line costs one indirect
// call and no lookup by name. Any change to the children or their flags must end here, or first
// and these pointers go stale.
void Rebuild(OCHANDLE manager, ManagerRecord* r) {
  OCHANDLE first = ocFind(manager, OCF_FIRST_CHILD, kInChain);
  r->first = first;
  if (first) {
    r->process = ocMethodAs<OcFilterProcessFn>(first, "mProcessData");
    r->setFormat = ocMethodAs<OcFilterSetFormatFn>(first, "mSetFormat");
    r->start = ocMethodAs<OcFilterStartFn>(first, "mStart");
    r->stop = ocMethodAs<OcFilterStopFn>(first, "mStop");
    r->prePalette = ocMethodAs<OcFilterPaletteFn>(first, "mPrePalette");
    r->subPalette = ocMethodAs<OcFilterPaletteFn>(first, "mSubPalette");
  } else {
    // Cleared along with first, so nothing of a former head remains; callers test first before
    // using any of these pointers.
    r->process = nullptr;
    r->setFormat = nullptr;
    r->start = nullptr;
    r->stop = nullptr;
    r->prePalette = nullptr;
    r->subPalette = nullptr;
  }
  for (OCHANDLE f = first; f;) {
    OCHANDLE next = ocFind(f, OCF_NEXT, kInChain);
    // The last filter is told null, which ends the chain. With children A, B (hidden) and C, A is
    // told C and C is told null; B gets no notice.
    ocNotify(f, OCN_FILTER_NEXT, reinterpret_cast<OCPARAM>(next));
    f = next;
  }
}

// The line copied unchanged when the chain is empty.
std::int32_t PassThrough(const ManagerRecord* r, std::int32_t first, std::int32_t count, const std::uint8_t* source,
                         std::uint8_t* destination) {
  // Bad arguments copy nothing but still answer 1, as does an unknown format below.
  if (!source || !destination || first < 0 || count <= 0) return 1;
  std::size_t bytes = 0, offset = 0;
  switch (r->format) {
    case OC_FILTER_FORMAT_8BIT: bytes = 1; break;
    case OC_FILTER_FORMAT_24BIT: bytes = 3; break;
    case OC_FILTER_FORMAT_32BIT: bytes = 4; break;
    // Rounded up to whole bytes: 10 pixels copy (10 + 7) / 8 = 2 bytes.
    case OC_FILTER_FORMAT_1BIT:
      // Whole bytes from the start of the line, whatever the first pixel.
      std::memmove(destination, source, (static_cast<std::size_t>(count) + 7) / 8);
      return 1;
    default: return 1;
  }
  // The offset applies to both buffers, which therefore point to the start of a line, not to the
  // first pixel. In 24 bits, first 10 and count 5 copy 15 bytes from offset 30. The move also
  // allows source and destination to be the same line.
  offset = bytes * static_cast<std::size_t>(first);
  std::memmove(destination + offset, source + offset, bytes * static_cast<std::size_t>(count));
  return 1;
}

std::int32_t Stop(OCHANDLE manager);

std::int32_t Notify(OCHANDLE manager, std::uint32_t code, OCPARAM param) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 1;
  switch (code) {
    // The answer is ignored, because Stop gives 0 when no pass was running.
    case OCN_DESTROYING: Stop(manager); break;
    case OCN_CHILD_LINKED:
    case OCN_CHILD_ENABLED:
    case OCN_CHILD_DISABLED:
      // While children are being reordered, a rebuild per link would work on a half-ordered list;
      // the OCN_COPIED case does one rebuild at the end.
      if (!r->relinking) Rebuild(manager, r);
      break;
    case OCN_CHILD_UNLINKED:
      if (!r->relinking) {
        // The parameter is the child that left. During relinking this must not run, or the
        // reordered filters would be hidden and drop out of the chain.
        ocHide(reinterpret_cast<OCHANDLE>(param), 1);
        Rebuild(manager, r);
      }
      break;
    case OCN_COPIED:
      // The byte copy took the source's pass state: the copy starts idle,
      // with its children in the source's order and a chain of its own.
      r->startCount = 0;
      r->width = 0;
      r->relinking = 1;
      vengine_classes::ReverseChildren(manager);
      r->relinking = 0;
      // Until this call, first and the method pointers still hold the source manager's values. It
      // comes after relinking is cleared and the order is final.
      Rebuild(manager, r);
      break;
    default: break;
  }
  return 1;
}

std::int32_t Verify(OCHANDLE manager) { return ocGetType(manager) == OC_TYPE_FILTER_MANAGER ? 1 : 0; }

// Formats 1, 2 and 3 are stored as 8-bit and 6 as 32-bit; other values are kept as given. The
// zeroed record means an empty chain and no running pass.
OCHANDLE Create(OCHANDLE cls, std::int32_t format) {
  ManagerRecord init{};
  if (format == 1 || format == 2 || format == 3)
    format = OC_FILTER_FORMAT_8BIT;
  else if (format == 6)
    format = OC_FILTER_FORMAT_32BIT;
  init.format = format;
  return ocCreate(cls, sizeof init, &init);
}

// The filter is created but not linked here; mAdd or mSet puts it among the children. The ID marks
// it as one made from a stock name.
OCHANDLE CreateStock(OCHANDLE manager, const char* stockName) {
  if (!Rec(manager) || !stockName) return nullptr;
  OCHANDLE cls = vengine_filters::StockFilterClass(stockName);
  if (!cls) return nullptr;
  OCHANDLE filter = ocMethodAs<OcFilterCreateFn>(cls, "mCreate")(cls);
  if (filter) ocSetID(filter, OC_ID_STOCK_FILTER);
  return filter;
}

// Sends the stored format to the head again without starting a pass; an empty chain also counts as
// success.
std::int32_t Update(OCHANDLE manager) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  if (r->first) r->setFormat(r->first, r->format);
  return 1;
}

// No rebuild here: it follows from the manager's OCN_CHILD_LINKED notification.
std::int32_t Add(OCHANDLE manager, OCHANDLE filter) {
  if (!Rec(manager)) return 0;
  return vengine_classes::AppendChild(manager, filter);
}

// Counts hidden and disabled children too, so an index is a place among the children and not in
// the chain. Past the end it gives null.
OCHANDLE ChildAt(OCHANDLE manager, std::int32_t index) {
  if (index < 0) return nullptr;
  OCHANDLE c = ocFind(manager, OCF_FIRST_CHILD, kEveryChild);
  for (; c && index > 0; --index) c = ocFind(c, OCF_NEXT, kEveryChild);
  return c;
}

std::int32_t Set(OCHANDLE manager, OCHANDLE filter, std::int32_t position) {
  if (!Rec(manager)) return 0;
  OCHANDLE firstChild = ocFind(manager, OCF_FIRST_CHILD, kEveryChild);
  if (position == 0 || !firstChild) return ocLinkAsChild(manager, filter);
  OCHANDLE anchor = firstChild;
  if (position > 0) {
    // The walk stops at the last child, so a large position links behind it. With children A, B
    // and C, position 1 makes B the anchor and position 9 makes it C.
    for (std::int32_t i = 0; i < position; ++i) {
      OCHANDLE next = ocFind(anchor, OCF_NEXT, kEveryChild);
      if (!next) break;
      anchor = next;
    }
  }
  return ocLinkAsNext(anchor, filter);
}

std::int32_t Delete(OCHANDLE manager, OCHANDLE filter) {
  // The parent test keeps a filter belonging to another manager, or to none, from being destroyed
  // through this one.
  if (!Rec(manager) || !filter || ocFind(filter, OCF_PARENT, kEveryChild) != manager) return 0;
  return ocDestroy(filter) ? 1 : 0;
}

OCHANDLE Get(OCHANDLE manager, std::int32_t index) { return Rec(manager) ? ChildAt(manager, index) : nullptr; }

std::int32_t GetOutBpp(OCHANDLE manager) {
  ManagerRecord* r = Rec(manager);
  if (!r || !r->first) return 0;
  // The depth of the chain's result is that of its last active filter; an empty chain has answered
  // 0 above.
  OCHANDLE last = ocFind(r->first, OCF_LAST, kInChain);
  return ocMethodAs<OcFilterGetOutBppFn>(last, "mGetOutBpp")(last);
}

std::int32_t Start(OCHANDLE manager, std::int32_t width) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  if (width <= 0) {
    MessageBeep(kDefaultBeep);
    return 0;
  }
  // Passes do not nest: a second start before mStop is refused and leaves the running pass as it
  // is.
  if (r->startCount != 0) return 0;
  r->startCount = 1;
  if (r->first) {
    // The format goes first, so the head knows it when its start method runs.
    r->setFormat(r->first, r->format);
    r->start(r->first, width);
  }
  r->width = width;
  return 1;
}

std::int32_t Stop(OCHANDLE manager) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  // A running pass goes from 1 to 0 and answers 1. Without one the count reaches -1, is put back
  // to 0 and the answer is 0; the head is told to stop in both cases.
  --r->startCount;
  if (r->first) r->stop(r->first);
  r->width = 0;
  if (r->startCount == 0) return 1;
  r->startCount = 0;
  return 0;
}

std::int32_t Process(OCHANDLE manager, std::int32_t first, std::int32_t count, std::uint8_t* source,
                     std::uint8_t* destination) {
  ManagerRecord* r = Rec(manager);
  if (!r) return 0;
  // Just the head is called, and its answer is passed on; the chain goes on through the links
  // given out in Rebuild.
  if (r->first) return r->process(r->first, first, count, source, destination);
  return PassThrough(r, first, count, source, destination);
}

// Answers 1 in every case; with no filter or no palette the entries stay as they are.
std::int32_t PrePalette(OCHANDLE manager, std::uint8_t* palette) {
  ManagerRecord* r = Rec(manager);
  if (r && r->first && palette) r->prePalette(r->first, palette);
  return 1;
}

std::int32_t SubPalette(OCHANDLE manager, std::uint8_t* palette) {
  ManagerRecord* r = Rec(manager);
  if (r && r->first && palette) r->subPalette(r->first, palette);
  return 1;
}

}  // namespace

OCHANDLE ocInitFilterManagerClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mVerify", &Verify),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mCreateStock", &CreateStock),
      ocMethodRow("mUpdate", &Update),
      ocMethodRow("mAdd", &Add),
      ocMethodRow("mSet", &Set),
      ocMethodRow("mDelete", &Delete),
      ocMethodRow("mGet", &Get),
      ocMethodRow("mGetOutBpp", &GetOutBpp),
      ocMethodRow("mStart", &Start),
      ocMethodRow("mStop", &Stop),
      ocMethodRow("mProcess", &Process),
      ocMethodRow("mPrePalette", &PrePalette),
      ocMethodRow("mSubPalette", &SubPalette),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(OC_FILTER_MANAGER_CLASS, OC_TYPE_FILTER_MANAGER, kMethods);
}
