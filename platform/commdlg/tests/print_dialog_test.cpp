// The print dialog: DEVNAMES and DEVMODE blocks, the queue list, the hook,
// the properties button and the framework's CPrintDialog, driven by
// scripted messages over a test list of queues.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "bridge/typed_keys_qt.h"
#include "pf/commdlg_print.h"
#include "pf/gdiprint.h"
#include "pf/module.h"

namespace {

// Lies above WM_APP, clear of the WM_USER numbers the controls and dialogs use. It is posted to
// the dialog and reaches onScript through ScriptHook.
constexpr UINT kScript = WM_APP + 7;

// The buffer starts zeroed, so a call that writes nothing gives an empty string; longer texts are
// cut at 511 bytes.
std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Replaces the whole list at one fixed path, so a test can call it again to override the list from
// SetUp.
void UseQueues(const std::string& text) {
  const char* tmp = std::getenv("TMP");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/print-queues.txt";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before a
  // dialog can read the list.
  std::ofstream(path, std::ios::binary) << text;
  setenv("PF_SPOOL_QUEUES", path.c_str(), 1);
}

// One queue a line with tab-separated fields; the star marks the default. It stands on the second
// queue, so taking the first one by mistake would show.
const char* kTwoQueues =
    "Plotter\tReady\tWide 36\tHall\tBig sheets\n"
    "*Laser\tStopped\tOffice Laser\tRoom 2\tSmall sheets\n";

// Each test gets a fresh fixture with its own queue list. TearDown frees only the blocks still
// held by pd; a test that uses another PRINTDLGA must free that one itself.
class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { UseQueues(kTwoQueues); }
  void TearDown() override {
    PfPrintDlgFreeBlocks(&pd);
    unsetenv("PF_SPOOL_QUEUES");
  }
  // Zeroed, so a test starts without flags or blocks and sets only what it needs.
  PRINTDLGA pd{};
};

// What a scripted hook saw, and what it does.
struct Script {
  std::vector<std::string> log;
  LPARAM initParam = 0;
  // Copied while OK is being handled, because the control is gone once PrintDlgA has returned.
  std::string statusAtOk;
  std::function<void(HWND)> onInit;
  std::function<void(HWND, WPARAM)> onCommand;
  std::function<void(HWND)> onScript;
};
// ScriptHook finds its script here and does not check for null, so this must be set before a
// dialog runs with the hook. The scripts are locals of the tests, hence the reset after each run.
Script* g_script = nullptr;

// Records what arrives, then runs the matching callback. It returns 0 for every message, which
// leaves the dialog to do its own handling as well.
UINT_PTR CALLBACK ScriptHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Script& s = *g_script;
  if (message == WM_INITDIALOG) {
    s.log.push_back("init");
    s.initParam = lParam;
    if (s.onInit) s.onInit(dialog);
  } else if (message == WM_COMMAND) {
    // Other notifications of the list are left out, so that the log can be compared exactly.
    if (LOWORD(wParam) == 1139 && HIWORD(wParam) == CBN_SELCHANGE) s.log.push_back("selchange 1139");
    if (LOWORD(wParam) == IDOK) s.statusAtOk = TextOf(GetDlgItem(dialog, 1099));
    if (s.onCommand) s.onCommand(dialog, wParam);
  } else if (message == kScript && s.onScript) {
    s.onScript(dialog);
  }
  return 0;
}

// Posts rather than sends: a command queued from onInit is handled only after initialisation has
// finished, and several commands keep their order.
void Post(HWND dialog, int id, WORD code = BN_CLICKED) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void. After a
// failure the caller's own comparisons still run.
PfDevNames NamesOf(HGLOBAL block) {
  PfDevNames names;
  EXPECT_TRUE(PfDevNamesFromBlock(block, &names));
  return names;
}

// ---------------------------------------------------------------------------
// Blocks

