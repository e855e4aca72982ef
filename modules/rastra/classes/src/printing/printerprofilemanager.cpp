// The printer profile slots: built-in models, loading, saving, lookups.
#include "rastra_printerprofilemanager.h"

#include <iterator>

namespace {

#define CI_FREE_SLOT(id) {id, "", "A0", 0, "", "", 0.0, 0.0, 0.0, 0.0, 0, 0}

// The built-in rows: seven printer models and 43 free slots. Every row is
// A0 portrait without margins.
const CIPrinterProfileTemplate kBuiltIn[] = {
    {"STD01", "HP DesignJet 2500C", "A0", 0, "RTL", "HP PJL", 0.0, 0.0, 0.0, 0.0, 600, 1},
    {"STD02", "HP DesignJet 1050C", "A0", 0, "RTL", "HP PJL", 0.0, 0.0, 0.0, 0.0, 600, 1},
    {"STD03", "HP DesignJet 750C", "A0", 0, "RTL", "HP PJL", 0.0, 0.0, 0.0, 0.0, 300, 1},
    {"STD04", "ENCAD NovaJet PRO", "A0", 0, "RTL", "NONE", 0.0, 0.0, 0.0, 0.0, 300, 1},
    {"STD05", "MUTOH RJ-4000", "A0", 0, "RTL", "NONE", 0.0, 0.0, 0.0, 0.0, 720, 1},
    {"STD06", "SELEX SG-950", "A0", 0, "RTL", "NONE", 0.0, 0.0, 0.0, 0.0, 360, 1},
    {"STD07", "XEROX 8830", "A0", 0, "CALS", "Xerox PJL", 0.0, 0.0, 0.0, 0.0, 400, 1},
    CI_FREE_SLOT("STD08"), CI_FREE_SLOT("STD09"), CI_FREE_SLOT("STD10"), CI_FREE_SLOT("STD11"),
    CI_FREE_SLOT("STD12"), CI_FREE_SLOT("STD13"), CI_FREE_SLOT("STD14"), CI_FREE_SLOT("STD15"),
    CI_FREE_SLOT("STD16"), CI_FREE_SLOT("STD17"), CI_FREE_SLOT("STD18"), CI_FREE_SLOT("STD19"),
    CI_FREE_SLOT("STD20"), CI_FREE_SLOT("STD21"), CI_FREE_SLOT("STD22"), CI_FREE_SLOT("STD23"),
    CI_FREE_SLOT("STD24"), CI_FREE_SLOT("STD25"), CI_FREE_SLOT("STD26"), CI_FREE_SLOT("STD27"),
    CI_FREE_SLOT("STD28"), CI_FREE_SLOT("STD29"), CI_FREE_SLOT("STD30"), CI_FREE_SLOT("STD31"),
    CI_FREE_SLOT("STD32"), CI_FREE_SLOT("STD33"), CI_FREE_SLOT("STD34"), CI_FREE_SLOT("STD35"),
    CI_FREE_SLOT("STD36"), CI_FREE_SLOT("STD37"), CI_FREE_SLOT("STD38"), CI_FREE_SLOT("STD39"),
    CI_FREE_SLOT("STD40"), CI_FREE_SLOT("STD41"), CI_FREE_SLOT("STD42"), CI_FREE_SLOT("STD43"),
    CI_FREE_SLOT("STD44"), CI_FREE_SLOT("STD45"), CI_FREE_SLOT("STD46"), CI_FREE_SLOT("STD47"),
    CI_FREE_SLOT("STD48"), CI_FREE_SLOT("STD49"), CI_FREE_SLOT("STD50"),
};

#undef CI_FREE_SLOT

constexpr int kBuiltInCount = static_cast<int>(std::size(kBuiltIn));
static_assert(kBuiltInCount == 50, "fifty slots");

// A row that describes a printer model (rather than a free slot).
bool IsModel(const CIPrinterProfileTemplate& row) { return row.active != 0 && row.title[0] != '\0'; }

// True when `title` is the title of a built-in printer model.
bool IsModelTitle(const CXString& title) {
  for (const CIPrinterProfileTemplate& row : kBuiltIn) {
    if (IsModel(row) && title == row.title) return true;
  }
  return false;
}

}  // namespace

