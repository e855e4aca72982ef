// The idle calls of modal loops: WM_ENTERIDLE to the owner and the caller's
// idle work, each time the queue runs empty.
#include <vector>

#include "bounded_wait.h"
#include "ui_test_support.h"

namespace {

class ModalIdle : public WindowTest {
 protected:
  HWND Window() { return Keep(MakeWindow()); }
};

struct IdleLog {
  HWND dialog = nullptr;
  std::vector<LONG> counts;
};

// Answers TRUE to be asked again; at its third call it posts a message
// (which stops the asking), and the first call after that message ends the
// loop.
BOOL RecordIdle(LONG count, void* context) {
  auto* log = static_cast<IdleLog*>(context);
  log->counts.push_back(count);
  if (log->counts.size() == 3) PostMessageA(log->dialog, WM_USER + 7, 0, 0);
  if (log->counts.size() == 4) {
    PfEndModalLoop(log->dialog, 5);
    return FALSE;
  }
  return TRUE;
}

TEST_F(ModalIdle, TheOwnerHearsOfEveryEmptyQueueWithTheDialogAsParameter) {
  HWND owner = Window();
  HWND dialog = Window();
  Drain();
  Recorder::Get().Clear();
  int idles = 0;
  Recorder::Get().SetHandler(owner, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* result) {
    if (m != WM_ENTERIDLE) return false;
    // The first idle gives the dialog work; the second ends its loop.
    if (++idles == 1) {
      PostMessageA(dialog, WM_USER + 1, 0, 0);
    } else {
      PfEndModalLoop(dialog, 9);
    }
    *result = 0;
    return true;
  });
  INT_PTR result;
  {
    suite_test::QuitWatchdog watchdog("the modal loop to end from the owner's idle message");
    result = PfRunModalLoop(dialog, owner, nullptr, nullptr);
  }
  EXPECT_EQ(result, 9);
  const std::vector<Seen> seen = Recorder::Get().Only({WM_ENTERIDLE, WM_USER + 1});
  const auto idle = [&](void) {
    return Seen{owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog)};
  };
  EXPECT_EQ(seen, (std::vector<Seen>{idle(), Seen{dialog, WM_USER + 1, 0, 0}, idle()}));
  Recorder::Get().RemoveHandler(owner);
}

TEST_F(ModalIdle, IdleWorkIsAskedAgainWhileItWantsUntilAMessageComesAndCountsAnew) {
  HWND dialog = Window();
  Drain();
  Recorder::Get().Clear();
  IdleLog log;
  log.dialog = dialog;
  INT_PTR result;
  {
    suite_test::QuitWatchdog watchdog("the modal loop to end from its idle work");
    result = PfRunModalLoop(dialog, nullptr, nullptr, &log, &RecordIdle);
  }
  EXPECT_EQ(result, 5);
  EXPECT_EQ(log.counts, (std::vector<LONG>{0, 1, 2, 0}));
  // Without an owner nobody is sent WM_ENTERIDLE.
  EXPECT_TRUE(Recorder::Get().Only({WM_ENTERIDLE}).empty());
  EXPECT_EQ(Recorder::Get().Only({WM_USER + 7}).size(), 1u);
}

TEST_F(ModalIdle, AWindowDestroyedByTheIdleWorkEndsTheLoop) {
  HWND dialog = MakeWindow();
  Drain();
  struct Context {
    HWND dialog;
    int calls = 0;
  } context{dialog};
  const PfModalIdle destroy = [](LONG, void* c) -> BOOL {
    auto* ctx = static_cast<Context*>(c);
    ++ctx->calls;
    DestroyWindow(ctx->dialog);
    return TRUE;
  };
  suite_test::QuitWatchdog watchdog("the loop of a window destroyed while idle to end");
  EXPECT_EQ(PfRunModalLoop(dialog, nullptr, nullptr, &context, destroy), -1);
  EXPECT_EQ(context.calls, 1);
  EXPECT_FALSE(IsWindow(dialog));
}

}  // namespace
