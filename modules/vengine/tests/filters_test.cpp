// The filter manager and its chain (order, positions, enable, hide, destroy,
// passes, formats) with a made-up chain filter that logs what reaches it,
// and the stock filters on lines and palettes through a manager.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "class_table.h"
#include "filter_internal.h"
#include "huekit_colorhist.h"
#include "pf/debug_output.h"
#include "vengine_convert.h"
#include "vengine_filters.h"
#include "vengine_store.h"

namespace {

using Line = std::vector<std::uint8_t>;
using Palette = std::array<std::uint8_t, 1024>;

// Builds filter managers, hangs filters under them as children and sends lines and palettes
// through the resulting chain. The short wrappers look each method up by name on the handle they
// are given. A pass runs from Start, which sends the line format down the chain, through palette
// and Process calls to Stop. The made-up filters write to one shared log, which a test clears
// before it reads it, while the stock filters are judged by the bytes they leave. Later tests copy
// managers and filters and destroy source and copy in either order.
OCHANDLE NewManager(std::int32_t format) {
  OCHANDLE cls = ocInitFilterManagerClass();
  return ocMethodAs<OcFilterManagerCreateFn>(cls, "mCreate")(cls, format);
}
// A manager that works on exactly this line format. Creation turns 24-bit
// lines into 32-bit ones and 1-bit lines into 8-bit ones, so 24- and 1-bit
// lines reach a chain only inside it (behind a filter that changes the
// depth); the record is set as such a place sees it.
OCHANDLE ManagerOn(std::int32_t format) {
  OCHANDLE m = NewManager(OC_FILTER_FORMAT_8BIT);
  // Writes straight into the manager's own record. Had 24 bits been given to mCreate, the manager
  // would work on 32-bit lines and step four bytes a pixel over the three-byte pixels of the test
  // lines.
  static_cast<vengine_filters::ManagerRecord*>(ocGetData(m))->format = format;
  return m;
}
// The filter comes back without a parent, so the caller has to add it to a manager or put it into
// an Owned. An unknown name gives null.
OCHANDLE Stock(OCHANDLE manager, const char* name) {
  return ocMethodAs<OcFilterCreateStockFn>(manager, "mCreateStock")(manager, name);
}
std::int32_t Add(OCHANDLE manager, OCHANDLE filter) {
  return ocMethodAs<OcFilterAddFn>(manager, "mAdd")(manager, filter);
}
std::int32_t SetAt(OCHANDLE manager, OCHANDLE filter, std::int32_t position) {
  return ocMethodAs<OcFilterSetFn>(manager, "mSet")(manager, filter, position);
}
// The index counts children rather than links of the chain, so disabled and hidden filters keep
// their index. Past the last child, and for a negative index, the answer is null.
OCHANDLE Get(OCHANDLE manager, std::int32_t index) {
  return ocMethodAs<OcFilterGetFn>(manager, "mGet")(manager, index);
}
std::int32_t Start(OCHANDLE manager, std::int32_t width) {
  return ocMethodAs<OcFilterStartFn>(manager, "mStart")(manager, width);
}
std::int32_t Stop(OCHANDLE manager) { return ocMethodAs<OcFilterStopFn>(manager, "mStop")(manager); }
// Works on a manager and on a single filter, since both have an "mGetOutBpp". A manager answers
// with the depth of the last filter in its chain, or 0 without one.
std::int32_t OutBpp(OCHANDLE object) { return ocMethodAs<OcFilterGetOutBppFn>(object, "mGetOutBpp")(object); }
// `first` and `count` are in pixels, and both pointers address the start of the line. The source
// is not read-only: filters before the last one work in it.
std::int32_t Process(OCHANDLE manager, std::int32_t first, std::int32_t count, std::uint8_t* source,
                     std::uint8_t* destination) {
  return ocMethodAs<OcFilterProcessFn>(manager, "mProcess")(manager, first, count, source, destination);
}
// The palette is 256 entries of four bytes, in the order blue, green, red and a fourth byte, and
// it is changed in place.
std::int32_t PrePalette(OCHANDLE manager, std::uint8_t* palette) {
  return ocMethodAs<OcFilterPaletteFn>(manager, "mPrePalette")(manager, palette);
}
std::int32_t SubPalette(OCHANDLE manager, std::uint8_t* palette) {
  return ocMethodAs<OcFilterPaletteFn>(manager, "mSubPalette")(manager, palette);
}

// Destroys what it holds, skipping what died already.
struct Owned {
  std::vector<OCHANDLE> objects;
  // Hands the same handle back, so a creation can be wrapped where it stands, as in
  // own(NewManager(...)).
  OCHANDLE operator()(OCHANDLE o) {
    objects.push_back(o);
    return o;
  }
  ~Owned() {
    // Goes backwards, so what was made last dies first. The check is needed because a test may
    // have destroyed an object itself, or it may have gone with its parent.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
      if (ocIsObject(*it)) ocDestroy(*it);
  }
};

// ---- A made-up chain filter: it logs its tag for each protocol call and
// passes the call on to the next filter it was told about. ----

struct ChainRecord {
  // The filter that follows in the chain, or null for the last one. It is only a reference: the
  // filter never destroys it.
  OCHANDLE next;
  // One digit in these tests, so that the palette byte reads as a list of tags: 1 and then 2 give
  // 12.
  std::int32_t tag;
  // The code that arrived last through mSetFormat, and 0 until then. Tests read it to see what
  // reached this place in the chain.
  std::int32_t format;
};

// One log for all made-up filters, kept across tests in the process. Entries from building a chain
// would mix with those of the next step unless it is cleared first.
std::vector<std::string>& ChainLog() {
  static std::vector<std::string> log;
  return log;
}
ChainRecord* ChainRec(OCHANDLE f) { return static_cast<ChainRecord*>(ocGetData(f)); }
void Say(OCHANDLE f, const char* what, std::int32_t value) {
  // An entry is a letter, the tag, a colon and a value: a start of width 640 at the filter with
  // tag 1 logs "s1:640".
  ChainLog().push_back(std::string(what) + std::to_string(ChainRec(f)->tag) + ":" + std::to_string(value));
}

std::int32_t ChainNotify(OCHANDLE f, std::uint32_t code, OCPARAM param) {
  // This is how a filter learns its neighbour: the parameter carries the next handle, and null
  // makes this filter the end of the chain. Other codes are accepted without effect.
  if (code == OCN_FILTER_NEXT) ChainRec(f)->next = reinterpret_cast<OCHANDLE>(param);
  return 1;
}
std::int32_t ChainProcess(OCHANDLE f, std::int32_t first, std::int32_t count, std::uint8_t* source,
                          std::uint8_t* destination) {
  Say(f, "p", first);
  // Changes the source in place, so the next filter sees the result: a 0 passing tags 1 and 2
  // becomes 1 and then 12. Longer chains wrap at 256.
  source[first] = static_cast<std::uint8_t>(source[first] * 10 + ChainRec(f)->tag);
  OCHANDLE next = ChainRec(f)->next;
  // Only the filter without a successor writes to the destination. The others leave their result
  // in the source and pass both pointers on.
  if (next) return ocMethodAs<OcFilterProcessFn>(next, "mProcessData")(next, first, count, source, destination);
  destination[first] = source[first];
  return 1;
}
std::int32_t ChainSetFormat(OCHANDLE f, std::int32_t format) {
  Say(f, "f", format);
  ChainRec(f)->format = format;
  OCHANDLE next = ChainRec(f)->next;
  if (next) ocMethodAs<OcFilterSetFormatFn>(next, "mSetFormat")(next, format);
  return 1;
}
// 101, 102 and so on are no real depths, so an answer tells which filter gave it.
std::int32_t ChainOutBpp(OCHANDLE f) { return 100 + ChainRec(f)->tag; }
std::int32_t ChainStart(OCHANDLE f, std::int32_t width) {
  Say(f, "s", width);
  OCHANDLE next = ChainRec(f)->next;
  // The answer of the last filter travels back through all the others, so a refusal at the end
  // would reach the manager.
  return next ? ocMethodAs<OcFilterStartFn>(next, "mStart")(next, width) : 1;
}
std::int32_t ChainStop(OCHANDLE f) {
  Say(f, "t", 0);
  OCHANDLE next = ChainRec(f)->next;
  return next ? ocMethodAs<OcFilterStopFn>(next, "mStop")(next) : 1;
}
// Serves both palette methods, and passes on through "mPrePalette" in either case. That makes no
// difference between made-up filters, as both of their rows lead here.
std::int32_t ChainPalette(OCHANDLE f, std::uint8_t* palette) {
  palette[0] = static_cast<std::uint8_t>(palette[0] * 10 + ChainRec(f)->tag);
  OCHANDLE next = ChainRec(f)->next;
  return next ? ocMethodAs<OcFilterPaletteFn>(next, "mPrePalette")(next, palette) : 1;
}

OCHANDLE ChainFilter(std::int32_t tag) {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &ChainNotify),
      ocMethodRow("mProcessData", &ChainProcess),
      ocMethodRow("mSetFormat", &ChainSetFormat),
      ocMethodRow("mGetOutBpp", &ChainOutBpp),
      ocMethodRow("mStart", &ChainStart),
      ocMethodRow("mStop", &ChainStop),
      ocMethodRow("mPrePalette", &ChainPalette),
      ocMethodRow("mSubPalette", &ChainPalette),
      ocMethodEnd(),
  };
  // The static makes the registration happen once, at the first call; later filters share the
  // class.
  static OCHANDLE cls = vengine_classes::RegisterClass("testChainFilter", 0x7e57f170u, kMethods);
  const ChainRecord init{nullptr, tag, 0};
  // The record has to be copied by the creation, since `init` goes out of scope on return while
  // ocGetData still serves the record later.
  return ocCreate(cls, sizeof init, &init);
}

