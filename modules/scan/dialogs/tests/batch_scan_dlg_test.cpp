// The batch scan dialog: what it shows of the preferences and the scanner,
// the naming state, the scan file chosen through the image library's
// selector, the log file chooser with its filter, the log options on the
// preferences sheet's Log page, the refusals of OK and what OK stores; and
// its picture.
#include "batch_scan_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basekit_ini.h"
#include "control_test_support.h"
#include "dialog_texts.h"
#include "paper_format_list.h"
#include "pf/controls.h"
#include "pf/controls_framework.h"
#include "plexor_genericscanner.h"
#include "plexor_vocabulary.h"
#include "preferences_resource.h"
#include "progress_and_batch_resource.h"
#include "rastra_facade.h"
#include "rastra_imagedata.h"
#include "rastra_imageformat.h"
#include "rastra_selectors.h"
#include "scripted_message_boxes.h"
#include "scripted_save_dialog.h"
#include "temp_folder.h"
#include "window_picture.h"

namespace batch_scan_dlg_test {

using scan_dialogs_test::ItemText;
using scan_dialogs_test::StringResource;
using scan_dialogs_test::WindowText;

// A scanner whose type and paper position (naIsCentered) the test sets.
class TypedScanner : public CSGenericScanner {
 public:
  // The default position is a fixed side, so tests that only care about the scanner's type can
  // leave it out.
  explicit TypedScanner(int type, int paperPosition = kPaperFixedSide) {
    Attributes().SetNumeric(naType.GetId(), type);
    Attributes().SetNumeric(naIsCentered.GetId(), paperPosition);
  }
  // This and the following overrides return fixed values or do nothing, so the dialog can be given
  // a scanner without a device behind it.
  int IsEventTimerRunning() override { return 0; }
  void SetCurrentScanMode(eScanMode) override {}
  void ApplyScanModeWindow(int, int) override {}
  int ApplyScanModeAdjustments(int) override { return 0; }
};

// A format the scripted save dialog hands out, with the public number the
// test gives it.
class ChosenFormat : public CIImageFormat {
 public:
  // The number is what the dialog must report from GetImageFormat once this format has been
  // chosen.
  explicit ChosenFormat(int number) : CIImageFormat("Chosen (*.cho)", "cho", CI_ALL_LINE_DATA_TYPES, 0, 0), m_number(number) {}
  int GetFormat() override { return m_number; }
  // No devices are created: the tests look only at the format's number and never read or write an
  // image through it.
  CIOutputDevice* CreateOutputDevice(int, CXString) override { return nullptr; }
  CIInputDevice* CreateInputDevice(char*) override { return nullptr; }
  int CanRead(const char*) override { return 0; }

 private:
  int m_number;
};

using scan_test::ScriptedSaveDialog;

// The public numbers of a format that stores bilevel lines but no RGB
// lines, and of one that stores both.
struct FormatNumbers {
  // In both fields -1 means that no such format was found; tests that depend on one can assert on
  // it.
  int bilevelOnly = -1;
  int bilevelAndColour = -1;
};

FormatNumbers FindFormats() {
  FormatNumbers numbers;
  // Only the numbers 0 to 63 are tried, so a format with a higher number is not found.
  for (int number = 0; number < 64; ++number) {
    // A format without bilevel lines fits neither field, so one that stores only RGB is passed
    // over.
    if (!rastra::IsDataTypeSupported(number, CI_DT_PACKED)) continue;
    const bool colour = rastra::IsDataTypeSupported(number, CI_DT_RGB) != 0;
    // The check for a negative value keeps the first match; later formats of the same kind do not
    // replace it.
    if (colour && numbers.bilevelAndColour < 0) numbers.bilevelAndColour = number;
    if (!colour && numbers.bilevelOnly < 0) numbers.bilevelOnly = number;
  }
  return numbers;
}

// The dialog with its two modal helpers answered by the test.
class TestBatchScanDlg : public CBatchScanDlg {
 public:
  using CBatchScanDlg::CBatchScanDlg;

  // While this is empty the real chooser runs; a test that presses the log file button sets it
  // first, so that no modal window waits for a user.
  std::function<INT_PTR(CFileDialog&)> logFileAnswer;
  // Works like logFileAnswer, but for the preferences sheet. The answer receives the sheet itself
  // and may change its pages or run it.
  std::function<INT_PTR(CSOPreferencesDlg&)> sheetAnswer;

