// Documents, views and document templates.
#include <algorithm>

#include "afx_internal.h"
#include "pf/afxframe.h"

namespace {

// A list position is the 1-based index of the next element.
POSITION ToPosition(size_t next) { return reinterpret_cast<POSITION>(next); }
// A null position converts to 0, an index no element has, so the two walkers below treat 0 as the
// end of the list.
size_t FromPosition(POSITION position) { return reinterpret_cast<size_t>(position); }

}  // namespace

// ---------------------------------------------------------------------------
// CDocument

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views still shown lose their document.
  for (CView* view : m_views) view->m_pDocument = nullptr;
  // In a CMultiDocTemplate this also takes the document off m_docs. The pointer is null here when
  // that template is itself deleting its documents.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)

void CDocument::SetTitle(LPCSTR title) {
  m_strTitle = title ? title : "";
  // The frames that show the document show its title.
  for (CView* view : m_views) {
    if (CFrameWnd* frame = view->GetParentFrame()) {
      frame->OnUpdateFrameTitle(TRUE);
      // A child frame's outer frame may show the document name in its own caption, so both are
      // refreshed.
      if (CFrameWnd* top = frame->GetTopLevelFrame(); top && top != frame) top->OnUpdateFrameTitle(TRUE);
    }
  }
}

void CDocument::SetPathName(LPCSTR path, BOOL addToMru) {
  m_strPathName = path ? path : "";
  if (m_strTitle.IsEmpty() && path) {
    CString name = m_strPathName;
    // ReverseFind gives -1 for a missing separator, so the larger result is the last separator of
    // either kind. For "/tmp/a.txt" that is 4, and Mid(5) gives "a.txt"; a bare "a.txt" gives -1
    // and is used whole.
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    SetTitle(slash >= 0 ? static_cast<LPCSTR>(name.Mid(slash + 1)) : path);
  }
  if (addToMru && path && *path) {
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
  }
}

BOOL CDocument::IsModified() { return m_bModified; }

void CDocument::SetModifiedFlag(BOOL modified) { m_bModified = modified; }

void CDocument::AddView(CView* view) {
  // A view is listed at most once, which lets RemoveView erase a single entry.
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  m_views.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
  // Keep this call last: when the list is now empty and m_bAutoDelete is set, it ends in
  // OnCloseDocument, which deletes this document.
  OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_views.empty() ? nullptr : ToPosition(1); }

CView* CDocument::GetNextView(POSITION& position) const {
  const size_t index = FromPosition(position);
  if (index == 0 || index > m_views.size()) {
    position = nullptr;
    return nullptr;
  }
  // With three views, position 1 returns m_views[0] and moves on to 2; position 3 returns
  // m_views[2] and becomes null, which ends the caller's loop.
  position = index < m_views.size() ? ToPosition(index + 1) : nullptr;
  return m_views[index - 1];
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // The loop runs over a copy because an OnUpdate that changes m_views would invalidate its
  // iterators. A null sender updates every view in the copy.
  const std::vector<CView*> views = m_views;
  for (CView* view : views) {
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
  }
}

