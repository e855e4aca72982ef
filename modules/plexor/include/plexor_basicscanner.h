// One SCSI scanner as the scanner interface library sees it: a scsilink
// device handle with its attributes, its window parameters, the last SCSI
// error and one member per device command.
//
// A scanner is either a device on the SCSI buses, named by its scsilink
// handle (0 to 63, handle 0 being adapter 0, target 0), or the simulated
// scanner "Demo" (device number kSimulatedDevice), whose attributes are
// fixed and whose every command succeeds without a device. Calls to
// aperture-card scanners (naType 2) are kept at least 100 ms apart, process
// wide.
//
// Every device member returns the device result: 0 success, 2 check
// condition (the sense word through GetScsiError), negative scsilink codes.
// The members are called from the scanner thread, the read thread and the
// client's thread at once; the error fields are kept whole under a lock and
// the last failure wins.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "pf/cstring.h"
#include "pf/win_types.h"
#include "plexor_attributes.h"
#include "plexor_export.h"
#include "plexor_vocabulary.h"
#include "plexor_window.h"

class PLEXOR_API CSBasicScanner {
 public:
  // The device number of no device (a default-constructed scanner).
  static constexpr int kNoDevice = -1;
  // The device number of the simulated scanner; outside the handles 0 to 63
  // so that a real scanner at adapter 0, target 0 is a device like any other.
  static constexpr int kSimulatedDevice = -2;

  // Error classes of the last failure.
  static constexpr int kErrorClassSense = 28;    // check condition: the sense word
  static constexpr int kErrorClassResult = 29;   // any other failure: the scsilink result

  // No device; window parameters at their defaults, no attributes.
  CSBasicScanner();
  // The scanner on `device`: a scsilink handle, or kSimulatedDevice (open at
  // once, with the attributes of "Demo").
  explicit CSBasicScanner(int device);
  // Closes an open device.
  virtual ~CSBasicScanner();
  CSBasicScanner(const CSBasicScanner&) = delete;
  CSBasicScanner& operator=(const CSBasicScanner&) = delete;

  BOOL IsSimulated() const { return m_device == kSimulatedDevice; }

  // Opens the device; the first successful open reads the attributes (-1
  // when they cannot be read, and the device is closed again).
  int OpenScanner();
  int CloseScanner();
  int IsScannerOpened() const { return m_open; }

  // Device commands.
  int TestUnitReady();
  int Inquiry(unsigned char* buffer, int length);
  int InquiryPage(unsigned char* buffer, int length, int page);
  int Scan();
  int GetBufferStatus(unsigned char* buffer, int length);
  int Send(const unsigned char* data, int length, int dataType, int qualifier);
  // The simulated scanner leaves *received untouched.
  int Read(unsigned char* buffer, int length, int dataType, int qualifier, int* received);
  int WriteBuffer(const unsigned char* data, BYTE mode, BYTE bufferId, int offset, int length);
  // The simulated scanner fills `length` bytes with 0.
  int ReadBuffer(unsigned char* buffer, BYTE mode, BYTE bufferId, int offset, int length);
  // SET WINDOW with the block of the current window parameters.
  int SetScanWindow();
  int ObjectPosition(int function, int count);
  int ReserveUnit();
  int ReleaseUnit();
  int RescanScsiBus();
  // The simulated scanner gives adapter 0, target 0.
  int GetScsiInfo(int* adapter, int* target);

  // OBJECT POSITION. Each opens the device for the call when it is not
  // open: the scanner thread runs a command after its client posted it,
  // and the client may have closed the scanner meanwhile (the scan control
  // closes it whenever it becomes ready). Opening and closing wait for a
  // command in flight.
  int LoadObject();
  int LoadCard();
  int UnloadObject();
  int EjectObject();
  // Moves to a line at the window's Y resolution (-1 without sending when
  // that resolution is not positive).
  int MoveToLine(std::uint32_t line);

  // GET DATA BUFFER STATUS.
  // The line the scanner stands at, at the window's Y resolution.
  int GetCurrentLinePosition(std::uint32_t* line);
  // The window's top line at its Y resolution; no device access.
  LONG GetTopWndLine() const;
  // Bytes per line of the data the scanner holds; tries up to 100 times,
  // 100 ms apart, and gives -1 when no line shows up.
  int GetLineWidth(unsigned short* width);
  int GetNumBytesAndLinesInImageDataBuffer(int* bytes, int* lines);

  // The black and white points (READ / SEND data type 250).
  int GetBWPoint(int* black1, int* black2, int* black3, int* white1, int* white2, int* white3);
  int SetBWPoint(int black1, int black2, int black3, int white1, int white2, int white3);
  // WRITE / READ BUFFER 2: byte 0 the delay (0 to 100), byte 1 the method.
  int SetPaperLoadMethod(int method, int delay);
  int GetPaperLoadMethod(int* method, int* delay);
  // The punched-card data of an aperture card: *length in = the buffer's
  // size, out = the bytes received.
  int ReadHollerithData(unsigned char* buffer, int* length);

  // The last failure: code (sense word for class 28, scsilink result for
  // class 29), class, and the flag (0 only for sense words 3000 to 3FFF).
  void GetScsiError(int* code, int* errorClass, int* flag) const;
  int GetErrorCode() const;
  int GetErrorClass() const;
  // Data the scanner delivered cannot be used (its lines do not fit the
  // window): recorded as the sense word of an unrecovered read error, so
  // the client shows it as the failed read it is.
  void SetUnusableDataError();
  static constexpr int kSenseUnrecoveredReadError = 0x1100;

  // Window parameters.
  void SetWindowParm(int parameter, LONG value) { m_window.Set(parameter, value); }
  LONG GetWindowParm(int parameter) const { return m_window.Get(parameter); }

  // Attributes.
  int GetAttribute(const CSNumericAttribute& attribute) const {
    return m_attributes.GetNumeric(attribute.GetId());
  }
  const char* GetAttribute(const CSStringAttribute& attribute) const {
    return m_attributes.GetText(attribute.GetId());
  }
  LONG GetResolution(int index) const { return m_attributes.GetResolution(index); }
  int NumberOfResolutions() const { return m_attributes.NumberOfResolutions(); }

  // The decimal value of the firmware revision text (its leading digits).
  int GetFirmwareNumber() const;

 protected:
  void SetScannerDevice(int device);
  int GetScannerDevice() const { return m_device; }
  // 1 success, 0 failure.
  int ReadAttributes();
  void AdjustAttributes() { m_attributes.Adjust(); }
  CSScannerAttributes& Attributes() { return m_attributes; }

 private:
  void SetDemoAttributes() { m_attributes.SetDemo(); }
  // INQUIRY and the vendor pages; 1 success, 0 failure.
  int ReadAttributeSets();
  int ReadVendorPages(const unsigned char* standard);
  void SetError(int code);
  // Open and close with m_openLock held.
  int OpenLocked();
  int CloseLocked();
  // Spaces the calls to aperture-card scanners.
  void Throttle() const;

  int m_device = kNoDevice;
  std::atomic<int> m_open{0};
  // Held while the device is opened or closed, and through an OBJECT
  // POSITION that opened it for the call or found it open.
  std::mutex m_openLock;
  std::atomic<int> m_attributesRead{0};
  mutable std::mutex m_errorLock;
  int m_errorCode = 0;
  int m_errorClass = 0;
  int m_errorFlag = 0;
  CSScannerAttributes m_attributes;
  CSWindowParameters m_window;
};
