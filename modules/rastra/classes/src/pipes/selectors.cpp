// The selectors and the helpers of their dialogs.

#include "rastra_selectors.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "pf/path.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"
#include "rastra_inputdevice.h"
#include "rastra_outputdevice.h"
#include "rastra_printer.h"

// ---- selected files -------------------------------------------------------

bool CISelectedFiles::AnyRecognised() const {
  // A null format marks a file that no format recognised.
  for (CIImageFormat* format : formats)
    if (format) return true;
  return false;
}

void CISelectedFiles::Clear() {
  paths.clear();
  formats.clear();
}

void CISelectedFiles::Add(const std::string& path, CIImageFormatRegistry* registry) {
  // Both lists grow together, so one index names a file's path and its format. Without a registry
  // the file counts as unrecognised.
  paths.push_back(path);
  formats.push_back(registry ? registry->GetImageFormat(path.c_str()) : nullptr);
}

// The buffer holds zero-terminated texts, ended by an empty one or by the buffer's size. A single
// text is a whole path; with more, the first is the folder of the others: "/a", "x.tif" and
// "y.tif" give "/a/x.tif" and "/a/y.tif".
CISelectedFiles CIParseMultipleSelection(const char* buffer, std::size_t size,
                                         CIImageFormatRegistry* registry) {
  CISelectedFiles files;
  if (!buffer || size == 0) return files;
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (at < size && buffer[at] != '\0') {
    const void* end = std::memchr(buffer + at, '\0', size - at);
    if (!end) break;  // the last text has no zero inside the buffer
    const std::size_t length = static_cast<const char*>(end) - (buffer + at);
    texts.emplace_back(buffer + at, length);
    at += length + 1;
  }
  if (texts.empty()) return files;
  if (texts.size() == 1) {
    files.Add(texts[0], registry);
    return files;
  }
  for (std::size_t i = 1; i < texts.size(); ++i) files.Add(PfPathJoin(texts[0].c_str(), texts[i].c_str()), registry);
  return files;
}

// ---- paths ----------------------------------------------------------------

std::string CIBatchOutputPath(const char* inputPath, const char* targetFolder, const char* extension) {
  // Null arguments count as empty texts. The dot is put in here, so the extension is expected
  // without one.
  const std::string title = PfPathFileTitle(inputPath ? inputPath : "");
  const std::string name = title + "." + (extension ? extension : "");
  return PfPathJoin(targetFolder ? targetFolder : "", name.c_str());
}

namespace {

// The absolute, resolved form of `path`: the resolved folder joined with the
// name when the file itself does not exist; the text itself when not even
// the folder resolves.
std::string ResolvedPath(const char* path) {
  const std::string posix = PfPathToPosix(path);
  // With a null second argument realpath allocates its result, which is copied into a string and
  // then freed.
  if (char* real = realpath(posix.c_str(), nullptr)) {
    std::string result(real);
    std::free(real);
    return result;
  }
  // Made rather than assigned ".": gcc 12 sees an overlapping copy in the
  // inlined assignment of a literal (-Wrestrict) where there is none.
  const std::string parent = PfPathFolder(posix.c_str());
  // A bare file name has no folder part and is resolved against the current folder.
  const std::string folder = parent.empty() ? std::string(".") : parent;
  const std::string name = PfPathFileName(posix.c_str());
  if (char* real = realpath(folder.c_str(), nullptr)) {
    std::string result = PfPathJoin(real, name.c_str());
    std::free(real);
    return result;
  }
  return posix;
}

}  // namespace

// When both files exist, device and inode decide, so two names linked to one file count as the
// same. Otherwise, as with an output not yet written, the resolved paths are compared as text. A
// null path is never the same file.
bool CISameFile(const char* inputPath, const char* outputPath) {
  if (!inputPath || !outputPath) return false;
  struct stat in {}, out {};
  const std::string inPosix = PfPathToPosix(inputPath), outPosix = PfPathToPosix(outputPath);
  if (stat(inPosix.c_str(), &in) == 0 && stat(outPosix.c_str(), &out) == 0)
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  return ResolvedPath(inputPath) == ResolvedPath(outputPath);
}

// ---- the dialogs ----------------------------------------------------------

CISelectorDialogs::~CISelectorDialogs() = default;

