// Message codes of the calibration wizard's lines: each the id of a string
// in tuner's string table (res/tuner.rc).
#pragma once

enum CalibMsgCode : int {
  // Action line.
  kMsgPressNextToStart = 3020,
  kMsgPressNextToContinue = 3021,
  kMsgRetryOrCancel = 3022,
  kMsgWaitingForUser = 3025,  // a listed status code without a shipped string
  kMsgPleaseWait = 3027,
  // Introduction.
  kMsgIntroFollowWizard = 3060,
  kMsgIntroSheetSupplied = 3061,
  kMsgIntroSheetRequests = 3062,
  // Basic calibration.
  kMsgBasicRuns = 3070,
  kMsgBasicDuration = 3071,
  kMsgBasicRunsStatus = 3072,
  kMsgBasicDoneInfo1 = 3075,
  kMsgBasicDoneInfo2 = 3076,
  kMsgBasicDoneStatus = 3077,
  // Platen.
  kMsgPlatenUses = 3080,
  kMsgPlatenSet = 3081,
  kMsgPlatenDuration = 3082,
  kMsgPlatenAction = 3083,
  kMsgPlatenDone = 3085,
  kMsgPlatenDoneInfo2 = 3086,
  kMsgPlatenRemove = 3087,
  kMsgPlatenDoneAction = 3088,
  kMsgBasicFailed = 3092,
  // Light profile.
  kMsgLightProfileInfo1 = 3100,
  kMsgLightProfileInfo2 = 3101,
  kMsgLightProfileRuns = 3102,
  // Grey tone.
  kMsgGreyToneCameras = 3120,
  kMsgGreyToneArrows = 3121,
  kMsgGreyToneSheetNotFound = 3132,
  // Colour.
  kMsgColourRuns = 3220,
  kMsgColourRunsInfo2 = 3221,
  kMsgColourSheetNotFound = 3232,
  // Verification.
  kMsgVerifyScans = 3310,
  kMsgVerifyScansInfo2 = 3311,
  kMsgVerifyScansStatus = 3312,
  kMsgVerifyFailed = 3350,
  kMsgVerifySetAgain = 3351,
  kMsgVerifyFailedStatus = 3352,
  // The end.
  kMsgCalibrationComplete = 4002,
  kMsgClickFinish = 4003,
  kMsgCalibrationFailed = 4100,
  kMsgCalibrationFailedInfo2 = 4101,
  kMsgCancelling = 4102,
  // Sheet instruction: every scanner, and the generation-5 scanner with three cameras.
  kMsgSheetInstruction = 4500,
  kMsgSheetInstructionG5Three = 4501,
  kMsgColourComplete = 5010,
  // Scanner initialisation.
  kMsgTitle = 5500,
  kMsgWelcome1 = 5511,
  kMsgWelcome2 = 5512,
  kMsgStep3 = 5513,
  kMsgWaitingForInput = 5514,
  kMsgClickNextToStart = 5515,
  kMsgCheckingScanner = 5522,
  kMsgPleaseWaitMoment = 5523,
  kMsgScannerReady = 5532,
  kMsgNextStartsBasic = 5533,
  kMsgInitFailed = 5540,
  kMsgCheckScannerRetry = 5541,
  kMsgScannerNotConfirmed = 5542,
  kMsgClickRetryOrCancel = 5543,
  kMsgScannerNotFound = 5550,
  kMsgExaminingScanner = 5562,
  // Scanner events (status line): 6000 + the event's text.
  kMsgWarmingUp = 6000,
  kMsgCalculating = 6001,
  kMsgFetchingImage = 6002,
  kMsgLoadingSheet = 6003,
  kMsgEjectingSheet = 6004,
  kMsgScanningSheet = 6005,
  kMsgStarting = 6006,
  kMsgStopping = 6007,
  kMsgCalibrating = 6008,
  kMsgCancellingEvent = 6009,
  kMsgErrorEvent = 6010,
  kMsgUnknownEvent = 6011,
  // Colour matrix fit, early iterations.
  kMsgFinishing = 6012,
  kMsgKeepSheet = 6013,
};
