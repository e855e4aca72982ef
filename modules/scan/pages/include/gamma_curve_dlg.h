// The gamma curve dialog (template 409): up to three tone curves (red, green,
// blue, or one for grey scans) over a common gamma, each a chain of
// draggable points joined by straight segments or a natural cubic spline.
// The settings travel as a curve string; OK and Apply rebuild it, Apply also
// tells the parent (kGammaCurveApplied, the dialog in lParam).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "basekit_editdouble.h"
#include "basekit_spinbuttonctrldouble.h"
#include "curve_point_wnd.h"
#include "gamma_curve_graph.h"
#include "gamma_curve_string.h"
#include "gamma_curve_tables.h"
#include "pf/afxwin.h"

// Sent to the parent on Apply: wParam 0, lParam the dialog (a pointer-sized
// integer).
enum GammaCurveMessage : UINT { kGammaCurveApplied = WM_USER + 13 };

class CGammaCurveDlg : public CDialog, private IGammaCurveGraphOwner {
 public:
  CGammaCurveDlg(CWnd* parent, BOOL singleChannel, const char* curveString);
  ~CGammaCurveDlg() override;

  using CDialog::Create;
  // The modeless window (the tests and pictures use it; callers run DoModal).
  BOOL Create();

  const std::string& GetCurveString() const { return m_curveString; }
  void GetTables(CurveTable* red, CurveTable* green, CurveTable* blue) const;
  void GetTable(CurveTable* grey) const;

  double Gamma() const { return m_gamma; }
  const CurveChannelPoints& Channel(int c) const { return m_channels[static_cast<std::size_t>(c)].points; }
  const CurveValues& Output(int c) const { return m_channels[static_cast<std::size_t>(c)].curves.output; }
  // The point windows of a channel in x order.
  CCurvePointWnd* Handle(int c, std::size_t k) const;
  CGammaCurveGraph& Graph() { return m_graph; }
  // The window point of graph point (x, y).
  CPoint GraphToWindow(int x, int y) const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  struct EditedChannel {
    CurveChannelPoints points;
    std::vector<std::unique_ptr<CCurvePointWnd>> handles;
    ChannelCurves curves;
    int graphIndex = 0;
  };

  void OnGraphMouseMove(CPoint point) override;
  void OnGraphDoubleClick(CPoint point) override;
  static void OnPointEvent(void* user, int controlId, int code, int doubleClick);
  void OnPointMoved(int controlId);
  void OnPointDoubleClick(int controlId);

  void PlaceGraph();
  // Channel c's points from `source`, with new point windows.
  void SetChannelPoints(int c, const CurveChannelPoints& source);
  void LoadFromCurveString(bool checkedOnly);
  void ComputeChannel(int c);
  void ComputeAll();
  void CopyToCheckedChannels(int source);
  void AfterChange(int c);
  void SetGamma(double gamma);
  void ShowChannel(int c, bool shown);
  void ShowMode(int c);
  void ShowCoordinates(int x, int y);
  void ClearCoordinates();
  bool Checked(int id) const;
  bool ChannelChecked(int c) const;
  bool FindHandle(int controlId, int* channel, std::size_t* index) const;
  void Relink(int c);
  std::string BuildCurveString() const;
  template <typename Shape>
  void ReshapeCheckedChannels(Shape shape);
  void OnReset();
  void OnLine();
  void OnSCurve();
  void OnGammaEdited();

  CWnd* m_parent;
  BOOL m_singleChannel;
  std::string m_curveString;
  double m_gamma = kCurveGammaDefault;
  double m_factorGamma = kCurveGammaDefault;
  CurveValues m_factors;
  std::array<EditedChannel, kCurveChannels> m_channels;
  UINT m_nextPointId;
  bool m_updating = false;

  CGammaCurveGraph m_graph{this};
  CXEditDouble m_gammaEdit;
  CXSpinButtonCtrlDouble m_gammaSpin;
};
