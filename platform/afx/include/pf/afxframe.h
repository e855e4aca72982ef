// Frames, documents and views of the application framework.
//
// A frame window (CFrameWnd) is a top-level window shown as a main window
// with a menu bar; its client area holds control bars along its sides and
// one pane (the view, or the MDI client of an MDI frame) in what is left.
// RecalcLayout lays them out: every child bar is asked with WM_SIZEPARENT
// how much of the remaining rectangle it takes, and the pane gets the rest.
//
// Documents (CDocument) hold the data, views (CView) show it; a document
// template (CMultiDocTemplate) makes a document, a child frame and a view
// from their run-time classes. Commands (WM_COMMAND from menus,
// accelerators and buttons) go to the active view, then to the frame, then
// to the application; the first handler on that route runs. A command
// without a handler on the route is shown disabled: the frame brings its
// menu items up to date when their popup opens and its bars at idle time,
// each through a CCmdUI routed the same way.
#pragma once

#include <string>
#include <vector>

#include "pf/afxwin.h"

class CDocument;
class CView;
class CFrameWnd;
class CMDIFrameWnd;
class CMDIChildWnd;
class CDocTemplate;
class CControlBar;

// ---------------------------------------------------------------------------
// Ids and messages of the framework's frames

// Child window ids inside a frame.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;  // the frame's message bar (fly-by prompts)
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;  // the pane that takes what the bars leave
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// The window list of an MDI frame's menu: the children's commands.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Strings of the application's resources.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// More command ids.
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;

// WM_SIZEPARENT: a child of a frame takes its share of the parent's
// client rectangle (lParam: AFX_SIZEPARENTPARAMS*).
constexpr UINT WM_SIZEPARENT = 0x0361;
// WM_SETMESSAGESTRING: the frame shows a prompt (wParam: string id, or
// lParam: the text) in its message bar.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// WM_INITIALUPDATE: sent to the views of a new frame.
constexpr UINT WM_INITIALUPDATE = 0x0364;

struct AFX_SIZEPARENTPARAMS {
  void* hDWP = nullptr;  // null: the pass only measures (query mode)
  RECT rect{};           // what is left of the client area; a bar takes its part off
  SIZE sizeTotal{};      // what the bars took in all
  BOOL bStretch = TRUE;  // bars stretch across the whole side
};

// Modes of RepositionBars.
constexpr UINT reposDefault = 0;
constexpr UINT reposQuery = 1;
constexpr UINT reposExtra = 2;

// Frame styles of the framework.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

// ---------------------------------------------------------------------------
// Menus as the frame sees them

// How the frame reaches the menu model: load a MENU resource, put a menu on
// a frame's menu bar, read and change items, load and apply accelerators.
// The window layer's menus (pf/menu.h) unless another access is installed.
struct PF_AFX_API PfFrameMenuAccess {
  virtual ~PfFrameMenuAccess();
  virtual HMENU Load(HINSTANCE module, UINT id) = 0;
  virtual void Attach(CFrameWnd* frame, HMENU menu) = 0;
  virtual void Destroy(HMENU menu) = 0;
  virtual int ItemCount(HMENU menu) = 0;
  // The item's command id; 0 for a separator, (UINT)-1 for a popup.
  virtual UINT ItemId(HMENU menu, int position) = 0;
  virtual HMENU SubMenu(HMENU menu, int position) = 0;
  virtual void Enable(HMENU menu, int position, BOOL on) = 0;
  virtual void Check(HMENU menu, int position, int check) = 0;
  virtual void SetText(HMENU menu, int position, LPCSTR text) = 0;
  virtual void AppendItem(HMENU menu, UINT id, LPCSTR text) = 0;  // id 0: a separator
  virtual void RemoveItem(HMENU menu, int position) = 0;
  // ACCELERATORS resource `id`, and its translation of a key message into
  // WM_COMMAND to `frame` (TRUE when it was one).
  virtual HANDLE LoadAccelerators(HINSTANCE module, UINT id) = 0;
  virtual BOOL TranslateAccelerator(HWND frame, HANDLE table, MSG* msg) = 0;
};
// Installs the menu access (null: the window layer's again); returns the
// previous one.
PF_AFX_API PfFrameMenuAccess* PfSetFrameMenuAccess(PfFrameMenuAccess* access);
PF_AFX_API PfFrameMenuAccess* PfGetFrameMenuAccess();

// A CCmdUI for one item of a menu.
class PF_AFX_API PfMenuCmdUI : public CCmdUI {
 public:
  PfMenuCmdUI(HMENU menu, int position, UINT id);
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetRadio(BOOL on = TRUE) override;
  void SetText(LPCSTR text) override;
  HMENU m_hMenu;
};

// ---------------------------------------------------------------------------
// Creation context

// What a frame being created needs to make its view: the view's class, the
// document and template it belongs to. OnCreateClient may change any field
// (a child frame that makes several views changes the template per view).
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// ---------------------------------------------------------------------------
// Documents