TEST(PrintBlocks, DevNamesRoundTripSizedFromItsTexts) {
  // Long enough to outgrow the minimum of 264: the 8-byte header and the texts with their zeros
  // (9, 301 and 6) make 324 bytes.
  const std::string longName(300, 'q');
  PfDevNames names{"winspool", longName, "FILE:", DN_DEFAULTPRN};
  HGLOBAL block = PfDevNamesToBlock(names, 264);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 8u + 9u + 301u + 6u);  // larger than the least asked for
  PfDevNames back;
  ASSERT_TRUE(PfDevNamesFromBlock(block, &back));
  EXPECT_EQ(back.driver, "winspool");
  EXPECT_EQ(back.device, longName);
  EXPECT_EQ(back.output, "FILE:");
  EXPECT_EQ(back.flags, DN_DEFAULTPRN);
  GlobalFree(block);
  // The opposite case: 8 + 2 + 2 + 1 is only 13 bytes, so the minimum decides the size.
  block = PfDevNamesToBlock(PfDevNames{"d", "e", "", 0}, 264);
  EXPECT_EQ(GlobalSize(block), 264u);
  GlobalFree(block);
}

// Each case changes one byte or the size of a block first shown to be valid, so a refusal can only
// come from that change. Offsets are 16-bit little-endian, so bytes 0, 2 and 4 are the low halves
// of the driver, device and output offsets.
TEST(PrintBlocks, DamagedDevNamesAreRefused) {
  // driver "a" at 8, device "b" at 10, output "" at 12; 13 bytes.
  const BYTE good[] = {8, 0, 10, 0, 12, 0, 0, 0, 'a', 0, 'b', 0, 0};
  ASSERT_TRUE(PfReadDevNames(good, sizeof good, nullptr));
  struct Case {
    const char* what;
    size_t at;
    BYTE value;
    size_t size;
  };
  // The limits are tight: offset 13 equals the block's size, one past its last byte. The last case
  // writes the 8 that is already there, so only its size of 7 differs.
  for (const Case& c : {Case{"a driver offset inside the header", 0, 4, sizeof good},
                        Case{"a device offset past the block", 2, 200, sizeof good},
                        Case{"an output offset at the end", 4, 13, sizeof good},
                        Case{"an output without its zero", 12, 'x', sizeof good},
                        Case{"a block shorter than the header", 0, 8, 7}}) {
    BYTE bytes[sizeof good];
    std::memcpy(bytes, good, sizeof good);
    bytes[c.at] = c.value;
    EXPECT_FALSE(PfReadDevNames(bytes, c.size, nullptr)) << c.what;
  }
}

TEST(PrintBlocks, DevModeRoundTripFieldByField) {
  DEVMODEA dm{};
  std::strcpy(reinterpret_cast<char*>(dm.dmDeviceName), "Plotter");
  dm.dmSpecVersion = 0x401;
  dm.dmSize = 148;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | 0x10000 | 0x4000000;
  dm.dmOrientation = 2;
  dm.dmPaperSize = DMPAPER_A3;
  dm.dmCopies = 12;
  std::strcpy(reinterpret_cast<char*>(dm.dmFormName), "A3 roll");
  // Four different bytes, so a wrong byte order cannot go unnoticed.
  dm.dmDitherType = 0x01020304;
  HGLOBAL block = PfDevModeToBlock(dm, 404);
  ASSERT_EQ(GlobalSize(block), 404u);
  // Looks at the raw bytes too: a writer and a reader with the same wrong layout would still agree
  // with each other.
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  EXPECT_EQ(bytes[38], 0);  // dmDriverExtra
  EXPECT_EQ(bytes[36], 148);  // dmSize, little-endian
  EXPECT_EQ(bytes[136], 0x04);  // dmDitherType's low byte
  GlobalUnlock(block);
  DEVMODEA back{};
  ASSERT_TRUE(PfDevModeFromBlock(block, &back));
  EXPECT_EQ(std::memcmp(&back, &dm, sizeof dm), 0);
  GlobalFree(block);
}

