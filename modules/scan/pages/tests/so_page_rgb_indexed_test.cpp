// The indexed colour page: a scan refused until the index colour dialog was
// confirmed; the linear method's map made at once; the adaptive methods'
// colour prescan and its end (aborted: no map); the palette handed to the
// scan input device with the set; the log columns of method and colours.
#include "so_page_rgb_indexed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index_color_dlg.h"
#include "indexed_page_fakes.h"
#include "page_log_record.h"
#include "plexor_optionsets.h"
#include "rastra_imagedata.h"
#include "scanner_bus_fixture.h"
#include "scanner_list_entry.h"
#include "so_page_rgb_indexed_resource.h"
#include "temp_folder.h"

namespace {

using indexed_page_test::FakeScanInputDevice;
using IndexedPage = indexed_page_test::ScriptedPage<CSOPageRGBIndexed>;

// page_, panel_ and set_ come from the fixture base. The two helpers stand in for what a person
// and a prescan would supply: the dialog's values and the image lines.
class IndexedColourPage : public indexed_page_test::PageFixture<CSOPageRGBIndexed> {
 protected:
  // Confirms the index colour dialog with `method` and `colors`.
  void Choose(int method, int colors) {
    // The answer and the script must be in place before EditModeDetails, which runs the dialog
    // inside the call.
    page_.answer = IDOK;
    // The captures are copies because page_ keeps the script after Choose has returned.
    page_.script = [=](CDialog& dialog) {
      auto* chooser = dynamic_cast<CSOIndexColorDlg*>(&dialog);
      ASSERT_NE(chooser, nullptr) << "the page ran another dialog";
      chooser->SetValues(method, colors);
    };
    page_.EditModeDetails();
  }
  // One prescan line of `colours` (r, g, b triplets), interleaved.
  void FeedLine(const std::vector<unsigned char>& pixels) {
    // The image line takes a pointer into this copy, so buffer has to live until PrescanLine
    // returns. The width is the byte count over three: 18 bytes make a line of 6 pixels.
    std::vector<unsigned char> buffer(pixels);
    CIImageData line(buffer.data(), static_cast<int>(buffer.size() / 3), 3, 0);
    page_.PrescanLine(&line);
  }

};

TEST_F(IndexedColourPage, RefusesToScanUntilTheDialogIsConfirmed) {
  EXPECT_EQ(page_.IsReadyToScan(1), 0);
  ASSERT_EQ(page_.warnings.size(), 1u);
  EXPECT_EQ(page_.warnings[0], static_cast<UINT>(IDS_INDEX_LUT_NOT_CREATED));
  page_.answer = IDCANCEL;
  page_.EditModeDetails();
  EXPECT_EQ(page_.IsReadyToScan(1), 0) << "a cancelled dialog defines nothing";
  EXPECT_TRUE(panel_.infoTexts.empty());
  Choose(kIndexPhotographs, 64);
  EXPECT_EQ(page_.IsReadyToScan(1), 1);
  EXPECT_EQ(page_.IsLutGenerated(), 0) << "the adaptive map waits for the prescan";
  // One warning for each of the two refusals; the accepted call adds none.
  EXPECT_EQ(page_.warnings.size(), 2u);
}

TEST_F(IndexedColourPage, LinearMethodMakesTheMapAtOnce) {
  struct Case {
    int colors;
    int paletteSize;
  };
  // The palette has 16 or 256 entries, not the number of colours asked for: 12 fits in 16, while
  // 36 and 40 need 256.
  for (const Case c : {Case{36, 256}, Case{12, 16}, Case{40, 256}}) {
    // Drops the map of the round before, so that a map found below can only be this round's.
    set_.DeleteLUT();
    Choose(kIndexLinear, c.colors);
    EXPECT_EQ(page_.IsLutGenerated(), 1) << c.colors;
    ASSERT_NE(set_.GetLUTBuffer(), nullptr) << c.colors;
    // 32768 is 2^15: one entry for each mix of five bits of red, green and blue.
    EXPECT_EQ(set_.GetLUTSize(), 32768);
    EXPECT_EQ(set_.GetPaletteSize(), c.paletteSize) << c.colors;
    EXPECT_EQ(page_.GetPalette().GetSize(), c.paletteSize) << c.colors;
    int kind = -1;
    EXPECT_EQ(page_.NeedsPrescan(kind), 0) << "the linear method asks no prescan";
    CString name;
    ASSERT_TRUE(name.LoadString(IDS_INDEX_METHOD_LINEAR));
    // The panel keeps the texts of earlier rounds too; the last one belongs to this choice.
    const std::string info = panel_.infoTexts.back();
    EXPECT_NE(info.find(std::to_string(c.colors)), std::string::npos) << info;
    EXPECT_NE(info.find(std::string(name)), std::string::npos) << info;
  }
}

TEST_F(IndexedColourPage, AdaptiveMethodsAskAColourPrescan) {
  for (int method : {kIndexPhotographs, kIndexMaps}) {
    Choose(method, 64);
    // Starts at a value that is no prescan kind, so the check below shows that the call filled it
    // in.
    int kind = -1;
    EXPECT_NE(page_.NeedsPrescan(kind), 0) << method;
    EXPECT_EQ(kind, kPrescanColourHistogram);
  }
}

TEST_F(IndexedColourPage, PrescanEndMakesTheMapOfTheCountedColours) {
  Choose(kIndexPhotographs, 4);
  page_.BeginPrescan();
  // Two red pixels, two green, one white and one black. With the near-red and near-green of the
  // next line they fall into six different five-bit cells, more than the four colours chosen.
  FeedLine({250, 0, 0, 250, 0, 0, 0, 250, 0, 0, 0, 250, 255, 255, 255, 0, 0, 0});
  FeedLine({240, 8, 8, 8, 240, 8});
  ASSERT_EQ(page_.EndPrescan(0), 1);
  EXPECT_EQ(page_.IsLutGenerated(), 1);
  ASSERT_NE(set_.GetLUTBuffer(), nullptr);
  EXPECT_EQ(set_.GetPaletteSize(), 16);
  // Pure red and pure green land on different entries.
  const auto cell = [](int r, int g, int b) { return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3); };
  // Red gives 248 << 7 = 31744 and green 248 << 2 = 992, so two far-apart cells of the map are
  // compared.
  EXPECT_NE(set_.GetLUTBuffer()[cell(250, 0, 0)], set_.GetLUTBuffer()[cell(0, 250, 0)]);
  EXPECT_EQ(page_.EndPrescan(0), 0) << "the histogram went with the first end";
}

