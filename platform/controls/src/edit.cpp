// The edit class. The text, the selection, the limit and the undo step live
// here and change through the control's messages (WM_CHAR, WM_KEYDOWN, the
// mouse, EM_*); a QLineEdit (single line) or QPlainTextEdit (ES_MULTILINE)
// shows them. Multi-line text keeps the platform's "\r\n" line ends.
// Positions are byte offsets of the UTF-8 text, always at a character start.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cstring>

#include "controls_internal.h"

namespace pf_controls {

namespace {

// The limit is counted in characters, and EM_LIMITTEXT with 0 selects kMaxLimit rather than an
// empty text. The limit binds only what goes through ReplaceSelection; SetText stores its text
// without looking at it.
constexpr int kDefaultLimit = 30000;
constexpr int kMaxLimit = 0x7FFFFFFE;

// The state of one edit window and the only authority on its text. EditProc turns messages into
// changes of these fields, and SyncView then pushes them to the Qt widget. The widget is read back
// for one purpose alone, to turn a mouse point into a position, so a field that affects the view
// shows only once SyncView has run.
class Edit : public Control {
 public:
  using Control::Control;
  std::string text;
  // The fixed and the moving end of the selection; equal means there is none. The caret may lie
  // before the anchor, as after Shift+Left, so code that cuts the text takes SelStart and SelEnd
  // instead.
  int anchor = 0;
  int caret = 0;
  // Set by each edit and by Undo, cleared by SetText, and open to the program through
  // EM_SETMODIFY.
  bool modified = false;
  int limit = kDefaultLimit;  // characters
  // Zero shows the text plainly. Anything else hides it in a single-line view and also keeps
  // CopySelection from putting it on the clipboard.
  char passwordChar = 0;
  std::string pending;  // bytes of a character that WM_CHAR delivers one by one
  // The undo step is one snapshot of text, anchor and caret, valid only while canUndo is set. Undo
  // swaps it with the live state, so a second undo brings the edit back.
  bool canUndo = false;
  std::string undoText;
  int undoAnchor = 0;
  int undoCaret = 0;
  bool typing = false;  // the undo step covers the run of typed characters
  // True from the button press until its release or the loss of the capture; only then do mouse
  // moves extend the selection.
  bool tracking = false;
  bool focused = false;

