// What the operator can reach: every command that qiv's application, main
// frame and views handle is issued by the menu, a toolbar or a key, or
// stands on the short list below with its reason; every command the
// resources issue has its prompt and tooltip; the menus' mnemonics are
// unambiguous and the keys leave the controls' own keys alone.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fake_control_support.h"
#include "pf/menu.h"
#include "qiv_settings_fixture.h"
#include "qiv_test_support.h"
#include "qiv_test_access.h"

namespace {

// The commands that a handler takes but no resource issues.
struct NotIssued {
  UINT first;
  UINT last;
  const char* reason;
};
constexpr NotIssued kNotIssued[] = {
    {3010, 3010, "the scan command's second id, which also marks the scan to be shown: no resource of qiv issues it"},
    {3037, 3039, "inside the range of the View tab's image commands that the Feature tab greys: no command has them"},
    {3061, 3061, "LUT process does nothing and is always grey"},
    {3141, 3141, "the second id of Whole Image, which 3137 carries in the menu, the toolbar and the keys"},
    {3301, 3310, "the Help menu's rows, made at run time from the help table (3301 + row)"},
};

bool OnTheList(UINT id) {
  for (const NotIssued& row : kNotIssued)
    if (id >= row.first && id <= row.last) return true;
  return false;
}

class CommandResources : public qiv_test::SettingsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(qiv_test::RegisterFakeControls());
    app = new CQivApp;
    ASSERT_TRUE(app->InitInstance());
    frame = QivMainFrame();
    ASSERT_NE(frame, nullptr);
    qiv_test::Pump();
  }
  void TearDown() override {
    if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    qiv_test::Pump();
    delete app;
  }

  // The toolbars of the main frame, by title.
  std::map<std::string, CToolBar*> Toolbars() const {
    return {{"Standard", &qiv_test::Peek(frame).m_wndStandardBar}, {"Scan", &qiv_test::Peek(frame).m_wndScanBar},
            {"View", &qiv_test::Peek(frame).m_wndViewBar},         {"Feature", &qiv_test::Peek(frame).m_wndFeatureBar},
            {"Calibration", &qiv_test::Peek(frame).m_wndCalibBar}, {"SQ", &qiv_test::Peek(frame).m_wndSqBar}};
  }
  // Commands of the menu bar and its popups, each with its popup's path.
  void MenuCommands(HMENU menu, const std::string& path, std::map<UINT, std::string>* ids) const {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char text[128] = {};
      ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (HMENU popup = ::GetSubMenu(menu, i)) {
        MenuCommands(popup, path + text + " > ", ids);
      } else if (const UINT id = ::GetMenuItemID(menu, i); id != 0 && id != static_cast<UINT>(-1)) {
        ids->emplace(id, path + text);
      }
    }
  }
  std::vector<ACCEL> Keys() const {
    auto* table = static_cast<HACCEL>(frame->m_hAccelTable);
    std::vector<ACCEL> keys(static_cast<std::size_t>(std::max(::CopyAcceleratorTableA(table, nullptr, 0), 0)));
    if (!keys.empty()) ::CopyAcceleratorTableA(table, keys.data(), static_cast<int>(keys.size()));
    return keys;
  }
  // What the menu, the toolbars and the keys issue, each with where.
  std::map<UINT, std::string> Issued() const {
    std::map<UINT, std::string> ids;
    MenuCommands(frame->GetMenu(), "menu ", &ids);
    for (const auto& [title, bar] : Toolbars()) {
      for (int i = 0; i < bar->GetCount(); ++i) {
        // Separators and the placeholders of the zoom box and colour box.
        if (bar->GetButtonStyle(i) & TBBS_SEPARATOR) continue;
        ids.emplace(bar->GetItemID(i), title + " toolbar, button " + std::to_string(i));
      }
    }
    for (const ACCEL& key : Keys()) ids.emplace(key.cmd, "key " + std::to_string(key.key));
    return ids;
  }
  // The commands whose handler one of the program's command targets has.
  std::map<UINT, std::string> Handled() const {
    const std::pair<CCmdTarget*, const char*> targets[] = {
        {app, "application"},
        {frame, "main frame"},
        {frame->ScanView(), "scan view"},
        {frame->ImageView(), "image view"},
        {frame->FeatureView(), "feature view"},
    };
    std::map<UINT, std::string> ids;
    for (const auto& [target, name] : targets) {
      EXPECT_NE(target, nullptr) << name;
      if (!target) continue;
      for (UINT id = 1; id <= 0xFFFF; ++id) {
        AFX_CMDHANDLERINFO info{};
        // The target's own map, without the routing to other targets.
        if (target->CCmdTarget::OnCmdMsg(id, CN_COMMAND, nullptr, &info)) ids.emplace(id, name);
      }
    }
    return ids;
  }

  CQivApp* app = nullptr;
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(CommandResources, EveryHandledCommandIsIssuedByTheMenuAToolbarOrAKey) {
  const std::map<UINT, std::string> issued = Issued();
  const std::map<UINT, std::string> handled = Handled();
  ASSERT_GT(handled.size(), 100u) << "the handlers were not found";
  for (const auto& [id, by] : handled) {
    if (OnTheList(id)) {
      EXPECT_EQ(issued.count(id), 0u) << id << " stands on the list but " << issued.at(id) << " issues it";
      continue;
    }
    EXPECT_EQ(issued.count(id), 1u) << "the " << by << " handles " << id << ", which nothing issues";
  }
  // The list names no command that nothing handles.
  for (const NotIssued& row : kNotIssued)
    for (UINT id = row.first; id <= row.last; ++id) EXPECT_EQ(handled.count(id), 1u) << id << ": " << row.reason;
  // And nothing is issued that no handler takes.
  for (const auto& [id, where] : issued) EXPECT_EQ(handled.count(id), 1u) << where << " issues " << id;
}