// The tags of the chain as one line passes it: the first byte collects them.
std::string ChainOrder(OCHANDLE manager) {
  // Four bytes hold one pixel of a 32-bit line, the widest format used here.
  std::uint8_t source[4] = {0, 0, 0, 0}, destination[4] = {0, 0, 0, 0};
  ChainLog().clear();
  Process(manager, 0, 1, source, destination);
  std::string order;
  // The order is read from the log and not from the byte, which could not hold seven tags. From
  // "p12:0" the part between the letter and the colon is taken, which is "12".
  for (const std::string& s : ChainLog()) order += s.substr(1, s.find(':') - 1);
  return order;
}

// ---- Manager: formats and the empty chain ----

TEST(FilterManager, CreateMapsFormatsAndUpdatePassesThemToTheChain) {
  const struct {
    std::int32_t given, kept;
  } cases[] = {{OC_DATA_RUN_LENGTH, OC_FILTER_FORMAT_8BIT},
               {OC_FILTER_FORMAT_1BIT, OC_FILTER_FORMAT_8BIT},
               {OC_DATA_4BPP, OC_FILTER_FORMAT_8BIT},
               {OC_FILTER_FORMAT_8BIT, OC_FILTER_FORMAT_8BIT},
               {OC_DATA_16BPP, OC_DATA_16BPP},
               {OC_FILTER_FORMAT_24BIT, OC_FILTER_FORMAT_32BIT},
               {OC_FILTER_FORMAT_32BIT, OC_FILTER_FORMAT_32BIT},
               {0, 0},
               {9, 9}};  // codes outside the vocabulary are kept
  for (const auto& c : cases) {
    SCOPED_TRACE("created with " + std::to_string(c.given));
    Owned own;
    OCHANDLE m = own(NewManager(c.given));
    OCHANDLE f = ChainFilter(1);
    ASSERT_EQ(Add(m, f), 1);
    // The update sends the manager's own format down the chain, so the made-up filter's record
    // shows which code the manager kept after its creation.
    EXPECT_EQ(ocMethodAs<OcFilterUpdateFn>(m, "mUpdate")(m), 1);
    EXPECT_EQ(ChainRec(f)->format, c.kept);
  }
}

TEST(FilterManager, EmptyChainCopiesThePixelsOfItsFormat) {
  // (format, bytes per pixel): pixels 2, 3 and 4 copied, nothing else.
  const struct {
    std::int32_t created, bytes;
  } cases[] = {
      {OC_FILTER_FORMAT_8BIT, 1}, {OC_DATA_RUN_LENGTH, 1}, {OC_FILTER_FORMAT_24BIT, 4}, {OC_FILTER_FORMAT_32BIT, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE("created with " + std::to_string(c.created));
    Owned own;
    OCHANDLE m = own(NewManager(c.created));
    // The 0xee bytes mark what the copy must not touch on either side of the span.
    Line source(40), destination(40, 0xee), expected(40, 0xee);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i + 1);
    // For four bytes a pixel, pixels 2 to 4 are bytes 8 to 19; for one byte a pixel they are bytes
    // 2 to 4.
    for (std::int32_t i = 2 * c.bytes; i < 5 * c.bytes; ++i) expected[i] = source[i];
    EXPECT_EQ(Process(m, 2, 3, source.data(), destination.data()), 1);
    EXPECT_EQ(destination, expected);
    EXPECT_EQ(OutBpp(m), 0) << "no active filter";
  }
}

TEST(FilterManager, EmptyChainOfOneBitCopiesWholeBytesFromTheLineStart) {
  Owned own;
  OCHANDLE m = own(ManagerOn(OC_FILTER_FORMAT_1BIT));
  Line source = {0xa5, 0x5a, 0xff, 0x81}, destination(4, 0x00);
  // Pixel 13 lies in byte 1, yet the copy begins at byte 0: for 1-bit lines the first pixel does
  // not move the start.
  EXPECT_EQ(Process(m, 13, 9, source.data(), destination.data()), 1);
  EXPECT_EQ(destination, (Line{0xa5, 0x5a, 0x00, 0x00})) << "(9 + 7) / 8 bytes from byte 0";

  OCHANDLE other = own(NewManager(OC_DATA_16BPP));
  Line untouched(4, 0x33);
  // The answer is 1 although nothing was written, so a caller cannot learn from it that the format
  // has no copy.
  EXPECT_EQ(Process(other, 0, 4, source.data(), untouched.data()), 1);
  EXPECT_EQ(untouched, Line(4, 0x33)) << "a format without a copy writes nothing";
}

// ---- Manager: children and the chain ----

TEST(FilterManager, GetAddAndSetPositions) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  OCHANDLE a = ChainFilter(1), b = ChainFilter(2), c = ChainFilter(3);
  EXPECT_EQ(Add(m, a), 1);
  EXPECT_EQ(Add(m, b), 1);
  EXPECT_EQ(Add(m, c), 1);
  EXPECT_EQ(Get(m, 0), a);
  EXPECT_EQ(Get(m, 1), b);
  EXPECT_EQ(Get(m, 2), c);
  EXPECT_EQ(Get(m, 3), nullptr);
  EXPECT_EQ(Get(m, -1), nullptr);
  EXPECT_EQ(ChainOrder(m), "123");

  OCHANDLE d = ChainFilter(4);
  EXPECT_EQ(SetAt(m, d, 0), 1);
  EXPECT_EQ(Get(m, 0), d);
  EXPECT_EQ(ChainOrder(m), "4123");

  // A positive position n puts the filter behind child n: index 1 is never reached.
  OCHANDLE e = ChainFilter(5);
  // The children are 4, 1, 2, 3 at this point. Behind the child at index 1 means between 1 and 2,
  // so the new filter gets index 2.
  EXPECT_EQ(SetAt(m, e, 1), 1);
  EXPECT_EQ(Get(m, 2), e);
  OCHANDLE f = ChainFilter(6);
  EXPECT_EQ(SetAt(m, f, 99), 1);
  EXPECT_EQ(Get(m, 5), f) << "behind the last child";
  // A negative position puts it behind the first child.
  OCHANDLE g = ChainFilter(7);
  // The children go from 4, 1, 5, 2, 3, 6 to 4, 7, 1, 5, 2, 3, 6, the order the chain shows below.
  EXPECT_EQ(SetAt(m, g, -1), 1);
  EXPECT_EQ(Get(m, 1), g);
  EXPECT_EQ(ChainOrder(m), "4715236");

  OCHANDLE fresh = own(NewManager(OC_FILTER_FORMAT_32BIT));
  OCHANDLE h = ChainFilter(8);
  EXPECT_EQ(SetAt(fresh, h, 3), 1) << "no children: first child";
  EXPECT_EQ(Get(fresh, 0), h);
}

TEST(FilterManager, ChainFollowsEnableDisableDestroyAndUnlink) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  OCHANDLE a = ChainFilter(1), b = ChainFilter(2), c = ChainFilter(3);
  Add(m, a);
  Add(m, b);
  Add(m, c);
  ASSERT_EQ(ChainOrder(m), "123");

  ocEnable(b, 0);
  // ocEnable makes the manager rebuild the chain by itself, with no call to the manager in
  // between.
  EXPECT_EQ(ChainOrder(m), "13") << "a disabled filter leaves the chain at once";
  EXPECT_EQ(Get(m, 1), b) << "but stays a child";
  ocEnable(b, 1);
  EXPECT_EQ(ChainOrder(m), "123") << "back in its sibling position";

  ocEnable(a, 0);
  EXPECT_EQ(ChainOrder(m), "23");
  EXPECT_EQ(OutBpp(m), 103) << "the last filter's depth";
  ocEnable(c, 0);
  // With the filter of tag 3 out, the one with tag 2 is last, so its 102 answers.
  EXPECT_EQ(OutBpp(m), 102);
  ocEnable(a, 1);
  ocEnable(c, 1);

  // Hiding takes effect at the next rebuild.
  ocHide(c, 1);
  EXPECT_EQ(ChainOrder(m), "123");
  ocEnable(a, 0);
  ocEnable(a, 1);
  EXPECT_EQ(ChainOrder(m), "12");
  ocHide(c, 0);
  ocEnable(a, 0);
  ocEnable(a, 1);
  EXPECT_EQ(ChainOrder(m), "123");

  ocDestroy(b);
  EXPECT_EQ(ChainOrder(m), "13") << "destroying the middle joins the first and the third";

  // A child that leaves is hidden and stays so when it comes back.
  ocUnlink(a);
  EXPECT_EQ(ChainOrder(m), "3");
  // A value of -1 asks for the state without changing it.
  EXPECT_EQ(ocHide(a, -1), 1);
  Add(m, a);
  // The filter is added behind the remaining child, so it comes back at index 1 and not at its old
  // place.
  EXPECT_EQ(Get(m, 1), a);
  EXPECT_EQ(ChainOrder(m), "3") << "an unlinked child stays hidden";
  ocHide(a, 0);
  ocEnable(c, 0);
  ocEnable(c, 1);
  EXPECT_EQ(ChainOrder(m), "31") << "shown, it joins at the next rebuild";

  ocEnable(a, 0);
  ocEnable(c, 0);
  Line source = {9, 8, 7, 6}, destination(4, 0);
  // Both children are still there but disabled, and the manager then copies the line as if it had
  // none.
  EXPECT_EQ(Process(m, 0, 1, source.data(), destination.data()), 1);
  EXPECT_EQ(destination, (Line{9, 8, 7, 6})) << "no enabled filter: the pass-through copy";
  EXPECT_EQ(OutBpp(m), 0);
}

