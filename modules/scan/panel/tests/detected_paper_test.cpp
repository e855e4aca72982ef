// Paper sizes found during the scan: the edge detector's width by autosize
// method, and an aperture card's size code by start column, fallback code
// and film reduction.
#include <gtest/gtest.h>

#include <string>

#include "plexor_vocabulary.h"
#include "so_page_settings_fixture.h"

namespace settings_page_test {
namespace {

// The detector's lengths: pixels at 100 dpi.
CXValue Pixels(double count) { return CXValue(count, CXValue::Pixel, 100); }

class DetectedPaper : public SettingsPageTest {
 protected:
  // Automatic paper with the autosize method chosen in the paper combo.
  void ChooseAutosize(int method) {
    // Automatic paper comes first, because the paper combo is then expected to list autosize
    // methods, with the row number equal to the method number.
    page_.Command(ID_PAPER_AUTOMATIC);
    auto* combo = static_cast<CComboBox*>(page_.GetDlgItem(IDC_SETTINGS_PAPER));
    combo->SetCurSel(method);
    // SetCurSel sends no notification of its own, so the page hears of the choice only through
    // this message.
    page_.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_PAPER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(page_.GetAutosizeMethod(), method);
    // Choosing paper may itself send records; clearing them here lets the tests count only what
    // the detection sends.
    panel_.records.clear();
  }
};

// The limit itself is refused: 100.0 mm gives 0 and sends no record, 100.5 mm is taken.
TEST_F(DetectedPaper, PaperOf100MmOrLessIsNotUsed) {
  Open();
  ChooseAutosize(kAutosizeIsoPortrait);
  EXPECT_EQ(page_.SetDetectedPaperSize(Pixels(0), CXValue(100.0, CXValue::Millimetre, 1)), 0);
  EXPECT_TRUE(panel_.records.empty());
  EXPECT_EQ(page_.SetDetectedPaperSize(Pixels(0), CXValue(100.5, CXValue::Millimetre, 1)), 1);
}

// 300 mm lies nearest to the 297 mm of A3 portrait. The record carries the format's size, not the
// detected width, enlarged by the oversize percentage: with 3 percent 297 becomes 305.91 and 420
// becomes 432.6. The left edge is not enlarged and stays at the detected 50 pixels.
TEST_F(DetectedPaper, NearestIsoPortraitFormatTakesTheDetectedLeftEdge) {
  for (int oversize : {0, 3}) {
    Open();
    page_.Command(ID_PAPER_OVERSIZE_0 + oversize);
    ChooseAutosize(kAutosizeIsoPortrait);
    ASSERT_EQ(page_.SetDetectedPaperSize(Pixels(50), CXValue(300.0, CXValue::Millimetre, 1)), 1);
    ASSERT_EQ(panel_.records.size(), 1u);
    CSOScanSettings record = panel_.records[0];
    CString name;
    EXPECT_EQ(std::string(record.GetPaperName(name)), "A3 portrait");
    const double factor = (100 + oversize) / 100.0;
    EXPECT_NEAR(record.GetWidth().GetMM(), 297.0 * factor, 1e-9) << oversize;
    EXPECT_NEAR(record.GetLength().GetMM(), 420.0 * factor, 1e-9) << oversize;
    EXPECT_EQ(record.GetXOffset().GetPixels(0), 50) << "the left edge as detected";
    EXPECT_EQ(record.GetPaperMethod(), kPaperStandardFormat);
    EXPECT_EQ(record.GetSizeDetermined(), 1);
    EXPECT_EQ(page_.GetPaperFormatId(), 6);
    // Each round opens the page anew, so the window of the round before has to go first.
    page_.DestroyWindow();
  }
}

// 1000 pixels at 100 dpi are 10 inches, thus 254 mm. No format is looked up here, so the paper
// method is the given width and not a standard format.
TEST_F(DetectedPaper, DetectedWidthUsedUnchangedBecomesThePagesWidth) {
  Open();
  page_.SetUnit(kUnitMillimetre);
  ChooseAutosize(kAutosizeDetectedWidth);
  ASSERT_EQ(page_.SetDetectedPaperSize(Pixels(20), Pixels(1000)), 1);
  CSOScanSettings record = panel_.records.at(0);
  EXPECT_EQ(record.GetPaperMethod(), kPaperWidthGiven);
  EXPECT_NEAR(record.GetWidth().GetMM(), 254.0, 1e-9);
  EXPECT_EQ(record.GetSizeDetermined(), 1);
  // Switching to paper by width afterwards shows that the detected width was kept in the page and
  // not just sent in the record.
  page_.Command(ID_PAPER_WIDTH);
  EXPECT_NEAR(page_.GetWidthShown(), 254.0, 1e-9) << "the width edit shows the detected width";
}

// The width of 254 mm is well above the 100 mm limit of the other test, so the 0 comes from the
// method and not from a width that is too small.
TEST_F(DetectedPaper, MethodsWithoutADetectedSizeGiveZero) {
  scanner_.Set(naType, 2);
  Open();
  page_.Command(ID_PAPER_AUTOMATIC);
  ASSERT_EQ(page_.GetAutosizeMethod(), kAutosizeHollerith);
  EXPECT_EQ(page_.SetDetectedPaperSize(Pixels(0), Pixels(1000)), 0);
}

// The scanner type has to be set before the page opens. Records sent while opening are dropped, so
// records.at(0) in the tests is the first one a size code caused.
class HollerithPaper : public SettingsPageTest {
 protected:
  void SetUp() override {
    scanner_.Set(naType, 2);
    Open(false);
    panel_.records.clear();
  }
};

// The id is compared only when result is 1; the -1 of the failing case is a filler.
struct ColumnCase {
  int column;
  const char* code;
  int result;
  int id;
};

// Columns count from 1. In "xyz3" column 4 finds the "3" and gives format 31, while column 5 lies
// behind the end and gives 0. Column 0 works like column 1.
TEST_F(HollerithPaper, TheSizeCodeStartsAtTheColumn) {
  for (const ColumnCase& c : {ColumnCase{5, "xyz3", 0, -1}, ColumnCase{4, "xyz3", 1, 31}, ColumnCase{1, "2", 1, 32},
                              ColumnCase{0, "3", 1, 31}}) {
    page_.SetHollerithColumn(c.column);
    // The -1 proves that the call writes handling in each case, the failing one included.
    int handling = -1;
    EXPECT_EQ(page_.SetHollerithPaper(c.code, handling), c.result) << c.column << " " << c.code;
    EXPECT_EQ(handling, kNoSizeSkipCard);
    if (c.result) {
      EXPECT_EQ(page_.GetPaperFormatId(), c.id) << c.column << " " << c.code;
    }
  }
}

// "Z" belongs to no format, so the result depends on the handling alone: with the default code "A"
// format 35 is used, and with skipping the card the same call gives 0. The count of one record at
// the end shows that the refused card sent nothing.
TEST_F(HollerithPaper, DefaultCodeOnlyWhenTheHandlingAsksForIt) {
  page_.SetHandling(kNoSizeUseDefaultCode, "A");
  int handling = -1;
  ASSERT_EQ(page_.SetHollerithPaper("Z", handling), 1);
  EXPECT_EQ(handling, kNoSizeUseDefaultCode);
  EXPECT_EQ(page_.GetPaperFormatId(), 35);
  CSOScanSettings record = panel_.records.at(0);
  EXPECT_EQ(record.GetAutosizeMethod(), kAutosizeHollerith);
  EXPECT_EQ(record.GetReduction(), 16.0);
  EXPECT_EQ(record.GetReductionRatio(), 1.0);
  page_.SetHandling(kNoSizeSkipCard, "A");
  EXPECT_EQ(page_.SetHollerithPaper("Z", handling), 0);
  EXPECT_EQ(handling, kNoSizeSkipCard);
  EXPECT_EQ(panel_.records.size(), 1u);
}

// The own format has reduction 20, but the record carries 21.2 and the ratio between them, 21.2 /
// 20 = 1.06. A user of the record needs both values to get back to the format's own reduction.
TEST_F(HollerithPaper, UserFormatIsSentWithTheStandardReductionAndItsRatio) {
  page_.GetPaperFormats().AddFormat(297.0, 420.0, 0.0, 0.0, 20.0, CXValue::Millimetre, 1000, "Own", "U", 1);
  int handling = -1;
  ASSERT_EQ(page_.SetHollerithPaper("U", handling), 1);
  CSOScanSettings record = panel_.records.at(0);
  EXPECT_DOUBLE_EQ(record.GetReduction(), 21.2);
  EXPECT_DOUBLE_EQ(record.GetReductionRatio(), 1.06);
  CString name;
  EXPECT_EQ(std::string(record.GetPaperName(name)), "Own");
}

TEST_F(HollerithPaper, NoCodeGivesZero) {
  int handling = -1;
  EXPECT_EQ(page_.SetHollerithPaper("", handling), 0);
}

}  // namespace
}  // namespace settings_page_test
