// Preprocessing and tokenising of resource scripts.
#include "rc_tokens.h"

#include "rc_builtin.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pfrc {

namespace {

// Counts the open files with the script itself among them, so at most 31 includes can be nested
// below it. This is also what ends a header that includes itself without a guard.
constexpr std::size_t kMaxIncludeDepth = 32;
// Bounds the tokens that wait in `pending_`. It is checked before a macro body is copied there, so
// a chain of macros that each repeat the one before fails with a ScriptError before the list
// outgrows it.
constexpr std::size_t kMaxPendingTokens = 100000;

std::string Describe(const SourceLocation& where) {
  if (where.line > 0) return where.file + ":" + std::to_string(where.line);
  return where.file;
}

bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at `pos` (0 when it is not valid).
std::size_t Utf8SequenceLength(const std::string& s, std::size_t pos) {
  // Reads past the end give 0, which is no continuation byte, so a sequence cut off by the end of
  // the text counts as invalid without a separate length check.
  const auto byte = [&](std::size_t i) -> unsigned {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u;
  };
  const unsigned lead = byte(pos);
  std::size_t length = 0;
  // Only the second byte has a range that depends on the lead byte; later ones are 0x80 to 0xBF.
  // For example ED A0 80 would encode a surrogate: lead 0xED lowers `high` to 0x9F, 0xA0 is above
  // it, and the result is 0.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  const unsigned second = byte(pos + 1);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    const unsigned next = byte(pos + i);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

std::string Folder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// An empty folder must not add a slash, or a name beside a script given without a folder would
// turn into an absolute path.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// Decides whether two macro bodies are equal, leaving out where they were written. Number tokens
// carry a value and no spelling, so 0x10 and 16 are equal here, while 16 and 16L differ by
// `isLong`.
bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Token& x, const Token& y) {
    return x.kind == y.kind && x.text == y.text && x.value == y.value && x.isLong == y.isLong;
  });
}

std::string Printable(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[u >> 4] + digits[u & 15];
}

}  // namespace

// The base class is initialised before the members, so Describe reads `where` before it is moved
// into `where_`. The what() text has the location in front; `message_` keeps the bare message.
ScriptError::ScriptError(SourceLocation where, const std::string& message)
    : std::runtime_error(Describe(where) + ": " + message),
      where_(std::move(where)),
      message_(message) {}

// An empty file gives an empty string, not nothing: callers take nothing to mean that the file is
// not there and go on to the next candidate. The error_code form of the check keeps a bad path
// from throwing, and folders are refused here.
std::optional<std::string> ReadFileFromDisk(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

// Only the token is raised to upper case, so `keyword` must be passed in upper case: the token
// `begin` matches "BEGIN", but no token matches "begin".
bool IsKeyword(const Token& token, const char* keyword) {
  if (token.kind != TokenKind::Identifier || token.text.size() != std::strlen(keyword)) {
    return false;
  }
  for (std::size_t i = 0; i < token.text.size(); ++i) {
    char c = token.text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != keyword[i]) return false;
  }
  return true;
}

TokenStream::TokenStream(const std::string& script, const ScriptOptions& options,
                         std::vector<std::string>& inputs)
    : options_(options), inputs_(inputs), last_{script, 1} {
  std::optional<std::string> text = options_.reader(script);
  if (!text) Fail(SourceLocation{script, 0}, "cannot read the script");
  PushFile(script, std::move(*text));
}

void TokenStream::Fail(const SourceLocation& where, const std::string& message) const {
  throw ScriptError(where, message);
}

void TokenStream::PushFile(const std::string& path, std::string text, bool isInput) {
  File file;
  file.path = path;
  file.text = std::move(text);
  // Skipped because LexRaw would otherwise refuse its first byte as an unexpected character.
  if (file.text.compare(0, 3, "\xEF\xBB\xBF") == 0) file.pos = 3;  // byte order mark
  // Remembers how many conditionals were open outside this file. Those above this count are its
  // own, and it must close them itself; it can neither end nor flip one opened by the file that
  // includes it.
  file.conditionalsAtEntry = conditionals_.size();
  if (isInput) inputs_.push_back(path);
  files_.push_back(std::move(file));
}

