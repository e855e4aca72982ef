// Fonts and text: the face map, text output, measuring and DrawText.
#include <QFontMetrics>
#include <QGuiApplication>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "gdi_internal.h"
#include "pf/win_errors.h"

namespace pf_gdi {
namespace {

// Turns LOGFONT descriptions into QFonts, and draws and measures text on a device context with
// them. The text calls run their work through WithTextDC, which resolves the handle, insists on a
// running QGuiApplication and holds the DC's lock for the whole callback. Inside, FontOf picks the
// selected font or the stock system font and PfQFontFromLogFont converts it, so measuring and
// drawing use the same metrics. Painting goes through Render, which needs its bounds worked out
// before the painter callback runs.
const char* const kSans = "Noto Sans CJK JP";
const char* const kMono = "Noto Sans Mono CJK JP";
const char* const kSerif = "Noto Serif CJK JP";

// Folds ASCII letters only. Bytes of multi-byte UTF-8 sequences pass through untouched, so the
// non-ASCII keys of MapFace match byte for byte. Null gives an empty string.
std::string Lower(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The family that stands for a face name of the classic system.
QString MapFace(const char* face) {
  // Keys must be written in ASCII lower case, because the lookup folds the face name first and a
  // key with a capital would not be found.
  static const std::map<std::string, const char*> kMap = {
      {"", kSans},
      {"ms sans serif", kSans},
      {"ms shell dlg", kSans},
      {"ms shell dlg 2", kSans},
      {"microsoft sans serif", kSans},
      {"system", kSans},
      {"helv", kSans},
      {"arial", kSans},
      {"tahoma", kSans},
      {"verdana", kSans},
      {"segoe ui", kSans},
      {"ms ui gothic", kSans},
      {"ms gothic", kSans},
      {"ms pgothic", kSans},
      {"meiryo", kSans},
      {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", kSans},
      {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", kSans},
      {"courier", kMono},
      {"courier new", kMono},
      {"fixedsys", kMono},
      {"terminal", kMono},
      {"lucida console", kMono},
      {"times new roman", kSerif},
      {"ms serif", kSerif},
      {"ms mincho", kSerif},
      {"ms pmincho", kSerif},
      {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", kSerif},
  };
  auto it = kMap.find(Lower(face));
  if (it != kMap.end()) return QString::fromUtf8(it->second);
  // An unlisted face keeps its own spelling, so that Qt can look for an installed family of that
  // name.
  return QString::fromUtf8(face ? face : "");
}

// Pixel size for a cell height (ascent + descent) in a family, from the
// family's proportions.
int PixelSizeForCell(const QFont& base, int cell) {
  // Guards `ratios` alone. The measuring below runs outside the lock, so two threads may both
  // measure a new family; they then store the same ratio.
  static std::mutex mutex;
  static std::map<QString, double> ratios;
  const QString key = base.families().join(QLatin1Char(','));
  double ratio = 0;
  {
    std::lock_guard<std::mutex> guard(mutex);
    auto it = ratios.find(key);
    if (it != ratios.end()) ratio = it->second;
  }
  // Zero means not cached yet, as stored ratios are positive. If ascent plus descent is 145 at 100
  // pixels, the ratio is about 0.69 and a cell of 16 gives 11 pixels.
  if (ratio <= 0) {
    QFont probe(base);
    probe.setPixelSize(100);
    const QFontMetricsF fm(probe);
    const double h = fm.ascent() + fm.descent();
    ratio = h > 0 ? 100.0 / h : 1.0;
    std::lock_guard<std::mutex> guard(mutex);
    ratios[key] = ratio;
  }
  return std::max(1, static_cast<int>(std::lround(cell * ratio)));
}

std::shared_ptr<Font> DefaultFont() { return LookupAs<Font>(GetStockObject(SYSTEM_FONT)); }

// `length` counts bytes, not characters, so one three-byte kanji needs 3. A negative length reads
// up to the terminating zero.
QString Utf8(LPCSTR text, int length) {
  if (!text) return QString();
  if (length < 0) return QString::fromUtf8(text);
  return QString::fromUtf8(text, length);
}

// Runs `f` on the DC under its lock, or returns `fail` without calling it. The mutex is recursive,
// so code reached from `f` may lock it again on the same thread.
template <class F, class R>
R WithTextDC(HDC dc, R fail, F f) {
  auto d = LookupDC(dc);
  if (!d) return fail;
  // Qt's font classes need a QGuiApplication, so this has to come before `f` builds a QFont or its
  // metrics.
  if (!FontsAvailable()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return fail;
  }
  std::lock_guard<std::recursive_mutex> guard(d->mutex);
  return f(*d);
}

// One line of text with its top left corner at `topLeft` (device
// coordinates), turned by the font's escapement around that corner.
void DrawTextLine(DC& d, QPoint topLeft, const QString& text) {
  const QFont font = FontOf(d);
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(text);
  // QPainter places text by its baseline, so the top edge moves down by the ascent.
  const int baseline = topLeft.y() + fm.ascent();
  const QRect box(topLeft.x(), topLeft.y(), width, fm.height());
  // Escapement is in tenths of a degree: 900 means 90 degrees.
  const double angle = d.state.font ? d.state.font->lf.lfEscapement / 10.0 : 0.0;
  QRect bounds = box.adjusted(-2, -2, 2, 2);
  // Turned text can reach any side of the corner, so the bounds extend by width plus height each
  // way. A box of 30 by 10 gets 40, while its far corner is at most about 32 away.
  if (angle != 0) bounds = QRect(topLeft, QSize(1, 1)).adjusted(-width - fm.height(), -width - fm.height(), width + fm.height(), width + fm.height());
  const bool opaque = d.state.bkMode == OPAQUE;
  const QColor bk = PfQColor(d.state.bkColor), fg = PfQColor(d.state.textColor);
  Render(d, bounds, [&](QPainter& p) {
    p.setFont(font);
    // Moving the origin to the corner and back keeps that corner fixed. The angle is negated
    // because QPainter turns clockwise for positive values and escapement runs counterclockwise.
    if (angle != 0) {
      p.translate(topLeft);
      p.rotate(-angle);
      p.translate(-topLeft);
    }
    // Filled after the rotation, so the background turns with the text, and before drawText, so it
    // stays behind the glyphs.
    if (opaque) p.fillRect(box, bk);
    p.setPen(fg);
    p.drawText(QPoint(topLeft.x(), baseline), text);
  });
}

}  // namespace

// False with no application object, and also with a plain QCoreApplication, which has no font
// support.
bool FontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// If even the stock font can't be found, a zeroed LOGFONTA is converted, which gives 12 pixels at
// normal weight.
QFont FontOf(const DC& dc) {
  const Font* font = dc.state.font.get();
  if (font) return PfQFontFromLogFont(font->lf);
  auto fallback = DefaultFont();
  return PfQFontFromLogFont(fallback ? fallback->lf : LOGFONTA{});
}

}  // namespace pf_gdi

using namespace pf_gdi;

bool PfFontsAvailable() { return FontsAvailable(); }

QFont PfQFontFromLogFont(const LOGFONTA& lf) {
  // The extra byte keeps the name terminated when it fills the whole of lfFaceName.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  const QString family = MapFace(face);
  QFont font;
  // The second family steps in where the first is not installed or lacks a glyph.
  font.setFamilies({family, QString::fromUtf8(kSans)});
  font.setStyleHint((lf.lfPitchAndFamily & 0xF0) == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH
                        ? QFont::Monospace
                        : QFont::SansSerif);
  // A negative height is the character size itself, so -13 gives 13 pixels. A positive one is a
  // cell height and goes through PixelSizeForCell. Zero keeps the 12.
  int pixels = 12;
  if (lf.lfHeight < 0) {
    pixels = -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    pixels = PixelSizeForCell(font, lf.lfHeight);
  }
  font.setPixelSize(std::max(1, pixels));
  int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  // Rounds to a whole hundred from 100 to 900: 650 becomes 700 and 1000 becomes 900.
  weight = std::clamp(static_cast<int>(std::lround(weight / 100.0)) * 100, 100, 900);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfQuality == NONANTIALIASED_QUALITY) font.setStyleStrategy(QFont::NoAntialias);
  // Has to follow the size, weight and slant, since the stretch is a percentage of the average
  // width they produce: lfWidth 6 against an average of 8 gives 75.
  if (lf.lfWidth > 0) {
    const QFontMetrics fm(font);
    const int average = fm.averageCharWidth();
    if (average > 0) font.setStretch(std::clamp(static_cast<int>(lf.lfWidth * 100 / average), 1, 4000));
  }
  return font;
}

// An unknown handle falls back to the stock GUI font, not to the system font that FontOf uses.
QFont PfQFont(HFONT font) {
  auto object = LookupAs<Font>(font);
  if (!object) object = LookupAs<Font>(GetStockObject(DEFAULT_GUI_FONT));
  return PfQFontFromLogFont(object ? object->lf : LOGFONTA{});
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  // Null text is accepted with length 0 and counts as an empty string.
  if (!text && length != 0) return FALSE;
  return WithTextDC(dc, FALSE, [&](DC& d) {
    DrawTextLine(d, ToDevice(d.state, x, y), Utf8(text, length));
    return TRUE;
  });
}

// Translates the DT_ flags to Qt's, maps the rectangle to device coordinates, shortens the text if
// asked, then either measures into `rect` or paints. Returns a height, or 0 for a null rectangle
// or an unusable DC.
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  if (!rect) return 0;
  return WithTextDC(dc, 0, [&](DC& d) {
    QString s = Utf8(text, length);
    const QFont font = FontOf(d);
    const QFontMetrics fm(font);
    int flags = 0;
    if (format & DT_CENTER) {
      flags |= Qt::AlignHCenter;
    } else if (format & DT_RIGHT) {
      flags |= Qt::AlignRight;
    } else {
      flags |= Qt::AlignLeft;
    }
    // Vertical placement counts only together with DT_SINGLELINE; otherwise the text starts at the
    // top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
      flags |= Qt::AlignVCenter;
    } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
      flags |= Qt::AlignBottom;
    } else {
      flags |= Qt::AlignTop;
    }
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
    if (!(format & DT_NOPREFIX)) flags |= (format & DT_HIDEPREFIX) ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;

    const QRect r = ToDeviceRect(d.state, rect->left, rect->top, rect->right, rect->bottom);
    // Skipped for DT_CALCRECT, which has to measure the full text.
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && !(format & DT_CALCRECT)) {
      const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
      if (fm.horizontalAdvance(s) > r.width()) s = fm.elidedText(s, mode, r.width(), flags);
    }
    if (format & DT_CALCRECT) {
      QRect constraint = r;
      // Without word breaks the width is opened up so that it can't limit the result; with them,
      // the caller's width is where lines wrap.
      if (!(format & DT_WORDBREAK)) constraint.setWidth(1 << 20);
      constraint.setHeight(1 << 20);
      const QRect measured = fm.boundingRect(constraint, flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), s);
      // An empty string still reports the height of one line.
      const int height = s.isEmpty() ? fm.height() : measured.height();
      rect->right = rect->left + measured.width();
      rect->bottom = rect->top + height;
      return height;
    }
    const QRect placed = fm.boundingRect(r, flags, s);
    const bool opaque = d.state.bkMode == OPAQUE;
    const QColor bk = PfQColor(d.state.bkColor), fg = PfQColor(d.state.textColor);
    // Unclipped text may spill out of `r`, so the bounds then take in the text's own box too.
    Render(d, (format & DT_NOCLIP) ? (r | placed) : r, [&](QPainter& p) {
      if (!(format & DT_NOCLIP)) p.setClipRect(r, Qt::IntersectClip);
      if (opaque) p.fillRect(placed, bk);
      p.setFont(font);
      p.setPen(fg);
      p.drawText(r, flags, s);
    });
    // Centred or bottom text returns the distance from the rectangle's top to the text's lower
    // edge. QRect::bottom() is inclusive, hence the 1: top 10 and text rows 14 to 25 give 16.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return placed.bottom() + 1 - r.top();
    return placed.height();
  });
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
  // Unlike TextOutA, a negative length is refused here.
  if (!size || length < 0 || (!text && length > 0)) return FALSE;
  return WithTextDC(dc, FALSE, [&](DC& d) {
    const QFontMetrics fm(FontOf(d));
    *size = SIZE{fm.horizontalAdvance(Utf8(text, length)), fm.height()};
    return TRUE;
  });
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
  if (!metrics) return FALSE;
  return WithTextDC(dc, FALSE, [&](DC& d) {
    const QFont font = FontOf(d);
    const QFontMetrics fm(font);
    const LOGFONTA lf = d.state.font ? d.state.font->lf : LOGFONTA{};
    TEXTMETRICA tm{};
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell beyond the character size: a 13 pixel font with a cell of 19 gives 6.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    // Bit 0 set means a variable pitch; 0x04 an outline font.
    const bool fixed = QFontInfo(font).fixedPitch();
    tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 0x01) | 0x04 | (fixed ? FF_MODERN : FF_SWISS));
    tm.tmCharSet = lf.lfCharSet;
    *metrics = tm;
    return TRUE;
  });
}
