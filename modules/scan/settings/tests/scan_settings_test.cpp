// The record of what is to be scanned: defaults, the resolution the window
// lengths carry, and the control's copy.
#include <gtest/gtest.h>

#include "scan_settings.h"

namespace {

// The non-const reference binds only to an lvalue, so the record's window getters have to return
// references for these calls to compile.
void ExpectZeroWindowValue(CXValue& value) {
  EXPECT_EQ(value.GetUnit(), CXValue::Inch);
  EXPECT_EQ(value.GetInch(), 0.0);
}

TEST(ScanSettings, AFreshRecordHoldsTheDefaults) {
  CSOScanSettings record;
  EXPECT_EQ(record.GetScanMode(), 1000);
  EXPECT_EQ(record.GetResolution(), 300);
  EXPECT_EQ(record.GetPaperMethod(), kPaperStandardFormat);
  EXPECT_EQ(record.GetAutosizeMethod(), 4);
  EXPECT_EQ(record.GetTurbo(), 0);
  EXPECT_EQ(record.GetSizeDetermined(), 0);
  EXPECT_EQ(record.GetOptionPage(), nullptr);
  // Filled beforehand so that the empty result shows the name was overwritten and not merely left
  // alone.
  CString name = "old";
  EXPECT_STREQ(record.GetPaperName(name), "");
  ExpectZeroWindowValue(record.GetWidth());
  ExpectZeroWindowValue(record.GetLength());
  ExpectZeroWindowValue(record.GetXOffset());
  ExpectZeroWindowValue(record.GetYOffset());
  EXPECT_EQ(record.GetXOffset().GetResolution(), 0);
  EXPECT_EQ(record.GetReduction(), 1.0);
  EXPECT_EQ(record.GetReductionRatio(), 1.0);
}

TEST(ScanSettings, WidthAndLengthCarryTheRecordsResolutionOffsetsTheirOwn) {
  CSOScanSettings record;
  // All four values come in with resolution 100, so a later 400 can only stem from the record.
  record.SetWidth(CXValue(2.0, CXValue::Inch, 100));
  record.SetLength(CXValue(3.0, CXValue::Inch, 100));
  record.SetXOffset(CXValue(1.0, CXValue::Inch, 100));
  record.SetYOffset(CXValue(1.0, CXValue::Inch, 100));
  // Set after the four values, so the new resolution has to reach a width and length that are
  // already stored.
  record.SetResolution(400);
  EXPECT_EQ(record.GetWidth().GetResolution(), 400);
  // 2 inches at the record's 400 give 800 pixels; at the value's own 100 it would be 200.
  EXPECT_EQ(record.GetWidth().GetPixels(0), 800);
  EXPECT_EQ(record.GetLength().GetPixels(0), 1200);
  EXPECT_EQ(record.GetXOffset().GetResolution(), 100);
  // The offset keeps its own resolution: 1 inch at 100 gives 100 pixels, not 400.
  EXPECT_EQ(record.GetYOffset().GetPixels(0), 100);
}

TEST(ScanSettings, ACopyKeepsEveryFieldAndOwnsItsPaperName) {
  CSOScanSettings record;
  record.SetPaperName("A1");
  record.SetResolution(200);
  record.SetTurbo(1);
  record.SetScanMode(1004);
  record.SetPaperMethod(kPaperWidthGiven);
  record.SetAutosizeMethod(2);
  record.SetSizeDetermined(1);
  // The four window values use different units and resolutions, so a copy that normalised them or
  // mixed them up would fail below.
  record.SetWidth(CXValue(594.0, CXValue::Millimetre, 7));
  record.SetLength(CXValue::From1200(1200));
  record.SetXOffset(CXValue(0.5, CXValue::ScaleUnit, 9));
  record.SetYOffset(CXValue(30.0, CXValue::Pixel, 60));
  record.SetReduction(24.0);
  record.SetReductionRatio(0.5);

  CSOScanSettings copy;
  // Assigning to an existing record exercises the assignment operator; initialising it in the
  // declaration would call the copy constructor instead.
  copy = record;
  // Changed only after the copy, so a name shared between the two records would read "changed"
  // below.
  record.SetPaperName("changed");
  CString name;
  EXPECT_STREQ(copy.GetPaperName(name), "A1");
  EXPECT_EQ(copy.GetResolution(), 200);
  EXPECT_EQ(copy.GetTurbo(), 1);
  EXPECT_EQ(copy.GetScanMode(), 1004);
  EXPECT_EQ(copy.GetPaperMethod(), kPaperWidthGiven);
  EXPECT_EQ(copy.GetAutosizeMethod(), 2);
  EXPECT_EQ(copy.GetSizeDetermined(), 1);
  EXPECT_EQ(copy.GetWidth().GetUnit(), CXValue::Millimetre);
  // Allows for rounding in the last digits, in case the length passes through a unit conversion.
  EXPECT_DOUBLE_EQ(copy.GetWidth().GetMM(), 594.0);
  EXPECT_EQ(copy.GetLength().To1200(), 1200);
  EXPECT_EQ(copy.GetXOffset().GetUnit(), CXValue::ScaleUnit);
  EXPECT_EQ(copy.GetXOffset().GetResolution(), 9);
  EXPECT_EQ(copy.GetYOffset().GetPixels(0), 30);
  // The offset still carries 60 and not the record's 200, so the copy leaves offsets independent
  // of the record's resolution too.
  EXPECT_EQ(copy.GetYOffset().GetResolution(), 60);
  EXPECT_EQ(copy.GetReduction(), 24.0);
  EXPECT_EQ(copy.GetReductionRatio(), 0.5);
}

}  // namespace
