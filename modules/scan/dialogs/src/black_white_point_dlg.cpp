/*
 * Lets the user set a black and a white point per colour channel against a histogram, by typing,
 * dragging thumbs, automatic choice or picking an area of the preview window. Each of these ways
 * changes m_points and then calls Refresh, which applies the limits and brings edits, thumbs and
 * colour fields into line. The flag m_updating keeps the edits' own change notices from feeding
 * back while that happens. Both ways of closing go through Finish, which writes a set of points to
 * the owner's option set and then hands control to the owner.
 */
#include "black_white_point_dlg.h"

#include <cstdio>
#include <utility>

#include "black_white_point_owner.h"
#include "black_white_point_resource.h"
#include "panelhost_ids.h"
#include "pf/controls.h"
#include "pf/gdi.h"
#include "plexor_optionsets.h"
#include "plexor_vocabulary.h"
#include "selection_wnd.h"

namespace {

// The longest text of a value edit.
constexpr int kPointValueDigits = 3;

// The id tables are indexed by channel, so each must keep the order red, green, blue.
constexpr UINT kBlackEditIds[kColourChannels] = {IDC_BW_BLACK_RED, IDC_BW_BLACK_GREEN, IDC_BW_BLACK_BLUE};
constexpr UINT kWhiteEditIds[kColourChannels] = {IDC_BW_WHITE_RED, IDC_BW_WHITE_GREEN, IDC_BW_WHITE_BLUE};
constexpr UINT kBlackSpinIds[kColourChannels] = {IDC_BW_BLACK_RED_SPIN, IDC_BW_BLACK_GREEN_SPIN,
                                                 IDC_BW_BLACK_BLUE_SPIN};
constexpr UINT kWhiteSpinIds[kColourChannels] = {IDC_BW_WHITE_RED_SPIN, IDC_BW_WHITE_GREEN_SPIN,
                                                 IDC_BW_WHITE_BLUE_SPIN};
constexpr UINT kCurrentPixelIds[] = {IDC_BW_PIXEL_LABEL, IDC_BW_PIXEL_COLOR, IDC_BW_PIXEL_VALUE};

// Indexed by curve; the first three entries also colour the scroll bars, whose index is the
// channel.
constexpr COLORREF kCurveColours[kCurveCount] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};

// Either sign of a wide scanner is enough. The constructor sizes the histogram with the result,
// and from that size follow the ranges of the graph, the scroll bars and the white edits.
int LevelsOf(IBlackWhitePointOwner* owner) {
  if (!owner) return kPlainLevels;
  if (owner->CurrentScannerAttribute(naNewSCU) != 0 ||
      owner->CurrentScannerAttribute(naGeneration) >= kWideLevelsGeneration)
    return kWideLevels;
  return kPlainLevels;
}

BlackWhitePoints InitialPointsOf(IBlackWhitePointOwner* owner) {
  BlackWhitePoints points;
  CSRGBOptionSet* set = owner ? owner->CurrentRgbOptionSet() : nullptr;
  // Without an owner or an option set the dialog starts from the same default points that Reset
  // restores.
  if (!set) return points;
  for (int channel = 0; channel < kColourChannels; ++channel) {
    points.black[channel] = set->BlackPoint[channel];
    points.white[channel] = set->WhitePoint[channel];
  }
  return points;
}

// A point in lParam as the picker posts it: x in the low, y in the high word.
POINT PickedPointOf(LPARAM lParam) {
  const DWORD packed = static_cast<DWORD>(lParam);
  // The casts to short keep the sign, as screen coordinates are negative on a monitor left of or
  // above the primary one: a low word of 0xFFF6 is x = -10.
  return POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
}

LRESULT SendItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(::GetDlgItem(dialog, id), message, wParam, lParam);
}

COLORREF WindowPixelOf(HWND window, int x, int y) {
  HDC dc = ::GetDC(window);
  if (!dc) return 0;
  const COLORREF colour = ::GetPixel(dc, x, y);
  ::ReleaseDC(window, dc);
  return colour;
}

}  // namespace

