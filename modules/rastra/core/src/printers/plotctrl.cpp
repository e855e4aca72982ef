// Job-control languages: the defaults of each language's record, and the
// header and trailer texts that frame a print job (HP PJL, Calcomp device
// control, the copies escape, Xerox PJL). ci_ctrl_open and ci_ctrl_close put
// them around the image on the shared output.
#include <cstring>
#include <string>

#include "channel/ci_channel.h"
#include "channel/ci_sinks.h"

// Turns a ci_ctrl record into the text sent before and after an image. The record's language
// number picks the commands and its mode fields decide which of them appear; a null record or an
// unlisted language gives empty text. The two text builders feed both the buffer-copying calls and
// the open and close calls. Nothing is remembered between opening and closing, so the trailer
// comes from the record as it stands at the close.
CI_MODULE_ID("plotctrl.cpp 1.0");

namespace {

constexpr char kEsc = '\x1B';
const std::string kUniversalExit = std::string(1, kEsc) + "%-12345X";

// The mode comes last here but is stored before the value: (5, 1, 9, 1, 4) means value 1, mode 4.
// A mode left at 0 keeps that group's command out of the text.
void Group(ci_ctrl_group& g, int supported, int minimum, int maximum, int value, int mode = 0) {
  g = {supported, minimum, maximum, mode, value};
}

// The job name as it may go into the header: control bytes and the
// language's delimiters dropped, cut to the language's longest name at a
// character boundary, "IMAGE" when nothing is left.
std::string JobName(const ci_ctrl* record, int longest, const char* delimiters) {
  std::string name;
  if (record->jobname.name) {
    for (const char* p = record->jobname.name; *p; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      // A quote or parenthesis kept in the name would end the quoted or bracketed field early.
      // Bytes from 0x80 up pass, so UTF-8 names survive.
      if (c < 0x20 || c == 0x7F || std::strchr(delimiters, c)) continue;
      name.push_back(static_cast<char>(c));
    }
  }
  int limit = longest;
  // The record can only shorten the language's limit; a maximum of 0 or less is ignored.
  if (record->jobname.maximum > 0 && record->jobname.maximum < limit) limit = record->jobname.maximum;
  if (name.size() > static_cast<size_t>(limit)) {
    // Steps back while the first byte dropped is a UTF-8 continuation byte. With limit 16 and a
    // two-byte character at bytes 15 and 16, the cut moves to 15 and the whole character goes.
    size_t cut = static_cast<size_t>(limit);
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name.empty() ? "IMAGE" : name;
}

void Append(std::string& text, const char* format, int value) {
  char piece[64];
  std::snprintf(piece, sizeof piece, format, value);
  text += piece;
}

// The capacity must include the terminator, which the returned length leaves out: 10 characters
// need 11 bytes. Text that does not fit is refused whole, with the buffer untouched.
int CopyOut(char* buffer, int capacity, const std::string& text) {
  if (!buffer || capacity <= 0 || text.size() + 1 > static_cast<size_t>(capacity)) return ci_err(CI_E_COMPLEX);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

}  // namespace

ci_ctrl* plotctrl_defaults(ci_ctrl* r) {
  if (!r) return r;
  // Saved first because the reset below wipes the whole record, including a job name set earlier;
  // callers set their own values afterwards.
  const int language = r->language;
  *r = ci_ctrl{};
  r->reserved0 = 0;
  r->reserved1 = 4;
  r->language = language;
  switch (language) {
    case 0: Group(r->copies, 0, 1, 1, 1); break;
    case 1:
      Group(r->resolution, 1, 300, 600, 600, 1);
      Group(r->copies, 3, 1, 999, 1);
      Group(r->media, 1, 1, 9, 1);
      r->area.supported = 1;
      r->jobname = {1, 0, 80, 1, nullptr};
      break;
    case 2:
      Group(r->copies, 1, 1, 999, 1);
      Group(r->media, 5, 1, 9, 1, 4);
      r->jobname = {1, 0, 16, 1, nullptr};
      break;
    // Mode stays 0, so no copies text is sent until the caller sets mode 2.
    case 3: Group(r->copies, 2, 1, 999, 1); break;
    case 4:
      Group(r->resolution, 1, 300, 1200, 400);
      Group(r->copies, 3, 1, 999, 1);
      Group(r->media, 7, 1, 9, 1, 4);
      r->jobname = {1, 0, 80, 1, nullptr};
      break;
    default: break;
  }
  return r;
}

ci_ctrl* ci_ctrl_defaults(ci_ctrl* record) { return plotctrl_defaults(record); }

std::string plotctrl_header_text(const ci_ctrl* r) {
  std::string text;
  if (!r) return text;
  switch (r->language) {
    case 1:
    case 4:
      text = kUniversalExit;
      text += "@PJL RESET\r\n";
      if (r->jobname.mode & 1) text += "@PJL JOB NAME = \"" + JobName(r, 80, "\"") + "\"\r\n";
      if (r->language == 1) {
        // Copies modes are compared as whole numbers, so 3 sends neither command, while media
        // modes are tested bit by bit.
        if (r->copies.mode == 1) Append(text, "@PJL SET COPIES = %i\r\n", r->copies.value);
        else if (r->copies.mode == 2) Append(text, "@PJL SET QTY = %i\r\n", r->copies.value);
        if (r->media.mode & 1) Append(text, "@PJL SET MEDIASOURCE = TRAY%i\r\n", r->media.value);
        switch (r->quality.mode) {
          case 1: text += "@PJL SET PRINTQUALITY = DRAFT\r\n"; break;
          case 2: text += "@PJL SET PRINTQUALITY = NORMAL\r\n"; break;
          case 4: text += "@PJL SET PRINTQUALITY = HIGH\r\n"; break;
          default: break;
        }
        if (r->resolution.mode & 1) Append(text, "@PJL SET RESOLUTION = %i\r\n", r->resolution.value);
        if (r->area.mode & 1) text += "@PJL SET PRINTAREA = INKEDAREA\r\n";
      } else {
        if (r->copies.mode == 1) {
          Append(text, "@PJL SET COPIES = %i\r\n", r->copies.value);
        } else if (r->copies.mode == 2) {
          Append(text, "@PJL SET COPIES = %i\r\n", r->copies.value);
          text += "@PJL SET COLLATIONENABLE = ON\r\n";
        }
        // The first matching bit wins: mode 5 asks for AUTO and ignores the roll number.
        if (r->media.mode & 4) text += "@PJL SET MEDIASOURCE = AUTO\r\n";
        else if (r->media.mode & 2) text += "@PJL SET MEDIASOURCE = MANUAL_FD\r\n";
        else if (r->media.mode & 1) Append(text, "@PJL SET MEDIASOURCE = ROLL%i\r\n", r->media.value);
      }
      break;
    case 2:
      text = "&&&&CALCOMP DEVICE CONTROL\r\n";
      if (r->jobname.mode & 1) text += "JOB_NAME(" + JobName(r, 16, "()") + ")\r\n";
      if (r->copies.mode & 1) Append(text, "COPIES(%i)\r\n", r->copies.value);
      if (r->media.mode & 1) {
        if (r->media.value == 1) text += "MEDIA_SOURCE(ROLL_A)\r\n";
        else if (r->media.value == 2) text += "MEDIA_SOURCE(ROLL_B)\r\n";
      }
      // Tested apart from the roll bit: mode 5 with value 1 writes both ROLL_A and BEST_FIT.
      if (r->media.mode & 4) text += "MEDIA_SOURCE(BEST_FIT)\r\n";
      text += "^^^^END OF FILE\r\n";
      break;
    default: break;
  }
  return text;
}

std::string plotctrl_trailer_text(const ci_ctrl* r) {
  std::string text;
  if (!r) return text;
  switch (r->language) {
    case 1:
    case 4: text = kUniversalExit + "@PJL EOJ\r\n@PJL RESET\r\n" + kUniversalExit; break;
    case 3:
      // For 3 copies this gives ESC S, ESC &l3X, ESC P, sent after the image.
      if (r->copies.mode == 2) {
        text = std::string(1, kEsc) + "S" + kEsc;
        Append(text, "&l%dX", r->copies.value);
        text += kEsc;
        text += "P";
      }
      break;
    default: break;
  }
  return text;
}

int plotctrl_header(char* buffer, int capacity, const ci_ctrl* record) {
  return CopyOut(buffer, capacity, plotctrl_header_text(record));
}

int plotctrl_trailer(char* buffer, int capacity, const ci_ctrl* record) {
  return CopyOut(buffer, capacity, plotctrl_trailer_text(record));
}

std::FILE* ci_ctrl_open(const char* path, int kind, ci_ctrl* record) {
  if (!ci_sink_kind_valid(kind) || !path) return nullptr;
  const std::string header = plotctrl_header_text(record);
  return ci_prefix_open(path, "w+b", kind, CI_MODE_WRITE, header.data(), static_cast<int64_t>(header.size()));
}

unsigned ci_ctrl_close(std::FILE* stream, int kind, ci_ctrl* record) {
  const std::string trailer = plotctrl_trailer_text(record);
  // Read before the close, while this stream still counts as open; 1 means the outermost output is
  // ending.
  const bool last = ci_output_state().nesting == 1;
  ci_suffix_close(stream, kind, CI_MODE_WRITE, trailer.data(), static_cast<int64_t>(trailer.size()));
  return last ? 1u : 0u;
}

// Takes no record because an abandoned job gets no trailer.
void ci_ctrl_abort(std::FILE* stream, int kind) { ci_force_close(stream, kind, CI_MODE_WRITE); }