TEST_F(IndexedColourPage, AbortedPrescanMakesNoMap) {
  Choose(kIndexMaps, 16);
  page_.BeginPrescan();
  FeedLine({10, 20, 30, 200, 100, 0});
  // The argument 1 reports an abort: the counted line is given up and the set stays without a map.
  EXPECT_EQ(page_.EndPrescan(1), 0);
  EXPECT_EQ(set_.GetLUTBuffer(), nullptr);
  EXPECT_EQ(page_.IsLutGenerated(), 0);
  // A prescan begun and never ended: the page frees the histogram itself.
  page_.BeginPrescan();
}

TEST_F(IndexedColourPage, LogNamesMethodAndColours) {
  Choose(kIndexMaps, 100);
  suite_test::TempFolder folder{"indexed-log"};
  const std::string text = page_log_test::PageRecord(page_, folder.path());
  // The name is loaded from the resources, as the page's text is expected to match whatever
  // wording they hold.
  CString name;
  ASSERT_TRUE(name.LoadString(IDS_INDEX_METHOD_MAPS));
  EXPECT_NE(text.find(std::string(name)), std::string::npos) << text;
  EXPECT_NE(text.find("100"), std::string::npos) << text;
}

// Here the option set belongs to a scanner found on the bus, and the test builds its own page and
// panel around it.
class IndexedColourPageOnScanner : public scan_machine_test::ScannerBusTest {};

TEST_F(IndexedColourPageOnScanner, ApplyHandsPaletteOnAndSendsTheMapOnce) {
  FindScanners({3});
  CScannerEntry entry((*set_)[0]);
  // The indexed option set is asked for only after Prepare.
  entry.Prepare();
  ASSERT_NE(entry.GetRGBIndexedOptionSet(), nullptr);
  FakeScanInputDevice device;
  page_test::FakePanelServices panel;
  // The panel holds a bare pointer to the device; the device is declared first and so outlives
  // both panel and page.
  panel.device = &device;
  IndexedPage page;
  page.SetListener(&panel);
  ASSERT_EQ(page.Attach(&entry), 1);
  page.script = [](CDialog& dialog) { dynamic_cast<CSOIndexColorDlg&>(dialog).SetValues(kIndexLinear, 36); };
  page.EditModeDetails();
  CSRGBIndexedOptionSet* set = entry.GetRGBIndexedOptionSet();
  ASSERT_NE(set->GetLUTBuffer(), nullptr);
  page.ApplyToScanner();
  // Applying takes the map out of the set, so it is not there for a second apply. The palette
  // stays with the page and the device.
  EXPECT_EQ(set->GetLUTBuffer(), nullptr);
  ASSERT_NE(device.GetPalette(), nullptr);
  EXPECT_EQ(device.GetPalette()->GetSize(), 256);
  // Compares the palettes' contents, not their addresses.
  EXPECT_EQ(*device.GetPalette(), page.GetPalette());
  page.Detach();
}

}  // namespace
