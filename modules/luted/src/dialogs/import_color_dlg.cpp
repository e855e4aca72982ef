/*
 * Lets the operator mix a colour in RGB or HSV and gather colours in a list, singly or from a
 * palette file. Sliders and edits feed m_channels, from which ComputeCurrent makes m_current and
 * the swatch; choosing a list entry runs the other way through ShowRecord. While the code itself
 * fills the edits, m_showing is set so that their change notifications are not taken for typing.
 * The strip displays the list, and the window grows to show it or shrinks when it is empty. An
 * opened image or LUT is held in m_device or m_lut until released.
 */
#include "dialogs/import_color_dlg.h"

#include <cstdio>

#include "basekit_lutfile.h"
#include "dialogs/luted_dialog_resource.h"
#include "dialogs/open_file_name.h"
#include "dialogs/palette_color_dlg.h"
#include "huekit_color.h"
#include "pf/controls.h"
#include "rastra_facade.h"

namespace {

// Both tables and m_channels share one index: 0 is red or hue, 1 green or saturation, 2 blue or
// value.
constexpr int kSliders[3] = {IDC_IMPORT_SLIDER1, IDC_IMPORT_SLIDER2, IDC_IMPORT_SLIDER3};
constexpr int kEdits[3] = {IDC_IMPORT_EDIT1, IDC_IMPORT_EDIT2, IDC_IMPORT_EDIT3};

// The swatches of the strip and the gap between them.
constexpr int kStripSwatch = 20;
constexpr int kStripGap = 4;

// The list order that goes with a mode.
int OrderOf(ImportColorMode mode) { return mode == kImportHsv ? kLutSortHsv : kLutSortLuma; }

}  // namespace

CImportColorDlg::CImportColorDlg(CWnd* parent)
    : CResizableDialog(IDD_IMPORT_COLOR, parent),
      m_strip(&m_importList, kGridCarried | kGridFixedSize | kGridCurrentEntry, kStripSwatch, kStripSwatch, kStripGap) {
}

CImportColorDlg::~CImportColorDlg() { ReleaseSources(); }

void CImportColorDlg::ChannelsOf(const LutColorRecord& colour, ImportColorMode mode, int channels[3]) {
  if (mode == kImportRgb) {
    channels[0] = static_cast<int>(colour.r);
    channels[1] = static_cast<int>(colour.g);
    channels[2] = static_cast<int>(colour.b);
  } else {
    // HSV is shown in thousandths of its full range, cut to whole numbers: hue 120 becomes 333,
    // saturation 0.5 becomes 500 and value 255 becomes 1000.
    channels[0] = static_cast<int>(colour.h * 1000.0 / 360.0);
    channels[1] = static_cast<int>(colour.s * 1000.0);
    channels[2] = static_cast<int>(colour.v * 1000.0 / 255.0);
  }
}

// Undoes the scaling of ChannelsOf and fills both the RGB and the HSV fields, so that later code
// can use either. Hue channel 500 gives 180 degrees. What ChannelsOf truncated is not regained:
// 333 gives 119.88, not 120.
LutColorRecord CImportColorDlg::ColourOf(const double channels[3], ImportColorMode mode) {
  LutColorRecord colour;
  if (mode == kImportHsv) {
    colour.h = channels[0] * 0.36;
    colour.s = channels[1] * 0.001;
    colour.v = channels[2] * 0.255;
    HsvToRgb(&colour.r, &colour.g, &colour.b, colour.h, colour.s, colour.v);
  } else {
    colour.r = channels[0];
    colour.g = channels[1];
    colour.b = channels[2];
    RgbToHsv(&colour.h, &colour.s, &colour.v, colour.r, colour.g, colour.b);
  }
  return colour;
}

std::vector<RGBTRIPLE> CImportColorDlg::Result() const {
  auto triple = [](const LutColorRecord& c) {
    RGBTRIPLE t{};
    t.rgbtRed = static_cast<BYTE>(c.r);
    t.rgbtGreen = static_cast<BYTE>(c.g);
    t.rgbtBlue = static_cast<BYTE>(c.b);
    return t;
  };
  std::vector<RGBTRIPLE> colours;
  // The cast is used for reading alone; the list is not changed here.
  auto& list = const_cast<CLutColorList&>(m_importList);
  for (int i = 0; i < list.GetEntryCount(); ++i) colours.push_back(triple(*list.GetAt(i)));
  // An empty list yields the colour being mixed, so the result holds at least one colour.
  if (colours.empty()) colours.push_back(triple(m_current));
  return colours;
}