// The reference is to the single lookahead slot. Next moves the token out of it, so take what is
// needed from the reference before calling Next.
const Token& TokenStream::Peek() {
  if (!hasPeeked_) {
    peeked_ = Expand();
    hasPeeked_ = true;
  }
  return peeked_;
}

Token TokenStream::Next() {
  Peek();
  hasPeeked_ = false;
  return std::move(peeked_);
}

// Expands macros with `pending_` as a stack whose back is the next token. The files are read only
// when it is empty, so an expansion is used up before the directives after it take effect.
// Expanded tokens pass through the loop again, which is how a macro that names other macros is
// resolved.
Token TokenStream::Expand() {
  for (;;) {
    Token token;
    if (!pending_.empty()) {
      token = std::move(pending_.back());
      pending_.pop_back();
    } else {
      token = LexFromFiles();
    }
    if (token.kind != TokenKind::Identifier) return token;
    const auto macro = macros_.find(token.text);
    // Names of the macros this token came out of. With `#define A B` and `#define B A`, A gives B,
    // B gives A, and that last A is returned as a plain identifier because A is already in its
    // list.
    const auto& from = token.expandedFrom;
    if (macro == macros_.end() || std::find(from.begin(), from.end(), token.text) != from.end()) {
      return token;
    }
    // A macro is not expanded again inside its own expansion.
    std::vector<std::string> expandedFrom = from;
    expandedFrom.push_back(token.text);
    const std::vector<Token>& body = macro->second.body;
    if (pending_.size() + body.size() > kMaxPendingTokens) {
      Fail(token.where, "the expansion of '" + token.text + "' is too large");
    }
    // Pushed in reverse so that the first token of the body is popped first: for a body `1 | 2`
    // the pushes are 2, |, 1. An empty body pushes nothing and the macro vanishes.
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
      Token copy = *it;
      // Errors in an expanded value are reported where the macro is used, not where it was
      // defined.
      copy.where = token.where;
      copy.expandedFrom = expandedFrom;
      pending_.push_back(std::move(copy));
    }
  }
}

// Runs the file stack: the top file is read to its end, then popped, and reading goes on in the
// file that included it, after the #include line. With no file left it returns an end token
// located at the last token read, and does so again on further calls.
Token TokenStream::LexFromFiles() {
  while (!files_.empty()) {
    File& file = files_.back();
    SkipSpace(file, false);
    if (file.pos >= file.text.size()) {
      // Checked before the file is popped, so an #ifdef left open is reported at its own line and
      // does not swallow text of the including file.
      if (conditionals_.size() > file.conditionalsAtEntry) {
        Fail(conditionals_.back().where, "#ifdef without #endif");
      }
      files_.pop_back();
      continue;
    }
    if (file.text[file.pos] == '#' && file.lineStart) {
      Directive(file);  // may open an included file: `file` is not used after it
      continue;
    }
    Token token = LexRaw(file, false);
    last_ = token.where;
    return token;
  }
  Token end;
  end.where = last_;
  return end;
}

