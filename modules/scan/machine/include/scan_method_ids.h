// The ids of the scan control's methods: the host's commands, the scanner
// information items, the scan destinations and the values of the
// StateChanged event (see scan_method_table.h for the names).
#pragma once

enum ScanMethodId : int {
  kScanMethodUnknown = 0,
  // Commands of DoScan.
  kScanMethodScan = 1,
  kScanMethodForward = 2,
  kScanMethodBackward = 3,
  kScanMethodHalt = 4,
  kScanMethodStop = 5,
  kScanMethodEject = 6,
  // Dialogs.
  kScanMethodBlackWhitePointSetup = 7,
  kScanMethodScannerSetup = 8,
  kScanMethodApertureCardSetup = 9,
  // Switches and destinations.
  kScanMethodBatchScan = 10,
  kScanMethodScanToFile = 11,
  kScanMethodScanToViewer = 12,
  kScanMethodScanToPrinter = 13,
  kScanMethodFilterRotate = 14,
  kScanMethodFilterAlign = 15,
  kScanMethodScanWindow = 16,
  kScanMethodFilterMirror = 17,
  kScanMethodFilterInvert = 18,
  // Text items of GetScannerInfo.
  kScanInfoScannerName = 19,
  kScanInfoFirmwareRelease = 20,
  kScanInfoFirmwareRevision = 21,
  kScanInfoFirmwareDate = 22,
  kScanInfoFirmwareTime = 23,
  kScanInfoBootCodeRevision = 24,
  kScanInfoBootCodeDate = 25,
  kScanInfoBootCodeTime = 26,
  kScanInfoDspRevision = 27,
  kScanInfoHardwareRevision = 28,
  kScanInfoFpgaRevision = 29,
  kScanInfoFpgaDate = 30,
  kScanInfoFpgaTime = 31,
  kScanInfoEpcRevision = 32,
  // Number items of GetScannerType.
  kScanInfoScannerType = 33,
  kScanInfoScannerIsColor = 34,
  kScanInfoScannerGeneration = 35,
  // Values of the scan destination.
  kScanDestinationFile = 36,
  kScanDestinationViewer = 37,
  kScanDestinationPrinter = 38,
  // Values of the StateChanged event.
  kScanStateGroupChanged = 39,
  kScanCompleted = 40,
  kScanningStarted = 41,
  kScanningStopped = 42,
  // The units (2000 to 2002) are the length units' ids (length_units.h).
};
