// The font dialog, driven by a script inside its modal loop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "commdlg_internal.h"
#include "pf/commdlg.h"

namespace {

// Drives ChooseFontA through its modal loop and checks what it shows, what it writes back and when
// it refuses. A script installed beforehand works the controls from inside the loop, with a
// watchdog in case the dialog never ends, and destroying the object removes the script again.
// Message boxes are answered and counted, so a refused entry appears as a number. The checks
// compare the LOGFONTA and CHOOSEFONTA with their values before the call.
class Scripted {
 public:
  explicit Scripted(std::function<void(HWND)> script) : watchdog_("the scripted font dialog to end") {
    pf_commdlg::SetDialogScript(std::move(script));
  }
  ~Scripted() { pf_commdlg::SetDialogScript(nullptr); }

 private:
  suite_test::QuitWatchdog watchdog_;
};

class Boxes {
 public:
  // The counter is reached through this object's address, so the object must live until the dialog
  // has ended.
  Boxes() { PfSetMessageBoxResponder(&Boxes::Answer, this); }
  ~Boxes() { PfSetMessageBoxResponder(nullptr, nullptr); }
  int count = 0;

 private:
  static int Answer(HWND, LPCSTR, LPCSTR, UINT, void* context) {
    ++static_cast<Boxes*>(context)->count;
    return IDOK;
  }
};

void PressOk(HWND frame) { SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
void PressCancel(HWND frame) { SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

std::string Text(HWND window) {
  char buffer[256] = {};
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

LOGFONTA StartFont() {
  LOGFONTA font{};
  font.lfHeight = -16;  // 12 points at 96 dpi
  font.lfWeight = FW_BOLD;
  font.lfItalic = 0;
  font.lfUnderline = 1;
  font.lfCharSet = 128;
  std::strcpy(font.lfFaceName, "NoSuchFaceAnywhere");
  return font;
}

TEST(FontDialog, TheStartComesFromTheLogFontAndTheChoiceGoesBackIntoIt) {
  LOGFONTA font = StartFont();
  char style[LF_FACESIZE] = {};
  CHOOSEFONTA cf;
  cf.lpLogFont = &font;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_USESTYLE;
  cf.rgbColors = RGB(255, 0, 0);
  cf.lpszStyle = style;
  std::string faceShown, sizeShown;
  bool underline = false;
  BOOL ok;
  {
    Scripted script([&](HWND frame) {
      faceShown = Text(GetDlgItem(frame, cmb1));
      sizeShown = Text(GetDlgItem(frame, cmb3));
      underline = IsDlgButtonChecked(frame, chx2) == BST_CHECKED;
      // Italic added, size 20, strike-out on, colour blue.
      HWND styles = GetDlgItem(frame, cmb2);
      EXPECT_EQ(SendMessageA(styles, CB_GETCURSEL, 0, 0), 2);  // Bold
      // Entry 3 is Bold Italic, one after the Bold shown at the start; weight, slant and style
      // name in the results all follow from it.
      SendMessageA(styles, CB_SETCURSEL, 3, 0);
      SetWindowTextA(GetDlgItem(frame, cmb3), "20");
      CheckDlgButton(frame, chx1, BST_CHECKED);
      HWND colours = GetDlgItem(frame, cmb4);
      // An index of -1 makes the search begin at the first entry.
      SendMessageA(colours, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Blue"));
      PressOk(frame);
    });
    ok = ChooseFontA(&cf);
  }
  ASSERT_TRUE(ok);
  // Solves height = points * dpi / 72 for the dpi. Rounded heights make it inexact (27 gives 97,
  // not 96), so the check is just that it is positive, which also proves the height negative.
  const int dpi = -font.lfHeight * 72 / 20;  // whatever the screen's is
  EXPECT_GT(dpi, 0);
  EXPECT_EQ(faceShown, "NoSuchFaceAnywhere");
  EXPECT_TRUE(underline);
  EXPECT_STREQ(font.lfFaceName, "NoSuchFaceAnywhere");
  // iPointSize is in tenths of a point, so 20 becomes 200.
  EXPECT_EQ(cf.iPointSize, 200);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfStrikeOut, 1);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfCharSet, 128);  // kept from the start
  EXPECT_EQ(cf.rgbColors, RGB(0, 0, 255));
  EXPECT_STREQ(style, "Bold Italic");
  EXPECT_EQ(cf.nFontType & SCREEN_FONTTYPE, SCREEN_FONTTYPE);
}

TEST(FontDialog, CancelLeavesTheLogFontAndBadSizesKeepTheDialogOpen) {
  struct Case {
    const char* size;
    DWORD flags;
    int boxes;  // refusals before Cancel
  };
  // The limits 8 to 24 are always filled in but count only with CF_LIMITSIZE: 30 is refused and 12
  // passes. The same 12 is refused with CF_FORCEFONTEXIST because the starting face does not
  // exist.
  const Case cases[] = {
      {"abc", 0, 1}, {"0", 0, 1}, {"30", CF_LIMITSIZE, 1}, {"12", CF_LIMITSIZE, 0}, {"12", CF_FORCEFONTEXIST, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " flags " + std::to_string(c.flags));
    LOGFONTA font = StartFont();
    const LOGFONTA before = font;
    CHOOSEFONTA cf;
    cf.lpLogFont = &font;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | c.flags;
    cf.nSizeMin = 8;
    cf.nSizeMax = 24;
    Boxes boxes;
    bool stayed = false;
    BOOL ok;
    {
      Scripted script([&](HWND frame) {
        SetWindowTextA(GetDlgItem(frame, cmb3), c.size);
        PressOk(frame);
        stayed = IsWindowVisible(frame) != FALSE;
        // A refused entry leaves the dialog open, so it is cancelled here to let the call return.
        if (stayed) PressCancel(frame);
      });
      ok = ChooseFontA(&cf);
    }
    EXPECT_EQ(boxes.count, c.boxes);
    EXPECT_EQ(stayed, c.boxes > 0);
    EXPECT_EQ(ok, c.boxes == 0);
    if (!ok) {
      // Compared byte for byte, so a cancelled dialog may not have changed even one field.
      EXPECT_EQ(std::memcmp(&font, &before, sizeof font), 0);
      EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
  }
}

TEST(FontDialog, AFaceNameIsCutAtACharacterNotInsideIt) {
  LOGFONTA font{};
  CHOOSEFONTA cf;
  cf.lpLogFont = &font;
  cf.Flags = CF_SCREENFONTS;
  // 10 characters of 3 bytes: 30 bytes fit, the 11th would not.
  const std::string face = "ゴシックゴシックゴシックゴ";
  BOOL ok;
  {
    Scripted script([&](HWND frame) {
      SetWindowTextA(GetDlgItem(frame, cmb1), face.c_str());
      PressOk(frame);
    });
    ok = ChooseFontA(&cf);
  }
  ASSERT_TRUE(ok);
  // The field has 32 bytes, one of them for the NUL. Ten characters fill 30; cutting at 31 would
  // leave the first byte of the eleventh behind.
  EXPECT_EQ(std::string(font.lfFaceName), face.substr(0, 30));
  // No starting size was given, and the dialog falls back to 10 points.
  EXPECT_EQ(cf.iPointSize, 100);
}

TEST(FontDialog, CallsThatCannotRunFailWithTheirCodes) {
  LOGFONTA font{};
  struct Case {
    DWORD flags;
    INT min, max;
    DWORD error;
  };
  // Each row sets a flag without what it requires: a hook, a maximum not below the minimum, a
  // template. No script is installed, so these calls have to fail before a dialog opens.
  const Case cases[] = {{CF_ENABLEHOOK, 0, 0, CDERR_NOHOOK},
                        {CF_LIMITSIZE, 20, 10, CFERR_MAXLESSTHANMIN},
                        {CF_ENABLETEMPLATE, 0, 0, CDERR_NOTEMPLATE}};
  for (const Case& c : cases) {
    CHOOSEFONTA cf;
    cf.lpLogFont = &font;
    cf.Flags = c.flags;
    cf.nSizeMin = c.min;
    cf.nSizeMax = c.max;
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
  CHOOSEFONTA none;
  EXPECT_FALSE(ChooseFontA(&none));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

}  // namespace