// Moves to the next character that matters and keeps `line` right. In a directive it stops at the
// newline without consuming it, because that newline is what ends the directive;
// ExpectEndOfDirective then consumes and counts it.
void TokenStream::SkipSpace(File& file, bool inDirective) {
  const std::string& s = file.text;
  while (file.pos < s.size()) {
    const char c = s[file.pos];
    const char next = file.pos + 1 < s.size() ? s[file.pos + 1] : '\0';
    if (c == '\n') {
      if (inDirective) return;
      ++file.line;
      file.lineStart = true;
      ++file.pos;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++file.pos;
    } else if (c == '\\' && inDirective && (next == '\n' || next == '\r')) {
      // A directive continues on the next line.
      file.pos = s.find('\n', file.pos);
      if (file.pos == std::string::npos) {
        file.pos = s.size();
      } else {
        ++file.pos;
        ++file.line;
      }
    } else if (c == '/' && next == '/') {
      const auto end = s.find('\n', file.pos);
      // Stops on the newline, not after it, so the line is counted and a directive that ends in a
      // comment still ends there.
      file.pos = end == std::string::npos ? s.size() : end;
    } else if (c == '/' && next == '*') {
      const SourceLocation start = Here(file);
      const auto end = s.find("*/", file.pos + 2);
      if (end == std::string::npos) Fail(start, "unterminated comment");
      // Newlines inside a block comment are counted but do not end a directive, so a #define may
      // go on after a comment that spans lines.
      file.line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(file.pos),
                                               s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      file.pos = end + 2;
    } else {
      return;
    }
  }
}

// Reads one token without macro expansion, which directives need: `#ifdef NAME` must see the name
// and not its value. An End token means the end of the file or, in a directive, of the line.
Token TokenStream::LexRaw(File& file, bool inDirective) {
  SkipSpace(file, inDirective);
  const std::string& s = file.text;
  Token token;
  token.where = Here(file);
  if (file.pos >= s.size() || s[file.pos] == '\n') return token;  // end of file or directive
  // Cleared once a token begins, so a later # on the same line is an error and not a directive.
  file.lineStart = false;
  const char c = s[file.pos];
  const char next = file.pos + 1 < s.size() ? s[file.pos + 1] : '\0';
  if (IsDigit(c)) return LexNumber(file);
  // Must come before the identifier test, which would take the L as a name of its own.
  if (c == 'L' && next == '"') {
    ++file.pos;  // wide strings hold the same UTF-8 text
    return LexString(file);
  }
  if (IsIdentifierStart(c)) return LexIdentifier(file);
  if (c == '"') return LexString(file);
  if (std::strchr(",{}()|+-~&", c)) {
    token.kind = TokenKind::Punct;
    token.text = std::string(1, c);
    ++file.pos;
    return token;
  }
  if (c == '#') Fail(token.where, "a directive must begin a line");
  Fail(token.where, "unexpected character " + Printable(c));
}

Token TokenStream::Start(const File& file, TokenKind kind) const {
  Token token;
  token.kind = kind;
  token.where = Here(file);
  return token;
}

// Reads a decimal or 0x number that must fit in 32 bits. There is no octal: 010 is ten. A sign is
// not part of the number; it comes out as a separate punctuation token.
Token TokenStream::LexNumber(File& file) {
  const std::string& s = file.text;
  Token token = Start(file, TokenKind::Number);
  std::uint64_t value = 0;
  bool tooLarge = false;
  const auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
  if (s[file.pos] == '0' && (at(file.pos + 1) == 'x' || at(file.pos + 1) == 'X')) {
    file.pos += 2;
    std::size_t digits = 0;
    for (int d; (d = HexDigit(at(file.pos))) >= 0; ++file.pos, ++digits) {
      value = value * 16 + static_cast<unsigned>(d);
      // Resetting `value` keeps the 64-bit accumulator from wrapping round on long input, while
      // `tooLarge` remembers the failure. The digits are still read to the end, so the error is
      // given for the whole number.
      if (value > 0xFFFFFFFFu) tooLarge = true, value = 0;
    }
    if (digits == 0) Fail(token.where, "malformed number");
  } else {
    // Decimal, also with leading zeros.
    for (; IsDigit(at(file.pos)); ++file.pos) {
      value = value * 10 + static_cast<unsigned>(at(file.pos) - '0');
      if (value > 0xFFFFFFFFu) tooLarge = true, value = 0;
    }
  }
  // Up to three letters of u, U, l and L in any order: 10UL gives 10 with `isLong` set, and the u
  // has no effect of its own. Anything that could continue an identifier after them, as in 12ab,
  // is malformed.
  for (int suffix = 0; suffix < 3; ++suffix) {
    const char c = at(file.pos);
    if (c == 'l' || c == 'L') {
      token.isLong = true;
    } else if (c != 'u' && c != 'U') {
      break;
    }
    ++file.pos;
  }
  if (IsIdentifierChar(at(file.pos))) Fail(token.where, "malformed number");
  if (tooLarge) Fail(token.where, "number does not fit in 32 bits");
  token.value = static_cast<std::uint32_t>(value);
  return token;
}