 protected:
  INT_PTR RunLogFileDialog(CFileDialog& chooser) override {
    return logFileAnswer ? logFileAnswer(chooser) : CBatchScanDlg::RunLogFileDialog(chooser);
  }
  INT_PTR RunPreferencesSheet(CSOPreferencesDlg& sheet) override {
    return sheetAnswer ? sheetAnswer(sheet) : CBatchScanDlg::RunPreferencesSheet(sheet);
  }
};

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// A preferences record on an INI file of its own, and a dialog over it,
// shown modelessly.
class BatchScanDialog : public ::testing::Test {
 protected:
  // The order matters: the store needs its file and the record needs its store before Read can
  // load anything. Tests change the fields afterwards, in memory only, so the file keeps its
  // earlier values until the dialog saves.
  BatchScanDialog() {
    store_.SetIniFile(file_.c_str());
    preferences_.SetInitialization(&store_);
    preferences_.SetUnit(kUnitMillimetre);
    preferences_.Read();
  }
  void TearDown() override {
    // The first check covers a test that never called Open, the second a window that is already
    // gone.
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
  }
  // The dialog copies the preferences, so a test must set the fields it needs before calling this.
  void Open(CSGenericScanner* scanner, int dataType = CI_DT_PACKED) {
    // A second call replaces the earlier dialog object, which is why tests that open several in a
    // loop destroy each window first.
    dialog_ = std::make_unique<TestBatchScanDlg>(&preferences_, scanner, dataType);
    ASSERT_TRUE(dialog_->Create(IDD_BATCH_SCAN));
    dialog_->ShowWindow(SW_SHOW);
    SettleWindows();
  }
  HWND Window() const { return dialog_->m_hWnd; }
  // Sends the dialog the command that a click would cause, without touching the button; that is
  // enough for push buttons.
  void Press(int id) { ::SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Clicks the control itself, because a radio button has to move its own check mark as well as
  // notify the dialog.
  void Choose(int id) {
    ::SendMessageA(::GetDlgItem(Window(), id), BM_CLICK, 0, 0);
    SettleWindows();
  }
  // A modeless dialog has no DoModal whose return would tell that OK or Cancel ended it, so the
  // state is asked for directly.
  bool Ended() const { return PfIsDialogEnded(Window(), nullptr) != FALSE; }
  // The record as a later run of the control reads it back.
  struct StoredPreferences {
    // Declared before the record, which is given its address; members are destroyed in reverse
    // order, so the reader outlives the record.
    CXIni reader;
    CSOPreferences record;
  };
  // Reads the file through a store and a record of its own, so a value that sits only in
  // preferences_ or store_ cannot pass for a saved one. The returned reference holds until the
  // next call, which replaces the objects.
  const CSOPreferences& Stored() {
    stored_ = std::make_unique<StoredPreferences>();
    stored_->reader.SetIniFile(file_.c_str());
    stored_->record.SetInitialization(&stored_->reader);
    stored_->record.Read();
    return stored_->record;
  }

  // Must stay above file_, whose initialiser uses its path; members are initialised in the order
  // of their declaration.
  suite_test::TempFolder folder_{"batch-scan-dialog"};
  std::string file_ = folder_.path() + "/scan.ini";
  CXIni store_;
  CSOPreferences preferences_;
  // The scanners stand before dialog_, which receives pointers to them, so they are destroyed
  // after it.
  TypedScanner wide_{kWideFormatScanner};
  TypedScanner cards_{kApertureCardScanner};
  std::unique_ptr<TestBatchScanDlg> dialog_;
  std::unique_ptr<StoredPreferences> stored_;
};

// Each field gets a value that can be told apart on screen, such as 7 for the first number, so a
// control filled from the wrong field would show.
TEST_F(BatchScanDialog, ShowsThePreferencesItCopied) {
  preferences_.m_nBatchFileCountFrom = 7;
  preferences_.m_nLogToFile = 0;
  preferences_.m_nOverwriteExistingFiles = 1;
  preferences_.m_strBatchFileName = "/scans/plan.tif";
  preferences_.m_strLogFile = "/scans/batch.log";
  preferences_.m_nBatchFileImageFormat = 5;
  Open(&wide_);
  EXPECT_EQ(WindowText(Window()), "Continuous Scanning Settings");
  EXPECT_EQ(ItemText(Window(), IDC_BATCH_FIRST_NUMBER), "7");
  EXPECT_EQ(ItemText(Window(), IDC_BATCH_SCAN_FILE), "/scans/plan.tif");
  EXPECT_EQ(ItemText(Window(), IDC_BATCH_LOG_FILE), "/scans/batch.log");
  EXPECT_FALSE(Checked(Window(), IDC_BATCH_LOG_TO_FILE));
  EXPECT_TRUE(Checked(Window(), IDC_BATCH_OVERWRITE));
  EXPECT_TRUE(Checked(Window(), IDC_BATCH_BY_COUNTER));
  EXPECT_EQ(dialog_->GetImageFormat(), 5);
  int low = 0;
  int high = 0;
  ::SendMessageA(::GetDlgItem(Window(), IDC_BATCH_FIRST_NUMBER_SPIN), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                        reinterpret_cast<LPARAM>(&high));
  // The spin button's range agrees with what OK accepts: 1 and 999 are stored, 0 and 1000 are
  // refused.
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 999);
  // The user cannot type a scan file, so name and format change together through the selector. The
  // tests can still set the text by message.
  EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(Window(), IDC_BATCH_SCAN_FILE), GWL_STYLE) & ES_READONLY);
}