CIPrinterProfileManager::CIPrinterProfileManager(CIPersistentStorage* storage) : m_storage(storage) { Load(); }

CIPrinterProfileManager::~CIPrinterProfileManager() {
  if (m_storage) {
    m_storage->SetSection("PrintOptions");
    m_storage->ChangeSection("PrinterProfiles");
    for (const auto& profile : m_profiles) profile->WriteTo(m_storage);
    m_storage->ChangeSection("..");
  }
}

void CIPrinterProfileManager::Load() {
  if (m_storage) {
    m_storage->SetSection("PrintOptions");
    m_storage->ChangeSection("PrinterProfiles");
  }

  // Every slot from its row, overlaid by what is stored under its Id.
  m_profiles.reserve(kBuiltInCount);
  for (const CIPrinterProfileTemplate& row : kBuiltIn) {
    auto profile = std::make_unique<CIPrinterProfile>(row);
    profile->ReadFrom(m_storage);
    m_profiles.push_back(std::move(profile));
  }

  // Restore the built-in models that no slot holds by title any more. The
  // restored model takes a free slot in place, keeping that slot's Id, so
  // that the list stays one profile per Id: a model appended under the Id
  // of a free slot could later share it with a profile that Add puts into
  // that slot, and only one of the two would survive the next saving.
  for (const CIPrinterProfileTemplate& row : kBuiltIn) {
    if (!IsModel(row)) continue;
    bool held = false;
    for (const auto& profile : m_profiles) {
      if (profile->GetTitle() == row.title) {
        held = true;
        break;
      }
    }
    if (held) continue;
    CIPrinterProfile* slot = FreeSlotForModel();
    if (!slot) continue;  // every slot in use: no room without sharing an Id
    const CXString id = slot->GetId();
    *slot = row;
    slot->SetId(id);
  }

  CXString current("STD50");
  if (m_storage) m_storage->ReadValue("Current", CXString("STD50"), current);
  m_current = FindById(current);
  if (!m_current) m_current = m_profiles.front().get();

  if (m_storage) m_storage->ChangeSection("..");
}

// The first free slot that does not keep the title of a deleted built-in
// model: reusing that one would drop the title that marks the model as
// deleted, and the model would come back at the next loading.
CIPrinterProfile* CIPrinterProfileManager::FreeSlotForModel() const {
  for (const auto& profile : m_profiles) {
    if (!profile->IsActive() && !IsModelTitle(profile->GetTitle())) return profile.get();
  }
  return nullptr;
}

CIPrinterProfile* CIPrinterProfileManager::FindById(const CXString& id) const {
  for (const auto& profile : m_profiles) {
    if (profile->GetId() == id) return profile.get();
  }
  return nullptr;
}

CIPrinterProfile* CIPrinterProfileManager::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_profiles[static_cast<size_t>(index)].get();
}

CIPrinterProfile* CIPrinterProfileManager::Find(const CXString& title) const {
  for (const auto& profile : m_profiles) {
    if (profile->IsActive() && profile->GetTitle() == title) return profile.get();
  }
  return nullptr;
}

void CIPrinterProfileManager::Add(const CIPrinterProfile* profile) {
  if (!profile) return;
  for (const auto& slot : m_profiles) {
    if (!slot->IsActive()) {
      slot->Copy(profile);
      slot->Activate();
      return;
    }
  }
}

bool CIPrinterProfileManager::CanClone() const {
  for (const auto& profile : m_profiles) {
    if (!profile->IsActive()) return true;
  }
  return false;
}

void CIPrinterProfileManager::Delete(const CIPrinterProfile* profile) {
  if (!profile) return;
  if (CIPrinterProfile* slot = FindById(profile->GetId())) slot->DeActivate();
}

void CIPrinterProfileManager::Save(const CIPrinterProfile* profile) {
  if (!profile) return;
  if (CIPrinterProfile* slot = FindById(profile->GetId())) slot->Copy(profile);
}

void CIPrinterProfileManager::ShowProperties() {}

int CIPrinterProfileManager::GetBuiltInCount() { return kBuiltInCount; }

const CIPrinterProfileTemplate* CIPrinterProfileManager::GetBuiltIn(int index) {
  if (index < 0 || index >= kBuiltInCount) return nullptr;
  return &kBuiltIn[index];
}
