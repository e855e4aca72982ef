// The kernel part of the platform layer in one include.
#pragma once

#include "pf/clock.h"
#include "pf/debug_output.h"
#include "pf/handle.h"
#include "pf/heap.h"
#include "pf/library.h"
#include "pf/memory_status.h"
#include "pf/sync.h"
#include "pf/system_info.h"
#include "pf/thread.h"
#include "pf/waitable.h"
#include "pf/win_errors.h"