TEST(FilterManager, DeleteAndCreateStockRefuseWhatIsNotTheirs) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  OCHANDLE other = own(NewManager(OC_FILTER_FORMAT_32BIT));
  OCHANDLE a = ChainFilter(1), stranger = ChainFilter(2);
  Add(m, a);
  // Gives the second filter a parent of its own, so mDelete is tested against a live filter that
  // is the child of another manager.
  Add(other, stranger);
  auto del = ocMethodAs<OcFilterDeleteFn>(m, "mDelete");
  // The refusal must also leave the filter alive, which the next check confirms.
  EXPECT_EQ(del(m, stranger), 0);
  EXPECT_EQ(ocIsObject(stranger), 1);
  EXPECT_EQ(del(m, nullptr), 0);
  EXPECT_EQ(del(m, a), 1);
  EXPECT_EQ(ocIsObject(a), 0);
  EXPECT_EQ(Get(m, 0), nullptr);
  EXPECT_EQ(Stock(m, "ocNoSuchFilter"), nullptr);
  EXPECT_EQ(Stock(m, "ocstretch"), nullptr) << "names compare exactly";
  EXPECT_EQ(Stock(m, nullptr), nullptr);
}

TEST(FilterManager, PassesStartAndStopOnceAndBeepWithoutWidth) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_24BIT));
  OCHANDLE a = ChainFilter(1), b = ChainFilter(2);
  Add(m, a);
  Add(m, b);
  // Taking the beeps empties their list, so what earlier tests left behind does not count here.
  PfTakeBeeps();
  ChainLog().clear();
  EXPECT_EQ(Start(m, 0), 0);
  EXPECT_EQ(Start(m, -3), 0);
  EXPECT_EQ(PfTakeBeeps().size(), 2u) << "a pass without width beeps";
  EXPECT_TRUE(ChainLog().empty());

  EXPECT_EQ(Start(m, 640), 1);
  // The manager was created for 24 bits and keeps the 32-bit format, whose code 7 is what both
  // filters log. The format is sent again at each start, so a filter added since the last pass
  // learns it too.
  EXPECT_EQ(ChainLog(), (std::vector<std::string>{"f1:7", "f2:7", "s1:640", "s2:640"}))
      << "the format goes down the chain before the start";
  // A second start is refused without touching the running pass, which the single successful Stop
  // below closes.
  EXPECT_EQ(Start(m, 320), 0) << "a pass is running";
  EXPECT_TRUE(PfTakeBeeps().empty()) << "the second start does not beep";
  ChainLog().clear();
  EXPECT_EQ(Stop(m), 1);
  EXPECT_EQ(ChainLog(), (std::vector<std::string>{"t1:0", "t2:0"}));
  EXPECT_EQ(Stop(m), 0) << "no pass runs";
  EXPECT_EQ(Start(m, 10), 1) << "the count came back to 0";
  EXPECT_EQ(Stop(m), 1);
}

TEST(FilterManager, PalettesGoThroughTheChainInOrder) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_8BIT));
  Add(m, ChainFilter(1));
  Add(m, ChainFilter(2));
  Palette p{};
  EXPECT_EQ(PrePalette(m, p.data()), 1);
  // The byte starts at 0 and becomes 0 * 10 + 1 = 1 and then 1 * 10 + 2 = 12; the reverse order
  // would give 21.
  EXPECT_EQ(p[0], 12);
  p[0] = 0;
  EXPECT_EQ(SubPalette(m, p.data()), 1);
  EXPECT_EQ(p[0], 12);
  OCHANDLE empty = own(NewManager(OC_FILTER_FORMAT_8BIT));
  p[0] = 5;
  EXPECT_EQ(PrePalette(empty, p.data()), 1);
  EXPECT_EQ(p[0], 5);
}

// ---- Stock filters ----

// One filter's line through a manager of the format: source pixels in,
// destination out (the destination starts as 0xee bytes).
Line RunLine(OCHANDLE manager, std::int32_t format, Line source, std::size_t outBytes) {
  Line destination(outBytes, 0xee);
  const std::size_t bytesPerPixel = format == OC_FILTER_FORMAT_32BIT ? 4 : format == OC_FILTER_FORMAT_24BIT ? 3 : 1;
  // The width follows from the size of the source: 6 bytes are 2 pixels of a 24-bit line but 6
  // pixels of an 8-bit one.
  const std::int32_t count = static_cast<std::int32_t>(source.size() / bytesPerPixel);
  EXPECT_EQ(Start(manager, count), 1);
  Process(manager, 0, count, source.data(), destination.data());
  EXPECT_EQ(Stop(manager), 1);
  return destination;
}

TEST(StockFilters, EveryStockNameMakesItsClassWithTheStockId) {
  // The type ids are not unique: stretch and grey share one, and so do the RGB gains and the
  // inversion. The class name is what tells such filters apart.
  const struct {
    const char *stock, *cls;
    std::uint32_t type;
    bool enable;
  } cases[] = {
      {OC_STOCK_STRETCH, OC_STRETCH_FILTER_CLASS, 0x348e6c5f, true},
      {OC_STOCK_ADJUST_RGB, OC_ADJUST_RGB_FILTER_CLASS, 0x34851b77, false},
      {OC_STOCK_GRAYTONE, OC_GRAYTONE_FILTER_CLASS, 0x348e6c5f, false},
      {OC_STOCK_ADJUST_CB, OC_ADJUST_CB_FILTER_CLASS, 0x348ff74f, true},
      {OC_STOCK_ADJUST_HSV, OC_ADJUST_HSV_FILTER_CLASS, 0x348ff750, false},
      {OC_STOCK_THRESHOLD, OC_THRESHOLD_CLASS, 0x348e6c5d, false},
      {OC_STOCK_LUT, OC_LUT_FILTER_CLASS, 0x3506741c, false},
      {OC_STOCK_INVERT_COLOR, OC_INVERT_COLOR_FILTER_CLASS, 0x34851b77, false},
      {OC_STOCK_GAMMA, OC_GAMMA_FILTER_CLASS, 0x351bbd8e, false},
      {OC_STOCK_LUT_BLINK, OC_LUT_BLINK_CLASS, 0x3599d89e, false},
  };
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stock);
    // Nothing links these filters to the manager, so the Owned has to destroy them.
    OCHANDLE f = own(Stock(m, c.stock));
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(ocGetClassName(f), c.cls);
    EXPECT_EQ(ocGetType(f), c.type);
    EXPECT_EQ(ocGetID(f), OC_ID_STOCK_FILTER);
    EXPECT_EQ(ocFindParent(f), nullptr) << "not linked";
    EXPECT_EQ(ocMethodAs<OcFilterIsNameFn>(f, "mIsName")(f, c.stock), 1);
    EXPECT_EQ(ocMethodAs<OcFilterIsNameFn>(f, "mIsName")(f, "ocSomethingElse"), 0);
    EXPECT_EQ(ocMethodAs<OcVerifyFn>(f, "mVerify")(f), 1);
    const MethodDef* rows = ocGetClassMethode(ocGetClass(f));
    std::vector<std::string> names;
    // The method table ends at a row without a name. The names are compared in table order, so a
    // moved row fails as well as a missing one.
    for (; rows && rows->name; ++rows) names.push_back(rows->name);
    std::vector<std::string> expected = {"mNotify",     "mVerify",      "mCreate",    "mIsName",    "mGetParam",
                                         "mSetParam",   "mProcessData", "mGetOutBpp", "mSetFormat", "mPrePalette",
                                         "mSubPalette", "mStart",       "mStop"};
    if (c.enable) expected.push_back("mEnable");
    EXPECT_EQ(names, expected);
  }
}

