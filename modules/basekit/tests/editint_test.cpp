/*
 * Checks the whole-number rules as plain functions, then a CXEditInt in a dialog. The field treats
 * two kinds of bad input differently: a key that would give invalid characters or too long a text
 * is refused with a beep and a flash, while a value outside the range is accepted, shown in
 * warning colours and corrected after a pause or when the focus leaves. Time passes only through
 * the fixture's Advance, which moves the manual clock and then drains the messages, so that timers
 * due by then have acted before the next check.
 */
#include <gtest/gtest.h>

#include "edit_rules.h"

namespace {

TEST(EditIntRules, CharactersAndRange) {
  struct Case {
    const char* text;
    int minimum;
    bool valid;
  };
  // A lone "-" has to pass when the minimum is negative, because it is the first key of any
  // negative number. With a minimum of 0 it can lead nowhere and is refused.
  const Case cases[] = {
      {"", 0, true},   {"0255", 0, true}, {"-", 0, false},  {"-", -10, true}, {"-5", -10, true},
      {"1-", -10, false}, {"--1", -10, false}, {"12a", 0, false}, {"1.5", 0, false}, {" 1", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(basekit::IntCharactersValid(c.text, c.minimum), c.valid) << c.text;

  EXPECT_TRUE(basekit::IntTextInRange("255", 0, 255));
  EXPECT_FALSE(basekit::IntTextInRange("300", 0, 255));
  EXPECT_FALSE(basekit::IntTextInRange("-11", -10, 10));
  EXPECT_TRUE(basekit::IntTextInRange("", 0, 255)) << "no digits read as 0";
  // The text is read as 2147483647, the largest int, so the maximum has to be one lower for the
  // value to count as outside.
  EXPECT_FALSE(basekit::IntTextInRange("99999999999", 0, 2147483647 - 1)) << "held at the int range";
}

}  // namespace

// The field in a dialog, typed into key by key, on the layer's manual clock.
#include <memory>
#include <string>

#include "basekit_editint.h"
#include "pf/clock.h"
#include "pf/debug_output.h"
#include "window_test_support.h"

namespace {

class EditIntField : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is made before the window opens, so the field runs on manual time from the start.
    // Declared first, it is also destroyed last, after the field and the window that use it.
    clock_ = std::make_unique<PfManualClock>(1000);
    ASSERT_TRUE(window_.Open(edit_));
    PfTakeBeeps();
  }
  void Type(const char* keys) { EditDialog::Type(edit_, keys); }
  void Clear() {
    edit_.SetWindowText("");
    DrainMessages();
  }
  std::string Text() const { return EditDialog::Text(edit_); }
  void Advance(ULONGLONG milliseconds) {
    clock_->Advance(milliseconds);
    DrainMessages();
  }

  std::unique_ptr<PfManualClock> clock_;
  CXEditInt edit_;
  EditDialog window_;  // goes first, with the field's window
  CDialog& dialog_ = window_.dialog;
};

TEST_F(EditIntField, MinusSignOnlyAtTheStartOfANegativeRange) {
  Type("-");
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(PfTakeBeeps().size(), 1u);
  EXPECT_TRUE(edit_.IsFlashing());
  // 99 and then 1 test both sides of the limit: still flashing at 99 ms, over at exactly 100.
  Advance(99);
  EXPECT_TRUE(edit_.IsFlashing());
  Advance(1);
  EXPECT_FALSE(edit_.IsFlashing()) << "the flash lasts 100 ms";

  // The bounds are given in the wrong order and get swapped, so the minimum becomes -10 and a
  // minus sign is allowed.
  edit_.SetMinMax(10, -10);
  EXPECT_EQ(edit_.GetMin(), -10);
  Type("-5");
  EXPECT_EQ(Text(), "-5");
  EXPECT_TRUE(PfTakeBeeps().empty());
  Type("-");
  EXPECT_EQ(Text(), "-5") << "a minus sign after a digit";
  EXPECT_EQ(PfTakeBeeps().size(), 1u);
  // Lets this flash run out; otherwise the check below that a refused key starts none would see
  // the old one.
  Advance(100);

  edit_.SetBeep(0);
  edit_.SetFlash(0);
  Type("x");
  EXPECT_TRUE(PfTakeBeeps().empty());
  EXPECT_FALSE(edit_.IsFlashing());
  EXPECT_EQ(Text(), "-5");
}

TEST_F(EditIntField, AValueOutsideTheRangeShowsWarningColoursAndIsCorrectedAfterThePause) {
  // 3 and 30 lie within 0 to 255; the last key takes the value outside. It is not refused, so
  // there is no beep.
  Type("300");
  EXPECT_EQ(Text(), "300") << "accepted key by key";
  EXPECT_TRUE(PfTakeBeeps().empty());
  EXPECT_TRUE(edit_.IsOutsideRange());

  CClientDC dc(&edit_);
  // CtlColor sets the text and background colours on the device context and returns the brush, so
  // the context is read after the call. A null brush means that the field asks for no colours of
  // its own.
  const HBRUSH own = edit_.CtlColor(&dc, CTLCOLOR_EDIT);
  EXPECT_NE(own, nullptr);
  EXPECT_EQ(dc.GetTextColor(), edit_.GetInvalidTextColor());
  EXPECT_EQ(dc.GetBkColor(), edit_.GetInvalidBkColor());
  const auto viaParent = reinterpret_cast<HBRUSH>(
      dialog_.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(edit_.m_hWnd)));
  EXPECT_EQ(viaParent, own) << "the parent's colour request reaches the field";