  int SelStart() const { return std::min(anchor, caret); }
  int SelEnd() const { return std::max(anchor, caret); }
};

using LineWidget = InputWidget<QLineEdit>;
using TextWidget = InputWidget<QPlainTextEdit>;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
bool IsMultiline(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
// once. A "\r\n" pair counts as two characters, against the limit too.
int CharCount(const std::string& text) {
  int count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Snaps a byte position to the start of its character.
int Snap(const std::string& text, int pos) {
  // Out-of-range positions are clamped first; the end of the text is a valid position and holds no
  // byte to test. In a text that is just the two-byte "é", position 1 goes back to 0 while 2
  // stays.
  pos = std::clamp(pos, 0, static_cast<int>(text.size()));
  while (pos > 0 && pos < static_cast<int>(text.size()) &&
         (static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]) & 0xC0) == 0x80) {
    --pos;
  }
  return pos;
}

// The text as the view shows it: multi-line text without its '\r's.
std::string DisplayText(const std::string& text, bool multiline) {
  if (!multiline) return text;
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

// Qt counts UTF-16 units of the shown text, the control counts bytes of its own. Converting the
// prefix and taking its length bridges both. For "é\r\nx" and byte 4, the prefix shows as "é" and
// a line feed, which gives index 2.
int DisplayIndex(const std::string& text, int pos, bool multiline) {
  pos = std::clamp(pos, 0, static_cast<int>(text.size()));
  return static_cast<int>(ToQt(DisplayText(text.substr(0, static_cast<std::size_t>(pos)), multiline)).size());
}

// The reverse of DisplayIndex, used for positions that the widget reports. In "a\r\nb", index 2 is
// byte 2 of the shown text; the walk passes 'a', skips '\r', passes '\n' and stops at byte 3, just
// before 'b'.
int ByteOfDisplayIndex(const std::string& text, int index, bool multiline) {
  const std::string shown = DisplayText(text, multiline);
  const int shownByte = ByteOfQtIndex(shown, index);
  if (!multiline) return shownByte;
  // Walk the text, skipping '\r's, until shownByte bytes of it were passed.
  int passed = 0;
  int pos = 0;
  const int size = static_cast<int>(text.size());
  while (pos < size && passed < shownByte) {
    if (text[static_cast<std::size_t>(pos)] != '\r') ++passed;
    ++pos;
  }
  // A position between '\r' and '\n' is no position: before the pair.
  if (pos > 0 && pos < size && text[static_cast<std::size_t>(pos)] == '\n' &&
      text[static_cast<std::size_t>(pos - 1)] == '\r') {
    --pos;
  }
  return pos;
}

// Lines of multi-line text: the byte offsets where each begins.
std::vector<int> LineStarts(const std::string& text) {
  // The list begins with 0 even for an empty text, so callers may index it with LineOf of a
  // non-negative position. A text that ends in '\n' gets a last, empty line.
  std::vector<int> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(static_cast<int>(i + 1));
  }
  return starts;
}

int LineOf(const std::string& text, int pos) {
  const std::vector<int> starts = LineStarts(text);
  return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
}

// The end of the line without its break, given the offset where the line starts. In "a\r\nb" from
// 0, the '\n' is at 2 and the '\r' before it moves the result to 1. The last line ends with the
// text.
int LineEnd(const std::string& text, int start) {
  std::size_t end = text.find('\n', static_cast<std::size_t>(start));
  if (end == std::string::npos) return static_cast<int>(text.size());
  if (end > 0 && text[end - 1] == '\r') --end;
  return static_cast<int>(end);
}

// Brings the widget in line with the model: text, echo mode, alignment and selection. It sends no
// notification, so callers place it between EN_UPDATE and EN_CHANGE themselves. Without a GUI it
// does nothing, and the model works on alone.
void SyncView(HWND hwnd, Edit* e) {
  if (!HaveGui()) return;
  const bool multiline = IsMultiline(hwnd);
  const DWORD style = StyleOf(hwnd);
  const QString shown = ToQt(DisplayText(e->text, multiline));
  const int anchor = DisplayIndex(e->text, e->anchor, multiline);
  const int caret = DisplayIndex(e->text, e->caret, multiline);
  const char password = e->passwordChar;
  OnGui([&] {
    QWidget* widget = PfWindowWidget(hwnd);
    if (auto* line = dynamic_cast<LineWidget*>(widget)) {
      // Setting the text resets the widget's cursor and its own state, so it is done only when the
      // text differs; a mere caret move then leaves the content alone.
      if (line->text() != shown) line->setText(shown);
      // The password character only switches the echo mode; which symbol appears is up to Qt.
      line->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
      line->setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
      if (anchor == caret) {
        line->deselect();
        line->setCursorPosition(caret);
      } else {
        // The length is negative when the caret lies before the anchor, which Qt accepts; the
        // cursor then ends up on the caret's side.
        line->setSelection(anchor, caret - anchor);
      }
    } else if (auto* text = dynamic_cast<TextWidget*>(widget)) {
      if (text->toPlainText() != shown) text->setPlainText(shown);
      // Placing the cursor at the anchor first and then moving it with KeepAnchor keeps the
      // direction of the selection, so the view's cursor sits at the caret.
      QTextCursor cursor = text->textCursor();
      cursor.setPosition(std::min<int>(anchor, static_cast<int>(shown.size())));
      cursor.setPosition(std::min<int>(caret, static_cast<int>(shown.size())), QTextCursor::KeepAnchor);
      text->setTextCursor(cursor);
    }
  });
}

// The text between positions as the clipboard takes it.
void CopySelection(HWND hwnd, Edit* e) {
  // A hidden text must not become readable through the clipboard, and an empty selection must not
  // wipe what the clipboard already holds.
  if (e->passwordChar || e->SelStart() == e->SelEnd()) return;
  const std::string part = e->text.substr(static_cast<std::size_t>(e->SelStart()),
                                          static_cast<std::size_t>(e->SelEnd() - e->SelStart()));
  OnGui([&] { QGuiApplication::clipboard()->setText(ToQt(part)); });
}

std::string ClipboardText() {
  std::string text;
  // The lambda fills a local that is returned right after, so this relies on OnGui coming back
  // only once the lambda has run.
  OnGui([&] { text = FromQt(QGuiApplication::clipboard()->text()); });
  return text;
}

// A parent may destroy the control while it handles one notification of a sequence; the later ones
// are then dropped instead of being sent for a dead handle.
void Notify(HWND hwnd, WORD code) {
  if (IsWindow(hwnd)) NotifyParent(hwnd, code);
}

// Replaces the selection with `insert` as the user (or EM_REPLACESEL) does:
// case and digit rules, the limit, the undo step, EN_UPDATE and EN_CHANGE.
// False when nothing changed.
bool ReplaceSelection(HWND hwnd, Edit* e, std::string insert, bool fromTyping, bool undoable = true) {
  // The steps build on each other: line ends and case are settled first, then the digit rule tests
  // the result, then the limit cuts it. Only after that is the undo step saved and the text
  // changed, so a refused insert leaves text, selection and undo step as they were.
  const DWORD style = StyleOf(hwnd);
  const bool multiline = (style & ES_MULTILINE) != 0;
  if (!multiline) {
    // A single line keeps its first line only.
    const auto end = insert.find_first_of("\r\n");
    if (end != std::string::npos) insert.erase(end);
  } else {
    // Line ends become "\r\n".
    std::string fixed;
    for (std::size_t i = 0; i < insert.size(); ++i) {
      if (insert[i] == '\r') {
        // An existing "\r\n" is taken as one break, so it isn't doubled; a lone '\r' or '\n'
        // becomes a full pair.
        if (i + 1 < insert.size() && insert[i + 1] == '\n') ++i;
        fixed += "\r\n";
      } else if (insert[i] == '\n') {
        fixed += "\r\n";
      } else {
        fixed += insert[i];
      }
    }
    insert = std::move(fixed);
  }
  if (style & ES_UPPERCASE) {
    // Only ASCII letters change case. Bytes of multi-byte characters are outside the range and
    // stay whole.
    for (char& c : insert) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  if (style & ES_LOWERCASE) {
    for (char& c : insert) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  if (style & ES_NUMBER) {
    // One character that isn't a digit refuses the whole insert: pasting "12a" changes nothing. An
    // empty insert passes, so deleting still works.
    for (const char c : insert) {
      if (c < '0' || c > '9') {
        MessageBeep(MB_OK);
        return false;
      }
    }
  }
  const int start = e->SelStart();
  const int end = e->SelEnd();
  // The selection is about to go, so its characters free up room. With limit 5 and "bc" selected
  // in "abcd", 2 characters are kept and room is 3; inserting "wxyz" is cut to "wxy" and gives
  // "awxyd" with the caret at 4.
  const int kept = CharCount(e->text) - CharCount(e->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  const int room = std::max(0, e->limit - kept);
  bool cut = false;
  if (CharCount(insert) > room) {
    int bytes = 0;
    // Steps by whole characters, so the cut never leaves part of a multi-byte one.
    for (int chars = 0; chars < room; ++chars) bytes = NextChar(insert, bytes);
    insert.erase(static_cast<std::size_t>(bytes));
    cut = true;
  }
  // Nothing to insert and nothing selected means no change, hence no EN_UPDATE or EN_CHANGE.
  // EN_MAXTEXT still tells the parent when it was the limit that emptied the insert.
  if (insert.empty() && start == end) {
    if (cut) Notify(hwnd, EN_MAXTEXT);
    return false;
  }
  // Only the first character of a typed run saves a snapshot. Typing "abc" after "x" therefore
  // undoes to "x" in one step, while a paste or a deletion gets its own step.
  if (undoable && !(fromTyping && e->typing)) {
    e->undoText = e->text;
    e->undoAnchor = e->anchor;
    e->undoCaret = e->caret;
    e->canUndo = true;
  }
  // Set after the test above, which needs the old value. Any edit that isn't typing ends the run
  // here.
  e->typing = fromTyping;
  e->text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), insert);
  e->anchor = e->caret = start + static_cast<int>(insert.size());
  e->modified = true;
  // EN_UPDATE comes before the view shows the new text and EN_CHANGE after it. From EN_CHANGE on,
  // this function no longer reads the control's state.
  Notify(hwnd, EN_UPDATE);
  SyncView(hwnd, e);
  Notify(hwnd, EN_CHANGE);
  if (cut) Notify(hwnd, EN_MAXTEXT);
  return true;
}

// The style bit is the only record of this state, so EM_SETREADONLY takes effect with the next
// message. ReplaceSelection doesn't test it; the user's ways of editing check it before they call.
bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

// Moves the caret and, with extend, leaves the anchor where it is so that the selection grows or
// shrinks. It also ends the typed run: text typed at the new place becomes a separate undo step.
void MoveCaret(HWND hwnd, Edit* e, int pos, bool extend) {
  pos = Snap(e->text, pos);
  e->caret = pos;
  if (!extend) e->anchor = pos;
  e->typing = false;
  SyncView(hwnd, e);
}

// Every byte from 0x80 up counts as part of a word, so accented and other non-ASCII letters don't
// break one. OR-ing 0x20 folds ASCII capitals onto the small letters.
bool IsWordChar(unsigned char c) { return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// Goes back over separators first and then over the word, to land on its first character. In "ab
// cd", 5 leads to 3, and 3 leads to 0.
int WordLeft(const std::string& text, int pos) {
  while (pos > 0 && !IsWordChar(static_cast<unsigned char>(text[static_cast<std::size_t>(PrevChar(text, pos))]))) pos = PrevChar(text, pos);
  while (pos > 0 && IsWordChar(static_cast<unsigned char>(text[static_cast<std::size_t>(PrevChar(text, pos))]))) pos = PrevChar(text, pos);
  return pos;
}

// Crosses the rest of the word and then the separators, so it lands on the start of the next word:
// in "ab cd", 0 leads to 3. From a separator only the second loop moves.
int WordRight(const std::string& text, int pos) {
  const int size = static_cast<int>(text.size());
  while (pos < size && IsWordChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]))) pos = NextChar(text, pos);
  while (pos < size && !IsWordChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]))) pos = NextChar(text, pos);
  return pos;
}