TEST(StockFilters, SetFormatGivesDepthAndPassesTheOutputFormat) {
  // Per stock name: output depths for the 1-, 8-, 24- and 32-bit formats, and
  // the answer for the 16-bit code, which no filter handles.
  const struct {
    const char* stock;
    // The depth leaving the filter for each input format. The threshold gives 1 bit for all four,
    // grey and LUT give 8 bits for all but 1-bit input, and the rest keep the depth.
    std::int32_t depth[4];
    std::int32_t unknownResult;
    // Whether a code the filter does not handle still goes on to the next filter.
    bool unknownPassed;
  } cases[] = {
      {OC_STOCK_ADJUST_CB, {1, 8, 24, 32}, 1, true},  {OC_STOCK_ADJUST_HSV, {1, 8, 24, 32}, 1, true},
      {OC_STOCK_ADJUST_RGB, {1, 8, 24, 32}, 1, true}, {OC_STOCK_INVERT_COLOR, {1, 8, 24, 32}, 1, true},
      {OC_STOCK_GAMMA, {1, 8, 24, 32}, 0, false},     {OC_STOCK_LUT_BLINK, {1, 8, 24, 32}, 0, false},
      {OC_STOCK_STRETCH, {1, 8, 24, 32}, 0, false},   {OC_STOCK_GRAYTONE, {1, 8, 8, 8}, 0, false},
      {OC_STOCK_LUT, {1, 8, 8, 8}, 0, false},         {OC_STOCK_THRESHOLD, {1, 1, 1, 1}, 0, false},
  };
  const std::int32_t formats[4] = {OC_FILTER_FORMAT_1BIT, OC_FILTER_FORMAT_8BIT, OC_FILTER_FORMAT_24BIT,
                                   OC_FILTER_FORMAT_32BIT};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stock);
    Owned own;
    OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
    OCHANDLE f = Stock(m, c.stock);
    OCHANDLE tail = ChainFilter(9);
    Add(m, f);
    Add(m, tail);
    auto setFormat = ocMethodAs<OcFilterSetFormatFn>(f, "mSetFormat");
    // A manager answers with the depth of its last filter, so the tail is taken out for a moment
    // to let the filter under test answer, and then put back.
    auto ownDepth = [&] {
      ocEnable(tail, 0);
      const std::int32_t d = OutBpp(m);
      ocEnable(tail, 1);
      return d;
    };
    EXPECT_EQ(ownDepth(), 0) << "no depth before a format";
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(setFormat(f, formats[i]), 1);
      // The next filter has to be told what it will receive, not what came in. Grey given the
      // 32-bit format has depth 8 and passes the 8-bit code, while stretch passes the 32-bit code
      // unchanged.
      const std::int32_t passed = c.depth[i] == 1   ? OC_FILTER_FORMAT_1BIT
                                  : c.depth[i] == 8 ? OC_FILTER_FORMAT_8BIT
                                                    : formats[i];
      EXPECT_EQ(ChainRec(tail)->format, passed) << "format " << formats[i];
      EXPECT_EQ(ownDepth(), c.depth[i]) << "format " << formats[i];
    }
    // The -1 is a code nobody sends, so it is still there if the filter keeps the unknown code to
    // itself.
    ChainRec(tail)->format = -1;
    EXPECT_EQ(setFormat(f, OC_DATA_16BPP), c.unknownResult);
    EXPECT_EQ(ChainRec(tail)->format, c.unknownPassed ? OC_DATA_16BPP : -1);
    // The 32-bit format was the last one the filter accepted, so the fourth depth is the one that
    // stays.
    EXPECT_EQ(ownDepth(), c.depth[3]) << "an unknown code keeps the depth";
    // Asked directly, the filter passes the question on, and the tail with tag 9 answers 100 + 9.
    EXPECT_EQ(OutBpp(f), 109) << "with a next filter its depth answers";
  }
}

TEST(StockFilters, PixelCases) {
  using Setup = std::function<void(OCHANDLE)>;
  const auto none = [](OCHANDLE) {};
  const auto two = [](std::int32_t a, std::int32_t b) {
    // The lambda captures the numbers by value, because it runs only later, once the loop below
    // has made a filter. The method type must fit the filter: "mSetParam" takes different
    // arguments from class to class.
    return [=](OCHANDLE f) { ocMethodAs<OcFilterSetParam2Fn>(f, "mSetParam")(f, a, b); };
  };
  const auto three = [](std::int32_t a, std::int32_t b, std::int32_t c) {
    return [=](OCHANDLE f) { ocMethodAs<OcFilterSetParam3Fn>(f, "mSetParam")(f, a, b, c); };
  };
  const auto gamma = [](double r, double g, double b) {
    return [=](OCHANDLE f) { ocMethodAs<OcFilterSetGammaFn>(f, "mSetParam")(f, r, g, b); };
  };
  const auto threshold = [](std::int32_t t) {
    return [=](OCHANDLE f) { ocMethodAs<OcFilterSetParam1Fn>(f, "mSetParam")(f, t); };
  };
  // Pixels are blue, green, red. Gains are percentages: blue 101 at -50 is 50.5 and rounds to 51,
  // and red 200 at 100 would be 400 and caps at 255. Gamma 2 takes 64 to 255 * sqrt(64 / 255) =
  // 127.7, rounded to 128. Grey cuts off: 255 * 299 / 1000 = 76.2 gives 76. Stretch 64..192 takes
  // 128 to 64 * 255 / 128 = 127.5, rounded to 128.
  const struct {
    const char* what;
    const char* stock;
    Setup setup;
    std::int32_t format;
    // The destination is made as long as `out`, so trailing 0xee bytes show what the filter left
    // alone. For the threshold, bits 1, 0, 1 go into the top of 0xee: 0xa0 with the low five bits
    // 0x0e kept.
    Line in, out;
  } cases[] = {
      {"contrast 0 brightness 0 keeps values",
       OC_STOCK_ADJUST_CB,
       two(0, 0),
       OC_FILTER_FORMAT_24BIT,
       {0, 50, 255},
       {0, 50, 255}},
      {"contrast 50: 50 -> 0, 205 -> 255, 128 -> 128",
       OC_STOCK_ADJUST_CB,
       two(50, 0),
       OC_FILTER_FORMAT_24BIT,
       {50, 205, 128},
       {0, 255, 128}},
      {"contrast/brightness without a table copies",
       OC_STOCK_ADJUST_CB,
       none,
       OC_FILTER_FORMAT_24BIT,
       {1, 2, 3},
       {1, 2, 3}},
      {"brightness 10 on 32 bits keeps the fourth byte",
       OC_STOCK_ADJUST_CB,
       two(0, 10),
       OC_FILTER_FORMAT_32BIT,
       {1, 2, 3, 4},
       {11, 12, 13, 4}},
      {"gains 0 copy", OC_STOCK_ADJUST_RGB, three(0, 0, 0), OC_FILTER_FORMAT_24BIT, {10, 20, 30}, {10, 20, 30}},
      {"red gain 100: 100 -> 200, 200 -> 255",
       OC_STOCK_ADJUST_RGB,
       three(100, 0, 0),
       OC_FILTER_FORMAT_24BIT,
       {7, 8, 100, 7, 8, 200},
       {7, 8, 200, 7, 8, 255}},
      {"blue gain -50 halves blue",
       OC_STOCK_ADJUST_RGB,
       three(0, 0, -50),
       OC_FILTER_FORMAT_24BIT,
       {101, 8, 9},
       {51, 8, 9}},
      {"hsv 0 0 0 copies", OC_STOCK_ADJUST_HSV, three(0, 0, 0), OC_FILTER_FORMAT_24BIT, {10, 20, 30}, {10, 20, 30}},
      {"hsv value 100 doubles the value",
       OC_STOCK_ADJUST_HSV,
       three(0, 0, 100),
       OC_FILTER_FORMAT_24BIT,
       {10, 20, 40},
       {20, 40, 80}},
      {"hsv value 100 caps at 255",
       OC_STOCK_ADJUST_HSV,
       three(0, 0, 100),
       OC_FILTER_FORMAT_24BIT,
       {0, 0, 200},
       {0, 0, 255}},
      {"hsv hue 100 turns red by 180 degrees to cyan",
       OC_STOCK_ADJUST_HSV,
       three(100, 0, 0),
       OC_FILTER_FORMAT_24BIT,
       {0, 0, 255},
       {255, 255, 0}},
      {"gamma 0.5 acts as 1.0",
       OC_STOCK_GAMMA,
       gamma(0.5, 0.5, 0.5),
       OC_FILTER_FORMAT_24BIT,
       {64, 128, 200},
       {64, 128, 200}},
      {"gamma 2.0: 64 -> 128",
       OC_STOCK_GAMMA,
       gamma(2.0, 2.0, 2.0),
       OC_FILTER_FORMAT_24BIT,
       {64, 64, 64},
       {128, 128, 128}},
      {"gamma per channel, red only",
       OC_STOCK_GAMMA,
       gamma(2.0, 1.0, 1.0),
       OC_FILTER_FORMAT_32BIT,
       {64, 64, 64, 9},
       {64, 64, 128, 0xee}},
      {"grey: pure red -> 76",
       OC_STOCK_GRAYTONE,
       none,
       OC_FILTER_FORMAT_32BIT,
       {0, 0, 255, 0, 255, 255, 255, 0},
       {76, 255, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee}},
      {"grey: 24 bits, green and blue",
       OC_STOCK_GRAYTONE,
       none,
       OC_FILTER_FORMAT_24BIT,
       {0, 255, 0, 255, 0, 0},
       {149, 29, 0xee, 0xee, 0xee, 0xee}},
      {"stretch 64..192: 64, 128, 192, 255 -> 0, 128, 255, 255",
       OC_STOCK_STRETCH,
       two(64, 192),
       OC_FILTER_FORMAT_24BIT,
       {64, 128, 192, 255, 63, 0},
       {0, 128, 255, 255, 0, 0}},
      {"stretch defaults are the identity",
       OC_STOCK_STRETCH,
       none,
       OC_FILTER_FORMAT_24BIT,
       {0, 127, 255},
       {0, 127, 255}},
      {"stretch low -5 acts as low 1",
       OC_STOCK_STRETCH,
       two(-5, 255),
       OC_FILTER_FORMAT_24BIT,
       {1, 2, 255},
       {0, 1, 255}},
      {"threshold 127: sum 381 sets, 380 clears",
       OC_STOCK_THRESHOLD,
       threshold(127),
       OC_FILTER_FORMAT_24BIT,
       {127, 127, 127, 126, 127, 127, 255, 255, 255},
       {0xa0 | 0x0e, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee}},
      {"invert: complements, fourth byte untouched",
       OC_STOCK_INVERT_COLOR,
       none,
       OC_FILTER_FORMAT_32BIT,
       {0, 15, 255, 7},
       {255, 240, 0, 0xee}},
      {"invert copies 8-bit pixels", OC_STOCK_INVERT_COLOR, none, OC_FILTER_FORMAT_8BIT, {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Owned own;
    // The format is forced on the manager because most cases use three-byte pixels, which a
    // manager created in the normal way would not walk.
    OCHANDLE m = own(ManagerOn(c.format));
    OCHANDLE f = Stock(m, c.stock);
    ASSERT_NE(f, nullptr);
    c.setup(f);
    ASSERT_EQ(Add(m, f), 1);
    EXPECT_EQ(RunLine(m, c.format, c.in, c.out.size()), c.out);
  }
}

TEST(StockFilters, ParametersComeBackAsGiven) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  OCHANDLE g = own(Stock(m, OC_STOCK_GAMMA));
  double r = 0, gr = 0, b = 0;
  ocMethodAs<OcFilterGetGammaFn>(g, "mGetParam")(g, &r, &gr, &b);
  EXPECT_EQ(r, 1.0);
  EXPECT_EQ(b, 1.0);
  // The values come back as given even where the filter works with others: 0.5 reads back as 0.5,
  // although the pixel cases show it acting as 1.0.
  ocMethodAs<OcFilterSetGammaFn>(g, "mSetParam")(g, 0.5, 2.0, -1.0);
  // The null pointer for green is skipped, and the call still answers 1 and fills the other two.
  EXPECT_EQ(ocMethodAs<OcFilterGetGammaFn>(g, "mGetParam")(g, &r, nullptr, &b), 1);
  EXPECT_EQ(r, 0.5);
  EXPECT_EQ(b, -1.0);

  OCHANDLE s = own(Stock(m, OC_STOCK_STRETCH));
  // Both start at 1, so the defaults 0 and 255 can only come from the call.
  std::int32_t lo = 1, hi = 1;
  ocMethodAs<OcFilterGetParam2Fn>(s, "mGetParam")(s, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 255);
  ocMethodAs<OcFilterSetParam2Fn>(s, "mSetParam")(s, -5, 900);
  ocMethodAs<OcFilterGetParam2Fn>(s, "mGetParam")(s, &lo, &hi);
  EXPECT_EQ(lo, -5) << "stored as given";
  EXPECT_EQ(hi, 900);

  OCHANDLE t = own(Stock(m, OC_STOCK_THRESHOLD));
  std::int32_t th = 0;
  ocMethodAs<OcFilterGetParam1Fn>(t, "mGetParam")(t, &th);
  EXPECT_EQ(th, 127);

  OCHANDLE inv = own(Stock(m, OC_STOCK_INVERT_COLOR));
  // The inversion accepts and returns three numbers like the gain filters do, with the negative
  // one unchanged.
  ocMethodAs<OcFilterSetParam3Fn>(inv, "mSetParam")(inv, 1, -2, 3);
  std::int32_t a = 0, bb = 0, c = 0;
  ocMethodAs<OcFilterGetParam3Fn>(inv, "mGetParam")(inv, &a, &bb, &c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(bb, -2);
  EXPECT_EQ(c, 3);

  OCHANDLE grey = own(Stock(m, OC_STOCK_GRAYTONE));
  // Grey has nothing to set, but both methods exist and answer 1 without arguments.
  EXPECT_EQ(ocMethodAs<OcFilterNoParamFn>(grey, "mGetParam")(grey), 1);
  EXPECT_EQ(ocMethodAs<OcFilterNoParamFn>(grey, "mSetParam")(grey), 1);
}

TEST(StockFilters, EnableSwitchesStretchButNotContrast) {
  Owned own;
  OCHANDLE m = own(ManagerOn(OC_FILTER_FORMAT_24BIT));
  OCHANDLE s = Stock(m, OC_STOCK_STRETCH);
  Add(m, s);
  // This is the filter's own switch and differs from ocEnable: a filter switched off here stays in
  // the chain and copies its pixels, while ocEnable takes it out of the chain.
  auto enable = ocMethodAs<OcFilterEnableFn>(s, "mEnable");
  ocMethodAs<OcFilterSetParam2Fn>(s, "mSetParam")(s, 64, 192);
  EXPECT_EQ(enable(s, -1), 1) << "created enabled";
  EXPECT_EQ(enable(s, 0), 1);
  EXPECT_EQ(enable(s, -1), 0);
  EXPECT_EQ(RunLine(m, OC_FILTER_FORMAT_24BIT, Line{64, 128, 192}, 3), (Line{64, 128, 192})) << "disabled: copied";
  Palette p{};
  p[0] = 64;
  // The switch governs palettes as well: 64 stays while it is off and becomes 0, the low end of
  // 64..192, once it is on.
  PrePalette(m, p.data());
  EXPECT_EQ(p[0], 64);
  EXPECT_EQ(enable(s, 7), 1);
  // The 7 above reads back as 1, so the flag is kept as on or off and not as the number given.
  EXPECT_EQ(enable(s, -1), 1);
  EXPECT_EQ(RunLine(m, OC_FILTER_FORMAT_24BIT, Line{64, 128, 192}, 3), (Line{0, 128, 255}));
  PrePalette(m, p.data());
  EXPECT_EQ(p[0], 0);

  OCHANDLE m2 = own(ManagerOn(OC_FILTER_FORMAT_24BIT));
  OCHANDLE cb = Stock(m2, OC_STOCK_ADJUST_CB);
  Add(m2, cb);
  auto cbEnable = ocMethodAs<OcFilterEnableFn>(cb, "mEnable");
  EXPECT_EQ(cbEnable(cb, -1), 0) << "created with the flag clear";
  ocMethodAs<OcFilterSetParam2Fn>(cb, "mSetParam")(cb, 50, 0);
  // The contrast table turns 50 into 0 and 205 into 255 although the flag reads 0, so switching
  // this filter off takes ocEnable.
  EXPECT_EQ(RunLine(m2, OC_FILTER_FORMAT_24BIT, Line{50, 205, 50}, 3), (Line{0, 255, 0}))
      << "the flag is not consulted";
}

TEST(StockFilters, InvertTwiceRestoresTheLineAndPalette) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  Add(m, Stock(m, OC_STOCK_INVERT_COLOR));
  Add(m, Stock(m, OC_STOCK_INVERT_COLOR));
  // The first filter inverts in the source and the second writes the destination, so 1 goes to 254
  // and back to 1.
  EXPECT_EQ(RunLine(m, OC_FILTER_FORMAT_32BIT, Line{1, 2, 3, 4, 250, 128, 0, 9}, 8),
            (Line{1, 2, 3, 0xee, 250, 128, 0, 0xee}))
      << "blue, green and red restored; the fourth byte is never written";
  Palette p{};
  // The pattern also fills the fourth byte of each entry, so the comparison below covers the bytes
  // an inversion has to leave alone.
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 7);
  Palette q = p;
  PrePalette(m, q.data());
  EXPECT_EQ(q, p);
}

