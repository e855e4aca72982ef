// The animation control: clips opened from resources and files, frames
// stepped on the timer, starts and stops told to the parent, and clips that
// are refused.
#include <fstream>
#include <string>

#include "controls_test_support.h"
#include "dialog_ids.h"
#include "pf/animate.h"
#include "pf/clock.h"
#include "temp_folder.h"
#include "window_picture.h"

namespace {

// Drives the animation control through its window messages and checks its answers, the state it
// reports and what its parent hears. A test makes a control, opens a clip in it and compares
// StateOf with the expected frame or size. Playback follows a PfManualClock that Tick moves
// forward, so frame positions can be checked exactly. What the parent receives collects in the
// inherited record_.
class AnimationTest : public ParentTest {
 protected:
  HWND MakeAnimation(DWORD style = 0) { return Make(ANIMATE_CLASSA, style, 241, "", 60, 40); }
  static PfAnimationState StateOf(HWND animation) {
    PfAnimationState state{};
    EXPECT_TRUE(PfGetAnimationState(animation, &state));
    return state;
  }
  static BOOL OpenResource(HWND animation, UINT id) {
    return static_cast<BOOL>(SendMessageA(animation, ACM_OPENA, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(id))));
  }
  // Pumps after each advance of 100, so that the control handles one timer step before the next;
  // the tests count on one frame per step.
  void Tick(PfManualClock& clock, int frames) {
    for (int i = 0; i < frames; ++i) {
      clock.Advance(100);
      Pump();
    }
  }
};

TEST_F(AnimationTest, OpensAResourceClipAndTakesItsSizeUnlessCentred) {
  HWND plain = MakeAnimation();
  ASSERT_TRUE(OpenResource(plain, IDA_MOVING));
  const PfAnimationState state = StateOf(plain);
  EXPECT_EQ(state.frame, 0);
  EXPECT_EQ(state.frameCount, 4);
  EXPECT_EQ(state.width, 16);
  RECT r = ChildRect(plain);
  EXPECT_EQ(r.right - r.left, 16);
  EXPECT_EQ(r.bottom - r.top, 16);
  HWND centred = MakeAnimation(ACS_CENTER);
  ASSERT_TRUE(OpenResource(centred, IDA_MOVING));
  r = ChildRect(centred);
  EXPECT_EQ(r.right - r.left, 60);
}

TEST_F(AnimationTest, AMissingClipGivesZeroAndClosesTheOpenOne) {
  HWND animation = MakeAnimation();
  ASSERT_TRUE(OpenResource(animation, IDA_MOVING));
  EXPECT_FALSE(OpenResource(animation, 999));
  EXPECT_EQ(StateOf(animation).frame, -1);
  // The same arguments start a play in a later test where a clip is open, so the refusal here
  // comes from the closed clip.
  EXPECT_FALSE(SendMessageA(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF)));
  EXPECT_FALSE(SendMessageA(animation, ACM_OPENA, 0, reinterpret_cast<LPARAM>("/no/such/folder/x.clip")));
}

TEST_F(AnimationTest, PlaysFramesOnTheTimerRepeatsAndTellsStartAndStop) {
  PfManualClock clock(1000);
  HWND animation = MakeAnimation();
  ASSERT_TRUE(OpenResource(animation, IDA_MOVING));
  // Drops what arrived while the control was made and the clip opened, so the codes compared below
  // belong to the play alone.
  record_.messages.clear();
  // Frames 1 to 3, twice.
  ASSERT_TRUE(SendMessageA(animation, ACM_PLAY, 2, MAKELPARAM(1, 3)));
  EXPECT_EQ(StateOf(animation).frame, 1);
  EXPECT_TRUE(SendMessageA(animation, ACM_ISPLAYING, 0, 0));
  Tick(clock, 2);
  EXPECT_EQ(StateOf(animation).frame, 3);
  Tick(clock, 1);
  EXPECT_EQ(StateOf(animation).frame, 1);  // the second play
  // From frame 1 the three steps go to 2, to 3, and then end the second and last play, which
  // leaves frame 3 showing.
  Tick(clock, 3);
  EXPECT_FALSE(StateOf(animation).playing);
  EXPECT_EQ(StateOf(animation).frame, 3);
  // The repeat in between is not told: two plays in one request give one start and one stop.
  EXPECT_EQ(record_.CommandCodes(241), (std::vector<int>{ACN_START, ACN_STOP}));
  // A seek shows one frame and plays nothing; stop ends a play for ever.
  ASSERT_TRUE(SendMessageA(animation, ACM_PLAY, 1, MAKELPARAM(2, 2)));
  EXPECT_EQ(StateOf(animation).frame, 2);
  EXPECT_FALSE(StateOf(animation).playing);
  ASSERT_TRUE(SendMessageA(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF)));
  // Nine steps from frame 0 through four frames make two full rounds and one step more, which
  // gives frame 1.
  Tick(clock, 9);
  EXPECT_TRUE(StateOf(animation).playing);
  EXPECT_EQ(StateOf(animation).frame, 1);
  SendMessageA(animation, ACM_STOP, 0, 0);
  Tick(clock, 2);
  EXPECT_EQ(StateOf(animation).frame, 1);
  EXPECT_FALSE(SendMessageA(animation, ACM_PLAY, 1, MAKELPARAM(3, 1)));  // backwards
}