TEST(PrintBlocks, DevModeSizesAreChecked) {
  DEVMODEA dm{};
  dm.dmFields = DM_COPIES | DM_ORIENTATION;
  dm.dmCopies = 3;
  dm.dmOrientation = 1;
  BYTE bytes[200];
  PfWriteDevMode(dm, bytes);
  DEVMODEA read{};
  // A shorter, older device mode: fields past its size are dropped.
  bytes[36] = 54;  // dmSize: through dmScale
  ASSERT_TRUE(PfReadDevMode(bytes, 148, &read));
  EXPECT_EQ(read.dmFields, DWORD{DM_ORIENTATION});
  EXPECT_EQ(read.dmCopies, 0);
  EXPECT_EQ(read.dmSize, 148);
  bytes[36] = 148;
  // 148 + 60 asks for 208 bytes, more than the 200 given next.
  bytes[38] = 60;  // dmDriverExtra past the block
  EXPECT_FALSE(PfReadDevMode(bytes, 200, &read));
  EXPECT_TRUE(PfReadDevMode(bytes, 208, &read));
  bytes[38] = 0;
  // dmFields occupies offsets 40 to 43, so a size of 40 ends right before it.
  bytes[36] = 40;  // dmSize below dmFields
  EXPECT_FALSE(PfReadDevMode(bytes, 148, &read));
  EXPECT_FALSE(PfReadDevMode(bytes, 43, &read));
}

// ---------------------------------------------------------------------------
// PrintDlgA

TEST_F(PrintDialogTest, NoPrinterFailsWithNoDefaultPrinter) {
  // Holds no queue at all. The error must be the same with the dialog and with PD_RETURNDEFAULT.
  UseQueues("# nothing\n");
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
  pd.Flags = PD_RETURNDEFAULT;
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
}

// PD_RETURNDEFAULT fills both blocks without showing a dialog, so no hook or watchdog is needed.
TEST_F(PrintDialogTest, ReturnDefaultGivesTheMarkedQueue) {
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgA(&pd));
  const PfDevNames names = NamesOf(pd.hDevNames);
  EXPECT_EQ(names.device, "Laser");
  EXPECT_EQ(names.flags, DN_DEFAULTPRN);
  DEVMODEA dm{};
  ASSERT_TRUE(PfDevModeFromBlock(pd.hDevMode, &dm));
  EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), "Laser");
}

TEST_F(PrintDialogTest, DamagedDevNamesFailTheDialog) {
  pd.hDevNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  auto* bytes = static_cast<BYTE*>(GlobalLock(pd.hDevNames));
  bytes[0] = 8;
  // Offset 255 in a 16-byte block, while the driver and output offsets lie inside it.
  bytes[2] = 0xFF;  // the device past the block
  bytes[4] = 9;
  GlobalUnlock(pd.hDevNames);
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_INITFAILURE);
}

TEST_F(PrintDialogTest, HookSeesInitAndPrinterChangeOfTheCallersTemplate) {
  Script script;
  g_script = &script;
  script.onInit = [](HWND dialog) {
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1139)), "Plotter");  // the stored device is shown
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1099)), "Ready");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1101)), "Hall");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1100)), "Big sheets");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1057)));  // PD_NOSELECTION
    // CB_SETCURSEL does not notify the parent, so the change is posted by hand. It comes before
    // OK, so the dialog has taken up the new queue by then.
    SendMessageA(GetDlgItem(dialog, 1139), CB_SETCURSEL, 1, 0);
    Post(dialog, 1139, CBN_SELCHANGE);
    Post(dialog, IDOK);
  };
  pd.Flags = PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK | PD_NOSELECTION | PD_NOPAGENUMS;
  pd.hInstance = PfThisModule();
  pd.lpPrintTemplateName = MAKEINTRESOURCEA(101);
  pd.lpfnPrintHook = &ScriptHook;
  // Names the queue that is not the default, which proves that the stored device wins over the
  // mark.
  pd.hDevNames = PfDevNamesToBlock(PfDevNames{"winspool", "Plotter", "", 0});
  suite_test::QuitWatchdog watchdog("the print dialog's OK");
  ASSERT_TRUE(PrintDlgA(&pd)) << CommDlgExtendedError();
  g_script = nullptr;
  EXPECT_EQ(script.initParam, reinterpret_cast<LPARAM>(&pd));
  EXPECT_EQ(script.log, (std::vector<std::string>{"init", "selchange 1139"}));
  EXPECT_EQ(script.statusAtOk, "Stopped");  // the new queue's information
  const PfDevNames names = NamesOf(pd.hDevNames);
  EXPECT_EQ(names.driver, "winspool");
  EXPECT_EQ(names.device, "Laser");
  // Empty because printing to a file was not chosen; with that box checked the output is "FILE:".
  EXPECT_EQ(names.output, "");
  EXPECT_FALSE(pd.Flags & PD_SELECTION);
}

