// Dialog objects: data exchange, modal runs, OK and Cancel, nested runs.
#include <string>
#include <vector>

#include "afx_test_ids.h"
#include "afx_test_support.h"
#include "bounded_wait.h"
#include "pf/ui_qt.h"

namespace {

// A dialog that exchanges a number (0..255), a real (-10..10) and a name (at most 5
// characters), the radio group and the check box, and records the order of
// the exchanges.
class ValuesDialog : public CDialog {
 public:
  explicit ValuesDialog(CWnd* parent = nullptr) : CDialog(IDD_VALUES, parent) {}

  // One function serves both directions: UpdateData(FALSE) writes the members to the controls, and
  // UpdateData(TRUE) reads them back. Each DDV check follows the DDX call for its own field,
  // because a failed check puts the focus on the field exchanged last. A failure leaves the
  // function at once, so the members further down keep their old values.
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    // Noted before the transfer, so a field that then fails is still in the record.
    order.push_back(IDC_NUMBER);
    DDX_Text(dx, IDC_NUMBER, number);
    DDV_MinMaxInt(dx, number, 0, 255);
    order.push_back(IDC_REAL);
    DDX_Text(dx, IDC_REAL, real);
    DDV_MinMaxDouble(dx, real, -10.0, 10.0);
    order.push_back(IDC_NAME);
    DDX_Text(dx, IDC_NAME, name);
    DDV_MaxChars(dx, name, 5);
    // Takes the first button of the group and a zero-based index: 0 stands for IDC_CHOICE_A, 1 for
    // IDC_CHOICE_B.
    DDX_Radio(dx, IDC_CHOICE_A, choice);
    DDX_Check(dx, IDC_CHECK, check);
  }

  // The starting values differ from zero and empty, so a load shows in the controls. The failure
  // table also relies on them: 12, 1.5 and "ab" there mean that the member was not written.
  int number = 12;
  double real = 1.5;
  CString name = "ab";
  int choice = 1;
  int check = 1;
  std::vector<int> order;
};

class DataExchange : public ::testing::Test {
 protected:
  // Creates the dialog modeless, so the tests can work on its controls without a modal loop. A
  // failure here keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(dialog_.Create(IDD_VALUES)); }
  void TearDown() override {
    dialog_.DestroyWindow();
    Pump();
  }
  HWND Item(int id) const { return ::GetDlgItem(dialog_.m_hWnd, id); }

  ValuesDialog dialog_;
};