Token TokenStream::LexIdentifier(File& file) {
  const std::string& s = file.text;
  Token token = Start(file, TokenKind::Identifier);
  const std::size_t start = file.pos;
  while (file.pos < s.size() && IsIdentifierChar(s[file.pos])) ++file.pos;
  token.text = s.substr(start, file.pos - start);
  return token;
}

// Reads one literal and decodes it. Literals are joined elsewhere, and the space between them
// matters: "a" "b" gives two tokens, but "a""b" is a single one that holds a"b. A string cannot
// run over a line end, even after a backslash.
Token TokenStream::LexString(File& file) {
  const std::string& s = file.text;
  Token token = Start(file, TokenKind::String);
  ++file.pos;  // opening quote
  std::string& out = token.text;
  for (;;) {
    if (file.pos >= s.size() || s[file.pos] == '\n') Fail(token.where, "unterminated string");
    const char c = s[file.pos];
    if (c == '"') {
      if (file.pos + 1 < s.size() && s[file.pos + 1] == '"') {  // "" stands for a quote
        out += '"';
        file.pos += 2;
        continue;
      }
      ++file.pos;
      return token;
    }
    if (c == '\\') {
      ++file.pos;
      const char e = file.pos < s.size() ? s[file.pos] : '\0';
      ++file.pos;
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case '\'': out += '\''; break;
        case '?': out += '?'; break;
        case 'x': {
          unsigned value = 0;
          int digits = 0;
          // Takes two digits at most, so \x41B is the byte 0x41 followed by the letter B.
          for (int d; digits < 2 && file.pos < s.size() && (d = HexDigit(s[file.pos])) >= 0;
               ++digits, ++file.pos) {
            value = value * 16 + static_cast<unsigned>(d);
          }
          if (digits == 0) Fail(Here(file), "\\x without hexadecimal digits");
          out += static_cast<char>(value);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            unsigned value = static_cast<unsigned>(e - '0');
            // The first digit is already in `value`, so up to two more follow: \101 is (1 * 8 + 0)
            // * 8 + 1 = 65, the letter A. Three digits can reach 511, hence the check against
            // 0xFF.
            for (int digits = 1; digits < 3 && file.pos < s.size() && s[file.pos] >= '0' &&
                                 s[file.pos] <= '7';
                 ++digits, ++file.pos) {
              value = value * 8 + static_cast<unsigned>(s[file.pos] - '0');
            }
            if (value > 0xFF) Fail(Here(file), "octal escape out of range");
            out += static_cast<char>(value);
            break;
          }
          if (e == '\n' || e == '\0') Fail(token.where, "unterminated string");
          Fail(Here(file), std::string("unknown escape sequence \\") + e);
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      ++file.pos;
      continue;
    }
    // Bytes of 0x80 and above are taken a whole sequence at a time, so a script saved in a legacy
    // code page is stopped here at the line concerned.
    const std::size_t length = Utf8SequenceLength(s, file.pos);
    if (length == 0) Fail(Here(file), "string is not valid UTF-8");
    out.append(s, file.pos, length);
    file.pos += length;
  }
}

std::string TokenStream::DirectiveName(File& file) {
  const std::string& s = file.text;
  while (file.pos < s.size() && (s[file.pos] == ' ' || s[file.pos] == '\t')) ++file.pos;
  const std::size_t start = file.pos;
  while (file.pos < s.size() && IsIdentifierChar(s[file.pos])) ++file.pos;
  return s.substr(start, file.pos - start);
}