// The text position under a client point (the view measures).
int PositionAt(HWND hwnd, Edit* e, POINT pt) {
  // Stays -1 when no widget answers; the position is then the end of the text.
  int index = -1;
  const bool multiline = IsMultiline(hwnd);
  OnGui([&] {
    QWidget* widget = PfWindowWidget(hwnd);
    if (auto* line = dynamic_cast<LineWidget*>(widget)) {
      index = line->cursorPositionAt(QPoint(pt.x, pt.y));
    } else if (auto* text = dynamic_cast<TextWidget*>(widget)) {
      // The point is relative to the whole widget, but cursorForPosition expects viewport
      // coordinates, which differ by the frame.
      const QPoint inView = text->viewport()->mapFrom(text, QPoint(pt.x, pt.y));
      index = text->cursorForPosition(inView).position();
    }
  });
  if (index < 0) return static_cast<int>(e->text.size());
  return ByteOfDisplayIndex(e->text, index, multiline);
}

// Swapping instead of copying turns the snapshot into the state just left, and canUndo stays set,
// so undo and redo alternate.
void Undo(HWND hwnd, Edit* e) {
  if (!e->canUndo) return;
  std::swap(e->text, e->undoText);
  std::swap(e->anchor, e->undoAnchor);
  std::swap(e->caret, e->undoCaret);
  e->typing = false;
  e->modified = true;
  Notify(hwnd, EN_UPDATE);
  SyncView(hwnd, e);
  Notify(hwnd, EN_CHANGE);
}

