// What the main() of the test programs offers to their tests.
#pragma once

// Makes Qt, when it starts in this process, draw offscreen whatever display
// the machine has, with its runtime folder inside the test process's own
// folder. The GUI test programs start the window layer after it before the
// first test (gui_test_main.cpp); a program that starts Qt by other means
// calls it first.
void SuitePrepareOffscreenDisplay();
