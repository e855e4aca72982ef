// Selectors: the objects through which another deliverable asks the operator
// for an image source or destination and gets back ready-made devices.
//
// Select(parent) runs the matching dialog; afterwards a selector hands out the
// input and/or output device of the selection, a title for it (a file path or
// a printer title), the public format number of an output file and its
// warnings. The batch selectors select many files at once and step through
// them with NextSelection, preparing the devices of one file at a time.
//
// The dialogs are reached through CISelectorDialogs, so that the selection
// logic is plain code: the library installs the window-layer dialogs, tests
// install scripted ones. The headless default confirms nothing.
//
// Ownership: a selector never deletes the devices it hands out (the caller
// takes them, once per selection); it deletes only the devices of a file that
// the batch-convert selector skips. Formats belong to the format registry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "basekit_objects.h"
#include "pf/ui.h"
#include "pf/win_types.h"
#include "rastra_errorstatus.h"
#include "rastra_export.h"

class CIImageFormat;
class CIImageFormatRegistry;
class CIInputDevice;
class CIOutputDevice;
class CIPrinter;

// Every line data type (1, 2, 16, 32, 64, 128, 256, 512, 1024).
inline constexpr unsigned CI_ALL_LINE_DATA_TYPES = 2035;
// The file-name capacity the batch dialogs are run with.
inline constexpr unsigned CI_BATCH_FILE_CAPACITY = 26000;
// The file-name capacity of the one-file dialogs: the longest path the
// system takes, with its terminating zero.
inline constexpr unsigned CI_PATH_CAPACITY = 4096;

// The files of a selection with the format that reads each (null when no
// registered format does), one entry per file in the order chosen. The
// number of entries ends the list: a null format is an unrecognised file,
// never the end.
struct RASTRA_API CISelectedFiles {
  std::vector<std::string> paths;
  std::vector<CIImageFormat*> formats;

  std::size_t Count() const { return paths.size(); }
  // Whether at least one file is read by some format.
  bool AnyRecognised() const;
  void Clear();
  // Appends `path` with the registry's format for it.
  void Add(const std::string& path, CIImageFormatRegistry* registry);
};

// Parses what a multiple-selection file dialog returns in `buffer` (at most
// `size` bytes): either one full path, or a folder followed by the bare
// names, each zero-terminated and the whole ended by an extra zero. The
// paths are the folder and each name joined with "/"; each gets the
// registry's format (null registry: no formats). A list that runs past
// `size` without its end is taken up to its last complete text.
RASTRA_API CISelectedFiles CIParseMultipleSelection(const char* buffer, std::size_t size,
                                                    CIImageFormatRegistry* registry);

// The conversion options of a batch convert: 0 or 1 for the switches,
// rotation in thousandths of a degree (whole degrees -359 to 359 times
// 1000), scale in percent (10 to 1000), speckle size 1 to 255.
struct CIConvertOptions {
  int overwrite = 1;
  int invert = 0;
  int mirror = 0;
  int rotation = 0;
  int scale = 100;
  int despeckle = 0;
  int holeFilling = 0;
  int speckleSize = 1;
};

// The output path of a converted file: the input's file name (after its last
// separator, either '\' or '/') without its extension (from its last dot,
// when it has one), a dot and `extension`, inside `targetFolder`.
RASTRA_API std::string CIBatchOutputPath(const char* inputPath, const char* targetFolder,
                                         const char* extension);

// Whether writing `outputPath` would write over `inputPath`: the same file
// by device and inode when the output exists, else the same resolved path
// ("./a.tif", links and doubled separators resolved; both separators taken).
RASTRA_API bool CISameFile(const char* inputPath, const char* outputPath);

