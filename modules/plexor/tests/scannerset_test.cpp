// The scanner set on the simulated bus: the walk, the model of each
// scanner, the four-scanner limit and the simulated fallback.
#include <gtest/gtest.h>

#include <vector>

#include "plexor_bus_fixture.h"
#include "plexor_models.h"
#include "scsilink.h"

namespace {

using namespace plexor_test;

class ScannerSetTest : public BusTest {};

TEST_F(ScannerSetTest, EmptyBusGivesTheSimulatedScanner) {
  CSScannerSet set;
  EXPECT_EQ(set.Length(), 1);
  EXPECT_EQ(set.HasRealScanner(), 0);
  ASSERT_NE(set[0], nullptr);
  EXPECT_TRUE(set[0]->IsSimulated());
  EXPECT_STREQ(set.GetScannerInterface(0)->GetAttribute(saProductId), "Demo");
  EXPECT_NE(dynamic_cast<CS4GColorFastScanner*>(set[0]), nullptr);
  for (int index : {-1, 1, 4, 5}) EXPECT_EQ(set.GetScannerInterface(index), nullptr) << index;
}

TEST_F(ScannerSetTest, EachScannerGetsItsModel) {
  AddScanner(0, ScannerPreset::Gen4Colour);
  AddScanner(1, ScannerPreset::Gen3);
  AddScanner(2, ScannerPreset::ApertureCard);
  AddScanner(3, ScannerPreset::Gen5);
  AddScanner(5, ScannerPreset::Gen4BwFast);
  CSScannerSet set;
  ASSERT_EQ(set.Length(), 4);
  EXPECT_EQ(set.HasRealScanner(), 1);
  // In walk order; the sheet scanner of generation 3 is not driven.
  EXPECT_NE(dynamic_cast<CS4GColorScanner*>(set[0]), nullptr);
  EXPECT_NE(dynamic_cast<CSAcsScanner*>(set[1]), nullptr);
  EXPECT_NE(dynamic_cast<CSFerroxScanner*>(set[2]), nullptr);
  EXPECT_NE(dynamic_cast<CS4GBWFastScanner*>(set[3]), nullptr);
  const int targets[] = {0, 2, 3, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(set[i]->IsSimulated()) << i;
    EXPECT_EQ(set[i]->IsScannerOpened(), 0) << i;
    int adapter = -1, target = -1;
    EXPECT_EQ(set[i]->GetScsiInfo(&adapter, &target), 0);
    EXPECT_EQ(target, targets[i]);
  }
  EXPECT_EQ(set[1]->IsPaperLoadCentered(), 1) << "a card scanner is centred";
  EXPECT_EQ(set[0]->IsPaperLoadCentered(), 0);
  EXPECT_STREQ(set[2]->GetAttribute(saProductId), "EMULATED G5     ");
}

TEST_F(ScannerSetTest, ModelByColourAndSpeed) {
  AddScanner(1, ScannerPreset::Gen4Bw);
  AddScanner(2, ScannerPreset::Gen4ColourFast);
  CSScannerSet set;
  ASSERT_EQ(set.Length(), 2);
  EXPECT_NE(dynamic_cast<CS4GBWScanner*>(set[0]), nullptr);
  EXPECT_NE(dynamic_cast<CS4GColorFastScanner*>(set[1]), nullptr);
}

// Six scanners: the first four in walk order are kept, the others deleted
// (the leak check of the sanitizer build would find them otherwise).
TEST_F(ScannerSetTest, AtMostFourScanners) {
  for (int target = 0; target < 6; ++target) AddScanner(target, ScannerPreset::Gen4Bw);
  CSScannerSet set;
  ASSERT_EQ(set.Length(), 4);
  for (int i = 0; i < 4; ++i) {
    int adapter = -1, target = -1;
    set[i]->GetScsiInfo(&adapter, &target);
    EXPECT_EQ(target, i);
  }
  EXPECT_EQ(set[4], nullptr);
}

// A scanner another client holds open is left alone.
TEST_F(ScannerSetTest, OpenScannersAreSkippedAndRescanRuns) {
  AddScanner(1, ScannerPreset::Gen4Bw);
  AddScanner(2, ScannerPreset::Gen5);
  OpenLibrary();
  ASSERT_EQ(scanOpenScanner(1), 0);
  {
    CSScannerSet set(1);
    EXPECT_EQ(bus_->RescanCount(0), 1);
    ASSERT_EQ(set.Length(), 1);
    EXPECT_NE(dynamic_cast<CSFerroxScanner*>(set[0]), nullptr);
  }
  EXPECT_EQ(scanCloseScanner(1), 0);
}

}  // namespace
