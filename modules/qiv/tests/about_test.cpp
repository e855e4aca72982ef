// The About box: its scanner texts by the scanner's kind and generation,
// its title, and the box itself, whose read-only fields never keep it open.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialog_test_support.h"
#include "dialogs/about_dialog.h"
#include "dialogs/about_texts.h"
#include "startup/titles.h"
#include "qiv_ids.h"

namespace {

using qiv::CAboutDlg;
using qiv_test::ItemText;
using qiv_test::OwnVisible;
using qiv_test::PostClick;
using qiv_test::RunScripted;
using qiv_test::Scripted;

// A scan view that knows the names of its tables; any other name gives an
// empty text or 0, as the scan control's translation does.
class FakeScanner : public qiv::ScannerInfoSource {
 public:
  std::map<std::string, std::string> texts;
  std::map<std::string, int> numbers;
  bool apertureCard = false;
  // Counts the lookups per name over both kinds, texts and numbers, known or not.
  std::map<std::string, int> asked;

  CString InfoText(const char* name) override {
    ++asked[name];
    // find() is used rather than operator[], which would add the unknown name to the table.
    auto it = texts.find(name);
    return it == texts.end() ? CString() : CString(it->second.c_str());
  }
  int InfoNumber(const char* name) override {
    ++asked[name];
    auto it = numbers.find(name);
    return it == numbers.end() ? 0 : it->second;
  }
  bool IsApertureCardScanner() override { return apertureCard; }
};

// One row of the firmware table: what the scanner reports and the text that must be shown for it.
// Rows differ in generation, kind and revisions; the model, date and time are the same for all and
// set in the test.
struct ScannerCase {
  const char* name;
  int generation;
  // Takes precedence over the generation: the last row has generation 5 but expects the firmware
  // revision, not the release.
  bool apertureCard;
  const char* epc;
  const char* fpga;
  const char* firmwareRevision;
  const char* release;
  const char* firmware;  // the text shown
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScannerCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const ScannerCase& c, std::ostream* out) { *out << c.name; }

class AboutScannerTexts : public ::testing::TestWithParam<ScannerCase> {};

TEST_P(AboutScannerTexts, FirmwareByKindAndGeneration) {
  const ScannerCase& c = GetParam();
  FakeScanner scanner;
  scanner.texts = {{"Info Scanner Name", "WF 3600"},    {"Info Firmware Date", "2004-03-17"},
                   {"Info Firmware Time", "10:42"},      {"Info EPC Revision", c.epc},
                   {"Info FPGA Revision", c.fpga},       {"Info Firmware Revision", c.firmwareRevision},
                   {"Info Firmware Release", c.release}};
  scanner.numbers = {{"Info Scanner Generation", c.generation}};
  scanner.apertureCard = c.apertureCard;
  const qiv::ScannerTexts texts = qiv::AboutScannerTexts(&scanner);
  EXPECT_STREQ(texts.model, "WF 3600");
  EXPECT_STREQ(texts.firmware, c.firmware);
  EXPECT_STREQ(texts.firmwareDate, "2004-03-17  10:42");
}

// Generation 4 joins the EPC revision with the third and fourth characters of the FPGA and
// firmware revisions: V1, FP21 and FW34 give V1 + 21 + 34 = V12134. Missing characters add
// nothing, so F gives an empty part and FW3 gives 3, hence V13; extra ones are dropped, so FP2177
// still gives 21. The rows of generations 5 and 7 show the release, except for the aperture card
// scanner.
const ScannerCase kScannerCases[] = {
    {"Generation4JoinsTheRevisions", 4, false, "V1", "FP21", "FW34", "R9", "V12134"},
    {"Generation4WithoutFpga", 4, false, "V1", "", "FW34", "R9", "V134"},
    {"Generation4ShortRevisions", 4, false, "V1", "F", "FW3", "R9", "V13"},
    {"Generation4LongRevisionsGiveTwoCharacters", 4, false, "V2", "FP2177", "FW3499", "R9", "V22134"},
    {"Generation5ShowsTheRelease", 5, false, "V1", "FP21", "FW34", "R5.02", "R5.02"},
    {"Generation7ShowsTheRelease", 7, false, "V1", "FP21", "FW34", "R7.10", "R7.10"},
    {"ApertureCardShowsTheRevision", 5, true, "V1", "FP21", "FW34", "R5.02", "FW34"},
};
// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, AboutScannerTexts, ::testing::ValuesIn(kScannerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AboutScannerTextsWithout, NoScanViewLeavesTheGroupEmpty) {
  const qiv::ScannerTexts texts = qiv::AboutScannerTexts(nullptr);
  EXPECT_STREQ(texts.model, "");
  EXPECT_STREQ(texts.firmware, "");
  EXPECT_STREQ(texts.firmwareDate, "");
}

