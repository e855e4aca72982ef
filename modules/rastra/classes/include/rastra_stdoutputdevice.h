// The standard output device: image lines written through the conversion
// core, to an image file of one of the core's formats or to a printer
// language on a file, a printer queue or a SCSI printer.
//
// It converts the incoming lines to what the core expects (4-byte pixels to
// 3-byte ones, a run-length line without its terminator), crops them to the
// printing area when asked to (flag CI_FLAG_COMPENSATE_MARGINS), tells the
// core how many lines will come, frames the output with the job-control
// headers of its two control channels, and on the SCSI Xpress printer can
// finish the job on a worker thread.
//
// The output file class of each format derives from it and sets its
// driver's options in SetOptions.
//
// Threads: the caller's, except the close worker. When a SCSI Xpress job
// with a finished callback is closed while its cancel window is allowed,
// Close returns at once and a worker thread closes the channel (waiting for
// the printer), closes the control channels and runs the callback; the
// device is not ready for destruction until the callback has returned. The
// caller must not use the device, nor the conversion core's writing
// channel, in the meantime; deleting the device waits for the worker (the
// callback itself may delete the device).
#pragma once

#include <memory>

#include "pf/cstring.h"
#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_outputdevice.h"
#include "rastra_printingarea.h"

class CICloseWorker;
class CICtrlChannel;
class CIStdInputDevice;

// Fills the core descriptor `desc` for lines of `dataType` as
// LineDescriptorFromDataType does; for the palette types the palette goes
// in through CIPalette::CopyTo(rgb_palette*, n) with n 16 for the 4-bit and
// 256 for the 8-bit types, which also makes n the palette's size. 1, or 0
// for a data type without a descriptor (desc untouched).
RASTRA_API int StdPixDescFromDataType(ci_pixdesc* desc, int dataType, CIPalette* palette);

// The quality levels an output device is set to and reports (SetQuality,
// GetQuality). Each device turns them into its printer's own choices: the
// control languages take fast as draft, normal as normal, high and best as
// high; the Xpress prints fast in its standard mode (bi-directional at the
// high resolution) and every other level uni-directionally in four passes.
enum CIDeviceQuality : int {
  CI_QUALITY_MANUAL = 1,  // the printer's own setting
  CI_QUALITY_HIGH = 2,
  CI_QUALITY_FAST = 3,
  CI_QUALITY_NORMAL = 4,
  CI_QUALITY_BEST = 5,
};

class RASTRA_API CIStdOutputDevice : public CIOutputDevice {
 public:
  // An output of the core format `typeCode` for lines of `dataType` into
  // `path` through the sink kind `sink` (CI_SINK_...). Nothing is opened.
  // Warning CI_ERR_DEST_EXISTS (13) when the sink is a file and `path` exists.
  CIStdOutputDevice(int typeCode, int dataType, const CString& path, int sink);
  // An output that writes the file of `input` (a standard input device)
  // again: the format, its driver option block (as the core held it when
  // the input was opened) and the path come from the input's device
  // options; dataType 0 means the input's data type. Sink 0, so warning CI_ERR_DEST_EXISTS (13)
  // when the file exists. Without an input the device has type code -1 and
  // error CI_ERR_DATA_TYPE (12), and does not open.
  CIStdOutputDevice(CIStdInputDevice* input, int dataType);
  // Closes an opened device, waits for a running close worker, deletes both
  // control channels.
  ~CIStdOutputDevice() override;

  using CIOutputDevice::Open;
  // Replaces the path when `path` is not empty, then opens with
  // `resolution`; the height is not used (the line count comes from
  // GetScaling).
  virtual int Open(const CString& path, int resolution, int height);
  // Sets the format driver's options on the open channel `channel`; nothing
  // here. 1.
  virtual int SetOptions(int channel);
  // Open and close the control channels around an output, see the .cpp.
  virtual void PreOpen();
  virtual void PostClose();

