// Dialogs of the container tests whose templates name a control by class id.
#pragma once

#define IDD_HOSTING 300
#define IDD_UNKNOWN_CLASS 301
#define IDD_UNKNOWN_CLASS_NOFAIL 302
#define IDC_BEFORE 310
#define IDC_HOSTED 311
#define IDC_HOSTED_OFF 312