BOOL CImportColorDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  // The controls are attached first, because the steps below use the strip, the edits and the
  // swatch through these members.
  for (int i = 0; i < 3; ++i) m_edits[i].SubclassDlgItem(kEdits[i], this);
  m_swatch.SubclassDlgItem(IDC_IMPORT_SWATCH, this);
  m_strip.SubclassDlgItem(IDC_IMPORT_STRIP, this);
  m_strip.SortBy(OrderOf(m_mode));

  // The margin below the strip, as the template has it.
  RECT window{};
  GetWindowRect(&window);
  // Measured before HideStrip shrinks the window; ShowStrip adds this margin again when it
  // computes the height.
  m_margin = window.bottom - StripWindowRect().bottom;

  m_ranges.Bind(m_hWnd);
  m_ranges.AddRange(IDC_IMPORT_GROUP1, IDC_IMPORT_SLIDER1, IDC_IMPORT_EDIT1, IDC_IMPORT_SPIN1, IDS_IMPORT_RED,
                    IDS_IMPORT_HUE);
  m_ranges.AddRange(IDC_IMPORT_GROUP2, IDC_IMPORT_SLIDER2, IDC_IMPORT_EDIT2, IDC_IMPORT_SPIN2, IDS_IMPORT_GREEN,
                    IDS_IMPORT_SATURATION);
  m_ranges.AddRange(IDC_IMPORT_GROUP3, IDC_IMPORT_SLIDER3, IDC_IMPORT_EDIT3, IDC_IMPORT_SPIN3, IDS_IMPORT_BLUE,
                    IDS_IMPORT_VALUE);
  m_ranges.SetMaxima(kRgbMaximum, kHsvMaximum);
  // Ranges before positions, so that no position is cut by a default range.
  m_ranges.SetMode(m_mode);
  int channels[3];
  for (int i = 0; i < 3; ++i) channels[i] = static_cast<int>(m_channels[i]);
  SetSliders(channels);
  CheckRadioButton(IDC_IMPORT_RGB, IDC_IMPORT_HSV, m_mode == kImportHsv ? IDC_IMPORT_HSV : IDC_IMPORT_RGB);
  // Registered while the window still has its template size, since the layout measures later
  // changes from the rectangle taken here.
  Layout().AddControl(IDC_IMPORT_STRIP, kEdgeStays, kEdgeFollowsWidth, kEdgeStays, kEdgeFollowsHeight);

  m_showing = true;
  SetEdits(channels);
  m_showing = false;
  // The edits' notifications were ignored while m_showing was set, so the colour is computed
  // explicitly.
  ComputeCurrent();
  HideStrip();
  return TRUE;
}

void CImportColorDlg::OnDestroy() {
  // The destructor releases too; the second call finds null pointers and does nothing.
  ReleaseSources();
  CResizableDialog::OnDestroy();
}

RECT CImportColorDlg::StripWindowRect() const {
  RECT rect{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_IMPORT_STRIP), &rect);
  return rect;
}

void CImportColorDlg::EnableItem(int id, bool enable) { ::EnableWindow(::GetDlgItem(m_hWnd, id), enable); }

void CImportColorDlg::EnableChangeButtons() {
  EnableItem(IDC_IMPORT_ADD, true);
  EnableItem(IDC_IMPORT_REPLACE, true);
}

void CImportColorDlg::SetSliders(const int channels[3]) {
  // TBM_SETPOS sends no WM_HSCROLL back, so unlike SetEdits this needs no guard.
  for (int i = 0; i < 3; ++i) ::SendMessageA(::GetDlgItem(m_hWnd, kSliders[i]), TBM_SETPOS, TRUE, channels[i]);
}

void CImportColorDlg::SetEdits(const int channels[3]) {
  for (int i = 0; i < 3; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", channels[i]);
    // Setting the text makes the edit send EN_CHANGE before the call returns. Callers set
    // m_showing around SetEdits, or each edit would be handled as typed input while the others
    // still hold old values.
    SetDlgItemText(kEdits[i], text);
  }
}

void CImportColorDlg::ComputeCurrent() {
  m_current = ColourOf(m_channels, m_mode);
  m_swatch.SetColor(
      RGB(static_cast<BYTE>(m_current.r), static_cast<BYTE>(m_current.g), static_cast<BYTE>(m_current.b)));
}

