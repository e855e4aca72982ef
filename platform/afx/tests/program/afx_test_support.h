// Helpers of the framework's tests: the offscreen application, pumping the
// thread's messages the framework's way, and scripted message boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_test_support.h"
#include "pf/afxwin.h"
#include "scripted_message_boxes.h"

// Handles every message waiting for the calling thread, each offered to the
// framework's pre-translation first.
void Pump();

// Answers every message box with `answer` while it exists, and keeps what
// was asked.
using suite_test::ScriptedMessageBoxes;
