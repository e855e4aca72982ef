// What batch print and batch convert do alike for each selected file: its
// titles in the log, the selector's warnings, the read loop and the outcome.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_log.h"
#include "rastra_facade.h"

namespace qiv {

// The four numbers of an output device's scaling, each 1 until the device
// fills them.
struct OutputScaling {
  int hDen = 1;
  int hNum = 1;
  int vDen = 1;
  int vNum = 1;
  // `percent` × multiplier ÷ divisor in each direction; `percent` itself
  // for a direction whose divisor the device left at 0.
  double Horizontal(double percent) const;
  double Vertical(double percent) const;
};

// A device's title, fetched into a buffer that grows until it fits; empty
// when it never does.
std::string InputTitle(CFInputDevice& device);
std::string OutputTitle(CFOutputDevice& device);

// Writes the selection's warnings, each as an error-text line.
void LogWarnings(CBatchLog& log, CFSelectorStatus& selector);
// The warnings, then the selector's last error when there is one: the
// record of a selection that cannot be processed.
void LogSkippedSelection(CBatchLog& log, CFSelectorStatus& selector);
// The device's last error as a line, when there is one.
void LogDeviceError(CBatchLog& log, int code);

// The "opening" text and the device's title.
void LogInputTitle(CBatchLog& log, CFInputDevice& input);
void LogOutputTitle(CBatchLog& log, CFOutputDevice& output);
// The line that ends every selection.
void LogSelectionEnd(CBatchLog& log);

// The input's line buffer: the size the device reports, at least one byte.
std::vector<unsigned char> LineBuffer(CFInputDevice& input);

// Lets the devices pump messages, opens the input, then the output (with
// its title logged), runs `transfer` with the line buffer while both are
// open, and closes them; a device that does not open has its last error
// logged. The result of `transfer`, false when a device did not open.
bool WithOpenDevices(CBatchLog& log, CFInputDevice& input, CFOutputDevice& output,
                     const std::function<bool(std::vector<unsigned char>& buffer)>& transfer);

// Reads the input line by line into the pipe until the data ends, a write
// fails or the log is aborted, then writes the file's outcome; true when the
// file ended well ("OK").
bool TransferLines(CBatchLog& log, CFInputDevice& input, CFWritePipe& pipe, std::vector<unsigned char>& buffer);

// Files tried and files succeeded of a run.
struct BatchCounts {
  int tried = 0;
  int succeeded = 0;
};

// The closing of a run: the aborted text when Abort was pressed, the counts,
// then the log with Close and Save shown modally until the operator closes it.
void FinishBatchLog(CBatchLog& log, const BatchCounts& counts);

// Visits the selections from the current one: for each, takes its devices,
// counts it as tried, logs the input's title, logs why it is skipped when
// `skip` says so (or a device is missing) or else runs `process`, and ends
// with the separator line; stops after Abort or the last selection.
template <typename Selector>
BatchCounts VisitSelections(Selector& selector, CBatchLog& log, const std::function<bool()>& skip,
                            const std::function<bool(CFInputDevice&, CFOutputDevice&)>& process) {
  BatchCounts counts;
  do {
    std::unique_ptr<CFInputDevice> input(selector.GetInputSelection());
    std::unique_ptr<CFOutputDevice> output(selector.GetOutputSelection());
    ++counts.tried;
    if (input) LogInputTitle(log, *input);
    if (!input || !output || skip()) LogSkippedSelection(log, selector);
    else if (process(*input, *output)) ++counts.succeeded;
    LogSelectionEnd(log);
    // After Abort no further file is opened, by print as well: a printer
    // opened and closed without lines still prints an empty job.
  } while (!log.IsAborted() && selector.NextSelection());
  return counts;
}

}  // namespace qiv
