/*
 * Carries one selected file from its input device to its output device and logs each stage.
 * WithOpenDevices opens the pair, hands a line buffer to the caller's transfer and closes what it
 * opened; TransferLines is the read and write loop to run inside it. The log is the shared state:
 * the loop polls it for Abort, and FinishBatchLog reports the totals at the end.
 */
#include "batch/batch_file.h"

#include <algorithm>

namespace qiv {

namespace {

constexpr unsigned kFirstTitleBuffer = 512;
constexpr unsigned kLongestTitle = 1u << 16;
constexpr char kDeviceTitleEmpty[] = "";
constexpr char kSelectionEnd[] = "----------";

template <typename Device>
std::string DeviceTitle(Device& device) {
  // The sizes run 512, 1024 and so on to 65536, eight tries at most; a length of 0 or less leads
  // to the next one.
  for (unsigned size = kFirstTitleBuffer; size <= kLongestTitle; size *= 2) {
    std::vector<char> buffer(size, '\0');
    const int length = device.GetTitle(buffer.data(), size);
    if (length > 0) return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
  return kDeviceTitleEmpty;
}

double Factor(double percent, int numerator, int denominator) {
  // Multiplying first keeps the arithmetic in floating point: 100.0 * 1 / 3 gives 33.33, where 1 /
  // 3 on its own would be 0.
  return denominator == 0 ? percent : percent * numerator / denominator;
}

}  // namespace

double OutputScaling::Horizontal(double percent) const { return Factor(percent, hNum, hDen); }
double OutputScaling::Vertical(double percent) const { return Factor(percent, vNum, vDen); }

std::string InputTitle(CFInputDevice& device) { return DeviceTitle(device); }
std::string OutputTitle(CFOutputDevice& device) { return DeviceTitle(device); }

void LogWarnings(CBatchLog& log, CFSelectorStatus& selector) {
  for (int code = selector.GetWarning(1); code != 0; code = selector.GetWarning(0)) log.ErrorLine(code);
}

void LogSkippedSelection(CBatchLog& log, CFSelectorStatus& selector) {
  LogWarnings(log, selector);
  LogDeviceError(log, selector.GetLastError());
}

void LogDeviceError(CBatchLog& log, int code) {
  if (code != 0) log.ErrorLine(code);
}

void LogInputTitle(CBatchLog& log, CFInputDevice& input) {
  log.PartText(kLogOpening);
  log.Line(InputTitle(input));
}

void LogOutputTitle(CBatchLog& log, CFOutputDevice& output) {
  log.PartText(kLogOpening);
  log.Line(OutputTitle(output));
}

void LogSelectionEnd(CBatchLog& log) { log.Line(kSelectionEnd); }

void FinishBatchLog(CBatchLog& log, const BatchCounts& counts) {
  if (log.IsAborted()) log.ErrorLine(CI_ERR_ABORTED);
  log.Counts(counts.tried, counts.succeeded);
  // The buttons have to be set before DoModal, which does not return until the window is closed.
  log.Dialog()->EnableAbort(0);
  log.Dialog()->EnableClose(1);
  log.Dialog()->EnableSave(1);
  log.Dialog()->DoModal();
}

std::vector<unsigned char> LineBuffer(CFInputDevice& input) {
  // The floor of 1 also catches a negative size, which as a size_t would become a huge count.
  return std::vector<unsigned char>(static_cast<std::size_t>(std::max(input.GetMaxBufferSize(), 1)));
}

bool WithOpenDevices(CBatchLog& log, CFInputDevice& input, CFOutputDevice& output,
                     const std::function<bool(std::vector<unsigned char>& buffer)>& transfer) {
  input.EnableProcessMessages(1);
  output.EnableProcessMessages(1);
  if (!input.Open(0)) {
    LogDeviceError(log, input.GetLastError());
    return false;
  }
  std::vector<unsigned char> buffer = LineBuffer(input);
  LogOutputTitle(log, output);
  bool good = false;
  // The output takes its resolution from the input, hence the order of opening.
  if (!output.Open(input.GetResolution(), 0)) {
    LogDeviceError(log, output.GetLastError());
  } else {
    good = transfer(buffer);
    output.Close();
  }
  // Reached on a failed output too, as the input is open by then.
  input.Close();
  return good;
}

bool TransferLines(CBatchLog& log, CFInputDevice& input, CFWritePipe& pipe, std::vector<unsigned char>& buffer) {
  CIImageData line;
  const auto size = static_cast<unsigned>(buffer.size());
  // A line read after Abort was pressed is not written.
  while (input.Read(buffer.data(), size, &line) && !log.IsAborted()) {
    if (!pipe.Write(&line)) {
      log.ErrorLine(pipe.GetLastError());
      return false;
    }
  }
  const int readError = input.GetLastError();
  if (readError != 0 && readError != CI_ERR_END_OF_DATA) {
    log.Line("");
    log.ErrorLine(readError);
    return false;
  }
  // An Abort after the last line was read still makes the file a failure; the aborted text itself
  // is left to FinishBatchLog.
  if (log.IsAborted()) {
    log.Line("");
    return false;
  }
  log.LineText(kLogOk);
  return true;
}

}  // namespace qiv
