// The application lock and the program's document server.
#include <atomic>
#include <string>

#include "pf/afxdisp.h"
#include "pf/registry.h"
#include "pf/system_info.h"

namespace {

// Counts application locks and gives the documents of one connected template a dispatch object for
// outside callers. ConnectTemplate installs a DocumentLink with COleDocument, whose reports of
// created and closed documents arrive at Serve and Release. Between the two, m_served holds one
// reference per served document, and GetDocumentDispatch hands out further ones. Disconnect undoes
// all this and runs on reconnection and destruction. UpdateRegistry needs a connected template,
// since the names it writes come from there.
std::atomic<LONG> g_appLocks{0};
// Shared by the whole program, not kept per server. An object that a client still holds after its
// document closed goes on counting.
std::atomic<LONG> g_serverObjects{0};

// The document object: dispatch with an empty table.
class DocumentObject final : public PfDispatchObject {
 public:
  DocumentObject() { ++g_serverObjects; }

 protected:
  ~DocumentObject() override { --g_serverObjects; }
  const PfDispTable& DispTable() const override { return m_table; }

 private:
  PfDispTable m_table;
};

bool SetDefault(const std::string& path, const std::string& value, const char* name = nullptr) {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return false;
  // The size includes the terminating zero, as REG_SZ data should. A null name sets the key's
  // default value.
  const LSTATUS status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace

void PfOleAppLock(BOOL lock) {
  if (lock)
    ++g_appLocks;
  else if (g_appLocks > 0)
    --g_appLocks;
}
LONG PfOleAppLockCount() { return g_appLocks; }

// The server's face towards the frame layer: told of every COleDocument
// created and closed.
class COleTemplateServer::DocumentLink final : public PfOleDocumentServer {
 public:
  explicit DocumentLink(COleTemplateServer* server) : m_server(server) {}
  void DocumentCreated(COleDocument* document) override { m_server->Serve(document); }
  void DocumentClosed(COleDocument* document) override { m_server->Release(document); }

 private:
  // A plain back pointer: the server owns the link through m_link and destroys it in Disconnect.
  COleTemplateServer* m_server;
};

COleTemplateServer::COleTemplateServer() = default;
COleTemplateServer::~COleTemplateServer() { Disconnect(); }

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, IPfOleDocTemplate* docTemplate, BOOL) {
  // Connecting again first releases the objects served for the earlier template. A null template
  // therefore just disconnects, and CreateInstance then refuses.
  Disconnect();
  m_clsid = clsid;
  m_template = docTemplate;
  if (m_template) {
    m_link = std::make_unique<DocumentLink>(this);
    COleDocument::SetServer(m_link.get());
  }
}

void COleTemplateServer::Disconnect() {
  // Another server may have been installed since, and that one must stay. The check comes before
  // the reset, so COleDocument is not left with a pointer to a destroyed link.
  if (m_link && COleDocument::GetServer() == m_link.get()) COleDocument::SetServer(nullptr);
  m_link.reset();
  for (auto& [document, object] : m_served) object->Release();
  m_served.clear();
}

void COleTemplateServer::Serve(COleDocument* document) {
  if (!document || !m_template) return;
  // A document deleted without closing leaves its entry; a new one at the
  // same address gets an object of its own.
  Release(document);
  // Only documents of the connected template: the program's template is both
  // a frame-layer template and the interface the server was given.
  auto* docTemplate = dynamic_cast<IPfOleDocTemplate*>(document->GetDocTemplate());
  // A template without the interface gives null here and is turned away too, since m_template is
  // known not to be null.
  if (docTemplate != m_template) return;
  IDispatch* object = nullptr;
  if (FAILED(CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&object))) || !object) return;
  // The map takes over the reference from CreateInstance. A document for which that failed has no
  // entry, and GetDocumentDispatch answers E_FAIL for it.
  m_served[document] = object;
}

void COleTemplateServer::Release(COleDocument* document) {
  const auto found = m_served.find(document);
  if (found == m_served.end()) return;
  IDispatch* object = found->second;
  // Removed before the release, so that code run by the object's destruction finds no entry for
  // the document.
  m_served.erase(found);
  object->Release();
}

HRESULT COleTemplateServer::GetDocumentDispatch(const COleDocument* document, IDispatch** dispatch) const {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  const auto found = m_served.find(document);
  if (found == m_served.end()) return E_FAIL;
  // The caller gets a reference of its own and may keep the object after the document is closed.
  found->second->AddRef();
  *dispatch = found->second;
  return S_OK;
}

BOOL COleTemplateServer::UpdateRegistry() {
  if (!m_template || m_clsid == GUID_NULL) return FALSE;
  const std::string progId = static_cast<const char*>(m_template->OleProgId());
  const std::string typeName = static_cast<const char*>(m_template->OleTypeName());
  if (progId.empty()) return FALSE;
  char path[4096] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path too long for the buffer is reported with the buffer's size, so a cut-off path is not
  // registered.
  if (length == 0 || length >= sizeof path) return FALSE;
  const std::string clsidText = PfGuidToString(m_clsid);
  const std::string classKey = "CLSID\\" + clsidText;
  bool ok = SetDefault(classKey, typeName);
  // The write stands to the left of "&& ok" so that it runs even after an earlier one failed; the
  // result still reports that failure.
  ok = SetDefault(classKey + "\\ProgID", progId) && ok;
  ok = SetDefault(classKey + "\\LocalServer32", path) && ok;
  ok = SetDefault(progId, typeName) && ok;
  ok = SetDefault(progId + "\\CLSID", clsidText) && ok;
  return ok ? TRUE : FALSE;
}

HRESULT COleTemplateServer::CreateInstance(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!m_template) return CLASS_E_CLASSNOTAVAILABLE;
  const HRESULT thread = PfComCheckThread();
  if (FAILED(thread)) return thread;
  DocumentObject* document = new DocumentObject;
  document->AddRef();
  const HRESULT hr = document->QueryInterface(riid, object);
  // Drops the local reference. If QueryInterface failed, it was the only one and the object goes
  // away here.
  document->Release();
  return hr;
}

LONG COleTemplateServer::ObjectCount() const { return g_serverObjects; }