struct NamingCase {
  const char* what;
  int scannerType;  // -1: no scanner
  // The stored naming method: 1 names from the cards, 0 by counter. The row with 7 shows that a
  // value outside these two falls back to the counter.
  int stored;
  bool hollerithEnabled;
  bool byCounter;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.what; }

class BatchScanDialogNaming : public BatchScanDialog, public ::testing::WithParamInterface<NamingCase> {};

// Card naming needs both a card scanner and a stored 1. With a wide scanner and a stored 1 the
// card button is disabled and the counter is checked, although the record asks for cards.
TEST_P(BatchScanDialogNaming, CardNamingOnlyOnACardScanner) {
  const NamingCase& c = GetParam();
  preferences_.m_nBatchFileNamingMethod = c.stored;
  TypedScanner scanner(c.scannerType);
  // A scanner object is built for the row with type -1 too, but the dialog gets a null pointer
  // instead.
  Open(c.scannerType < 0 ? nullptr : &scanner);
  EXPECT_EQ(dialog_->CanNameFromCards(), c.hollerithEnabled);
  EXPECT_EQ(Enabled(Window(), IDC_BATCH_BY_HOLLERITH), c.hollerithEnabled);
  EXPECT_EQ(Checked(Window(), IDC_BATCH_BY_COUNTER), c.byCounter);
  // Together with the check before it, this proves that exactly one of the two buttons is checked.
  EXPECT_EQ(Checked(Window(), IDC_BATCH_BY_HOLLERITH), !c.byCounter);
  // First number, its spin button, scan file and its chooser button serve the counter alone, so
  // they follow it as a group.
  for (int id : {IDC_BATCH_FIRST_NUMBER, IDC_BATCH_FIRST_NUMBER_SPIN, IDC_BATCH_SCAN_FILE, IDC_BATCH_CHOOSE_SCAN_FILE}) {
    EXPECT_EQ(Enabled(Window(), id), c.byCounter) << id;
  }
}

// The last argument makes the text in `what` part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scanners, BatchScanDialogNaming,
    ::testing::Values(NamingCase{"CardScannerKeepsCardNaming", kApertureCardScanner, 1, true, false},
                      NamingCase{"CardScannerByCounter", kApertureCardScanner, 0, true, true},
                      NamingCase{"WideScannerShowsCounter", kWideFormatScanner, 1, false, true},
                      NamingCase{"A3ScannerShowsCounter", kA3Scanner, 1, false, true},
                      NamingCase{"NoScannerShowsCounter", -1, 1, false, true},
                      NamingCase{"StrayStoredValueShowsCounter", kApertureCardScanner, 7, true, true}),
    [](const auto& info) { return std::string(info.param.what); });

// Switches to the cards and back, so both the disabling and the enabling happen through clicks and
// not through the state at opening.
TEST_F(BatchScanDialog, ClickingTheNamingButtonsSwitchesTheCounterControls) {
  Open(&cards_);
  Choose(IDC_BATCH_BY_HOLLERITH);
  EXPECT_FALSE(Enabled(Window(), IDC_BATCH_FIRST_NUMBER));
  EXPECT_FALSE(Enabled(Window(), IDC_BATCH_CHOOSE_SCAN_FILE));
  Choose(IDC_BATCH_BY_COUNTER);
  EXPECT_TRUE(Enabled(Window(), IDC_BATCH_FIRST_NUMBER));
  EXPECT_TRUE(Enabled(Window(), IDC_BATCH_SCAN_FILE));
  EXPECT_TRUE(Enabled(Window(), IDC_BATCH_CHOOSE_SCAN_FILE));
}