class PF_AFX_API CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;
  DECLARE_DYNCREATE(CDocument)

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR title);
  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCSTR path, BOOL addToMru = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified();
  virtual void SetModifiedFlag(BOOL modified = TRUE);

  // Views.
  void AddView(CView* view);
  void RemoveView(CView* view);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& position) const;
  int GetViewCount() const { return static_cast<int>(m_views.size()); }
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  virtual void OnChangedViewList();

  // Life.
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCSTR path);
  virtual BOOL OnSaveDocument(LPCSTR path);
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  // Asks whether to save a modified document: TRUE to go on (saved or
  // not wanted), FALSE to stop.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual void PreCloseFrame(CFrameWnd* frame);

  // Commands reach the document after its view.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bModified = FALSE;
  BOOL m_bAutoDelete = TRUE;  // deleted when its last view goes
  BOOL m_bEmbedded = FALSE;

 protected:
  std::vector<CView*> m_views;
};

// The automation face of a document, joined to the component layer's
// server without either library knowing the other's classes.
struct PfOleDocumentServer {
  virtual ~PfOleDocumentServer() = default;
  virtual void DocumentCreated(class COleDocument* document) = 0;
  virtual void DocumentClosed(class COleDocument* document) = 0;
};

// A document of the component layer. It stores nothing of its own.
class PF_AFX_API COleDocument : public CDocument {
 public:
  COleDocument();
  ~COleDocument() override;
  DECLARE_DYNCREATE(COleDocument)

  // The server joined to every new document (the component layer sets it).
  static void SetServer(PfOleDocumentServer* server);
  static PfOleDocumentServer* GetServer();

  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
};

// ---------------------------------------------------------------------------
// Views

class PF_AFX_API CView : public CWnd {
 public:
  CView();
  ~CView() override;
  DECLARE_DYNAMIC(CView)

  CDocument* GetDocument() const { return m_pDocument; }

  // Draws the view into the window's image (WM_PAINT calls it).
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactivateView);
  virtual void OnActivateFrame(UINT state, CFrameWnd* frame);

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  void OnPaint() override;
  int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) override;
  // The view first, then its document.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

  CDocument* m_pDocument = nullptr;
};

// ---------------------------------------------------------------------------
// Frames

class PF_AFX_API CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;
  DECLARE_DYNCREATE(CFrameWnd)

  static const CRect rectDefault;

  // A frame with the menu, accelerators and title of resource `id`;
  // `context` tells what to make in the client area.
  virtual BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);
  // Makes the view of `context` (class m_pNewViewClass) as pane `id`.
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  virtual BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context);
  // Sends WM_INITIALUPDATE to the views and makes the first one active.
  void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

  // Layout.
  virtual void RecalcLayout(BOOL notify = TRUE);
  // The client rectangle the bars leave (query mode of RepositionBars).
  void GetClientRectLeft(LPRECT rect);

  // Views and frames.
  // Deactivates the old view first (OnActivateView(FALSE, new, old)),
  // then activates the new one (OnActivateView(TRUE, new, old)).
  void SetActiveView(CView* view, BOOL notify = TRUE);
  CView* GetActiveView() const { return m_pViewActive; }
  virtual CFrameWnd* GetActiveFrame();
  virtual CDocument* GetActiveDocument();
  virtual void ActivateFrame(int show = -1);
  void OnUpdateFrameTitle(BOOL addToTitle);
  virtual void OnUpdateFrameMenu(HMENU alternate);
  HMENU GetMenu() const { return m_hMenuDefault; }

  // Control bars and docking (defined with the control bars, pf/afxbars.h).
  void EnableDocking(DWORD dockStyle);
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
  void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = 0);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  CControlBar* GetControlBar(UINT id);
  void SaveBarState(LPCSTR profileName) const;
  void LoadBarState(LPCSTR profileName);
  std::vector<CControlBar*> m_listControlBars;  // the bars of this frame, in creation order
  void* m_pDockState = nullptr;                 // the bar library's docking state of this frame

  // The message bar: the child with id AFX_IDW_STATUS_BAR, whichever that is
  // now. SetMessageText sets its text (its first pane).
  virtual CWnd* GetMessageBar();
  void SetMessageText(LPCSTR text);
  void SetMessageText(UINT id);
  virtual void GetMessageString(UINT id, CString& text) const;

  // Commands: the active view, the frame, the application.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  // A command of a menu (code 0) or an accelerator (code 1) runs only when
  // its update handler, asked first, leaves it enabled: a key does nothing
  // that its grey menu item would not do. Controls' notifications route as
  // they come.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Brings the items of a popup up to date (WM_INITMENUPOPUP).
  virtual void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
  virtual void OnInitMenu(HMENU menu);
  BOOL m_bAutoMenuEnable = TRUE;  // commands without a handler show disabled

  // Closing: the application's documents are asked (SaveAllModified) when
  // this is the main frame, this frame's document otherwise; only when
  // they agree do the documents close and the window go, and the end of the
  // main window ends the message loop.
  void OnClose() override;
  void OnDestroy() override;
  void OnNcDestroy() override;
  void PostNcDestroy() override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  virtual BOOL IsFrameWnd() const { return TRUE; }

  UINT m_nIDHelp = 0;
  HMENU m_hMenuDefault = nullptr;
  HANDLE m_hAccelTable = nullptr;
  CString m_strTitle;
  BOOL m_bInRecalcLayout = FALSE;
  CRect m_rectBorder;

 protected:
  BOOL LoadFrameResources(UINT id);
  CView* m_pViewActive = nullptr;
};