// The events are matched by control id, so the scroll control has to be created with
// IDC_BW_SCROLL, as PlaceControl does.
BEGIN_EVENTSINK_MAP(CBlackWhitePointDlg, CDialog)
  ON_EVENT(CBlackWhitePointDlg, IDC_BW_SCROLL, mini_scroll_dispid::kThumpMoved, OnThumpMoved, VTS_I4 VTS_I4 VTS_I4)
  ON_EVENT(CBlackWhitePointDlg, IDC_BW_SCROLL, mini_scroll_dispid::kThumpDown, OnThumpDown, VTS_I4 VTS_I4)
  ON_EVENT(CBlackWhitePointDlg, IDC_BW_SCROLL, mini_scroll_dispid::kThumpUp, OnThumpUp, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CBlackWhitePointDlg::CBlackWhitePointDlg(IBlackWhitePointOwner* owner, BOOL logScale, CWnd* preview)
    : CDialog(IDD_BLACK_WHITE_POINT, owner ? owner->OwnerWindow() : nullptr),
      m_owner(owner),
      m_preview(preview),
      m_logScale(logScale),
      m_histogram(LevelsOf(owner)),
      m_points(InitialPointsOf(owner)),
      m_initial(m_points),
      m_keepBalance(m_points.IsBalanced() ? TRUE : FALSE) {}

CBlackWhitePointDlg::~CBlackWhitePointDlg() {
  // The picker holds a pointer to this dialog as its notify target, so it goes first. The window
  // follows here, while the members and overrides of this class still exist to handle its
  // messages.
  m_picker.reset();
  if (m_hWnd) DestroyWindow();
}

BOOL CBlackWhitePointDlg::IsLogScale() const {
  // Without a window the value passed to the constructor answers; ticking the box does not change
  // that member.
  if (!m_hWnd) return m_logScale;
  return IsChecked(IDC_BW_LOG_SCALE) ? TRUE : FALSE;
}

BOOL CBlackWhitePointDlg::Create() { return CDialog::Create(IDD_BLACK_WHITE_POINT, m_pParentWnd); }

void CBlackWhitePointDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_BW_BLACK_COLOR, m_blackColour);
  DDX_Control(dx, IDC_BW_WHITE_COLOR, m_whiteColour);
  DDX_Control(dx, IDC_BW_PIXEL_COLOR, m_pixelColour);
  for (int channel = 0; channel < kColourChannels; ++channel) {
    DDX_Control(dx, static_cast<int>(kBlackEditIds[channel]), m_blackEdits[channel]);
    DDX_Control(dx, static_cast<int>(kWhiteEditIds[channel]), m_whiteEdits[channel]);
  }
  DDX_Check(dx, IDC_BW_KEEP_BALANCE, m_keepBalance);
}

BOOL CBlackWhitePointDlg::OnInitDialog() {
  // Held during the whole set-up: a change notice from a half prepared edit would otherwise be
  // read as input and overwrite the points taken from the option set.
  m_updating = true;
  CDialog::OnInitDialog();
  ShowCurrentPixel(FALSE);
  // The base call has already attached the edits and colour fields through DoDataExchange; graph
  // and scroll bars have no window until these two calls and cannot be set up earlier.
  PlaceControl(m_graph, IDC_BW_GRAPH);
  PlaceControl(m_scroll, IDC_BW_SCROLL);
  SetUpGraph();
  SetUpScroll();
  m_pickCursors[0] = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(IDC_SCAN_PICK_BLACK));
  m_pickCursors[1] = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(IDC_SCAN_PICK_WHITE));
  SendItemMessage(m_hWnd, IDC_BW_PICK_BLACK, BM_SETIMAGE, IMAGE_CURSOR, reinterpret_cast<LPARAM>(m_pickCursors[0]));
  SendItemMessage(m_hWnd, IDC_BW_PICK_WHITE, BM_SETIMAGE, IMAGE_CURSOR, reinterpret_cast<LPARAM>(m_pickCursors[1]));
  SetUpEdits();
  CheckDlgButton(IDC_BW_SHOW_RGB, BST_CHECKED);
  m_updating = false;
  // Replaces the reset positions that SetUpScroll gave the thumbs with the real points and fills
  // the edits.
  Refresh();
  // SetUpGraph loaded the plain counts, so the curves need exchanging only for the logarithmic
  // scale.
  if (m_logScale) {
    CheckDlgButton(IDC_BW_LOG_SCALE, BST_CHECKED);
    ShowCurves();
  }
  return TRUE;
}

// The template holds a placeholder that supplies place and size. It is destroyed before the real
// control is created so that the id belongs to one window; with no placeholder the rectangle stays
// empty.
void CBlackWhitePointDlg::PlaceControl(CWnd& wrapper, UINT id) {
  CRect rect(0, 0, 0, 0);
  if (CWnd* placeholder = GetDlgItem(static_cast<int>(id))) {
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placeholder->DestroyWindow();
  }
  wrapper.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, id);
}

