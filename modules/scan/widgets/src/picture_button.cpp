/*
 * Paints an owner-drawn push button with a picture, its window text, or both. SetMappedBitmap
 * prepares two stretched copies of one bitmap resource, for the enabled and the disabled look,
 * which the button owns until they are replaced or it is destroyed. DrawItem paints through
 * DrawPicture, which takes the positions from LayOutPictureButton, and then stores the item's
 * state. The next focus change is judged against that stored state.
 */
#include "picture_button.h"

#include "pf/controls.h"
#include "pf/gdi.h"
#include "picture_button_layout.h"

namespace {

// Bitmap `bitmapId` of `module` with `from` replaced by `to`, stretched to
// width × height; null when the resource is missing.
HBITMAP MappedAndStretched(HINSTANCE module, UINT bitmapId, COLORREF from, COLORREF to, int width, int height) {
  COLORMAP map{from, to};
  HBITMAP mapped = ::CreateMappedBitmap(module, bitmapId, 0, &map, 1);
  if (!mapped) return nullptr;
  BITMAP info{};
  ::GetObjectA(mapped, sizeof info, &info);
  HDC screen = ::GetDC(nullptr);
  HDC source = ::CreateCompatibleDC(screen);
  HDC target = ::CreateCompatibleDC(screen);
  // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
  // with it would be monochrome too.
  HBITMAP stretched = ::CreateCompatibleBitmap(screen, width, height);
  // The earlier objects are kept to be selected back, because a bitmap still selected into a DC
  // cannot be deleted.
  HGDIOBJ oldSource = ::SelectObject(source, mapped);
  HGDIOBJ oldTarget = ::SelectObject(target, stretched);
  ::StretchBlt(target, 0, 0, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  ::SelectObject(source, oldSource);
  ::SelectObject(target, oldTarget);
  ::DeleteDC(source);
  ::DeleteDC(target);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(mapped);
  // The caller owns the result and must delete it.
  return stretched;
}

}  // namespace

CPictureButton::~CPictureButton() {
  if (m_normalBitmap) ::DeleteObject(m_normalBitmap);
  if (m_disabledBitmap) ::DeleteObject(m_disabledBitmap);
}

int CPictureButton::SetMappedBitmap(UINT bitmapId, int width, int height, COLORREF colour) {
  HINSTANCE module = PfThisModule();
  HBITMAP normal = MappedAndStretched(module, bitmapId, colour, ::GetSysColor(COLOR_BTNFACE), width, height);
  HBITMAP disabled = MappedAndStretched(module, bitmapId, colour, RGB(255, 255, 255), width, height);
  // Both or neither: on failure the half that was made is deleted, and the button keeps its
  // earlier pair and size.
  if (!normal || !disabled) {
    if (normal) ::DeleteObject(normal);
    if (disabled) ::DeleteObject(disabled);
    return 0;
  }
  if (m_normalBitmap) ::DeleteObject(m_normalBitmap);
  if (m_disabledBitmap) ::DeleteObject(m_disabledBitmap);
  m_normalBitmap = normal;
  m_disabledBitmap = disabled;
  m_imageWidth = width;
  m_imageHeight = height;
  // CPopupMenuButton calls this from its constructor, when there is no window to repaint yet.
  if (m_hWnd) Invalidate();
  return 1;
}

void CPictureButton::DrawItem(LPDRAWITEMSTRUCT item) {
  // Must run before the state is stored. Were m_lastState overwritten first, focusChanged would
  // always be false and a focus change would draw nothing.
  DrawPicture(item);
  m_lastAction = item->itemAction;
  m_lastState = item->itemState;
}

void CPictureButton::DrawPicture(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  const CRect rect(item->rcItem);
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  const UINT stateFlag = disabled ? DSS_DISABLED : DSS_NORMAL;
  HBITMAP bitmap = disabled ? m_disabledBitmap : m_normalBitmap;
  const bool focused = (item->itemState & ODS_FOCUS) != 0;

  // A pure focus change leaves the frame, picture and text as they are.
  if (item->itemAction != ODA_FOCUS) {
    RECT frame = rect;
    ::DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    CString text;
    GetWindowText(text);
    CFont* font = GetFont();
    // The font is selected before measuring, or the text would be placed by the size of another
    // font.
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font->m_hObject) : nullptr;
    SIZE textSize{0, 0};
    if (!text.IsEmpty()) ::GetTextExtentPoint32A(dc, text, text.GetLength(), &textSize);
    // Without a bitmap the size is zero, which the layout takes as no image, and the text is
    // centred.
    const CSize imageSize = bitmap ? CSize(m_imageWidth, m_imageHeight) : CSize(0, 0);
    const PictureButtonLayout layout = LayOutPictureButton(rect, imageSize, textSize, pressed);
    if (bitmap)
      ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, layout.image.x, layout.image.y,
                   m_imageWidth, m_imageHeight, DST_BITMAP | stateFlag);
    if (!text.IsEmpty()) {
      const int oldMode = ::SetBkMode(dc, TRANSPARENT);
      ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)), text.GetLength(),
                   layout.text.x, layout.text.y, textSize.cx, textSize.cy, DST_PREFIXTEXT | stateFlag);
      ::SetBkMode(dc, oldMode);
    }
    if (oldFont) ::SelectObject(dc, oldFont);
  }

  // The focus rectangle inverts: drawn again it goes. A full redraw has just
  // painted the frame over an old one, so it is drawn when the button has the
  // focus; a focus change draws it when the focus differs from last time.
  if (disabled) return;
  const bool focusChanged = focused != ((m_lastState & ODS_FOCUS) != 0);
  const bool drawFocus = item->itemAction == ODA_FOCUS ? focusChanged : focused;
  if (drawFocus) {
    const RECT focus = PictureButtonFocusRect(rect);
    ::DrawFocusRect(dc, &focus);
  }
}
