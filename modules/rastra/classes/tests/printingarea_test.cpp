/*
 * Checks how a printing area gets its paper, orientation, margins and resolution, either from
 * constructor arguments or from a settings section, and how it derives the printable size. Width
 * and height are the paper's sides, swapped for landscape, less the two margins along that
 * direction. The stored-settings tests read from an in-memory section, so nothing outside the test
 * is touched.
 */
#include <gtest/gtest.h>

#include "rastra_printingarea.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::MemoryStorage;

// The resolution of 1 has no effect on the results: the area gives its margins its own resolution,
// as the 200 checked below shows.
CXValue Mm(double mm) { return CXValue(mm, CXValue::Millimetre, 1); }

TEST(PrintingArea, AnEmptySectionGivesA0PortraitNoMarginsAt300) {
  MemoryStorage storage;
  storage.SetSection("Area");
  // Starts with values that all differ from the expected defaults, so the checks prove that
  // ReadFrom overwrites them rather than leaving them alone.
  CIPrintingArea area(true, Mm(5), Mm(5), Mm(5), Mm(5), CXSimplePaperSize::FromId("A4"), 72);
  area.ReadFrom(&storage);
  EXPECT_STREQ(area.GetPaperSize().GetId(), "A0");
  EXPECT_FALSE(area.IsLandscape());
  EXPECT_EQ(area.GetResolution(), 300);
  for (const CXValue& margin : {area.GetXOffset(), area.GetXTrailMargin(), area.GetYOffset(), area.GetYTrailMargin()}) {
    EXPECT_EQ(margin.GetUnit(), CXValue::Inch);
    EXPECT_EQ(margin.GetInch(), 0.0);
    EXPECT_EQ(margin.GetResolution(), 300);
  }
  // A0 is 841 by 1189 mm: 841 / 25.4 * 300 is about 9933.07 and 1189 / 25.4 * 300 about 14043.3.
  EXPECT_EQ(area.GetWidth().GetPixels(0), 9933);
  EXPECT_EQ(area.GetHeight().GetPixels(0), 14043);
}

TEST(PrintingArea, StoredValues) {
  MemoryStorage storage;
  storage.Put("PaperSize", "A4");
  // Stored margins are texts in inches.
  storage.Put("TopMargin", "0.5");
  storage.Put("BottomMargin", "0.25");
  storage.Put("LeftMargin", "1");
  storage.Put("RightMargin", "0.125");
  storage.Put("Landscape", "1");
  storage.Put("Resolution", "400");
  CIPrintingArea area;
  area.ReadFrom(&storage);
  EXPECT_TRUE(area.IsLandscape());
  EXPECT_EQ(area.GetResolution(), 400);
  EXPECT_EQ(area.GetYOffset().GetInch(), 0.5);
  EXPECT_EQ(area.GetYTrailMargin().GetInch(), 0.25);
  EXPECT_EQ(area.GetXOffset().GetInch(), 1.0);
  // 0.125 inch at 400 dpi is 50 pixels.
  EXPECT_EQ(area.GetXTrailMargin().GetPixels(0), 50);
  // Landscape makes the 297 mm side the width. It loses 1 + 0.125 inches, and the height loses 0.5
  // + 0.25.
  EXPECT_DOUBLE_EQ(area.GetWidth().GetInch(), 297 / 25.4 - 1.125);
  EXPECT_DOUBLE_EQ(area.GetHeight().GetInch(), 210 / 25.4 - 0.75);
}

TEST(PrintingArea, OrientationAndMargins) {
  const CXSimplePaperSize a4 = CXSimplePaperSize::FromId("A4");
  struct Case {
    bool landscape;
    double top, bottom, left, right;  // mm
    double width, height;             // mm
  };
  // In the fifth row the width is 297 - 10 - 5 = 282 and the height 210 - 20 - 7 = 183. The last
  // row gives 210 - 220 = -10: the size is not clamped at zero.
  const Case cases[] = {
      {false, 0, 0, 0, 0, 210, 297},
      {true, 0, 0, 0, 0, 297, 210},
      {false, 0, 0, 10, 5, 195, 297},
      {false, 20, 7, 0, 0, 210, 270},
      {true, 20, 7, 10, 5, 282, 183},
      {false, 0, 0, 200, 20, -10, 297},  // margins wider than the paper
  };
  for (const Case& c : cases) {
    const CIPrintingArea area(c.landscape, Mm(c.top), Mm(c.bottom), Mm(c.left), Mm(c.right), a4, 200);
    const CXValue width = area.GetWidth();
    const CXValue height = area.GetHeight();
    EXPECT_EQ(width.GetUnit(), CXValue::Inch);
    EXPECT_EQ(width.GetResolution(), 200);
    EXPECT_EQ(height.GetResolution(), 200);
    // The width is held in inches, so converting back to millimetres needs a small tolerance.
    EXPECT_NEAR(width.GetMM(), c.width, 1e-9) << "landscape " << c.landscape << " left " << c.left;
    EXPECT_NEAR(height.GetMM(), c.height, 1e-9) << "landscape " << c.landscape << " top " << c.top;
    EXPECT_EQ(area.GetXOffset().GetUnit(), CXValue::Millimetre) << "a margin keeps its unit";
    EXPECT_EQ(area.GetXOffset().GetResolution(), 200);
    EXPECT_NEAR(area.GetXOffset().GetMM(), c.left, 1e-12);
    EXPECT_NEAR(area.GetXTrailMargin().GetMM(), c.right, 1e-12);
    EXPECT_NEAR(area.GetYOffset().GetMM(), c.top, 1e-12);
    EXPECT_NEAR(area.GetYTrailMargin().GetMM(), c.bottom, 1e-12);
  }
}

TEST(PrintingArea, NewAreaAndCopies) {
  const CIPrintingArea fresh;
  EXPECT_FALSE(fresh.IsLandscape());
  EXPECT_EQ(fresh.GetXOffset().GetInch(), 0.0);
  EXPECT_EQ(fresh.GetYTrailMargin().GetInch(), 0.0);
  CIPrintingArea copy = CIPrintingArea(true, Mm(1), Mm(2), Mm(3), Mm(4), CXSimplePaperSize::FromId("B"), 150);
  // A copy of a copy, checked after the temporary it came from is gone.
  const CIPrintingArea second = copy;
  EXPECT_TRUE(second.IsLandscape());
  EXPECT_STREQ(second.GetPaperSize().GetId(), "B");
  EXPECT_EQ(second.GetResolution(), 150);
  EXPECT_NEAR(second.GetXTrailMargin().GetMM(), 4, 1e-12);
}

}  // namespace
