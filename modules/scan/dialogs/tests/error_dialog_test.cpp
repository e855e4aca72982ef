// The error dialog as it opens: the icon, the title and the message that
// follow its kind, scanner error key, message id and title; and its picture.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "pf/controls.h"
#include "pf/ui.h"
#include "plexor_messages.h"
#include "scan_error_dlg.h"
#include "dialog_texts.h"
#include "scan_error_dlg_resource.h"
#include "window_picture.h"

namespace {

using scan_dialogs_test::ItemText;
using scan_dialogs_test::StringResource;
using scan_dialogs_test::WindowText;

// Marks a code or a message id as not set. 0 would not do in its place without checking how the
// dialog treats it.
constexpr int kNone = -1;
// A key for which the scanner library has a text; the test of the dialog's texts below checks that
// it does.
constexpr int kMediumNotPresent = 0x2600;

// kOwn stands for an icon that is neither of the two system icons. The test can only tell what it
// is not.
enum class ShownIcon { kOwn, kError, kWarning };

// One row gives what is set on the dialog and what it must show. The expected message is empty
// unless messageStringId or scannerText names a source, and scannerText wins if both are given.
struct ErrorCase {
  const char* what;
  int kind;
  int code;
  int messageId;
  const char* title;
  ShownIcon icon;
  UINT titleId;            // 0: `title` itself (empty for none)
  UINT messageStringId;    // 0: the scanner library's text of `code`, or none
  bool scannerText;
};

std::string Text(const CString& text) { return std::string(static_cast<const char*>(text)); }

HICON ShownIconOf(HWND dialog) {
  return reinterpret_cast<HICON>(::SendMessageA(::GetDlgItem(dialog, IDC_SCAN_ERROR_ICON), STM_GETICON, 0, 0));
}

// The cast keeps 16 bits, so 0x12600 would come out as 0x2600 and find a text. That is why the
// case with a key beyond the keys expects the undefined error: the dialog must judge the full
// number.
std::string ScannerText(int code) {
  CString text;
  GetPlexorErrorMessage(static_cast<unsigned short>(code), &text);
  return Text(text);
}

class ScanErrorDialog : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScanErrorDialog, ShowsTheIconTitleAndMessageOfItsKind) {
  const ErrorCase& c = GetParam();
  CScanErrorDlg dialog;
  // All four values are set before Create, because the icon, the title and the message are checked
  // as the window opens with them.
  dialog.SetErrorKind(c.kind);
  dialog.SetErrorCode(c.code);
  dialog.SetMessageId(c.messageId);
  dialog.SetTitle(CString(c.title));
  ASSERT_TRUE(dialog.Create(IDD_SCAN_ERROR));

  const HICON icon = ShownIconOf(dialog.m_hWnd);
  // System icons loaded without a module are shared: each load gives the same handle. So handles
  // can be compared directly, and these must not be destroyed.
  const HICON error = ::LoadIconA(nullptr, IDI_HAND);
  const HICON warning = ::LoadIconA(nullptr, IDI_EXCLAMATION);
  ASSERT_NE(icon, nullptr);
  switch (c.icon) {
    case ShownIcon::kError: EXPECT_EQ(icon, error); break;
    case ShownIcon::kWarning: EXPECT_EQ(icon, warning); break;
    case ShownIcon::kOwn:
      EXPECT_NE(icon, error);
      EXPECT_NE(icon, warning);
      break;
  }
  // Without a title id the window must carry the title that was set, such as "Drive 2", or none.
  const std::string title = c.titleId != 0 ? StringResource(c.titleId) : std::string(c.title);
  EXPECT_EQ(WindowText(dialog.m_hWnd), title);
  // Stays empty for a file warning with a key and for an unknown kind: there the dialog must show
  // no text at all.
  std::string message;
  if (c.messageStringId != 0) message = StringResource(c.messageStringId);
  if (c.scannerText) message = ScannerText(c.code);
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_SCAN_ERROR_TEXT), message);
  // The window is closed while the dialog object still exists, so no case leaves a window to the
  // next one.
  dialog.DestroyWindow();
}

