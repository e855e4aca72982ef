// Choosing the output of a scan by its destination: a file the operator
// picks (36), the viewer's file (37) or a printer the operator picks (38).
#pragma once

#include <string>

#include "pf/win_types.h"
#include "pf/ui.h"

class CFOutputDevice;

// What choosing the output needs of the control.
class CScanDestinationOwner {
 public:
  virtual ~CScanDestinationOwner() = default;
  // The window the selectors' dialogs belong to.
  virtual HWND GetDialogParent() = 0;
  // The stored "Last scan file" when "Default scan file" is on, else empty.
  virtual std::string GetProposedScanFile() = 0;
  virtual void SetLastScanFile(const std::string& name) = 0;
  // The text of a string with its "%s" filled.
  virtual std::string FormatText(int stringId, const std::string& argument) = 0;
  // A warning box with OK and Cancel.
  virtual void ShowWarning(const std::string& text) = 0;
  // The device becomes the output device (an old one released first, the
  // finished callback set) and the name the output file name; the
  // file-name-valid flag is cleared.
  virtual void TakeOutputDevice(CFOutputDevice* device, const std::string& name) = 0;
  // Fired for a file or printer the operator chose, once it is the output.
  virtual void FireFilenameChanged() = 0;
};

class CScanDestinationSelector {
 public:
  explicit CScanDestinationSelector(CScanDestinationOwner& owner) : m_owner(owner) {}

  // 1 when the output of the destination is ready, 0 when the operator
  // cancelled, it failed or the destination is unknown.
  int Select(int destination, int dataType);

 private:
  int SelectViewerFile(int dataType);
  int SelectBySelector(int destination, int dataType);

  CScanDestinationOwner& m_owner;
};
