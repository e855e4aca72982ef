// The control channel of a printer job: the job-control framing (a header
// before the printer-language data, a trailer after it) that a control
// language writes around one page or one set of pages. The standard output
// device holds two and drives them through the operations below; concrete
// channels supply the operations whose names begin with Dev.
//
// A channel carries its error status, the table of what its language can
// express (CICapDesc; index 0 the resolution) and seven allow flags, all 0
// when made: a feature the language offers is used only when its flag
// allows it. Everything runs on the caller's thread, except that the close
// worker of a SCSI printer job closes the channels of its device (the
// device is not used by anyone else then).
#pragma once

#include "pf/cstring.h"
#include "rastra_capability.h"
#include "rastra_errorstatus.h"
#include "rastra_export.h"

class RASTRA_API CICtrlChannel : public CIErrorStatus {
 public:
  CICtrlChannel();
  CICtrlChannel(const CICtrlChannel&) = delete;
  CICtrlChannel& operator=(const CICtrlChannel&) = delete;
  // The device that owns a channel deletes it through this class; a
  // concrete channel deleted while open writes its trailer first.
  virtual ~CICtrlChannel();

  // A channel framing the pages inside this one, or null.
  virtual CICtrlChannel* CreateSubChannel() = 0;

  // Opens the channel's output on `path` through the sink kind `sink` (the
  // conversion core's CI_SINK_...): DevOpen's result.
  int Open(const CString& path, int sink) { return DevOpen(path, sink); }
  // Writes the trailer and closes: DevClose's result.
  int Close() { return DevClose(); }
  // The sink kind the next open or close uses.
  void SetFileMode(int sink) { DevSetFileMode(sink); }

  // Each passes the value to the language; 1 when the language takes it.
  int SetResolution(int dpi) { return DevSetResolution(dpi); }
  int SetCopies(int copies) { return DevSetCopies(copies); }
  int SetSets(int sets) { return DevSetSets(sets); }
  int SetMediaSource(int source) { return DevSetMediaSource(source); }
  int SetQuality(int quality) { return DevSetQuality(quality); }
  int SetArea(int area) { return DevSetArea(area); }

  // The allow flags.
  void AllowUseOfResolution(int allow) { m_allowResolution = allow; }
  void AllowUseOfCopies(int allow) { m_allowCopies = allow; }
  void AllowUseOfSets(int allow) { m_allowSets = allow; }
  void AllowUseOfMediaSource(int allow) { m_allowMediaSource = allow; }
  void AllowUseOfQuality(int allow) { m_allowQuality = allow; }
  void AllowUseOfArea(int allow) { m_allowArea = allow; }
  void AllowUseOfEncapsulation(int allow) { m_allowEncapsulation = allow; }

  // 1 when the language offers the feature and its use is allowed.
  int CanUseResolution() { return DevCanUseResolution(); }
  int CanUseCopies() { return DevCanUseCopies(); }
  int CanUseSets() { return DevCanUseSets(); }
  int CanUseMediaSource() { return DevCanUseMediaSource(); }
  int CanUseQuality() { return DevCanUseQuality(); }
  int CanUseArea() { return DevCanUseArea(); }
  // 1 when the channel may frame every page of a set inside the framing of
  // the set (its header and trailer nest inside those of the set).
  int CanUseEncapsulation() { return DevCanUseEncapsulation(); }

  // What the language can express. The printer puts a profile's resolution
  // into capability 0 (Set(0, dpi)), which the header then carries.
  CICtrlFmtCapDesc* GetCapabilities() { return &m_caps; }

 protected:
  virtual int DevOpen(const CString& path, int sink) = 0;
  virtual int DevClose() = 0;
  virtual void DevSetFileMode(int sink) = 0;
  virtual int DevSetResolution(int dpi) = 0;
  virtual int DevSetCopies(int copies) = 0;
  virtual int DevSetSets(int sets) = 0;
  virtual int DevSetMediaSource(int source) = 0;
  virtual int DevSetQuality(int quality) = 0;
  virtual int DevSetArea(int area) = 0;
  virtual int DevCanUseResolution() = 0;
  virtual int DevCanUseCopies() = 0;
  virtual int DevCanUseSets() = 0;
  virtual int DevCanUseMediaSource() = 0;
  virtual int DevCanUseQuality() = 0;
  virtual int DevCanUseArea() = 0;
  virtual int DevCanUseEncapsulation() = 0;
  // Opens on `path` with the sink kind set before.
  virtual int DevOpen(const CString& path) = 0;

  int AllowsResolution() const { return m_allowResolution; }
  int AllowsCopies() const { return m_allowCopies; }
  int AllowsSets() const { return m_allowSets; }
  int AllowsMediaSource() const { return m_allowMediaSource; }
  int AllowsQuality() const { return m_allowQuality; }
  int AllowsArea() const { return m_allowArea; }
  int AllowsEncapsulation() const { return m_allowEncapsulation; }

 private:
  CICtrlFmtCapDesc m_caps;
  int m_allowResolution = 0;
  int m_allowCopies = 0;
  int m_allowSets = 0;
  int m_allowMediaSource = 0;
  int m_allowQuality = 0;
  int m_allowArea = 0;
  int m_allowEncapsulation = 0;
};