// The base dialogs answer as if the user had cancelled: they return 0 or null and leave the output
// parameters alone, which makes each Select return 0.
int CISelectorDialogs::RunOpenDialog(HWND, unsigned, std::string*, CIImageFormat**) { return 0; }
int CISelectorDialogs::RunMultipleOpenDialog(HWND, unsigned, CISelectedFiles*) { return 0; }
int CISelectorDialogs::RunSaveAsDialog(HWND, int, const char*, unsigned, std::string*, CIImageFormat**) {
  return 0;
}
int CISelectorDialogs::RunBatchConvertDialog(HWND, unsigned, CISelectedFiles*, CIImageFormat**, std::string*,
                                             CIConvertOptions*) {
  return 0;
}
int CISelectorDialogs::RunBatchPrintDialog(HWND, unsigned, CISelectedFiles*, CXString*) { return 0; }
CIPrinter* CISelectorDialogs::RunPrintDialog(HWND, int, bool, BYTE*, bool) { return nullptr; }

namespace {

CISelectorDialogs& HeadlessDialogs() {
  static CISelectorDialogs headless;
  return headless;
}

CISelectorDialogs* g_dialogs = nullptr;

}  // namespace

CISelectorDialogs* CIGetSelectorDialogs() { return g_dialogs ? g_dialogs : &HeadlessDialogs(); }

// Returns the dialogs in force until now, which may be the headless ones, so a caller can put them
// back later. Null brings the headless ones back. Only the pointer is kept: the object must live
// for as long as it is set.
CISelectorDialogs* CISetSelectorDialogs(CISelectorDialogs* dialogs) {
  CISelectorDialogs* before = CIGetSelectorDialogs();
  g_dialogs = dialogs;
  return before;
}

// ---- selectors ------------------------------------------------------------

CISelector::~CISelector() = default;

int CIInputFileSelector::Select(HWND parent) {
  m_status.ClearWarnings();
  std::string path;
  CIImageFormat* format = nullptr;
  // A cancelled dialog or a missing format returns before the title and device of an earlier
  // selection are replaced.
  if (!CIGetSelectorDialogs()->RunOpenDialog(parent, CI_PATH_CAPACITY, &path, &format) || !format) return 0;
  SetSelectionTitle(path.c_str());
  SetDevice(format->CreateInputDevice(path.data()));
  return 1;
}

int CIFileListSelector::NextSelection() {
  m_status.ClearWarnings();
  // Adding on the left, rather than subtracting from the count, keeps an empty list from wrapping
  // around.
  if (m_current + 1 >= m_files.Count()) return 0;
  return PrepareFrom(m_current + 1);
}

int CIFileListSelector::StartSelection() {
  if (m_files.Count() == 0) return 0;
  // A list without one recognised file is an error as a whole; with at least one, the unrecognised
  // files are offered in their turn. An empty list returns 0 with no error set.
  if (!m_files.AnyRecognised()) {
    m_status.SetLastError(CI_ERR_OPEN_READ);
    return 0;
  }
  return PrepareFrom(0);
}

// Settles on the first file from `index` on that is not skipped. An unrecognised file is offered
// too, with a warning; only a false from Prepare skips one. If files 1 and 2 are skipped, a call
// with 1 ends at 3 and leaves m_current at 3; if no file is left, the result is 0.
int CIFileListSelector::PrepareFrom(std::size_t index) {
  // A loop, not a recursion: any number of skipped files in a row.
  for (; index < m_files.Count(); ++index) {
    m_current = index;
    if (!m_files.formats[index]) {
      OfferUnrecognised(index);
      return 1;
    }
    if (Prepare(index)) return 1;
    // The warnings of a skipped file must not show up on the next one.
    m_status.ClearWarnings();
  }
  return 0;
}

// The caller gets the file's title with a null device and a warning, so it can name the file and
// go on to the next.
void CIFileListSelector::OfferUnrecognised(std::size_t index) {
  SetSelectionTitle(m_files.paths[index].c_str());
  SetDevice(nullptr);
  m_status.SetWarning(CI_ERR_OPEN_READ);
}