void CImportColorDlg::ShowRecord(const LutColorRecord& colour) {
  int channels[3];
  ChannelsOf(colour, m_mode, channels);
  m_showing = true;
  SetSliders(channels);
  SetEdits(channels);
  m_showing = false;
  // Read back from the edits, so that a later notification with the same number does not count as
  // a change. Without edit windows the computed channels are used.
  for (int i = 0; i < 3; ++i) m_channels[i] = m_edits[i].m_hWnd ? m_edits[i].GetValidInt() : channels[i];
  // The colour itself, not one recomputed from the truncated channels.
  m_current = colour;
  m_swatch.SetColor(RGB(static_cast<BYTE>(colour.r), static_cast<BYTE>(colour.g), static_cast<BYTE>(colour.b)));
}

void CImportColorDlg::SetMode(ImportColorMode mode) {
  // Placed before the early return, so the strip is sorted again even when the mode stays the
  // same.
  m_strip.SortBy(OrderOf(mode));
  if (mode == m_mode) return;
  m_mode = mode;
  // The ranges change before ShowRecord sets positions, because a trackbar limits a position to
  // its present range.
  m_ranges.SetMode(mode);
  // ShowRecord assigns m_current while still using its argument, so it is given a copy. The colour
  // survives the switch unchanged; just its channels are expressed anew.
  const LutColorRecord colour = m_current;
  ShowRecord(colour);
}

BOOL CImportColorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // A nonzero lParam is a control's window handle; menu and accelerator commands carry zero and go
  // to the base class.
  if (lParam && code == EN_CHANGE) {
    for (int i = 0; i < 3; ++i) {
      if (id != kEdits[i]) continue;
      if (m_showing || !m_edits[i].m_hWnd) return TRUE;
      const double value = m_edits[i].GetValidInt();
      // Compared before the new value is stored. An unchanged value still updates the slider and
      // the colour but leaves the buttons as they are.
      const bool changed = value != m_channels[i];
      m_channels[i] = value;
      ::SendMessageA(::GetDlgItem(m_hWnd, kSliders[i]), TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
      ComputeCurrent();
      if (changed) EnableChangeButtons();
      return TRUE;
    }
  }
  if (lParam && code == BN_CLICKED) {
    switch (id) {
      case IDC_IMPORT_RGB: SetMode(kImportRgb); return TRUE;
      case IDC_IMPORT_HSV: SetMode(kImportHsv); return TRUE;
      case IDC_IMPORT_ADD: OnAdd(); return TRUE;
      case IDC_IMPORT_REMOVE: OnRemove(); return TRUE;
      case IDC_IMPORT_REPLACE: OnReplace(); return TRUE;
      case IDC_IMPORT_FROM_PALETTE: OnFromPalette(); return TRUE;
      default: break;
    }
  }
  return CResizableDialog::OnCommand(wParam, lParam);
}

// The counterpart of the edit handler: the moved slider sets its channel and the edits follow.
// With a null scrollBar the loop does not run and the base class gets the message.
void CImportColorDlg::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  for (int i = 0; scrollBar && i < 3; ++i) {
    HWND slider = ::GetDlgItem(m_hWnd, kSliders[i]);
    if (scrollBar->m_hWnd != slider) continue;
    // The trackbar is asked for its position, since the position argument is meaningful just for
    // the thumb codes.
    const double value = static_cast<double>(::SendMessageA(slider, TBM_GETPOS, 0, 0));
    const bool changed = value != m_channels[i];
    m_channels[i] = value;
    ComputeCurrent();
    int channels[3];
    for (int c = 0; c < 3; ++c) channels[c] = static_cast<int>(m_channels[c]);
    m_showing = true;
    SetEdits(channels);
    m_showing = false;
    if (changed) EnableChangeButtons();
    return;
  }
  CResizableDialog::OnHScroll(code, position, scrollBar);
}

BOOL CImportColorDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_GRID_CURRENT_CHANGED) {
    OnCurrentChanged(reinterpret_cast<CLutColor*>(wParam));
    if (result) *result = 0;
    return TRUE;
  }
  return CResizableDialog::OnWndMsg(message, wParam, lParam, result);
}