  // Takes ownership of both (either may be null); deletes those it held.
  void SetControlChannels(CICtrlChannel* first, CICtrlChannel* second);
  void SetPrintBySCSI(bool scsi) { m_printBySCSI = scsi; }
  bool GetPrintBySCSI() override { return m_printBySCSI; }
  // Copies the area and makes its resolution both output resolutions.
  void SetPrintingArea(const CIPrintingArea& area) override;

  int SetQuality(int quality) override;
  int GetQuality() override;
  int SetCopies(int copies) override;
  int SetSets(int sets) override;
  int CanUseCopies() override;
  int CanUseSets() override;
  int InvokeQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) override;
  // 1 when printing by SCSI.
  int ImageHeightMustBeSpecified() override;
  // The base's scale, then the line count: height x vNum / vDen in 64 bits,
  // kept to 0..INT_MAX (0 when vDen is 0 or less).
  void GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum) override;

  int GetTypeCode() const { return m_typeCode; }
  int GetSink() const { return m_sink; }
  // The lines the core is told to expect before the margin's lines go.
  int GetLineCount() const { return m_lineCount; }
  int IsOpened() const { return m_opened; }

 protected:
  using CIOutputDevice::DevWrite;
  int DevOpen(int lines) override;
  int DevClose() override;
  int DevWrite(CIImageData* line) override;
  int DevSetDeviceName(char* name) override;
  CString DevGetDeviceName() override;
  void OnPaletteChange() override;
  // Sets the core's abort flag: the core writes nothing more, and a SCSI
  // printer job waiting for the printer gives up.
  void OnCancel() override;

  // A raw channel for text (job-control strings): the request of DevOpen
  // at 300 dpi whose lines are raw bytes. 1, or 0 with error CI_ERR_OPEN_WRITE (5).
  int RawOpen();
  int RawClose();
  int RawWriteString(const char* text);
  // Replaces the line count that GetScaling worked out.
  void SetLineCount(int lines) { m_lineCount = lines; }

  // The control channels (null when none): the first frames every page,
  // the second a whole set.
  CICtrlChannel* GetFirstChannel() const { return m_first; }
  CICtrlChannel* GetSecondChannel() const { return m_second; }

  // Of the first line written.
  int GetBytesPerPixel() const { return m_bytesPerPixel; }
  int GetWidth() const { return m_width; }
  // The stored option block, or null when the class's own options apply.
  ci_ioctl_cmd* GetStoredOptions() { return m_hasStoredOptions ? &m_storedOptions : nullptr; }

 private:
  // Closes the channel and the control channels on this thread.
  int CloseHere();
  // The body of the close worker.
  void CloseOnWorker(int handle);
  // The first write's set-up of the driver and buffers.
  void ConfigureFirstLine(const CIImageData* line);
  void SetXpressOptions();
  void SetTiffOptions();
  // Output sizes, offsets and trailing margins from the printing area.
  void ApplyPrintingArea();

  CIPrintingArea m_area;
  CICtrlChannel* m_first = nullptr;
  CICtrlChannel* m_second = nullptr;
  int m_lineCount = 0;
  o_i m_request{};
  ci_line m_line{};
  ci_ioctl_cmd m_storedOptions{};
  int m_typeCode;
  int m_bytesPerPixel = 0;
  int m_width = 0;
  int m_firstLine = 0;
  // The image's width was given to the core with the first line it got.
  bool m_widthGiven = false;
  CString m_path;
  int m_sink;
  int m_hasStoredOptions = 0;
  std::unique_ptr<unsigned char[]> m_convertBuffer;
  std::size_t m_convertSize = 0;
  std::unique_ptr<unsigned char[]> m_cropBuffer;
  std::size_t m_cropSize = 0;
  bool m_printBySCSI = false;
  int m_skippedLines = 0;
  int m_opened = 0;
  bool m_controlOpened = false;
  std::unique_ptr<CICloseWorker> m_worker;
};
