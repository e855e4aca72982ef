// The option sets: constructed state, setters, copies and the LUT.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plexor_optionsets.h"

namespace {

// These tests drive the option set classes alone, with no scanner or bus, so limits a scanner
// would fill in are set by hand before a setter is tried. A setter answers 1 when it takes a value
// and 0 when it refuses one, and a getter then shows what the field holds. The assignment tests
// near the end fill a source with FillBasic, assign it, and let ExpectBasic work out the same
// numbers again from the same start value. Both walk kIntFields and then kLengthFields in table
// order, which is what pairs the numbers up.
TEST(OptionSetTest, ConstructedState) {
  CSBWThresholdOptionSet set;
  // The starting value -1 lies below the minimum of 5: a constructed field need not satisfy its
  // own limits.
  EXPECT_EQ(set.GetLineLimit().GetValue(), -1);
  EXPECT_EQ(set.GetLineLimit().GetDefault(), 100);
  EXPECT_EQ(set.GetLineLimit().GetMin(), 5);
  EXPECT_EQ(set.GetBufferLimit().GetValue(), -1);
  EXPECT_EQ(set.GetBufferLimit().GetMax(), -1);
  EXPECT_EQ(set.GetInverse().GetMax(), 1);
  // Resolutions start with both the list and the range in force, and X has no list. The next test
  // relies on the pair when a listed value passes outside the range.
  EXPECT_TRUE(set.GetXResolution().m_bList);
  EXPECT_TRUE(set.GetXResolution().m_bRange);
  EXPECT_FALSE(set.GetX().m_bList);
  // Only the threshold 0 passes on a set no scanner filled.
  EXPECT_EQ(set.SetThreshold(1), 0);
  EXPECT_EQ(set.SetThreshold(0), 1);
  // With no range set, the position takes 3, while the threshold above refuses 1.
  EXPECT_EQ(set.SetX(CXValue(3)), 1);

  const CSBWAdaptiveOptionSet adaptive;
  const CSBWAdaptiveGrayOptionSet grey;
  const CSBWAdaptivePhotoOptionSet photo;
  const CSBWAdaptiveBSOptionSet background;
  // Added to a level of -3 to 6, the bases 3, 13 and 23 give 0 to 9, 10 to 19 and 20 to 29, so the
  // three kinds would not overlap.
  EXPECT_EQ(adaptive.AdaptiveBase, 3);
  EXPECT_EQ(grey.AdaptiveBase, 13);
  EXPECT_EQ(photo.AdaptiveBase, 23);
  EXPECT_EQ(background.AdaptiveBase, 0);
  EXPECT_EQ(adaptive.AdaptiveLevel.GetMin(), -3);
  EXPECT_EQ(adaptive.AdaptiveLevel.GetMax(), 6);

  const CSRGBIndexedOptionSet indexed;
  // A new indexed set already counts its points and curves as changed although nobody set them.
  // The LUT mark starts at 0 because there is no LUT yet.
  EXPECT_EQ(indexed.BWPointChanged, 1);
  EXPECT_EQ(indexed.WhitePoint[2], 255);
  EXPECT_EQ(indexed.GetSaturation(), 1.0);
  EXPECT_EQ(indexed.IsGammaChanged(), 1);
  EXPECT_EQ(indexed.GetPaletteSize(), 256);
  EXPECT_EQ(indexed.GetLUTBuffer(), nullptr);
  EXPECT_EQ(indexed.IsLUTChanged(), 0);
}

TEST(OptionSetTest, SettersFollowTheRules) {
  CSBWThresholdOptionSet set;
  set.GetThreshold().SetRange(0, 255);
  // Written straight into the field, past the setter, so that the refused 256 has a known value to
  // leave in place.
  set.GetThreshold().m_Value = 151;
  EXPECT_EQ(set.SetThreshold(256), 0);
  EXPECT_EQ(set.GetThreshold().GetValue(), 151);
  EXPECT_EQ(set.SetThreshold(255), 1);
  EXPECT_EQ(set.GetThreshold().GetValue(), 255);

  // A listed resolution passes below the range; others by the range alone.
  set.GetXResolution().SetRange(200, 400);
  set.GetXResolution().AddAllowedValue(150);
  EXPECT_EQ(set.SetXResolution(150), 1);
  EXPECT_EQ(set.SetXResolution(151), 0);
  EXPECT_EQ(set.SetXResolution(399), 1);

  // Both resolutions or neither.
  set.GetYResolution().SetRange(100, 400);
  set.GetXResolution().SetRange(100, 600);
  // 600 fits X (100 to 600) but not Y (100 to 400). Both must be checked before either is stored,
  // or X would lose the 399 set above.
  EXPECT_EQ(set.SetResolution(600), 0);
  EXPECT_EQ(set.GetXResolution().GetValue(), 399);
  EXPECT_EQ(set.GetYResolution().GetValue(), 0);
  EXPECT_EQ(set.SetResolution(300), 1);
  EXPECT_EQ(set.GetXResolution().GetValue(), 300);
  EXPECT_EQ(set.GetYResolution().GetValue(), 300);

  // A length in one unit passes against limits in another.
  set.GetX().SetRange(CXValue(0), CXValue(10));
  // 10 inches are 254 mm, so the first length sits exactly on the upper limit, which is inclusive,
  // and the second is a tenth of a millimetre past it.
  EXPECT_EQ(set.SetX(CXValue(254.0, CXValue::Millimetre, 0)), 1);
  EXPECT_EQ(set.SetX(CXValue(254.1, CXValue::Millimetre, 0)), 0);

  CSBWAdaptiveGrayOptionSet grey;
  EXPECT_EQ(grey.IsAdaptiveLevelAllowed(6), 1);
  EXPECT_EQ(grey.IsAdaptiveLevelAllowed(7), 0);
}

TEST(OptionSetTest, LutOwnedByTheSet) {
  std::vector<unsigned char> lut(32768);
  // The product is cut to a byte: index 5 holds 35, and from index 37 on the values wrap, 259
  // becoming 3.
  for (std::size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<unsigned char>(i * 7);
  CSRGBIndexedOptionSet set;
  ASSERT_EQ(set.SetLUT(lut.data(), 32768, 16), 1);
  EXPECT_EQ(set.GetLUTSize(), 32768);
  EXPECT_EQ(set.GetPaletteSize(), 16);
  EXPECT_EQ(set.IsLUTChanged(), 1);
  lut[5] = 0;
  EXPECT_EQ(set.GetLUTBuffer()[5], 35) << "the set keeps its own copy";
  // Deleting drops the buffer, its size and the mark but keeps the palette size of 16, so a
  // palette size does not tell whether a LUT exists.
  set.DeleteLUT();
  EXPECT_EQ(set.GetLUTSize(), 0);
  EXPECT_EQ(set.IsLUTChanged(), 0);
  EXPECT_EQ(set.GetPaletteSize(), 16);
  EXPECT_EQ(set.GetLUTBuffer(), nullptr);
  // Null data and a negative size are both refused without leaving a buffer behind.
  EXPECT_EQ(set.SetLUT(nullptr, 10, 4), 0);
  EXPECT_EQ(set.SetLUT(lut.data(), -1, 4), 0);
  EXPECT_EQ(set.GetLUTBuffer(), nullptr);
}

TEST(OptionSetTest, IndexedCopiesAndTheirLut) {
  const std::vector<unsigned char> lut(64, 9);
  CSRGBIndexedOptionSet withLut, without;
  withLut.SetLUT(lut.data(), 64, 12);

  // A source without a LUT leaves the target's LUT, palette and mark.
  CSRGBIndexedOptionSet target;
  target.SetLUT(lut.data(), 64, 12);
  // Assigning an empty set is therefore no way to clear a LUT; DeleteLUT does that.
  target = without;
  EXPECT_EQ(target.GetLUTSize(), 64);
  EXPECT_EQ(target.GetPaletteSize(), 12);
  EXPECT_EQ(target.IsLUTChanged(), 1);

  // A source with a LUT gives the target its own copy, marked.
  CSRGBIndexedOptionSet empty;
  withLut.DeleteLUT();
  withLut.SetLUT(lut.data(), 64, 12);
  empty = withLut;
  ASSERT_NE(empty.GetLUTBuffer(), nullptr);
  // The addresses must differ because each set frees its own buffer; a shared one would be freed
  // twice.
  EXPECT_NE(empty.GetLUTBuffer(), withLut.GetLUTBuffer());
  EXPECT_EQ(empty.GetLUTSize(), 64);
  EXPECT_EQ(empty.IsLUTChanged(), 1);
  EXPECT_EQ(empty.GetPaletteSize(), 12);

  const CSRGBIndexedOptionSet copy(withLut);
  EXPECT_EQ(copy.IsLUTChanged(), 1);
  EXPECT_EQ(copy.GetLUTBuffer()[63], 9);
  const CSRGBIndexedOptionSet& same = empty;
  // Source and target are one object here, so an assignment that freed the target's LUT before
  // reading the source would lose the data.
  empty = same;  // a set copied onto itself keeps its LUT
  EXPECT_EQ(empty.GetLUTSize(), 64);
}

// The black and white point is marked again only when it changed or was
// still unsent; curves keep their mark when identical.
TEST(OptionSetTest, RgbCopyMarksOnlyWhatChanged) {
  CSRGBOptionSet target, source;
  // Clearing the mark by hand stands for points already sent. Both sets still hold their
  // constructed points, so the copy finds no difference.
  target.BWPointChanged = 0;
  target = source;
  EXPECT_EQ(target.BWPointChanged, 0);
  // One changed component of the point is enough to mark it.
  source.WhitePoint[1] = 254;
  target = source;
  EXPECT_EQ(target.BWPointChanged, 1);
  EXPECT_EQ(target.WhitePoint[1], 254);
  // The points are equal by now, so the earlier mark alone keeps this at 1. Dropping it would lose
  // a change that was never sent.
  target.BWPointChanged = 1;
  target = source;
  EXPECT_EQ(target.BWPointChanged, 1) << "still unsent";

  const std::vector<unsigned char> curve(256, 3);
  source.SetRedGammaTable(curve.data(), 256);
  source.SetGreenGammaTable(curve.data(), 256);
  source.SetBlueGammaTable(curve.data(), 256);
  source.SetSaturation(0.25);
  target = source;
  // The clear stands for curves already sent. The second copy brings identical contents and must
  // not ask for them to be sent again.
  target.ClearGammaChanged();
  target = source;
  EXPECT_EQ(target.IsGammaChanged(), 0);
  EXPECT_EQ(target.GetSaturation(), 0.25);
  std::vector<unsigned char> other = curve;
  other[9] = 4;
  source.SetBlueGammaTable(other.data(), 256);
  target = source;
  EXPECT_EQ(target.IsGammaChanged(), 1);

  const CSRGBOptionSet copy(target);
  EXPECT_EQ(copy.IsGammaChanged(), 1);
  EXPECT_EQ(copy.BWPointChanged, 1);
  unsigned char expanded[256];
  copy.GetBlueGammaTable(expanded, 256);
  EXPECT_EQ(expanded[9], 4);
}

TEST(OptionSetTest, GreyAndAdaptiveCopies) {
  CSGraytoneOptionSet a, b;
  const std::vector<unsigned char> curve = {0, 128, 255};
  a.SetGammaTable(curve.data(), 3);
  a.SetInverse(1);
  b = a;
  EXPECT_EQ(b.GetInverse().GetValue(), 1);
  b.ClearGammaChanged();
  b = a;
  EXPECT_EQ(b.IsGammaChanged(), 0);
  // Unlike the assignment above, construction marks the curve although b's own mark is 0: a new
  // object has no earlier curve to compare with.
  const CSGraytoneOptionSet c(b);
  EXPECT_EQ(c.IsGammaChanged(), 1);

  CSBWAdaptiveBSOptionSet bs;
  bs.GetBackgroundLevel().SetRange(0, 18);
  EXPECT_EQ(bs.SetBackgroundLevel(7), 1);
  // Written directly, so no limit check is involved; the copy must carry the value over as it
  // stands.
  bs.AdaptiveLevel.m_Value = 30;
  CSBWAdaptiveBSOptionSet bsCopy(bs);
  EXPECT_EQ(bsCopy.GetBackgroundLevel().GetValue(), 7);
  EXPECT_EQ(bsCopy.AdaptiveLevel.GetValue(), 30);

  CSBWAdaptivePhotoOptionSet photo;
  photo.AdaptiveLevel.m_Value = 5;
  CSBWAdaptivePhotoOptionSet photoCopy;
  photoCopy = photo;
  EXPECT_EQ(photoCopy.AdaptiveLevel.GetValue(), 5);
  // Both sets are constructed with 23, so this shows that the base is undisturbed;
  // ExpectAdaptiveAssignment covers a base that differs.
  EXPECT_EQ(photoCopy.AdaptiveBase, 23);
}

// The thirteen basic fields of every set, by name.
struct IntField {
  const char* name;
  // A plain function pointer suffices because the lambdas capture nothing. It returns a reference,
  // so one getter serves both filling and checking.
  CXRestricted<int>& (*get)(CSBasicOptionSet&);
};
// An entry's position decides its numbers: entry n, counted from 0, starts at k + 3n.
const IntField kIntFields[] = {
    {"XResolution", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetXResolution(); }},
    {"YResolution", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetYResolution(); }},
    {"LineLimit", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetLineLimit(); }},
    {"BufferLimit", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetBufferLimit(); }},
    {"PreScanLineLimit", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetPreScanLineLimit(); }},
    {"PreScanBufferLimit", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetPreScanBufferLimit(); }},
    {"Inverse", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetInverse(); }},
    {"Blur", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetBlur(); }},
    {"Sharpen", [](CSBasicOptionSet& s) -> CXRestricted<int>& { return s.GetSharpen(); }},
};
struct LengthField {
  const char* name;
  CXRestricted<CXValue>& (*get)(CSBasicOptionSet&);
};
// The numbering runs on from the nine integer fields, so X starts at k + 27.
const LengthField kLengthFields[] = {
    {"X", [](CSBasicOptionSet& s) -> CXRestricted<CXValue>& { return s.GetX(); }},
    {"Y", [](CSBasicOptionSet& s) -> CXRestricted<CXValue>& { return s.GetY(); }},
    {"Width", [](CSBasicOptionSet& s) -> CXRestricted<CXValue>& { return s.GetWidth(); }},
    {"Length", [](CSBasicOptionSet& s) -> CXRestricted<CXValue>& { return s.GetLength(); }},
};

