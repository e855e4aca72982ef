// Resource ids of the bar tests.
#pragma once

#define IDR_BARS_TOOLBAR 7100
#define ID_BARS_FIRST 7101
#define ID_BARS_SECOND 7102
#define ID_BARS_THIRD 7103
#define ID_BARS_NOTIP 7104
#define ID_BARS_PANE_WIDE 7110
#define ID_BARS_PANE_NARROW 7111
