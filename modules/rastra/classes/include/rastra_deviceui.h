// The one way by which the devices of the image library reach the user
// interface: the cancel windows, the message pumping while a device reads or
// writes, the quality dialogs, the name of a print-to-file job and the error
// message box.
//
// A process has one such interface. Until the user-interface layer installs
// its own (CISetDeviceUi), a headless one answers: it shows nothing, pumps
// nothing, and every dialog answers Cancel. Tests install a scripted one.
#pragma once

#include <functional>

#include "basekit_objects.h"
#include "pf/win_types.h"
#include "rastra_export.h"

class CIDevice;
class CWnd;

// Dialog templates of the cancel windows.
enum : int {
  CI_CANCEL_PRINTING = 136,  // "Printing...": the default
  CI_CANCEL_READING = 138,   // "Loading...": every input device
  CI_CANCEL_SAVING = 139,    // "Saving...": every output device
};

// The handle of a cancel window made through the interface; null means that
// nothing is shown.
using CICancelWindow = void*;

class RASTRA_API CIDeviceUi {
 public:
  CIDeviceUi() = default;
  CIDeviceUi(const CIDeviceUi&) = delete;
  CIDeviceUi& operator=(const CIDeviceUi&) = delete;
  virtual ~CIDeviceUi();

  // Makes and shows the modeless cancel window of `templateId` (136, 138
  // or 139) on the calling thread; its Cancel button calls
  // device->Cancel(). Returns its handle, or null when nothing is shown.
  virtual CICancelWindow CreateCancelWindow(CIDevice* device, int templateId);
  // Destroys a window made by CreateCancelWindow (null: nothing).
  virtual void DestroyCancelWindow(CICancelWindow window);

  // Removes and dispatches the messages waiting in the calling thread's
  // queue, each offered to `cancelWindow` first (when there is one), until
  // none is left or `cancelled` answers true; the message removed just
  // before that answer is not dispatched.
  virtual void PumpMessages(CICancelWindow cancelWindow, const std::function<bool()>& cancelled);

  // The generic quality dialog, modal over `parent`, starting at *quality
  // with the limits `minimum` and `maximum`. OK: *quality takes the choice
  // and 1 is returned; otherwise 0 and *quality is left alone.
  virtual int RunQualityDialog(int* quality, int minimum, int maximum, CWnd* parent);
  // The quality dialog of the SCSI Xpress printer (it stores its plot mode
  // and resolution itself); the same contract.
  virtual int RunXpressQualityDialog(int* quality, int minimum, int maximum, CWnd* parent);

  // Asks for the file of a print-to-file job ("Printing to file: Save As":
  // the path must exist, overwriting is confirmed). 1 with the chosen path;
  // 0 when cancelled or failed, *extendedError then holds the dialog's
  // extended error code (0 when the user simply cancelled).
  virtual int AskPrintToFileName(CXString* path, DWORD* extendedError);

  // Shows `text` in a message box with an OK button.
  virtual void ShowErrorMessage(const char* text);

  // The cancel window of an output device that closes its job on a worker
  // thread: made and destroyed on that worker, which keeps no message queue
  // of its own; otherwise as CreateCancelWindow.
  virtual CICancelWindow CreateCloseCancelWindow(CIDevice* device, int templateId);
  virtual void DestroyCloseCancelWindow(CICancelWindow window);

  // The options dialog of an image format, modal without a parent: the
  // setup dialog on template `templateId` made for lines of `dataType`,
  // with the library's translator and settings store, reading and writing
  // its stored values itself. `value` (null for every dialog that keeps
  // stored values) is the in-out value of a dialog that keeps none: it
  // starts the dialog and receives the dialog's value however it closed.
  // Returns 1 when the dialog was shown; the headless interface shows
  // nothing, leaves `value` alone and returns 0.
  virtual int RunFormatOptionsDialog(int templateId, int dataType, int* value);

  // The options dialogs of the print formats and the quality dialog of the
  // RTL output device, modal over `parent`: the dialog on `templateId`
  // starts from the `count` integers of `values` (each dialog's values and
  // their order are listed with CIPrintDialogTemplate) and, on OK, writes its
  // choice back into them and returns 1. Cancel returns 0 and leaves
  // `values` alone; the dialogs read and write no settings themselves (the
  // callers do, around the call). The headless interface shows nothing and
  // answers Cancel.
  virtual int RunPrintOptionsDialog(int templateId, int* values, int count, CWnd* parent);
};

// The print dialogs reached through RunPrintOptionsDialog and the integers
// each one is given, in order.
enum CIPrintDialogTemplate : int {
  CI_DLG_RTL_OPTIONS = 150,       // render type, compression
  CI_DLG_VERSATEC_OPTIONS = 152,  // bytes per line, resolution, data format (1 Versatec, 0 raw)
  CI_DLG_LTX_OPTIONS = 153,       // none (the dialog keeps nothing)
  CI_DLG_JDL_OPTIONS = 155,       // model, uncompressed, resolution
  CI_DLG_CALS_PRINT = 157,        // orientation
  CI_DLG_BXLDF_OPTIONS = 176,     // pad pixels
  CI_DLG_RTL_QUALITY = 179,       // resolution, minimum, maximum, quality (0 manual, 1..3)
};

// The interface in use: the installed one, or the headless one.
RASTRA_API CIDeviceUi* CIGetDeviceUi();
// Installs `ui` (not owned; null goes back to the headless one) and returns
// the one it replaces (the headless one gives null). The caller keeps `ui`
// alive while it is installed.
RASTRA_API CIDeviceUi* CISetDeviceUi(CIDeviceUi* ui);
