// Control bars of the framework: the toolbar, the status bar, docking of
// bars along the sides of a frame and in small floating frames, and the
// bar state kept in the profile.
//
// A bar is a child window that draws itself on its retained image. The
// toolbar's own processing (its button painting, hit testing and the TB_
// messages) is its default window procedure, so a subclass that handles
// WM_PAINT, WM_NCPAINT, WM_NCCALCSIZE or a TB_ message itself can still pass
// it on with Default(). Buttons and panes are updated from the command
// route (OnUpdateCmdUI): a button whose command has no handler on the route
// is disabled.
//
// The frame whose sides carry the bars is the dock site: any window. A
// CFrameWnd keeps one PfDockSite (made by its first EnableDocking, gone
// with its dock bars) and forwards EnableDocking, DockControlBar,
// FloatControlBar, ShowControlBar, SaveBarState and LoadBarState to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pf/afxframe.h"
#include "pf/afxwin.h"

class CControlBar;
class CToolBar;
class CStatusBar;
class CDockBar;
class CMiniDockFrameWnd;
class PfDockSite;

// Control bar styles (CControlBar::m_dwStyle and the dock styles).
constexpr DWORD CBRS_NOALIGN = 0x00000000;
constexpr DWORD CBRS_FLOATING = 0x00000001;
constexpr DWORD CBRS_SIZE_FIXED = 0x00000004;
constexpr DWORD CBRS_TOOLTIPS = 0x00000010;
constexpr DWORD CBRS_FLYBY = 0x00000020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x00000040;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x00000080;
constexpr DWORD CBRS_BORDER_LEFT = 0x00000100;
constexpr DWORD CBRS_BORDER_TOP = 0x00000200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x00000400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x00000800;
constexpr DWORD CBRS_BORDER_ANY = 0x00000F00;
constexpr DWORD CBRS_ALIGN_LEFT = 0x00001000;
constexpr DWORD CBRS_ALIGN_TOP = 0x00002000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x00004000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x00008000;
constexpr DWORD CBRS_ALIGN_ANY = 0x0000F000;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_ALL = 0x0040FFFF;

// Toolbar control styles (the window style's low word) and button styles
// and states.
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
constexpr BYTE TBSTATE_WRAP = 0x20;
// The framework's button style word: the style in the low word, the state in
// the high word, "disabled" being the absence of TBSTATE_ENABLED.
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON;
constexpr UINT TBBS_SEPARATOR = TBSTYLE_SEP;
constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;
constexpr UINT TBBS_GROUP = TBSTYLE_GROUP;
constexpr UINT TBBS_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
constexpr UINT TBBS_CHECKED = static_cast<UINT>(TBSTATE_CHECKED) << 16;
constexpr UINT TBBS_PRESSED = static_cast<UINT>(TBSTATE_PRESSED) << 16;
constexpr UINT TBBS_DISABLED = static_cast<UINT>(TBSTATE_ENABLED) << 16;
constexpr UINT TBBS_INDETERMINATE = static_cast<UINT>(TBSTATE_INDETERMINATE) << 16;
constexpr UINT TBBS_HIDDEN = static_cast<UINT>(TBSTATE_HIDDEN) << 16;
constexpr UINT TBBS_WRAPPED = static_cast<UINT>(TBSTATE_WRAP) << 16;

// Toolbar messages.
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONPRESSED = WM_USER + 11;
constexpr UINT TB_ISBUTTONHIDDEN = WM_USER + 12;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;

// TB_ADDBITMAP's source of images: a bitmap resource `nID` of module
// `hInst`, or with a null module the bitmap handle in `nID`. The common
// controls' own bitmaps (HINST_COMMCTRL) are not kept by this layer.
struct TBADDBITMAP {
  HINSTANCE hInst;
  UINT_PTR nID;
};
inline HINSTANCE const HINST_COMMCTRL = reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(-1));