// Three entries also show that Create exchanged the data once; a second load would have recorded
// six.
TEST_F(DataExchange, LoadingWritesTheMembersInOrder) {
  // Create ran OnInitDialog, which loads the controls.
  EXPECT_EQ(dialog_.order, (std::vector<int>{IDC_NUMBER, IDC_REAL, IDC_NAME}));
  EXPECT_EQ(TextOf(Item(IDC_NUMBER)), "12");
  EXPECT_EQ(TextOf(Item(IDC_REAL)), "1.5");
  EXPECT_EQ(TextOf(Item(IDC_NAME)), "ab");
  // The member choice starts at 1, the second button of the group.
  EXPECT_EQ(::IsDlgButtonChecked(dialog_.m_hWnd, IDC_CHOICE_B), BST_CHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(dialog_.m_hWnd, IDC_CHOICE_A), BST_UNCHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(dialog_.m_hWnd, IDC_CHECK), BST_CHECKED);
  // DDV_MaxChars limits the field when loading.
  EXPECT_EQ(SendMessageA(Item(IDC_NAME), EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(DataExchange, SavingReadsEveryFieldWhenAllAreValid) {
  // The blanks around the number are accepted and dropped.
  SetWindowTextA(Item(IDC_NUMBER), " 200 ");
  SetWindowTextA(Item(IDC_REAL), "-2.25");
  // These are nine bytes in UTF-8, so a limit of 5 counted in bytes would refuse the text.
  SetWindowTextA(Item(IDC_NAME), "日本語");  // three characters
  CheckRadioButton(dialog_.m_hWnd, IDC_CHOICE_A, IDC_CHOICE_B, IDC_CHOICE_A);
  ::CheckDlgButton(dialog_.m_hWnd, IDC_CHECK, BST_UNCHECKED);
  // Set up before UpdateData, so that a message from a failed check would be recorded and the next
  // expectation would see it.
  ScriptedMessageBoxes boxes;
  EXPECT_TRUE(dialog_.UpdateData(TRUE));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(dialog_.number, 200);
  EXPECT_DOUBLE_EQ(dialog_.real, -2.25);
  EXPECT_STREQ(dialog_.name, "日本語");
  EXPECT_EQ(dialog_.choice, 0);
  EXPECT_EQ(dialog_.check, 0);
}

// One row of the table: the texts put into the three fields, then what must hold after the refused
// save.
struct FailureCase {
  const char* name;
  const char* number;
  const char* real;
  const char* text;
  int focus;           // the field that keeps the focus
  const char* message;  // the one message shown
  // The transfer stores the value before the range check looks at it. "300" therefore leaves 300
  // in the member, while "12a" fails in the conversion and leaves the old 12.
  int numberAfter;      // the members after the failed exchange
  double realAfter;
  const char* nameAfter;
};

// googletest finds this overload by its argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DataExchangeFailure : public DataExchange, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DataExchangeFailure, TheFirstFailureShowsItsMessageKeepsTheFocusAndStops) {
  const FailureCase& c = GetParam();
  SetWindowTextA(Item(IDC_NUMBER), c.number);
  SetWindowTextA(Item(IDC_REAL), c.real);
  SetWindowTextA(Item(IDC_NAME), c.text);
  // Picks the first button, so reading the group would set choice to 0. The 1 expected at the end
  // shows that the exchange stopped before it.
  CheckRadioButton(dialog_.m_hWnd, IDC_CHOICE_A, IDC_CHOICE_B, IDC_CHOICE_A);
  ::SetFocus(Item(IDOK));
  dialog_.order.clear();
  ScriptedMessageBoxes boxes;
  EXPECT_FALSE(dialog_.UpdateData(TRUE));
  // Fatal on a wrong count, because the lines below index the first box.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, c.message);
  EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(GetFocus(), Item(c.focus));
  // Starting at 9 keeps an unanswered EM_GETSEL from looking like a selection that begins at 0.
  DWORD start = 9, end = 9;
  SendMessageA(Item(c.focus), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // The whole text is selected, ready to be typed over: "300" gives 0 to 3.
  EXPECT_EQ(end, std::string(TextOf(Item(c.focus))).size());
  EXPECT_EQ(dialog_.number, c.numberAfter);
  EXPECT_DOUBLE_EQ(dialog_.real, c.realAfter);
  EXPECT_STREQ(dialog_.name, c.nameAfter);
  // Nothing after the failure was read.
  EXPECT_EQ(dialog_.choice, 1);
}

// The fields after the failing one are invalid too, so an exchange that went on would show a
// second message. "toolong" gets past the edit control's limit of 5 because that limit binds
// typing, not SetWindowText.
const FailureCase kFailures[] = {
    {"NumberOutOfRange", "300", "x", "toolong", IDC_NUMBER, "Please enter an integer between 0 and 255.", 300, 1.5,
     "ab"},
    {"NumberNotANumber", "12a", "x", "toolong", IDC_NUMBER, "Please enter an integer.", 12, 1.5, "ab"},
    {"RealNotANumber", "7", "1.2.3", "toolong", IDC_REAL, "Please enter a number.", 7, 1.5, "ab"},
    {"RealOutOfRange", "7", "12.5", "toolong", IDC_REAL, "Please enter a number between -10 and 10.", 7, 12.5, "ab"},
    {"NameTooLong", "7", "2", "toolong", IDC_NAME, "Please enter no more than 5 characters.", 7, 2.0, "toolong"},
};

// The row names become parts of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DataExchangeFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataExchangeNotifications, ControlNotificationsAreDroppedWhileExchanging) {
  class Handler : public ValuesDialog {
   public:
    Handler() { HandleControl(EN_CHANGE, IDC_NAME, &Handler::OnNameChange); }
    void OnNameChange() { ++changes; }
    int changes = 0;
  };
  Handler handler;
  ASSERT_TRUE(handler.Create(IDD_VALUES));
  EXPECT_EQ(handler.changes, 0);  // OnInitDialog's loading wrote the name silently
  handler.UpdateData(FALSE);
  EXPECT_EQ(handler.changes, 0);
  ::SetWindowTextA(::GetDlgItem(handler.m_hWnd, IDC_NAME), "x");
  // The same control does notify when it is written outside an exchange, so the zeros above come
  // from the exchange and not from a handler that was missed.
  EXPECT_EQ(handler.changes, 1);
  handler.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Modal runs

TEST(DialogModal, OkReadsTheFieldsAndEndsWithIdok) {
  class Modal : public ValuesDialog {
   public:
    BOOL OnInitDialog() override {
      // The base loads the controls from the members, so it has to run before the field is
      // changed; the other way round the load would overwrite "99".
      const BOOL result = ValuesDialog::OnInitDialog();
      ::SetWindowTextA(::GetDlgItem(m_hWnd, IDC_NUMBER), "99");
      // Posted, not sent: the command waits in the queue until OnInitDialog has returned and the
      // modal loop runs.
      PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return result;
    }
  };
  Modal dialog;
  // DoModal returns only when the run ends, so the watchdog has to be in place before the call.
  suite_test::QuitWatchdog watchdog("the dialog's OK to end its modal run");
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.number, 99);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(DialogModal, AFailedOkKeepsTheDialogOpenUntilCancel) {
  class Modal : public ValuesDialog {
   public:
    BOOL OnInitDialog() override {
      const BOOL result = ValuesDialog::OnInitDialog();
      ::SetWindowTextA(::GetDlgItem(m_hWnd, IDC_NUMBER), "999");
      PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      // Queued behind OK. If OK had closed the dialog despite 999, DoModal would return IDOK and
      // not IDCANCEL.
      PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return result;
    }
  };
  ScriptedMessageBoxes boxes;
  Modal dialog;
  suite_test::QuitWatchdog watchdog("the dialog's Cancel to end its modal run");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes.boxes.size(), 1u);
  // Cancel does not restore the members.
  EXPECT_EQ(dialog.number, 999);  // read, then refused by its range check
}

TEST(DialogModal, EscapeInAFieldCancels) {
  class Modal : public ValuesDialog {
   public:
    BOOL OnInitDialog() override {
      ValuesDialog::OnInitDialog();
      HWND field = ::GetDlgItem(m_hWnd, IDC_NAME);
      ::SetFocus(field);
      // The key goes to the edit field, not to the dialog, so the modal loop has to turn it into a
      // Cancel.
      PfPostInputMessage(field, WM_KEYDOWN, VK_ESCAPE, 1);
      // FALSE tells the dialog that the focus was set here; TRUE would let it choose the focused
      // control itself.
      return FALSE;
    }
  };
  Modal dialog;
  suite_test::QuitWatchdog watchdog("Escape to end the dialog's modal run");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(DialogModal, NestedRunsReturnInnerFirst) {
  std::vector<std::string> events;
  class Inner : public ValuesDialog {
   public:
    explicit Inner(CWnd* parent) : ValuesDialog(parent) {}
    BOOL OnInitDialog() override {
      ValuesDialog::OnInitDialog();
      PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return TRUE;
    }
  };
  class Outer : public ValuesDialog {
   public:
    explicit Outer(std::vector<std::string>* log) : log_(log) { HandleCommand(IDC_CHECK, &Outer::OnCheck); }
    BOOL OnInitDialog() override {
      ValuesDialog::OnInitDialog();
      PostMessage(WM_COMMAND, MAKEWPARAM(IDC_CHECK, BN_CLICKED), 0);
      return TRUE;
    }
    void OnCheck() {
      // The owner's state is noted before and after the inner run, to show that the outer dialog
      // can be used again once DoModal returns.
      log_->push_back("outer enabled " + std::to_string(IsWindowEnabled()));
      Inner inner(this);
      const INT_PTR result = inner.DoModal();
      log_->push_back("inner " + std::to_string(result) + " outer enabled " + std::to_string(IsWindowEnabled()));
      // Ends the outer run with a value that no button gives, so the 5 below can come only from
      // here.
      EndDialog(5);
    }

   private:
    std::vector<std::string>* log_;
  };
  Outer outer(&events);
  suite_test::QuitWatchdog watchdog("the nested modal runs to end");
  EXPECT_EQ(outer.DoModal(), 5);
  // The 2 is IDCANCEL, which Inner posts to itself while it starts.
  EXPECT_EQ(events, (std::vector<std::string>{"outer enabled 1", "inner 2 outer enabled 1"}));
  EXPECT_EQ(PfModalLoopDepth(), 0);
}

// No dialog template has this id, so the run cannot start, and DoModal reports that with -1
// instead of a button id.
TEST(DialogModal, AMissingTemplateGivesMinusOne) {
  CDialog dialog(4711);
  EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