// The dialogs the selectors run. Each returns nonzero when the operator
// confirmed; the out arguments are written only then. A path longer than the
// capacity makes the dialog fail as its buffer is too small (result 0).
class RASTRA_API CISelectorDialogs {
 public:
  virtual ~CISelectorDialogs();
  // One image file to read: its path and the format that reads it (null
  // when none does).
  virtual int RunOpenDialog(HWND parent, unsigned capacity, std::string* path, CIImageFormat** format);
  // One or several image files to read.
  virtual int RunMultipleOpenDialog(HWND parent, unsigned capacity, CISelectedFiles* files);
  // A file to write lines of `dataType` to, with the chosen format;
  // `initialName` (null: none) is proposed.
  virtual int RunSaveAsDialog(HWND parent, int dataType, const char* initialName, unsigned capacity,
                              std::string* path, CIImageFormat** format);
  // The files to convert, the target format and folder, the options.
  virtual int RunBatchConvertDialog(HWND parent, unsigned capacity, CISelectedFiles* files,
                                    CIImageFormat** target, std::string* targetFolder,
                                    CIConvertOptions* options);
  // The files to print and the device name of the chosen printer.
  virtual int RunBatchPrintDialog(HWND parent, unsigned capacity, CISelectedFiles* files,
                                  CXString* printerName);
  // The print dialog asked for a printer for lines of `dataType`: a new
  // printer that the caller deletes, or null. `offerSelectionOnly` lets the
  // dialog offer to print the selection only; its answer goes to
  // `selectionOnly`. `flag` is the printer selector's print-dialog flag.
  virtual CIPrinter* RunPrintDialog(HWND parent, int dataType, bool offerSelectionOnly, BYTE* selectionOnly,
                                    bool flag);
};

// The dialogs in use (the headless ones until others are installed).
RASTRA_API CISelectorDialogs* CIGetSelectorDialogs();
// Installs `dialogs` (null: the headless ones again), not owned; returns the
// ones in use before.
RASTRA_API CISelectorDialogs* CISetSelectorDialogs(CISelectorDialogs* dialogs);

class RASTRA_API CISelector {
 public:
  CISelector() = default;
  CISelector(const CISelector&) = delete;
  CISelector& operator=(const CISelector&) = delete;
  virtual ~CISelector();
  // Clears the warnings (not the last error), runs the dialog modally with
  // `parent` as owner and prepares the selection; nonzero when one is ready.
  virtual int Select(HWND parent) = 0;
  // The selection title (a file path, whole, or a printer title).
  char* GetSelectionTitle() { return m_title.data(); }

  CIErrorStatus* GetStatus() { return &m_status; }
  CIErrorCode GetLastError() const { return m_status.GetLastError(); }
  CIErrorCode GetWarning(int restart) { return m_status.GetWarning(restart); }
  int CheckForWarning(CIErrorCode code) const { return m_status.CheckForWarning(code); }
  void InvokeErrorMessage(int code) const { m_status.InvokeErrorMessage(code); }

 protected:
  void SetSelectionTitle(const char* title) { m_title = title ? title : ""; }
  void SetDataType(int dataType) { m_dataType = dataType; }
  int GetDataType() const { return m_dataType; }
  CIErrorStatus m_status;

 private:
  std::string m_title;
  int m_dataType = 0;
};

class RASTRA_API CIInputSelector : public CISelector {
 public:
  CIInputDevice* GetSelection() const { return m_input; }

 protected:
  void SetDevice(CIInputDevice* device) { m_input = device; }

 private:
  CIInputDevice* m_input = nullptr;
};

class RASTRA_API CIInputFileSelector : public CIInputSelector {
 public:
  int Select(HWND parent) override;
};

// The common part of the selectors over a list of files: the list, the
// current index, the stepping. An unrecognised file is offered with warning
// CI_ERR_OPEN_READ (4) and no devices, and the run goes on after it.
class RASTRA_API CIFileListSelector : public CIInputSelector {
 public:
  // Advances to the next file and prepares it; 0 when there is none.
  int NextSelection();
  const CISelectedFiles& GetFiles() const { return m_files; }
  std::size_t GetCurrentIndex() const { return m_current; }

