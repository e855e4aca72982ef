/*
 * Edits the transfer curves of three channels, or of one, by points that are dragged on a graph.
 * Each channel keeps its points, the curve computed from them and one child window per point; the
 * gamma factors are shared by all channels. A dragged point reports through OnPointEvent to
 * OnPointMoved, which updates the knot, and AfterChange then recomputes the curve and copies the
 * points to the other checked channels if "identical" is ticked. The curve string is the stored
 * form: it is read when the dialog opens and on Discard, and rewritten on Apply and OK.
 */
#include "gamma_curve_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "gamma_curve_resource.h"
#include "pf/controls.h"

namespace {

// Point windows are numbered from here, one id per window the dialog makes.
constexpr UINT kFirstCurvePointId = 2000;
// A double-clicked point is removed after its own message has returned.
constexpr UINT kRemoveCurvePoint = WM_APP + 1;

constexpr int kGammaDigits = 1;
constexpr double kGammaStep = 0.1;
constexpr int kGammaGridInterval = 50;
constexpr int kGammaGridGrey = 50;
constexpr int kSCurveLow = 16;
constexpr int kSCurveHigh = 240;

// These arrays are indexed by channel number and must keep the same order, red, green, blue.
constexpr UINT kChannelBoxes[kCurveChannels] = {IDC_GAMMA_RED, IDC_GAMMA_GREEN, IDC_GAMMA_BLUE};
constexpr UINT kStraightRadios[kCurveChannels] = {IDC_GAMMA_RED_STRAIGHT, IDC_GAMMA_GREEN_STRAIGHT,
                                                  IDC_GAMMA_BLUE_STRAIGHT};
constexpr UINT kCurveRadios[kCurveChannels] = {IDC_GAMMA_RED_CURVE, IDC_GAMMA_GREEN_CURVE, IDC_GAMMA_BLUE_CURVE};
constexpr COLORREF kChannelColours[kCurveChannels] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
constexpr COLORREF kSingleCurveColour = RGB(255, 255, 255);

bool InGrid(int value) { return value >= 0 && value <= kCurveTop; }

}  // namespace

// A null curve string counts as an empty one. The string is not read until OnInitDialog; until
// then the curves come from the default points, so GetTables already has curves to work from.
CGammaCurveDlg::CGammaCurveDlg(CWnd* parent, BOOL singleChannel, const char* curveString)
    : CDialog(IDD_GAMMA_CURVE, parent),
      m_parent(parent),
      m_singleChannel(singleChannel),
      m_curveString(curveString ? curveString : ""),
      m_factors(GammaFactorTable(kCurveGammaDefault)),
      m_nextPointId(kFirstCurvePointId) {
  for (EditedChannel& channel : m_channels) channel.curves = ComputeChannelCurves(channel.points, m_factors);
}

CGammaCurveDlg::~CGammaCurveDlg() {
  // The point windows are children of the graph, so they are destroyed before the dialog window
  // takes its children down.
  for (EditedChannel& channel : m_channels) channel.handles.clear();
  if (m_hWnd) DestroyWindow();
}

BOOL CGammaCurveDlg::Create() { return CDialog::Create(IDD_GAMMA_CURVE, m_parent); }

// Gives the last computed curve of each channel, whether or not its box is checked. A null pointer
// skips that channel.
void CGammaCurveDlg::GetTables(CurveTable* red, CurveTable* green, CurveTable* blue) const {
  CurveTable* tables[kCurveChannels] = {red, green, blue};
  for (int c = 0; c < kCurveChannels; ++c)
    if (tables[c]) *tables[c] = CurveTableOf(Output(c));
}

void CGammaCurveDlg::GetTable(CurveTable* grey) const {
  // The single-channel dialog edits its one curve as the red channel.
  if (grey) *grey = CurveTableOf(Output(kCurveRed));
}

CCurvePointWnd* CGammaCurveDlg::Handle(int c, std::size_t k) const {
  const auto& handles = m_channels[static_cast<std::size_t>(c)].handles;
  return k < handles.size() ? handles[k].get() : nullptr;
}

CPoint CGammaCurveDlg::GraphToWindow(int x, int y) const {
  CPoint point;
  // Channel 0 can stand for all channels here, because PlaceGraph gives every curve the same
  // range.
  m_graph.FromGraphToWnd(m_channels[0].graphIndex, x, y, &point);
  return point;
}

