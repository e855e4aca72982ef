#pragma once

// The exported handles of the selectors. Each keeps one selector, forwards
// each call to it and deletes it with itself. The devices a selector hands
// out come in new handles that own them (the selector never deletes them):
// the caller deletes each handle once per selection.

#include "pf/ui.h"
#include "rastra_cfinputdevice.h"
#include "rastra_cfoutputdevice.h"
#include "rastra_export.h"

class CIInputFileSelector;
class CIOutputSelector;
class CIBatchConvertSelector;
class CIBatchPrintSelector;
class CISelector;

// The error-status calls every selector handle forwards.
class RASTRA_API CFSelectorStatus {
 public:
  CFSelectorStatus(const CFSelectorStatus&) = delete;
  CFSelectorStatus& operator=(const CFSelectorStatus&) = delete;
  virtual ~CFSelectorStatus();
  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

 protected:
  explicit CFSelectorStatus(CISelector* selector) : m_selector(selector) {}
  CISelector* m_selector;
};

class RASTRA_API CFInputSelector : public CFSelectorStatus {
 public:
  // `selector` is a CIInputFileSelector; the handle owns it.
  explicit CFInputSelector(void* selector);
  int Select(HWND parent);
  // Select with no parent window.
  int tclSelect();
  char* GetSelectionTitle();
  // A new handle that owns the chosen input device (a handle over nothing
  // when there is none).
  CFInputDevice* GetSelection();
};

class RASTRA_API CFOutputSelector : public CFSelectorStatus {
 public:
  // `selector` is a CIOutputSelector (file or printer); the handle owns it.
  explicit CFOutputSelector(void* selector);
  int Select(HWND parent);
  int tclSelect();
  char* GetSelectionTitle();
  // A new handle over the chosen output device; null when there is none
  // (cancelled, or a printer that made no device): every call of a handle
  // goes to its device.
  CFOutputDevice* GetSelection();
  void EnableWriteSelectionOnly(int enable);
  int WriteSelectionOnly();
  int GetFormat();

 private:
  CIOutputSelector* Selector() const;
};

class RASTRA_API CFBatchConvertSelector : public CFSelectorStatus {
 public:
  // `selector` is a CIBatchConvertSelector; the handle owns it.
  explicit CFBatchConvertSelector(void* selector);
  int Select(HWND parent);
  int tclSelect();
  int NextSelection();
  char* GetInputSelectionTitle();
  // Null when the current file has no device, else a new owning handle.
  CFInputDevice* GetInputSelection();
  CFOutputDevice* GetOutputSelection();
  int GetInvertOption();
  int GetMirrorOption();
  // Thousandths of a degree.
  int GetRotationOption();
  // The percentage as a double of the same value.
  double GetScaleOption();
  int GetDespeckleOption();
  int GetHoleFillingOption();
  int GetSpeckleSizeOption();

 private:
  CIBatchConvertSelector* Selector() const;
};

class RASTRA_API CFBatchPrintSelector : public CFSelectorStatus {
 public:
  // `selector` is a CIBatchPrintSelector; the handle owns it.
  explicit CFBatchPrintSelector(void* selector);
  int Select(HWND parent);
  int tclSelect();
  int NextSelection();
  char* GetInputSelectionTitle();
  CFInputDevice* GetInputSelection();
  CFOutputDevice* GetOutputSelection();

 private:
  CIBatchPrintSelector* Selector() const;
};