void CImportColorDlg::OnCurrentChanged(CLutColor* entry) {
  // The colour about to be shown is the entry's own, so there is nothing to add or replace until a
  // channel changes, which enables both buttons again. With no entry the mixed colour stays as it
  // is.
  EnableItem(IDC_IMPORT_ADD, false);
  EnableItem(IDC_IMPORT_REPLACE, false);
  EnableItem(IDC_IMPORT_REMOVE, entry != nullptr);
  if (entry) ShowRecord(entry->GetRecord());
}

void CImportColorDlg::OnAdd() {
  // The search uses the coordinates of the present mode. A colour already listed is not added
  // twice; its entry just becomes the current one.
  CLutColor* entry = m_mode == kImportHsv ? m_importList.FindByHsv(m_current.h, m_current.s, m_current.v)
                                          : m_importList.FindByRgb(m_current.r, m_current.g, m_current.b);
  if (!entry) {
    // Takes the lowest free index: with 0, 1 and 3 in use the new entry gets 2. The search stops
    // at 255, which is used without being tested.
    int index = 0;
    while (index < 255 && m_importList.FindByIndex(index)) ++index;
    auto added = std::make_unique<CLutColor>(m_current);
    added->SetIndex(index);
    // The pointer is taken before the move, because the list owns the entry afterwards and the
    // unique_ptr is empty.
    entry = added.get();
    m_importList.Add(std::move(added));
  }
  m_strip.MakeCurrent(entry);
  // Comes after MakeCurrent, so that the limit has the last word on the button in this method.
  if (m_importList.GetEntryCount() >= kListLimit) EnableItem(IDC_IMPORT_ADD, false);
  ShowStrip();
}

void CImportColorDlg::OnRemove() {
  m_strip.RemoveCurrent();
  if (m_importList.GetEntryCount() == 0) {
    // HideStrip also enables Add and disables Remove and Replace, so the empty case needs no more
    // here.
    HideStrip();
  } else if (m_importList.GetEntryCount() < kListLimit) {
    EnableItem(IDC_IMPORT_ADD, true);
  }
}

void CImportColorDlg::OnReplace() {
  for (int i = 0; i < m_importList.GetEntryCount(); ++i) {
    CLutColor* entry = m_importList.GetAt(i);
    if (!entry->GetSelected()) continue;
    // Assigning through the base copies just the LutColorRecord part; what CLutColor adds to it is
    // kept. The first selected entry is replaced and the search ends.
    static_cast<LutColorRecord&>(*entry) = m_current;
    m_strip.Invalidate(FALSE);
    return;
  }
}

void CImportColorDlg::ShowStrip() {
  const RECT strip = StripWindowRect();
  RECT window{};
  GetWindowRect(&window);
  // The minimum height first holds the part above the strip, then the margin and the strip's
  // needed height are added. With 200 above, a margin of 12 and 48 needed it becomes 260. It
  // starts from the present window positions, so repeated calls do not add up.
  SetMinHeight(strip.top - window.top);
  const int needed = m_strip.NeededHeight(strip.right - strip.left);
  m_strip.SetLayout(kGridFixedSize | kGridCurrentEntry, kStripSwatch, kStripSwatch, kStripGap);
  m_strip.ShowWindow(SW_SHOW);
  SetMinHeight(MinHeight() + m_margin + needed);
  // The width passed is the present one, so just the height is meant to change.
  StepResize(window.right - window.left, MinHeight());
}