// Without a selection it selects the next character and lets ReplaceSelection remove it, which
// brings the undo step and the notifications along. At the end of the text there is nothing to
// select, and it returns.
void DeleteForward(HWND hwnd, Edit* e) {
  if (ReadOnly(hwnd)) return;
  if (e->anchor == e->caret) {
    int next = NextChar(e->text, e->caret);
    // "\r\n" goes as one.
    if (e->text.compare(static_cast<std::size_t>(e->caret), 2, "\r\n") == 0) next = e->caret + 2;
    if (next == e->caret) return;
    e->anchor = next;
  }
  ReplaceSelection(hwnd, e, "", false);
}

void DeleteBackward(HWND hwnd, Edit* e) {
  if (ReadOnly(hwnd)) return;
  if (e->anchor == e->caret) {
    if (e->caret == 0) return;
    int previous = PrevChar(e->text, e->caret);
    // Takes a line break as a whole. In "a\r\nb" with the caret at 3, the character before is the
    // '\n' at 2; the pair begins at 1, so bytes 1 and 2 go together.
    if (previous > 0 && e->text.compare(static_cast<std::size_t>(previous - 1), 2, "\r\n") == 0) --previous;
    e->anchor = previous;
  }
  ReplaceSelection(hwnd, e, "", false);
}