// One button as TB_GETBUTTON gives it.
struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  DWORD_PTR dwData;
  INT_PTR iString;
};

// Custom drawing (NM_CUSTOMDRAW to the toolbar's creation parent).
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_CHECKED = 0x0008;
constexpr UINT CDIS_HOT = 0x0040;

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  DWORD_PTR dwItemSpec;
  UINT uItemState;
  LPARAM lItemlParam;
};

// Status bar pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100 << 16;
constexpr UINT SBPS_POPOUT = 0x0200 << 16;
constexpr UINT SBPS_DISABLED = 0x0400 << 16;
constexpr UINT SBPS_STRETCH = 0x0800 << 16;

// The framework's halftone brush: a checkerboard of single pixels in the
// DC's text colour (0 bits) and background colour (1 bits). Shared by the
// whole process; never deleted by its users.
PF_AFX_API CBrush* AfxGetHalftoneBrush();

// ---------------------------------------------------------------------------
// Control bars

class PF_AFX_API CControlBar : public CWnd {
 public:
  CControlBar();
  ~CControlBar() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // The bar style (CBRS_*): alignment, borders, tooltips, fly-by.
  void SetBarStyle(DWORD style);
  DWORD GetBarStyle() const { return m_dwStyle; }
  // The sides the bar may dock on (CBRS_ALIGN_*, CBRS_FLOAT_MULTI); 0: it
  // stays where it was put.
  void EnableDocking(DWORD dockStyle);
  DWORD GetDockStyle() const { return m_dwDockStyle; }
  BOOL IsFloating() const;
  BOOL IsVisible() const;
  // The frame whose sides carry the bar (its dock site), else its parent.
  CWnd* GetDockingFrame() const;
  virtual int GetCount() const { return 0; }
  // Changes the bar's window id (the frame's status bar is whichever bar
  // has AFX_IDW_STATUS_BAR).
  BOOL SetDlgCtrlID(int id);

  // The size the bar wants: along the side (stretched when `stretch`) and
  // across it, horizontal or vertical.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
  // Updates the bar's items from `target`'s command route.
  virtual void OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) = 0;
  // The bar's background and borders; the items are the subclass's.
  virtual void DoPaint(CDC* dc);
  void DrawBorders(CDC* dc, CRect& rect);

  int m_cxLeftBorder = 2;
  int m_cxRightBorder = 2;
  int m_cyTopBorder = 2;
  int m_cyBottomBorder = 2;
  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  PfDockSite* m_pDockSite = nullptr;  // set when a dock site takes the bar
  CWnd* m_pDockBar = nullptr;         // the dock bar or floating frame holding it

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  // A bar made on a frame joins the frame's list of bars until its window
  // goes.
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void PostNcDestroy() override;

 protected:
  // Sends a command from the bar to the window that routes it.
  void SendCommand(UINT id);
  // The window that receives the bar's commands and notifications.
  CWnd* CommandTarget() const;

 private:
  HWND m_hWndListedIn = nullptr;  // the frame whose list holds the bar
};

// ---------------------------------------------------------------------------
// Toolbar