 protected:
  // After the dialog was confirmed with `m_files`: prepares the first file;
  // 0 with last error CI_ERR_OPEN_READ (4) when no file is recognised.
  int StartSelection();
  // Prepares file `index`; false when the file was skipped.
  virtual bool Prepare(std::size_t index) = 0;
  // Offers an unrecognised file: title, no devices, warning CI_ERR_OPEN_READ (4).
  virtual void OfferUnrecognised(std::size_t index);
  CISelectedFiles m_files;

 private:
  // Prepares files from `index` on until one is not skipped; 0 at the end.
  int PrepareFrom(std::size_t index);
  std::size_t m_current = 0;
};

class RASTRA_API CIInputFileMultiSelector : public CIFileListSelector {
 public:
  int Select(HWND parent) override;

 protected:
  bool Prepare(std::size_t index) override;
};

class RASTRA_API CIBatchConvertSelector : public CIFileListSelector {
 public:
  ~CIBatchConvertSelector() override;
  int Select(HWND parent) override;
  CIOutputDevice* GetOutputSelection() const { return m_output; }
  int GetInvertOption() const { return m_options.invert; }
  int GetMirrorOption() const { return m_options.mirror; }
  int GetRotationOption() const { return m_options.rotation; }
  int GetScaleOption() const { return m_options.scale; }
  int GetDespeckleOption() const { return m_options.despeckle; }
  int GetHoleFillingOption() const { return m_options.holeFilling; }
  int GetSpeckleSizeOption() const { return m_options.speckleSize; }
  int GetOverwriteOption() const { return m_options.overwrite; }
  const char* GetTargetDirectory() const { return m_targetFolder.c_str(); }

 protected:
  bool Prepare(std::size_t index) override;
  void OfferUnrecognised(std::size_t index) override;

 private:
  CIImageFormat* m_target = nullptr;
  std::string m_targetFolder;
  CIOutputDevice* m_output = nullptr;
  CIConvertOptions m_options;
};

class RASTRA_API CIBatchPrintSelector : public CIFileListSelector {
 public:
  int Select(HWND parent) override;
  CIOutputDevice* GetOutputSelection() const { return m_output; }
  const char* GetPrinterName() const { return m_printerName; }

 protected:
  bool Prepare(std::size_t index) override;
  void OfferUnrecognised(std::size_t index) override;

 private:
  CXString m_printerName;
  CIOutputDevice* m_output = nullptr;
};

class RASTRA_API CIOutputSelector : public CISelector {
 public:
  // 0 here; the printer selector's answer of its last print dialog.
  virtual int WriteSelectionOnly();
  // The public format number of the chosen file format (0 for a printer).
  virtual int GetFormat();
  void SetFormat(int format) { m_format = format; }
  void EnableWriteSelectionOnly(int enable) { m_writeSelectionOnly = enable; }
  CIOutputDevice* GetSelection() const { return m_output; }

 protected:
  CIOutputDevice* SetDevice(CIOutputDevice* device) { return m_output = device; }
  int m_writeSelectionOnly = 0;

 private:
  CIOutputDevice* m_output = nullptr;
  int m_format = 0;
};

class RASTRA_API CIOutputFileSelector : public CIOutputSelector {
 public:
  // `defaultName` is copied (null: none).
  CIOutputFileSelector(int dataType, const char* defaultName);
  int Select(HWND parent) override;

 private:
  CXString m_defaultName;
};

class RASTRA_API CIPrinterSelector : public CIOutputSelector {
 public:
  CIPrinterSelector(int dataType, bool flag);
  int Select(HWND parent) override;
  int WriteSelectionOnly() override { return m_selectionOnly; }

 private:
  BYTE m_selectionOnly = 0;
  bool m_flag = false;
};

// What confirming the batch print dialog does: runs a printer selector for
// every line data type with `parent` as owner; when it hands out an output
// device, its device name goes to `printerName`, the device is deleted and
// the result is 0 (the file dialog closes). Nonzero keeps the file dialog
// open: no printer was chosen, or the printer made no output device.
RASTRA_API int CIConfirmBatchPrint(HWND parent, CXString* printerName);