void CDocument::OnChangedViewList() {
  // The last view gone closes a document that deletes itself.
  if (m_views.empty() && m_bAutoDelete) OnCloseDocument();
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  // The path is cleared but the title stays, because OpenDocumentFile sets the default title
  // before it calls this.
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
  DeleteContents();
  SetModifiedFlag(FALSE);
  (void)path;
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR) {
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Closing the frames removes the views; the document must not delete
  // itself on the way.
  const BOOL autoDelete = m_bAutoDelete;
  // With the flag still set, removing the last view would enter OnCloseDocument again through
  // OnChangedViewList and delete the document inside the loop below.
  m_bAutoDelete = FALSE;
  // The front is read afresh on each pass because destroying one frame can remove several views.
  // Each pass takes at least the front view off the list, so the loop ends.
  while (!m_views.empty()) {
    CView* view = m_views.front();
    CFrameWnd* frame = view->GetParentFrame();
    if (frame && frame->m_hWnd) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else if (view->m_hWnd) {
      view->DestroyWindow();
    }
    // A view that outlived its frame's destruction is let go.
    if (!m_views.empty() && m_views.front() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // Nothing may touch a member after this. A document without the flag survives its closing and
  // stays with its owner.
  if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString prompt = CString("Save changes to ") + (m_strTitle.IsEmpty() ? CString("Untitled") : m_strTitle) + "?";
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    // The result of the save is the answer, so a failed save stops the close just as Cancel does.
    // No falls to the default and lets the changes go.
    case IDYES: return OnSaveDocument(m_strPathName);
    default: return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  // Another frame still shows the document: this one may go.
  for (CView* view : m_views) {
    if (view->GetParentFrame() != frame) return TRUE;
  }
  // Reached when no view sits in another frame, which includes a document without views.
  return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
  // The template is the last stop of the route that runs from the view through its document.
  return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(id, code, extra, info) : FALSE;
}

// ---------------------------------------------------------------------------
// COleDocument

namespace {
// One server is shared by all COleDocument objects and is not owned here. While it is null,
// documents are created and closed without notice.
PfOleDocumentServer* g_oleServer = nullptr;
}  // namespace

COleDocument::COleDocument() = default;
COleDocument::~COleDocument() = default;

IMPLEMENT_DYNCREATE(COleDocument, CDocument)

void COleDocument::SetServer(PfOleDocumentServer* server) { g_oleServer = server; }
PfOleDocumentServer* COleDocument::GetServer() { return g_oleServer; }

BOOL COleDocument::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  if (g_oleServer) g_oleServer->DocumentCreated(this);
  return TRUE;
}

void COleDocument::OnCloseDocument() {
  // The server is told first because the base call may delete this document.
  if (g_oleServer) g_oleServer->DocumentClosed(this);
  CDocument::OnCloseDocument();
}

// ---------------------------------------------------------------------------
// CView

CView::CView() {
  // CFrameWnd::InitialUpdateFrame sends this message to all descendants, so the entry lets a frame
  // start its views without knowing their classes.
  AddEntry({EntryKind::Message, WM_INITIALUPDATE, WM_INITIALUPDATE, 0, [this](const Call&) {
              OnInitialUpdate();
              return TRUE;
            }});
}

CView::~CView() {
  // The document must not keep a pointer to a dead view. If this was its last view, an auto-delete
  // document closes and deletes itself during this call.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

IMPLEMENT_DYNAMIC(CView, CWnd)

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!CWnd::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_CLIPSIBLINGS;
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCTA cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // This is the context that CFrameWnd::CreateView handed to CreateEx. A view created without one
  // starts with no document.
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // The frame must drop its pointer here, since the view is deleted once its window is gone. FALSE
  // skips the OnActivateView notice to a view that is going away.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) {
    frame->SetActiveView(nullptr, FALSE);
  }
  CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
  // Views are made from their class on the heap and go with their window.
  delete this;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
  // Focus moves only on activation and only while the top-level frame is the active window, so a
  // view activated in a background frame does not pull the focus to it.
  if (activate && activateView == this && m_hWnd) {
    // The active view takes the focus when its frame is in front.
    CFrameWnd* top = GetTopLevelFrame();
    if (top && ::GetActiveWindow() == top->m_hWnd) ::SetFocus(m_hWnd);
  }
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

int CView::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) {
  const int result = CWnd::OnMouseActivate(topParent, hitTest, message);
  // A window that refuses activation on a click also leaves the active view and the MDI child as
  // they are.
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  // A click makes the view the active one of its frame (and its frame the
  // active child of an MDI frame).
  if (CFrameWnd* frame = GetParentFrame()) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) child->MDIActivate();
    frame->SetActiveView(this);
  }
  return result;
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  return m_pDocument ? m_pDocument->OnCmdMsg(id, code, extra, info) : FALSE;
}

// ---------------------------------------------------------------------------
// Document templates

CDocTemplate::CDocTemplate(UINT id, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(id), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
  // The menu and the accelerator table are looked up separately, so either may come from another
  // module or be absent.
  if (PfFrameMenuAccess* access = PfGetFrameMenuAccess()) {
    if (HINSTANCE module = AfxFindResourceHandle(id, PF_RT_MENU)) m_hMenuShared = access->Load(module, id);
    if (HINSTANCE module = AfxFindResourceHandle(id, PF_RT_ACCELERATOR)) {
      m_hAccelTable = access->LoadAccelerators(module, id);
    }
  }
}

CDocTemplate::~CDocTemplate() {
  if (m_hMenuShared) {
    if (PfFrameMenuAccess* access = PfGetFrameMenuAccess()) access->Destroy(m_hMenuShared);
  }
}

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

void CDocTemplate::SetContainerInfo(UINT id) { m_nIDContainerResource = id; }