TEST(AboutScannerTextsWithout, NamesTheScannerDoesNotKnowGiveEmptyTexts) {
  FakeScanner scanner;  // knows no name at all
  const qiv::ScannerTexts texts = qiv::AboutScannerTexts(&scanner);
  EXPECT_STREQ(texts.model, "");
  EXPECT_STREQ(texts.firmware, "");
  // Date and time are both empty here, and the two separating spaces remain.
  EXPECT_STREQ(texts.firmwareDate, "  ");
  // An unknown generation reads as 0, and the EPC revision is still expected to be asked for once.
  EXPECT_EQ(scanner.asked["Info Scanner Generation"], 1);
  EXPECT_EQ(scanner.asked["Info EPC Revision"], 1);
}

TEST(AboutTitle, AtMostFiftyCharactersOfTheApplicationTitle) {
  const std::string fifty(50, 'q');
  // 60 three-byte characters: the cut falls between characters.
  std::string japanese;
  // The bytes come to 180. A cut after 50 bytes would split the 17th character, as 16 of them fill
  // 48; 50 characters take 150 bytes.
  for (int i = 0; i < 60; ++i) japanese += "画";
  std::string japaneseFifty;
  for (int i = 0; i < 50; ++i) japaneseFifty += "画";
  struct Case {
    std::string product;
    std::string title;
  };
  // The empty name and the bare Qiv both end in the same default title, and 54 characters are cut
  // to 50; the limit counts the name without the word About.
  for (const Case& c : {Case{"Qiv Pro", "About Qiv Pro"}, Case{"Qiv", "About TARNscope"},
                        Case{"", "About TARNscope"}, Case{"画像表示", "About 画像表示"},
                        Case{fifty + "tail", "About " + fifty}, Case{japanese, "About " + japaneseFifty}}) {
    SCOPED_TRACE(c.product);
    EXPECT_STREQ(qiv::AboutTitle(qiv::TitleProductName(c.product).c_str()), c.title.c_str());
  }
}

TEST(AboutSoftware, AFileWithoutVersionInformationGivesAnEmptyText) {
  EXPECT_STREQ(qiv::FileVersionText("/no/such/program"), "");
  EXPECT_STREQ(qiv::FileVersionText(nullptr), "");
}

TEST(AboutBox, ShowsItsTextsAndOkClosesWhateverTheirLength) {
  FakeScanner scanner;
  // Longer than the old checks allowed (30, 40 and 30 characters).
  const std::string model(45, 'M');
  scanner.texts = {{"Info Scanner Name", model},
                   {"Info Firmware Release", std::string(60, 'R')},
                   {"Info Firmware Date", std::string(30, 'D')},
                   {"Info Firmware Time", "12:00"}};
  // Generation 5 makes the firmware field show the 60-character release text.
  scanner.numbers = {{"Info Scanner Generation", 5}};
  Scripted<CAboutDlg> dialog(CString("Qiv Pro"), CString("2.10"), &scanner);
  std::string title, product, software, shownModel, firmware, date;
  bool productVisible = true;
  suite_test::ScriptedMessageBoxes boxes;
  // The script runs while the box is open and copies the texts into locals, because the controls
  // are gone once the box is closed.
  const INT_PTR result = RunScripted<CAboutDlg>(dialog, [&](Scripted<CAboutDlg>* d) {
    CString text;
    d->GetWindowText(text);
    title = text;
    product = ItemText(d->m_hWnd, qiv::kAboutProduct);
    productVisible = OwnVisible(d->m_hWnd, qiv::kAboutProduct);
    software = ItemText(d->m_hWnd, qiv::kAboutSoftware);
    shownModel = ItemText(d->m_hWnd, qiv::kAboutModel);
    firmware = ItemText(d->m_hWnd, qiv::kAboutFirmware);
    date = ItemText(d->m_hWnd, qiv::kAboutFirmwareDate);
    PostClick(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // A complaint about a text's length would appear as a message box, so none may be counted.
  EXPECT_EQ(boxes.Count(), 0);
  EXPECT_EQ(title, "About Qiv Pro");
  EXPECT_EQ(product, "Qiv Pro 2.10");
  // The product field holds its text but is hidden; the title shows the name.
  EXPECT_FALSE(productVisible);
  EXPECT_EQ(software, std::string(dialog.m_strSoftware));
  EXPECT_EQ(shownModel, model);
  EXPECT_EQ(firmware, std::string(60, 'R'));
  EXPECT_EQ(date, std::string(30, 'D') + "  12:00");
  // The exchange on OK read the fields back unchanged.
  EXPECT_EQ(std::string(dialog.m_strModel), model);
}

TEST(AboutBox, WithoutAScanViewTheScannerFieldsAreEmpty) {
  Scripted<CAboutDlg> dialog(CString("Qiv Pro"), CString("2.10"), nullptr);
  std::string model, firmware, date;
  const INT_PTR result = RunScripted<CAboutDlg>(dialog, [&](Scripted<CAboutDlg>* d) {
    model = ItemText(d->m_hWnd, qiv::kAboutModel);
    firmware = ItemText(d->m_hWnd, qiv::kAboutFirmware);
    date = ItemText(d->m_hWnd, qiv::kAboutFirmwareDate);
    PostClick(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(model, "");
  EXPECT_EQ(firmware, "");
  // Quite empty, not the two spaces that come from a scanner that knows no names.
  EXPECT_EQ(date, "");
}

}  // namespace