// Handles the keys that move the caret, and the Delete and Insert combinations; characters come
// through Char. With Shift the anchor stays put and the selection extends.
void KeyDown(HWND hwnd, Edit* e, int vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool multiline = IsMultiline(hwnd);
  const std::string& text = e->text;
  switch (vk) {
    case VK_LEFT:
      // A plain arrow with a selection only collapses it, to its start for Left and its end for
      // Right, without moving on by a character.
      if (!shift && e->anchor != e->caret) {
        MoveCaret(hwnd, e, e->SelStart(), false);
      } else {
        int pos = control ? WordLeft(text, e->caret) : PrevChar(text, e->caret);
        // Keeps the caret from stopping inside "\r\n": in "a\r\nb", Left from 3 reaches 2 and then
        // goes on to 1.
        if (pos > 0 && text.compare(static_cast<std::size_t>(pos - 1), 2, "\r\n") == 0) --pos;
        MoveCaret(hwnd, e, pos, shift);
      }
      break;
    case VK_RIGHT:
      if (!shift && e->anchor != e->caret) {
        MoveCaret(hwnd, e, e->SelEnd(), false);
      } else {
        int pos = control ? WordRight(text, e->caret) : NextChar(text, e->caret);
        // From the front of a line break the caret crosses the pair and nothing else, even with
        // Ctrl held.
        if (text.compare(static_cast<std::size_t>(e->caret), 2, "\r\n") == 0) pos = e->caret + 2;
        MoveCaret(hwnd, e, pos, shift);
      }
      break;
    case VK_HOME:
      if (control || !multiline) {
        MoveCaret(hwnd, e, 0, shift);
      } else {
        MoveCaret(hwnd, e, LineStarts(text)[static_cast<std::size_t>(LineOf(text, e->caret))], shift);
      }
      break;
    case VK_END:
      if (control || !multiline) {
        MoveCaret(hwnd, e, static_cast<int>(text.size()), shift);
      } else {
        const int start = LineStarts(text)[static_cast<std::size_t>(LineOf(text, e->caret))];
        MoveCaret(hwnd, e, LineEnd(text, start), shift);
      }
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!multiline) {
        // A single line has no line above or below, so Up and Down act as Left and Right, with the
        // same Shift and Ctrl handling.
        KeyDown(hwnd, e, vk == VK_UP ? VK_LEFT : VK_RIGHT);
        break;
      }
      const std::vector<int> starts = LineStarts(text);
      const int line = LineOf(text, e->caret);
      const int target = line + (vk == VK_UP ? -1 : 1);
      if (target < 0 || target >= static_cast<int>(starts.size())) break;
      // The column is counted in characters rather than bytes, so lines with multi-byte text line
      // up. On a shorter target line the walk stops at the line's end: from column 5 to a line
      // "abc" the caret lands after the 'c'.
      const int column = CharCount(text.substr(static_cast<std::size_t>(starts[static_cast<std::size_t>(line)]),
                                               static_cast<std::size_t>(e->caret - starts[static_cast<std::size_t>(line)])));
      int pos = starts[static_cast<std::size_t>(target)];
      const int end = LineEnd(text, pos);
      for (int c = 0; c < column && pos < end; ++c) pos = NextChar(text, pos);
      MoveCaret(hwnd, e, pos, shift);
      break;
    }
    case VK_DELETE:
      if (shift) {
        // Sent as a message instead of called directly, so that it takes the same path as a WM_CUT
        // from the program, read-only check included.
        SendMessageA(hwnd, WM_CUT, 0, 0);
      } else {
        DeleteForward(hwnd, e);
      }
      break;
    case VK_INSERT:
      if (control) SendMessageA(hwnd, WM_COPY, 0, 0);
      if (shift) SendMessageA(hwnd, WM_PASTE, 0, 0);
      break;
    default:
      break;
  }
}

// Takes one WM_CHAR byte: control codes act as commands, ASCII goes in at once, and the bytes of a
// longer character gather in pending until it is complete.
void Char(HWND hwnd, Edit* e, unsigned char c, int repeat) {
  const bool multiline = IsMultiline(hwnd);
  switch (c) {
    // Ctrl with a letter arrives as the letter's place in the alphabet, so 0x03 is Ctrl+C and 0x16
    // is Ctrl+V. Backspace is 0x08.
    case 0x08: DeleteBackward(hwnd, e); return;
    case 0x01:  // Ctrl+A
      e->anchor = 0;
      e->caret = static_cast<int>(e->text.size());
      SyncView(hwnd, e);
      return;
    case 0x03: SendMessageA(hwnd, WM_COPY, 0, 0); return;
    case 0x16: SendMessageA(hwnd, WM_PASTE, 0, 0); return;
    case 0x18: SendMessageA(hwnd, WM_CUT, 0, 0); return;
    case 0x1A: SendMessageA(hwnd, WM_UNDO, 0, 0); return;
    case '\r':
      // A single line ignores Enter and Tab here; a dialog normally takes those keys before they
      // become characters.
      if (multiline && !ReadOnly(hwnd)) ReplaceSelection(hwnd, e, "\r\n", true);
      return;
    case '\t':
      if (multiline && !ReadOnly(hwnd)) ReplaceSelection(hwnd, e, std::string(static_cast<std::size_t>(repeat), '\t'), true);
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) return;
  if (ReadOnly(hwnd)) {
    MessageBeep(MB_OK);
    return;
  }
  // Multi-byte characters arrive a byte at a time.
  if (c < 0x80) {
    // An ASCII byte can't continue a multi-byte character, so an unfinished one is dropped rather
    // than mixed into the text.
    e->pending.clear();
    ReplaceSelection(hwnd, e, std::string(static_cast<std::size_t>(repeat), static_cast<char>(c)), true);
    return;
  }
  // A lead byte starts afresh and discards an incomplete predecessor.
  if ((c & 0xC0) != 0x80) e->pending.clear();
  e->pending += static_cast<char>(c);
  const auto lead = static_cast<unsigned char>(e->pending[0]);
  // The lead byte tells the length. For "é", 0xC3 asks for 2 bytes: the first call keeps it and
  // returns, the second adds 0xA9 and inserts both. A continuation byte with no lead gives 0 and
  // is thrown away.
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (need == 0) {
    e->pending.clear();
    return;
  }
  if (e->pending.size() < need) return;
  std::string character;
  // The repeat count of the last byte applies to the whole character, not to the single byte.
  for (int i = 0; i < repeat; ++i) character += e->pending;
  e->pending.clear();
  ReplaceSelection(hwnd, e, character, true);
}