TEST_F(AnimationTest, AutoplayStartsWhenOpened) {
  HWND animation = MakeAnimation(ACS_AUTOPLAY);
  ASSERT_TRUE(OpenResource(animation, IDA_MOVING));
  EXPECT_TRUE(StateOf(animation).playing);
}

TEST_F(AnimationTest, ClipFilesAreReadWholeOrRefused) {
  suite_test::TempFolder folder("clips");
  // An accepted clip may end a row with CR LF, leave a blank line between frames and give a colour
  // as none.
  const std::string good = "PFCLIP 1\nsize 2 1\ndelay 50\ncolour a 102030\ncolour b none\nframe\nab\r\n\nframe\nba\n";
  struct Case {
    const char* name;
    std::string text;
    bool opens;
  };
  const Case cases[] = {
      {"good", good, true},
      {"no signature", "PFCLIP 2\nsize 1 1\ncolour a 000000\nframe\na\n", false},
      {"no frame", "PFCLIP 1\nsize 1 1\ncolour a 000000\n", false},
      {"row too short", "PFCLIP 1\nsize 2 1\ncolour a 000000\nframe\na\n", false},
      {"frame cut off", "PFCLIP 1\nsize 1 2\ncolour a 000000\nframe\na\n", false},
      {"unknown pixel", "PFCLIP 1\nsize 1 1\ncolour a 000000\nframe\nz\n", false},
      {"bad colour", "PFCLIP 1\nsize 1 1\ncolour a 00000G\nframe\na\n", false},
      {"size too large", "PFCLIP 1\nsize 2000 1\n", false},
      {"delay too short", "PFCLIP 1\nsize 1 1\ndelay 0\ncolour a 000000\nframe\na\n", false},
      {"frame before size", "PFCLIP 1\ncolour a 000000\nframe\na\n", false},
      {"unknown statement", "PFCLIP 1\nsize 1 1\nloop 3\n", false},
  };
  HWND animation = MakeAnimation();
  for (const Case& c : cases) {
    const std::string path = folder.path() + "/clip.txt";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the control opens the path; binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(SendMessageA(animation, ACM_OPENA, 0, reinterpret_cast<LPARAM>(path.c_str())) != 0, c.opens) << c.name;
  }
}

TEST_F(AnimationTest, PictureOfAFrameOnTheParentsColour) {
  // ParentProc answers the colour messages itself only when a brush is set, so it has to be there
  // before the control paints.
  record_.ctlBrush = CreateSolidBrush(RGB(240, 230, 140));
  record_.ctlBack = RGB(240, 230, 140);
  HWND animation = MakeAnimation(ACS_CENTER | ACS_TRANSPARENT);
  ASSERT_TRUE(OpenResource(animation, IDA_MOVING));
  SendMessageA(animation, ACM_PLAY, 1, MAKELPARAM(1, 1));
  const WindowPictureFacts facts = SaveWindowPicture(animation, "animation-frame.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_EQ(facts.colours, 2);  // the parent's colour and the square
  // The control goes before the brush, since it could ask the parent for that brush as long as it
  // exists.
  DestroyWindow(animation);
  DeleteObject(record_.ctlBrush);
}

}  // namespace
