// The aperture-card setup dialog: the formats offered for the data type, the
// extension the selected format gives the template, the template's checks
// on OK, and its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "aperture_card_setup_dlg.h"
#include "aperture_card_setup_resource.h"
#include "pf/controls.h"
#include "rastra_cfimageformat.h"
#include "rastra_facade.h"
#include "dialog_texts.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"

namespace {

using scan_dialogs_test::ItemText;
using scan_dialogs_test::StringResource;

// The dialog and the direct calls to GetImageFormat must use the same data type, or an index into
// the dialog's list would name a different format in the library.
constexpr int kGreyData = 256;
// A data type for which no format is expected, used to open the dialog with nothing to offer.
constexpr int kNoSuchDataType = 0x40000000;

// The public number of the grey format whose files end in `extension`; -1
// when none does.
int GreyFormatWithExtension(const std::string& extension) {
  // The loop has no upper bound of its own; it ends at a match or at the first index for which the
  // library returns no format.
  for (int index = 0;; ++index) {
    // The unique_ptr owns the returned format, so each round frees its object, on the early
    // returns too.
    const std::unique_ptr<CFImageFormat> format(rastra::GetImageFormat(index, kGreyData));
    if (!format) return -1;
    // The whole pattern must match, so "tif" finds only "*.tif". The result is the format's public
    // number and not the index: SetFormat and GetFormat work with the former, the combo box with
    // the latter.
    if (format->GetPattern() && std::string(format->GetPattern()) == "*." + extension) return format->GetFormat();
  }
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

// A dialog shown modelessly for grey scans with TIFF selected, the given
// template and the odd generation.
class CardSetup : public ::testing::Test {
 protected:
  // Returns void because the ASSERT_ macros can only be used in a function without a return value.
  void Open(const char* fileTemplate) {
    tiff = GreyFormatWithExtension("tif");
    ASSERT_GE(tiff, 0) << "no grey format writes *.tif";
    // The three setters come before Create, so the values are in place when the window is built
    // and shows them.
    dialog.SetFileTemplate(CString(fileTemplate));
    dialog.SetFormat(tiff);
    dialog.SetGeneration(kCardGenerationOdd);
    ASSERT_TRUE(dialog.Create(IDD_APERTURE_CARD_SETUP));
  }
  void TearDown() override {
    // The handle is null when Open stopped before the window existed, and then there is nothing to
    // destroy.
    if (dialog.m_hWnd) dialog.DestroyWindow();
  }
  // Types `text` into the template and presses OK.
  void PressOkWith(const char* text) {
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_CARD_TEMPLATE, text);
    // SendMessage returns only after the OK handler has finished, so the caller can check the
    // outcome on its next line.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }

  CApertureCardSetupDlg dialog{kGreyData};
  int tiff = -1;
};

// The template is handed over without an extension; the ".tif" seen in the edit field was added
// while the dialog opened.
TEST_F(CardSetup, OpensWithTheFormatSelectedAndTheTemplateEndingInItsExtension) {
  Open("D:\\cards\\#01#02_#10");
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_CARD_TEMPLATE), "D:\\cards\\#01#02_#10.tif");
  EXPECT_EQ(std::string(dialog.GetExtension()), "tif");
  EXPECT_EQ(dialog.GetFormat(), tiff);
  EXPECT_TRUE(Enabled(dialog.m_hWnd, IDOK));
  EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, IDC_CARD_ODD_GENERATION), BST_CHECKED);
}

struct RefusedTemplate {
  const char* text;
  // The resource number of the expected text. The test loads the string by it, so rewording the
  // resource does not break the row.
  UINT message;
};

// CardSetup already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CardSetupRefuses : public CardSetup, public ::testing::WithParamInterface<RefusedTemplate> {};

TEST_P(CardSetupRefuses, ATemplateWithAFaultAndStaysOpen) {
  Open("card");
  // Must exist before OK is pressed, because the box raised by the handler is recorded here.
  suite_test::ScriptedMessageBoxes boxes;
  PressOkWith(GetParam().text);
  // An ASSERT, because the next lines read boxes[0], which exists only if a box was raised.
  ASSERT_EQ(boxes.Count(), 1) << GetParam().text;
  EXPECT_EQ(boxes.boxes[0].text, StringResource(GetParam().message));
  // The mask keeps only the bits for the buttons, so the box's icon does not matter here.
  EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
  // A refused template stays as typed: "#5" must not turn into "#5.tif".
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_CARD_TEMPLATE), GetParam().text);
}

// An empty template and one that is only a folder have separate messages: the first asks for a
// name, the second calls the name bad.
INSTANTIATE_TEST_SUITE_P(Templates, CardSetupRefuses,
                         ::testing::Values(RefusedTemplate{"#5", IDS_CARD_BAD_COLUMN},
                                           RefusedTemplate{"#5x", IDS_CARD_BAD_COLUMN},
                                           RefusedTemplate{"#00", IDS_CARD_COLUMN_RANGE},
                                           RefusedTemplate{"", IDS_CARD_ENTER_FILE_NAME},
                                           RefusedTemplate{"D:\\cards\\", IDS_CARD_BAD_FILE_NAME}));

