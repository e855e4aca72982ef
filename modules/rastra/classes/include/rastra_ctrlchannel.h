// The control channel of a printer job: the job-control framing (a header
// before the printer-language data, a trailer after it) that a control
// language writes around one page or one set of pages. The standard output
// device holds two and drives them through the operations below; concrete
// channels supply the operations whose names begin with Dev.
//
// A channel carries its error status. Everything runs on the caller's
// thread, except that the close worker of a SCSI printer job closes the
// channels of its device (the device is not used by anyone else then).
#pragma once

#include "pf/cstring.h"
#include "rastra_errorstatus.h"
#include "rastra_export.h"

class RASTRA_API CICtrlChannel : public CIErrorStatus {
 public:
  CICtrlChannel();
  CICtrlChannel(const CICtrlChannel&) = delete;
  CICtrlChannel& operator=(const CICtrlChannel&) = delete;
  // The device that owns a channel deletes it through this class.
  virtual ~CICtrlChannel();

  // Opens the channel's output on `path` through the sink kind `sink` (the
  // conversion core's CI_SINK_...): DevOpen's result.
  int Open(const CString& path, int sink) { return DevOpen(path, sink); }
  // Writes the trailer and closes: DevClose's result.
  int Close() { return DevClose(); }
  // The sink kind the next open or close uses.
  void SetFileMode(int sink) { DevSetFileMode(sink); }
  // Each passes the value to the language; 1 when the language takes it.
  int SetQuality(int quality) { return DevSetQuality(quality); }
  int SetCopies(int copies) { return DevSetCopies(copies); }
  int SetSets(int sets) { return DevSetSets(sets); }
  // 1 when the language offers the feature and its use is allowed.
  int CanUseCopies() { return DevCanUseCopies(); }
  int CanUseSets() { return DevCanUseSets(); }
  // 1 when the channel may frame every page of a set inside the framing of
  // the set (its header and trailer nest inside those of the set).
  int CanUseEncapsulation() { return DevCanUseEncapsulation(); }

 protected:
  virtual int DevOpen(const CString& path, int sink) = 0;
  virtual int DevClose() = 0;
  virtual void DevSetFileMode(int sink) = 0;
  virtual int DevSetCopies(int copies) = 0;
  virtual int DevSetSets(int sets) = 0;
  virtual int DevSetQuality(int quality) = 0;
  virtual int DevCanUseCopies() = 0;
  virtual int DevCanUseSets() = 0;
  virtual int DevCanUseEncapsulation() = 0;
};
