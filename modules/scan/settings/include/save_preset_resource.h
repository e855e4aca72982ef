// Resource ids of the dialog that names a scan preset.
#pragma once

// The dialog that names a new scan preset or renames one: its template,
// its label and edit, the question before an existing preset is
// overwritten, and the title and label of a renaming.
#define IDD_SAVE_PRESET 264
#define IDC_PRESET_NAME 289
#define IDC_PRESET_NAME_LABEL 290
#define IDS_PRESET_OVERWRITE 2101
#define IDS_PRESET_RENAME_TITLE 2102
#define IDS_PRESET_RENAME_LABEL 2103