TEST_F(PrintDialogTest, CancelLeavesTheBlocksAndNoError) {
  Script script;
  g_script = &script;
  script.onInit = [](HWND dialog) { Post(dialog, IDCANCEL); };
  pd.Flags = PD_ENABLEPRINTHOOK;
  pd.lpfnPrintHook = &ScriptHook;
  HGLOBAL names = PfDevNamesToBlock(PfDevNames{"winspool", "Plotter", "", 0});
  pd.hDevNames = names;
  suite_test::QuitWatchdog watchdog("the print dialog's Cancel");
  EXPECT_FALSE(PrintDlgA(&pd));
  g_script = nullptr;
  // PrintDlgA returns FALSE for Cancel and for a failure alike; only the zero error tells them
  // apart.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDevNames, names);
}

TEST_F(PrintDialogTest, PropertiesEditPaperOrientationAndCopies) {
  Script script;
  g_script = &script;
  std::string propertiesCaption;
  script.onInit = [](HWND dialog) { Post(dialog, 1025); };
  script.onCommand = [](HWND dialog, WPARAM wParam) {
    // Posted now, handled by the properties dialog's modal run.
    if (LOWORD(wParam) == 1025) PostMessageA(dialog, kScript, 0, 0);
  };
  script.onScript = [&](HWND dialog) {
    HWND properties = GetActiveWindow();
    // A failed ASSERT leaves only this lambda, and then neither OK below is posted.
    ASSERT_NE(properties, dialog);
    propertiesCaption = TextOf(properties);
    HWND paper = GetDlgItem(properties, PF_IDC_PROP_PAPER);
    const auto a3 = SendMessageA(paper, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A3"));
    SendMessageA(paper, CB_SETCURSEL, static_cast<WPARAM>(a3), 0);
    // CheckDlgButton sets a single button and does not clear the rest of its group, so portrait is
    // unchecked by hand.
    CheckDlgButton(properties, PF_IDC_PROP_PORTRAIT, BST_UNCHECKED);
    CheckDlgButton(properties, PF_IDC_PROP_LANDSCAPE, BST_CHECKED);
    SetDlgItemTextA(properties, PF_IDC_PROP_COPIES, "7");
    // The properties dialog must end first; the print dialog's own OK is queued behind it.
    PostMessageA(properties, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Post(dialog, IDOK);
  };
  pd.Flags = PD_ENABLEPRINTHOOK | PD_USEDEVMODECOPIESANDCOLLATE;
  pd.lpfnPrintHook = &ScriptHook;
  suite_test::QuitWatchdog watchdog("the properties and the print dialog's OK");
  ASSERT_TRUE(PrintDlgA(&pd)) << CommDlgExtendedError();
  g_script = nullptr;
  EXPECT_EQ(propertiesCaption, "Document Properties");
  DEVMODEA dm{};
  ASSERT_TRUE(PfDevModeFromBlock(pd.hDevMode, &dm));
  const PfPageSetup page = PfPageSetupFromDevMode(&dm);
  EXPECT_EQ(page.paper, DMPAPER_A3);
  EXPECT_TRUE(page.landscape);
  EXPECT_EQ(page.copies, 7);
  // With PD_USEDEVMODECOPIESANDCOLLATE the 7 copies are reported in the device mode, and nCopies
  // stays 1.
  EXPECT_EQ(pd.nCopies, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), "Laser");
}

// Keys typed as the bridge delivers them from Qt, from the moment the dialog
// opens: the printer list (the first tab stop) has the focus, Alt+C goes to
// the copies field, the digits typed replace its number and Enter is OK;
// Escape cancels.
TEST_F(PrintDialogTest, KeysWorkFromTheMomentTheDialogOpens) {
  int focusAtOpen = 0;
  suite_test::KeyScript script(&GetActiveWindow,
                               {[&](HWND) {
                                  // The first step types nothing: it notes the focus before a key
                                  // can move it.
                                  focusAtOpen = GetDlgCtrlID(GetFocus());
                                  return true;
                                },
                                suite_test::Key(Qt::Key_C, Qt::AltModifier), suite_test::Text("3"),
                                suite_test::Key(Qt::Key_Return)});
  suite_test::QuitWatchdog watchdog("the typed keys to end the print dialog");
  ASSERT_TRUE(PrintDlgA(&pd)) << CommDlgExtendedError();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(focusAtOpen, 1139);
  // 3 and not 13 or 31: the digit replaced the number in the field.
  EXPECT_EQ(pd.nCopies, 3);

  // Runs on the same pd, so this dialog opens with the blocks and copies the first run left.
  suite_test::KeyScript escape(&GetActiveWindow, {suite_test::Key(Qt::Key_Escape)});
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_TRUE(escape.Done());
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// Numbers outside the range are moved to the nearest limit: 0 gives 1 and 12000 gives 9999, while
// 25 is kept.
TEST_F(PrintDialogTest, CopiesFieldIsKeptInRange) {
  struct Case {
    const char* typed;
    WORD copies;
  };
  for (const Case& c : {Case{"0", 1}, Case{"25", 25}, Case{"12000", 9999}}) {
    Script script;
    g_script = &script;
    script.onInit = [&](HWND dialog) {
      SetDlgItemTextA(dialog, 1154, c.typed);
      CheckDlgButton(dialog, 1040, BST_CHECKED);
      Post(dialog, IDOK);
    };
    // A new record for each pass, so that no result carries over. TearDown does not know it, hence
    // the free at the end of the loop.
    PRINTDLGA run{};
    run.Flags = PD_ENABLEPRINTHOOK;
    run.lpfnPrintHook = &ScriptHook;
    suite_test::QuitWatchdog watchdog("the print dialog's OK");
    ASSERT_TRUE(PrintDlgA(&run)) << c.typed;
    g_script = nullptr;
    EXPECT_EQ(run.nCopies, c.copies) << c.typed;
    EXPECT_TRUE(run.Flags & PD_PRINTTOFILE);
    EXPECT_EQ(NamesOf(run.hDevNames).output, "FILE:");
    PfPrintDlgFreeBlocks(&run);
  }
}

// ---------------------------------------------------------------------------
// CPrintDialog

TEST_F(PrintDialogTest, FrameworkDialogRoutesCommandsAndOk) {
  class Dialog : public CPrintDialog {
   public:
    Dialog() : CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS) {
      HandleCommand(1040, &Dialog::OnToFile);
    }
    BOOL OnInitDialog() override {
      // The base class goes first, so the dialog is set up before the commands are queued. Being
      // posted, they run in order: the check box, then OK.
      CPrintDialog::OnInitDialog();
      inits++;
      PostMessage(WM_COMMAND, MAKEWPARAM(1040, BN_CLICKED), 0);
      PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return TRUE;
    }
    void OnToFile() { toFileClicks++; }
    void OnOK() override {
      oks++;
      // Hands on to the base class, which does the real OK work; the count alone would not end the
      // dialog.
      CPrintDialog::OnOK();
    }
    int inits = 0, toFileClicks = 0, oks = 0;
  };
  Dialog dialog;
  suite_test::QuitWatchdog watchdog("the framework's print dialog to end");
  ASSERT_EQ(dialog.DoModal(), IDOK) << CommDlgExtendedError();
  EXPECT_EQ(dialog.inits, 1);
  EXPECT_EQ(dialog.toFileClicks, 1);
  EXPECT_EQ(dialog.oks, 1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(std::string(dialog.GetDeviceName()), "Laser");
  EXPECT_EQ(std::string(dialog.GetDriverName()), "winspool");
  EXPECT_EQ(dialog.GetCopies(), 1);
  EXPECT_TRUE(dialog.PrintAll());
  // The blocks belong to the dialog's own m_pd, which the fixture does not free.
  PfPrintDlgFreeBlocks(&dialog.m_pd);
}

}  // namespace