bool CGammaCurveDlg::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

bool CGammaCurveDlg::ChannelChecked(int c) const { return Checked(static_cast<int>(kChannelBoxes[c])); }

// The graph has to exist before LoadFromCurveString, which creates the point windows on it and
// draws the curves. That call comes last, when the gamma edit is also ready to show the loaded
// value.
BOOL CGammaCurveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PlaceGraph();
  if (m_singleChannel) {
    for (UINT id : {IDC_GAMMA_GREEN, IDC_GAMMA_BLUE, IDC_GAMMA_IDENTICAL, IDC_GAMMA_GREEN_STRAIGHT,
                    IDC_GAMMA_GREEN_CURVE, IDC_GAMMA_BLUE_STRAIGHT, IDC_GAMMA_BLUE_CURVE})
      ::ShowWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), SW_HIDE);
    ::CheckDlgButton(m_hWnd, IDC_GAMMA_IDENTICAL, BST_CHECKED);
  }
  ::CheckDlgButton(m_hWnd, IDC_GAMMA_RED, BST_CHECKED);
  // A starting state only: LoadFromCurveString ends with ShowChannel, which sets these buttons
  // again by the channel boxes.
  for (int c = 0; c < kCurveChannels; ++c) {
    ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(kStraightRadios[c])), c == kCurveRed);
    ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(kCurveRadios[c])), c == kCurveRed);
  }
  m_gammaEdit.SubclassDlgItem(IDC_GAMMA_VALUE, this);
  m_gammaEdit.SetNumberOfDigits(kGammaDigits);
  m_gammaEdit.SetMinMax(kCurveGammaMin, kCurveGammaMax);
  m_gammaSpin.SubclassDlgItem(IDC_GAMMA_SPIN, this);
  m_gammaSpin.SetBuddyWindow(&m_gammaEdit);
  m_gammaSpin.SetStepFactor(kGammaStep);
  m_gammaSpin.SetNumberOfDigits(kGammaDigits);
  m_gammaSpin.SetMinMax(kCurveGammaMin, kCurveGammaMax);
  LoadFromCurveString(false);
  return TRUE;
}

