// scsilink: the SCSI transport of the scanner suite.
//
// Scanners and printers on the SCSI buses are reached through the ASPI layer
// ("wnaspi32.dll"), loaded by name in every process that opens the library.
// Devices are kept in one table shared by every process; a device is named by
// its handle, adapter * 8 + target (0 to 63). Every function returns one of
// the result codes below unless it says otherwise; integers are 32-bit.
#pragma once

#include "scsilink_export.h"

// Result codes.
constexpr int SCAN_OK = 0;
constexpr int SCAN_CHECK_CONDITION = 2;  // sense word kept, see scanGetLastAsc
constexpr int SCAN_ERR_ASPI_FAILED = -60;
constexpr int SCAN_ERR_TIMEOUT = -62;
constexpr int SCAN_ERR_WAIT_FAILED = -63;
constexpr int SCAN_ERR_ABANDONED = -64;
constexpr int SCAN_ERR_NO_EVENT = -65;
constexpr int SCAN_ERR_NO_DEVICE = -117;
constexpr int SCAN_ERR_NO_ASPI = -118;
constexpr int SCAN_ERR_ALREADY_OPEN = -150;
constexpr int SCAN_ERR_NOT_OPEN = -151;
constexpr int SCAN_ERR_ALREADY_CLOSED = -152;
constexpr int SCAN_ERR_UNKNOWN_HANDLE = -153;

// Peripheral device types kept in the table.
constexpr int SCAN_DEVICE_NONE = 0;
constexpr int SCAN_DEVICE_PRINTER = 3;
constexpr int SCAN_DEVICE_SCANNER = 6;

extern "C" {

// Library, bus and enumeration.
SCSILINK_API int scanOpenLib();
SCSILINK_API int scanCloseLib();
SCSILINK_API int scanRescanScsiBus();
SCSILINK_API int scanGetNextScanner(int* hScanner, int* isOpen, int first);
SCSILINK_API int scanGetNextPrinter(int* hPrinter, int* isOpen, int first);
SCSILINK_API int scanOpenScanner(int hScanner);
SCSILINK_API int scanCloseScanner(int hScanner);
SCSILINK_API int scanOpenPrinter(int hPrinter);
SCSILINK_API int scanClosePrinter(int hPrinter);

// Information and status.
SCSILINK_API int scanGetScannerInfo(int handle, int* adapter, int* target, int* isOpen);
SCSILINK_API int scanGetScsiInfo(int handle, int* adapter, int* target);
SCSILINK_API int scanGetScannerId(int handle, int* deviceNumber);
SCSILINK_API int scanGetLastAsc(int handle);
SCSILINK_API int scanGetError(unsigned short* senseWord);
SCSILINK_API int scanSetScsiParameters(int value);
SCSILINK_API int scanGetScsiParameters(void* address);

// The old single-scanner entry points.
SCSILINK_API int scanInit(int* hScanner);
SCSILINK_API int scanGetNextId(int first);
SCSILINK_API int scanClose(int hScanner);
// Counts the scanners with vendor pages: result[0] = count, result[1] = 4,
// result[2] = keyboard-switch byte AND 0xE0, result[3] = 1 for a known switch
// setting. The first two arguments are not used.
SCSILINK_API int scanCheckScanners(int unused1, int unused2, unsigned char* result);

// Scanner-side commands ("any" device for TEST UNIT READY and INQUIRY).
SCSILINK_API int scanTestUnitReady(int handle);
SCSILINK_API int scanInquiry(int handle, unsigned char* buffer, int length);
SCSILINK_API int scanInquiryPage(int handle, unsigned char* buffer, int length, int page);
SCSILINK_API int scanScan(int hScanner, unsigned char* windowList, int length);
SCSILINK_API int scanSetWindow(int hScanner, unsigned char* block, int length);
SCSILINK_API int scanGetBufferStatus(int hScanner, unsigned char* buffer, int length);
SCSILINK_API int scanRead(int hScanner, unsigned char* buffer, int requested, int dataType,
                          int qualifier, int* received);
SCSILINK_API int scanSend(int hScanner, unsigned char* buffer, int length, int dataType,
                          int qualifier);
SCSILINK_API int scanObjectPosition(int hScanner, int function, int count);
SCSILINK_API int scanSetTiledThr(int hScanner, unsigned char* table, int length);
SCSILINK_API int scanReadBuffer(int hScanner, unsigned char* buffer, int mode, int bufferId,
                                int offset, int length);
SCSILINK_API int scanWriteBuffer(int hScanner, unsigned char* buffer, int mode, int bufferId,
                                 int offset, int length);
SCSILINK_API int scanSendDiagnostic(int hScanner, unsigned char* buffer, int length);
SCSILINK_API int scanReceiveDiagnostic(int hScanner, unsigned char* buffer, int length);
SCSILINK_API int scanReserveUnit(int hScanner);
SCSILINK_API int scanReleaseUnit(int hScanner);

// Printer commands.
SCSILINK_API int scanPrintFormat(int hPrinter, unsigned char* buffer, int formatType, int length);
SCSILINK_API int scanPrintPrint(int hPrinter, unsigned char* buffer, int length);
SCSILINK_API int scanPrintStop(int hPrinter);

// The line length of scan data: type 0 (run-length) gives the width of the
// first line; types 1 and 5 (packed) round *lineLength to the nearest length
// that divides the buffer into whole lines. Returns 0.
SCSILINK_API int scanGetLineLength(const unsigned char* data, int length, int* lineLength,
                                   int type);

}  // extern "C"
