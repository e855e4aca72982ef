#include "scanner_list_entry.h"

CScannerEntry::CScannerEntry(CSScannerInterface* scanner) : m_pScanner(scanner) {}

CScannerEntry::~CScannerEntry() {
  delete m_pBWThreshold;
  delete m_pBWAdaptive;
  delete m_pBWAdaptiveBS;
  delete m_pBWAdaptiveGray;
  delete m_pBWAdaptivePhoto;
  delete m_pGraytone;
  delete m_pRGB;
  delete m_pRGBIndexed;
}

void CScannerEntry::Prepare() {
  m_pScanner->Initialize();
  if (m_bOptionSetsCreated) return;
  CreateOptionSets();
  m_bOptionSetsCreated = TRUE;
}

// The library hands out each set with the scanner's current limits and
// defaults; the order is the one the option pages were laid out in.
void CScannerEntry::CreateOptionSets() {
  m_pScanner->CreateOptionSet(&m_pBWThreshold);
  m_pScanner->CreateOptionSet(&m_pGraytone);
  m_pScanner->CreateOptionSet(&m_pRGB);
  m_pScanner->CreateOptionSet(&m_pRGBIndexed);
  m_pScanner->CreateOptionSet(&m_pBWAdaptiveBS);
  m_pScanner->CreateOptionSet(&m_pBWAdaptive);
  m_pScanner->CreateOptionSet(&m_pBWAdaptiveGray);
  m_pScanner->CreateOptionSet(&m_pBWAdaptivePhoto);
}