// Consumes the newline and sets `lineStart`, so the next line may again begin with a directive. It
// has to run before anything that skips a group or opens another file, since both rely on this
// file standing at the start of the next line.
void TokenStream::ExpectEndOfDirective(File& file, const std::string& name) {
  const Token extra = LexRaw(file, true);
  if (extra.kind != TokenKind::End) Fail(extra.where, "unexpected text after #" + name);
  if (file.pos < file.text.size()) {  // the newline
    ++file.pos;
    ++file.line;
  }
  file.lineStart = true;
}

void TokenStream::SkipRestOfLine(File& file) {
  const std::string& s = file.text;
  while (file.pos < s.size()) {
    const char c = s[file.pos++];
    if (c == '\n') {
      ++file.line;
      break;
    }
    if (c == '\\' && file.pos < s.size() && s[file.pos] == '\n') {  // continued
      ++file.pos;
      ++file.line;
    }
  }
  file.lineStart = true;
}

void TokenStream::Directive(File& file) {
  const SourceLocation where = Here(file);
  ++file.pos;  // '#'
  const std::string name = DirectiveName(file);
  if (name.empty()) {
    // A # alone on its line is allowed and does nothing.
    ExpectEndOfDirective(file, "");
  } else if (name == "include") {
    Include(file, where);
  } else if (name == "define") {
    Define(file, where);
  } else if (name == "undef") {
    const Token macro = LexRaw(file, true);
    if (macro.kind != TokenKind::Identifier) Fail(where, "expected a macro name after #undef");
    ExpectEndOfDirective(file, name);
    // Removing a name that is not defined is no error.
    macros_.erase(macro.text);
  } else if (name == "ifdef" || name == "ifndef") {
    const Token macro = LexRaw(file, true);
    if (macro.kind != TokenKind::Identifier) Fail(where, "expected a macro name after #" + name);
    ExpectEndOfDirective(file, name);
    const bool defined = macros_.count(macro.text) != 0;
    conditionals_.push_back({where, false});
    // True when the group is not to be read: for #ifdef when the name is undefined (false !=
    // true), for #ifndef when it is defined (true != false). The conditional is pushed first
    // because SkipGroup works on the innermost entry.
    if (defined != (name == "ifdef")) SkipGroup(file, true);
  } else if (name == "else") {
    if (conditionals_.size() <= file.conditionalsAtEntry) Fail(where, "#else without #ifdef");
    if (conditionals_.back().seenElse) Fail(where, "#else after #else");
    ExpectEndOfDirective(file, name);
    conditionals_.back().seenElse = true;
    // Directive meets an #else only after reading the group before it; when that group was
    // skipped, SkipGroup has consumed the #else itself.
    SkipGroup(file, false);  // the group before #else was taken
  } else if (name == "endif") {
    if (conditionals_.size() <= file.conditionalsAtEntry) Fail(where, "#endif without #ifdef");
    ExpectEndOfDirective(file, name);
    conditionals_.pop_back();
  } else if (name == "pragma") {
    SkipRestOfLine(file);
  } else {
    Fail(where, "unsupported directive #" + name);
  }
}

// Skips line by line to the end of the innermost conditional's current group. `depth` counts
// conditionals opened inside the skipped text, so their #else and #endif are passed over. With
// `stopAtElse` it also stops after a matching #else, whose group is then read; at the matching
// #endif it pops the conditional, as Directive would.
void TokenStream::SkipGroup(File& file, bool stopAtElse) {
  const std::string& s = file.text;
  int depth = 0;
  for (;;) {
    if (file.pos >= s.size()) Fail(conditionals_.back().where, "#ifdef without #endif");
    while (file.pos < s.size() && (s[file.pos] == ' ' || s[file.pos] == '\t')) ++file.pos;
    if (file.pos < s.size() && s[file.pos] == '#') {
      const SourceLocation where = Here(file);
      ++file.pos;
      const std::string name = DirectiveName(file);
      // #if is counted although Directive does not support it: in skipped text it is harmless, but
      // its #endif must not be taken for the one that ends this group.
      if (name == "ifdef" || name == "ifndef" || name == "if") {
        ++depth;
      } else if (name == "endif") {
        if (depth == 0) {
          SkipRestOfLine(file);
          conditionals_.pop_back();
          return;
        }
        --depth;
      } else if (name == "else" && depth == 0) {
        if (!stopAtElse || conditionals_.back().seenElse) Fail(where, "#else after #else");
        conditionals_.back().seenElse = true;
        SkipRestOfLine(file);
        return;
      }
    }
    SkipRestOfLine(file);
  }
}

