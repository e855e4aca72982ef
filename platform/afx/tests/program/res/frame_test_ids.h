// Ids of the frame tests' resources.
#pragma once

// Numbers the frame tests' resources from 300, their commands from 32800, and one title entry at
// 57344.
#define IDR_TEST_MAIN 300
#define IDR_TEST_DOC 301
#define IDR_TEST_DOC2 302
#define IDR_TEST_DOC3 303
#define IDR_TEST_DOC4 304
#define IDS_TEST_REGISTRY_KEY 310
#define ID_TEST_ROUTED 32800
#define ID_TEST_UNHANDLED 32801
#define ID_TEST_UPDATED 32802
#define ID_TEST_PROMPTED 32803
#define ID_TEST_APP_TITLE 57344
