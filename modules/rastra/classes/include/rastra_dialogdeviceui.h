// CIDialogDeviceUi: the device interface that shows the library's dialogs
// (cancel windows 136/138/139, quality dialogs, the print-to-file name, the format and print format
// option dialogs, the error box) on the window layer.
//
// Installation: nothing installs it behind a host's back. A host with a user
// interface calls rastra_InstallDialogDeviceUi() once after its application
// object exists (it installs one process-wide instance through
// CISetDeviceUi); command-line hosts and tests keep the headless interface
// or install one of their own. Tests script the dialogs by deriving from
// this class and overriding DialogShown.
#pragma once

#include "rastra_deviceui.h"

class CDialog;

class RASTRA_API CIDialogDeviceUi : public CIDeviceUi {
 public:
  CICancelWindow CreateCancelWindow(CIDevice* device, int templateId) override;
  void DestroyCancelWindow(CICancelWindow window) override;
  void PumpMessages(CICancelWindow cancelWindow, const std::function<bool()>& cancelled) override;
  int RunQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) override;
  int RunXpressQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) override;
  // The layer's save-as dialog; the buffer holds the longest path the system
  // allows, so a long choice is never cut (one too long for it fails with
  // FNERR_BUFFERTOOSMALL).
  int AskPrintToFileName(CXString* path, DWORD* extendedError) override;
  void ShowErrorMessage(const char* text) override;
  int RunFormatOptionsDialog(int templateId, int dataType, int* value) override;
  int RunPrintOptionsDialog(int templateId, int* values, int count, CWnd* parent) override;

  // Called with every dialog this interface shows, once it is initialised
  // (modal dialogs inside their modal run); empty here.
  virtual void DialogShown(CWnd* dialog, int templateId);
};

// The title of the print-to-file save dialog.
inline constexpr const char* kCIPrintToFileTitle = "Printing to file: Save As";

// Installs the process's dialog interface (made once) and returns it.
RASTRA_API CIDialogDeviceUi* rastra_InstallDialogDeviceUi();