void CDocTemplate::AddDocument(CDocument* document) { document->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* document) {
  // A document that has since been given to another template keeps that template.
  if (document->m_pDocTemplate == this) document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject* object = m_pDocClass->CreateObject();
  // A class that is not a document makes the cast fail, and the object it created is deleted
  // rather than leaked.
  auto* document = dynamic_cast<CDocument*>(object);
  if (!document) {
    delete object;
    return nullptr;
  }
  AddDocument(document);
  return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  // The context travels through LoadFrame as the creation parameter: the frame takes the view
  // class from it and the view takes the document. It lives on this stack, so it is valid only
  // during creation. Because it is not null, LoadFrame leaves out WM_INITIALUPDATE, and
  // InitialUpdateFrame sends it later.
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = document;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    // A frame whose window failed went with it (PostNcDestroy) unless no
    // window was ever made.
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
  frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* document) {
  CString text;
  CString title = "Untitled";
  if (PfAfxLoadString(m_nIDResource, &text, m_hConstructedIn)) {
    // "window title\ndocument name\n...": the document name part.
    const int first = text.Find('\n');
    if (first >= 0) {
      const int second = text.Find('\n', first + 1);
      // For "Editor\nDraft\nText", first is 6 and second is 12, so Mid(7, 5) gives "Draft". An
      // empty middle part keeps "Untitled".
      CString name = second >= 0 ? text.Mid(first + 1, second - first - 1) : text.Mid(first + 1);
      if (!name.IsEmpty()) title = name;
    }
  }
  document->SetTitle(title);
}

BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  while (pos) {
    CDocument* document = GetNextDoc(pos);
    // The first refusal ends the walk; documents saved before it stay saved.
    if (!document->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Each close may remove the document from the list.
  std::vector<CDocument*> documents;
  POSITION pos = GetFirstDocPosition();
  while (pos) documents.push_back(GetNextDoc(pos));
  // An auto-delete document deletes itself here, and its destructor takes it off the template's
  // own list.
  for (CDocument* document : documents) document->OnCloseDocument();
}

CMultiDocTemplate::CMultiDocTemplate(UINT id, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                     CRuntimeClass* viewClass)
    : CDocTemplate(id, documentClass, frameClass, viewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  // The application deletes its templates at its end; documents still open
  // go with them.
  const std::vector<CDocument*> documents = m_docs;
  // Clearing the back pointer keeps ~CDocument from calling RemoveDocument on a template that is
  // already being destroyed.
  for (CDocument* document : documents) {
    document->m_pDocTemplate = nullptr;
    delete document;
  }
}

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docs.empty() ? nullptr : ToPosition(1); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& position) const {
  const size_t index = FromPosition(position);
  if (index == 0 || index > m_docs.size()) {
    position = nullptr;
    return nullptr;
  }
  // Positions are plain indexes, so removing a document during a walk shifts the rest. If A of [A,
  // B] is removed after it was returned, position 2 is past the end and B is skipped, which is why
  // CloseAllDocuments collects the list first.
  position = index < m_docs.size() ? ToPosition(index + 1) : nullptr;
  return m_docs[index - 1];
}

void CMultiDocTemplate::AddDocument(CDocument* document) {
  CDocTemplate::AddDocument(document);
  m_docs.push_back(document);
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
  CDocTemplate::RemoveDocument(document);
  m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), document), m_docs.end());
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
  CDocument* document = CreateNewDocument();
  if (!document) return nullptr;
  // The document stays while its first frame is made, whatever views come
  // and go on the way.
  const BOOL autoDelete = document->m_bAutoDelete;
  // If frame creation fails after the view has joined, the departing view would otherwise delete
  // the document, and the delete below would be a second one.
  document->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(document, nullptr);
  document->m_bAutoDelete = autoDelete;
  if (!frame) {
    delete document;
    return nullptr;
  }
  if (!path) {
    SetDefaultTitle(document);
    if (!document->OnNewDocument()) {
      // Destroying the frame destroys its view, whose removal deletes an auto-delete document, so
      // there is no delete here.
      frame->DestroyWindow();
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    if (!document->OnOpenDocument(path)) {
      frame->DestroyWindow();
      return nullptr;
    }
    // The path is set only after a successful load. It also supplies the title, unless
    // OnOpenDocument has already set one.
    document->SetPathName(path);
  }
  // This comes last so that the views' first OnInitialUpdate sees the document already filled or
  // reset.
  InitialUpdateFrame(frame, document, makeVisible);
  return document;
}
