// Control formats: the printer control languages that a printer profile
// names by title ("NONE", "HP PJL", "Calcomp CDCL", "Xerox PJL"). A control
// format describes what its language can express (a capability table) and
// makes the control channels that write the language's job-control texts
// around a printer job.
//
// The manager keeps the formats in the order they were added and owns them;
// the application object keeps one, filled at start-up.
#pragma once

#include <vector>

#include "basekit_objects.h"
#include "rastra_capability.h"
#include "rastra_ci.h"
#include "rastra_export.h"

class CICtrlChannel;
class CIPersistentStorage;

class RASTRA_API CICtrlFmt {
 public:
  // An empty capability table and the title.
  explicit CICtrlFmt(const CXString& title);
  CICtrlFmt(const CICtrlFmt&) = delete;
  CICtrlFmt& operator=(const CICtrlFmt&) = delete;
  // The manager deletes its formats through this class.
  virtual ~CICtrlFmt();

  CXString GetTitle() const { return m_title; }

  // A new channel of this language with the uses that the settings below the
  // storage's current section allow; the caller owns it.
  virtual CICtrlChannel* CreateChannel(CIPersistentStorage* storage) = 0;

  // What the language can express (index 0 the resolution).
  CICtrlFmtCapDesc* GetCapabilities() { return &m_caps; }
  const CICtrlFmtCapDesc* GetCapabilities() const { return &m_caps; }

 protected:
  CICtrlFmtCapDesc m_caps;

 private:
  CXString m_title;
};

// A control format of one of the conversion core's job-control languages
// (0 none, 1 HP PJL, 2 Calcomp device control, 4 Xerox PJL).
//
// CreateChannel reads, below "ControlFormat" \ <title> of the storage's
// current section (the printer calls it in the profile's section), the
// integer keys that allow the channel's uses; the current section is the
// same afterwards:
//   "UseIfAvailableResolution"     1      "UseIfAvailableQuality"        1
//   "UseIfAvailableCopies"         0      "UseIfAvailableArea"           1
//   "UseIfAvailableSets"           0      "UseIfAvailableEncapsulation"  0
//   "UseIfAvailableMediaSource"    1
// A feature the language offers is used only when its key allows it.
class RASTRA_API CIStdCtrlFmt : public CICtrlFmt {
 public:
  // The language's defaults (ci_ctrl_defaults); capability 0 from the
  // resolution group and capability 6 from the quality group, each when the
  // language offers the group.
  CIStdCtrlFmt(const CXString& title, int language);
  ~CIStdCtrlFmt() override;

  // A CIStdCtrlChannel (a CIPJLControlChannel for language 1); null without
  // a storage.
  CICtrlChannel* CreateChannel(CIPersistentStorage* storage) override;

  int GetLanguage() const { return m_language; }
  // The language's default job-control record.
  const ci_ctrl_options& GetOptions() const { return m_options; }

 private:
  int m_language;
  ci_ctrl_options m_options;
};

// The formats of a manager, in the order they were added.
class CICtrlFmtContainer : public std::vector<CICtrlFmt*> {};

class RASTRA_API CICtrlFmtMgr {
 public:
  CICtrlFmtMgr();
  CICtrlFmtMgr(const CICtrlFmtMgr&) = delete;
  CICtrlFmtMgr& operator=(const CICtrlFmtMgr&) = delete;
  // Deletes every format, then the container.
  ~CICtrlFmtMgr();

  // Appends the format and takes ownership; a null format, or one held
  // already, is not added again.
  void Add(CICtrlFmt* format);
  // The first format whose title equals `title` exactly (case matters);
  // null when there is none.
  CICtrlFmt* Find(const CXString& title) const;
  // The formats themselves, for listing their titles; they stay the
  // manager's.
  CICtrlFmtContainer* GetContainer() const { return m_container; }

 private:
  CICtrlFmtContainer* m_container;
};