TEST(StockFilters, FiltersBeforeTheLastChangeTheSourceInPlace) {
  Owned own;
  OCHANDLE m = own(ManagerOn(OC_FILTER_FORMAT_24BIT));
  Add(m, Stock(m, OC_STOCK_INVERT_COLOR));
  OCHANDLE gain = Stock(m, OC_STOCK_ADJUST_RGB);
  // The third parameter is the blue gain, and 100 doubles it: the inverted blue 255 - 200 = 55
  // becomes 110 in the destination.
  ocMethodAs<OcFilterSetParam3Fn>(gain, "mSetParam")(gain, 0, 0, 100);
  Add(m, gain);
  Line source = {0, 0, 0, 200, 100, 50}, destination(6, 0);
  ASSERT_EQ(Start(m, 2), 1);
  // Only pixel 1 is processed, so the zeros of pixel 0 must survive in both lines; an inverted 0
  // would show as 255.
  Process(m, 1, 1, source.data(), destination.data());
  Stop(m);
  EXPECT_EQ(source, (Line{0, 0, 0, 55, 155, 205})) << "the first filter inverted pixel 1 in the source";
  EXPECT_EQ(destination, (Line{0, 0, 0, 110, 155, 205})) << "the last one wrote the destination";
}

TEST(StockFilters, PalettesOfGreyThresholdAndGamma) {
  Owned own;
  // Grey over 32-bit lines: the ramp.
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  Add(m, Stock(m, OC_STOCK_GRAYTONE));
  // The start is what tells the filter its line format, and grey treats a palette differently by
  // that format: after 32-bit lines the entries are replaced, after 8-bit lines they are
  // converted.
  Start(m, 1);
  Palette p{};
  p[4 * 9] = 200;
  p[4 * 9 + 3] = 77;
  PrePalette(m, p.data());
  Stop(m);
  // Entry 9 becomes 9 whatever colour it had, since the grey lines now use the grey value itself
  // as the index.
  EXPECT_EQ(p[4 * 9], 9);
  EXPECT_EQ(p[4 * 9 + 2], 9);
  EXPECT_EQ(p[4 * 9 + 3], 77) << "the fourth byte is kept";

  // Grey over 8-bit lines: each entry by the weights.
  OCHANDLE m8 = own(NewManager(OC_FILTER_FORMAT_8BIT));
  Add(m8, Stock(m8, OC_STOCK_GRAYTONE));
  Start(m8, 1);
  Palette q{};
  q[4 * 3 + 2] = 255;  // red
  SubPalette(m8, q.data());
  Stop(m8);
  // Pure red weighs 255 * 299 / 1000, cut to 76, and all three components take that value.
  EXPECT_EQ(q[4 * 3], 76);
  EXPECT_EQ(q[4 * 3 + 1], 76);
  EXPECT_EQ(q[4 * 3 + 2], 76);

  // Threshold: 0 black, the rest white.
  OCHANDLE mt = own(NewManager(OC_FILTER_FORMAT_8BIT));
  Add(mt, Stock(mt, OC_STOCK_THRESHOLD));
  Palette t;
  t.fill(100);
  // No pass is started here: the threshold writes its black and white palette without having been
  // given a format.
  PrePalette(mt, t.data());
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[2], 0);
  EXPECT_EQ(t[3], 100);
  EXPECT_EQ(t[4], 255);
  EXPECT_EQ(t[1022], 255);
  EXPECT_EQ(t[1023], 100);

  // Gamma 2: entry 64 -> 128.
  OCHANDLE mg = own(NewManager(OC_FILTER_FORMAT_8BIT));
  OCHANDLE g = Stock(mg, OC_STOCK_GAMMA);
  // The parameters come in the order red, green, blue but the palette bytes are blue first, so
  // byte 1 is the green one that keeps 64.
  ocMethodAs<OcFilterSetGammaFn>(g, "mSetParam")(g, 2.0, 1.0, 2.0);
  Add(mg, g);
  Palette gp;
  gp.fill(64);
  PrePalette(mg, gp.data());
  EXPECT_EQ(gp[0], 128);
  EXPECT_EQ(gp[1], 64);
  EXPECT_EQ(gp[2], 128);
  EXPECT_EQ(gp[3], 64);
}

