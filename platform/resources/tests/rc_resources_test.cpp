// The resource script reader: dialog templates, menus, accelerators, images
// and toolbars.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "rc_script.h"

namespace {

using Files = std::map<std::string, std::string>;

// Makes the compiler read from `files` instead of the disk. The reader holds its own copy of the
// map, so the options stay usable after the caller's map is gone. A path that is not in the map
// counts as a missing file.
pfrc::ScriptOptions InMemory(const Files& files, std::vector<std::string> includeDirs = {}) {
  pfrc::ScriptOptions options;
  options.includeDirs = std::move(includeDirs);
  options.reader = [files](const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
  return options;
}

// The main script lies in res/, so names in it are first looked for under that folder, and other
// folders take part only through `includeDirs`.
pfrc::ResourceModule Compile(const Files& files, std::vector<std::string> includeDirs = {}) {
  return pfrc::CompileScripts({"res/main.rc"}, InMemory(files, std::move(includeDirs)));
}

// The expected bits are written out here instead of being taken from the compiler's own headers,
// so a wrong value there would be noticed. WS_CAPTION contains the bit of WS_BORDER: 0x00C00000
// includes 0x00800000.
constexpr std::uint32_t WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u,
                        WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u, WS_VSCROLL = 0x00200000u,
                        WS_SYSMENU = 0x00080000u, WS_GROUP = 0x00020000u, WS_TABSTOP = 0x00010000u,
                        DS_SETFONT = 0x40u, DS_MODALFRAME = 0x80u;

// The options dialog of a format, as a module's script writes it.
const char kTiffDialog[] = R"rc(#include "resource.h"
#include <windows.h>

IDD_TIFF DIALOG DISCARDABLE  0, 0, 245, 159
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Tiff 設定"
FONT 8, "MS Sans Serif"
BEGIN
    DEFPUSHBUTTON   "OK",IDOK,188,7,50,14
    PUSHBUTTON      "ｷｬﾝｾﾙ",IDCANCEL,188,24,50,14
    LTEXT           "圧縮(&C):",IDC_STATIC,7,9,40,8
    COMBOBOX        IDC_COMPRESSION,52,7,120,60,CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    EDITTEXT        IDC_ROWS,52,25,40,14,ES_AUTOHSCROLL | NOT WS_BORDER
    CONTROL         "Spin1",IDC_SPIN,"msctls_updown32",UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                    UDS_AUTOBUDDY | UDS_ARROWKEYS,92,25,10,14
    CONTROL         "Intel",IDC_INTEL,"Button",BS_AUTORADIOBUTTON | WS_GROUP,7,50,40,10
    GROUPBOX        "ﾊﾞｲﾄ順",IDC_STATIC,4,40,100,30,NOT WS_VISIBLE
    ICON            IDI_APP,IDC_STATIC,200,100
    LTEXT           "",IDC_STATIC,0,0,0,0,WS_BORDER | NOT WS_GROUP,WS_EX_STATICEDGE
END
)rc";

// Kept apart from the dialog so that its ids are resolved only through the #include.
const char kTiffIds[] = R"rc(#define IDD_TIFF 130
#define IDC_COMPRESSION 1000
#define IDC_ROWS 1001
#define IDC_SPIN 1002
#define IDC_INTEL 1003
#define IDI_APP 128
)rc";