// The graph takes the place and the id of its template placeholder: black,
// one curve per channel over 0..255 in both directions, the grid on the first.
void CGammaCurveDlg::PlaceGraph() {
  // The square of kCurveLevels is used only if the template has no placeholder. Otherwise its
  // rectangle is read before it is destroyed, and it is destroyed before the graph takes over its
  // id.
  CRect rect(0, 0, kCurveLevels, kCurveLevels);
  if (CWnd* placeholder = GetDlgItem(IDC_GAMMA_GRAPH)) {
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placeholder->DestroyWindow();
  }
  // WS_CLIPCHILDREN keeps the graph from painting over the point windows that lie on it.
  m_graph.Create("", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, this, IDC_GAMMA_GRAPH);
  m_graph.SetBackgroundColor(0, 0, 0);
  for (int c = 0; c < kCurveChannels; ++c) {
    EditedChannel& channel = m_channels[static_cast<std::size_t>(c)];
    m_graph.AddGraph(&channel.graphIndex, kCurveLevels, CRect(0, 0, kCurveTop, kCurveTop));
    const COLORREF colour = m_singleChannel ? kSingleCurveColour : kChannelColours[c];
    m_graph.SetColor(channel.graphIndex, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  }
  const int grid = m_channels[0].graphIndex;
  m_graph.SetGridInterval(grid, kGammaGridInterval);
  m_graph.SetGridColor(grid, kGammaGridGrey, kGammaGridGrey, kGammaGridGrey);
}

// Tells each point window its neighbours and how far it may be dragged. Neighbours are plain
// pointers into the handle list, so this must run again whenever windows were rebuilt.
void CGammaCurveDlg::Relink(int c) {
  auto& handles = m_channels[static_cast<std::size_t>(c)].handles;
  CRect client;
  m_graph.GetClientRect(&client);
  for (std::size_t k = 0; k < handles.size(); ++k) {
    CCurvePointWnd* left = k > 0 ? handles[k - 1].get() : nullptr;
    CCurvePointWnd* right = k + 1 < handles.size() ? handles[k + 1].get() : nullptr;
    handles[k]->SetNeighbours(left, right);
    // The start and end points keep to their vertical edges.
    if (k == 0 || k + 1 == handles.size()) {
      const int edge = GraphToWindow(k == 0 ? 0 : kCurveTop, 0).x;
      handles[k]->SetLimits(edge, client.top, edge, client.bottom);
    } else {
      handles[k]->SetLimits(client.left, client.top, client.right, client.bottom);
    }
  }
}

// Stores the points and brings the point windows into line with them, so that window k always
// stands for knot k. It doesn't recompute the curve; callers do that afterwards with
// ComputeChannel or AfterChange. Before the graph exists only the points are stored.
void CGammaCurveDlg::SetChannelPoints(int c, const CurveChannelPoints& source) {
  EditedChannel& channel = m_channels[static_cast<std::size_t>(c)];
  channel.points = source;
  if (!m_graph.m_hWnd) return;
  const bool shown = ChannelChecked(c);
  const std::size_t count = channel.points.points.size();
  // A different count rebuilds all windows of the channel under new ids, so a removal message
  // still waiting for an old id finds no window. With an equal count the windows are only moved
  // and keep their ids.
  if (channel.handles.size() != count) {
    channel.handles.clear();
    for (std::size_t k = 0; k < count; ++k) {
      const CurveKnot knot = channel.points.points[k];
      const CPoint at = GraphToWindow(knot.x, knot.y);
      const bool inner = k > 0 && k + 1 < count;
      auto handle = std::make_unique<CCurvePointWnd>(&m_graph, at.x, at.y, m_nextPointId++, inner ? 1 : 0);
      handle->SetCallback(this, &CGammaCurveDlg::OnPointEvent);
      channel.handles.push_back(std::move(handle));
    }
  } else {
    for (std::size_t k = 0; k < count; ++k) {
      const CurveKnot knot = channel.points.points[k];
      const CPoint at = GraphToWindow(knot.x, knot.y);
      channel.handles[k]->MovePoint(at.x, at.y);
    }
  }
  Relink(c);
  for (auto& handle : channel.handles) handle->ShowPoint(shown);
}

void CGammaCurveDlg::LoadFromCurveString(bool checkedOnly) {
  const CurveSettings settings = ReadCurveString(m_curveString.c_str());
  if (!m_singleChannel)
    for (UINT box : kChannelBoxes) ::CheckDlgButton(m_hWnd, static_cast<int>(box), BST_CHECKED);
  for (int c = 0; c < kCurveChannels; ++c) {
    if (checkedOnly && !ChannelChecked(c)) continue;
    SetChannelPoints(c, settings.channels[static_cast<std::size_t>(c)]);
  }
  SetGamma(settings.gamma);
  // Needed even after SetGamma, which recomputes only when the gamma differs from the one the
  // factors were built for; the points have changed in any case.
  ComputeAll();
  bool identical = true;
  for (int c = 0; c < kCurveChannels; ++c) {
    ShowMode(c);
    ShowChannel(c, ChannelChecked(c));
    // Compares the computed curves, not the points: channels with different points but equal
    // output still count as identical.
    if (Output(c) != Output(kCurveRed)) identical = false;
  }
  if (identical && !m_singleChannel) ::CheckDlgButton(m_hWnd, IDC_GAMMA_IDENTICAL, BST_CHECKED);
}

// Recomputes one curve from its points and the shared factors, then redraws it if the graph
// exists. The cast to int cuts the values for the plot only; the stored curve stays as computed.
void CGammaCurveDlg::ComputeChannel(int c) {
  EditedChannel& channel = m_channels[static_cast<std::size_t>(c)];
  channel.curves = ComputeChannelCurves(channel.points, m_factors);
  if (!m_graph.m_hWnd) return;
  int values[kCurveLevels];
  for (int i = 0; i < kCurveLevels; ++i)
    values[i] = static_cast<int>(channel.curves.output[static_cast<std::size_t>(i)]);
  m_graph.InsertData(channel.graphIndex, values);
}

void CGammaCurveDlg::ComputeAll() {
  for (int c = 0; c < kCurveChannels; ++c) ComputeChannel(c);
}

// Copies points and mode of `source` to the other checked channels while "identical" is ticked;
// unchecked channels keep their own.
void CGammaCurveDlg::CopyToCheckedChannels(int source) {
  if (!Checked(IDC_GAMMA_IDENTICAL)) return;
  for (int c = 0; c < kCurveChannels; ++c) {
    if (c == source || !ChannelChecked(c)) continue;
    SetChannelPoints(c, m_channels[static_cast<std::size_t>(source)].points);
    ShowMode(c);
    // Not AfterChange, which would copy from c back to the source and so on without end.
    ComputeChannel(c);
  }
}

void CGammaCurveDlg::AfterChange(int c) {
  ComputeChannel(c);
  CopyToCheckedChannels(c);
}

// Holds the gamma to its range, shows it and rebuilds the factors if needed. m_factorGamma
// remembers the gamma that m_factors was built for, so an unchanged value costs nothing. A new one
// affects all three channels, hence ComputeAll.
void CGammaCurveDlg::SetGamma(double gamma) {
  m_gamma = ClampCurveGamma(gamma);
  if (m_gammaEdit.m_hWnd) {
    // Without the flag the EN_CHANGE of the edit would lead to OnGammaEdited, which would read the
    // displayed text back into m_gamma.
    m_updating = true;
    m_gammaEdit.SetDouble(m_gamma);
    m_updating = false;
  }
  if (m_gamma != m_factorGamma) {
    m_factorGamma = m_gamma;
    m_factors = GammaFactorTable(m_gamma);
    ComputeAll();
  }
}

// Changes only what is visible and enabled. A hidden channel keeps its points and curve and still
// goes into GetTables and the curve string.
void CGammaCurveDlg::ShowChannel(int c, bool shown) {
  EditedChannel& channel = m_channels[static_cast<std::size_t>(c)];
  if (m_graph.m_hWnd) m_graph.Show(channel.graphIndex, shown ? 1 : 0);
  for (auto& handle : channel.handles) handle->ShowPoint(shown);
  ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(kStraightRadios[c])), shown);
  ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(kCurveRadios[c])), shown);
}

