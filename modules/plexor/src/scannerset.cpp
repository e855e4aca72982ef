// The scanner set: the walk over the SCSI scanners and the model of each.
#include "plexor_scannerset.h"

#include "modelcore.h"
#include "scsilink.h"

int OpenScsilinkLib() { return scanOpenLib(); }

int CloseScsilinkLib() { return scanCloseLib(); }

namespace {

// The model class of a scanner, from the attributes it reported; false for
// a scanner the library does not drive.
bool ModelOf(const CSBasicScanner& scanner, PlexorModel* model) {
  const bool colour = scanner.GetAttribute(naColorSupport) != 0;
  const bool fast = (scanner.GetAttribute(naDSPModes) & 2) != 0;
  switch (scanner.GetAttribute(naGeneration)) {
    case 3:
      if (scanner.GetAttribute(naType) != 2) return false;
      *model = PlexorModel::Acs;
      return true;
    case 4:
      *model = colour ? (fast ? PlexorModel::ColorFast4G : PlexorModel::Color4G)
                      : (fast ? PlexorModel::BWFast4G : PlexorModel::BW4G);
      return true;
    case 5:
      *model = PlexorModel::Ferrox;
      return true;
    default:
      return false;
  }
}

}  // namespace

CSScannerSet::CSScannerSet(int rescan) {
  if (rescan != 0) scanRescanScsiBus();
  m_libraryOpened = OpenScsilinkLib() == 0 ? 1 : 0;
  InitSet();
}

CSScannerSet::~CSScannerSet() {
  for (int i = 0; i < m_length; ++i) {
    m_scanners[i]->CloseScanner();
    m_scanners[i]->SetCallback(nullptr);
    delete m_scanners[i];
    m_scanners[i] = nullptr;
  }
  if (m_libraryOpened) CloseScsilinkLib();
}

CSScannerInterface* CSScannerSet::GetScannerInterface(int index) const {
  return index >= 0 && index < m_length ? m_scanners[index] : nullptr;
}

void CSScannerSet::InitSet() {
  m_length = 0;
  m_hasRealScanner = 0;
  if (m_libraryOpened) {
    int handle = 0, isOpen = 0;
    for (int first = 1; scanGetNextScanner(&handle, &isOpen, first) == 0; first = 0)
      if (isOpen == 0) AddScanner(handle);
  }
  m_hasRealScanner = m_length != 0 ? 1 : 0;
  if (m_length == 0) Add(CreatePlexorModel(PlexorModel::ColorFast4G, CSBasicScanner::kSimulatedDevice));
}

void CSScannerSet::AddScanner(int handle) {
  // A scsilink handle, 0 included, is a real device here.
  CSScannerInterface* model = nullptr;
  {
    CSBasicScanner probe(handle);
    if (probe.OpenScanner() != 0) return;
    PlexorModel kind;
    if (ModelOf(probe, &kind)) model = CreatePlexorModel(kind, handle);
    probe.CloseScanner();
  }
  if (model) Add(model);
}

void CSScannerSet::Add(CSScannerInterface* scanner) {
  if (!scanner) return;
  scanner->OpenScanner();
  if (scanner->GetAttribute(naType) == 2) scanner->SetPaperLoadCentered(1);
  scanner->CloseScanner();
  if (m_length >= kMaxScanners) {
    // The set keeps four; a scanner beyond them is not left running.
    delete scanner;
    return;
  }
  m_scanners[m_length++] = scanner;
}
