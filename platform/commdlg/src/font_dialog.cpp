// The font dialog: faces of the screen, styles, sizes in points and, with
// CF_EFFECTS, strike-out, underline and colour; the LOGFONT comes back.
#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commdlg_internal.h"

namespace {

using namespace pf_commdlg;

constexpr WORD kBoldFontType = 0x0100;
constexpr WORD kItalicFontType = 0x0200;
constexpr WORD kRegularFontType = 0x0400;
constexpr int kStatic = 0x3750;

// The index doubles as a bit pattern: 1 is italic, 2 is bold, so index 3 is "Bold Italic". Fill
// and Current take the combo's selection for this number, which makes the order here part of the
// logic.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
struct Colour {
  const char* name;
  COLORREF value;
};
const Colour kColours[] = {
    {"Black", RGB(0, 0, 0)},         {"Maroon", RGB(128, 0, 0)},   {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},     {"Navy", RGB(0, 0, 128)},     {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},      {"Grey", RGB(128, 128, 128)}, {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},         {"Lime", RGB(0, 255, 0)},     {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},        {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

// State of one run, kept on ChooseFontA's stack while the dialog is modal. ChooseFontA sets the
// record, the faces and the starting font; Fill puts them into the controls, Current reads the
// controls back, and OnOk writes the caller's record. The pointer arrives with WM_INITDIALOG and
// is stored in GWLP_USERDATA, where FontProc finds it for later messages.
struct FontDialog {
  CHOOSEFONTA* cf = nullptr;
  HWND frame = nullptr;
  // In the order of the entries of cmb1, so an index here is also a combo index. That holds
  // because the combo is made without CBS_SORT.
  std::vector<std::string> faces;
  // Parallel to the entries of cmb4: Fill appends to both together, and OnOk turns the selected
  // index back into a colour through this list.
  std::vector<COLORREF> colours;
  // The starting font. Fields that the dialog does not show, such as the character set, pass from
  // here into the result.
  LOGFONTA font{};
  int dpi = 96;
  DWORD error = 0;
};

// Falls back to 96 when there is no screen DC or no positive value, so Fill can divide by the
// result.
int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

// Copies `text` into a field of `size` bytes, cut at a character's start so
// that no UTF-8 sequence is split.
void CopyCut(char* field, size_t size, const std::string& text) {
  // One byte is kept for the terminator, so `size` must be at least 1. For "abé" (four bytes) and
  // size 4, n starts at 3, on the second byte of "é"; the loop steps back to 2 and "ab" is copied.
  size_t n = std::min(text.size(), size - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// Tenths of a point from the size field ("10", "10.5"); -1 when not a size.
int ParseSize(const std::string& text) {
  if (text.empty()) return -1;
  char* end = nullptr;
  const double points = std::strtod(text.c_str(), &end);
  while (end && *end == ' ') ++end;
  // Written as !(points > 0) so that NaN is refused along with zero and negatives. Text after the
  // number, other than blanks, is refused too. "10.5" gives 105; "0.04" passes here but rounds to
  // 0, which Current turns away.
  if (!end || *end || !(points > 0) || points > 1638) return -1;
  return static_cast<int>(std::lround(points * 10));
}

void Fill(FontDialog* d) {
  HWND frame = d->frame;
  CHOOSEFONTA* cf = d->cf;
  HWND faces = GetDlgItem(frame, cmb1);
  for (const std::string& f : d->faces) SendMessageA(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  HWND styles = GetDlgItem(frame, cmb2);
  for (const char* s : kStyles) SendMessageA(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND sizes = GetDlgItem(frame, cmb3);
  for (int s : kSizes) {
    // Both limits belong to the range. This filters the list alone; a typed size is checked in
    // Current.
    if ((cf->Flags & CF_LIMITSIZE) && (s < cf->nSizeMin || s > cf->nSizeMax)) continue;
    const std::string text = std::to_string(s);
    SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  HWND colours = GetDlgItem(frame, cmb4);
  for (const Colour& c : kColours) {
    SendMessageA(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
    d->colours.push_back(c.value);
  }

  // The start: the caller's LOGFONT with CF_INITTOLOGFONTSTRUCT.
  const LOGFONTA& f = d->font;
  int tenths = 100;
  if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont) {
    // Pixels to tenths of a point, with the sign of lfHeight dropped. At 96 dpi, 16 pixels are 16
    // * 720 / 96 = 120 tenths; 13 pixels are 97.5, rounded to 98 and shown as "9.8", which Current
    // turns back into 13 pixels.
    if (f.lfHeight != 0) tenths = static_cast<int>(std::lround(std::abs(f.lfHeight) * 720.0 / d->dpi));
    const std::string face(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE));
    SetWindowTextA(faces, face.c_str());
    // A face missing from the list stays as typed text without a selected entry. Current still
    // accepts it unless CF_FORCEFONTEXIST is set.
    const auto found = std::find(d->faces.begin(), d->faces.end(), face);
    if (found != d->faces.end()) SendMessageA(faces, CB_SETCURSEL, static_cast<WPARAM>(found - d->faces.begin()), 0);
  } else if (cf->iPointSize > 0) {
    tenths = cf->iPointSize;
  }
  // Builds the index into kStyles: weight 700 with italic gives 2 + 1 = 3. A style name given with
  // CF_USESTYLE overrides it below, but an unknown name leaves it as it is.
  int style = (f.lfWeight >= 600 ? 2 : 0) + (f.lfItalic ? 1 : 0);
  if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) {
    for (int i = 0; i < 4; ++i) {
      if (std::strcmp(cf->lpszStyle, kStyles[i]) == 0) style = i;
    }
  }
  SendMessageA(styles, CB_SETCURSEL, static_cast<WPARAM>(style), 0);
  const std::string sizeText = tenths % 10 ? std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)
                                           : std::to_string(tenths / 10);
  SetWindowTextA(sizes, sizeText.c_str());
  CheckDlgButton(frame, chx1, f.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(frame, chx2, f.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  int colour = 0;
  // The value must match exactly. A colour that is not among the sixteen becomes entry 16,
  // "Custom", so OK without a new choice gives it back unchanged.
  const auto match = std::find(d->colours.begin(), d->colours.end(), cf->rgbColors);
  if (match != d->colours.end()) {
    colour = static_cast<int>(match - d->colours.begin());
  } else {
    // A colour of its own is kept as an entry.
    SendMessageA(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Custom"));
    d->colours.push_back(cf->rgbColors);
    colour = static_cast<int>(d->colours.size() - 1);
  }
  SendMessageA(colours, CB_SETCURSEL, static_cast<WPARAM>(colour), 0);
  // The controls are hidden, not removed. Current and OnOk test the same flag and skip them, so
  // strike-out, underline and colour keep their starting values.
  if (!(cf->Flags & CF_EFFECTS)) {
    for (int id : {chx1, chx2, cmb4}) ShowWindow(GetDlgItem(frame, id), SW_HIDE);
  }
}

// The dialog's font as it stands; false (with a message) when the face or
// size cannot be taken.
bool Current(FontDialog* d, LOGFONTA* out, int* tenths, int* style, bool report) {
  CHOOSEFONTA* cf = d->cf;
  const std::string face = WindowText(GetDlgItem(d->frame, cmb1));
  // OnOk asks for messages, WM_CHOOSEFONT_GETLOGFONT does not. After a refusal `out` is unwritten,
  // though `tenths` may have changed.
  auto refuse = [&](const std::string& text) {
    if (report) MessageBoxA(d->frame, text.c_str(), "Font", MB_OK | MB_ICONWARNING);
    return false;
  };
  if (face.empty()) return refuse("Choose a font name.");
  if ((cf->Flags & CF_FORCEFONTEXIST) && std::find(d->faces.begin(), d->faces.end(), face) == d->faces.end()) {
    return refuse("There is no font with that name.\nChoose a font from the list of fonts.");
  }
  *tenths = ParseSize(WindowText(GetDlgItem(d->frame, cmb3)));
  if (*tenths <= 0) return refuse("Size must be a number.");
  // Compared in tenths so that fractions count: with a maximum of 10, a size of 10.5 is 105
  // against 100 and is refused.
  if ((cf->Flags & CF_LIMITSIZE) && (*tenths < cf->nSizeMin * 10 || *tenths > cf->nSizeMax * 10)) {
    return refuse("Size must be between " + std::to_string(cf->nSizeMin) + " and " + std::to_string(cf->nSizeMax) +
                  " points.");
  }
  *style = static_cast<int>(SendMessageA(GetDlgItem(d->frame, cmb2), CB_GETCURSEL, 0, 0));
  // With no selection the combo gives a negative index, which must not reach kStyles in OnOk.
  if (*style < 0) *style = 0;
  *out = d->font;
  // A negative height asks for the character height instead of the cell height. 10 points at 96
  // dpi are 100 * 96 / 720 = 13.33, so lfHeight becomes -13.
  out->lfHeight = -static_cast<LONG>(std::lround(*tenths * d->dpi / 720.0));
  // Zero lets the font mapper choose a width that suits the height; a width kept from the starting
  // font could distort the new size.
  out->lfWidth = 0;
  out->lfWeight = (*style & 2) ? FW_BOLD : FW_NORMAL;
  out->lfItalic = (*style & 1) ? 1 : 0;
  if (cf->Flags & CF_EFFECTS) {
    out->lfStrikeOut = IsDlgButtonChecked(d->frame, chx1) == BST_CHECKED ? 1 : 0;
    out->lfUnderline = IsDlgButtonChecked(d->frame, chx2) == BST_CHECKED ? 1 : 0;
  }
  // Clears the starting face first, so that no bytes of a longer name remain behind the new
  // terminator.
  std::memset(out->lfFaceName, 0, sizeof out->lfFaceName);
  CopyCut(out->lfFaceName, LF_FACESIZE, face);
  return true;
}

void OnOk(FontDialog* d) {
  CHOOSEFONTA* cf = d->cf;
  LOGFONTA font{};
  int tenths = 0, style = 0;
  // A refusal leaves the dialog open and the caller's record as it was.
  if (!Current(d, &font, &tenths, &style, true)) return;
  *cf->lpLogFont = font;
  cf->iPointSize = tenths;
  if (cf->Flags & CF_EFFECTS) {
    const int colour = static_cast<int>(SendMessageA(GetDlgItem(d->frame, cmb4), CB_GETCURSEL, 0, 0));
    if (colour >= 0 && colour < static_cast<int>(d->colours.size())) cf->rgbColors = d->colours[static_cast<size_t>(colour)];
  }
  cf->nFontType = static_cast<WORD>(SCREEN_FONTTYPE | ((style & 2) ? kBoldFontType : kRegularFontType) |
                                    ((style & 1) ? kItalicFontType : 0));
  // The caller's buffer must have room for the longest style name, "Bold Italic", which takes 12
  // bytes with its terminator.
  if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) CopyCut(cf->lpszStyle, LF_FACESIZE, kStyles[style]);
  EndDialog(d->frame, IDOK);
}

INT_PTR CALLBACK FontProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer; messages that arrive earlier get FALSE.
  auto* d = reinterpret_cast<FontDialog*>(GetWindowLongPtrA(frame, GWLP_USERDATA));
  const bool hooked = d && (d->cf->Flags & CF_ENABLEHOOK) && d->cf->lpfnHook;
  if (message == WM_INITDIALOG) {
    d = reinterpret_cast<FontDialog*>(lParam);
    d->frame = frame;
    SetWindowLongPtrA(frame, GWLP_USERDATA, lParam);
    Fill(d);
    // The hook runs after Fill, so it can change controls that are already filled. It gets the
    // CHOOSEFONT in lParam, not the FontDialog, and its return value is not used here.
    if ((d->cf->Flags & CF_ENABLEHOOK) && d->cf->lpfnHook) {
      d->cf->lpfnHook(frame, message, wParam, reinterpret_cast<LPARAM>(d->cf));
    }
    // Posted, not sent, so the script runs after WM_INITDIALOG has returned.
    PostMessageA(frame, WM_PF_SCRIPT, 0, 0);
    return TRUE;
  }
  if (!d) return FALSE;
  // The hook sees every message first; nonzero means it handled it.
  if (hooked && message != WM_PF_SCRIPT && d->cf->lpfnHook(frame, message, wParam, lParam) != 0) return TRUE;
  switch (message) {
    case WM_PF_SCRIPT:
      pf_commdlg::RunDialogScript(frame);
      return TRUE;
    case WM_CHOOSEFONT_GETLOGFONT: {
      LOGFONTA font{};
      int tenths = 0, style = 0;
      // When the controls hold no valid font, the sender's LOGFONT is left alone, and the answer
      // is TRUE all the same.
      if (lParam && Current(d, &font, &tenths, &style, false)) *reinterpret_cast<LOGFONTA*>(lParam) = font;
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOk(d);
          return TRUE;
        case IDCANCEL:
          EndDialog(frame, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

BOOL ChooseFontA(LPCHOOSEFONTA cf) {
  // Cleared first, so that after a cancel the error is 0 and can be told from a failure.
  PfCommDlgSetError(0);
  if (!cf || !cf->lpLogFont) {
    PfCommDlgSetError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (cf->lStructSize != sizeof(CHOOSEFONTA)) {
    PfCommDlgSetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if ((cf->Flags & CF_ENABLEHOOK) && !cf->lpfnHook) {
    PfCommDlgSetError(CDERR_NOHOOK);
    return FALSE;
  }
  // The dialog is the layer's own; callers' templates are not laid into it.
  if (cf->Flags & CF_ENABLETEMPLATE) {
    PfCommDlgSetError(CDERR_NOTEMPLATE);
    return FALSE;
  }
  // Equal limits pass and allow a single size.
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
    PfCommDlgSetError(CFERR_MAXLESSTHANMIN);
    return FALSE;
  }
  FontDialog d;
  d.cf = cf;
  d.dpi = ScreenDpi();
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    // A copy, so edits stay away from the caller's LOGFONT until OnOk.
    d.font = *cf->lpLogFont;
  } else {
    d.font.lfWeight = FW_NORMAL;
    d.font.lfCharSet = DEFAULT_CHARSET;
  }
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families) {
    if ((cf->Flags & CF_FIXEDPITCHONLY) && !QFontDatabase::isFixedPitch(family)) continue;
    const QByteArray utf8 = family.toUtf8();
    // lfFaceName holds 31 bytes and a terminator. Longer families are left out, since a cut name
    // would no longer name the family.
    if (utf8.size() < LF_FACESIZE) d.faces.emplace_back(utf8.constData(), static_cast<size_t>(utf8.size()));
  }
  const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  const DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
  const PfDialogItemResource items[] = {
      {kStatic, "STATIC", "&Font:", 0, kStaticStyle, 0, 7, 7, 98, 9, 0},
      {cmb1, "COMBOBOX", "", 0, editStyle, 0, 7, 18, 98, 120, 0},
      {kStatic + 1, "STATIC", "Font st&yle:", 0, kStaticStyle, 0, 112, 7, 70, 9, 0},
      {cmb2, "COMBOBOX", "", 0, listStyle, 0, 112, 18, 70, 80, 0},
      {kStatic + 2, "STATIC", "&Size:", 0, kStaticStyle, 0, 189, 7, 40, 9, 0},
      {cmb3, "COMBOBOX", "", 0, editStyle, 0, 189, 18, 40, 120, 0},
      {chx1, "BUTTON", "Stri&keout", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 40, 60, 10, 0},
      {chx2, "BUTTON", "&Underline", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 54, 60, 10, 0},
      {cmb4, "COMBOBOX", "", 0, listStyle, 0, 7, 70, 98, 120, 0},
      {IDOK, "BUTTON", "OK", 0, kButtonStyle | BS_DEFPUSHBUTTON, 0, 236, 18, 50, 14, 0},
      {IDCANCEL, "BUTTON", "Cancel", 0, kButtonStyle, 0, 236, 36, 50, 14, 0},
  };
  const PfDialogResource frame = pf_commdlg::ModalFrame("Font", 294, 92, items);
  const INT_PTR result = PfDialogBoxIndirect(nullptr, &frame, cf->hwndOwner, &FontProc, reinterpret_cast<LPARAM>(&d));
  if (result == IDOK) return TRUE;
  if (result == -1) PfCommDlgSetError(CDERR_DIALOGFAILURE);
  return FALSE;
}