TEST(StockFilters, ThresholdOnEightBitsUsesTheSavedPalette) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_8BIT));
  Add(m, Stock(m, OC_STOCK_THRESHOLD));
  ASSERT_EQ(Start(m, 3), 1);
  Palette p{};
  p[4 * 1] = p[4 * 1 + 1] = p[4 * 1 + 2] = 127;  // sum 381
  p[4 * 2] = 126;
  p[4 * 2 + 1] = p[4 * 2 + 2] = 127;  // sum 380
  p[4 * 3] = p[4 * 3 + 1] = p[4 * 3 + 2] = 255;
  // The palette has to arrive before the line: the filter keeps its colours to judge the indexes
  // by and then overwrites it with its own black and white. Lines sent first would be judged by
  // other colours.
  PrePalette(m, p.data());
  Line source = {1, 2, 3}, destination(1, 0x1f);
  Process(m, 0, 3, source.data(), destination.data());
  Stop(m);
  // Indexes 1, 2 and 3 have the sums 381, 380 and 765, which gives the bits 1, 0, 1 at the top of
  // the byte.
  EXPECT_EQ(destination[0], 0xa0 | 0x1f) << "bits 0 and 2 set, bit 1 cleared, the rest kept";
}

// Thresholds 8-bit `pixels` under palette p: the span first .. first + count
// into a line of `fill` bytes, and the whole line onto itself. Every bit is
// white where the pixel's palette entry is, the bits around the span are
// kept, and in place each pixel is read before its byte is written.
void ExpectThresholdPacksAsThePalette(const Line& pixels, const Palette& p, std::int64_t first, std::int64_t count,
                                      std::uint8_t fill) {
  const std::size_t bytes = (pixels.size() + 7) / 8;
  // Computes the line pixel by pixel as a reference. The starting bytes are passed by value, so
  // bits outside from .. end keep what they had.
  auto expected = [&](std::int64_t from, std::int64_t end, Line bits) {
    for (std::int64_t x = from; x < end; ++x) {
      // Pixel 0 is the highest bit of byte 0. Pixel 10, for example, is bit 0x20 of byte 1.
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
      std::uint8_t& byte = bits[static_cast<std::size_t>(x >> 3)];
      // Only the blue byte of the entry is looked at, which is enough because both callers build
      // palettes of pure black and pure white. Other palettes would need the sum of the
      // components.
      byte = static_cast<std::uint8_t>(p[4 * pixels[static_cast<std::size_t>(x)]] ? byte | mask : byte & ~mask);
    }
    return bits;
  };
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_8BIT));
  Add(m, Stock(m, OC_STOCK_THRESHOLD));
  ASSERT_EQ(Start(m, static_cast<std::int32_t>(pixels.size())), 1);
  Palette handed = p;  // the filter writes its own palette over it
  PrePalette(m, handed.data());
  Line apart(bytes, fill);
  Line source = pixels;
  Process(m, static_cast<std::int32_t>(first), static_cast<std::int32_t>(count), source.data(), apart.data());
  EXPECT_EQ(apart, expected(first, first + count, Line(bytes, fill)));
  Line inPlace = pixels;
  // Source and destination are the same memory here. This works because byte n of the result
  // belongs to pixels 8n to 8n + 7, which must all be read before that byte is written.
  Process(m, 0, static_cast<std::int32_t>(pixels.size()), inPlace.data(), inPlace.data());
  Stop(m);
  inPlace.resize(bytes);
  // The reference starts from the first bytes of the pixels, since in place the unused bits of the
  // last byte keep what the pixel line had there.
  EXPECT_EQ(inPlace,
            expected(0, static_cast<std::int64_t>(pixels.size()), Line(pixels.begin(), pixels.begin() + bytes)));
}

// A span that starts and ends inside bytes: its bits are set, the bits
// around it kept, and a line thresholded onto itself reads each pixel before
// its byte is written.
TEST(StockFilters, ThresholdPacksASpanIntoBitsAlsoInPlace) {
  Palette p{};
  p[4 * 3] = p[4 * 3 + 1] = p[4 * 3 + 2] = 255;  // index 3 white, the rest black
  Line pixels(29);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i * 7 % 5) < 2 ? 3 : 0;
  // The span covers pixels 3 to 24, so it starts inside byte 0 and ends after the first bit of
  // byte 3. Both edge bytes keep some of their 0xa5 bits.
  ExpectThresholdPacksAsThePalette(pixels, p, 3, 22, 0xa5);
}

// Lines of indexes 0 and 255 (whole bytes of them are packed in one step)
// mixed with other indexes, under palettes that make 0 and 255 each black or
// white: every bit as the pixel's own palette entry says, apart and in place.
TEST(StockFilters, ThresholdPacksBytesOfIndexesZeroAndFullAsPixelByPixel) {
  Line pixels(203);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::size_t group = i / 8;
    // Every fifth group of eight pixels holds mixed indexes and the others only 0 and 255. The
    // span is walked through both kinds, and switching between them must not shift a bit.
    pixels[i] = group % 5 == 3 ? static_cast<std::uint8_t>(i * 37 % 256) : (i * 11 % 7 < 3 ? 255 : 0);
  }
  for (int palette = 0; palette < 4; ++palette) {
    SCOPED_TRACE(palette);
    Palette p{};
    for (int i = 0; i < 256; ++i) {
      // The lowest bit of `palette` makes index 0 white and the next one index 255. Round 2, for
      // example, has 0 black and 255 white.
      const bool white = i == 0 ? (palette & 1) : i == 255 ? (palette & 2) : i % 3 == 0;
      p[4 * i] = p[4 * i + 1] = p[4 * i + 2] = white ? 255 : 0;
    }
    ExpectThresholdPacksAsThePalette(pixels, p, 5, 190, 0x5a);
  }
}

TEST(StockFilters, GreyThenThresholdTurns32BitLinesIntoBits) {
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  Add(m, Stock(m, OC_STOCK_GRAYTONE));
  Add(m, Stock(m, OC_STOCK_THRESHOLD));
  ASSERT_EQ(Start(m, 10), 1);
  // Grey turns the 32-bit pixels into 8 bits and the threshold turns those into 1, and the last
  // depth is what the manager reports.
  EXPECT_EQ(OutBpp(m), 1);
  Palette p{};
  // Needed before the line: grey writes its ramp and the threshold then saves it, so index n
  // stands for grey n. With the zero palette the threshold would see only black.
  PrePalette(m, p.data());
  // Grey values 0, 255, 126, 127, 128, 76 (red), 149 (green), 29 (blue), 200, 10.
  const std::uint8_t greys[10][3] = {{0, 0, 0},   {255, 255, 255}, {126, 126, 126}, {127, 127, 127}, {128, 128, 128},
                                     {0, 0, 255}, {0, 255, 0},     {255, 0, 0},     {200, 200, 200}, {10, 10, 10}};
  Line source(40);
  for (int i = 0; i < 10; ++i)
    for (int k = 0; k < 3; ++k) source[4 * i + k] = greys[i][k];
  Line destination(2, 0);
  Process(m, 0, 10, source.data(), destination.data());
  Stop(m);
  // 0 1 0 1 | 1 0 1 0 | 1 0 -> 0x5a, 0x80
  EXPECT_EQ(destination, (Line{0x5a, 0x80}));
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[4], 255) << "index 1 shows white";
}

// ---- LUT filters ----

struct Lut {
  // Created with the struct and destroyed with it. Filters are handed this pointer without taking
  // it over, and a copied Lut would destroy it twice.
  ColorHist* h = ColorHistCreate();
  ~Lut() {
    if (h) ColorHistDestroy(h);
  }
};