// ---- The scan file

TEST_F(BatchScanDialog, TheSelectorsChoiceBecomesTheScanFileAndFormat) {
  preferences_.m_strBatchFileName = "/scans/plan.tif";
  ChosenFormat format(21);
  // Must be alive while the button is pressed, since it stands in for the selector and records
  // what the dialog proposes.
  ScriptedSaveDialog save;
  save.answer = folder_.path() + "/sheet.pcx";
  save.format = &format;
  Open(&wide_, CI_DT_RGB);
  Press(IDC_BATCH_CHOOSE_SCAN_FILE);
  // Guards the reads of element 0 on the following lines.
  ASSERT_EQ(save.proposals.size(), 1u);
  EXPECT_EQ(save.proposals[0], "/scans/plan.tif");
  // The dialog was opened for RGB and not for the fixture's default, so this shows that its own
  // data type reaches the selector.
  EXPECT_EQ(save.dataTypes[0], CI_DT_RGB);
  EXPECT_EQ(ItemText(Window(), IDC_BATCH_SCAN_FILE), save.answer);
  EXPECT_EQ(dialog_->GetImageFormat(), 21);
}

TEST_F(BatchScanDialog, ACancelledSelectorChangesNothingAndAnEmptyNameProposesNone) {
  preferences_.m_nBatchFileImageFormat = 4;
  // With no answer set, the scripted selector behaves as if the user had cancelled.
  ScriptedSaveDialog save;
  Open(&wide_);
  Press(IDC_BATCH_CHOOSE_SCAN_FILE);
  ASSERT_EQ(save.proposals.size(), 1u);
  EXPECT_EQ(save.proposals[0], "<none>");
  EXPECT_EQ(ItemText(Window(), IDC_BATCH_SCAN_FILE), "");
  // The format still has the number from the preferences, so a cancelled choice leaves name and
  // format as a matching pair.
  EXPECT_EQ(dialog_->GetImageFormat(), 4);
}

// ---- The log file

// The filter's description and pattern pairs.
std::vector<std::pair<std::string, std::string>> FilterPairs(const char* filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // The filter is a run of zero-terminated strings closed by an empty one, so a description that
  // starts with the terminator marks the end.
  while (filter != nullptr && *filter != '\0') {
    const std::string description = filter;
    // The added 1 steps over the terminator: "Log Files (*.log)" has 17 characters, so its pattern
    // starts 18 further on.
    filter += description.size() + 1;
    const std::string pattern = filter;
    filter += pattern.size() + 1;
    pairs.emplace_back(description, pattern);
  }
  return pairs;
}

struct ChooserSeen {
  std::vector<std::pair<std::string, std::string>> filter;
  std::string initialName;
  std::string initialFolder;
  std::string title;
  bool hidesReadOnly = false;
  // Starts as true, the opposite of what is expected, so the check fails if the chooser was never
  // reached.
  bool hasDefaultExtension = true;
  bool open = false;
};

TEST_F(BatchScanDialog, TheLogChooserListsLogFilesAndStartsInTheLogsFolder) {
  preferences_.m_strLogFile = "/scans/logs/batch.log";
  Open(&wide_);
  ChooserSeen seen;
  // Stands in for the chooser: it notes how the dialog set it up and then answers as a user would.
  // Captured by reference, so `seen` must outlive the press.
  dialog_->logFileAnswer = [&](CFileDialog& chooser) {
    seen.filter = FilterPairs(chooser.m_ofn.lpstrFilter);
    seen.initialName = chooser.m_ofn.lpstrFile;
    // The folder and the title may be null, and a std::string must not be built from a null
    // pointer.
    seen.initialFolder = chooser.m_ofn.lpstrInitialDir ? chooser.m_ofn.lpstrInitialDir : "";
    seen.title = chooser.m_ofn.lpstrTitle ? chooser.m_ofn.lpstrTitle : "";
    seen.hidesReadOnly = (chooser.m_ofn.Flags & OFN_HIDEREADONLY) != 0;
    seen.hasDefaultExtension = chooser.m_ofn.lpstrDefExt != nullptr;
    // lpstrFile carries the proposal in and the choice out, so the chosen path is written over it,
    // bounded by the buffer's size.
    std::snprintf(chooser.m_ofn.lpstrFile, chooser.m_ofn.nMaxFile, "%s", "/scans/logs/night.log");
    return static_cast<INT_PTR>(IDOK);
  };
  Press(IDC_BATCH_CHOOSE_LOG_FILE);
  const std::vector<std::pair<std::string, std::string>> filter = {{"Log Files (*.log)", "*.log"},
                                                                    {"All Files (*.*)", "*.*"}};
  EXPECT_EQ(seen.filter, filter);
  // The name field starts with the pattern and not with "batch.log"; only the folder is taken from
  // the current path.
  EXPECT_EQ(seen.initialName, "*.log");
  EXPECT_EQ(seen.initialFolder, "/scans/logs");
  EXPECT_EQ(seen.title, "Log File");
  EXPECT_TRUE(seen.hidesReadOnly);
  EXPECT_FALSE(seen.hasDefaultExtension);
  EXPECT_EQ(ItemText(Window(), IDC_BATCH_LOG_FILE), "/scans/logs/night.log");
}