  Advance(1999);
  EXPECT_EQ(Text(), "300");
  Advance(1);
  EXPECT_EQ(Text(), "255") << "2000 ms after the last key";
  EXPECT_FALSE(edit_.IsOutsideRange());
  EXPECT_EQ(edit_.CtlColor(&dc, CTLCOLOR_EDIT), nullptr) << "normal colours again";
}

// The colour of a brush the field hands out.
COLORREF BrushColour(HBRUSH brush) {
  LOGBRUSH logBrush{};
  // GetObjectA returns the number of bytes it filled in, so a full count shows that the handle is
  // a brush and that lbColor is valid.
  EXPECT_EQ(GetObjectA(brush, sizeof logBrush, &logBrush), static_cast<int>(sizeof logBrush));
  return logBrush.lbColor;
}

// Colours set on the field are the ones it paints with: the invalid ones
// while the value is outside its range, the flash ones (which win) while a
// refused key flashes; a background colour comes with a brush of its own.
TEST_F(EditIntField, ColoursSetOnTheFieldAreTheOnesItPaints) {
  edit_.SetInvalidTextColor(0x123456);
  edit_.SetInvalidBkColor(0x00FF00);
  edit_.SetFlashTextColor(0x654321);
  edit_.SetFlashBkColor(0xFF00FF);
  EXPECT_EQ(edit_.GetInvalidTextColor(), 0x123456u);
  EXPECT_EQ(edit_.GetInvalidBkColor(), 0x00FF00u);
  EXPECT_EQ(edit_.GetFlashTextColor(), 0x654321u);
  EXPECT_EQ(edit_.GetFlashBkColor(), 0xFF00FFu);

  CClientDC dc(&edit_);
  Type("300");
  ASSERT_TRUE(edit_.IsOutsideRange());
  const HBRUSH invalid = edit_.CtlColor(&dc, CTLCOLOR_EDIT);
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(dc.GetTextColor(), 0x123456u);
  EXPECT_EQ(dc.GetBkColor(), 0x00FF00u);
  EXPECT_EQ(BrushColour(invalid), 0x00FF00u);

  // The refused x leaves "300" in place, so the field is outside its range and flashing at once,
  // and the flash colours must win.
  Type("x");
  ASSERT_TRUE(edit_.IsFlashing());
  const HBRUSH flash = edit_.CtlColor(&dc, CTLCOLOR_EDIT);
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(dc.GetTextColor(), 0x654321u);
  EXPECT_EQ(dc.GetBkColor(), 0xFF00FFu);
  EXPECT_EQ(BrushColour(flash), 0xFF00FFu);

  // A new background colour replaces the brush.
  edit_.SetFlashBkColor(0x0000FF);
  EXPECT_EQ(BrushColour(edit_.CtlColor(&dc, CTLCOLOR_EDIT)), 0x0000FFu);
  EXPECT_EQ(dc.GetBkColor(), 0x0000FFu);
  // Ends the flash but stays well short of the 2000 ms correction, so 300 is still there and the
  // invalid colours show again.
  Advance(100);
  edit_.SetInvalidBkColor(0xABCDEF);
  EXPECT_EQ(BrushColour(edit_.CtlColor(&dc, CTLCOLOR_EDIT)), 0xABCDEFu);
}

TEST_F(EditIntField, EmptyTextField) {
  EXPECT_TRUE(edit_.IsTextFieldEmpty());
  Type("7");
  EXPECT_FALSE(edit_.IsTextFieldEmpty());
  Clear();
  EXPECT_TRUE(edit_.IsTextFieldEmpty());
}

TEST_F(EditIntField, EveryKeyRestartsTheCorrectionAndLeavingCorrectsAtOnce) {
  edit_.SetAutoCorrectDuration(500);
  Type("30");
  Advance(400);
  Type("0");
  // 800 ms have passed since "30" but only 400 since the last 0, so the 500 ms pause is not over.
  // Another 100 ms completes it.
  Advance(400);
  EXPECT_EQ(Text(), "300");
  Advance(100);
  EXPECT_EQ(Text(), "255");

  Clear();
  // This switches off the timed correction only; leaving the field still limits the value, as the
  // change of focus below shows.
  edit_.SetAutoCorrect(0);
  Type("999");
  Advance(5000);
  EXPECT_EQ(Text(), "999") << "no correction while switched off";
  dialog_.GetDlgItem(IDOK)->SetFocus();
  DrainMessages();
  EXPECT_EQ(Text(), "255") << "losing the focus corrects";
  EXPECT_FALSE(edit_.IsOutsideRange());
}

TEST_F(EditIntField, MaximumLengthAndDeleteKey) {
  edit_.SetMinMax(-1000, 1000);
  edit_.SetMaxChars(3);
  // The sign is not counted, so three digits fit after it. In "1234" the fourth digit is refused
  // with one beep.
  Type("-123");
  EXPECT_EQ(Text(), "-123");
  Clear();
  Type("1234");
  EXPECT_EQ(Text(), "123");
  EXPECT_EQ(PfTakeBeeps().size(), 1u);

  edit_.SetSel(0, 0);
  // Delete is sent as WM_KEYDOWN because it produces no WM_CHAR. With the caret at 0 it takes the
  // 1 of "123".
  edit_.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
  DrainMessages();
  EXPECT_EQ(Text(), "23");
  EXPECT_EQ(edit_.GetInt(), 23);
}

TEST(EditIntValues, WithoutAWindowTheMinimumServes) {
  // There is no text to read without a window, so both getters give the minimum. SetInt returns
  // its argument as it is, 42, even above the maximum of 9.
  CXEditInt edit;
  edit.SetMinMax(5, 9);
  EXPECT_EQ(edit.GetInt(), 5);
  EXPECT_EQ(edit.GetAndSetValidInt(), 5);
  EXPECT_EQ(edit.SetInt(42), 42);
}

}  // namespace