void TokenStream::Include(File& file, const SourceLocation& where) {
  const std::string& s = file.text;
  while (file.pos < s.size() && (s[file.pos] == ' ' || s[file.pos] == '\t')) ++file.pos;
  const char open = file.pos < s.size() ? s[file.pos] : '\0';
  const char close = open == '"' ? '"' : open == '<' ? '>' : '\0';
  if (!close) Fail(where, "expected \"file\" or <file> after #include");
  // The newline is in the search set so that a missing closing mark is reported on this line and
  // not matched by one further down.
  const auto end = s.find_first_of(std::string(1, close) + "\n", file.pos + 1);
  if (end == std::string::npos || s[end] != close) Fail(where, "unterminated file name");
  std::string name = s.substr(file.pos + 1, end - file.pos - 1);
  file.pos = end + 1;
  // The including file must be moved to its next line now: reading resumes from there once the
  // included file is popped, and `file` cannot be used after PushFile.
  ExpectEndOfDirective(file, "include");
  if (name.empty()) Fail(where, "empty file name after #include");
  std::replace(name.begin(), name.end(), '\\', '/');  // either separator

  std::vector<std::string> candidates;
  if (name.front() == '/') {
    candidates.push_back(name);
  } else {
    candidates.push_back(Join(Folder(file.path), name));
    for (const std::string& dir : options_.includeDirs) candidates.push_back(Join(dir, name));
  }
  if (files_.size() >= kMaxIncludeDepth) Fail(where, "#include nested too deeply");
  // The first candidate that can be read wins, so a file beside the including one hides a file of
  // the same name in the include folders.
  for (const std::string& candidate : candidates) {
    std::optional<std::string> text = options_.reader(candidate);
    if (!text) continue;
    PushFile(candidate, std::move(*text));  // `file` is no longer valid
    return;
  }
  // The platform's headers, when the include path holds none of that name.
  const std::string base = name.substr(name.find_last_of('/') + 1);
  if (std::optional<std::string> text = BuiltinHeader(base)) {
    PushFile("<" + base + ">", std::move(*text), false);
    return;
  }
  Fail(where, "cannot find included file '" + name + "'");
}

void TokenStream::Define(File& file, const SourceLocation& where) {
  const Token name = LexRaw(file, true);
  if (name.kind != TokenKind::Identifier) Fail(where, "expected a macro name after #define");
  // LexRaw stops directly behind the name, so only a parenthesis with no space before it is
  // refused: `#define A(x)` fails, while `#define A (1)` defines a body of three tokens.
  if (file.pos < file.text.size() && file.text[file.pos] == '(') {
    Fail(where, "function-like macros are not supported");
  }
  Macro macro;
  macro.where = where;
  // The body is stored unexpanded, so names in it are looked up when the macro is used and may be
  // defined later than this line.
  for (Token token = LexRaw(file, true); token.kind != TokenKind::End;
       token = LexRaw(file, true)) {
    macro.body.push_back(std::move(token));
  }
  ExpectEndOfDirective(file, "define");
  const auto existing = macros_.find(name.text);
  // Repeating a definition with the same body is allowed, as when a header is included twice. A
  // different body needs an #undef first.
  if (existing != macros_.end() && !SameTokens(existing->second.body, macro.body)) {
    Fail(where, "'" + name.text + "' is redefined (first defined at " +
                    Describe(existing->second.where) + ")");
  }
  macros_[name.text] = std::move(macro);
}

}  // namespace pfrc
