// The import colour dialog: the operator composes a colour with three
// sliders and edits, in RGB or in HSV units, or takes colours from the
// palette of a file, and collects colours in an import list shown as a
// strip of swatches at the bottom. The caller reads the list (or, when it is
// empty, the composed colour) after OK; the dialog changes no LUT.
//
// The dialog opens compact, grows in steps when the list gets its first
// entry and shrinks at once when the list becomes empty again.
#pragma once

#include <memory>
#include <vector>

#include "basekit_ctrlcolor.h"
#include "basekit_editint.h"
#include "colour_list.h"
#include "dialogs/palette_grid.h"
#include "dialogs/resizable_dialog.h"
#include "huekit_colorhist.h"
#include "slider_range_set.h"

class CFInputDevice;

// The units of the three channels.
enum ImportColorMode {
  kImportRgb = 0,  // red, green, blue, 0 to 255
  kImportHsv = 1,  // hue, saturation, value, 0 to 1000 each
};

class CImportColorDlg : public CResizableDialog {
 public:
  static constexpr int kRgbMaximum = 255;
  static constexpr int kHsvMaximum = 1000;
  // The list is full for adding at this count.
  static constexpr int kListLimit = 256;

  explicit CImportColorDlg(CWnd* parent = nullptr);
  ~CImportColorDlg() override;

  ImportColorMode Mode() const { return m_mode; }
  double Channel(int i) const { return m_channels[i]; }
  const LutColorRecord& Current() const { return m_current; }
  CLutColorList& ImportList() { return m_importList; }
  CPaletteGrid& Strip() { return m_strip; }

  // What the caller inserts: the list's colours in list order, or the
  // composed colour when the list is empty; red, green and blue truncated.
  std::vector<RGBTRIPLE> Result() const;

  // The channel values of a record in the units of `mode`, truncated.
  static void ChannelsOf(const LutColorRecord& colour, ImportColorMode mode, int channels[3]);
  // The colour of channel values in the units of `mode`.
  static LutColorRecord ColourOf(const double channels[3], ImportColorMode mode);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnDestroy() override;

 protected:
  // Asks for an existing palette file; true with its path.
  virtual bool AskPaletteFileName(CString& path);
  // Runs the palette colour dialog over `list`; true with OK.
  virtual bool RunPaletteColors(CLutColorList& list);

 private:
  void SetMode(ImportColorMode mode);
  void ComputeCurrent();
  void ShowRecord(const LutColorRecord& colour);
  void SetSliders(const int channels[3]);
  void SetEdits(const int channels[3]);
  void EnableItem(int id, bool enable);
  void EnableChangeButtons();

  void OnAdd();
  void OnRemove();
  void OnReplace();
  void OnCurrentChanged(CLutColor* entry);
  void OnFromPalette();
  // Reads the file's palette into `list`; false when it has none.
  bool ReadPalette(const CString& path, CLutColorList& list);
  void ReleaseSources();

  void ShowStrip();
  void HideStrip();
  RECT StripWindowRect() const;

  ImportColorMode m_mode = kImportHsv;
  double m_channels[3] = {0, 0, 0};
  LutColorRecord m_current;
  CLutColorList m_importList;
  CPaletteGrid m_strip;
  CXEditInt m_edits[3];
  CXCtrlColor m_swatch;
  CSliderRangeSet m_ranges;
  int m_margin = 0;
  bool m_showing = false;
  std::unique_ptr<CFInputDevice> m_device;
  ColorHist* m_lut = nullptr;
};