TEST(ScriptDialog, TemplateAsWritten) {
  const auto module = Compile({{"res/main.rc", kTiffDialog}, {"res/resource.h", kTiffIds}});
  ASSERT_EQ(module.dialogs.size(), 1u);
  const pfrc::Dialog& d = module.dialogs[0];
  EXPECT_EQ(d.id, 130);
  EXPECT_FALSE(d.extended);
  // The STYLE statement does not name DS_SETFONT; the FONT statement adds it.
  EXPECT_EQ(d.style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
  EXPECT_EQ(d.caption, "Tiff 設定");
  EXPECT_EQ((std::vector<int>{d.x, d.y, d.cx, d.cy}), (std::vector<int>{0, 0, 245, 159}));
  EXPECT_EQ(d.pointSize, 8);
  EXPECT_EQ(d.faceName, "MS Sans Serif");

  struct Expected {
    int id;
    const char* className;
    const char* text;
    unsigned textId;
    std::uint32_t style;
    std::uint32_t exStyle;
    std::vector<int> rect;
  };
  // Every control starts from these two bits, and NOT in a style can take them away again.
  const std::uint32_t child = WS_CHILD | WS_VISIBLE;
  // Short statements bring defaults of their own, such as WS_TABSTOP for the buttons and WS_GROUP
  // for a label. NOT removes defaults: the edit field loses WS_BORDER, the group box WS_VISIBLE
  // and the last label WS_GROUP. In a plain dialog the id -1 is kept in 16 bits as 65535. The icon
  // has the number 128 in place of a text, and its size is 0 because the script gives none.
  const Expected expected[] = {
      {1, "BUTTON", "OK", 0, child | WS_TABSTOP | 0x1, 0, {188, 7, 50, 14}},
      {2, "BUTTON", "ｷｬﾝｾﾙ", 0, child | WS_TABSTOP, 0, {188, 24, 50, 14}},
      {65535, "STATIC", "圧縮(&C):", 0, child | WS_GROUP, 0, {7, 9, 40, 8}},
      {1000, "COMBOBOX", "", 0, child | WS_TABSTOP | WS_VSCROLL | 0x3 | 0x1, 0, {52, 7, 120, 60}},
      {1001, "EDIT", "", 0, child | WS_TABSTOP | 0x80, 0, {52, 25, 40, 14}},
      {1002, "msctls_updown32", "Spin1", 0, child | 0x2 | 0x4 | 0x10 | 0x20, 0, {92, 25, 10, 14}},
      {1003, "Button", "Intel", 0, child | 0x9 | WS_GROUP, 0, {7, 50, 40, 10}},
      {65535, "BUTTON", "ﾊﾞｲﾄ順", 0, WS_CHILD | 0x7, 0, {4, 40, 100, 30}},
      {65535, "STATIC", "", 128, child | 0x3, 0, {200, 100, 0, 0}},
      {65535, "STATIC", "", 0, child | WS_BORDER, 0x00020000u, {0, 0, 0, 0}},
  };
  // Stops the test on a different count, because the loop uses one index for both lists.
  ASSERT_EQ(d.items.size(), std::size(expected));
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    SCOPED_TRACE("control " + std::to_string(i));
    const pfrc::DialogItem& item = d.items[i];
    EXPECT_EQ(item.id, expected[i].id);
    EXPECT_EQ(item.className, expected[i].className);
    EXPECT_EQ(item.text, expected[i].text);
    EXPECT_EQ(item.textId, expected[i].textId);
    EXPECT_EQ(item.style, expected[i].style) << std::hex << item.style;
    EXPECT_EQ(item.exStyle, expected[i].exStyle);
    EXPECT_EQ((std::vector<int>{item.x, item.y, item.cx, item.cy}), expected[i].rect);
  }
}