// The title depends on the folder: "Batch.log" has no folder and gives neither. "/batch.log" shows
// the root case, where the separator itself is kept as the folder "/".
TEST_F(BatchScanDialog, ALogPathWithoutAFolderGivesNeitherFolderNorTitle) {
  struct Case {
    const char* path;
    const char* folder;
    const char* title;
  };
  for (const Case& c : {Case{"Batch.log", "", ""}, Case{"C:\\logs\\batch.log", "C:\\logs", "Log File"},
                        Case{"/batch.log", "/", "Log File"}}) {
    preferences_.m_strLogFile = c.path;
    Open(&wide_);
    // This text remains if the answer never runs, so a chooser that was skipped cannot look like
    // an empty folder.
    std::string folder = "<not run>";
    std::string title;
    dialog_->logFileAnswer = [&](CFileDialog& chooser) {
      folder = chooser.m_ofn.lpstrInitialDir ? chooser.m_ofn.lpstrInitialDir : "";
      title = chooser.m_ofn.lpstrTitle ? chooser.m_ofn.lpstrTitle : "";
      return static_cast<INT_PTR>(IDCANCEL);
    };
    Press(IDC_BATCH_CHOOSE_LOG_FILE);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(title, c.title) << c.path;
    EXPECT_EQ(ItemText(Window(), IDC_BATCH_LOG_FILE), c.path) << "a cancelled chooser keeps the path";
    // The window must be gone before the next round's Open replaces the dialog object.
    dialog_->DestroyWindow();
  }
}

// ---- The log options

