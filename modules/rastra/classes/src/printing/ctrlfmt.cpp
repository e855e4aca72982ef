// Control formats and their manager.
#include "rastra_ctrlfmt.h"

#include <algorithm>

#include "rastra_persistentstorage.h"
#include "rastra_stdctrlchannel.h"

CICtrlFmt::CICtrlFmt(const CXString& title) : m_title(title) {}

CICtrlFmt::~CICtrlFmt() = default;

// The language goes into the zeroed options before ci_ctrl_defaults receives them, and the groups
// are read only after that call. A capability is added only for a group marked supported, so a
// language with neither group gets none here.
CIStdCtrlFmt::CIStdCtrlFmt(const CXString& title, int language)
    : CICtrlFmt(title), m_language(language), m_options{} {
  m_options.language = language;
  ci_ctrl_defaults(&m_options);
  const ci_ctrl_group& resolution = m_options.resolution;
  if (resolution.supported)
    m_caps.AddCap(CICapDesc::kResolution, resolution.minimum, resolution.maximum, resolution.value);
  const ci_ctrl_group& quality = m_options.quality;
  if (quality.supported) m_caps.AddCap(CICapDesc::kQuality, quality.minimum, quality.maximum, quality.value);
}

CIStdCtrlFmt::~CIStdCtrlFmt() = default;

// Makes a new channel on each call, set up from seven switches stored under ControlFormat and this
// format's title, below the section the storage stands in. A null storage gives a null channel.
CICtrlChannel* CIStdCtrlFmt::CreateChannel(CIPersistentStorage* storage) {
  if (!storage) return nullptr;
  struct Use {
    const char* key;
    int defaultValue;
    int value;
  } uses[] = {
      {"UseIfAvailableResolution", 1, 0},  {"UseIfAvailableCopies", 0, 0},  {"UseIfAvailableSets", 0, 0},
      {"UseIfAvailableMediaSource", 1, 0}, {"UseIfAvailableQuality", 1, 0}, {"UseIfAvailableArea", 1, 0},
      {"UseIfAvailableEncapsulation", 0, 0},
  };
  storage->ChangeSection("ControlFormat");
  storage->ChangeSection(GetTitle());
  for (Use& use : uses) {
    // The default goes in first, so the switch has a defined value before the read.
    use.value = use.defaultValue;
    storage->ReadValue(use.key, use.defaultValue, use.value);
  }
  // Two steps down are matched by two steps up. CIPrinter calls this method twice in a row and
  // relies on finding the same section the second time.
  storage->ChangeSection("..");
  storage->ChangeSection("..");

  CIStdCtrlChannel* channel = m_language == 1 ? new CIPJLControlChannel() : new CIStdCtrlChannel(m_language);
  // The indexes follow the row order of uses[], so a row put in the middle shifts every switch
  // after it. uses[3], for example, is the media source, which is on by default.
  channel->AllowUseOfResolution(uses[0].value);
  channel->AllowUseOfCopies(uses[1].value);
  channel->AllowUseOfSets(uses[2].value);
  channel->AllowUseOfMediaSource(uses[3].value);
  channel->AllowUseOfQuality(uses[4].value);
  channel->AllowUseOfArea(uses[5].value);
  channel->AllowUseOfEncapsulation(uses[6].value);
  return channel;
}

CICtrlFmtMgr::CICtrlFmtMgr() : m_container(new CICtrlFmtContainer) {}

// The manager owns the formats handed to Add, so a caller must not delete them.
CICtrlFmtMgr::~CICtrlFmtMgr() {
  for (CICtrlFmt* format : *m_container) delete format;
  delete m_container;
}

// The check compares pointers, which keeps the destructor from deleting one format twice. Two
// different formats with the same title are both kept, and Find then returns the one added first.
void CICtrlFmtMgr::Add(CICtrlFmt* format) {
  if (!format || std::find(m_container->begin(), m_container->end(), format) != m_container->end()) return;
  m_container->push_back(format);
}

CICtrlFmt* CICtrlFmtMgr::Find(const CXString& title) const {
  for (CICtrlFmt* format : *m_container)
    if (format->GetTitle() == title) return format;
  return nullptr;
}