void CImportColorDlg::HideStrip() {
  EnableItem(IDC_IMPORT_ADD, true);
  EnableItem(IDC_IMPORT_REMOVE, false);
  EnableItem(IDC_IMPORT_REPLACE, false);
  m_strip.ShowWindow(SW_HIDE);
  // The rectangle can be read although the strip is hidden. The window is cut off at the strip's
  // top edge, and SWP_NOMOVE makes the two zeros for the position irrelevant.
  const RECT strip = StripWindowRect();
  RECT window{};
  GetWindowRect(&window);
  // The compact height is also the least the operator can size it to.
  const int height = strip.top - window.top;
  SetMinHeight(height);
  SetWindowPos(nullptr, 0, 0, window.right - window.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CImportColorDlg::AskPaletteFileName(CString& path) {
  // The filter is a pair of description and patterns, each ended by a null, with a further null
  // closing the list. The embedded nulls mean it cannot be handled as an ordinary C string.
  return AskOpenFileName(m_hWnd, "Palette Files(*.lut;*.tif;*.pcx;*.pal)\0*.lut;*.tif;*.pcx;*.pal\0\0", nullptr, path);
}

// The choice comes back through the list itself: OnFromPalette reads which entries are selected
// after IDOK.
bool CImportColorDlg::RunPaletteColors(CLutColorList& list) {
  CPaletteColorDlg dialog(&list, this);
  return dialog.DoModal() == IDOK;
}

// Resetting each pointer after its release lets this run repeatedly, as it does from
// OnFromPalette, OnDestroy and the destructor.
void CImportColorDlg::ReleaseSources() {
  if (m_device) {
    m_device->Close();
    m_device.reset();
  }
  if (m_lut) {
    ColorHistDestroy(m_lut);
    m_lut = nullptr;
  }
}

// Tries the file as an image, then as a LUT, then as a palette file, and appends the colours found
// to list with their position as index. The source that was opened stays in m_device or m_lut,
// also when an image turns out to have no palette.
bool CImportColorDlg::ReadPalette(const CString& path, CLutColorList& list) {
  if (path.IsEmpty()) return false;
  // A writable copy of the path; the extra 1 takes in the terminating null.
  std::vector<char> name(static_cast<const char*>(path), static_cast<const char*>(path) + path.GetLength() + 1);
  std::unique_ptr<CFInputDevice> device(rastra::CreateInputFile(name.data()));
  if (device && device->Open(0)) {
    m_device = std::move(device);
    CIPalette* palette = m_device->GetPalette();
    // Once the file has opened as an image the answer is final, and the other formats are not
    // tried.
    if (!palette || palette->GetSize() <= 0) return false;
    for (int i = 0; i < palette->GetSize(); ++i) {
      const RGBTRIPLE c = palette->GetColor(i);
      auto entry = std::make_unique<CLutColor>(c.rgbtRed, c.rgbtGreen, c.rgbtBlue);
      entry->SetIndex(i);
      list.Add(std::move(entry));
    }
    return true;
  }
  // Not an image: a LUT file, else a palette file.
  ColorHist* lut = nullptr;
  try {
    CXLutFile file(path, CFile::modeRead);
    // A failed read and a CFileException both leave lut null, which is what lets the next format
    // be tried.
    if (!file.Read(lut)) lut = nullptr;
  } catch (CFileException&) {
    lut = nullptr;
  }
  if (!lut) {
    try {
      CXPalFile file(path, CFile::modeRead);
      if (!file.Read(lut)) lut = nullptr;
    } catch (CFileException&) {
      lut = nullptr;
    }
  }
  if (!lut) return false;
  // From here ReleaseSources is responsible for destroying the table.
  m_lut = lut;
  for (int i = 0; i < 256; ++i) {
    int r = 0, g = 0, b = 0;
    ColorHistGetIndexRgb(m_lut, &r, &g, &b, i);
    auto entry = std::make_unique<CLutColor>(r, g, b);
    entry->SetIndex(i);
    list.Add(std::move(entry));
  }
  return true;
}

void CImportColorDlg::OnFromPalette() {
  // Runs before the file is asked for, so the previous source is released even when the operator
  // cancels.
  ReleaseSources();
  CString path;
  if (!AskPaletteFileName(path)) return;
  CLutColorList offered;
  if (!ReadPalette(path, offered)) {
    // An image without a palette is still open at this point and is closed before the message box
    // waits for the operator.
    if (m_device) {
      m_device->Close();
      m_device.reset();
    }
    AfxMessageBox(IDS_NO_PALETTE_IN_FILE, MB_ICONSTOP);
    return;
  }
  if (RunPaletteColors(offered)) {
    for (int i = 0; i < offered.GetEntryCount(); ++i) {
      CLutColor* entry = offered.GetAt(i);
      // The search sees entries added earlier in this loop, so a colour selected twice in the
      // palette is imported once.
      if (!entry->GetSelected() || m_importList.FindByRgb(entry->r, entry->g, entry->b)) continue;
      // A copy is added, because offered owns its entries and is cleared below.
      m_importList.Add(std::make_unique<CLutColor>(*entry));
    }
    offered.Clear();
    // The strip also appears when nothing new was chosen, provided the list already held colours.
    if (m_importList.GetEntryCount() > 0) ShowStrip();
  }
  // The image is closed whether the choice was confirmed or cancelled. A table in m_lut stays
  // until the next ReleaseSources.
  if (m_device) {
    m_device->Close();
    m_device.reset();
  }
}