TEST_F(BatchScanDialog, LogOptionsOpenThePreferencesAtTheLogPageAndSaveThem) {
  preferences_.m_nLogFileSize = 0;
  preferences_.m_nPaperPosition = kPaperSide;
  // Starts centred while the preference says side, so the 0 checked at the end proves that the
  // confirmed sheet moved the paper.
  wide_.SetPaperLoadCentered(1);
  Open(&wide_);
  int shownPage = -1;
  dialog_->sheetAnswer = [&](CSOPreferencesDlg& sheet) {
    // Stays at cancel unless DoModal really returns a value, so a sheet that could not be driven
    // saves nothing.
    INT_PTR result = IDCANCEL;
    const bool driven = control_test::DriveModal(
        "the preferences sheet of the batch dialog",
        [&](HWND active) {
          // Another window may be active at first; false means that the sheet is not there yet.
          if (active != sheet.m_hWnd) return false;
          // Noted before anything on the sheet is touched, so it is the page on which the sheet
          // opened.
          shownPage = sheet.GetActiveIndex();
          ::CheckDlgButton(sheet.GetPage(1)->m_hWnd, IDC_PREF_LOG_FILE_SIZE, BST_CHECKED);
          ::PostMessageA(sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          // OK was posted and not sent, so this callback returns before the sheet handles it and
          // closes.
          return true;
        },
        [&] { result = sheet.DoModal(); });
    EXPECT_TRUE(driven);
    return result;
  };
  Press(IDC_BATCH_LOG_OPTIONS);
  EXPECT_EQ(shownPage, static_cast<int>(CBatchScanDlg::kLogOptionsPage));
  EXPECT_EQ(preferences_.m_nLogFileSize, 1);
  // The line before checks the record in memory; this one reads the file, which changes only if
  // the dialog also saved.
  EXPECT_EQ(Stored().m_nLogFileSize, 1) << "the preferences were not saved";
  EXPECT_EQ(wide_.IsPaperLoadCentered(), 0) << "the paper centring follows the preference";
  EXPECT_FALSE(Ended()) << "the batch dialog stays open";
}

// Same start as with the wide scanner, centred with the side preferred, but here the 1 must
// survive a confirmed sheet.
TEST_F(BatchScanDialog, LogOptionsLeaveACardScannersCentringAlone) {
  preferences_.m_nPaperPosition = kPaperSide;
  cards_.SetPaperLoadCentered(1);
  Open(&cards_);
  dialog_->sheetAnswer = [](CSOPreferencesDlg&) { return static_cast<INT_PTR>(IDOK); };
  Press(IDC_BATCH_LOG_OPTIONS);
  EXPECT_EQ(cards_.IsPaperLoadCentered(), 1);
}

TEST_F(BatchScanDialog, CancelledLogOptionsStoreNothing) {
  preferences_.m_nPaperPosition = kPaperSide;
  wide_.SetPaperLoadCentered(1);
  Open(&wide_);
  dialog_->sheetAnswer = [](CSOPreferencesDlg& sheet) {
    // Changes the sheet's own copy and then cancels, so the 0 expected in the preferences shows
    // that the copy was dropped.
    sheet.m_log.m_nLogFileSize = 1;
    return static_cast<INT_PTR>(IDCANCEL);
  };
  Press(IDC_BATCH_LOG_OPTIONS);
  EXPECT_EQ(preferences_.m_nLogFileSize, 0);
  EXPECT_EQ(wide_.IsPaperLoadCentered(), 1);
  // The dialog's owner must not be told of stored preferences after a cancel.
  EXPECT_FALSE(dialog_->PreferencesStored());
}

// A confirmed sheet places the paper by the scanner's own place, or by the
// preference where the scanner leaves the choice; the dialog's owner hears
// that the preferences were stored.
TEST_F(BatchScanDialog, ConfirmedLogOptionsPlaceThePaperWhereTheScannerTakesIt) {
  // `reported` is what the scanner says about its paper position, `preference` what the user
  // chose, and `centred` the result expected on the scanner, 1 or 0.
  struct Case {
    const char* what;
    int reported;
    int preference;
    int centred;
  };
  const Case cases[] = {
      {"at the side, the centre preferred", kPaperFixedSide, kPaperCentre, 0},
      {"in the centre, the side preferred", kPaperFixedCentre, kPaperSide, 1},
      {"free, the side preferred", kPaperFreeChoice, kPaperSide, 0},
      {"free, the centre preferred", kPaperFreeChoice, kPaperCentre, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypedScanner scanner(kWideFormatScanner, c.reported);
    // Starts from the opposite of the expected value: for an expected 0 the scanner begins at 1. A
    // press that did nothing would therefore fail in each row.
    scanner.SetPaperLoadCentered(1 - c.centred);
    preferences_.m_nPaperPosition = c.preference;
    Open(&scanner);
    // Checked before the press as well, so the true further down can only come from the confirmed
    // sheet.
    EXPECT_FALSE(dialog_->PreferencesStored());
    dialog_->sheetAnswer = [](CSOPreferencesDlg&) { return static_cast<INT_PTR>(IDOK); };
    Press(IDC_BATCH_LOG_OPTIONS);
    EXPECT_EQ(scanner.IsPaperLoadCentered(), c.centred);
    EXPECT_TRUE(dialog_->PreferencesStored());
    // The scanner lives only for this round, so the window that was given it is taken down first.
    dialog_->DestroyWindow();
  }
}

// Without a scanner there is no paper to place, but that step must not keep the preferences from
// being saved.
TEST_F(BatchScanDialog, LogOptionsWithoutAScannerStillSave) {
  Open(nullptr);
  dialog_->sheetAnswer = [](CSOPreferencesDlg& sheet) {
    sheet.m_log.m_nLogHollerithCodes = 1;
    return static_cast<INT_PTR>(IDOK);
  };
  Press(IDC_BATCH_LOG_OPTIONS);
  EXPECT_EQ(Stored().m_nLogHollerithCodes, 1);
}

// ---- OK

struct OkCase {
  const char* what;
  int scannerType;
  const char* firstNumber;
  // 0 names by counter and needs a scan file; 1 names from the cards and does without one.
  int naming;
  const char* scanFile;
  int logToFile;
  const char* logFile;
  bool colourScan;      // an RGB scan, which the bilevel-only format cannot store
  UINT refusal;         // 0: accepted; 1: the framework's range or length box
};
void PrintTo(const OkCase& c, std::ostream* os) { *os << c.what; }

// No resource number but a mark for boxes that the framework raises; their text is not compared,
// only their number is.
constexpr UINT kFrameworkBox = 1;

class BatchScanDialogOk : public BatchScanDialog, public ::testing::WithParamInterface<OkCase> {};

// One body for both outcomes: an accepted row must end the dialog and show its values in the file,
// a refused row must raise one box, stay open and leave the file alone.
TEST_P(BatchScanDialogOk, RefusesOrStores) {
  const OkCase& c = GetParam();
  const FormatNumbers formats = FindFormats();
  // The colour row needs a format that cannot store RGB; with any other it would not be refused.
  ASSERT_GE(formats.bilevelOnly, 0) << "no format stores bilevel lines alone";
  preferences_.m_nBatchFileNamingMethod = c.naming;
  preferences_.m_nBatchFileImageFormat = formats.bilevelOnly;
  // Differs from the 1 that the file yields and from the typed numbers, so the checks below can
  // tell which value was written.
  preferences_.m_nBatchFileCountFrom = 5;
  TypedScanner scanner(c.scannerType);
  // The controls are filled after opening, past the copied preferences, so OK has to read them
  // back from the window.
  Open(&scanner, c.colourScan ? CI_DT_RGB : CI_DT_PACKED);
  ::SetDlgItemTextA(Window(), IDC_BATCH_FIRST_NUMBER, c.firstNumber);
  ::SetDlgItemTextA(Window(), IDC_BATCH_SCAN_FILE, c.scanFile);
  ::CheckDlgButton(Window(), IDC_BATCH_LOG_TO_FILE, c.logToFile ? BST_CHECKED : BST_UNCHECKED);
  ::SetDlgItemTextA(Window(), IDC_BATCH_LOG_FILE, c.logFile);
  suite_test::ScriptedMessageBoxes boxes;
  Press(IDOK);
  if (c.refusal == 0) {
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.boxes[0].text : "");
    EXPECT_TRUE(Ended());
    // Stored() replaces its objects on each call, so one result is kept for the whole group of
    // checks.
    const CSOPreferences& stored = Stored();
    EXPECT_EQ(stored.m_nBatchFileCountFrom, std::stoi(c.firstNumber));
    EXPECT_EQ(stored.m_nBatchFileNamingMethod, c.naming);
    EXPECT_STREQ(stored.m_strBatchFileName, c.scanFile);
    EXPECT_EQ(stored.m_nLogToFile, c.logToFile);
    EXPECT_STREQ(stored.m_strLogFile, c.logFile);
    EXPECT_EQ(stored.m_nBatchFileImageFormat, formats.bilevelOnly);
    return;
  }
  ASSERT_EQ(boxes.Count(), 1);
  if (c.refusal != kFrameworkBox) {
    EXPECT_EQ(boxes.boxes[0].text, StringResource(c.refusal));
    EXPECT_TRUE(boxes.boxes[0].type & MB_ICONEXCLAMATION);
  }
  EXPECT_FALSE(Ended()) << "the dialog closed over a refusal";
  // At this point memory holds 5 and the edit field has the typed number; reading 1 shows that
  // neither of them reached the file.
  EXPECT_EQ(Stored().m_nBatchFileCountFrom, 1) << "a refused dialog saved the preferences";
}

// The table stores a bare pointer to these characters, so the string must live as long as the
// tests run and be defined above the table.
const std::string kLongName(256, 'n');

// The rows come in pairs around a condition: 1 and 999 pass while 0 and 1000 do not; an empty scan
// file is refused by counter but accepted with cards; an empty log path is refused only while
// logging is on.
INSTANTIATE_TEST_SUITE_P(
    Values, BatchScanDialogOk,
    ::testing::Values(
        OkCase{"Accepted", kWideFormatScanner, "12", 0, "/scans/plan.tif", 1, "/scans/batch.log", false, 0},
        OkCase{"FirstNumberOne", kWideFormatScanner, "1", 0, "plan.tif", 0, "", false, 0},
        OkCase{"FirstNumber999", kWideFormatScanner, "999", 0, "plan.tif", 0, "", false, 0},
        OkCase{"FirstNumberZero", kWideFormatScanner, "0", 0, "plan.tif", 0, "", false, kFrameworkBox},
        OkCase{"FirstNumber1000", kWideFormatScanner, "1000", 0, "plan.tif", 0, "", false, kFrameworkBox},
        OkCase{"CounterWithoutAName", kWideFormatScanner, "3", 0, "", 0, "", false, IDS_BATCH_ENTER_SCAN_FILE},
        OkCase{"CardsWithoutAName", kApertureCardScanner, "3", 1, "", 0, "", false, 0},
        OkCase{"LogWithoutAPath", kWideFormatScanner, "3", 0, "plan.tif", 1, "", false, IDS_BATCH_ENTER_LOG_FILE},
        OkCase{"NoLogWithoutAPath", kWideFormatScanner, "3", 0, "plan.tif", 0, "", false, 0},
        OkCase{"FormatCannotStoreColour", kWideFormatScanner, "3", 0, "plan.tif", 0, "", true,
               IDS_BATCH_FORMAT_NOT_SUPPORTED},
        OkCase{"LogPathTooLong", kWideFormatScanner, "3", 0, "plan.tif", 1, kLongName.c_str(), false, kFrameworkBox}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(BatchScanDialog, ALogPathOfTheLongestLengthIsAccepted) {
  const FormatNumbers formats = FindFormats();
  // The dialog opens for RGB, so the format must store colour or OK would be refused for another
  // reason than the length.
  preferences_.m_nBatchFileImageFormat = formats.bilevelAndColour;
  preferences_.m_strBatchFileName = "plan.tif";
  Open(&wide_, CI_DT_RGB);
  // Exactly the limit, the longest text that must still pass.
  const std::string longest(CBatchScanDlg::kLongestText, 'l');
  ::SetDlgItemTextA(Window(), IDC_BATCH_LOG_FILE, longest.c_str());
  suite_test::ScriptedMessageBoxes boxes;
  Press(IDOK);
  EXPECT_EQ(boxes.Count(), 0);
  EXPECT_TRUE(Ended());
  // Compared with the file, so a path shortened while being written or read back would show.
  EXPECT_EQ(std::string(Stored().m_strLogFile), longest);
}

TEST_F(BatchScanDialog, CancelStoresNothing) {
  Open(&wide_);
  ::SetDlgItemTextA(Window(), IDC_BATCH_FIRST_NUMBER, "44");
  Press(IDCANCEL);
  EXPECT_TRUE(Ended());
  // Memory is checked as well as the file: the typed 44 must not reach the record that the owner
  // still holds.
  EXPECT_EQ(preferences_.m_nBatchFileCountFrom, 1);
  EXPECT_EQ(Stored().m_nBatchFileCountFrom, 1);
}

TEST_F(BatchScanDialog, RunsModallyAndClosesWithOk) {
  const FormatNumbers formats = FindFormats();
  preferences_.m_nBatchFileImageFormat = formats.bilevelAndColour;
  preferences_.m_strBatchFileName = "plan.tif";
  // Built here and not through Open, because DoModal creates the window itself.
  TestBatchScanDlg dialog(&preferences_, &wide_, CI_DT_PACKED);
  INT_PTR result = 0;
  const bool driven = control_test::DriveModal(
      "the batch scan dialog",
      [&](HWND active) {
        // The batch dialog is recognised by a control of its own; until such a window is active,
        // the driver is told to try again.
        if (::GetDlgItem(active, IDC_BATCH_LOG_OPTIONS) == nullptr) return false;
        ::SetDlgItemTextA(active, IDC_BATCH_FIRST_NUMBER, "250");
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      },
      [&] { result = dialog.DoModal(); });
  // If the dialog was never driven, `result` says nothing, so the test stops here.
  ASSERT_TRUE(driven);
  EXPECT_EQ(result, IDOK);
  // The number typed into the window has to be readable from the object after the window has
  // closed.
  EXPECT_EQ(dialog.GetFirstNumber(), 250);
  EXPECT_EQ(Stored().m_nBatchFileCountFrom, 250);
}

// The refusal tests compare a box with the loaded string; if both were empty they would agree, so
// the strings are checked on their own here.
TEST(BatchScanDialogTexts, TheRefusalsHaveTheirTexts) {
  for (UINT id : {IDS_BATCH_ENTER_SCAN_FILE, IDS_BATCH_ENTER_LOG_FILE, IDS_BATCH_FORMAT_NOT_SUPPORTED}) {
    EXPECT_FALSE(StringResource(id).empty()) << id;
  }
}

TEST_F(BatchScanDialog, PictureOfACardScannersDialog) {
  preferences_.m_strBatchFileName = "/scans/plans/sheet.tif";
  preferences_.m_strLogFile = "/scans/plans/batch.log";
  preferences_.m_nBatchFileCountFrom = 12;
  // A card scanner is used so that the picture shows the card naming button enabled.
  Open(&cards_);
  const WindowPictureFacts facts = SaveWindowPicture(Window(), "scan-batch-dialog.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << "the picture is blank";
}

}  // namespace batch_scan_dlg_test