// Limits, default and value of each basic field, distinct per field and per
// `k`, none of them what a constructed set holds.
void FillBasic(CSBasicOptionSet& set, int k) {
  // With k = 10, XResolution gets minimum 10, default 11, value 12 and maximum 110, and
  // YResolution starts at 13. Steps of 3 keep these apart, so a field copied from its neighbour
  // shows up.
  int i = k;
  for (const IntField& f : kIntFields) {
    CXRestricted<int>& r = f.get(set);
    r.SetRange(i, i + 100);
    r.SetDefault(i + 1);
    r.m_Value = i + 2;
    i += 3;
  }
  for (const LengthField& f : kLengthFields) {
    CXRestricted<CXValue>& r = f.get(set);
    r.SetRange(CXValue(i), CXValue(i + 100));
    r.SetDefault(CXValue(i + 1));
    r.m_Value = CXValue(i + 2);
    i += 3;
  }
}

// Must mirror FillBasic step for step. The set is not const because the table getters take a plain
// reference, and `what` tells in a failure which class was being assigned.
void ExpectBasic(CSBasicOptionSet& set, int k, const char* what) {
  int i = k;
  for (const IntField& f : kIntFields) {
    const CXRestricted<int>& r = f.get(set);
    EXPECT_EQ(r.GetMin(), i) << what << " " << f.name;
    EXPECT_EQ(r.GetMax(), i + 100) << what << " " << f.name;
    EXPECT_EQ(r.GetDefault(), i + 1) << what << " " << f.name;
    EXPECT_EQ(r.GetValue(), i + 2) << what << " " << f.name;
    i += 3;
  }
  for (const LengthField& f : kLengthFields) {
    const CXRestricted<CXValue>& r = f.get(set);
    // Compared with CXValue's own ==, so a failure names the field but does not print the two
    // lengths.
    EXPECT_TRUE(r.GetMin() == CXValue(i)) << what << " " << f.name;
    EXPECT_TRUE(r.GetMax() == CXValue(i + 100)) << what << " " << f.name;
    EXPECT_TRUE(r.GetDefault() == CXValue(i + 1)) << what << " " << f.name;
    EXPECT_TRUE(r.GetValue() == CXValue(i + 2)) << what << " " << f.name;
    i += 3;
  }
}