// Sets both radio buttons, as CheckDlgButton does not clear the other one. It sends no BN_CLICKED,
// so OnCommand is not entered again.
void CGammaCurveDlg::ShowMode(int c) {
  const bool spline = m_channels[static_cast<std::size_t>(c)].points.mode == kCurveSpline;
  ::CheckDlgButton(m_hWnd, static_cast<int>(kStraightRadios[c]), spline ? BST_UNCHECKED : BST_CHECKED);
  ::CheckDlgButton(m_hWnd, static_cast<int>(kCurveRadios[c]), spline ? BST_CHECKED : BST_UNCHECKED);
}

void CGammaCurveDlg::ShowCoordinates(int x, int y) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", x);
  ::SetDlgItemTextA(m_hWnd, IDC_GAMMA_INPUT, text);
  std::snprintf(text, sizeof text, "%d", y);
  ::SetDlgItemTextA(m_hWnd, IDC_GAMMA_OUTPUT, text);
}

void CGammaCurveDlg::ClearCoordinates() {
  ::SetDlgItemTextA(m_hWnd, IDC_GAMMA_INPUT, "");
  ::SetDlgItemTextA(m_hWnd, IDC_GAMMA_OUTPUT, "");
}

void CGammaCurveDlg::OnGraphMouseMove(CPoint point) {
  // The start value -1 lies outside the grid, so coordinates that were not filled in count as a
  // miss.
  int x = -1, y = -1;
  m_graph.FromWndToGraph(m_channels[0].graphIndex, &x, &y, point);
  if (InGrid(x) && InGrid(y))
    ShowCoordinates(x, y);
  else
    ClearCoordinates();
}

// The checked channel whose curve passes nearest to the click gets a new
// inner point there, unless it has a point at that x already.
void CGammaCurveDlg::OnGraphDoubleClick(CPoint point) {
  int x = -1, y = -1;
  m_graph.FromWndToGraph(m_channels[0].graphIndex, &x, &y, point);
  if (!InGrid(x) || !InGrid(y)) return;
  int nearest = -1;
  double distance = 0.0;
  for (int c = 0; c < kCurveChannels; ++c) {
    if (!ChannelChecked(c)) continue;
    // Distance is measured vertically in the clicked column. For a click at (100, 120) with curves
    // at 110 and 125 there, the distances are 10 and 5, and the second curve gets the point. On a
    // tie the lower channel number wins.
    const double d = std::fabs(Output(c)[static_cast<std::size_t>(x)] - y);
    if (nearest < 0 || d < distance) {
      nearest = c;
      distance = d;
    }
  }
  if (nearest < 0) return;
  // Works on a copy, so the early return below leaves the channel as it was.
  CurveChannelPoints points = Channel(nearest);
  for (const CurveKnot& knot : points.points)
    if (knot.x == x) return;
  points.Place(x, y);
  SetChannelPoints(nearest, points);
  AfterChange(nearest);
}

