// The wizard's texts by message code: strings of the module's table, the
// fallbacks of a missing string, and the sheet instruction.
#include <gtest/gtest.h>

#include <set>

#include "calib_msg.h"
#include "calib_msg_codes.h"
#include "camera_order.h"

namespace {

// The module's strings without those in `removed`.
CCalibMsg Without(std::set<int> removed) {
  // The set is captured by value because the lookup outlives this call inside the returned
  // CCalibMsg. A removed id is reported as not found; other ids go to the module's own table.
  return CCalibMsg([removed](int id, std::string* text) {
    return !removed.count(id) && CCalibMsg::ModuleString(id, text);
  });
}

}  // namespace

TEST(CalibMsg, TheStringTableHoldsTheTextsAsShipped) {
  const CCalibMsg messages;
  CString text;
  EXPECT_TRUE(messages.GetTitleMsg(kMsgTitle, &text));
  EXPECT_STREQ(text, "情報: ");
  // The welcome and platen texts are blanks in the table. A blank string still counts as found, so
  // it is returned as it is and the English fallback stays out.
  EXPECT_TRUE(messages.GetInfoMsg(kMsgWelcome1, &text));
  EXPECT_STREQ(text, "  ");
  EXPECT_TRUE(messages.GetStatusMsg(kMsgCalibrationComplete, &text));
  EXPECT_STREQ(text, "基本、ｸﾞﾚｲﾄｰﾝ､ｶﾗｰのｷｬﾘﾌﾞﾚｰｼｮﾝが完了しました。");
  EXPECT_TRUE(messages.GetActionMsg(kMsgPlatenAction, &text));
  EXPECT_STREQ(text, "   ");
  EXPECT_TRUE(messages.GetInfoMsg(kMsgCalibrationFailed, &text));
  EXPECT_STREQ(text, "Calibration has failed");
  // A null target is answered with FALSE, even for a code whose string exists.
  EXPECT_FALSE(messages.GetInfoMsg(kMsgTitle, nullptr)) << "no text to fill";
}

TEST(CalibMsg, AMissingStringFallsBackByLineAndCode) {
  struct Case {
    const char* line;
    int code;
    BOOL found;
    const char* text;
  };
  // `found` is the expected return value, not whether the string exists: it is missing in each
  // case here. For a title, kMsgTitle gives FALSE and kMsgIntroFollowWizard gives TRUE, both with
  // "Information: ". A caller therefore cannot tell from TRUE that the text came from the table.
  const Case cases[] = {
      {"title", kMsgTitle, FALSE, "Information: "},
      {"title", kMsgIntroFollowWizard, TRUE, "Information: "},
      {"info", kMsgWelcome1, FALSE, "This Wizard will guide You in the Scanner Calibration process"},
      {"info", kMsgWelcome2, FALSE, "The Scanner will now be initialized, please wait."},
      {"info", kMsgCheckScannerRetry, FALSE, "Initializing Completed..."},
      {"info", kMsgInitFailed, FALSE, "..."},
      {"info", kMsgIntroFollowWizard, TRUE, "Step..."},
      {"status", kMsgWaitingForInput, FALSE, "Waiting for user interaction..."},
      {"status", kMsgCheckingScanner, FALSE, "Scanner Query..."},
      {"status", kMsgScannerNotConfirmed, FALSE, "Initializing Scanner failed..."},
      {"status", kMsgLightProfileRuns, FALSE, "..."},
      {"status", kMsgUnknownEvent, FALSE, "..."},
      {"status", kMsgBasicFailed, TRUE, "Status..."},
      {"action", kMsgPleaseWait, FALSE, "Please wait."},
      {"action", kMsgPleaseWaitMoment, FALSE, "Please wait..."},
      {"action", kMsgClickRetryOrCancel, FALSE, "Failed..."},
      {"action", kMsgPressNextToContinue, TRUE, "Click Next to start Calibration..."},
  };
  for (const Case& c : cases) {
    const CCalibMsg messages = Without({c.code});
    // The starting text shows that a fallback overwrites what was there, also when the answer is
    // FALSE.
    CString text = "before";
    const std::string line = c.line;
    const BOOL found = line == "title"    ? messages.GetTitleMsg(c.code, &text)
                       : line == "info"   ? messages.GetInfoMsg(c.code, &text)
                       : line == "status" ? messages.GetStatusMsg(c.code, &text)
                                          : messages.GetActionMsg(c.code, &text);
    EXPECT_EQ(found, c.found) << c.line << " " << c.code;
    EXPECT_STREQ(text, c.text) << c.line << " " << c.code;
  }
}

TEST(CameraOrder, GreyToneTakesTheLowestAndColourTheHighestCameraNotDone) {
  struct Case {
    std::int32_t flags;
    int count, lowest, highest;
  };
  // Bit n-1 of the flags stands for camera n, and 0 is the answer when none is left. With 0b1000
  // of 4, camera 4 is done, so the lowest is 1 and the highest 3; with 0b0111 of 4 both are 4.
  const Case cases[] = {
      {0b0000, 2, 1, 2}, {0b0001, 2, 2, 2}, {0b0011, 2, 0, 0}, {0b0010, 2, 1, 1},
      {0b0000, 4, 1, 4}, {0b1000, 4, 1, 3}, {0b0111, 4, 4, 4}, {0b1111, 4, 0, 0},
      {0b0000, 0, 1, 1},  // camera 1 is always a candidate
      {0b0001, 1, 0, 0}, {0xFF, 8, 0, 0},  {0x7F, 8, 8, 8},
  };
  for (const Case c : cases) {
    EXPECT_EQ(LowestCameraNotDone(c.flags, c.count), c.lowest) << c.flags << " of " << c.count;
    EXPECT_EQ(HighestCameraNotDone(c.flags, c.count), c.highest) << c.flags << " of " << c.count;
  }
}

TEST(SheetInstruction, NamesTheCameraLetterAndItsSheetPosition) {
  const CCalibMsg shipped;
  // The arguments after the messages are generation, number of cameras and camera. Camera 2
  // becomes the letter B and camera 4 the letter D, and the position depends on the layout as well
  // as the camera.
  EXPECT_EQ(SheetInstruction(shipped, 5, 3, 2), "ｶﾒﾗ B の矢印をｽｷｬﾅの 4.7 (su) の位置に合わせて、IT8ｼｰﾄをｾｯﾄします。");
  EXPECT_EQ(SheetInstruction(shipped, 5, 4, 4), "ｶﾒﾗ D の矢印をｽｷｬﾅの 10.2 (su) の位置に合わせて、IT8ｼｰﾄをｾｯﾄします。");
  EXPECT_EQ(SheetInstruction(shipped, 4, 4, 1), "") << "no generation-4 scanner has four cameras";
  // Without its string the three-camera layout falls back to English, with the same letter and
  // position as the table's text above.
  EXPECT_EQ(SheetInstruction(Without({kMsgSheetInstructionG5Three}), 5, 3, 2),
            "Feed the sheet into the scanner with the insertion arrow for camera B at position 4.7 on the scanner");
  // A string that asks for other arguments than the letter and the
  // position is not used as a format.
  const CCalibMsg odd([](int id, std::string* text) {
    *text = "camera %s at %d";
    // The lookup writes the odd text for whatever id it is asked, but reports it as found for
    // kMsgSheetInstruction alone.
    return id == kMsgSheetInstruction;
  });
  EXPECT_EQ(SheetInstruction(odd, 5, 4, 4),
            "Feed the sheet into the scanner with the insertion arrow for camera D at position 10.2 on the scanner");
}