TEST(ScriptDialog, ExtendedTemplateKeepsWideIdsFontAndHelpIds) {
  const auto module = Compile({{"res/main.rc", R"rc(#include <afxres.h>
201 DIALOGEX 10, -20, 250, 110, 77
EXSTYLE WS_EX_CONTROLPARENT
FONT 9, "MS UI Gothic", 700, 1, 0x80
CLASS "MyDialog"
MENU 300
BEGIN
    LTEXT "a",IDC_STATIC,7,9,37,8,0,WS_EX_RIGHT,55
    CONTROL "",202,"ComboBox",CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP,72,7,74,30,0,66
END
)rc"}});
  ASSERT_EQ(module.dialogs.size(), 1u);
  const pfrc::Dialog& d = module.dialogs[0];
  EXPECT_TRUE(d.extended);
  // The FONT statement adds DS_SETFONT to the default as well.
  EXPECT_EQ(d.style, WS_POPUP | WS_BORDER | WS_SYSMENU | DS_SETFONT);  // no STYLE: the default
  EXPECT_EQ(d.exStyle, 0x00010000u);
  EXPECT_EQ(d.y, -20);
  // The fifth number after DIALOGEX, following the four of the rectangle.
  EXPECT_EQ(d.helpId, 77u);
  // The three values after the face name are read in the order weight, italic, character set.
  EXPECT_EQ(d.weight, 700);
  EXPECT_EQ(d.italic, 1);
  EXPECT_EQ(d.charSet, 0x80);
  EXPECT_EQ(d.className, "MyDialog");
  EXPECT_EQ(d.menuId, 300);
  ASSERT_EQ(d.items.size(), 2u);
  // An extended dialog keeps the id as -1, where a plain one gives 65535.
  EXPECT_EQ(d.items[0].id, -1);
  EXPECT_EQ(d.items[0].exStyle, 0x1000u);
  EXPECT_EQ(d.items[0].helpId, 55u);
  // The style written in the script is 0, which adds nothing and takes nothing away, so the
  // defaults of a label remain.
  EXPECT_EQ(d.items[0].style, WS_CHILD | WS_VISIBLE | WS_GROUP);
  EXPECT_EQ(d.items[1].helpId, 66u);
  // CONTROL brings only the child and visible bits; the tab stop is here because the script names
  // it.
  EXPECT_EQ(d.items[1].style, WS_CHILD | WS_VISIBLE | 0x2 | 0x100 | WS_VSCROLL | WS_TABSTOP);
}

TEST(ScriptDialog, ExpressionsInIdsAndStyles) {
  const auto module = Compile({{"res/main.rc", R"rc(#include <windows.h>
#define BASE 100
5 DIALOG 0, 0, (10+5), 20
STYLE WS_CHILD | (WS_BORDER & ~0) | 0x4
BEGIN
    CONTROL "x", BASE+2, STATIC, SS_LEFT | NOT WS_VISIBLE, 1, 2, 3, 4
    CONTROL "y", BASE-1, "Static", ~0 & 0x3, -1, -2, 3, 4
END
)rc"}});
  const pfrc::Dialog& d = module.dialogs.at(0);
  // ~0 has every bit set, so masking WS_BORDER with it leaves the style unchanged. Without a FONT
  // statement DS_SETFONT is absent.
  EXPECT_EQ(d.style, WS_CHILD | WS_BORDER | 0x4);
  ASSERT_EQ(d.items.size(), 2u);
  // BASE is 100, so BASE+2 gives 102, and BASE-1 gives 99 for the second control.
  EXPECT_EQ(d.items[0].id, 102);
  EXPECT_EQ(d.items[0].className, "STATIC");
  // SS_LEFT is 0 and NOT WS_VISIBLE removes a default bit, which leaves WS_CHILD alone.
  EXPECT_EQ(d.items[0].style, WS_CHILD);
  EXPECT_EQ(d.items[1].id, 99);
  EXPECT_EQ(d.items[1].style, WS_CHILD | WS_VISIBLE | 0x3);
  EXPECT_EQ(d.items[1].x, -1);
}

TEST(ScriptDialog, ControlNamedByClassIdKeepsItsClassIdStyleAndPlace) {
  const auto module = Compile({{"res/main.rc", R"rc(#include <windows.h>
1001 DIALOG 0, 0, 200, 120
BEGIN
    CONTROL "",218,"{6C1B7A20-2F4E-4B8A-9011-3C5D7E8FB001}",WS_TABSTOP,7,7,150,80
    CONTROL "Hist",219,"{6c1b7a20-2f4e-4b8a-9011-3c5d7e8fb001}",NOT WS_VISIBLE | WS_DISABLED,7,90,150,20
END
)rc"}});
  const pfrc::Dialog& d = module.dialogs.at(0);
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_EQ(d.items[0].id, 218);
  // A class id in braces passes through as the class name, with no change of case or form.
  EXPECT_EQ(d.items[0].className, "{6C1B7A20-2F4E-4B8A-9011-3C5D7E8FB001}");
  EXPECT_EQ(d.items[0].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  EXPECT_EQ((std::vector<int>{d.items[0].x, d.items[0].y, d.items[0].cx, d.items[0].cy}),
            (std::vector<int>{7, 7, 150, 80}));
  // Written in lower case, the class id stays as written.
  EXPECT_EQ(d.items[1].className, "{6c1b7a20-2f4e-4b8a-9011-3c5d7e8fb001}");
  EXPECT_EQ(d.items[1].text, "Hist");
  // NOT applies only to WS_VISIBLE; WS_DISABLED after the bar is still added.
  EXPECT_EQ(d.items[1].style, WS_CHILD | 0x08000000u);
}

TEST(ScriptDialog, SuppliedHeaderGivesWayToAFileOnThePath) {
  const auto module = Compile({{"res/main.rc", "#include <windows.h>\n"
                                               "1 DIALOG 0, 0, 1, 1 STYLE WS_CHILD BEGIN END"},
                               {"inc/windows.h", "#define WS_CHILD 5\n"}},
                              {"inc"});
  // The file defines WS_CHILD as 5, a value the supplied header would not give, so the style shows
  // which of the two was read.
  EXPECT_EQ(module.dialogs.at(0).style, 5u);
  // A header read from a file is listed as an input, after the script that includes it.
  EXPECT_EQ(module.inputs, (std::vector<std::string>{"res/main.rc", "inc/windows.h"}));
}

TEST(ScriptDialog, SuppliedHeadersAreNotInputs) {
  const auto module = Compile({{"res/main.rc", "#include \"afxres.h\"\n#include <commctrl.h>\n"}});
  // The supplied headers are no files on the path, so a build has nothing to watch for them.
  EXPECT_EQ(module.inputs, std::vector<std::string>{"res/main.rc"});
}

TEST(ScriptMenu, NestedPopupsSeparatorsAndOptions) {
  const auto module = Compile({{"res/main.rc", R"rc(#include <afxres.h>
128 MENU PRELOAD DISCARDABLE
BEGIN
    POPUP "ファイル(&F)"
    BEGIN
        MENUITEM "開く(&O)...\tCtrl+O",       ID_FILE_OPEN
        MENUITEM SEPARATOR
        POPUP "最近"
        BEGIN
            MENUITEM "1",                   ID_FILE_MRU_FILE1, GRAYED
        END
        MENUITEM "終了(&X)",                 ID_APP_EXIT, CHECKED MENUBARBREAK
    END
    POPUP "&Help", HELP
    BEGIN
        MENUITEM "&About",                  ID_APP_ABOUT
    END
END
)rc"}});
  ASSERT_EQ(module.menus.size(), 1u);
  const auto& items = module.menus[0].items;
  ASSERT_EQ(items.size(), 2u);
  // A popup is marked by 0x10 and holds its entries as children, so the checks below walk down the
  // tree.
  EXPECT_EQ(items[0].flags, 0x10u);
  EXPECT_EQ(items[0].text, "ファイル(&F)");
  ASSERT_EQ(items[0].children.size(), 4u);
  // The \t written in the script has become a real tab.
  EXPECT_EQ(items[0].children[0].text, "開く(&O)...\tCtrl+O");
  EXPECT_EQ(items[0].children[0].id, 0xE101u);
  EXPECT_EQ(items[0].children[1].flags, 0x800u);
  // This entry lies two popups deep, and its GRAYED option becomes 0x1.
  EXPECT_EQ(items[0].children[2].children.at(0).flags, 0x1u);
  EXPECT_EQ(items[0].children[2].children.at(0).id, 0xE110u);
  // CHECKED and MENUBARBREAK stand side by side without a comma, and both bits must arrive.
  EXPECT_EQ(items[0].children[3].flags, 0x8u | 0x20u);
  // HELP adds 0x4000 to the popup bit instead of replacing it.
  EXPECT_EQ(items[1].flags, 0x10u | 0x4000u);
  EXPECT_EQ(items[1].children.at(0).id, 0xE140u);
}

TEST(ScriptAccelerators, KeysAndFlags) {
  const auto module = Compile({{"res/main.rc", R"rc(#include <windows.h>
100 ACCELERATORS
BEGIN
    "^C",     1001
    "a",      1002, ASCII, NOINVERT
    "o",      1003, VIRTKEY, CONTROL
    VK_F1,    1004, VIRTKEY
    VK_DELETE, 1005, VIRTKEY, SHIFT, ALT
    65,       1006
END
)rc"}});
  ASSERT_EQ(module.accelerators.size(), 1u);
  struct Entry {
    int flags, key, command;
  };
  // "^C" becomes the control character 3, that is 'C' (67) minus 64. With VIRTKEY the letter "o"
  // is stored as the upper-case 'O', and its flags are 0x1 | 0x8 = 0x9; the ASCII "a" stays in
  // lower case. A bare number such as 65 has no flags.
  const Entry expected[] = {{0, 3, 1001},      {0x2, 'a', 1002},          {0x9, 'O', 1003},
                            {0x1, 0x70, 1004}, {0x1 | 0x4 | 0x10, 0x2E, 1005}, {0, 65, 1006}};
  const auto& entries = module.accelerators[0].entries;
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].flags, expected[i].flags);
    EXPECT_EQ(entries[i].key, expected[i].key);
    EXPECT_EQ(entries[i].command, expected[i].command);
  }
}

// The length is passed because the text starts with a zero byte; without it the string would be
// empty. The cursor below differs in its third byte, which is enough for CursorIsNotAnIcon to
// expect a refusal.
const std::string kIcon = std::string("\0\0\1\0\1\0", 6) + std::string(16, 'i');
const std::string kCursor = std::string("\0\0\2\0\1\0", 6) + std::string(16, 'c');
const std::string kBitmap = "BM" + std::string(24, 'b');

TEST(ScriptImages, FilesBesideTheScriptThenOnThePath) {
  // tool.bmp exists in both folders and must come from res/, beside the script, whereas hand.cur
  // is found only in inc. The doubled backslash in the script is one separator, which turns into a
  // slash in the path.
  const auto module = Compile({{"res/main.rc",
                                "10 ICON \"app.ico\"\n11 ICON DISCARDABLE \"icons\\\\doc.ico\"\n"
                                "20 CURSOR \"hand.cur\"\n30 BITMAP \"tool.bmp\"\n"},
                               {"res/app.ico", kIcon},
                               {"res/icons/doc.ico", kIcon + "2"},
                               {"inc/hand.cur", kCursor},
                               {"inc/tool.bmp", kBitmap},
                               {"res/tool.bmp", kBitmap + "beside"}},
                              {"inc"});
  ASSERT_EQ(module.icons.size(), 2u);
  EXPECT_EQ(module.icons[0].id, 10);
  // The whole file is kept, header included.
  EXPECT_EQ(std::string(module.icons[0].data.begin(), module.icons[0].data.end()), kIcon);
  EXPECT_EQ(module.icons[1].path, "res/icons/doc.ico");
  ASSERT_EQ(module.cursors.size(), 1u);
  EXPECT_EQ(module.cursors[0].path, "inc/hand.cur");
  ASSERT_EQ(module.bitmaps.size(), 1u);
  EXPECT_EQ(module.bitmaps[0].path, "res/tool.bmp");
  // The images are inputs too, listed in the order in which the script names them and with the
  // path where each was found.
  EXPECT_EQ(module.inputs, (std::vector<std::string>{"res/main.rc", "res/app.ico",
                                                     "res/icons/doc.ico", "inc/hand.cur",
                                                     "res/tool.bmp"}));
}

// A small clip that the reader accepts: one pixel, one colour and one frame. The error table uses
// it too.
const std::string kClip = "PFCLIP 1\nsize 1 1\ncolour # 000000\nframe\n#\n";

TEST(ScriptClips, AviStatementsKeepTheClipFilesUnderTheirIds) {
  const auto module = Compile({{"res/main.rc", "304 AVI \"warm.clip\"\n217 AVI DISCARDABLE \"clips\\\\search.clip\"\n"},
                               {"res/warm.clip", kClip},
                               {"res/clips/search.clip", kClip + "frame\n#\n"}});
  ASSERT_EQ(module.clips.size(), 2u);
  // The script names 304 first, but the list is ordered by id.
  EXPECT_EQ(module.clips[0].id, 217);
  EXPECT_EQ(module.clips[0].path, "res/clips/search.clip");
  EXPECT_EQ(module.clips[1].id, 304);
  EXPECT_EQ(std::string(module.clips[1].data.begin(), module.clips[1].data.end()), kClip);
  const std::string source = pfrc::GenerateModuleSource(module, "test");
  // The clips need a table of their own in the generated source.
  EXPECT_NE(source.find("PF_RT_CLIP, kClips"), std::string::npos);
}

TEST(ScriptToolbar, ButtonsAndSeparators) {
  const auto module = Compile({{"res/main.rc", R"rc(#include <afxres.h>
128 TOOLBAR DISCARDABLE  16, 15
BEGIN
    BUTTON      ID_FILE_NEW
    BUTTON      ID_FILE_OPEN
    SEPARATOR
    BUTTON      ID_APP_ABOUT
END
)rc"}});
  ASSERT_EQ(module.toolbars.size(), 1u);
  EXPECT_EQ(module.toolbars[0].width, 16);
  EXPECT_EQ(module.toolbars[0].height, 15);
  // A separator takes a place in the list as 0, so three buttons and one separator give four
  // entries.
  EXPECT_EQ(module.toolbars[0].items, (std::vector<std::uint16_t>{0xE100, 0xE101, 0, 0xE140}));
}

TEST(ScriptResources, ListsAreSortedById) {
  // DIALOG and DIALOGEX go into one list, so 20 has to end up between 10 and 30 although it is the
  // last one written.
  const auto module = Compile({{"res/main.rc",
                                "30 DIALOG 0,0,1,1 BEGIN END\n10 DIALOG 0,0,1,1 BEGIN END\n"
                                "20 DIALOGEX 0,0,1,1 BEGIN END\n"
                                "7 MENU BEGIN END\n3 MENU BEGIN END\n"}});
  ASSERT_EQ(module.dialogs.size(), 3u);
  EXPECT_EQ(module.dialogs[0].id, 10);
  EXPECT_EQ(module.dialogs[1].id, 20);
  EXPECT_EQ(module.dialogs[2].id, 30);
  EXPECT_EQ(module.menus.at(0).id, 3);
}

TEST(ScriptResources, GeneratedSourceRegistersEveryTable) {
  // One script with a resource of each type named below. The bitmap and the toolbar share the id
  // 5, which is allowed because ids need to differ only within a type.
  const auto module = Compile({{"res/main.rc", std::string(kTiffDialog) +
                                                   "1 MENU BEGIN MENUITEM \"a\", 5 END\n"
                                                   "2 ACCELERATORS BEGIN \"^A\", 5 END\n"
                                                   "3 ICON \"app.ico\"\n4 CURSOR \"a.cur\"\n"
                                                   "5 BITMAP \"b.bmp\"\n5 TOOLBAR 16,15 BEGIN END\n"},
                               {"res/resource.h", kTiffIds},
                               {"res/app.ico", kIcon},
                               {"res/a.cur", kCursor},
                               {"res/b.bmp", kBitmap}});
  // The caption is checked in its escaped form further down: the first Japanese character is the
  // bytes E8 A8 AD, in octal 350 250 255. An octal escape ends after three digits, so text that
  // follows cannot become part of it.
  const std::string source = pfrc::GenerateModuleSource(module, "test");
  for (const char* type : {"PF_RT_DIALOG, kDialogs", "PF_RT_MENU, kMenus",
                           "PF_RT_ACCELERATOR, kAcceleratorTables", "PF_RT_ICON, kIcons",
                           "PF_RT_CURSOR, kCursors", "PF_RT_BITMAP, kBitmaps",
                           "PF_RT_TOOLBAR, kToolbars"}) {
    EXPECT_NE(source.find(type), std::string::npos) << type;
  }
  // Japanese captions travel as escaped UTF-8 bytes.
  EXPECT_NE(source.find("\"Tiff \\350\\250\\255\\345\\256\\232\""), std::string::npos);
}

// A set of files that must not compile. `line` counts from 1, and `message` need only be a part of
// the error's text.
struct ErrorCase {
  const char* name;
  Files files;
  int line;
  const char* message;
};

// GoogleTest finds this function by the argument's type and prints the case's name instead of the
// raw bytes of the structure.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ResourceErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ResourceErrors, NameFileAndLine) {
  const ErrorCase& c = GetParam();
  try {
    Compile(c.files);
    // Reached only if the compiler accepts the script. An exception of another type is not caught
    // here and fails the test as well.
    FAIL() << "no error";
  } catch (const pfrc::ScriptError& error) {
    EXPECT_EQ(error.where().line, c.line) << error.what();
    EXPECT_NE(error.message().find(c.message), std::string::npos) << error.what();
  }
}

const ErrorCase kErrorCases[] = {
    {"DialogTwice", {{"res/main.rc", "5 DIALOG 0,0,1,1 BEGIN END\n5 DIALOGEX 0,0,1,1 BEGIN END"}},
     2, "DIALOGEX 5 is defined twice (first at res/main.rc:1)"},
    {"UndefinedDialogName", {{"res/main.rc", "\nIDD_X DIALOG 0,0,1,1 BEGIN END"}},
     2, "'IDD_X' is not defined"},
    {"ZeroId", {{"res/main.rc", "0 MENU BEGIN END"}}, 1, "out of range"},
    {"CoordinateTooLarge", {{"res/main.rc", "5 DIALOG 0,0,40000,1 BEGIN END"}}, 1,
     "does not fit in 16 bits"},
    {"UnknownControl", {{"res/main.rc", "5 DIALOG 0,0,1,1\nBEGIN\n  SLIDER 1,2,3,4,5\nEND"}}, 3,
     "expected a control or END"},
    {"UnknownStatement", {{"res/main.rc", "5 DIALOG 0,0,1,1\nTITLE \"x\"\nBEGIN END"}}, 2,
     "unknown DIALOG statement 'TITLE'"},
    {"NotOutsideAStyle", {{"res/main.rc", "5 DIALOG 0,0,NOT 1,1 BEGIN END"}}, 1,
     "NOT may only be used in a style"},
    {"UndefinedStyle", {{"res/main.rc", "5 DIALOG 0,0,1,1\nSTYLE WS_NOPE\nBEGIN END"}}, 2,
     "'WS_NOPE' is not defined"},
    {"ButtonWithoutText", {{"res/main.rc", "5 DIALOG 0,0,1,1 BEGIN\n PUSHBUTTON 1,2,3,4,5,6 END"}}, 2,
     "the text of PUSHBUTTON"},
    {"DialogWithoutEnd", {{"res/main.rc", "5 DIALOG 0,0,1,1 BEGIN\n LTEXT \"a\",1,2,3,4,5\n"}}, 1,
     "DIALOG without END"},
    {"ClassIdTooShort",
     {{"res/main.rc", "5 DIALOG 0,0,1,1 BEGIN\n CONTROL \"\",1,\"{6C1B7A20-2F4E-4B8A-9011}\",0,1,2,3,4\nEND"}}, 2,
     "is not a class id in braces"},
    {"ClassIdWithoutClosingBrace",
     {{"res/main.rc",
       "5 DIALOG 0,0,1,1 BEGIN\n CONTROL \"\",1,\"{6C1B7A20-2F4E-4B8A-9011-3C5D7E8FB001\",0,1,2,3,4\nEND"}},
     2, "is not a class id in braces"},
    {"ClassIdNotHex",
     {{"res/main.rc",
       "5 DIALOG 0,0,1,1 BEGIN\n CONTROL \"\",1,\"{6C1B7A20-2F4E-4B8A-9011-3C5D7E8FB00G}\",0,1,2,3,4\nEND"}},
     2, "is not a class id in braces"},
    {"MissingIcon", {{"res/main.rc", "\n3 ICON \"none.ico\""}}, 2, "cannot find the ICON file 'none.ico'"},
    {"NotAnIcon", {{"res/main.rc", "3 ICON \"a.ico\""}, {"res/a.ico", "BM" + std::string(30, 'x')}}, 1,
     "is not an icon (.ico) file"},
    {"CursorIsNotAnIcon", {{"res/main.rc", "3 CURSOR \"a.cur\""}, {"res/a.cur", kIcon}}, 1,
     "is not a cursor (.cur) file"},
    {"TruncatedIconDirectory",
     {{"res/main.rc", "3 ICON \"a.ico\""}, {"res/a.ico", std::string("\0\0\1\0\2\0", 6) + "x"}}, 1,
     "is not an icon"},
    {"NotABitmap", {{"res/main.rc", "3 BITMAP \"a.bmp\""}, {"res/a.bmp", kIcon}}, 1,
     "is not a bitmap (.bmp) file"},
    {"AviThatIsNoClip", {{"res/main.rc", "\n270 AVI \"a.avi\""}, {"res/a.avi", "RIFF" + std::string(40, 'x')}}, 2,
     "is not a clip (PFCLIP 1) file"},
    {"ClipOfAnotherVersion", {{"res/main.rc", "270 AVI \"a.clip\""}, {"res/a.clip", "PFCLIP 12\n"}}, 1,
     "is not a clip"},
    {"ClipTwice", {{"res/main.rc", "270 AVI \"a.clip\"\n270 AVI \"a.clip\""}, {"res/a.clip", kClip}}, 2,
     "AVI 270 is defined twice"},
    {"MenuItemWithoutId", {{"res/main.rc", "1 MENU BEGIN\n MENUITEM \"a\"\nEND"}}, 3, "expected ','"},
    {"AcceleratorTooLong", {{"res/main.rc", "1 ACCELERATORS BEGIN\n \"ab\", 3\nEND"}}, 2,
     "one character"},
    {"AsciiWithControl", {{"res/main.rc", "1 ACCELERATORS BEGIN\n \"a\", 3, CONTROL\nEND"}}, 2,
     "need VIRTKEY"},
    {"ToolbarWithoutSize", {{"res/main.rc", "1 TOOLBAR 0, 15 BEGIN END"}}, 1, "out of range"},
    {"ToolbarUnknownStatement", {{"res/main.rc", "1 TOOLBAR 16, 15 BEGIN\n SPACE\nEND"}}, 2,
     "expected BUTTON, SEPARATOR or END"},
};

// The names become part of the test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ResourceErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
