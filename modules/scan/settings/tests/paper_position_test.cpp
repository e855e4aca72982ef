// The one rule for the paper's place: a scanner that fixes it (naIsCentered
// 0 at the side, 1 centred; an aperture-card scanner centres every card)
// has its way; one that leaves the choice (2, or any other value it
// reports) takes the paper where the operator prefers.
#include "paper_position.h"

#include <gtest/gtest.h>

#include <string>

#include "attribute_scanner.h"
#include "paper_format_list.h"
#include "plexor_genericscanner.h"
#include "plexor_vocabulary.h"

namespace {

struct PlaceCase {
  const char* name;
  int type;      // naType
  int reported;  // naIsCentered
  bool fixed;
  int atSide;    // the place when the operator prefers the side
  int atCentre;  // and when the operator prefers the centre
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PaperPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PaperPlace, TheScannerFixesItOrTheOperatorChooses) {
  const PlaceCase& c = GetParam();
  scan_machine_test::AttributeScanner<CSGenericScanner> scanner;
  scanner.Set(naType, c.type);
  scanner.Set(naIsCentered, c.reported);
  const PaperPositionMode mode = PaperPositionModeOf(&scanner);
  EXPECT_EQ(IsPaperPositionFixed(mode), c.fixed);
  EXPECT_EQ(LoadedPaperPosition(mode, kPaperSide), c.atSide);
  EXPECT_EQ(LoadedPaperPosition(mode, kPaperCentre), c.atCentre);
}

INSTANTIATE_TEST_SUITE_P(
    Scanners, PaperPlace,
    ::testing::Values(PlaceCase{"Side", kWideFormatScanner, 0, true, kPaperSide, kPaperSide},
                      PlaceCase{"Centre", kWideFormatScanner, 1, true, kPaperCentre, kPaperCentre},
                      PlaceCase{"Free", kWideFormatScanner, 2, false, kPaperSide, kPaperCentre},
                      PlaceCase{"A3Centre", kA3Scanner, 1, true, kPaperCentre, kPaperCentre},
                      PlaceCase{"CardReportingTheSide", kApertureCardScanner, 0, true, kPaperCentre, kPaperCentre},
                      PlaceCase{"UnknownReport", kWideFormatScanner, 7, false, kPaperSide, kPaperCentre}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(PaperPlaceWithoutScanner, TheOperatorChooses) {
  EXPECT_EQ(PaperPositionModeOf(nullptr), kPaperFreeChoice);
  // A stored preference other than the side counts as the centre.
  EXPECT_EQ(LoadedPaperPosition(kPaperFreeChoice, 5), kPaperCentre);
}

}  // namespace
