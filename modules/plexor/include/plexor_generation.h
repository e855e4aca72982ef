// The bounds of the waits that the scanner generations 3, 4 and 5 share.
#pragma once

#include "pf/clock.h"
#include "pf/win_types.h"

// The longest the scanner thread of any generation waits on one condition of
// the scanner: a move in progress (generations 4 and 5), the head settling on
// a position or the client draining the ring (generation 3). It is the
// layer's bound on a wait for a device, so the scanner thread, and the join
// of a scanner's destructor, never hang on a scanner that keeps one answer.
// When it runs out, generation 4 counts the move as failed; generations 3 and
// 5 go on as if the wait had ended.
inline constexpr DWORD kPlexorWaitLimit = PF_WAIT_LIMIT_MS;

// How long a ring write waits for room.
inline constexpr int kPlexorRingWriteWait = 500;
// How long forward and backward (generations 4 and 5) wait for the client
// to drain the ring; a ring still in use is read on after it.
inline constexpr DWORD kPlexorDrainWait = 10000;