TEST(StockFilters, LutMappingWritesIndexesOnlyWhenEnabled) {
  Lut lut;
  ASSERT_NE(lut.h, nullptr);
  // The arguments are red, green, blue and the index, so the line bytes 50, 100, 200 are the
  // colour mapped to index 7.
  ColorHistSetColorMap(lut.h, 200, 100, 50, 7);
  // This is the other direction: index 7 shows red 1, green 2 and blue 3, which the palette test
  // below finds as the bytes 3, 2, 1.
  ColorHistSetIndexRgb(lut.h, 1, 2, 3, 7);
  Owned own;
  OCHANDLE m = own(ManagerOn(OC_FILTER_FORMAT_24BIT));
  OCHANDLE f = Stock(m, OC_STOCK_LUT);
  Add(m, f);
  ASSERT_EQ(ocMethodAs<OcFilterSetLutFn>(f, "mSetParam")(f, lut.h), 1);
  ColorHist* back = nullptr;
  ocMethodAs<OcFilterGetLutFn>(f, "mGetParam")(f, &back);
  EXPECT_EQ(back, lut.h);

  ColorHistEnableMapping(lut.h, 0);
  ColorHistEnableQuantisize(lut.h, 1);  // would write grey values if asked
  const Line pixels = {50, 100, 200, 0, 0, 0};
  EXPECT_EQ(RunLine(m, OC_FILTER_FORMAT_24BIT, pixels, 6), Line(6, 0xee)) << "mapping off leaves the destination";
  ColorHistEnableMapping(lut.h, 1);
  // Each three-byte pixel becomes one index byte: the mapped colour gives 7 and the unmapped black
  // gives 0. The last four bytes stay untouched.
  EXPECT_EQ(RunLine(m, OC_FILTER_FORMAT_24BIT, pixels, 6), (Line{7, 0, 0xee, 0xee, 0xee, 0xee}));

  Palette p;
  p.fill(0x40);
  PrePalette(m, p.data());
  EXPECT_EQ(p[4 * 7], 3);
  EXPECT_EQ(p[4 * 7 + 1], 2);
  EXPECT_EQ(p[4 * 7 + 2], 1);
  EXPECT_EQ(p[4 * 7 + 3], 0x40) << "the fourth byte is kept";
}

TEST(StockFilters, LutBlinkAddsToSelectedColours) {
  Lut lut;
  ColorHistSetColorMap(lut.h, 200, 100, 50, 3);
  ColorHistSetSelect(lut.h, 3, 1);
  // Marks index 5 separately from the selection of index 3; the palette check below expects both
  // to change.
  ColorHistSetCurSelect(lut.h, 5);
  Owned own;
  OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
  OCHANDLE f = Stock(m, OC_STOCK_LUT_BLINK);
  Add(m, f);
  ocMethodAs<OcFilterSetLutFn>(f, "mSetParam")(f, lut.h);
  // Each component of the selected colour gets 128 added and wraps at 256: 50 becomes 178, 100
  // becomes 228 and 200 becomes 328 - 256 = 72. The fourth byte is copied, which the inversion
  // does not do.
  EXPECT_EQ(RunLine(m, OC_FILTER_FORMAT_32BIT, Line{50, 100, 200, 9, 10, 10, 10, 9}, 8),
            (Line{178, 228, 72, 9, 10, 10, 10, 9}));
  Palette p;
  p.fill(200);
  PrePalette(m, p.data());
  for (int i : {0, 3, 5}) {
    SCOPED_TRACE(i);
    // Entry 0 is not selected and keeps 200, while 3 and 5 wrap to 72.
    const std::uint8_t want = i == 0 ? 200 : 72;
    EXPECT_EQ(p[4 * i], want);
    EXPECT_EQ(p[4 * i + 2], want);
    EXPECT_EQ(p[4 * i + 3], 200);
  }
}

TEST(StockFilters, LutFiltersWithoutALiveHandlePassLinesAndPaletteUnchanged) {
  for (const char* stock : {OC_STOCK_LUT, OC_STOCK_LUT_BLINK}) {
    for (bool destroyedHandle : {false, true}) {
      SCOPED_TRACE(std::string(stock) + (destroyedHandle ? ", handle destroyed" : ", no handle"));
      Owned own;
      OCHANDLE m = own(ManagerOn(OC_FILTER_FORMAT_24BIT));
      OCHANDLE f = Stock(m, stock);
      Add(m, f);
      if (destroyedHandle) {
        ColorHist* h = ColorHistCreate();
        // Mapping is switched on before the handle dies, so a filter that still used it would
        // write indexes and fail the check.
        ColorHistEnableMapping(h, 1);
        ocMethodAs<OcFilterSetLutFn>(f, "mSetParam")(f, h);
        // The filter still holds the pointer after this, so it has to notice by itself that the
        // handle is no longer live.
        ColorHistDestroy(h);
      }
      const Line pixels = {50, 100, 200};
      const Line out = RunLine(m, OC_FILTER_FORMAT_24BIT, pixels, 3);
      // The two filters differ without a handle: the LUT filter writes nothing, as its output
      // would be indexes, and the blink filter copies the line.
      EXPECT_EQ(out, std::string(stock) == OC_STOCK_LUT ? Line(3, 0xee) : pixels);
      Palette p;
      p.fill(0x21);
      Palette q = p;
      PrePalette(m, q.data());
      SubPalette(m, q.data());
      EXPECT_EQ(q, p);
    }
  }
}

// ---- Copies ----

// A manager with every stock filter: seven colour filters in the chain, the
// three that change the depth disabled or hidden.
struct EveryFilter {
  // Declared before the manager and destroyed after the destructor body has run, so the filters
  // that point to it are gone first.
  Lut lut;
  OCHANDLE manager = NewManager(OC_FILTER_FORMAT_32BIT);
  EveryFilter() {
    ColorHistSetColorMap(lut.h, 200, 100, 50, 3);
    ColorHistSetSelect(lut.h, 3, 1);
    ColorHistEnableMapping(lut.h, 1);
    auto add = [&](const char* stock) {
      OCHANDLE f = Stock(manager, stock);
      Add(manager, f);
      return f;
    };
    OCHANDLE f = add(OC_STOCK_ADJUST_CB);
    ocMethodAs<OcFilterSetParam2Fn>(f, "mSetParam")(f, 20, 10);
    f = add(OC_STOCK_ADJUST_HSV);
    ocMethodAs<OcFilterSetParam3Fn>(f, "mSetParam")(f, 10, 20, 0);
    f = add(OC_STOCK_ADJUST_RGB);
    ocMethodAs<OcFilterSetParam3Fn>(f, "mSetParam")(f, 10, 0, -10);
    f = add(OC_STOCK_GAMMA);
    ocMethodAs<OcFilterSetGammaFn>(f, "mSetParam")(f, 1.5, 1.0, 2.0);
    f = add(OC_STOCK_LUT_BLINK);
    ocMethodAs<OcFilterSetLutFn>(f, "mSetParam")(f, lut.h);
    f = add(OC_STOCK_STRETCH);
    ocMethodAs<OcFilterSetParam2Fn>(f, "mSetParam")(f, 10, 240);
    add(OC_STOCK_INVERT_COLOR);
    f = add(OC_STOCK_LUT);
    ocMethodAs<OcFilterSetLutFn>(f, "mSetParam")(f, lut.h);
    // Disabled only after it has joined, which is enough because ocEnable rebuilds the chain at
    // once.
    ocEnable(f, 0);
    ocEnable(add(OC_STOCK_GRAYTONE), 0);
    OCHANDLE threshold = Stock(manager, OC_STOCK_THRESHOLD);
    ocHide(threshold, 1);  // before it joins: hiding alone does not rebuild the chain
    Add(manager, threshold);
  }
  ~EveryFilter() {
    // The copy test destroys the manager itself, so the handle may already be dead here.
    if (ocIsObject(manager)) ocDestroy(manager);
  }
};

std::vector<std::string> ChildNames(OCHANDLE manager) {
  std::vector<std::string> names;
  // The loop ends at the first null from Get, so disabled and hidden children are listed too.
  for (std::int32_t i = 0; OCHANDLE f = Get(manager, i); ++i) names.push_back(ocGetClassName(f));
  return names;
}

// One line and one palette through the manager.
std::pair<Line, Palette> Render(OCHANDLE manager) {
  Line source(4 * 16), destination(4 * 16, 0);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 37 + 11);
  source[4] = 50, source[5] = 100, source[6] = 200;
  Palette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 13);
  EXPECT_EQ(Start(manager, 16), 1);
  // The palette goes first because a filter may need it for the lines that follow, and mSubPalette
  // then works on the result of mPrePalette. Any filter that differs in a step shows up in the
  // returned pair.
  PrePalette(manager, palette.data());
  Process(manager, 0, 16, source.data(), destination.data());
  SubPalette(manager, palette.data());
  EXPECT_EQ(Stop(manager), 1);
  return {destination, palette};
}