class PF_AFX_API CToolBar : public CControlBar {
 public:
  CToolBar();
  ~CToolBar() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  // `ctrlStyle`: the toolbar styles (TBSTYLE_FLAT, ...); `style`: the window
  // and bar styles; `borders`: left, top, right, bottom in pixels.
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                UINT id = AFX_IDW_TOOLBAR);

  // The buttons and images of TOOLBAR and BITMAP resource `id` (the
  // calling module's, then the program's).
  BOOL LoadToolBar(UINT id) { return PfLoadToolBar(id, PfThisModule()); }
  BOOL PfLoadToolBar(UINT id, HINSTANCE fallback);
  // Buttons with these commands (ID_SEPARATOR: a separator); images in
  // order of the non-separator buttons. Null ids: `count` blank buttons.
  BOOL SetButtons(const UINT* ids, int count);
  // The image well: a BMP file's bytes (with its file header), images of the
  // image size side by side.
  BOOL SetBitmapBytes(const BYTE* bmp, std::size_t size);
  // The image well as a bitmap: the toolbar takes `bitmap` and deletes it
  // when it goes or is replaced. FALSE (and `bitmap` left to the caller)
  // when it is not a readable bitmap.
  BOOL SetBitmap(HBITMAP bitmap);
  // The image well as a bitmap of the toolbar's (null without a well); it
  // stays valid until the well changes or the toolbar goes.
  HBITMAP GetImageWell() const;
  void SetSizes(SIZE button, SIZE image);

  int GetCount() const override;
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT rect) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  // A TBBS_SEPARATOR with `image` as width makes a placeholder for a control.
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  BOOL SetButtonText(int index, LPCSTR text);
  CString GetButtonText(int index) const;
  CSize GetButtonSize() const { return m_sizeButton; }
  CSize GetImageSize() const { return m_sizeImage; }
  BOOL HasImageWell() const { return !m_well.empty(); }

  // The tooltip of a command: the part after the newline of its string
  // resource, or the whole string when it has none; empty when there is none.
  virtual CString GetToolTipText(UINT id) const;
  // The button under `point` (client coordinates), -1 none.
  int HitTest(CPoint point) const;
  // The hot button (flat style: under the mouse), -1 none; the mouse seen
  // over another window (WM_MOUSELEAVE) ends it.
  int GetHotItem() const { return m_nHot; }
  // The tooltip window of the buttons: made when the mouse first comes over
  // a bar with CBRS_TOOLTIPS, null before. Its tip shows after the hover
  // delay (the layer's timer); its text is asked of the bar's owner with
  // TTN_NEEDTEXT first, else it is the command's tooltip text. A click, or
  // the mouse over another window or another button, hides it.
  HWND GetToolTipWindow() const { return m_hWndToolTip; }

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) override;

  // The toolbar's own processing: painting, mouse, TB_ messages.
  void OnPaint() override;
  void OnDestroy() override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Draws button `index` in `rect` (the toolbar's painting calls it).
  virtual void DrawButton(CDC* dc, int index, const CRect& rect, BOOL hot);
  // A disabled button's image, embossed in the highlight and shadow colours.
  virtual void DrawDisabledImage(CDC* dc, int image, CPoint at);

 protected:
  // NM_CUSTOMDRAW to the window the bar was created on (while it is still a
  // window); its answer, CDRF_DODEFAULT without one.
  LRESULT NotifyCustomDraw(DWORD stage, HDC dc, const RECT& rect, DWORD_PTR item, UINT state);

 private:
  struct Button {
    UINT id = 0;
    UINT style = 0;  // TBBS_ word
    int image = 0;   // image index, or the width of a separator
    std::string text;
  };
  void PaintButtons(HDC dc, const RECT* clip);
  void DrawImage(HDC dc, int image, CPoint at, BOOL disabled);
  void InvalidateButton(int index);
  void OnMouse(UINT message, WPARAM wParam, CPoint point);
  void OnMouseLeave();
  void RelayToToolTip(UINT message, WPARAM wParam, CPoint point);
  void SyncToolTipTools();
  LRESULT OnToolTipNeedText(NMTTDISPINFOA* info);
  LRESULT AddBitmap(int count, const TBADDBITMAP* source);
  void ReleaseImageWell();

  std::vector<Button> m_buttons;
  std::vector<BYTE> m_well;  // the BMP file's bytes after its file header
  std::size_t m_bitsOffset = 0;  // where the bits start in m_well
  mutable HBITMAP m_hbmImageWell = nullptr;  // the well as a bitmap, made on demand
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  int m_nHot = -1;
  int m_nPressed = -1;
  HWND m_hWndCreationParent = nullptr;
  HINSTANCE m_hStrings = nullptr;
  HWND m_hWndToolTip = nullptr;
  struct Tool {
    UINT id;
    RECT rect;
    bool operator==(const Tool& other) const {
      return id == other.id && rect.left == other.rect.left && rect.top == other.rect.top &&
             rect.right == other.rect.right && rect.bottom == other.rect.bottom;
    }
  };
  std::vector<Tool> m_tipTools;  // the tools the tooltip window has now
  std::string m_tipText;        // the text handed to the tooltip last
};

