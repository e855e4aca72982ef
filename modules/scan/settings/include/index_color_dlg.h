// The index colour dialog: how an image is reduced to indexed colours (an
// image-independent linear palette, or a palette adapted to photographs
// and artwork or to maps and CAD plots) and how many colours it keeps. The
// linear method offers a fixed list of counts, the adaptive ones any count
// from 2 to 256. The caller sets the values, runs the dialog and on OK
// reads the method and the number of colours.
#pragma once

#include "pf/afxwin.h"

enum IndexColorMethod : int { kIndexLinear = 0, kIndexPhotographs = 1, kIndexMaps = 2 };

class CSOIndexColorDlg : public CDialog {
 public:
  explicit CSOIndexColorDlg(CWnd* parent = nullptr);

  void SetValues(int method, int colors);
  int GetMethod() const { return m_nMethod; }
  int GetColors() const { return m_nColors; }

  // The counts the linear method offers.
  static constexpr int kColorCounts[] = {8, 12, 18, 27, 36, 48, 64, 80, 100, 125, 150, 180, 216, 252};
  static constexpr int kFewestColors = 2;
  static constexpr int kMostColors = 256;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  // Shows the list of counts (linear method) or the free count.
  void ShowList(bool list);

  int m_nMethod = kIndexLinear;
  int m_nListIndex = 0;
  int m_nColors = kMostColors;
  bool m_bListMode = true;
};