// The case with a message id borrows the string of the file warning's title, as any existing
// string will do. A missing string and a key out of range both fall back to the undefined error,
// so the user never faces an empty message for them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScanErrorDialog,
    ::testing::Values(
        ErrorCase{"ScsiWarningWithAKey", kScanWarningScsi, kMediumNotPresent, kNone, "", ShownIcon::kWarning,
                  IDS_SCAN_TITLE_SCSI_WARNING, 0, true},
        ErrorCase{"FileWarningWithAKey", kScanWarningFile, kMediumNotPresent, kNone, "", ShownIcon::kWarning,
                  IDS_SCAN_TITLE_FILE_WARNING, 0, false},
        ErrorCase{"PlainWithNothingSet", kScanErrorPlain, kNone, kNone, "", ShownIcon::kOwn, 0,
                  IDS_SCAN_UNDEFINED_ERROR, false},
        ErrorCase{"ScsiErrorWithAKey", kScanErrorScsi, kMediumNotPresent, kNone, "", ShownIcon::kError,
                  IDS_SCAN_TITLE_SCSI_ERROR, 0, true},
        ErrorCase{"AspiErrorWithAMessageId", kScanErrorAspi, kNone, IDS_SCAN_TITLE_FILE_WARNING, "",
                  ShownIcon::kError, IDS_SCAN_TITLE_ASPI_ERROR, IDS_SCAN_TITLE_FILE_WARNING, false},
        ErrorCase{"AspiWarningWithItsOwnTitle", kScanWarningAspi, kMediumNotPresent, kNone, "Drive 2",
                  ShownIcon::kWarning, 0, 0, true},
        ErrorCase{"UnknownKindWithAKeyShowsNoText", 9, kMediumNotPresent, kNone, "", ShownIcon::kOwn, 0, 0, false},
        // Guarded against: an id without a string and a key beyond the keys.
        ErrorCase{"MessageIdWithoutAString", kScanErrorScsi, kNone, 60000, "", ShownIcon::kError,
                  IDS_SCAN_TITLE_SCSI_ERROR, IDS_SCAN_UNDEFINED_ERROR, false},
        ErrorCase{"KeyBeyondTheKeys", kScanErrorScsi, 0x12600, kNone, "", ShownIcon::kError,
                  IDS_SCAN_TITLE_SCSI_ERROR, IDS_SCAN_UNDEFINED_ERROR, false}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.what); });

TEST(ScanErrorDialogTexts, TheScsiKeyHasAScannerTextAndEveryKindATitle) {
  CString text;
  // If the library had no text for the key, the cases above would compare one empty string with
  // another and prove nothing.
  EXPECT_EQ(GetPlexorErrorMessage(kMediumNotPresent, &text), 1);
  // Walks the ids from the SCSI error to the file warning, so the title ids have to stay
  // consecutive and in this order in the resource header.
  for (UINT id = IDS_SCAN_TITLE_SCSI_ERROR; id <= IDS_SCAN_TITLE_FILE_WARNING; ++id) {
    EXPECT_FALSE(StringResource(id).empty()) << id;
  }
  EXPECT_EQ(StringResource(IDS_SCAN_UNDEFINED_ERROR), "Undefined error");
}

TEST(ScanErrorDialogPictures, AScsiWarningAndAPlainMessage) {
  CScanErrorDlg warning;
  warning.SetErrorKind(kScanWarningScsi);
  warning.SetErrorCode(kMediumNotPresent);
  // Nothing is set on this one, so its picture shows the dialog with its defaults.
  CScanErrorDlg plain;
  // The list holds pointers, so the two dialogs themselves are used and not copied.
  for (const auto& [dialog, name] : {std::pair<CScanErrorDlg*, const char*>{&warning, "scan-error-scsi-warning.png"},
                                     {&plain, "scan-error-plain.png"}}) {
    const WindowPictureFacts facts = SaveDialogPicture(*dialog, IDD_SCAN_ERROR, name);
    EXPECT_TRUE(facts.saved) << name << ": " << facts.path;
    // A window that was not painted would have hardly more than one or two colours.
    EXPECT_GT(facts.colours, 2) << name << " is blank";
  }
}

}  // namespace