// ---------------------------------------------------------------------------
// Status bar

class PF_AFX_API CStatusBar : public CControlBar {
 public:
  CStatusBar();
  ~CStatusBar() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);

  // One pane per id, its text the id's string resource and its width that
  // text's; ID_SEPARATOR panes start empty. Null ids: `count` separators.
  // Pane 0 stretches over what the others leave.
  BOOL SetIndicators(const UINT* ids, int count) { return PfSetIndicators(ids, count, PfThisModule()); }
  BOOL PfSetIndicators(const UINT* ids, int count, HINSTANCE fallback);
  int GetCount() const override { return static_cast<int>(m_panes.size()); }
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  // The pane's rectangle in client coordinates.
  void GetItemRect(int index, LPRECT rect) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  // Keeps the text (also while the bar is hidden) and redraws the pane.
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  void GetPaneText(int index, CString& text) const { text = GetPaneText(index); }

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) override;
  void DoPaint(CDC* dc) override;
  // WM_SETTEXT (the frame's SetMessageText) writes pane 0.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    std::string text;
  };
  std::vector<Pane> m_panes;
};

// Puts `text` in pane 0 of the status bar of `frame`: its descendant with
// id AFX_IDW_STATUS_BAR, whichever bar that is now. FALSE when none.
PF_AFX_API BOOL PfAfxSetMessageText(CWnd* frame, LPCSTR text);
PF_AFX_API CStatusBar* PfAfxGetMessageBar(CWnd* frame);

// ---------------------------------------------------------------------------
// Docking

// A strip along one side of the dock site holding the bars docked there.
class PF_AFX_API CDockBar : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL IsHorz() const { return m_side == AFX_IDW_DOCKBAR_TOP || m_side == AFX_IDW_DOCKBAR_BOTTOM; }
  UINT m_side = AFX_IDW_DOCKBAR_TOP;
  std::vector<CControlBar*> m_bars;  // in order along the side
  PfDockSite* m_pSite = nullptr;
  // Takes its strip off the rectangle of WM_SIZEPARENT and lays its bars
  // out in it: in their order along the side, in rows that wrap when the
  // side's length is used up.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The strip is drawn in the face colour: the part its bars leave free
  // looks like the bars' own background.
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void PostNcDestroy() override;  // deletes the object
};

// The small frame of a floating bar.
class PF_AFX_API CMiniDockFrameWnd : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  CControlBar* m_pBar = nullptr;
  PfDockSite* m_pSite = nullptr;
  void OnClose() override;
  void PostNcDestroy() override;
};

// Where and how a bar was when its state was saved.
struct PfBarInfo {
  UINT id = 0;
  BOOL visible = TRUE;
  BOOL floating = FALSE;
  UINT side = AFX_IDW_DOCKBAR_TOP;  // the dock bar id when docked
  int order = 0;                    // position along the side
  POINT floatPos{0, 0};             // screen position of the floating frame
};

// The stored form of one bar's state: a version, then the fields above,
// little-endian, each written and read on its own (PF_BAR_STATE_SIZE bytes).
constexpr std::size_t PF_BAR_STATE_SIZE = 28;
PF_AFX_API std::vector<BYTE> PfEncodeBarInfo(const PfBarInfo& info);
// Parses stored bytes; nothing when they are not a bar state of this form.
PF_AFX_API std::optional<PfBarInfo> PfDecodeBarInfo(const BYTE* data, std::size_t size);

