// Ids of the framework's test resources, shared by the script and the tests.
#pragma once

#define IDD_VALUES 100
#define IDD_PAGE_ONE 101
#define IDD_PAGE_TWO 102
#define IDD_PAGE_THREE 103
#define IDD_PAGE_KEYS 104
#define IDC_NUMBER 1000
#define IDC_REAL 1001
#define IDC_NAME 1002
#define IDC_CHOICE_A 1003
#define IDC_CHOICE_B 1004
#define IDC_CHECK 1005
#define IDC_LIST 1006
#define IDC_PAGE_EDIT 1010
#define IDC_PAGE_AUTOMATIC 1011
#define IDS_PAGE_TWO_TITLE 200
#define IDS_SHEET_TITLE 201
#define IDS_PROMPT 202
