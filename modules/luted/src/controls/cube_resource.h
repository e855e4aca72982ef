// Resource ids of the Cube view: its pop-up menu, the menu's commands and
// the spin direction cursors.
#pragma once

#define IDR_CUBE_MENU 222
#define ID_CUBE_RGB 32768
#define ID_CUBE_HSV_WHEEL 32769
#define ID_CUBE_DEFAULT_POSITION 32770
#define ID_CUBE_SAME_SIZE 32771
#define ID_CUBE_SPIN 32772

#define IDC_SPIN_RIGHT 230
#define IDC_SPIN_UP_RIGHT 231
#define IDC_SPIN_UP 232
#define IDC_SPIN_UP_LEFT 233
#define IDC_SPIN_DOWN_RIGHT 234
#define IDC_SPIN_DOWN 235
#define IDC_SPIN_DOWN_LEFT 236
#define IDC_SPIN_LEFT 237
#define IDC_SPIN_DOT 239