// Keeps bar states: one binary value per bar, named "Bar<id>", in
// `section`. The default keeps them in the application's profile.
class PF_AFX_API PfBarStateStore {
 public:
  virtual ~PfBarStateStore() = default;
  virtual BOOL Write(LPCSTR section, LPCSTR entry, const std::vector<BYTE>& bytes) = 0;
  virtual std::optional<std::vector<BYTE>> Read(LPCSTR section, LPCSTR entry) = 0;
};
// A store under the registry key HKCU\<root>\<section>.
PF_AFX_API std::unique_ptr<PfBarStateStore> PfRegistryBarStateStore(LPCSTR root);
// A store in the profile of the application running at the time of each
// call (CWinApp::WriteProfileBinary and GetProfileBinary: the registry
// after SetRegistryKey, else the INI file); without an application nothing
// is kept or found.
PF_AFX_API std::unique_ptr<PfBarStateStore> PfAppProfileBarStateStore();

// The docking machinery of one frame window.
class PF_AFX_API PfDockSite {
 public:
  explicit PfDockSite(CWnd* frame);
  // The site kept in `slot` (a frame's m_pDockState), made on first use;
  // it goes, clearing the slot, when the frame's dock bars go.
  static PfDockSite* In(CWnd* frame, void*& slot);
  ~PfDockSite();
  PfDockSite(const PfDockSite&) = delete;
  PfDockSite& operator=(const PfDockSite&) = delete;

  CWnd* GetFrame() const { return m_pFrame; }
  // Creates the dock bars of the sides in `dockStyle` (CBRS_ALIGN_*).
  void EnableDocking(DWORD dockStyle);
  // Docks `bar` on side `side` (AFX_IDW_DOCKBAR_*, 0: the first side the
  // bar and the site allow). A bar with dock style 0 stays at the top.
  void DockControlBar(CControlBar* bar, UINT side = 0);
  // Puts `bar` in a floating frame of its own at `point` (screen).
  void FloatControlBar(CControlBar* bar, CPoint point);
  // Shows or hides the bar (a floating bar's frame with it) and lays out.
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay = FALSE);
  // Lays the docked bars out along the sides of the frame's client area
  // and returns what they leave.
  CRect RecalcLayout();
  CRect LayoutIn(CRect client);
  // The side a bar is docked on (AFX_IDW_DOCKBAR_*), 0 when floating or
  // not the site's.
  UINT GetBarSide(const CControlBar* bar) const;
  CDockBar* GetDockBar(UINT side) const;
  CMiniDockFrameWnd* GetFloatingFrame(const CControlBar* bar) const;
  // Every bar the site knows, docked or floating.
  std::vector<CControlBar*> GetBars() const;
  CControlBar* GetControlBar(UINT id) const;
  // A bar's window is gone: the site no longer knows it.
  void Forget(CControlBar* bar);
  void DockBarGone(CDockBar* dock);

  // The bar state: side, order, floating position and visibility of every
  // bar, keyed by its id. Loading skips stored bars that no longer exist
  // and values that do not parse; those bars keep their layout.
  void SaveBarState(LPCSTR section, PfBarStateStore* store = nullptr);
  void LoadBarState(LPCSTR section, PfBarStateStore* store = nullptr);
  // The store used when none is given (null: the application's profile).
  void SetStore(std::unique_ptr<PfBarStateStore> store);

 private:
  void Detach(CControlBar* bar);
  void DestroyFloatingFrame(CControlBar* bar);
  PfBarStateStore* StoreOf(PfBarStateStore* given);

  CWnd* m_pFrame;
  void** m_pOwnerSlot = nullptr;  // set when a frame owns the site
  CDockBar* m_dockBars[4] = {nullptr, nullptr, nullptr, nullptr};
  std::vector<CControlBar*> m_floating;
  std::vector<CControlBar*> m_fixed;  // bars with dock style 0 at the top
  std::unique_ptr<PfBarStateStore> m_store;
  friend class CMiniDockFrameWnd;
};
