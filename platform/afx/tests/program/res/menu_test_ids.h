// Ids of the menu-resource tests.
#pragma once

// Gives the menu tests' two resources and six commands numbers that do not overlap.
#define IDR_MENU_TEST 720
#define ID_MENU_TEST_OPEN 33120
#define ID_MENU_TEST_SAVE 33121
#define ID_MENU_TEST_ZOOM 33122
#define ID_MENU_TEST_ABOUT 33123
#define IDR_MENU_TEST_DOC 730
#define ID_MENU_TEST_SCAN 33124
#define ID_MENU_TEST_TILE 33125
