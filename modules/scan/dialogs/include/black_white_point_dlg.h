// The black-and-white point dialog of colour scans: the red, green and blue
// histograms of a prescan in a graph, a black and a white thumb per channel
// on a mini scroll, edits for the six values, an automatic search, a reset
// and pipettes that take the values from an area of the preview. Modeless;
// on OK (the values set) or Cancel (the values it opened with) it writes
// them into the current scanner's RGB option set and lets the scan control
// finish, which closes it.
#pragma once

#include <cstdint>
#include <memory>

#include "basekit_ctrlcolor.h"
#include "basekit_editint.h"
#include "black_white_histogram.h"
#include "black_white_points.h"
#include "panelwraps_graph.h"
#include "panelwraps_mini_scroll.h"
#include "pf/afxdisp.h"
#include "pf/afxwin.h"
#include "pf/controls.h"

class CSelectionWnd;
class IBlackWhitePointOwner;

// What the area picker posts to the dialog.
enum BlackWhitePickMessage : UINT {
  kPickDone = WM_USER + 14,
  kPickCancelled = WM_USER + 15,
  kPickHover = WM_USER + 16,
};

enum BlackWhitePickMode : int { kPickNone = 0, kPickBlack = 1, kPickWhite = 2 };

// The thumbs of each mini scroll bar.
enum BlackWhiteThumb : LONG { kBlackThumb = 0, kWhiteThumb = 1 };

class CBlackWhitePointDlg : public CDialog {
 public:
  // Reads the initial values from the owner's RGB option set (0 and 255
  // without one). `owner` may be null: then nothing is written on closing.
  CBlackWhitePointDlg(IBlackWhitePointOwner* owner, BOOL logScale, CWnd* preview);
  ~CBlackWhitePointDlg() override;

  using CDialog::Create;
  // The modeless window from its template, a child of the owner's window.
  BOOL Create();

  // Takes `count` levels of each channel; see BlackWhiteHistogram::Set.
  void SetHistogram(const std::int64_t* red, const std::int64_t* green, const std::int64_t* blue, int count);

  int Levels() const { return m_histogram.Levels(); }
  const BlackWhitePoints& Points() const { return m_points; }
  const BlackWhitePoints& InitialPoints() const { return m_initial; }
  // Whether the graph shows the logarithms: the log-scale check box while
  // the window exists, else the flag the dialog was made with.
  BOOL IsLogScale() const;
  int PickMode() const { return m_pickMode; }
  CSelectionWnd* Picker() const { return m_picker.get(); }
  CBxlGraph& Graph() { return m_graph; }
  CBxlMiniScroll& Scroll() { return m_scroll; }

  // The mini scroll's events.
  void OnThumpMoved(LONG bar, LONG thumb, LONG pos);
  void OnThumpDown(LONG bar, LONG thumb);
  void OnThumpUp(LONG bar, LONG thumb);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  DECLARE_EVENTSINK_MAP()

 private:
  // A template placeholder `id` replaced by the control `wrapper`.
  void PlaceControl(CWnd& wrapper, UINT id);
  void SetUpGraph();
  void SetUpScroll();
  void SetUpEdits();
  // The curves the graph shows: logarithms or counts.
  void ShowCurves();
  // Limits applied; edits, colours and thumbs set from the values. The edit
  // the operator is typing in (`typedEditId`) keeps its text, so that the
  // limits do not rewrite a number half typed; it shows its value in range
  // itself once the typing pauses or the focus leaves.
  void Refresh(UINT typedEditId = 0);
  void OnEditChanged(UINT id);
  void OnLuminance();
  void StartPicking(int mode);
  void OnPickHover(LPARAM lParam);
  void OnPickDone();
  void EndPicking();
  void ShowCurrentPixel(BOOL show);
  void EnableControls(BOOL enable);
  bool KeepBalance() const { return m_keepBalance != FALSE; }
  bool IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
  // Writes `points` into the option set and lets the control finish.
  void Finish(const BlackWhitePoints& points);

  IBlackWhitePointOwner* m_owner;
  CWnd* m_preview;
  BOOL m_logScale;
  BlackWhiteHistogram m_histogram;
  BlackWhitePoints m_points;
  BlackWhitePoints m_initial;
  BOOL m_keepBalance = FALSE;
  int m_pickMode = kPickNone;
  std::unique_ptr<CSelectionWnd> m_picker;
  HCURSOR m_pickCursors[2] = {};
  // Set while the dialog writes its own edits.
  bool m_updating = false;

  CBxlGraph m_graph;
  CBxlMiniScroll m_scroll;
  CXCtrlColor m_blackColour;
  CXCtrlColor m_whiteColour;
  CXCtrlColor m_pixelColour;
  CXEditInt m_blackEdits[kColourChannels];
  CXEditInt m_whiteEdits[kColourChannels];
};
