#include "rastra_app.h"

#include <cstdlib>

#include "rastra_ctrlfmt.h"
#include "rastra_globalstorage.h"
#include "rastra_imageformatregistry.h"
#include "rastra_inistorage.h"
#include "rastra_printerprofilemanager.h"
#include "rastra_printformatregistry.h"
#include "startup/app_initialization.h"
#include "startup/startup_formats.h"

namespace {

// Whether rastra_Initialize has run.
bool g_initialized = false;
// The settings store's main section before rastra_Initialize moved it.
CString g_mainSectionBefore;

}  // namespace

CRastraApp::CRastraApp() : m_storage(rastra_GetGlobalStorage()) { InitInstance(); }

CRastraApp::~CRastraApp() { ExitInstance(); }

int CRastraApp::InitInstance() {
  const bool withDebug = std::getenv("QIV_DEBUG_FORMAT") != nullptr;
  auto registry = std::make_unique<CIImageFormatRegistry>();
  rastra_AddImageFormats(*registry, withDebug);
  m_imageFormats = std::move(registry);
  auto* printFormats = new CIPrinterFormatRegistry;
  rastra_AddPrintFormats(*printFormats, withDebug);
  delete m_printFormats;
  m_printFormats = printFormats;
  return 1;
}

int CRastraApp::ExitInstance() {
  // The profile manager saves its profiles through the store, which
  // outlives the application object.
  delete m_profiles;
  m_profiles = nullptr;
  m_imageFormats.reset();
  delete m_printFormats;
  m_printFormats = nullptr;
  delete m_ctrlFormats;
  m_ctrlFormats = nullptr;
  return 0;
}

CRastraApp* rastra_GetApp() {
  // Made on first use, and at the latest when the library is loaded (below);
  // the settings store is made first, so it is destroyed after it.
  static CRastraApp app;
  return &app;
}

namespace {

// Makes the application object when the library is loaded.
[[maybe_unused]] const CRastraApp* const g_loaded = rastra_GetApp();

}  // namespace

void rastra_Initialize(const char* mainSection) {
  if (g_initialized) return;
  CIIniStorage* storage = rastra_GetApp()->GetStorage();
  g_mainSectionBefore = storage->GetIni()->GetMainSection();
  storage->SetMainSection(CXString(mainSection ? mainSection : ""));
  storage->SetModuleSection("rastra");
  CRastraApp* app = rastra_GetApp();
  app->m_profiles = new CIPrinterProfileManager(storage);
  auto* controls = new CICtrlFmtMgr;
  controls->Add(new CIStdCtrlFmt("NONE", 0));
  controls->Add(new CIStdCtrlFmt("HP PJL", 1));
  controls->Add(new CIStdCtrlFmt("Calcomp CDCL", 2));
  controls->Add(new CIStdCtrlFmt("Xerox PJL", 4));
  app->m_ctrlFormats = controls;
  g_initialized = true;
}

void rastra_startup::Uninitialize() {
  if (!g_initialized) return;
  CRastraApp* app = rastra_GetApp();
  app->ExitInstance();
  app->InitInstance();
  app->GetStorage()->GetIni()->SetMainSection(g_mainSectionBefore);
  g_initialized = false;
}
