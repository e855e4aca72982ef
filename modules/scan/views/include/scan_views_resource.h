// Resource ids of the scan views: the cursors of the preview's frame, of
// alignment lines and curve points and of the selection window.
#pragma once

// The drag cursor of a preview's frame.
#define IDC_SCAN_FRAME_DRAG 271

// The handle cursor of the alignment line and the curve points.
#define IDC_SCAN_HANDLE 272
// The selection window's cursors: away from every target, and over a target.
#define IDC_SCAN_SELECT_ELSEWHERE 411
#define IDC_SCAN_SELECT_TARGET 413