// Open sets the odd generation and the test switches to even, so the result can only come from the
// radio buttons. The typed "card.jpg" comes back as "card.tif", because the selected format
// decides the extension.
TEST_F(CardSetup, OkGivesBackTheTemplateWithTheExtensionAndTheGeneration) {
  Open("card");
  suite_test::ScriptedMessageBoxes boxes;
  ::CheckRadioButton(dialog.m_hWnd, IDC_CARD_ODD_GENERATION, IDC_CARD_EVEN_GENERATION, IDC_CARD_EVEN_GENERATION);
  PressOkWith("card.jpg");
  EXPECT_EQ(boxes.Count(), 0);
  EXPECT_EQ(std::string(dialog.GetFileTemplate()), "card.tif");
  EXPECT_EQ(std::string(dialog.GetExtension()), "tif");
  EXPECT_EQ(dialog.GetFormat(), tiff);
  EXPECT_EQ(dialog.GetGeneration(), kCardGenerationEven);
}

TEST_F(CardSetup, AnotherFormatGivesItsExtensionAndItsSettingsButton) {
  Open("card");
  const HWND list = ::GetDlgItem(dialog.m_hWnd, IDC_CARD_FORMAT);
  const int count = static_cast<int>(::SendMessageA(list, CB_GETCOUNT, 0, 0));
  // With a single entry there would be no other format to select.
  ASSERT_GE(count, 2) << "grey scans need two formats here";
  // Picks entry 1 if entry 0 is selected and entry 0 otherwise; with at least two entries both
  // exist.
  const int other = static_cast<int>(::SendMessageA(list, CB_GETCURSEL, 0, 0)) == 0 ? 1 : 0;
  ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(other), 0);
  // CB_SETCURSEL does not notify the parent, so the selection change a user would cause is sent by
  // hand.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CARD_FORMAT, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  // The combo box position is used as the library's index, which holds only while the dialog lists
  // the formats in the library's order.
  const std::unique_ptr<CFImageFormat> format(rastra::GetImageFormat(other, kGreyData));
  ASSERT_TRUE(format);
  EXPECT_EQ(dialog.GetFormat(), format->GetFormat());
  // Drops the leading "*.", so "*.tif" gives "tif".
  const std::string extension = std::string(format->GetPattern()).substr(2);
  EXPECT_EQ(std::string(dialog.GetExtension()), extension);
  // Opening had already made the template "card.tif"; the new extension must replace that one and
  // not follow it.
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_CARD_TEMPLATE), "card." + extension);
  EXPECT_EQ(Enabled(dialog.m_hWnd, IDC_CARD_FORMAT_SETTINGS), format->HasOptionsDialog() != 0);
}

TEST_F(CardSetup, RefusesATemplateLongerThanTheLimit) {
  Open("card");
  suite_test::ScriptedMessageBoxes boxes;
  // One character over the limit, the shortest template that must be refused.
  const std::string tooLong(CApertureCardSetupDlg::kLongestTemplate + 1, 'a');
  PressOkWith(tooLong.c_str());
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
}

// Every format offered for bilevel scans stores bilevel lines.
TEST(CardSetupBilevel, OffersOnlyFormatsThatStoreTheDataType) {
  constexpr int kBilevelData = 1;
  // No format is set on this dialog, which is what the check of the selected entry further down
  // relies on.
  CApertureCardSetupDlg dialog(kBilevelData);
  ASSERT_TRUE(dialog.Create(IDD_APERTURE_CARD_SETUP));
  const HWND list = ::GetDlgItem(dialog.m_hWnd, IDC_CARD_FORMAT);
  const int count = static_cast<int>(::SendMessageA(list, CB_GETCOUNT, 0, 0));
  // With an empty list the loop below would check nothing and still pass.
  EXPECT_GT(count, 0);
  for (int index = 0; index < count; ++index) {
    const std::unique_ptr<CFImageFormat> format(rastra::GetImageFormat(index, kBilevelData));
    // The format is dereferenced on the next line, so a missing one must end the test here.
    ASSERT_TRUE(format) << index;
    EXPECT_EQ(rastra::IsDataTypeSupported(format->GetFormat(), kBilevelData), 1) << format->GetDescription();
  }
  // No format number was set: the first entry is selected.
  EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
  // There is no fixture here whose TearDown would destroy the window.
  dialog.DestroyWindow();
}

// Without a format there is no extension to give and no settings to open, so both buttons must be
// disabled.
TEST(CardSetupWithoutFormats, LeavesOkDisabled) {
  CApertureCardSetupDlg dialog(kNoSuchDataType);
  ASSERT_TRUE(dialog.Create(IDD_APERTURE_CARD_SETUP));
  EXPECT_FALSE(Enabled(dialog.m_hWnd, IDOK));
  EXPECT_FALSE(Enabled(dialog.m_hWnd, IDC_CARD_FORMAT_SETTINGS));
  dialog.DestroyWindow();
}

TEST(CardSetupPicture, GreyScanWithTiff) {
  CApertureCardSetupDlg dialog(kGreyData);
  dialog.SetFileTemplate("D:\\cards\\#01#02_#10");
  dialog.SetFormat(GreyFormatWithExtension("tif"));
  dialog.SetGeneration(kCardGenerationOdd);
  // The dialog is passed configured but not yet created, together with its template's resource
  // number.
  const WindowPictureFacts facts = SaveDialogPicture(dialog, IDD_APERTURE_CARD_SETUP, "scan-aperture-card-setup.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  // A picture in which nothing was drawn would have hardly more than its background colour.
  EXPECT_GT(facts.colours, 2) << "the picture is blank";
}

}  // namespace
