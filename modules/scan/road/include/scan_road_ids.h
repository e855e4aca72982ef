// The numbers of the scanning road: the read thread's commands, the messages
// it posts to the control's window and the pre-steps of an automatic scan
// (the destinations of a scan are scan methods: scan_method_ids.h).
#pragma once

#include "pf/win_types.h"
#include "pf/ui.h"

// The read thread's command word.
enum ReadThreadCommand : int {
  kReadRun = 0,
  kReadPause = 1,
  kReadExit = 2,
};

// Messages posted to the control's window by the scanning road.
enum ScanRoadMessage : UINT {
  // lParam the scan event (a const CXStringEnum*), wParam its parameter: a
  // line's width with evLineRead, 0 with evNoMoreScanData.
  kReadThreadEvent = WM_USER + 17,
  // Writing a line to the output failed; both parameters 0.
  kReadThreadWriteFailed = WM_USER + 18,
  // An output device finished on another thread; lParam the number of the
  // output relay's watch, whose device the window thread releases.
  kOutputDeviceFinished = WM_USER + 19,
  // Lines of a pre-step were counted on the read thread; the window thread
  // moves the progress bar by them. Both parameters 0.
  kProgressLinesCounted = WM_USER + 20,
};

// The measuring passes that run before an automatic scan.
enum AutoScanStep : int {
  kAutoStepNone = 0,
  kAutoStepIndexPrescan = 1,
  kAutoStepHistogramPrescan = 2,
  kAutoStepBlackWhitePoint = 3,
  kAutoStepAlignment = 4,
  kAutoStepPaperEdges = 5,
  kAutoStepPaperOutermost = 6,
};

// Lines a pass of the read thread reads at most.
constexpr int kLinesPerReadPass = 50;
// A pass that read no line is followed by this wait (ms) on the kernel clock.
constexpr DWORD kEmptyReadPassWaitMs = 10;