// Static, because the point windows call it through a plain function pointer; `user` is the dialog
// that was given to SetCallback.
void CGammaCurveDlg::OnPointEvent(void* user, int controlId, int /*code*/, int doubleClick) {
  auto* dialog = static_cast<CGammaCurveDlg*>(user);
  // Removing a point destroys all windows of its channel, including the one that is calling now,
  // so the removal is posted. A move destroys nothing in its own channel and is handled directly.
  if (doubleClick)
    dialog->PostMessage(kRemoveCurvePoint, static_cast<WPARAM>(controlId), 0);
  else
    dialog->OnPointMoved(controlId);
}

// Searches all channels for the window with this id; `channel` and `index` are written only when
// it is found.
bool CGammaCurveDlg::FindHandle(int controlId, int* channel, std::size_t* index) const {
  for (int c = 0; c < kCurveChannels; ++c) {
    const auto& handles = m_channels[static_cast<std::size_t>(c)].handles;
    for (std::size_t k = 0; k < handles.size(); ++k) {
      if (handles[k]->GetDlgCtrlID() != controlId) continue;
      *channel = c;
      *index = k;
      return true;
    }
  }
  return false;
}

void CGammaCurveDlg::OnPointMoved(int controlId) {
  int c = 0;
  std::size_t k = 0;
  if (!FindHandle(controlId, &c, &k)) return;
  EditedChannel& channel = m_channels[static_cast<std::size_t>(c)];
  int x = 0, y = 0;
  m_graph.FromWndToGraph(channel.graphIndex, &x, &y, channel.handles[k]->GetCenter());
  // The end points keep x at 0 and kCurveTop whatever the conversion from pixels gives, so the
  // curve spans the whole input range.
  if (k == 0) x = 0;
  if (k + 1 == channel.handles.size()) x = kCurveTop;
  CurveKnot& knot = channel.points.points[k];
  knot = {std::clamp(x, 0, kCurveTop), std::clamp(y, 0, kCurveTop)};
  ShowCoordinates(knot.x, knot.y);
  AfterChange(c);
}

void CGammaCurveDlg::OnPointDoubleClick(int controlId) {
  int c = 0;
  std::size_t k = 0;
  if (!FindHandle(controlId, &c, &k)) return;
  CurveChannelPoints points = Channel(c);
  // The first and last point cannot be removed, since they hold the ends of the curve.
  if (k == 0 || k + 1 >= points.points.size()) return;
  points.points.erase(points.points.begin() + static_cast<std::ptrdiff_t>(k));
  SetChannelPoints(c, points);
  AfterChange(c);
}

// Gamma 1.0, and each checked channel shaped anew by `shape`.
template <typename Shape>
void CGammaCurveDlg::ReshapeCheckedChannels(Shape shape) {
  // The gamma comes first, so the curves below are computed with the new factors. As it is shared,
  // unchecked channels are recomputed for it too, though their points stay. No copying is needed
  // afterwards, because every checked channel is shaped here.
  SetGamma(kCurveGammaDefault);
  for (int c = 0; c < kCurveChannels; ++c) {
    if (!ChannelChecked(c)) continue;
    SetChannelPoints(c, shape(Channel(c)));
    ShowMode(c);
    ComputeChannel(c);
  }
}

// Returns to the default points but keeps the channel's choice of straight or curved segments.
void CGammaCurveDlg::OnReset() {
  ReshapeCheckedChannels([](const CurveChannelPoints& old) {
    CurveChannelPoints points;
    points.mode = old.mode;
    return points;
  });
}

