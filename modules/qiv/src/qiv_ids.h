// The numbers by which qiv's windows, templates, bars and commands know each
// other. Each name carries the value the resources and the hosted controls
// use; the code says the name.
#pragma once

#include "pf/ui.h"

namespace qiv {

// The control of each view, which is also its tab's id and the id of its
// document template (the feature template is 111, the id of the histogram
// control inside the Feature view).
enum ControlId : int {
  kNoControl = 0,  // none: the caption at start, the About box's title
  kCalibrationControl = 100,
  kCubeControl = 110,
  kHistogramControl = 111,
  kFeatureTab = 112,
  kPyramidControl = 113,
  kScanControl = 130,
  kViewerControl = 140,
};

// Window ids of the main frame's bars.
enum BarId : UINT {
  kStandardToolBar = 0xE800,  // 59392, the framework's toolbar id
  kScanToolBar = 9001,
  kViewToolBar = 9002,
  kFeatureToolBar = 9003,
  kCalibrationToolBar = 9004,
  kSqToolBar = 9005,
  kViewStatusBar = 118,
  kScanStatusBar = 119,
  kShownStatusBar = 0xE801,  // 59393, the framework's status bar id
};

// Toolbar resources.
enum ToolBarResource : UINT {
  kStandardButtons = 70,
  kCalibrationButtons = 72,
  kFeatureButtons = 73,
  kScanButtons = 75,
  kViewButtons = 77,
  kSqButtons = 79,
};

// Child windows of the toolbars and the tab window.
enum ChildId : UINT {
  kZoomCombo = 3119,
  kColorSwatchButton = 3047,
  kColorSwatch = 100,
  kTabWindow = 0xE810,     // 59408, the first pane's id
  kFirstTabView = 0xE80F,  // 59407 + tab index
};

// Commands.
enum CommandId : UINT {
  kFileOpen = 57601,
  kFileClose = 57602,
  kFilePrint = 57607,
  kAppAbout = 57664,
  kHelp = 57670,
  kImageInfo = 3011,
  kBatchConvert = 3012,
  kViewUnits = 3013,
  kViewColorInfo = 3014,
  kBatchPrint = 3028,
  kHistogramDisplay = 3050,
  kColorWheelDisplay = 3051,
  kToolsSelect = 3057,
  kSubView1 = 3065,
  kSubView2 = 3066,
  kSubView3 = 3067,
  kMainView = 3068,
  kLutCreate = 3069,
  kLutOpen = 3070,
  kLutClose = 3071,
  kLutSave = 3072,
  kLutImportColor = 3073,
  kShowLut = 3080,
  kShowScan = 3081,
  kShowView = 3082,
  kScannerSetup = 3090,
  kBlackWhitePointSetup = 3092,
  kApertureCardSetup = 3093,
  kBatchScan = 3094,
  kScannerCalibration = 3095,
  kFilterInvert = 3097,
  kFilterMirror = 3098,
  kScanToPrinter = 3102,
  kScanToFile = 3226,
  kScanToViewer = 3227,
  kHelpEntryFirst = 3301,
  kHelpEntryLast = 3310,
};

// Commands of the image view on the shown image and its file.
enum ImageCommandId : UINT {
  kFileSave = 57603,
  kFileSaveAs = 57604,
  kImageBrightnessContrast = 3029,
  kImageHistogramStretch = 3030,
  kImageAdjustHsv = 3031,
  kImageAdjustRgb = 3032,
  kImageGraytone = 3033,
  kImageLutDisplay = 3034,
  kImageThreshold = 3035,
  kImageCountColors = 3036,
  kImageResize = 3040,
  kLutApply = 3048,
  kLutNormalMode = 3049,
  kLutExplode = 3052,
  kLutInsert = 3053,
  kLutMerge = 3054,
  kLutMergeSimilar = 3055,
  kLutProtect = 3056,
  kLutRemove = 3058,
  kLutRemoveMinor = 3059,
  kLutRemoveSimilar = 3060,
  kLutProcess = 3061,
  kLutToggleDisplay = 3062,
  kLutPick = 3063,
  kLutUndo = 3064,
  kViewPickColor = 3120,
  kViewAlign = 3121,
  kViewNormalMode = 3122,
  kViewSub1 = 3123,
  kViewSub2 = 3124,
  kViewSub3 = 3125,
  kViewSpeckle = 3127,
  kViewInvert = 3128,
  kViewMeasure = 3129,
  kViewFlip = 3130,
  kViewMove = 3131,
  kViewSelect = 3132,
  kViewRotate180 = 3133,
  kViewRotateLeft = 3134,
  kViewRotateRight = 3135,
  kViewMain = 3136,
  kViewScaleExtents = 3137,
  kViewCrop = 3138,
  kViewScaleExtents2 = 3141,
  kViewOutlook = 3142,
  kViewGrid = 3143,
  kViewZoomIn = 3144,
  kViewScale11 = 3145,
  kViewZoomOut = 3146,
  kViewZoomSelect = 3147,
  kViewLutEnable = 3200,
  kViewLutBlink = 3202,
  kViewFlipVertical = 3217,
  kImageDecreaseColors = 3221,
};

// Dialog templates.
enum DialogId : UINT {
  kAboutDialog = 2000,
  kDeveloperDialog = 2001,
  kUnitsDialog = 2014,
  kImageInfoDialog = 2015,
  kColorSpaceDialog = 2018,
};

// Controls of the small dialogs and the About box.
enum DialogControlId : int {
  kUnitsInchButton = 1200,
  kUnitsMillimetreButton = 1201,
  kUnitsGroup = 1202,
  kColorSpaceRgbButton = 1221,
  kColorSpaceHsvButton = 1222,
  kImageInfoPath = 1021,
  kImageInfoFileSize = 1022,
  kImageInfoResolution = 1132,
  kImageInfoWidthHeight = 1009,
  kImageInfoFormat = 1056,
  kAboutProduct = 1023,
  kAboutSoftware = 1024,
  kAboutModel = 1135,
  kAboutFirmware = 1027,
  kAboutFirmwareDate = 1028,
};

// Icons.
enum IconId : UINT {
  kAboutIcon = 30,
};

// qiv's private window messages.
enum PrivateMessage : UINT {
  kLayoutTabs = WM_USER + 71,  // the tab window lays out its strip and views
  kOtherViewShown = WM_USER + 72,  // lParam: the view that is now shown
};

// The tab window's refusal of a disabled View or Scan tab, as it tells
// the tab's view (the Feature tab's notices are the feature view's own).
enum TabRefusal : int { kRefusedViewTab = 5, kRefusedScanTab = 6 };

// The option qiv hands its controls' host calls (BxlCreate, BxlActivate,
// BxlDeActivate, BxlFree): kHostCallShownView when the application
// activates the viewer or deactivates the scan control and when the scan
// view gains the focus or is activated or deactivated, else kHostCallPlain.
// The controls take both alike.
enum HostCallOption : int { kHostCallPlain = 0, kHostCallShownView = 1 };

// The display units of the application and the units dialog.
// kUnitNone: not known (a locale that names no measurement system).
enum DisplayUnit : int { kUnitNone = 0, kUnitInch = 1, kUnitMillimetre = 2, kUnitScanner = 3 };

// The colour space of the colour read-out.
enum ColorSpace : int { kColorSpaceRgb = 1, kColorSpaceHsv = 2 };

}  // namespace qiv