// "status-bar text\ntooltip" for everything an operator can choose: the
// status bar's prompt while the mouse is over an item or a button, and the
// button's tooltip.
TEST_F(CommandResources, EveryIssuedCommandHasItsPromptAndTooltip) {
  for (const auto& [id, where] : Issued()) {
    SCOPED_TRACE(where);
    CString full;
    ASSERT_TRUE(PfAfxLoadString(id, &full, nullptr)) << id << " has no string";
    const std::string text = static_cast<const char*>(full);
    const std::size_t newline = text.find('\n');
    ASSERT_NE(newline, std::string::npos) << text;
    EXPECT_GT(newline, 0u) << "an empty prompt: " << text;
    EXPECT_LT(newline + 1, text.size()) << "an empty tooltip: " << text;
    CString prompt;
    frame->GetMessageString(id, prompt);
    EXPECT_EQ(std::string(prompt), text.substr(0, newline));
  }
  for (const auto& [title, bar] : Toolbars()) {
    for (int i = 0; i < bar->GetCount(); ++i) {
      if (bar->GetButtonStyle(i) & TBBS_SEPARATOR) continue;
      EXPECT_FALSE(bar->GetToolTipText(bar->GetItemID(i)).IsEmpty()) << title << " button " << i;
    }
  }
}

// Within each popup a mnemonic names one item, and every item has one, so
// that the keyboard reaches each.
TEST_F(CommandResources, EveryMenuItemHasItsOwnMnemonic) {
  std::vector<std::pair<HMENU, std::string>> popups = {{frame->GetMenu(), "the menu bar"}};
  for (std::size_t next = 0; next < popups.size(); ++next) {
    const auto [menu, name] = popups[next];
    std::set<char> taken;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char text[128] = {};
      ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (::GetMenuItemID(menu, i) == 0) continue;  // a separator
      if (HMENU popup = ::GetSubMenu(menu, i)) popups.emplace_back(popup, text);
      const std::string item = text;
      const std::size_t amp = item.find('&');
      ASSERT_TRUE(amp != std::string::npos && amp + 1 < item.size()) << name << ": " << item << " has no mnemonic";
      const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(item[amp + 1])));
      EXPECT_TRUE(taken.insert(key).second) << name << ": '" << key << "' of " << item << " is taken";
    }
  }
}

// The keys leave alone what the viewer does with the keypad, the arrows,
// the page keys and Escape, and the editing keys (Ctrl with A, C, V, X, Z)
// of the controls' fields.
TEST_F(CommandResources, TheKeysLeaveTheControlsOwnKeysAlone) {
  const std::set<WORD> viewerKeys = {VK_ADD,  VK_SUBTRACT, VK_MULTIPLY, VK_DIVIDE, VK_LEFT, VK_RIGHT,
                                     VK_UP,   VK_DOWN,     VK_PRIOR,    VK_NEXT,   VK_ESCAPE};
  const std::set<WORD> editingKeys = {'A', 'C', 'V', 'X', 'Z'};
  const std::vector<ACCEL> keys = Keys();
  ASSERT_FALSE(keys.empty());
  std::set<std::pair<BYTE, WORD>> seen;
  for (const ACCEL& key : keys) {
    SCOPED_TRACE(key.key);
    EXPECT_EQ(viewerKeys.count(key.key), 0u);
    if ((key.fVirt & (FCONTROL | FSHIFT)) == FCONTROL) {
      EXPECT_EQ(editingKeys.count(key.key), 0u);
    }
    EXPECT_TRUE(seen.insert({static_cast<BYTE>(key.fVirt & (FSHIFT | FCONTROL | FALT)), key.key}).second)
        << "a key with two commands";
  }
  for (UINT expected : {UINT{qiv::kFileOpen}, UINT{qiv::kFileSave}, UINT{qiv::kFilePrint}, UINT{qiv::kViewZoomIn},
                        UINT{qiv::kViewZoomOut}, UINT{qiv::kViewScale11}, UINT{qiv::kViewScaleExtents}}) {
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const ACCEL& key) { return key.cmd == expected; }))
        << expected << " has no key";
  }
}
