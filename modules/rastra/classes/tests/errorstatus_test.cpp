// The error status: warnings without duplicates and in order, the texts of
// the codes from the library's string table, and the message box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pf/ui.h"
#include "rastra_errorstatus.h"

namespace {

// Passing 1 restarts the iteration and 0 continues it, so a call here discards any iteration the
// caller had under way and leaves it at its end. A returned 0 is the end mark, which works because
// SetWarning is expected not to store 0.
std::vector<int> AllWarnings(CIErrorStatus& status) {
  std::vector<int> out;
  for (int code = status.GetWarning(1); code != 0; code = status.GetWarning(0)) out.push_back(code);
  return out;
}

TEST(ErrorStatus, WarningsKeepTheirFirstOrderWithoutDuplicatesOrZero) {
  CIErrorStatus status;
  status.SetWarning(CI_ERR_DEST_EXISTS);
  status.SetWarning(CI_ERR_DEST_EXISTS);
  status.SetWarning(CI_ERR_DATA_TYPE);
  status.SetWarning(CI_ERR_NONE);
  EXPECT_EQ(CI_ERR_DEST_EXISTS, status.GetWarning(1));
  EXPECT_EQ(CI_ERR_DATA_TYPE, status.GetWarning(0));
  EXPECT_EQ(CI_ERR_NONE, status.GetWarning(0));
  EXPECT_EQ(CI_ERR_NONE, status.GetWarning(0)) << "the iteration stays at its end";
  EXPECT_EQ(CI_ERR_DEST_EXISTS, status.GetWarning(1)) << "a restart begins again";
  EXPECT_EQ(1, status.CheckForWarning(CI_ERR_DATA_TYPE));
  EXPECT_EQ(0, status.CheckForWarning(CI_ERR_OPEN_READ));
  EXPECT_EQ(0, status.CheckForWarning(CI_ERR_NONE));
}

TEST(ErrorStatus, ClearWarningsEndsTheIterationAndKeepsTheLastError) {
  CIErrorStatus status;
  status.SetLastError(CI_ERR_WRITE);
  status.SetWarning(CI_ERR_OPEN_READ);
  status.SetWarning(CI_ERR_DATA_TYPE);
  EXPECT_EQ(CI_ERR_OPEN_READ, status.GetWarning(1));
  status.ClearWarnings();
  EXPECT_EQ(CI_ERR_NONE, status.GetWarning(0));
  EXPECT_EQ(CI_ERR_NONE, status.GetWarning(1));
  EXPECT_EQ(CI_ERR_WRITE, status.GetLastError());
  // A warning set after the clear is the first one again.
  status.SetWarning(CI_ERR_SAME_SOURCE_DEST);
  // The 0 matters: the calls above had already run to the end, and the new warning must still be
  // reached without a restart.
  EXPECT_EQ(CI_ERR_SAME_SOURCE_DEST, status.GetWarning(0));
}

TEST(ErrorStatus, InheritWarningsAppendsTheOthersInTheirOrder) {
  CIErrorStatus status, other;
  status.SetWarning(CI_ERR_DATA_TYPE);
  other.SetWarning(CI_ERR_OPEN_READ);
  other.SetWarning(CI_ERR_DATA_TYPE);
  other.SetWarning(CI_ERR_SAME_SOURCE_DEST);
  status.InheritWarnings(&other);
  // Inheriting from itself or from null must leave the list as it was.
  status.InheritWarnings(&status);
  status.InheritWarnings(nullptr);
  // CI_ERR_DATA_TYPE is already held, so it keeps its first place and just the other two codes are
  // appended behind it.
  EXPECT_EQ((std::vector<int>{CI_ERR_DATA_TYPE, CI_ERR_OPEN_READ, CI_ERR_SAME_SOURCE_DEST}), AllWarnings(status));
  EXPECT_EQ((std::vector<int>{CI_ERR_OPEN_READ, CI_ERR_DATA_TYPE, CI_ERR_SAME_SOURCE_DEST}), AllWarnings(other));
}

TEST(ErrorStatus, ANewStatusHasNoErrorAndNoWarning) {
  CIErrorStatus status;
  EXPECT_EQ(CI_ERR_NONE, status.GetLastError());
  EXPECT_EQ(CI_ERR_NONE, status.GetWarning(1));
}

// GetErrorDescription returns the byte count without the closing zero, or 0 when it copies
// nothing. That failure becomes an empty string here, which matches no text in the table below.
std::string Description(int code) {
  char buffer[256];
  const int n = CIErrorStatus::GetErrorDescription(buffer, sizeof buffer, code);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Codes 4 and 6 share this text, and codes 5 and 7 share the next one.
const char* const kCannotRead = "指定されたﾄﾞﾗｲﾌﾞから読み込めません。";
const char* const kCannotWrite = "指定されたﾄﾞﾗｲﾌﾞに書き込めません。";
const char* const kUnknown = "不明なｴﾗｰ";

TEST(ErrorStatus, EveryCodeHasTheTextOfItsString) {
  // The codes are plain numbers, not constants, so renumbering the constants cannot hide a shifted
  // text. The last four rows must fall back to the unknown text, negative code included.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "ｴﾗｰはありません。"},
      {1, "操作中止"},
      {2, "Windows API 呼出しｴﾗｰ"},
      {3, "LIBC ﾌｧﾝｸｼｮﾝ呼出しｴﾗｰ"},
      {4, kCannotRead},
      {5, kCannotWrite},
      {6, kCannotRead},
      {7, kCannotWrite},
      {8, "ﾃﾞｰﾀの終了"},
      {9, "読込み処理ﾀｲﾑｱｳﾄ"},
      {10, "不正なﾊﾟｲﾌﾟ操作が行われました。"},
      {11, "ｼｰｸ操作に失敗しました。"},
      {12, "ﾃﾞｰﾀのﾀｲﾌﾟが違います。"},
      {13, "送り先は、すでに存在しています。"},
      {14, "送る側と送り先が同じです。"},
      {15, kUnknown},
      {99, kUnknown},
      {-1, kUnknown},
      {62, kUnknown},
  };
  // Description returns a std::string, so this compares the characters and not the pointers.
  for (const auto& c : cases) EXPECT_EQ(c.text, Description(c.code)) << "code " << c.code;
}

TEST(ErrorStatus, ADescriptionIsCopiedOnlyWhenItFitsWithItsZero) {
  const std::string text = "ﾃﾞｰﾀの終了";
  const unsigned length = static_cast<unsigned>(text.size());
  ASSERT_EQ(21u, length) << "seven three-byte characters";
  char buffer[64];
  // The fill makes even a partial copy visible in the loop below.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(0, CIErrorStatus::GetErrorDescription(buffer, 5, CI_ERR_END_OF_DATA));
  // 21 bytes hold the characters but not the closing zero, so this must fail, while 22 succeeds
  // below.
  EXPECT_EQ(0, CIErrorStatus::GetErrorDescription(buffer, length, CI_ERR_END_OF_DATA));
  EXPECT_EQ(0, CIErrorStatus::GetErrorDescription(buffer, 0, CI_ERR_END_OF_DATA));
  for (char c : buffer) ASSERT_EQ('x', c) << "a text that does not fit leaves the buffer alone";
  EXPECT_EQ(int(length), CIErrorStatus::GetErrorDescription(buffer, length + 1, CI_ERR_END_OF_DATA));
  EXPECT_EQ(text, std::string(buffer));
  EXPECT_EQ(0, CIErrorStatus::GetErrorDescription(nullptr, 256, CI_ERR_END_OF_DATA));
}

// Records the message boxes shown.
struct Shown {
  // Record appends to both vectors together, so one index describes one box.
  std::vector<std::string> texts;
  std::vector<UINT> types;
};

// Stands in for the user: it answers IDOK at once, and context is the Shown that the fixture
// registered.
int Record(HWND, LPCSTR text, LPCSTR, UINT type, void* context) {
  auto* shown = static_cast<Shown*>(context);
  shown->texts.push_back(text ? text : "");
  shown->types.push_back(type);
  return IDOK;
}

class ErrorMessage : public ::testing::Test {
 protected:
  // The responder keeps a pointer to shown_, so TearDown must remove it before the fixture is
  // destroyed.
  void SetUp() override { PfSetMessageBoxResponder(&Record, &shown_); }
  void TearDown() override { PfSetMessageBoxResponder(nullptr, nullptr); }
  Shown shown_;
};

TEST_F(ErrorMessage, ANegativeCodeShowsTheLastErrorAndNothingWhenThereIsNone) {
  CIErrorStatus status;
  status.InvokeErrorMessage(-1);
  EXPECT_TRUE(shown_.texts.empty());
  status.SetLastError(CI_ERR_READ);
  status.InvokeErrorMessage(-1);
  ASSERT_EQ(1u, shown_.texts.size());
  EXPECT_EQ(kCannotRead, shown_.texts[0]);
  // The mask compares the button set alone, so an icon flag would not matter.
  EXPECT_EQ(UINT(MB_OK), shown_.types[0] & MB_TYPEMASK);
}

TEST_F(ErrorMessage, CodeZeroShowsTheNoErrorText) {
  CIErrorStatus status;
  // An explicit 0 shows a box, unlike -1 with no last error, which shows none.
  status.InvokeErrorMessage(0);
  status.InvokeErrorMessage(99);
  EXPECT_EQ((std::vector<std::string>{"ｴﾗｰはありません。", kUnknown}), shown_.texts);
}

}  // namespace
