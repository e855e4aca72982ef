// The scan modes the settings page offers on scanners of the simulated bus:
// one entry for each option set the scanner has, in the page's order, with
// the later texts of two black-and-white modes above generation 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner_bus_fixture.h"
#include "scanner_list_entry.h"
#include "so_page_settings.h"
#include "so_page_uibc_test_support.h"

namespace {

using pf::aspi::ScannerPreset;
using tone_page_test::PageHost;
using views_test::PumpPending;

// Checks which modes the settings page lists for several emulated scanners. Each run finds a
// scanner on the simulated bus, prepares its option sets and attaches a page to it. The list
// expected is built from the option sets that exist and compared with the ids behind the mode
// combo box's entries.
class SettingsPageModes : public scan_machine_test::ScannerBusTest,
                          public ::testing::WithParamInterface<ScannerPreset> {};

// Reads the ids from the item data, so the comparison does not depend on the texts. A missing
// combo box gives an empty list, which fails against the non-empty expected one.
std::vector<int> ListedModes(CSOPageSettings& page) {
  std::vector<int> modes;
  auto* combo = static_cast<CComboBox*>(page.GetDlgItem(IDC_SETTINGS_MODE));
  for (int i = 0; combo && i < combo->GetCount(); ++i) modes.push_back(static_cast<int>(combo->GetItemData(i)));
  return modes;
}

TEST_P(SettingsPageModes, ListsTheModesOfTheScannersOptionSetsInOrder) {
  FindScanners({2}, GetParam());
  CScannerEntry entry((*set_)[0]);
  // The option sets must be made before the page attaches and before the expected list is built
  // from them.
  entry.Prepare();
  PageHost host;
  CSOPageSettings page;
  ASSERT_TRUE(page.Create(IDD_PAGE_SETTINGS, &host));
  ASSERT_EQ(page.Attach(&entry), 1);
  // The order is the page's, not the numeric one: 1003 comes before 1002. A greytone set stands
  // for two modes, so threshold, greytone and RGB sets together give 1000, 1001, 1006, 1007.
  std::vector<int> expected;
  if (entry.GetBWThresholdOptionSet()) expected.push_back(1000);
  if (entry.GetBWAdaptiveBSOptionSet()) expected.push_back(1003);
  if (entry.GetBWAdaptiveOptionSet()) expected.push_back(1002);
  if (entry.GetBWAdaptiveGrayOptionSet()) expected.push_back(1004);
  if (entry.GetBWAdaptivePhotoOptionSet()) expected.push_back(1005);
  if (entry.GetGraytoneOptionSet()) expected.insert(expected.end(), {1001, 1006});
  if (entry.GetRGBOptionSet()) expected.push_back(1007);
  if (entry.GetRGBIndexedOptionSet()) expected.insert(expected.end(), {1008, 1009});
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ListedModes(page), expected);
  EXPECT_GT(page.GetResolution(), 0) << "the option set gives a resolution";
  // A grey adaptive mode's text follows the generation.
  const int late = entry.GetScanner()->GetAttribute(naGeneration) > 4;
  auto* combo = static_cast<CComboBox*>(page.GetDlgItem(IDC_SETTINGS_MODE));
  for (int i = 0; i < combo->GetCount(); ++i) {
    // On a scanner without mode 1004 the loop checks no text at all.
    if (combo->GetItemData(i) != 1004) continue;
    CString text;
    combo->GetLBText(i, text);
    CString wanted;
    // Up to generation 4 the mode's id is also the id of its text.
    wanted.LoadString(late ? IDS_MODE_GREY_ADAPTIVE_LATE : 1004);
    EXPECT_EQ(std::string(text), std::string(wanted));
  }
  page.Detach();
  page.DestroyWindow();
  PumpPending();
}

INSTANTIATE_TEST_SUITE_P(Scanners, SettingsPageModes,
                         ::testing::Values(ScannerPreset::Gen4Colour, ScannerPreset::Gen5, ScannerPreset::ApertureCard));

}  // namespace
