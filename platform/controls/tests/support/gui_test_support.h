// What the tests of the window layer's users share: pumping the calling
// thread's messages, and window texts. (Qt runs offscreen, started once for
// the test program: gui_test_main.cpp.)
#pragma once

#include <functional>
#include <string>

#include "pf/ui.h"

// Handles every message waiting for the calling thread, a few rounds with
// the user-interface thread's work in between; `preTranslate` sees each
// message first and takes it by returning true.
void PumpMessages(const std::function<bool(MSG*)>& preTranslate);

// The window's text.
std::string TextOf(HWND window);