// WS_BORDER or an edge of the extended style: the edit shows a frame (the
// widget covers the whole window, its border too).
bool HasBorder(HWND hwnd) {
  const auto exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  return (StyleOf(hwnd) & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// Picks the view from the ES_MULTILINE style and maps the window styles to Qt settings. They are
// read once, at creation, so a later change of scroll bar or border styles doesn't reach the
// widget from here.
QWidget* MakeWidget(HWND hwnd) {
  QWidget* widget;
  if (IsMultiline(hwnd)) {
    auto* text = new TextWidget(hwnd);
    // Lines wrap at the widget's width unless the window can scroll sideways.
    text->setLineWrapMode((StyleOf(hwnd) & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                          : QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy((StyleOf(hwnd) & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy((StyleOf(hwnd) & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    text->setFrameStyle(HasBorder(hwnd) ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    // Text dropped on the widget would change the view without passing through ReplaceSelection,
    // and the model wouldn't know of it.
    text->setAcceptDrops(false);
    text->viewport()->setMouseTracking(true);
    widget = text;
  } else {
    auto* line = new LineWidget(hwnd);
    line->setFrame(HasBorder(hwnd));
    line->setAcceptDrops(false);
    line->setDragEnabled(false);
    widget = line;
  }
  widget->setProperty("pf_control", true);
  return widget;
}

// Read-only and disabled edits ask the parent for the colours of a static, as on Windows. Both
// states can change at run time, so the answer is worked out at each paint.
UINT ColorMessage(HWND hwnd) {
  return (ReadOnly(hwnd) || !IsWindowEnabled(hwnd)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
}

// Starts over with a new text: the caret goes to the front, and the modified flag and undo step
// are cleared. Null counts as empty, and a single line keeps only what precedes the first line
// break. It neither updates the view nor notifies; callers do that.
void SetText(HWND hwnd, Edit* e, const char* text) {
  e->text = text ? text : "";
  if (!IsMultiline(hwnd)) {
    const auto end = e->text.find_first_of("\r\n");
    if (end != std::string::npos) e->text.erase(end);
  }
  e->anchor = e->caret = 0;
  e->modified = false;
  e->canUndo = false;
  e->typing = false;
  // Hands the window the text as stored, after the cut above, so its own caption agrees with the
  // control's.
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e->text.c_str()));
}

}  // namespace

// Messages that Lifecycle or HandleFont takes never reach the switch. Without an Edit object the
// default procedure answers, so the cases below can rely on e being set.
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Edit>(hwnd, message, wParam, lParam, &result)) return result;
  Edit* e = ControlOf<Edit>(hwnd);
  if (!e) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(e, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // Text and password character are set before the widget exists; the SyncView after
      // AttachWidget is what first shows them.
      SetText(hwnd, e, cs ? cs->lpszName : nullptr);
      if (StyleOf(hwnd) & ES_PASSWORD) e->passwordChar = '*';
      AttachWidget(hwnd, [hwnd] { return MakeWidget(hwnd); });
      SyncView(hwnd, e);
      return 0;
    }
    case WM_SETTEXT:
      SetText(hwnd, e, reinterpret_cast<const char*>(lParam));
      SyncView(hwnd, e);
      // As on Windows, a multi-line edit doesn't report a text set by the program.
      if (!IsMultiline(hwnd)) {
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
      }
      return TRUE;
    case WM_GETTEXT:
      return CopyOut(e->text, reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(e->text.size());
    case WM_GETDLGCODE: {
      // Tells IsDialogMessageA which keys to leave alone. Arrows and characters stay with the
      // edit, while Tab isn't claimed and moves the focus.
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (IsMultiline(hwnd)) {
        code |= DLGC_WANTALLKEYS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // DLGC_WANTALLKEYS has the same value as DLGC_WANTMESSAGE, so with it set the dialog
        // passes the key on. It is withdrawn for Esc, Tab and, without ES_WANTRETURN, Enter, which
        // then cancel, move the focus or press the default button. The message pointer is null
        // when the dialog only asks for the kind of control.
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR)) {
          const WPARAM key = msg->wParam;
          const bool isReturn = msg->message == WM_KEYDOWN ? key == VK_RETURN : key == '\r';
          const bool isEscape = msg->message == WM_KEYDOWN ? key == VK_ESCAPE : key == 0x1B;
          const bool isTab = msg->message == WM_KEYDOWN ? key == VK_TAB : key == '\t';
          if ((isReturn && !(StyleOf(hwnd) & ES_WANTRETURN)) || isEscape || isTab) code &= ~DLGC_WANTALLKEYS;
        }
      }
      return code;
    }
    case WM_CHAR: {
      // The low word of lParam is the repeat count; a sender that leaves it 0 still gets one
      // character.
      const int repeat = std::max(1, static_cast<int>(lParam & 0xFFFF));
      Char(hwnd, e, static_cast<unsigned char>(wParam & 0xFF), repeat);
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(hwnd, e, static_cast<int>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      const int pos = PositionAt(hwnd, e, PointOf(lParam));
      MoveCaret(hwnd, e, pos, (wParam & MK_SHIFT) != 0);
      e->tracking = true;
      // With the capture the moves keep coming when the pointer leaves the window, so a drag can
      // go on outside it.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Extending leaves the anchor where the button went down.
      if (e->tracking && (wParam & MK_LBUTTON)) MoveCaret(hwnd, e, PositionAt(hwnd, e, PointOf(lParam)), true);
      return 0;
    case WM_LBUTTONUP:
      if (e->tracking) {
        e->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      const int pos = PositionAt(hwnd, e, PointOf(lParam));
      // Stepping one character on before going back keeps a click on a word's first letter in that
      // word. In "ab cd", position 3 becomes 4 and then 3 again; without the step it would be 0.
      // WordRight also takes the separators after the word.
      e->anchor = WordLeft(e->text, NextChar(e->text, pos));
      e->caret = WordRight(e->text, e->anchor);
      SyncView(hwnd, e);
      return 0;
    }
    case WM_CAPTURECHANGED:
      e->tracking = false;
      return 0;
    case WM_SETFOCUS:
      e->focused = true;
      SyncView(hwnd, e);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      // Leaving the control ends the typed run and drops a half-received character, so neither
      // carries over to the next time it has the focus.
      e->typing = false;
      e->pending.clear();
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(e->SelStart());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e->SelEnd());
      // The pointers receive the full offsets, while the return value packs both into 16 bits each
      // and caps them at 65535.
      return MAKELONG(static_cast<WORD>(std::min(e->SelStart(), 0xFFFF)), static_cast<WORD>(std::min(e->SelEnd(), 0xFFFF)));
    }
    case EM_SETSEL: {
      const auto start = static_cast<int>(static_cast<INT_PTR>(wParam));
      const auto end = static_cast<int>(lParam);
      const int size = static_cast<int>(e->text.size());
      if (start == -1) {
        e->anchor = e->caret;  // no selection, the caret stays
      } else {
        // A negative end means the end of the text, so 0 and -1 select everything. Snapping keeps
        // offsets computed by a program off the middle of a character.
        e->anchor = Snap(e->text, start < 0 ? size : start);
        e->caret = Snap(e->text, end < 0 ? size : end);
      }
      e->typing = false;
      SyncView(hwnd, e);
      return 0;
    }
    case EM_REPLACESEL:
      // Replaces the text in a read-only edit too, as only the user's editing is barred. A wParam
      // of 0 leaves the saved undo step untouched.
      ReplaceSelection(hwnd, e, lParam ? reinterpret_cast<const char*>(lParam) : "", false, wParam != 0);
      return 0;
    case EM_GETMODIFY:
      return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      e->modified = wParam != 0;
      return 0;
    case EM_LIMITTEXT:
      e->limit = wParam == 0 ? kMaxLimit : static_cast<int>(std::min<WPARAM>(wParam, kMaxLimit));
      return 0;
    case EM_GETLIMITTEXT:
      return e->limit;
    case EM_CANUNDO:
      return e->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!e->canUndo) return FALSE;
      Undo(hwnd, e);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      e->canUndo = false;
      e->typing = false;
      return 0;
    case EM_SETREADONLY: {
      const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
      SetWindowLongA(hwnd, GWL_STYLE, wParam ? (style | static_cast<LONG>(ES_READONLY)) : (style & ~static_cast<LONG>(ES_READONLY)));
      // The colour message depends on the read-only state, so the control has to be painted again.
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      e->passwordChar = static_cast<char>(wParam & 0xFF);
      SyncView(hwnd, e);
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<unsigned char>(e->passwordChar);
    case EM_GETLINECOUNT:
      return IsMultiline(hwnd) ? static_cast<LRESULT>(LineStarts(e->text).size()) : 1;
    case EM_LINEINDEX: {
      const std::vector<int> starts = LineStarts(e->text);
      int line = static_cast<int>(static_cast<INT_PTR>(wParam));
      // A negative line number asks for the line that holds the caret.
      if (line < 0) line = LineOf(e->text, e->caret);
      if (!IsMultiline(hwnd)) return line == 0 ? 0 : -1;
      return line < static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(line)] : -1;
    }
    case EM_LINEFROMCHAR: {
      int pos = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (pos < 0) pos = e->caret;
      return IsMultiline(hwnd) ? LineOf(e->text, std::min(pos, static_cast<int>(e->text.size()))) : 0;
    }
    case EM_LINELENGTH: {
      if (!IsMultiline(hwnd)) return static_cast<LRESULT>(e->text.size());
      int pos = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (pos < 0) pos = e->caret;
      const std::vector<int> starts = LineStarts(e->text);
      // The position only picks the line; the result is that line's length in bytes without its
      // break. Positions past the end count as the last line.
      const int start = starts[static_cast<std::size_t>(LineOf(e->text, std::min(pos, static_cast<int>(e->text.size()))))];
      return LineEnd(e->text, start) - start;
    }
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer) return 0;
      WORD size = 0;
      // The caller passes the buffer's size in its first two bytes, so it has to be read before
      // the text overwrites it. It is copied with memcpy because the buffer needn't be aligned for
      // a WORD.
      std::memcpy(&size, buffer, sizeof size);
      const std::vector<int> starts = LineStarts(e->text);
      const int line = IsMultiline(hwnd) ? static_cast<int>(wParam) : 0;
      if (line < 0 || line >= static_cast<int>(starts.size())) return 0;
      const int start = starts[static_cast<std::size_t>(line)];
      const std::string part = e->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(LineEnd(e->text, start) - start));
      // No terminating NUL, as the platform does.
      const std::size_t n = std::min<std::size_t>(part.size(), size);
      std::memcpy(buffer, part.data(), n);
      return static_cast<LRESULT>(n);
    }
    case EM_SCROLLCARET:
      WithWidget<QPlainTextEdit>(hwnd, [](QPlainTextEdit* text) { text->ensureCursorVisible(); });
      return TRUE;
    case EM_GETFIRSTVISIBLELINE: {
      int first = 0;
      // The vertical scroll bar of a QPlainTextEdit counts in lines, so its value is the line at
      // the top. A single-line edit has no such widget and reports 0.
      WithWidget<QPlainTextEdit>(hwnd, [&](QPlainTextEdit* text) { first = text->verticalScrollBar()->value(); });
      return first;
    }
    case EM_GETRECT:
      if (lParam) GetClientRect(hwnd, reinterpret_cast<RECT*>(lParam));
      return 0;
    case EM_SETMARGINS:
    case EM_GETMARGINS:
      return 0;
    case WM_COPY:
      CopySelection(hwnd, e);
      return 0;
    case WM_CUT:
      if (ReadOnly(hwnd)) return 0;
      CopySelection(hwnd, e);
      if (e->anchor != e->caret) ReplaceSelection(hwnd, e, "", false);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(hwnd) && e->anchor != e->caret) ReplaceSelection(hwnd, e, "", false);
      return 0;
    case WM_PASTE:
      if (!ReadOnly(hwnd)) ReplaceSelection(hwnd, e, ClipboardText(), false);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
    case WM_PAINT:
      return PaintThroughWidget(hwnd, message, ColorMessage(hwnd));
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls
