// Window objects: creation, handlers, handler tables, reflection, temporary
// objects, drawing through the device context wrappers.
#include <string>
#include <vector>

#include "afx_test_ids.h"
#include "afx_test_support.h"
#include "pf/afxcmn.h"
#include "pf/clock.h"
#include "pf/gdi_qt.h"
#include "pf/ui_qt.h"

namespace {

// A frame window that logs its messages.
class LoggingWindow : public CWnd {
 public:
  std::vector<std::string> log;

  int OnCreate(LPCREATESTRUCTA cs) override {
    // The window name may be null, and a std::string cannot be built from a null pointer.
    log.push_back(std::string("create ") + (cs->lpszName ? cs->lpszName : ""));
    return CWnd::OnCreate(cs);
  }
  void OnTimer(UINT_PTR id) override { log.push_back("timer " + std::to_string(id)); }
  void OnLButtonDown(UINT flags, CPoint point) override {
    log.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y));
    CWnd::OnLButtonDown(flags, point);
  }
  void OnPaint() override {
    // CPaintDC wraps BeginPaint and EndPaint, which validate the update region; without that the
    // window would keep being asked to paint.
    CPaintDC dc(this);
    CBrush brush(RGB(0, 0, 255));
    CRect rect;
    GetClientRect(&rect);
    dc.FillRect(&rect, &brush);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    // The pen is declared after the DC and so is destroyed before it. The old pen must be selected
    // back first, because a GDI object should not be deleted while a DC still uses it.
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(0, 5);
    dc.LineTo(rect.right, 5);
    dc.SelectObject(old);
    log.push_back("paint");
  }
  void OnDestroy() override {
    log.push_back("destroy");
    CWnd::OnDestroy();
  }
  void PostNcDestroy() override { log.push_back("post nc destroy"); }
};

TEST(WindowObject, SeesItsOwnCreationAndDestruction) {
  LoggingWindow window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "first", WS_POPUP | WS_VISIBLE, 10, 10, 80, 40, nullptr, nullptr));
  EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
  EXPECT_EQ(CWnd::FromHandle(window.m_hWnd), &window);
  // Destruction runs inside this call: OnDestroy and PostNcDestroy have both logged, and the
  // handle is cleared, by the time it returns. No message loop is needed.
  window.DestroyWindow();
  EXPECT_EQ(window.m_hWnd, nullptr);
  EXPECT_EQ(window.log, (std::vector<std::string>{"create first", "destroy", "post nc destroy"}));
}

TEST(WindowObject, HandlersGetCrackedParametersAndPaintDrawsOnTheImage) {
  // Time moves only when the test says so. The timer set for 50 at 1000 is due at 1050, and
  // Advance(60) takes the clock to 1060, so the next Pump finds it expired.
  PfManualClock clock(1000);
  LoggingWindow window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "w", WS_POPUP | WS_VISIBLE, 10, 10, 80, 40,
                              nullptr, nullptr));
  window.SetTimer(3, 50);
  // Each coordinate travels as a 16-bit word, so -2 is sent as 0xFFFE. The handler must get it
  // sign-extended as -2, not as 65534.
  PfPostInputMessage(window.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-2), 7));
  window.Invalidate();
  clock.Advance(60);
  Pump();
  window.KillTimer(3);
  // Creation, button press, timer and paint make at least four entries. The assertion also guards
  // the index used next.
  ASSERT_GE(window.log.size(), 4u);
  // Entry 0 is the creation, so the posted input has to be the first thing handled after it. Timer
  // and paint are looked up by search because their order is left open.
  EXPECT_EQ(window.log[1], "down -2,7");
  EXPECT_NE(std::find(window.log.begin(), window.log.end(), "timer 3"), window.log.end());
  EXPECT_NE(std::find(window.log.begin(), window.log.end(), "paint"), window.log.end());
  const QImage image = PfWindowImage(window.m_hWnd);
  // OnPaint fills the client area blue and then draws a red line at y = 5, so a pixel on that row
  // and one below it show both steps and their order.
  EXPECT_EQ(image.pixel(10, 20), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(10, 5), qRgb(255, 0, 0));
  window.DestroyWindow();
}

TEST(WindowObject, TemporaryObjectsHaveTheirControlsClass) {
  CDialog dialog(IDD_VALUES);
  ASSERT_TRUE(dialog.Create(IDD_VALUES));
  // The test attached no object to this control, so the framework supplies a temporary one and
  // picks its class from the kind of control.
  CWnd* edit = dialog.GetDlgItem(IDC_NUMBER);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->IsKindOf(RUNTIME_CLASS(CEdit)));
  EXPECT_TRUE(dialog.GetDlgItem(IDC_LIST)->IsKindOf(RUNTIME_CLASS(CComboBox)));
  EXPECT_TRUE(dialog.GetDlgItem(IDC_CHECK)->IsKindOf(RUNTIME_CLASS(CButton)));
  // The cast relies on the class checked above. The string is added through one lookup and counted
  // through another, so it lives in the control and not in the wrapper object.
  static_cast<CComboBox*>(dialog.GetDlgItem(IDC_LIST))->AddString("x");
  EXPECT_EQ(static_cast<CComboBox*>(dialog.GetDlgItem(IDC_LIST))->GetCount(), 1);
  // The same object until the thread's idle time.
  EXPECT_EQ(dialog.GetDlgItem(IDC_NUMBER), edit);
  // A temporary object is not entered as a permanent one, so this lookup gives null even though
  // the object exists.
  EXPECT_EQ(CWnd::FromHandlePermanent(edit->m_hWnd), nullptr);
  dialog.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Handler tables and reflection

class CountingEdit : public CEdit {
 public:
  CountingEdit() {
    // Registered in the constructor, so the entry is in place before the control has a window that
    // could send anything.
    HandleReflectedCommand(EN_CHANGE, &CountingEdit::OnReflectedChange);
  }
  void OnReflectedChange() { ++reflected; }
  // A colour of its own for the parent's request.
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override {
    dc->SetTextColor(RGB(0, 0, 255));
    dc->SetBkColor(RGB(255, 255, 0));
    ++colorRequests;
    // The caller only borrows the brush. This object keeps it for its whole life and deletes it in
    // the destructor, so callers must not delete it.
    return brush;
  }
  // Minus signs are refused before the edit sees them.
  void OnChar(UINT ch, UINT repeat, UINT flags) override {
    if (ch == '-') return;
    CEdit::OnChar(ch, repeat, flags);
  }
  int reflected = 0;
  int colorRequests = 0;
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 0));
  ~CountingEdit() override { DeleteObject(brush); }
};

class PassingEdit : public CEdit {
 public:
  // The Ex form takes a handler whose BOOL result decides whether the notification stops at the
  // control. The plain form used by CountingEdit has a void handler, and the notification ends
  // there.
  PassingEdit() { HandleReflectedCommandEx(EN_CHANGE, &PassingEdit::OnChange); }
  BOOL OnChange() {
    ++reflected;
    return FALSE;  // the parent hears it too
  }
  int reflected = 0;
};

class HostDialog : public CDialog {
 public:
  HostDialog() : CDialog(IDD_VALUES) {
    // The dialog listens to both edits, so its two counters tell whether a control kept its
    // notification or let it through.
    HandleControl(EN_CHANGE, IDC_NUMBER, &HostDialog::OnNumberChange);
    HandleControl(EN_CHANGE, IDC_REAL, &HostDialog::OnRealChange);
    HandleCommand(IDC_CHECK, &HostDialog::OnCheck);
    HandleMessage(WM_USER + 5, &HostDialog::OnUser);
  }
  // DDX_Control ties the two members to the dialog's edit controls. Without it their reflected
  // handlers and virtual overrides would not see the controls' messages.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_NUMBER, number);
    DDX_Control(dx, IDC_REAL, real);
  }
  void OnNumberChange() { ++numberChanges; }
  void OnRealChange() { ++realChanges; }
  void OnCheck() { ++checks; }
  LRESULT OnUser(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }

  CountingEdit number;
  PassingEdit real;
  int numberChanges = 0;
  int realChanges = 0;
  int checks = 0;
};

TEST(Reflection, AControlHandlesItsOwnNotificationFirst) {
  HostDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_VALUES));
  // Changing the text makes the edit notify its parent with EN_CHANGE, and the parent offers it
  // back to the control before using its own table.
  dialog.number.SetWindowText("1");
  dialog.real.SetWindowText("2");
  EXPECT_EQ(dialog.number.reflected, 1);
  EXPECT_EQ(dialog.numberChanges, 0);  // taken by the control
  EXPECT_EQ(dialog.real.reflected, 1);
  EXPECT_EQ(dialog.realChanges, 1);  // let through
  ::SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CHECK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDC_CHECK)));
  EXPECT_EQ(dialog.checks, 1);
  // OnUser returns the sum, so 2 + 3 = 5 shows that both parameters arrived and that the result
  // came back to the sender.
  EXPECT_EQ(dialog.SendMessage(WM_USER + 5, 2, 3), 5);
  dialog.DestroyWindow();
}

TEST(Reflection, AControlColoursItselfThroughItsParentsRequest) {
  HostDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_VALUES));
  // This DC plays the part of the one an edit hands to its parent when it is about to paint. The
  // colours set by CtlColor stay on it and can be read after the message.
  CClientDC dc(&dialog.number);
  // The message goes to the dialog, not to the edit. The edit's brush as the result shows that the
  // dialog passed the request on.
  const LRESULT brush = ::SendMessageA(dialog.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC),
                                       reinterpret_cast<LPARAM>(dialog.number.m_hWnd));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), dialog.number.brush);
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 255));
  EXPECT_EQ(dialog.number.colorRequests, 1);
  dialog.DestroyWindow();
}

TEST(Reflection, AVirtualHandlerCanRefuseKeystrokes) {
  HostDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_VALUES));
  // With the edit emptied first, the final text consists only of the typed characters that got
  // through.
  dialog.number.SetWindowText("");
  dialog.number.SetFocus();
  for (const char c : std::string("1-2")) PfPostInputMessage(dialog.number.m_hWnd, WM_CHAR, static_cast<WPARAM>(c), 1);
  Pump();
  CString text;
  dialog.number.GetWindowText(text);
  EXPECT_STREQ(text, "12");
  dialog.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Run-time classes

class Creatable : public CObject {
  // This pair of macros adds creation by name to the class information. The DYNAMIC pair below
  // gives the type information alone, which is why CreateObject returns null for NotCreatable.
  DECLARE_DYNCREATE(Creatable)
 public:
  int value = 7;
};
IMPLEMENT_DYNCREATE(Creatable, CObject)

class NotCreatable : public CObject {
  DECLARE_DYNAMIC(NotCreatable)
};
IMPLEMENT_DYNAMIC(NotCreatable, CObject)

TEST(RuntimeClasses, AnObjectKnowsItsClass) {
  NotCreatable object;
  EXPECT_STREQ(object.GetRuntimeClass()->m_lpszClassName, "NotCreatable");
}

TEST(RuntimeClasses, ClassesAreCreatedByName) {
  // The caller owns the object made here and deletes it below.
  CObject* made = CRuntimeClass::CreateObject("Creatable");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(Creatable)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(NotCreatable)));
  EXPECT_EQ(static_cast<Creatable*>(made)->value, 7);
  delete made;
  EXPECT_EQ(CRuntimeClass::CreateObject("NotCreatable"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("Nothing"), nullptr);
  EXPECT_TRUE(RUNTIME_CLASS(CDialog)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(RUNTIME_CLASS(CSpinButtonCtrl)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
}

}  // namespace