// An MDI frame: its pane is the MDI client, whose children are the child
// frames; one of them is active (MDIGetActive). Its menu carries the
// window list: a separator and one item per child (ids from 0xFF00)
// appended to the menu's second-to-last popup; an application may remove
// them in WM_INITMENU.
class PF_AFX_API CMDIFrameWnd : public CFrameWnd {
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;
  DECLARE_DYNCREATE(CMDIFrameWnd)

  BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                 CCreateContext* context = nullptr) override;
  BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
  BOOL CreateClient(LPCREATESTRUCTA cs, HMENU windowMenu);

  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);
  void MDINext();
  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  void OnUpdateFrameMenu(HMENU alternate) override;
  void RecalcLayout(BOOL notify = TRUE) override;

  // The active child first, then the frame, then the application.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) override;
  // Puts the window list at the end of `menu`'s second-to-last popup (the
  // frame does it on WM_INITMENU before its handlers see the menu).
  void RefreshWindowList(HMENU menu);
  // The window list's commands activate their child.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The MDI client and its children (in creation order).
  HWND m_hWndMDIClient = nullptr;
  std::vector<CMDIChildWnd*> m_children;

 private:
  friend class CMDIChildWnd;
  void ChildCreated(CMDIChildWnd* child);
  void ChildGone(CMDIChildWnd* child);
  void NumberWindowList();
  void LayoutChildren();
  CMDIChildWnd* m_pActiveChild = nullptr;
};

// A child frame of an MDI frame. PreCreateWindow may drop the caption and
// border; a maximised child fills the client.
class PF_AFX_API CMDIChildWnd : public CFrameWnd {
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;
  DECLARE_DYNCREATE(CMDIChildWnd)

  BOOL LoadFrame(UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CMDIFrameWnd* parent = nullptr, CCreateContext* context = nullptr);
  CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void MDIDestroy();
  BOOL IsMaximized() const { return m_bMaximized; }
  void ActivateFrame(int show = -1) override;
  void OnUpdateFrameMenu(HMENU alternate) override;
  CFrameWnd* GetActiveFrame() override { return this; }

  // A child's close asks its document only and destroys the child.
  void OnClose() override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnDestroy() override;
  int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

  HMENU m_hMenuShared = nullptr;

 protected:
  friend class CMDIFrameWnd;
  CMDIFrameWnd* m_pMDIFrame = nullptr;
  BOOL m_bMaximized = FALSE;
  UINT m_nWindowListId = 0;
};

// ---------------------------------------------------------------------------
// Document templates

class PF_AFX_API CDocTemplate : public CCmdTarget {
 public:
  CDocTemplate(UINT id, CRuntimeClass* documentClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
  ~CDocTemplate() override;
  DECLARE_DYNAMIC(CDocTemplate)

  // The container menu and accelerators of resource `id` (kept; the
  // framework shows no in-place items).
  void SetContainerInfo(UINT id);

  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& position) const = 0;
  virtual void AddDocument(CDocument* document);
  virtual void RemoveDocument(CDocument* document);
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
  // A new document (null path) or the document of `path`, with its frame.
  virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* document);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);

  UINT m_nIDResource;
  UINT m_nIDContainerResource = 0;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  HMENU m_hMenuShared = nullptr;
  HANDLE m_hAccelTable = nullptr;
  HINSTANCE m_hConstructedIn = nullptr;
};

class PF_AFX_API CMultiDocTemplate : public CDocTemplate {
 public:
  CMultiDocTemplate(UINT id, CRuntimeClass* documentClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
  ~CMultiDocTemplate() override;
  DECLARE_DYNAMIC(CMultiDocTemplate)

  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& position) const override;
  void AddDocument(CDocument* document) override;
  void RemoveDocument(CDocument* document) override;
  CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;

  UINT m_nUntitledCount = 0;

 private:
  std::vector<CDocument*> m_docs;
};

// ---------------------------------------------------------------------------
// The command line

class PF_AFX_API CCommandLineInfo : public CObject {
 public:
  CCommandLineInfo();
  ~CCommandLineInfo() override;

  // One argument: a flag (without its '-' or '/') or a parameter.
  virtual void ParseParam(LPCSTR param, BOOL flag, BOOL last);

  enum {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1
  } m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
};