void CGammaCurveDlg::OnLine() {
  ReshapeCheckedChannels([](CurveChannelPoints points) {
    // Points keep their x and drop onto the diagonal: (64, 90) becomes (64, 64). Their number and
    // the mode stay.
    for (CurveKnot& knot : points.points) knot.y = knot.x;
    return points;
  });
}

void CGammaCurveDlg::OnSCurve() {
  ReshapeCheckedChannels([](const CurveChannelPoints&) {
    CurveChannelPoints points;
    points.mode = kCurveSpline;
    // Replaces all old points. Output 0 is reached at input 16 and the top at 240, so 255 output
    // steps spread over 224 inputs, an average slope of about 1.14 in the middle.
    points.points = {{0, 0}, {kSCurveLow, 0}, {kSCurveHigh, kCurveTop}, {kCurveTop, kCurveTop}};
    return points;
  });
}

// A gamma typed or stepped within its range rebuilds the factors.
void CGammaCurveDlg::OnGammaEdited() {
  if (m_updating || !m_gammaEdit.m_hWnd) return;
  const double typed = m_gammaEdit.GetDouble();
  // Text that is not yet a valid gamma is ignored and the last valid one stays in force; the edit
  // is not rewritten, which would disturb the typing. isfinite is needed because a NaN passes both
  // range comparisons.
  if (!std::isfinite(typed) || typed < kCurveGammaMin || typed > kCurveGammaMax) return;
  m_gamma = typed;
  if (m_gamma == m_factorGamma) return;
  m_factorGamma = m_gamma;
  m_factors = GammaFactorTable(m_gamma);
  ComputeAll();
}

// Writes the gamma and all three channels, checked or not, in the form that LoadFromCurveString
// reads.
std::string CGammaCurveDlg::BuildCurveString() const {
  CurveSettings settings;
  settings.gamma = m_gamma;
  for (int c = 0; c < kCurveChannels; ++c) settings.channels[static_cast<std::size_t>(c)] = Channel(c);
  return WriteCurveString(settings);
}

BOOL CGammaCurveDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_GAMMA_VALUE && code == EN_CHANGE) {
    OnGammaEdited();
    return TRUE;
  }
  // The gamma edit is served above because its notification is not a click; from here on only
  // clicks matter.
  if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  for (int c = 0; c < kCurveChannels; ++c) {
    if (id == static_cast<int>(kChannelBoxes[c])) {
      ShowChannel(c, ChannelChecked(c));
      return TRUE;
    }
    if (id == static_cast<int>(kStraightRadios[c]) || id == static_cast<int>(kCurveRadios[c])) {
      // The mode is stored first, since ShowMode and the recomputation both read it. The points
      // themselves stay.
      m_channels[static_cast<std::size_t>(c)].points.mode =
          id == static_cast<int>(kCurveRadios[c]) ? kCurveSpline : kCurveStraight;
      ShowMode(c);
      AfterChange(c);
      return TRUE;
    }
  }
  switch (id) {
    case IDC_GAMMA_GRID: m_graph.ShowGrid(m_channels[0].graphIndex, Checked(IDC_GAMMA_GRID) ? 1 : 0); return TRUE;
    case IDC_GAMMA_RESET: OnReset(); return TRUE;
    case IDC_GAMMA_LINE: OnLine(); return TRUE;
    case IDC_GAMMA_S_CURVE: OnSCurve(); return TRUE;
    // Goes back to the string given at construction or, after an Apply, to the one applied last.
    case IDC_GAMMA_DISCARD: LoadFromCurveString(true); return TRUE;
    case IDC_GAMMA_APPLY:
      // The string is renewed before the parent is told, so it can read both string and tables
      // during the message. It also becomes the state that Discard returns to.
      m_curveString = BuildCurveString();
      if (m_parent && m_parent->m_hWnd)
        m_parent->SendMessage(kGammaCurveApplied, 0, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(this)));
      return TRUE;
    // OK and Cancel arrive here and are handled by the base class.
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

LRESULT CGammaCurveDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Arrives after the double-clicked window has finished its own message, so that window can now
  // be destroyed.
  if (message == kRemoveCurvePoint) {
    OnPointDoubleClick(static_cast<int>(wParam));
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CGammaCurveDlg::OnOK() {
  // Only Apply and this line renew the string, so Cancel leaves the last applied one, or the
  // original if there was none.
  m_curveString = BuildCurveString();
  CDialog::OnOK();
}
