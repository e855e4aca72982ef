// Resource ids of the luted dialogs: templates, their controls and the
// strings they load. Shared by the resource script and the dialog classes.
#pragma once

// Templates.
#define IDD_APPLY_SIMILAR 204
#define IDD_APPLY_EXPLODE 205
#define IDD_APPLY_MINOR 206
#define IDD_LUT_ADAPTIVE 210
#define IDD_LUT_SETUP 211
#define IDD_LUT_CREATE 212
#define IDD_IMPORT_COLOR 214
#define IDD_PALETTE_COLOR 218

// Create LUT dialog.
#define IDC_CREATE_LINEAR_COUNT 204
#define IDC_CREATE_PHOTO 217
#define IDC_CREATE_MAP 218
#define IDC_CREATE_LINEAR 219
#define IDC_CREATE_LOAD 220
#define IDC_CREATE_FILE 221
#define IDC_CREATE_BROWSE 227
#define IDC_CREATE_SELECTED_AREA 288
#define IDC_CREATE_PHOTO_SETTINGS 292
#define IDC_CREATE_MAP_SETTINGS 293

// Adaptive settings and setup dialogs.
#define IDC_SPACE_RGB 205
#define IDC_SPACE_HSV 206
#define IDC_ADAPTIVE_USE_DISTANCE 208
#define IDC_ADAPTIVE_DISTANCE 209
#define IDC_ADAPTIVE_COUNT_SPIN 224
#define IDC_ADAPTIVE_DISTANCE_SPIN 225
#define IDC_ADAPTIVE_USE_COUNT 228
#define IDC_ADAPTIVE_COUNT 229
#define IDC_ADAPTIVE_SPACE_GROUP 289
#define IDC_SETUP_DISTANCE_GROUP 203
#define IDC_SETUP_METHOD_GROUP 216
#define IDC_SETUP_PHOTO 217
#define IDC_SETUP_MAP 218
#define IDC_SETUP_LINEAR 219

// Import colour dialog.
#define IDC_IMPORT_RGB 205
#define IDC_IMPORT_HSV 206
#define IDC_IMPORT_EDIT1 222
#define IDC_IMPORT_EDIT2 224
#define IDC_IMPORT_EDIT3 226
#define IDC_IMPORT_SPIN1 228
#define IDC_IMPORT_SPIN2 229
#define IDC_IMPORT_SPIN3 235
#define IDC_IMPORT_FROM_PALETTE 230
#define IDC_IMPORT_GROUP1 231
#define IDC_IMPORT_GROUP2 232
#define IDC_IMPORT_GROUP3 233
#define IDC_IMPORT_SWATCH 234
#define IDC_IMPORT_ADD 236
#define IDC_IMPORT_REMOVE 237
#define IDC_IMPORT_STRIP 238
#define IDC_IMPORT_REPLACE 239
#define IDC_IMPORT_SLIDER1 281
#define IDC_IMPORT_SLIDER2 282
#define IDC_IMPORT_SLIDER3 283
// The import dialog's group and label have ids of their own, so that the
// size grip is the only control with the id 0xFFFF that its layout follows.
#define IDC_IMPORT_MODE_GROUP 284
#define IDC_IMPORT_STRIP_LABEL 285

// Palette colour dialog.
#define IDC_PALETTE_RESET 3
#define IDC_PALETTE_BY_HSV 206
#define IDC_PALETTE_VALUE 237
#define IDC_PALETTE_HUE 238
#define IDC_PALETTE_SATURATION 239
#define IDC_PALETTE_INDEX 240
#define IDC_PALETTE_RED 241
#define IDC_PALETTE_GREEN 242
#define IDC_PALETTE_BLUE 243
#define IDC_PALETTE_BY_INDEX 262
#define IDC_PALETTE_GRID 280

// Apply-function dialogs: the slider, the edit and the group box of each
// of the three.
#define IDC_APPLY_SLIDER 211
#define IDC_APPLY_EDIT 213
#define IDC_APPLY_GROUP_DISTANCE 201
#define IDC_APPLY_GROUP_COUNT 224
#define IDC_APPLY_GROUP_MINOR 234

// Strings.
#define IDS_IMPORT_RED 221
#define IDS_IMPORT_GREEN 223
#define IDS_IMPORT_BLUE 225
#define IDS_IMPORT_HUE 226
#define IDS_IMPORT_SATURATION 227
#define IDS_IMPORT_VALUE 228
#define IDS_NO_PALETTE_IN_FILE 229
#define IDS_LINEAR_SIZES 232
#define IDS_COLOURS_SUFFIX 233
