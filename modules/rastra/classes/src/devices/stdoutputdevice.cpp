// The standard output device: lines written through the conversion core.
#include "rastra_stdoutputdevice.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "devices/closeworker.h"
#include "pf/debug_output.h"
#include "rastra_ctrlchannel.h"
#include "rastra_deviceui.h"
#include "rastra_stdinputdevice.h"
#include "rastra_stddeviceoptions.h"
#include "rastra_storedvalue.h"
#include "rastra_tiffoutputfile.h"
#include "rastra_xpressoptions.h"

namespace {

// The option words of the Xpress writer (type 65), by index.
enum : int { kXpressResolution = 0, kXpressRoll, kXpressPosition, kXpressMode };
// The TIFF writer's compression word (type 21).
constexpr int kTiffCompressionWord = 1;

// Saturates instead of wrapping, so a line count of 3,000,000,000 comes back as INT_MAX,
// 2,147,483,647.
int ClampToInt(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The range tests come before the cast because converting an out-of-range double to int is
// undefined. A NaN, the one value not equal to itself, gives 0; fractions are cut toward zero, so
// 12.9 gives 12.
int ClampToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// A null or empty path counts as missing. Success of stat is the only test, so a directory of that
// name counts as existing too.
bool FileExists(const char* path) {
  struct stat info;
  return path && *path && ::stat(path, &info) == 0;
}

// A device quality level in the values of the control languages.
ci_ctrl_quality LanguageQuality(int quality) {
  // HIGH and BEST fall together here, and a level without a case, such as MANUAL, becomes NONE.
  switch (quality) {
    case CI_QUALITY_HIGH:
    case CI_QUALITY_BEST: return CI_CTRL_QUALITY_HIGH;
    case CI_QUALITY_FAST: return CI_CTRL_QUALITY_DRAFT;
    case CI_QUALITY_NORMAL: return CI_CTRL_QUALITY_NORMAL;
    default: return CI_CTRL_QUALITY_NONE;
  }
}

// The plot mode of a device quality level at an Xpress resolution.
CIXpressPlotMode XpressPlotMode(int quality, int resolution) {
  // Only FAST is told apart; every other level, NORMAL and MANUAL included, gets the slower mode
  // of the resolution.
  const bool fast = quality == CI_QUALITY_FAST;
  if (resolution == CI_XPRESS_RES_HIGH)
    return fast ? CI_XPRESS_MODE_BI_HIGH_RES_4_PASSES : CI_XPRESS_MODE_UNI_HIGH_RES_4_PASSES;
  return fast ? CI_XPRESS_MODE_UNI_STANDARD : CI_XPRESS_MODE_UNI_4_PASSES;
}

// The device quality level an Xpress plot mode stands for.
CIDeviceQuality XpressQuality(int mode) {
  // Reverses XpressPlotMode for the four modes it can yield. The way back is coarser: a level of
  // NORMAL is stored as a 4-pass mode and read back as BEST.
  switch (mode) {
    case CI_XPRESS_MODE_UNI_STANDARD:
    case CI_XPRESS_MODE_BI_HIGH_RES_4_PASSES: return CI_QUALITY_FAST;
    case CI_XPRESS_MODE_UNI_4_PASSES:
    case CI_XPRESS_MODE_UNI_HIGH_RES_4_PASSES: return CI_QUALITY_BEST;
    default: return CI_QUALITY_MANUAL;
  }
}

}  // namespace

int StdPixDescFromDataType(ci_pixdesc* desc, int dataType, CIPalette* palette) {
  if (!desc) return 0;
  // This one-pixel line has no buffer; it only carries the data type into
  // LineDescriptorFromDataType.
  CIImageData line(nullptr, 0, 1, dataType);
  if (!LineDescriptorFromDataType(&line, nullptr, desc)) return 0;
  int entries = 0;
  // Types other than the palette ones leave the count at 0, and the descriptor's palette is then
  // not filled here.
  if (dataType == CI_DT_PAL16_RGB || dataType == CI_DT_PAL16_BGR) entries = 16;
  if (dataType == CI_DT_PAL256_RGB || dataType == CI_DT_PAL256_BGR) entries = 256;
  if (entries && palette) {
    palette->CopyTo(&desc->palette, entries);
    // The core reads the entries in the descriptor's component order.
    if (desc->form == CI_FORM_BGR)
      for (int i = 0; i < entries; ++i) std::swap(desc->palette[i][0], desc->palette[i][2]);
  }
  return 1;
}

CIStdOutputDevice::CIStdOutputDevice(int typeCode, int dataType, const CString& path, int sink)
    : m_typeCode(typeCode), m_path(path), m_sink(sink) {
  SetDataType(dataType);
  // An existing destination is only a warning, so the device stays usable. Other sinks are not
  // checked, since their path need not name a file.
  if (sink == CI_SINK_FILE && FileExists(m_path)) SetWarning(CI_ERR_DEST_EXISTS);
}

CIStdOutputDevice::CIStdOutputDevice(CIStdInputDevice* input, int dataType) : m_typeCode(-1), m_sink(CI_SINK_FILE) {
  // A null input and options of another kind both end in a null cast result. Either way the type
  // code stays -1, which DevOpen refuses.
  std::unique_ptr<CIDeviceOptions> options(input ? input->GetDeviceOptions() : nullptr);
  auto* std = dynamic_cast<CIStdDeviceOptions*>(options.get());
  if (!std) {
    SetDataType(dataType);
    SetLastError(CI_ERR_DATA_TYPE);
    return;
  }
  // Copied by value, because the options object is deleted when this constructor returns.
  m_storedOptions = *std->GetOptions();
  m_hasStoredOptions = 1;
  m_typeCode = m_storedOptions.type;
  m_path = std->GetDeviceName();
  // A data type of 0 means "take the input's". The input cannot be null here, as the options came
  // from it.
  SetDataType(dataType ? dataType : input->GetDataType());
  if (FileExists(m_path)) SetWarning(CI_ERR_DEST_EXISTS);
}

CIStdOutputDevice::~CIStdOutputDevice() {
  if (m_worker && m_worker->Started()) {
    // The worker owns the channel until its callback has run; when the
    // callback is what deletes this device, the worker is let go instead.
    CIDeviceUi* ui = CIGetDeviceUi();
    // Finish is handed a pump that works off this thread's waiting messages, with no cancel window
    // and a test that never stops it early.
    m_worker->Finish([ui] { ui->PumpMessages(nullptr, [] { return false; }); });
  } else if (m_opened) {
    // DevClose clears the open flag before it starts a worker, so a handle given to the worker is
    // not closed a second time here.
    CloseHere();
  }
  // The device owns both channels. They go last because PostClose, reached through CloseHere,
  // still uses them.
  delete m_first;
  delete m_second;
}

int CIStdOutputDevice::Open(const CString& path, int resolution, int) {
  // An empty path keeps the one set earlier, by a constructor or by DevSetDeviceName.
  if (!path.IsEmpty()) m_path = path;
  return CIOutputDevice::Open(resolution, 0);
}

// There is nothing to set here. ConfigureFirstLine passes the core handle in when the device has
// no stored options, and ignores the result.
int CIStdOutputDevice::SetOptions(int) { return 1; }

void CIStdOutputDevice::PreOpen() {
  OutputDebugStringA("PreOpen\n");
  // Noted before any channel is opened, so that a failing DevOpen knows it has to call PostClose.
  m_controlOpened = true;
  // The second channel brackets a whole set: it is opened by the set's first output and closed by
  // the last. It is opened before the first channel and closed after it, so the two nest.
  if (IsFirstInSet() && m_second) m_second->Open(m_path, m_sink);
  // The first channel brackets each single output, except inside a set when it cannot be
  // encapsulated. PostClose tests the same condition; the two must stay alike or Open and Close no
  // longer pair up.
  if (m_first && !(IsPartOfSet() && !m_first->CanUseEncapsulation())) m_first->Open(m_path, m_sink);
}

void CIStdOutputDevice::PostClose() {
  OutputDebugStringA("PostClose\n");
  m_controlOpened = false;
  if (m_first && !(IsPartOfSet() && !m_first->CanUseEncapsulation())) m_first->Close();
  if (IsLastInSet() && m_second) {
    m_second->SetFileMode(m_sink);
    m_second->Close();
  }
}

void CIStdOutputDevice::SetControlChannels(CICtrlChannel* first, CICtrlChannel* second) {
  // Ownership passes to the device. Handing in the pointer a slot already holds keeps that channel
  // alive, but the comparison is made per slot, so a channel must not change from one slot to the
  // other.
  if (m_first != first) delete m_first;
  if (m_second != second) delete m_second;
  m_first = first;
  m_second = second;
}

void CIStdOutputDevice::SetPrintingArea(const CIPrintingArea& area) {
  m_area = area;
  SetOutputResolutions(area.GetResolution(), area.GetResolution());
}

void CIStdOutputDevice::ApplyPrintingArea() {
  // Lengths of the area in image pixels: the area's pixels times image dpi
  // over area dpi. An area without resolution (a stored profile may hold 0)
  // has its lengths taken at the image resolution.
  const int areaRes = m_area.GetResolution();
  // With an image of 300 dpi on an area of 600 dpi the factor is 0.5, and a width of 4800 area
  // pixels becomes 2400 image pixels. The test for 0 also keeps the division defined.
  const double factor = areaRes != 0 ? static_cast<double>(GetResolution()) / areaRes : 1.0;
  const int at = areaRes != 0 ? 0 : GetResolution();
  auto pixels = [&](const CXValue& length) { return ClampToInt(length.GetPixels(at) * factor); };
  SetOutputSizes(pixels(m_area.GetWidth()), pixels(m_area.GetHeight()));
  SetOutputOffsets(pixels(m_area.GetXOffset()), pixels(m_area.GetYOffset()));
  SetOutputTrailingMargins(pixels(m_area.GetXTrailMargin()), pixels(m_area.GetYTrailMargin()));
}

int CIStdOutputDevice::DevOpen(int lines) {
  if (m_typeCode < 0) {
    SetLastError(CI_ERR_DATA_TYPE);
    return 0;
  }
  if (m_worker && m_worker->Started()) {
    // Still closing the last job on the worker: the channel is its.
    SetLastError(CI_ERR_OPEN_WRITE);
    return 0;
  }
  m_lineCount = lines;
  // Printing by SCSI overrides path, sink and type at each open, whatever the constructor or Open
  // set. The later tests for the Xpress type rely on this.
  if (m_printBySCSI) {
    m_path = "Xpress";
    m_sink = CI_SINK_SCSI;
    m_typeCode = CI_TYPE_XEROX_XPRESS;
  }
  // Asked after the SCSI choice, so a file wins as the sink while the type code stays as it was.
  if (GetFlag(CI_FLAG_PRINT_TO_FILE)) {
    CString chosen;
    DWORD extended = 0;
    // Giving up here leaves nothing to undo, because neither the control channels nor the core
    // have been opened yet.
    if (!CIGetDeviceUi()->AskPrintToFileName(&chosen, &extended) || chosen.IsEmpty()) {
      if (extended) {
        char text[64];
        std::snprintf(text, sizeof text, "CommDlgExtendedError(): %x\n", static_cast<unsigned>(extended));
        OutputDebugStringA(text);
      }
      return 0;
    }
    m_sink = CI_SINK_FILE;
    m_path = chosen;
  }
  // Must follow the last change of path and sink, since PreOpen hands both to the channels, and
  // comes before ci_open, so that the channels are open before the image output.
  if (m_first || IsFirstInSet()) PreOpen();

  m_request = o_i{};
  m_request.path = m_path;
  m_request.type = m_typeCode;
  m_request.mode = CI_MODE_WRITE;
  m_request.sink = m_sink;
  m_request.height = m_lineCount;
  // Data type, options and width are known only once a line arrives, so DevWrite settles them;
  // these fields make it do so again for each job.
  m_firstLine = 1;
  m_widthGiven = false;
  m_skippedLines = 0;
  // Has to run before the first line: the offsets and sizes set here drive the cropping in
  // DevWrite and the line count in ConfigureFirstLine.
  ApplyPrintingArea();

  if (ci_open(&m_request) != 1) {
    std::string text = std::string("Failed opening Standard Output Device ") + static_cast<const char*>(m_path) +
                       "\nCI Error Text: " + ci_errtext(m_request.error) + "\n";
    OutputDebugStringA(text.c_str());
    // Control channels opened for this output are closed again, so that
    // their shared output does not stay open.
    if (m_controlOpened) PostClose();
    SetLastError(CI_ERR_OPEN_WRITE);
    return 0;
  }
  m_line = ci_line{};
  m_line.handle = m_request.handle;
  m_line.resolution = DeviceCanScale() ? GetResolution() : GetVertOutputResolution();
  m_opened = 1;
  // Provisional, from the data type set so far; ConfigureFirstLine builds it again from the type
  // of the first line.
  StdPixDescFromDataType(&m_line.pixdesc, GetDataType(), GetPalette());
  return 1;
}

void CIStdOutputDevice::SetXpressOptions() {
  // These objects read stored settings rather than start empty: SetQuality assigns to a local
  // CIXpressPrintMode, and GetQuality finds the value again through a new one.
  CIXpressResolution resolution;
  CIXpressRoll roll;
  CIXpressPosition position;
  CIXpressPrintMode mode;
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_XEROX_XPRESS;
  // Reading the block first lets the words not set below keep their present values when it is
  // written back.
  ci_ioctl(m_line.handle, CI_IOCTL_GET, &block);
  // Set again so that the SET call is addressed to the Xpress writer whatever GET left in the
  // block.
  block.type = CI_TYPE_XEROX_XPRESS;
  block.words[kXpressResolution] = resolution;
  block.words[kXpressRoll] = roll;
  block.words[kXpressPosition] = position;
  block.words[kXpressMode] = mode;
  ci_ioctl(m_line.handle, CI_IOCTL_SET, &block);
}

void CIStdOutputDevice::SetTiffOptions() {
  CITiffRGBCompression rgb;
  CITiffRGBICompression indexed;
  CITiffBWCompression bilevel;
  CITiffGraytoneCompression grey;
  int* word = &m_storedOptions.words[kTiffCompressionWord];
  // Only the compression word changes. The choice follows the data type of the actual lines, as
  // the stored options came from an input whose lines may have been of another type.
  switch (GetDataType()) {
    case CI_DT_RUNLENGTH:
    case CI_DT_PACKED: *word = bilevel; break;
    case CI_DT_RGB: *word = rgb; break;
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL256_RGB:
    case CI_DT_PAL16_BGR:
    case CI_DT_PAL256_BGR: *word = indexed; break;
    case CI_DT_GREY: *word = grey; break;
    default: break;  // BGR lines keep the stored word
  }
}

// Takes type, width and pixel size from the first line. The data type must be set before the
// descriptor is built and before SetTiffOptions, which chooses by it.
void CIStdOutputDevice::ConfigureFirstLine(const CIImageData* line) {
  m_bytesPerPixel = line->GetBytesPerPixel();
  m_width = line->GetWidth();
  SetDataType(line->GetDataType());
  StdPixDescFromDataType(&m_line.pixdesc, GetDataType(), GetPalette());
  if (m_printBySCSI && m_typeCode == CI_TYPE_XEROX_XPRESS) SetXpressOptions();
  // Stored options replace the call to SetOptions, they do not add to it.
  if (m_hasStoredOptions) {
    if (m_storedOptions.type == CI_TYPE_TIFF) SetTiffOptions();
    ci_ioctl(m_line.handle, CI_IOCTL_SET, &m_storedOptions);
  } else {
    SetOptions(m_line.handle);
  }
  // Lines dropped for the top margin never reach the core.
  const int64_t offset = GetFlag(CI_FLAG_COMPENSATE_MARGINS) ? GetVertOutputOffset() : 0;
  // With 3300 lines and a top offset of 100 the core is told 3200. The 64-bit subtraction cannot
  // overflow, and an offset larger than the image gives 0.
  ci_set_lines(ClampToInt(std::max<int64_t>(0, int64_t{m_lineCount} - offset)));
}

int CIStdOutputDevice::DevWrite(CIImageData* line) {
  if (!line || !m_opened) {
    SetLastError(CI_ERR_WRITE);
    return 0;
  }
  // Done before the margin test, so the first line configures the writer even when it is itself
  // dropped.
  if (m_firstLine) {
    ConfigureFirstLine(line);
    m_firstLine = 0;
  }
  const bool crop = GetFlag(CI_FLAG_COMPENSATE_MARGINS) != 0;
  // With an offset of 50 the first 50 lines are counted and reported as written, so the caller
  // carries on as usual.
  if (crop && m_skippedLines < GetVertOutputOffset()) {
    ++m_skippedLines;
    return 1;
  }

  const int width = std::max(line->GetWidth(), 0);
  unsigned char* bytes = line->GetBuffer();
  int distance = line->GetDistance();
  if (distance == 4) {
    // 4-byte pixels become 3-byte ones, in the order of the device's type.
    const std::size_t need = static_cast<std::size_t>(width) * 3 + 1;
    // The buffer only grows and is reused from line to line, so its contents last just until the
    // next conversion.
    if (need > m_convertSize) {
      m_convertBuffer = std::make_unique<unsigned char[]>(need);
      m_convertSize = need;
    }
    const bool rgb = GetDataType() == CI_DT_RGB;
    // The component pointers already reflect the source's byte order, so stepping each by 4 works
    // for either order. The output is red first for CI_DT_RGB and blue first for any other type.
    const unsigned char* r = &line->R();
    const unsigned char* g = &line->G();
    const unsigned char* b = &line->B();
    unsigned char* out = m_convertBuffer.get();
    for (int i = 0; i < width; ++i, out += 3) {
      const std::size_t at = static_cast<std::size_t>(i) * 4;
      out[0] = rgb ? r[at] : b[at];
      out[1] = g[at];
      out[2] = rgb ? b[at] : r[at];
    }
    bytes = m_convertBuffer.get();
    distance = 3;
  }

  CIImageData toWrite(bytes, distance, GetDataType());
  toWrite.SetBuffer(bytes, 0);
  toWrite.SetWidth(width);
  // A width of 2500, an offset of 50 and a printable width of 2400 leave 50 pixels beyond the
  // area. A trailing margin of 60 lets all 50 be cut; one of 30 limits the cut to 30, and the rest
  // is still written.
  const int64_t beyond = int64_t{width} - GetHorzOutputOffset() - GetHorzOutputSize();
  const int cut =
      crop ? static_cast<int>(std::clamp<int64_t>(beyond, 0, std::max(GetHorzOutputTrailMargin(), 0))) : 0;
  // A line that loses nothing on either side is written as it came: the
  // copy would only spend time and blacken a packed line's padding bits.
  if (crop && (GetHorzOutputOffset() != 0 || cut != 0)) {
    CIImageData whole = toWrite;
    CIImageDataIterator from(whole);
    // The result is discarded: the step relies on the operator moving the iterator itself, which
    // is then read below.
    from + GetHorzOutputOffset();
    // In the example above 2500 - 50 = 2450 pixels are left, and less the cut of 50 that keeps
    // 2400. An offset past the line's end gives 0, not a negative count.
    const int keep = std::max(from.PixelsLeft() - cut, 0);
    const std::size_t need = static_cast<std::size_t>(CIImageData::SubLineBufferLength(from, keep)) + 1;
    if (need > m_cropSize) {
      m_cropBuffer = std::make_unique<unsigned char[]>(need);
      m_cropSize = need;
    }
    // The new line lies in the device's crop buffer, which must stay unchanged until ci_write has
    // returned.
    toWrite = CIImageData(m_cropBuffer.get(), from, keep);
  }

  int length = toWrite.GetBufferLength();
  if (GetDataType() == CI_DT_RUNLENGTH && length > 0) --length;  // the core adds the end itself
  m_line.buffer = toWrite.GetBuffer();
  m_line.length = length;
  // The same m_line serves every write, so an error left by an earlier line is cleared first.
  m_line.error = 0;
  // Runs once per job, at the first line that is not dropped, because only there is the width
  // after cropping known. It has to precede the first ci_write.
  if (!m_widthGiven) {
    // The writers state the image's width from here; a packed line's bytes
    // alone would round it up to whole bytes.
    ci_set_width(toWrite.GetWidth());
    m_widthGiven = true;
  }
  const int result = ci_write(&m_line);
  if (result == 0) SetLastError(CI_ERR_WRITE);
  return result;
}

int CIStdOutputDevice::CloseHere() {
  // The core closes first, so that whatever the channels do on closing follows the image.
  // PostClose runs even when ci_close fails, which keeps the channels from staying open.
  const int result = ci_close(m_line.handle);
  if (m_first || IsLastInSet()) PostClose();
  m_opened = 0;
  SetReadyForDestruction(1);
  if (result < 0) {
    SetLastError(CI_ERR_WRITE);
    return 0;
  }
  return 1;
}

// Runs on the worker thread. The handle comes as a value, but the channels and set flags are read
// from the device, so the device must live until this returns.
void CIStdOutputDevice::CloseOnWorker(int handle) {
  CIDeviceUi* ui = CIGetDeviceUi();
  CICancelWindow window = ui->CreateCloseCancelWindow(this, GetCancelDialogResource());
  ci_close(handle);
  ui->DestroyCloseCancelWindow(window);
  if (m_first || IsLastInSet()) PostClose();
}

int CIStdOutputDevice::DevClose() {
  // Closing twice is harmless: the second call, or one after a handover to the worker, reports
  // success and does nothing.
  if (!m_opened) return 1;
  if (m_printBySCSI && m_typeCode == CI_TYPE_XEROX_XPRESS && IsCancelDialogAllowed() && !IsCanceled()) {
    if (IsOnFinishedCallbackValid()) {
      if (m_worker) m_worker->Finish({});  // an earlier job's worker has ended
      else m_worker = std::make_unique<CICloseWorker>();
      const int handle = m_line.handle;
      // Both flags change before the thread starts. The worker could otherwise finish first, and
      // its "ready" would be overwritten by this 0.
      SetReadyForDestruction(0);
      m_opened = 0;
      const bool started = m_worker->Start([this, handle](CICloseWorker::State& state) {
        CloseOnWorker(handle);
        // The callback may delete this device: after it nothing of the
        // device is touched unless it is still there.
        DoOnFinishedCallback();
        // The flag lives in the worker's state, not in the device, so it can still be read after
        // the callback has deleted the device.
        if (!state.ownerGone.load(std::memory_order_acquire)) SetReadyForDestruction(1);
      });
      if (started) return 1;
      // CloseHere then runs as for any other device and sets the readiness for destruction back to
      // 1.
      m_opened = 1;  // no thread: closed here, the caller runs the callback
    } else {
      EnableCancel(1);
    }
  }
  return CloseHere();
}

int CIStdOutputDevice::DevSetDeviceName(char* name) {
  m_path = name ? name : "";
  return 1;
}

CString CIStdOutputDevice::DevGetDeviceName() { return m_path; }

// Rebuilt at once because m_line is reused: the next ci_write passes the new palette to the core.
void CIStdOutputDevice::OnPaletteChange() { StdPixDescFromDataType(&m_line.pixdesc, GetDataType(), GetPalette()); }

void CIStdOutputDevice::OnCancel() { ci_abort(); }

// Opens the core for plain bytes, without control channels, printing area or line setup. It leaves
// m_opened alone, so DevWrite does not accept lines on its account and the destructor does not
// close the handle: the caller has to call RawClose.
int CIStdOutputDevice::RawOpen() {
  m_request = o_i{};
  m_request.path = m_path;
  m_request.type = m_typeCode;
  m_request.mode = CI_MODE_WRITE;
  m_request.sink = m_sink;
  m_request.height = m_lineCount;
  if (ci_open(&m_request) != 1) {
    std::string text = std::string("Failed opening Standard Output Device ") + static_cast<const char*>(m_path) +
                       "\nCI Error Text: " + ci_errtext(m_request.error) + "\n";
    OutputDebugStringA(text.c_str());
    SetLastError(CI_ERR_OPEN_WRITE);
    return 0;
  }
  m_line = ci_line{};
  m_line.handle = m_request.handle;
  m_line.resolution = 300;
  m_line.pixdesc.kind = CI_KIND_RAW;
  m_line.pixdesc.form = 0;
  m_line.pixdesc.palkind = CI_PAL_NONE;
  return 1;
}

int CIStdOutputDevice::RawClose() {
  ci_close(m_line.handle);
  return 1;
}

int CIStdOutputDevice::RawWriteString(const char* text) {
  if (!text) return 0;
  // The length excludes the closing zero, so only the text itself is written. It is checked
  // against INT_MAX because the core takes a 32-bit length.
  const std::size_t size = std::strlen(text);
  if (size > INT_MAX) return 0;
  m_line.buffer = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
  m_line.length = static_cast<int32_t>(size);
  m_line.error = 0;
  return ci_write(&m_line);
}

int CIStdOutputDevice::SetQuality(int quality) {
  if (m_printBySCSI) {
    if (m_typeCode != CI_TYPE_XEROX_XPRESS || quality < CI_QUALITY_MANUAL || quality > CI_QUALITY_BEST) return 0;
    CIXpressResolution resolution;
    CIXpressPrintMode mode;
    // The assignment is the stored effect; the local object itself is dropped. FAST at the high
    // resolution stores CI_XPRESS_MODE_BI_HIGH_RES_4_PASSES.
    mode = XpressPlotMode(quality, resolution.Get());
    return 1;
  }
  if (!m_first) return 0;
  const int value = LanguageQuality(quality);
  // Both channels get the level, but only the first one's answer is returned.
  const int result = m_first->SetQuality(value);
  if (m_second) m_second->SetQuality(value);
  return result;
}

int CIStdOutputDevice::GetQuality() {
  if (!m_printBySCSI) return CIOutputDevice::GetQuality();
  if (m_typeCode != CI_TYPE_XEROX_XPRESS) return 0;
  CIXpressPrintMode mode;
  return XpressQuality(mode.Get());
}

// Copies are a matter for the first channel, which brackets one output, and sets for the second,
// which brackets the whole set. Without the channel the answer is 0.
int CIStdOutputDevice::SetCopies(int copies) { return m_first ? m_first->SetCopies(copies) : 0; }

int CIStdOutputDevice::SetSets(int sets) { return m_second ? m_second->SetSets(sets) : 0; }

int CIStdOutputDevice::CanUseCopies() { return m_first ? m_first->CanUseCopies() : 0; }

int CIStdOutputDevice::CanUseSets() { return m_second ? m_second->CanUseSets() : 0; }

int CIStdOutputDevice::InvokeQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) {
  if (!m_printBySCSI) return CIOutputDevice::InvokeQualityDialog(quality, minimum, maximum, parent);
  // The dialog works on a copy, so the caller's value is unchanged when the dialog is given up. A
  // null pointer starts it from the present quality.
  int chosen = quality ? *quality : GetQuality();
  if (!CIGetDeviceUi()->RunXpressQualityDialog(&chosen, minimum, maximum, parent)) return 0;
  if (quality) *quality = chosen;
  return 1;
}

int CIStdOutputDevice::ImageHeightMustBeSpecified() { return m_printBySCSI ? 1 : 0; }

void CIStdOutputDevice::GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum) {
  int hd = 0, hn = 0, vd = 0, vn = 0;
  CIOutputDevice::GetScaling(width, height, &hd, &hn, &vd, &vn);
  // A denominator of 0 or less gives no lines instead of a division by zero. Otherwise a height of
  // 3000 at 2/1 gives 6000, worked out in 64 bits and held within int.
  if (vd <= 0) {
    m_lineCount = 0;
  } else {
    const int64_t lines = int64_t{height} * vn / vd;
    m_lineCount = static_cast<int>(std::clamp<int64_t>(lines, 0, INT_MAX));
  }
  // The base class fills locals, so a caller may pass null for values it does not want and the
  // line count is still worked out.
  if (hDen) *hDen = hd;
  if (hNum) *hNum = hn;
  if (vDen) *vDen = vd;
  if (vNum) *vNum = vn;
}
