// What the control and its read thread ask of the scan machine's current
// state. Each answers from one reading of the state's id and flag word
// (CXStateMachine::GetCurrentStateWord), so it is safe on any thread.
#pragma once

#include "basekit_objects.h"
#include "pf/win_types.h"
#include "x_state_machine.h"

const CXStringEnum& GetStateGroup(CXStateWord state);
// A scan pipe is built (else a prescan pipe): group stGrScan or stGrBeforeScan.
BOOL IsScanPipeState(CXStateWord state);
// Lines go to the detectors of an automatic pass: group stGrAutoScan.
BOOL IsAutoScanState(CXStateWord state);
// Lines are written to the output: stScanning or stWaitReadingScanData.
BOOL IsScanDataState(CXStateWord state);
// The end of the data becomes evNoMoreScanData: neither stGoForward nor stGoBackward.
BOOL IsEndOfDataReported(CXStateWord state);
// Each line read becomes evLineRead: stInitPreScan, stInitScan, stWaitBackward, stWaitForward.
BOOL IsWaitingForFirstLine(CXStateWord state);
// The read thread reads lines: flag kStateRead.
BOOL IsReadingState(CXStateWord state);
// A click in the preview repositions the scanner: flag kStatePosition.
BOOL IsRepositioningAllowed(CXStateWord state);