int CIInputFileMultiSelector::Select(HWND parent) {
  m_status.ClearWarnings();
  CISelectedFiles files;
  // The dialog fills a local list, so cancelling leaves the earlier one in place.
  if (!CIGetSelectorDialogs()->RunMultipleOpenDialog(parent, CI_PATH_CAPACITY, &files)) return 0;
  m_files = std::move(files);
  return StartSelection();
}

// The device is created but not opened here, and no file is skipped.
bool CIInputFileMultiSelector::Prepare(std::size_t index) {
  std::string& path = m_files.paths[index];
  SetSelectionTitle(path.c_str());
  SetDevice(m_files.formats[index]->CreateInputDevice(path.data()));
  return true;
}

CIBatchConvertSelector::~CIBatchConvertSelector() = default;

int CIBatchConvertSelector::Select(HWND parent) {
  m_status.ClearWarnings();
  CISelectedFiles files;
  CIImageFormat* target = nullptr;
  std::string folder;
  CIConvertOptions options;
  if (!CIGetSelectorDialogs()->RunBatchConvertDialog(parent, CI_BATCH_FILE_CAPACITY, &files, &target, &folder,
                                                     &options))
    return 0;
  m_files = std::move(files);
  m_target = target;
  m_targetFolder = folder;
  m_options = options;
  // Prepare uses the target without a check, so the selection must not start without one.
  if (!m_target) {
    m_status.SetLastError(CI_ERR_OPEN_WRITE);
    return 0;
  }
  return StartSelection();
}

void CIBatchConvertSelector::OfferUnrecognised(std::size_t index) {
  CIFileListSelector::OfferUnrecognised(index);
  // The output of the file before is let go, not deleted, so this file is not paired with it.
  m_output = nullptr;
}

// Pairs the input with an output device made for the input's data type. Failures become warnings
// and still return true, so the caller sees the file; false is kept for a destination that exists
// and may not be overwritten.
bool CIBatchConvertSelector::Prepare(std::size_t index) {
  std::string& path = m_files.paths[index];
  SetSelectionTitle(path.c_str());
  CIInputDevice* input = m_files.formats[index]->CreateInputDevice(path.data());
  SetDevice(input);
  if (!input) {
    m_status.SetWarning(CI_ERR_OPEN_READ);
    m_output = nullptr;
    return true;
  }
  // The input is opened only to learn its data type and is closed again below, so the caller
  // receives it closed.
  if (!input->Open(0)) {
    m_status.SetWarning(CI_ERR_OPEN_READ);
    m_status.InheritWarnings(input);
    m_status.SetWarning(input->GetLastError());
    m_output = nullptr;
    return true;
  }
  const std::string outputPath = CIBatchOutputPath(path.c_str(), m_targetFolder.c_str(), m_target->GetExtension());
  // Whether the output would be the input, decided before the output device
  // is made: making it may create or truncate the file.
  const bool same = CISameFile(path.c_str(), outputPath.c_str());
  const int dataType = input->GetDataType();
  m_output = m_target->CreateOutputDevice(dataType, CXString(outputPath.c_str()));
  input->Close();
  // Neither device has reached the caller yet, so both are deleted here, and both pointers are
  // cleared so that none is left to a deleted object.
  if (!m_options.overwrite && m_output && m_output->CheckForWarning(CI_ERR_DEST_EXISTS)) {
    delete input;
    delete m_output;
    SetDevice(nullptr);
    m_output = nullptr;
    return false;
  }
  // A data type the target format does not match is only a warning; the devices are still offered.
  if (!m_target->Match(static_cast<unsigned>(dataType))) m_status.SetWarning(CI_ERR_DATA_TYPE);
  m_status.InheritWarnings(input);
  m_status.SetWarning(input->GetLastError());
  if (m_output) {
    m_status.InheritWarnings(m_output);
    m_status.SetWarning(m_output->GetLastError());
  }
  // The decision made before the output device existed is passed on as a warning, and what to do
  // about it is left to the caller.
  if (same) m_status.SetWarning(CI_ERR_SAME_SOURCE_DEST);
  return true;
}

int CIBatchPrintSelector::Select(HWND parent) {
  m_status.ClearWarnings();
  CISelectedFiles files;
  CXString printer;
  if (!CIGetSelectorDialogs()->RunBatchPrintDialog(parent, CI_BATCH_FILE_CAPACITY, &files, &printer)) return 0;
  m_files = std::move(files);
  m_printerName = printer;
  return StartSelection();
}