// An adaptive set's assignment: the basic fields, the level and the base.
template <class Set>
void ExpectAdaptiveAssignment(int k, const char* what) {
  Set source, target;
  FillBasic(source, k);
  source.AdaptiveLevel.SetRange(-5, 9);
  source.AdaptiveLevel.m_Value = 8;
  // With k from 30 to 70 this gives 70 to 110, none of the bases 0, 3, 13 and 23 of constructed
  // sets, so a base that was not copied is noticed.
  source.AdaptiveBase = 40 + k;
  // Comparing addresses checks that the assignment returns the target itself and not a copy.
  EXPECT_EQ(&(target = source), &target) << what;
  ExpectBasic(target, k, what);
  EXPECT_EQ(target.AdaptiveLevel.GetValue(), 8) << what;
  EXPECT_EQ(target.AdaptiveLevel.GetMin(), -5) << what;
  EXPECT_EQ(target.AdaptiveLevel.GetMax(), 9) << what;
  EXPECT_EQ(target.AdaptiveBase, 40 + k) << what;
}

// Each class's assignment copies its own fields and those of its bases.
TEST(OptionSetTest, EveryAssignmentCopiesTheFieldsOfItsClass) {
  CSBasicOptionSet basic, basicTarget;
  FillBasic(basic, 10);
  EXPECT_EQ(&(basicTarget = basic), &basicTarget);
  ExpectBasic(basicTarget, 10, "basic");

  CSBWThresholdOptionSet threshold, thresholdTarget;
  FillBasic(threshold, 20);
  threshold.GetThreshold().SetRange(0, 255);
  threshold.GetThreshold().m_Value = 77;
  EXPECT_EQ(&(thresholdTarget = threshold), &thresholdTarget);
  ExpectBasic(thresholdTarget, 20, "threshold");
  EXPECT_EQ(thresholdTarget.GetThreshold().GetValue(), 77);
  // The limit is checked besides the value, since an assignment has to carry both.
  EXPECT_EQ(thresholdTarget.GetThreshold().GetMax(), 255);

  ExpectAdaptiveAssignment<CSBasicAdaptiveOptionSet>(30, "adaptive base class");
  ExpectAdaptiveAssignment<CSBWAdaptiveOptionSet>(40, "adaptive");
  ExpectAdaptiveAssignment<CSBWAdaptiveGrayOptionSet>(50, "adaptive grey");
  ExpectAdaptiveAssignment<CSBWAdaptivePhotoOptionSet>(60, "adaptive photo");
  ExpectAdaptiveAssignment<CSBWAdaptiveBSOptionSet>(70, "background suppression");

  // The shared adaptive check knows nothing of the background level, so that field gets its own
  // assignment here.
  CSBWAdaptiveBSOptionSet background, backgroundTarget;
  background.GetBackgroundLevel().SetRange(0, 18);
  background.GetBackgroundLevel().m_Value = 11;
  backgroundTarget = background;
  EXPECT_EQ(backgroundTarget.GetBackgroundLevel().GetValue(), 11);
  EXPECT_EQ(backgroundTarget.GetBackgroundLevel().GetMax(), 18);
}

// Sets that own LUT and curve data are deleted through base pointers as
// well; the sanitizer checks that the whole set goes.
TEST(OptionSetTest, DeletedThroughTheBaseClass) {
  const std::vector<unsigned char> lut(1000, 1);
  auto* indexed = new CSRGBIndexedOptionSet;
  indexed->SetLUT(lut.data(), 1000, 8);
  std::unique_ptr<CSBasicOptionSet> base(indexed);
  // `indexed` is still valid here: `base` owns the set and lives to the end of the test.
  std::unique_ptr<CSRGBOptionSet> rgb(new CSRGBIndexedOptionSet(*indexed));
  std::unique_ptr<CSBasicAdaptiveOptionSet> adaptive(new CSBWAdaptiveBSOptionSet);
  // Without a scanner, Apply has to answer 0 and not use the null pointer, also when called
  // through a base class.
  EXPECT_EQ(base->Apply(nullptr), 0);
  EXPECT_EQ(adaptive->Apply(nullptr), 0);
}

}  // namespace