TEST(FilterCopies, ManagerWithEveryStockFilterCopiedDuringAPassThenDestroyedInBothOrders) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    EveryFilter every;
    OCHANDLE source = every.manager;
    // Rendered before the copy is made, as the reference for both managers.
    const auto expected = Render(source);
    {
      Owned own;
      EXPECT_NE(expected.first, Render(own(NewManager(OC_FILTER_FORMAT_32BIT))).first) << "the chain changes the line";
    }

    ASSERT_EQ(Start(source, 16), 1);
    OCHANDLE copy = ocCopyHandle(source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ChildNames(copy), ChildNames(source)) << "children in the source's order";
    // Children 0 to 6 are the colour filters and 7 is the LUT filter, so 8 is the disabled grey
    // filter and 9 the hidden threshold. Both states must come along in the copy.
    EXPECT_EQ(ocEnable(Get(copy, 8), -1), 0);
    EXPECT_EQ(ocHide(Get(copy, 9), -1), 1);
    // Render starts a pass of its own and expects a 1, which a copy that had inherited the running
    // pass would refuse.
    EXPECT_EQ(Render(copy), expected) << "the copy starts idle and renders as the source";
    EXPECT_EQ(Stop(source), 1) << "the source's pass is its own";

    OCHANDLE first = sourceFirst ? source : copy;
    OCHANDLE second = sourceFirst ? copy : source;
    EXPECT_EQ(ocDestroy(first), 1);
    // Runs the survivor after the other has been destroyed. A table or child shared between the
    // two would be gone by now.
    EXPECT_EQ(Render(second), expected) << "the survivor's tables are its own";
    EXPECT_EQ(ocDestroy(second), 1);
  }
}

TEST(FilterCopies, CopiedFilterOwnsItsTableAndParameters) {
  Owned own;
  OCHANDLE m = own(ManagerOn(OC_FILTER_FORMAT_24BIT));
  OCHANDLE cb = Stock(m, OC_STOCK_ADJUST_CB);
  ocMethodAs<OcFilterSetParam2Fn>(cb, "mSetParam")(cb, 50, 0);
  Add(m, cb);
  OCHANDLE m2 = own(ManagerOn(OC_FILTER_FORMAT_24BIT));
  // With a manager as the second argument, the copy is linked there as a child at once and needs
  // no Add.
  OCHANDLE copy = ocCopyHandle(cb, m2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Get(m2, 0), copy);
  ocDestroy(cb);
  EXPECT_EQ(RunLine(m2, OC_FILTER_FORMAT_24BIT, Line{50, 205, 128}, 3), (Line{0, 255, 128}))
      << "the copy's table outlives the source";
  // Setting both parameters to 0 changes the copy's table back to the identity, so the copy can be
  // set anew after its source has died.
  ocMethodAs<OcFilterSetParam2Fn>(copy, "mSetParam")(copy, 0, 0);
  EXPECT_EQ(RunLine(m2, OC_FILTER_FORMAT_24BIT, Line{50, 205, 128}, 3), (Line{50, 205, 128}));

  // A filter copied into a chain takes its place there.
  OCHANDLE inv = Stock(m2, OC_STOCK_INVERT_COLOR);
  Add(m2, inv);
  OCHANDLE invCopy = ocCopyHandle(inv, m2);
  ASSERT_NE(invCopy, nullptr);
  EXPECT_EQ(Get(m2, 0), invCopy);
  // The copy became the first child, ahead of the contrast filter, so the line is inverted, passed
  // through the identity table and inverted again: 50, 205, 205, 50.
  EXPECT_EQ(RunLine(m2, OC_FILTER_FORMAT_24BIT, Line{50, 205, 128}, 3), (Line{50, 205, 128})) << "inverted twice";

  // A lone copy has no next filter.
  OCHANDLE lone = own(ocCopyHandle(copy, nullptr));
  ASSERT_NE(lone, nullptr);
  ocMethodAs<OcFilterSetFormatFn>(lone, "mSetFormat")(lone, OC_FILTER_FORMAT_24BIT);
  EXPECT_EQ(OutBpp(lone), 24);
}

TEST(FilterCopies, EachStockFilterCopiedAloneThenDestroyedInBothOrders) {
  Lut lut;
  for (const char* stock :
       {OC_STOCK_STRETCH, OC_STOCK_ADJUST_RGB, OC_STOCK_GRAYTONE, OC_STOCK_ADJUST_CB, OC_STOCK_ADJUST_HSV,
        OC_STOCK_THRESHOLD, OC_STOCK_LUT, OC_STOCK_INVERT_COLOR, OC_STOCK_GAMMA, OC_STOCK_LUT_BLINK}) {
    for (bool sourceFirst : {true, false}) {
      SCOPED_TRACE(std::string(stock) + (sourceFirst ? ": source destroyed first" : ": copy destroyed first"));
      Owned own;
      OCHANDLE m = own(NewManager(OC_FILTER_FORMAT_32BIT));
      OCHANDLE source = Stock(m, stock);
      ASSERT_NE(source, nullptr);
      // The names are compared as strings, because comparing the two pointers would not compare
      // their text.
      if (std::string(stock) == OC_STOCK_ADJUST_CB)
        ocMethodAs<OcFilterSetParam2Fn>(source, "mSetParam")(source, 30, -20);
      if (std::string(stock) == OC_STOCK_LUT || std::string(stock) == OC_STOCK_LUT_BLINK)
        ocMethodAs<OcFilterSetLutFn>(source, "mSetParam")(source, lut.h);
      OCHANDLE copy = ocCopyHandle(source, nullptr);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(ocGetID(copy), OC_ID_STOCK_FILTER);
      EXPECT_STREQ(ocGetClassName(copy), ocGetClassName(source));
      OCHANDLE first = sourceFirst ? source : copy;
      OCHANDLE second = sourceFirst ? copy : source;
      // Uses the filter without a manager: the format is set by hand, as no start sends it, and
      // then a palette goes through.
      auto use = [](OCHANDLE f) {
        Palette p;
        p.fill(100);
        ocMethodAs<OcFilterSetFormatFn>(f, "mSetFormat")(f, OC_FILTER_FORMAT_32BIT);
        return ocMethodAs<OcFilterPaletteFn>(f, "mPrePalette")(f, p.data());
      };
      EXPECT_EQ(use(first), 1);
      EXPECT_EQ(ocDestroy(first), 1);
      EXPECT_EQ(use(second), 1) << "the survivor works on what it owns";
      EXPECT_EQ(ocDestroy(second), 1);
    }
  }
}

// ---- Under the converter manager ----

TEST(FiltersInAPass, ConverterManagerDrivesTheChainWithLinesAndPalettes) {
  Owned own;
  OCHANDLE dmClass = InitDataManagerClass();
  OCHANDLE dm = own(ocMethodAs<OcDataManagerCreateFn>(dmClass, "mCreate")(dmClass, 0, OC_DATA_24BPP, 4, 1));
  OCHANDLE cmClass = InitConverterManagerClass();
  OCHANDLE cm = own(ocMethodAs<OcConverterManagerCreateFn>(cmClass, "mCreate")(cmClass, 0, dm, OC_DATA_24BPP, 4, 1));
  ASSERT_NE(cm, nullptr);
  OCHANDLE fm = NewManager(OC_DATA_24BPP);
  // The filter manager is found by the converter manager through this link; no other call connects
  // the two.
  ASSERT_EQ(ocLinkAsChild(cm, fm), 1);
  OCHANDLE invert = Stock(fm, OC_STOCK_INVERT_COLOR);
  Add(fm, invert);
  OCHANDLE grey = Stock(fm, OC_STOCK_GRAYTONE);
  ocEnable(grey, 0);
  Add(fm, grey);
  auto outputType = ocMethodAs<OcConverterValueFn>(cm, "mGetOutputType");
  auto start = ocMethodAs<OcConverterStartFn>(cm, "mStart");
  auto stop = ocMethodAs<OcConverterValueFn>(cm, "mStop");
  auto convert = ocMethodAs<OcConverterConvertFn>(cm, "mConvert");

  ASSERT_EQ(start(cm, 4), 1);
  // The filter manager was created for 24 bits and works on 32-bit lines, so the converter manager
  // has to announce four bytes a pixel.
  EXPECT_EQ(outputType(cm), OC_FILTER_FORMAT_32BIT);
  const std::uint8_t samples[12] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 255};
  Line row(16, 0xee);
  // The last two arguments are the count and then the first pixel, the reverse of mProcess; the
  // call with 1 and 3 below shows it. Pixels 2 and 3 are read from sample 6 on and land in bytes 8
  // to 15: 60 becomes 195 and 255 becomes 0.
  EXPECT_EQ(convert(cm, row.data(), samples, 2, 2), 1);
  EXPECT_EQ(stop(cm), 1);
  EXPECT_EQ(row, (Line{0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 195, 185, 175, 0xee, 165, 155, 0, 0xee}));

  Palette palette{};
  palette[4 * 1 + 2] = 5;  // red of entry 1
  // Palettes go through after the pass has been stopped as well: red 5 becomes 250 and blue 0
  // becomes 255.
  EXPECT_EQ(ocMethodAs<OcConverterPaletteFn>(cm, "mPrePalette")(cm, palette.data()), 1);
  EXPECT_EQ(palette[4 * 1 + 2], 250);
  EXPECT_EQ(palette[4 * 1], 255);

  ocEnable(grey, 1);
  ASSERT_EQ(start(cm, 4), 1);
  EXPECT_EQ(outputType(cm), OC_FILTER_FORMAT_8BIT) << "the grey filter ends the chain with 8 bits";
  Line greyRow(4, 0xee);
  EXPECT_EQ(convert(cm, greyRow.data(), samples, 1, 3), 1);
  EXPECT_EQ(stop(cm), 1);
  // Pixel 3 is 90, 100, 255 and inverts to blue 165, green 155, red 0. The weighted sum is 109795,
  // which gives 109 after the division, in the single byte that 8-bit output uses per pixel.
  EXPECT_EQ(greyRow, (Line{0xee, 0xee, 0xee, (155 * 587 + 0 * 299 + 165 * 114) / 1000}));
}

}  // namespace