void CIBatchPrintSelector::OfferUnrecognised(std::size_t index) {
  CIFileListSelector::OfferUnrecognised(index);
  m_output = nullptr;
}

// Works as in the batch conversion, with a printer as the output, but skips no file: when the
// input cannot be made or opened, the output stays null and a warning says so.
bool CIBatchPrintSelector::Prepare(std::size_t index) {
  std::string& path = m_files.paths[index];
  SetSelectionTitle(path.c_str());
  CIInputDevice* input = m_files.formats[index]->CreateInputDevice(path.data());
  SetDevice(input);
  m_output = nullptr;
  if (!input) {
    m_status.SetWarning(CI_ERR_OPEN_READ);
    return true;
  }
  // The printer is built again from its name for every file.
  CIPrinter printer(m_printerName);
  // The data type for the printer's device is read while the input is open; after that the input
  // is closed again.
  if (input->Open(0)) {
    m_output = printer.CreateOutputDevice(input->GetDataType(), 1);
    input->Close();
    m_status.InheritWarnings(input);
    m_status.SetWarning(input->GetLastError());
    if (m_output) {
      m_status.InheritWarnings(m_output);
      m_status.SetWarning(m_output->GetLastError());
    }
  } else {
    m_status.SetWarning(CI_ERR_OPEN_READ);
    m_status.InheritWarnings(input);
    m_status.SetWarning(input->GetLastError());
  }
  return true;
}

int CIOutputSelector::WriteSelectionOnly() { return 0; }
int CIOutputSelector::GetFormat() { return m_format; }

CIOutputFileSelector::CIOutputFileSelector(int dataType, const char* defaultName)
    : m_defaultName(defaultName ? defaultName : "") {
  SetDataType(dataType);
}

int CIOutputFileSelector::Select(HWND parent) {
  m_status.ClearWarnings();
  std::string path;
  CIImageFormat* format = nullptr;
  // An empty default name goes to the dialog as null, meaning no suggestion.
  const char* initial = m_defaultName.IsEmpty() ? nullptr : static_cast<const char*>(m_defaultName);
  if (!CIGetSelectorDialogs()->RunSaveAsDialog(parent, GetDataType(), initial, CI_PATH_CAPACITY, &path, &format))
    return 0;
  // Set before the format is checked, so a choice without a format returns 0 but still changes the
  // title.
  SetSelectionTitle(path.c_str());
  if (!format) return 0;
  if (!format->Match(static_cast<unsigned>(GetDataType()))) m_status.SetWarning(CI_ERR_DATA_TYPE);
  SetDevice(format->CreateOutputDevice(GetDataType(), CXString(path.c_str())));
  SetFormat(format->GetFormat());
  return 1;
}

CIPrinterSelector::CIPrinterSelector(int dataType, bool flag) : m_flag(flag) { SetDataType(dataType); }

// The printer from the dialog belongs to this method: its title is read after the device is made,
// and then it is deleted. A null printer leaves the earlier selection as it was.
int CIPrinterSelector::Select(HWND parent) {
  m_status.ClearWarnings();
  CIPrinter* printer = CIGetSelectorDialogs()->RunPrintDialog(parent, GetDataType(), m_writeSelectionOnly == 1,
                                                              &m_selectionOnly, m_flag);
  if (!printer) return 0;
  SetDevice(printer->CreateOutputDevice(GetDataType(), m_flag ? 0 : 1));
  SetSelectionTitle(printer->GetTitle());
  delete printer;
  return 1;
}

// The result is turned round from that of Select: 0 means confirmed, 1 cancelled or no device. The
// output device serves only to give the printer's name and is deleted here, since the selector
// hands it over to its caller.
int CIConfirmBatchPrint(HWND parent, CXString* printerName) {
  CIPrinterSelector selector(static_cast<int>(CI_ALL_LINE_DATA_TYPES), false);
  if (!selector.Select(parent)) return 1;
  CIOutputDevice* device = selector.GetSelection();
  if (!device) return 1;  // a printer that made no output device: nothing to print on
  if (printerName) *printerName = device->GetDeviceName();
  delete device;
  return 0;
}