void CBlackWhitePointDlg::SetUpGraph() {
  const LONG levels = m_histogram.Levels();
  m_graph.SetRange(0, levels - 1);
  for (int curve = 0; curve < kCurveCount; ++curve) {
    // The curves are added in index order because ShowData and ReplaceData later address them by
    // that index. With 256 levels the axis runs from 0 to 255.
    m_graph.AddData(levels, m_histogram.Counts(curve).data());
    const COLORREF colour = kCurveColours[curve];
    m_graph.SetDataColor(curve, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    // The mean stays hidden until OnLuminance shows it.
    m_graph.ShowData(curve, curve != kCurveMean);
  }
}

void CBlackWhitePointDlg::SetUpScroll() {
  const LONG top = m_histogram.Levels() - 1;
  m_scroll.SetNScrollBars(kColourChannels);
  for (LONG bar = 0; bar < kColourChannels; ++bar) {
    m_scroll.SetRange(bar, 0, top);
    m_scroll.SetThumpPos(bar, kBlackThumb, kBlackPointReset);
    m_scroll.SetThumpRange(bar, kBlackThumb, 0, kBlackPointHighest);
    // The black thumb is used without being added, while the white one has to be added before its
    // range can be set.
    m_scroll.AddThump(bar, kWhitePointReset);
    m_scroll.SetThumpRange(bar, kWhiteThumb, kWhitePointLowest, top);
    const COLORREF colour = kCurveColours[bar];
    m_scroll.SetBarColor(bar, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  }
}

// Edits and spin buttons get the same limits as the thumbs in SetUpScroll; change them together,
// or one control will offer values that another refuses.
void CBlackWhitePointDlg::SetUpEdits() {
  const int top = m_histogram.Levels() - 1;
  for (int channel = 0; channel < kColourChannels; ++channel) {
    m_blackEdits[channel].SetMinMax(0, kBlackPointHighest);
    m_blackEdits[channel].SetMaxChars(kPointValueDigits);
    m_whiteEdits[channel].SetMinMax(kWhitePointLowest, top);
    m_whiteEdits[channel].SetMaxChars(kPointValueDigits);
    SendItemMessage(m_hWnd, static_cast<int>(kBlackSpinIds[channel]), UDM_SETRANGE32, 0, kBlackPointHighest);
    SendItemMessage(m_hWnd, static_cast<int>(kWhiteSpinIds[channel]), UDM_SETRANGE32, kWhitePointLowest, top);
  }
}

// May be called before the window exists: the counts are kept and SetUpGraph picks them up when
// the dialog is initialised.
void CBlackWhitePointDlg::SetHistogram(const std::int64_t* red, const std::int64_t* green,
                                       const std::int64_t* blue, int count) {
  m_histogram.Set(red, green, blue, count);
  ShowCurves();
}

void CBlackWhitePointDlg::ShowCurves() {
  if (!m_hWnd) return;
  const bool logarithms = IsChecked(IDC_BW_LOG_SCALE);
  // Hidden curves are replaced too, so that showing one later needs no reload.
  for (int curve = 0; curve < kCurveCount; ++curve) {
    const std::vector<std::int64_t>& values =
        logarithms ? m_histogram.Logarithms(curve) : m_histogram.Counts(curve);
    m_graph.ReplaceData(curve, static_cast<LONG>(values.size()), values.data());
  }
  m_graph.Invalidate();
}

// Limits the points, then shows them. The edit being typed in is left out, since rewriting it
// would disturb the typing: if the first digit of a white value lies below kWhitePointLowest, the
// point is raised to that limit while the edit keeps the digit.
void CBlackWhitePointDlg::Refresh(UINT typedEditId) {
  m_points.ApplyLimits();
  if (!m_hWnd) return;
  // SetInt changes the text of an edit, and OnCommand would take the resulting EN_CHANGE for
  // typing and come back here.
  m_updating = true;
  for (int channel = 0; channel < kColourChannels; ++channel) {
    if (m_blackEdits[channel].m_hWnd && kBlackEditIds[channel] != typedEditId)
      m_blackEdits[channel].SetInt(m_points.black[channel]);
    if (m_whiteEdits[channel].m_hWnd && kWhiteEditIds[channel] != typedEditId)
      m_whiteEdits[channel].SetInt(m_points.white[channel]);
    m_scroll.SetThumpPos(channel, kBlackThumb, m_points.black[channel]);
    m_scroll.SetThumpPos(channel, kWhiteThumb, m_points.white[channel]);
  }
  m_blackColour.SetColor(RGB(m_points.black[0], m_points.black[1], m_points.black[2]));
  m_whiteColour.SetColor(RGB(m_points.white[0], m_points.white[1], m_points.white[2]));
  m_updating = false;
}

BOOL CBlackWhitePointDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code == EN_CHANGE) {
    if (!m_updating) OnEditChanged(id);
    return CDialog::OnCommand(wParam, lParam);
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case IDC_BW_KEEP_BALANCE: m_keepBalance = IsChecked(IDC_BW_KEEP_BALANCE); return TRUE;
    case IDC_BW_LOG_SCALE: ShowCurves(); return TRUE;
    case IDC_BW_SHOW_RGB: {
      const LONG show = IsChecked(IDC_BW_SHOW_RGB);
      for (LONG curve = kCurveRed; curve <= kCurveBlue; ++curve) m_graph.ShowData(curve, show);
      return TRUE;
    }
    case IDC_BW_LUMINANCE: OnLuminance(); return TRUE;
    // Returns to the default points, not to those found at opening; the latter come back through
    // OnCancel.
    case IDC_BW_RESET: m_points.Reset(); Refresh(); return TRUE;
    // Worked out from the plain counts for each channel on its own, whatever the scale shown or
    // the state of the balance box.
    case IDC_BW_AUTOMATIC: m_points = AutomaticPoints(m_histogram); Refresh(); return TRUE;
    case IDC_BW_PICK_BLACK: StartPicking(kPickBlack); return TRUE;
    case IDC_BW_PICK_WHITE: StartPicking(kPickWhite); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CBlackWhitePointDlg::OnEditChanged(UINT id) {
  for (int channel = 0; channel < kColourChannels; ++channel) {
    if (id == kBlackEditIds[channel]) {
      const int value = m_blackEdits[channel].GetInt();
      // The other channels follow only a value within the limit. A number beyond it stays in its
      // own channel, where Refresh cuts it back, and does not drag the others along.
      m_points.SetBlack(channel, value, KeepBalance() && value <= kBlackPointHighest);
    } else if (id == kWhiteEditIds[channel]) {
      const int value = m_whiteEdits[channel].GetInt();
      m_points.SetWhite(channel, value, KeepBalance() && value >= kWhitePointLowest);
    } else {
      continue;
    }
    Refresh(id);
    return;
  }
}

void CBlackWhitePointDlg::OnLuminance() {
  const bool on = IsChecked(IDC_BW_LUMINANCE);
  if (on) {
    // The member is set by hand because CheckDlgButton sends no click notice. Switching the
    // luminance off frees the box again but leaves it ticked.
    m_keepBalance = TRUE;
    CheckDlgButton(IDC_BW_KEEP_BALANCE, BST_CHECKED);
  }
  GetDlgItem(IDC_BW_KEEP_BALANCE)->EnableWindow(!on);
  m_graph.ShowData(kCurveMean, on);
}

void CBlackWhitePointDlg::OnThumpMoved(LONG bar, LONG thumb, LONG pos) {
  if (bar < 0 || bar >= kColourChannels) return;
  const int channel = static_cast<int>(bar);
  if (thumb == kBlackThumb) m_points.SetBlack(channel, pos, KeepBalance());
  if (thumb == kWhiteThumb) m_points.SetWhite(channel, pos, KeepBalance());
  Refresh();
  // The old guide goes first, so that a single line follows the thumb.
  m_graph.ClearGuides();
  m_graph.AddGuides(pos, TRUE);
}

void CBlackWhitePointDlg::OnThumpDown(LONG bar, LONG thumb) {
  if (bar < 0 || bar >= kColourChannels) return;
  const int channel = static_cast<int>(bar);
  const int value = thumb == kBlackThumb ? m_points.black[channel] : m_points.white[channel];
  // With the balance held, grabbing a thumb levels the channels before it moves: black points of
  // 5, 9 and 12 all become 9 when the green thumb is pressed.
  if (KeepBalance()) {
    if (thumb == kBlackThumb) m_points.SetBlack(channel, value, true);
    if (thumb == kWhiteThumb) m_points.SetWhite(channel, value, true);
    Refresh();
  }
  m_graph.AddGuides(value, TRUE);
}

void CBlackWhitePointDlg::OnThumpUp(LONG, LONG) { m_graph.ClearGuides(); }

LRESULT CBlackWhitePointDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kPickDone: OnPickDone(); return 0;
    case kPickCancelled: EndPicking(); return 0;
    case kPickHover: OnPickHover(lParam); return 0;
    // Drops a running picker while the dialog's window handle is still valid; the base class then
    // handles the message as usual.
    case WM_DESTROY: m_picker.reset(); break;
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CBlackWhitePointDlg::StartPicking(int mode) {
  m_pickMode = mode;
  m_picker.reset();
  // The area is picked from the preview; without one there is nothing to pick.
  if (!m_preview || !m_preview->m_hWnd) {
    m_pickMode = kPickNone;
    return;
  }
  m_picker = std::make_unique<CSelectionWnd>(m_preview);
  m_picker->AddTarget(m_preview);
  m_picker->SetNotify(this, kPickDone, kPickCancelled);
  m_picker->SetMoveReport(TRUE, this, kPickHover);
  ShowCurrentPixel(TRUE);
  // The controls stay disabled until EndPicking, which runs on both completion and cancelling, so
  // the points cannot be changed by hand during a pick.
  EnableControls(FALSE);
  m_picker->Start(m_pickCursors[mode == kPickBlack ? 0 : 1]);
}

void CBlackWhitePointDlg::OnPickHover(LPARAM lParam) {
  POINT point = PickedPointOf(lParam);
  // The reported point is in screen coordinates, and the window under it need not be the preview.
  HWND window = ::WindowFromPoint(point);
  // The band's outline is the picker's own; the colour is the preview's.
  if (window && m_picker && window == m_picker->m_hWnd) window = ::GetParent(window);
  if (!window) return;
  ::ScreenToClient(window, &point);
  const COLORREF colour = WindowPixelOf(window, point.x, point.y);
  m_pixelColour.SetColor(colour);
  char text[48];
  std::snprintf(text, sizeof text, "%i, %i, %i", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  SetDlgItemText(IDC_BW_PIXEL_VALUE, text);
}

// Sets the points of the picked colour in the three channels. If there is no selection or its area
// is empty, the points stay as they were.
void CBlackWhitePointDlg::OnPickDone() {
  CRect area;
  CWnd* window = nullptr;
  int means[kColourChannels] = {};
  // With the balance held, PickedMeans returns one common mean in the three places, so the points
  // stay equal.
  if (m_picker && m_picker->GetSelection(&area, &window) && window &&
      PickedMeans(area, [window](int x, int y) { return WindowPixelOf(window->m_hWnd, x, y); }, KeepBalance(), means)) {
    for (int channel = 0; channel < kColourChannels; ++channel) {
      if (m_pickMode == kPickBlack) m_points.black[channel] = means[channel];
      if (m_pickMode == kPickWhite) m_points.white[channel] = means[channel];
    }
  }
  // Comes after the loop because it clears m_pickMode and deletes the picker. Refresh then brings
  // the means within the limits.
  EndPicking();
  Refresh();
}

void CBlackWhitePointDlg::EndPicking() {
  m_picker.reset();
  ShowCurrentPixel(FALSE);
  EnableControls(TRUE);
  m_pickMode = kPickNone;
}

void CBlackWhitePointDlg::ShowCurrentPixel(BOOL show) {
  for (UINT id : kCurrentPixelIds)
    if (CWnd* item = GetDlgItem(static_cast<int>(id))) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CBlackWhitePointDlg::EnableControls(BOOL enable) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::EnableWindow(child, enable);
  // The balance stays held while the luminance curve is on.
  if (enable && IsChecked(IDC_BW_LUMINANCE))
    GetDlgItem(IDC_BW_KEEP_BALANCE)->EnableWindow(FALSE);
}

// Serves OK with the current points and Cancel with those read at construction. Cancel therefore
// writes the set as well, and BWPointChanged is raised either way. With no owner the window is
// destroyed and the points go nowhere.
void CBlackWhitePointDlg::Finish(const BlackWhitePoints& points) {
  m_picker.reset();
  if (!m_owner) {
    DestroyWindow();
    return;
  }
  if (CSRGBOptionSet* set = m_owner->CurrentRgbOptionSet()) {
    for (int channel = 0; channel < kColourChannels; ++channel) {
      set->BlackPoint[channel] = points.black[channel];
      set->WhitePoint[channel] = points.white[channel];
    }
    set->BWPointChanged = 1;
  }
  // The control closes the dialog and may delete it: nothing of it is used
  // after this call.
  m_owner->FinishBlackWhitePoint();
}

// The base version is not called: it would call EndDialog, which is meant for modal dialogs and
// does not destroy a modeless window.
void CBlackWhitePointDlg::OnOK() { Finish(m_points); }

void CBlackWhitePointDlg::OnCancel() { Finish(m_initial); }
