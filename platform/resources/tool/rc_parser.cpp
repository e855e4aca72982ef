// The statements of resource scripts.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "pf/braced_class_id.h"
#include "rc_script.h"
#include "rc_tokens.h"

namespace pfrc {

namespace {

// The children of VERSIONINFO are depth 1 and each BLOCK opens the next depth. Seven BLOCKs can
// nest, and an eighth inside them is refused, which bounds the recursion of ParseVersionChildren.
constexpr int kMaxVersionDepth = 8;

std::string Where(const SourceLocation& where) {
  return where.file + ":" + std::to_string(where.line);
}

// Folds ASCII letters only, whatever the locale, so the bytes of UTF-8 text pass through
// unchanged. The statement loops compare the result with capital keywords and use it as the key
// for finding repeats.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Words a token for the "found ..." part of an error message. The content of a string is left out,
// since it may be long or hold control characters.
std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End: return "the end of the script";
    case TokenKind::Identifier: return "'" + token.text + "'";
    case TokenKind::Number: return "the number " + std::to_string(token.value);
    case TokenKind::String: return "a string";
    case TokenKind::Punct: return "'" + token.text + "'";
  }
  return "a token";
}

// The statements of the scripts of one module.
class Parser {
 public:
  // Keeps references, so all four arguments must outlive the parser. The module and the string id
  // map are shared by the parsers of all scripts, which is how duplicates are found across
  // scripts.
  Parser(TokenStream& tokens, ResourceModule& module, std::map<unsigned, SourceLocation>& stringIds,
         const ScriptOptions& options)
      : tokens_(tokens), module_(module), stringIds_(stringIds), options_(options) {}

  void ParseScript();

 private:
  // A resource of the form `name TYPE ...`.
  using ResourceParser = void (Parser::*)(const Token& name);
  // Ties a type keyword to the method that reads the rest of the resource. When the method runs,
  // the name and the type are already consumed, and the next token is the first one after the
  // type.
  struct ResourceType {
    const char* keyword;
    ResourceParser parse;
  };
  static const ResourceType kResourceTypes[];

  void ParseStringTable();
  void ParseLanguage();
  void ParseVersionInfo(const Token& name);
  void ParseDialog(const Token& name) { ParseDialogResource(name, false); }
  void ParseDialogEx(const Token& name) { ParseDialogResource(name, true); }
  void ParseDialogResource(const Token& name, bool extended);
  void ParseDialogControl(Dialog& dialog);
  void ParseMenu(const Token& name);
  void ParseMenuItems(std::vector<MenuItem>& items, int depth);
  void ParseAccelerators(const Token& name);
  void ParseIcon(const Token& name) { ParseImage(name, module_.icons, "ICON"); }
  void ParseCursor(const Token& name) { ParseImage(name, module_.cursors, "CURSOR"); }
  void ParseBitmap(const Token& name) { ParseImage(name, module_.bitmaps, "BITMAP"); }
  void ParseClip(const Token& name) { ParseImage(name, module_.clips, "AVI"); }
  void ParseImage(const Token& name, std::vector<ImageResource>& list, const char* type);
  void ParseToolbar(const Token& name);

  // The id of a resource: a number (or a macro that stands for one).
  std::uint16_t ResourceId(const Token& name, const char* type);
  // Load and memory options after the type (DISCARDABLE, PRELOAD, ...).
  void SkipMemoryOptions();

  // Numeric expressions: | & + - ~ NOT ( ). A NOT term in a style takes its
  // bits out of what the style starts from.
  std::uint32_t ParseExpression(const std::string& what);
  std::uint32_t ParseStyle(std::uint32_t defaults, const std::string& what);
  // The four levels below pass the same removed mask down. A NOT term adds its bits there and
  // counts as 0 in the value, so the caller can tell bits to clear from bits to set.
  std::uint32_t ParseOr(const std::string& what, std::uint32_t* removed);
  std::uint32_t ParseAnd(const std::string& what, std::uint32_t* removed);
  std::uint32_t ParseAdditive(const std::string& what, std::uint32_t* removed);
  std::uint32_t ParseUnary(const std::string& what, std::uint32_t* removed);
  std::int16_t ParseCoordinate(const std::string& what);
  bool TakeComma();
  void ParseVersionChildren(std::vector<VersionNode>& children, int depth);
  void ParseVersionNumbers(std::uint16_t (&parts)[4]);

  // Every error leaves by exception. Because of noreturn, callers need no return value or else
  // branch after a failed check.
  [[noreturn]] void Fail(const SourceLocation& where, const std::string& message) const {
    throw ScriptError(where, message);
  }
  [[noreturn]] void Unexpected(const Token& token, const std::string& expected) const {
    Fail(token.where, "expected " + expected + ", found " + Describe(token));
  }
  // Looks at the first character of the token text only.
  bool IsPunct(const Token& token, char c) const {
    return token.kind == TokenKind::Punct && token.text[0] == c;
  }
  // The keyword and the brace are interchangeable, and nothing checks that they pair up: a body
  // opened with BEGIN may be closed with }.
  bool IsBegin(const Token& token) const { return IsKeyword(token, "BEGIN") || IsPunct(token, '{'); }
  bool IsEnd(const Token& token) const { return IsKeyword(token, "END") || IsPunct(token, '}'); }
  void ExpectBegin();
  void ExpectComma();
  // A number or a macro that stands for one.
  std::uint32_t ParseNumber(const std::string& what, bool* isLong = nullptr);
  // One string or several adjacent ones, joined.
  std::string ParseString(const std::string& what);

  TokenStream& tokens_;
  ResourceModule& module_;
  std::map<unsigned, SourceLocation>& stringIds_;
  const ScriptOptions& options_;
};

// A new resource type needs a row here and a method with the ResourceParser signature. ParseScript
// finds the method through this table and calls it by member pointer.
const Parser::ResourceType Parser::kResourceTypes[] = {
    {"VERSIONINFO", &Parser::ParseVersionInfo}, {"DIALOG", &Parser::ParseDialog},
    {"DIALOGEX", &Parser::ParseDialogEx},       {"MENU", &Parser::ParseMenu},
    {"ACCELERATORS", &Parser::ParseAccelerators}, {"ICON", &Parser::ParseIcon},
    {"CURSOR", &Parser::ParseCursor},           {"BITMAP", &Parser::ParseBitmap},
    {"AVI", &Parser::ParseClip},
    {"TOOLBAR", &Parser::ParseToolbar},
};

// STRINGTABLE and LANGUAGE start with their keyword, so they are tried before the general form,
// where a name comes first and the type second. Each branch consumes its whole statement, which
// leaves the loop at the start of the next one.
void Parser::ParseScript() {
  for (;;) {
    const Token& token = tokens_.Peek();
    if (token.kind == TokenKind::End) return;
    if (IsKeyword(token, "STRINGTABLE")) {
      ParseStringTable();
    } else if (IsKeyword(token, "LANGUAGE")) {
      ParseLanguage();
    } else {
      const Token name = tokens_.Next();
      // Strings and undefined identifiers are let through here, although ResourceId refuses them
      // later. By then the type is known and the message can name it.
      if (name.kind != TokenKind::Number && name.kind != TokenKind::Identifier &&
          name.kind != TokenKind::String) {
        Unexpected(name, "a resource");
      }
      const Token type = tokens_.Next();
      const ResourceType* found = nullptr;
      for (const ResourceType& candidate : kResourceTypes) {
        if (IsKeyword(type, candidate.keyword)) found = &candidate;
      }
      if (!found) {
        // A word in the place of the type is reported as an unsupported type. Anything else, such
        // as a number or a comma, is reported as a syntax error.
        if (type.kind == TokenKind::Identifier) {
          Fail(type.where, "unsupported resource type '" + type.text + "'");
        }
        Unexpected(type, "a resource type after " + Describe(name));
      }
      (this->*found->parse)(name);
    }
  }
}

void Parser::ExpectBegin() {
  const Token token = tokens_.Next();
  if (!IsBegin(token)) Unexpected(token, "BEGIN");
}

void Parser::ExpectComma() {
  const Token token = tokens_.Next();
  if (!IsPunct(token, ',')) Unexpected(token, "','");
}

// Reads exactly one number token: no sign, no operators. An identifier that gets this far stands
// for no number, so it has a message of its own instead of "expected a number". isLong, when asked
// for, tells whether the number had an L suffix.
std::uint32_t Parser::ParseNumber(const std::string& what, bool* isLong) {
  const Token token = tokens_.Next();
  if (token.kind == TokenKind::Identifier) {
    Fail(token.where, "'" + token.text + "' is not defined");
  }
  if (token.kind != TokenKind::Number) Unexpected(token, what);
  if (isLong) *isLong = token.isLong;
  return token.value;
}

// "Open " "file" gives "Open file", with nothing put between the parts. A missing comma between
// two strings therefore joins them rather than failing at once.
std::string Parser::ParseString(const std::string& what) {
  Token token = tokens_.Next();
  if (token.kind != TokenKind::String) Unexpected(token, what);
  std::string text = std::move(token.text);
  while (tokens_.Peek().kind == TokenKind::String) text += tokens_.Next().text;
  return text;
}

void Parser::ParseLanguage() {
  // LANGUAGE language, sublanguage: the texts are UTF-8 whatever it says.
  tokens_.Next();
  // Identifiers are accepted as well as numbers, so the usual LANG_ and SUBLANG_ names work even
  // when no macro defines them. Each part is a single token, not an expression, and neither is
  // stored.
  const auto expectLanguage = [&] {
    const Token token = tokens_.Next();
    if (token.kind != TokenKind::Identifier && token.kind != TokenKind::Number) {
      Unexpected(token, "a language");
    }
  };
  expectLanguage();
  ExpectComma();
  expectLanguage();
}

void Parser::ParseStringTable() {
  const Token keyword = tokens_.Next();
  // Options (LANGUAGE, CHARACTERISTICS, VERSION, memory flags) are ignored.
  while (!IsBegin(tokens_.Peek())) {
    // Without this check the loop would go on looking for BEGIN past the end of the script. The
    // error points at the STRINGTABLE keyword, which is more use than the end of the file.
    if (tokens_.Peek().kind == TokenKind::End) Fail(keyword.where, "STRINGTABLE without BEGIN");
    tokens_.Next();
  }
  tokens_.Next();
  for (;;) {
    const Token& next = tokens_.Peek();
    if (IsEnd(next)) {
      tokens_.Next();
      return;
    }
    if (next.kind == TokenKind::End) Fail(keyword.where, "STRINGTABLE without END");
    // Taken before the id is read, so that range and duplicate errors point at the id and not at
    // what follows it.
    const SourceLocation where = next.where;
    const std::uint32_t id = ParseNumber("a string id or END");
    if (id > 0xFFFF) {
      Fail(where, "string id " + std::to_string(id) + " is out of range (0 to 65535)");
    }
    // The comma between id and text is optional: 100 "Open" and 100, "Open" mean the same.
    if (IsPunct(tokens_.Peek(), ',')) tokens_.Next();
    std::string text = ParseString("the text of string " + std::to_string(id));
    // emplace leaves an existing entry alone, so on a duplicate first->second is still the earlier
    // place. That place may be in another script of the module.
    const auto [first, inserted] = stringIds_.emplace(id, where);
    if (!inserted) {
      Fail(where, "string id " + std::to_string(id) + " is defined twice (first at " +
                      Where(first->second) + ")");
    }
    // Appended in script order. CompileScripts sorts the list once all scripts are read.
    module_.strings.push_back({static_cast<std::uint16_t>(id), std::move(text), where});
  }
}

// Takes one to four numbers. With "1, 2" the first two parts are set and the other two keep the
// values they had. A comma after the fourth number is not consumed, so the caller meets it as an
// unexpected token.
void Parser::ParseVersionNumbers(std::uint16_t (&parts)[4]) {
  for (int i = 0; i < 4; ++i) {
    const SourceLocation where = tokens_.Peek().where;
    const std::uint32_t value = ParseNumber("a version number");
    if (value > 0xFFFF) Fail(where, "version number " + std::to_string(value) + " exceeds 65535");
    parts[i] = static_cast<std::uint16_t>(value);
    if (i == 3 || !IsPunct(tokens_.Peek(), ',')) return;
    tokens_.Next();
  }
}

// A module has at most one VERSIONINFO, counted over all its scripts. The name is used for its
// location and its value is not checked. The result is built in a local and stored at the end, so
// a failed parse leaves module_.version unset.
void Parser::ParseVersionInfo(const Token& name) {
  if (module_.version) {
    Fail(name.where, "a second VERSIONINFO (the first is at " + Where(module_.version->where) + ")");
  }
  VersionInfo info;
  info.where = name.where;
  std::set<std::string> seen;
  while (!IsBegin(tokens_.Peek())) {
    const Token statement = tokens_.Next();
    if (statement.kind != TokenKind::Identifier) Unexpected(statement, "BEGIN");
    const std::string keyword = Upper(statement.text);
    // Points at the member to fill for statements that take one number. It stays null for
    // FILEVERSION and PRODUCTVERSION, which take a list and go to ParseVersionNumbers.
    std::uint32_t* field = nullptr;
    if (keyword == "FILEFLAGSMASK") field = &info.fileFlagsMask;
    if (keyword == "FILEFLAGS") field = &info.fileFlags;
    if (keyword == "FILEOS") field = &info.fileOs;
    if (keyword == "FILETYPE") field = &info.fileType;
    if (keyword == "FILESUBTYPE") field = &info.fileSubtype;
    if (!field && keyword != "FILEVERSION" && keyword != "PRODUCTVERSION") {
      Fail(statement.where, "unknown VERSIONINFO statement '" + statement.text + "'");
    }
    // The upper-case keyword is the key, so FileOS after FILEOS counts as a repeat.
    if (!seen.insert(keyword).second) Fail(statement.where, keyword + " is given twice");
    if (field) {
      *field = ParseNumber("a number after " + keyword);
    } else {
      ParseVersionNumbers(keyword == "FILEVERSION" ? info.fileVersion : info.productVersion);
    }
  }
  tokens_.Next();
  ParseVersionChildren(info.children, 1);
  module_.version = std::move(info);
}

// Reads the entries of one level up to and including its END, so each nested call consumes the END
// of its own BLOCK. If the script ends first, the end token is neither END nor an entry and is
// reported as unexpected.
void Parser::ParseVersionChildren(std::vector<VersionNode>& children, int depth) {
  for (;;) {
    const Token statement = tokens_.Next();
    if (IsEnd(statement)) return;
    const bool block = IsKeyword(statement, "BLOCK");
    if (!block && !IsKeyword(statement, "VALUE")) Unexpected(statement, "BLOCK, VALUE or END");
    VersionNode node;
    const SourceLocation where = tokens_.Peek().where;
    node.key = ParseString("the name of the " + std::string(block ? "BLOCK" : "VALUE"));
    // Names in a version resource are stored as zero-terminated strings, so an embedded \0 would
    // cut the name short. Only names are checked; the text of a VALUE is not.
    if (node.key.find('\0') != std::string::npos) Fail(where, "a name must not contain \\0");
    if (block) {
      if (depth >= kMaxVersionDepth) Fail(statement.where, "BLOCKs nested too deeply");
      ExpectBegin();
      ParseVersionChildren(node.children, depth + 1);
    } else {
      ExpectComma();
      // The first token after the comma decides the kind of the value. Strings and numbers cannot
      // be mixed in one VALUE.
      if (tokens_.Peek().kind == TokenKind::String) {
        node.kind = VersionNode::Kind::Text;
        node.text = ParseString("a string");
      } else {
        // WORDs, or DWORDs when written with an L suffix.
        node.kind = VersionNode::Kind::Binary;
        for (;;) {
          const SourceLocation at = tokens_.Peek().where;
          bool isLong = false;
          const std::uint32_t value = ParseNumber("a string or a number", &isLong);
          // A number that is too large is refused rather than cut down, because dropping its high
          // half would change the value silently.
          if (!isLong && value > 0xFFFF) {
            Fail(at, std::to_string(value) + " does not fit in a WORD (write it with an L suffix)");
          }
          // The low byte goes first. 0x0409, 0x04E4 gives the bytes 09 04 E4 04, while 1200L
          // (0x4B0) gives B0 04 00 00.
          for (int byte = 0; byte < (isLong ? 4 : 2); ++byte) {
            node.binary.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
          }
          if (!IsPunct(tokens_.Peek(), ',')) break;
          tokens_.Next();
        }
      }
    }
    children.push_back(std::move(node));
  }
}


// ---------------------------------------------------------------------------
// Expressions

bool Parser::TakeComma() {
  // For optional parts at the end of a statement: true means the comma is consumed and the part
  // must follow, false leaves the stream as it was.
  if (!IsPunct(tokens_.Peek(), ',')) return false;
  tokens_.Next();
  return true;
}

// For values that have no defaults to take bits from. A NOT term would add 0 and have no other
// effect, so bits collected in removed are an error here. The location is that of the start of the
// expression.
std::uint32_t Parser::ParseExpression(const std::string& what) {
  std::uint32_t removed = 0;
  const SourceLocation where = tokens_.Peek().where;
  const std::uint32_t value = ParseOr(what, &removed);
  if (removed != 0) Fail(where, "NOT may only be used in a style");
  return value;
}

// A PUSHBUTTON starts from 0x50010000 (child, visible, tab stop). With NOT 0x00010000 | 1, removed
// is 0x00010000 and added is 1, which gives 0x50000001. Added bits go in last, so a bit that is
// both removed and added stays set, whatever the order in the script.
std::uint32_t Parser::ParseStyle(std::uint32_t defaults, const std::string& what) {
  std::uint32_t removed = 0;
  const std::uint32_t added = ParseOr(what, &removed);
  return (defaults & ~removed) | added;
}

// The lowest of the binding levels: | is weaker than &, which is weaker than + and -, which are
// weaker than the unary signs. So 1 | 2 & 3 + 1 is 1 | (2 & 4), which is 1.
std::uint32_t Parser::ParseOr(const std::string& what, std::uint32_t* removed) {
  std::uint32_t value = ParseAnd(what, removed);
  while (IsPunct(tokens_.Peek(), '|')) {
    tokens_.Next();
    value |= ParseAnd(what, removed);
  }
  return value;
}

std::uint32_t Parser::ParseAnd(const std::string& what, std::uint32_t* removed) {
  std::uint32_t value = ParseAdditive(what, removed);
  while (IsPunct(tokens_.Peek(), '&')) {
    tokens_.Next();
    value &= ParseAdditive(what, removed);
  }
  return value;
}

// Works from left to right, so 10 - 3 - 2 is 5. The arithmetic is unsigned and wraps: 0 - 1 is
// 0xFFFFFFFF, which ParseCoordinate reads back as -1.
std::uint32_t Parser::ParseAdditive(const std::string& what, std::uint32_t* removed) {
  std::uint32_t value = ParseUnary(what, removed);
  for (;;) {
    const Token& next = tokens_.Peek();
    if (IsPunct(next, '+')) {
      tokens_.Next();
      value += ParseUnary(what, removed);
    } else if (IsPunct(next, '-')) {
      tokens_.Next();
      value -= ParseUnary(what, removed);
    } else {
      return value;
    }
  }
}

// A prefix applies to the single term after it, so taking out two styles needs NOT (A | B) or NOT
// A | NOT B. NOT and ~ differ: NOT notes the bits in removed and yields 0, while ~ yields the
// inverted value.
std::uint32_t Parser::ParseUnary(const std::string& what, std::uint32_t* removed) {
  const Token token = tokens_.Next();
  if (IsKeyword(token, "NOT")) {
    *removed |= ParseUnary(what, removed);
    return 0;
  }
  if (IsPunct(token, '~')) return ~ParseUnary(what, removed);
  if (IsPunct(token, '-')) return 0u - ParseUnary(what, removed);
  if (IsPunct(token, '+')) return ParseUnary(what, removed);
  if (IsPunct(token, '(')) {
    // Starts again at the lowest level with the same removed mask, so a NOT inside parentheses
    // still counts for the whole expression.
    const std::uint32_t value = ParseOr(what, removed);
    const Token close = tokens_.Next();
    if (!IsPunct(close, ')')) Unexpected(close, "')'");
    return value;
  }
  if (token.kind == TokenKind::Identifier) Fail(token.where, "'" + token.text + "' is not defined");
  if (token.kind != TokenKind::Number) Unexpected(token, what);
  return token.value;
}

std::int16_t Parser::ParseCoordinate(const std::string& what) {
  const SourceLocation where = tokens_.Peek().where;
  // The cast turns the wrapped form of a negative number back into a signed one: -5 arrives as
  // 0xFFFFFFFB and becomes -5. 0xFFFF is 65535, not -1, and is refused.
  const auto value = static_cast<std::int32_t>(ParseExpression(what));
  if (value < -32768 || value > 32767) {
    Fail(where, "the " + what + " " + std::to_string(value) + " does not fit in 16 bits");
  }
  return static_cast<std::int16_t>(value);
}

// The type is used for the messages only. An undefined identifier gets its own text, since a
// missing header is a likely cause. Zero is refused along with values over 16 bits.
std::uint16_t Parser::ResourceId(const Token& name, const char* type) {
  if (name.kind != TokenKind::Number) {
    if (name.kind == TokenKind::Identifier) {
      Fail(name.where, "'" + name.text + "' is not defined (" + type + " names are numbers)");
    }
    Fail(name.where, std::string(type) + " names are numbers");
  }
  if (name.value == 0 || name.value > 0xFFFF) {
    Fail(name.where, std::string(type) + " id " + std::to_string(name.value) +
                         " is out of range (1 to 65535)");
  }
  return static_cast<std::uint16_t>(name.value);
}

// Takes any number of these words in any order and leaves the first other token in the stream.
// They have no effect on the resource.
void Parser::SkipMemoryOptions() {
  static const char* const kOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE",
                                         "IMPURE",      "PRELOAD",  "LOADONCALL", "SHARED",
                                         "NONSHARED"};
  for (;;) {
    const Token& next = tokens_.Peek();
    bool option = false;
    for (const char* keyword : kOptions) option = option || IsKeyword(next, keyword);
    if (!option) return;
    tokens_.Next();
  }
}

// Sorted by id, each id once per kind of resource.
template <typename Resource>
void AddResource(std::vector<Resource>& list, Resource resource, const char* type) {
  // Checked before the list is touched, so a duplicate leaves it as it was. The list covers all
  // scripts of the module, and the earlier place may be in another file.
  for (const Resource& existing : list) {
    if (existing.id == resource.id) {
      throw ScriptError(resource.where, std::string(type) + " " + std::to_string(resource.id) +
                                            " is defined twice (first at " +
                                            Where(existing.where) + ")");
    }
  }
  // The binary search needs a sorted list, which holds as long as every insertion goes through
  // here. With ids 5 and 9 present, 7 is put before 9.
  const auto at = std::upper_bound(list.begin(), list.end(), resource.id,
                                   [](unsigned id, const Resource& r) { return id < r.id; });
  list.insert(at, std::move(resource));
}

// ---------------------------------------------------------------------------
// Dialogs

constexpr std::uint32_t kWsPopup = 0x80000000u;
constexpr std::uint32_t kWsChild = 0x40000000u;
constexpr std::uint32_t kWsVisible = 0x10000000u;
// WS_CAPTION is two bits and includes WS_BORDER (0x00800000), so a dialog with a caption also has
// a border.
constexpr std::uint32_t kWsCaption = 0x00C00000u;
constexpr std::uint32_t kWsBorder = 0x00800000u;
constexpr std::uint32_t kWsSysMenu = 0x00080000u;
constexpr std::uint32_t kWsGroup = 0x00020000u;
constexpr std::uint32_t kWsTabStop = 0x00010000u;
constexpr std::uint32_t kDsSetFont = 0x0040u;

// The short forms of the control statements: their class and default style
// (WS_CHILD and WS_VISIBLE come on top).
struct ControlForm {
  const char* keyword;
  const char* className;
  std::uint32_t style;
  // False for the statements that go straight to the control id, such as EDITTEXT. A text in front
  // of the id is then an error.
  bool hasText;
};

// The low digits are button, static, edit, combo box or list box styles and mean something only
// together with the class: 0x0001 centres a STATIC but makes a BUTTON the default one. Statements
// without kWsTabStop, such as GROUPBOX and LISTBOX, need it in their style to be reached with Tab.
const ControlForm kControlForms[] = {
    {"LTEXT", "STATIC", 0x0000 | kWsGroup, true},
    {"RTEXT", "STATIC", 0x0002 | kWsGroup, true},
    {"CTEXT", "STATIC", 0x0001 | kWsGroup, true},
    {"PUSHBUTTON", "BUTTON", 0x0000 | kWsTabStop, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x0001 | kWsTabStop, true},
    {"CHECKBOX", "BUTTON", 0x0002 | kWsTabStop, true},
    {"AUTOCHECKBOX", "BUTTON", 0x0003 | kWsTabStop, true},
    {"RADIOBUTTON", "BUTTON", 0x0004 | kWsTabStop, true},
    {"STATE3", "BUTTON", 0x0005 | kWsTabStop, true},
    {"AUTO3STATE", "BUTTON", 0x0006 | kWsTabStop, true},
    {"GROUPBOX", "BUTTON", 0x0007, true},
    {"AUTORADIOBUTTON", "BUTTON", 0x0009 | kWsTabStop, true},
    {"PUSHBOX", "BUTTON", 0x000A | kWsTabStop, true},
    {"EDITTEXT", "EDIT", 0x0000 | kWsBorder | kWsTabStop, false},
    {"COMBOBOX", "COMBOBOX", 0x0001 | kWsTabStop, false},
    {"LISTBOX", "LISTBOX", 0x0001 | kWsBorder, false},
    {"SCROLLBAR", "SCROLLBAR", 0x0000, false},
    {"ICON", "STATIC", 0x0003, true},
};

// The classes a CONTROL statement may name by keyword.
const char* const kControlClassKeywords[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR",
                                             "COMBOBOX"};

// Reads the position and size, then the optional statements in any order up to BEGIN, then the
// controls. What depends on several statements, such as the final style bits, is settled after the
// loop. The dialog joins the module only when all of it has parsed.
void Parser::ParseDialogResource(const Token& name, bool extended) {
  const char* const type = extended ? "DIALOGEX" : "DIALOG";
  Dialog dialog;
  dialog.id = ResourceId(name, type);
  dialog.where = name.where;
  dialog.extended = extended;
  SkipMemoryOptions();
  dialog.x = ParseCoordinate("x position");
  ExpectComma();
  dialog.y = ParseCoordinate("y position");
  ExpectComma();
  dialog.cx = ParseCoordinate("width");
  ExpectComma();
  dialog.cy = ParseCoordinate("height");
  // In a plain DIALOG the comma is not consumed, so a help id there fails in the statement loop
  // below.
  if (extended && TakeComma()) dialog.helpId = ParseExpression("a help id");

  bool hasStyle = false;
  bool hasCaption = false;
  std::set<std::string> seen;
  while (!IsBegin(tokens_.Peek())) {
    const Token statement = tokens_.Next();
    if (statement.kind != TokenKind::Identifier) Unexpected(statement, "BEGIN");
    const std::string keyword = Upper(statement.text);
    // LANGUAGE is exempt because it stores nothing. For the others a second value would silently
    // replace the first.
    if (keyword != "LANGUAGE" && !seen.insert(keyword).second) {
      Fail(statement.where, keyword + " is given twice");
    }
    if (keyword == "STYLE") {
      hasStyle = true;
      // A dialog starts from no style at all, so NOT is accepted here but has nothing to take out.
      dialog.style = ParseStyle(0, "a style");
    } else if (keyword == "EXSTYLE") {
      dialog.exStyle = ParseExpression("an extended style");
    } else if (keyword == "CAPTION") {
      hasCaption = true;
      dialog.caption = ParseString("the caption");
    } else if (keyword == "FONT") {
      const SourceLocation where = tokens_.Peek().where;
      const std::uint32_t points = ParseExpression("a point size");
      // Zero has to be refused: a pointSize of 0 is how the code below knows that no FONT was
      // given.
      if (points == 0 || points > 0xFFFF) Fail(where, "the point size is out of range");
      dialog.pointSize = static_cast<std::uint16_t>(points);
      ExpectComma();
      dialog.faceName = ParseString("a typeface");
      // Weight, italic and charset belong to DIALOGEX. They are positional, so the charset can be
      // given only after the weight and the italic flag.
      if (extended && TakeComma()) {
        dialog.weight = static_cast<std::uint16_t>(ParseExpression("a weight"));
        if (TakeComma()) {
          dialog.italic = ParseExpression("the italic flag") != 0;
          if (TakeComma()) dialog.charSet = static_cast<std::uint8_t>(ParseExpression("a charset"));
        }
      }
    } else if (keyword == "MENU") {
      const Token menu = tokens_.Next();
      // The menu is named by one number token with the same range as the id of a MENU. Whether
      // such a menu exists is not checked here, and it may come later in the scripts.
      dialog.menuId = ResourceId(menu, "MENU");
    } else if (keyword == "CLASS") {
      dialog.className = ParseString("a class name");
    } else if (keyword == "LANGUAGE") {
      const Token language = tokens_.Next();
      ExpectComma();
      const Token sub = tokens_.Next();
      if ((language.kind != TokenKind::Identifier && language.kind != TokenKind::Number) ||
          (sub.kind != TokenKind::Identifier && sub.kind != TokenKind::Number)) {
        Fail(statement.where, "expected a language after LANGUAGE");
      }
    } else if (keyword == "CHARACTERISTICS" || keyword == "VERSION") {
      // Parsed so that a malformed number is still reported; the value is dropped.
      ParseExpression("a number after " + keyword);
    } else {
      Fail(statement.where, "unknown " + std::string(type) + " statement '" + statement.text + "'");
    }
  }
  tokens_.Next();
  // The default applies only when STYLE is absent, even if STYLE would have given 0. It comes to
  // 0x80880000; a caption makes it 0x80C80000 and a font 0x80C80040.
  if (!hasStyle) dialog.style = kWsPopup | kWsBorder | kWsSysMenu;
  // Added to a style given by the script too, since Windows shows the caption text only in a title
  // bar.
  if (hasCaption) dialog.style |= kWsCaption;
  // Windows looks for the font fields in a dialog template only when this bit is set, so the bit
  // has to agree with the presence of FONT.
  if (dialog.pointSize != 0) dialog.style |= kDsSetFont;

  for (;;) {
    const Token& next = tokens_.Peek();
    if (IsEnd(next)) {
      tokens_.Next();
      break;
    }
    if (next.kind == TokenKind::End) Fail(name.where, std::string(type) + " without END");
    ParseDialogControl(dialog);
  }
  AddResource(module_.dialogs, std::move(dialog), type);
}

// The short forms read text, id, position, size and then an optional style. CONTROL reads text,
// id, class and a required style before the position. That is why the style is handled in two
// places, and why the extended style directly follows the size of a CONTROL.
void Parser::ParseDialogControl(Dialog& dialog) {
  const Token statement = tokens_.Next();
  DialogItem item;
  std::uint32_t defaults = 0;
  const ControlForm* form = nullptr;
  for (const ControlForm& candidate : kControlForms) {
    if (IsKeyword(statement, candidate.keyword)) form = &candidate;
  }
  const bool generic = IsKeyword(statement, "CONTROL");
  // From here on, form is non-null whenever generic is false; the code below relies on it.
  if (!form && !generic) Unexpected(statement, "a control or END");

  // Text: a string, or for CONTROL and ICON a resource number.
  if (generic || form->hasText) {
    if (tokens_.Peek().kind == TokenKind::String) {
      item.text = ParseString("the control text");
    } else {
      const SourceLocation where = tokens_.Peek().where;
      // A caption control such as PUSHBUTTON must have a string. Only CONTROL and ICON go on to
      // read a resource number.
      if (!generic && !IsKeyword(statement, "ICON")) {
        Unexpected(tokens_.Peek(), "the text of " + Upper(statement.text));
      }
      const std::uint32_t ordinal = ParseExpression("a text or a resource number");
      if (ordinal == 0 || ordinal > 0xFFFF) Fail(where, "resource number out of range");
      item.textId = ordinal;
    }
    ExpectComma();
  }
  const std::uint32_t id = ParseExpression("a control id");
  // A DIALOG keeps 16-bit control ids (-1 becomes 65535), a DIALOGEX 32-bit.
  item.id = dialog.extended ? static_cast<std::int32_t>(id) : static_cast<std::int32_t>(id & 0xFFFF);
  ExpectComma();

  if (generic) {
    // A copy, because the messages below still need the token after the stream has moved on.
    const Token classToken = tokens_.Peek();
    if (classToken.kind == TokenKind::String) {
      item.className = ParseString("a class name");
      // A control hosted by class id: the dialog builder makes it through
      // the control container, so a class id that cannot be one is refused
      // here rather than failing the dialog at run time.
      if (!item.className.empty() && item.className.front() == '{' && !PfIsBracedClassId(item.className)) {
        Fail(classToken.where, "'" + item.className + "' is not a class id in braces");
      }
    } else {
      tokens_.Next();
      // Stores the spelling of the table, so a class named by keyword has one form however the
      // script wrote it.
      for (const char* keyword : kControlClassKeywords) {
        if (IsKeyword(classToken, keyword)) item.className = keyword;
      }
      if (item.className.empty()) Unexpected(classToken, "a control class");
    }
    // Catches a class given as an empty string; the keyword branch has already failed in that
    // case.
    if (item.className.empty()) Fail(classToken.where, "empty control class");
    ExpectComma();
    // A CONTROL gets no defaults from its class, only child and visible. NOT WS_VISIBLE | 1
    // therefore gives 0x40000001.
    item.style = ParseStyle(kWsChild | kWsVisible, "a style");
    ExpectComma();
  } else {
    item.className = form->className;
    // For EDITTEXT this is 0x50810000: child, visible, border and tab stop. It is kept apart from
    // item.style so that a style at the end of the statement can take bits out of it.
    defaults = kWsChild | kWsVisible | form->style;
    item.style = defaults;
  }

  item.x = ParseCoordinate("x position");
  ExpectComma();
  item.y = ParseCoordinate("y position");
  const bool icon = form && IsKeyword(statement, "ICON");
  // ICON may leave out its size (the icon gives it).
  if (!icon || IsPunct(tokens_.Peek(), ',')) {
    // For an ICON, a comma after the y position means a size follows. Both width and height must
    // then be given, also when only a style is wanted after them.
    ExpectComma();
    item.cx = ParseCoordinate("width");
    ExpectComma();
    item.cy = ParseCoordinate("height");
  }
  if (TakeComma()) {
    if (generic) {
      item.exStyle = ParseExpression("an extended style");
      if (dialog.extended && TakeComma()) item.helpId = ParseExpression("a help id");
    } else {
      // Starts again from the defaults, so the style in the script adds to them and removes only
      // what it names with NOT. Writing 0 keeps the defaults.
      item.style = ParseStyle(defaults, "a style");
      if (TakeComma()) {
        item.exStyle = ParseExpression("an extended style");
        if (dialog.extended && TakeComma()) item.helpId = ParseExpression("a help id");
      }
    }
  }
  dialog.items.push_back(std::move(item));
}

// ---------------------------------------------------------------------------
// Menus

constexpr int kMaxMenuDepth = 16;

// An option word of a menu item and the Win32 menu flag it sets.
struct MenuOption {
  const char* keyword;
  std::uint32_t flag;
};

const MenuOption kMenuOptions[] = {
    {"GRAYED", 0x0001}, {"INACTIVE", 0x0002},     {"CHECKED", 0x0008},
    {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000},
};
// Set by the parser from the form of the statement, not by an option word, so these two are not in
// the table.
constexpr std::uint32_t kMenuPopup = 0x0010;
constexpr std::uint32_t kMenuSeparator = 0x0800;

// The outermost items are depth 1. ParseMenuItems consumes the END of the menu itself, so nothing
// is left to read after it returns.
void Parser::ParseMenu(const Token& name) {
  Menu menu;
  menu.id = ResourceId(name, "MENU");
  menu.where = name.where;
  SkipMemoryOptions();
  ExpectBegin();
  ParseMenuItems(menu.items, 1);
  AddResource(module_.menus, std::move(menu), "MENU");
}

// Calls itself for each POPUP and returns at the END of its own level. An item is stored after its
// children are complete, and the order within a level is that of the script.
void Parser::ParseMenuItems(std::vector<MenuItem>& items, int depth) {
  for (;;) {
    const Token statement = tokens_.Next();
    if (IsEnd(statement)) return;
    const bool popup = IsKeyword(statement, "POPUP");
    if (!popup && !IsKeyword(statement, "MENUITEM")) Unexpected(statement, "MENUITEM, POPUP or END");
    MenuItem item;
    // SEPARATOR stands where the text would be. Such an item has no text, id or options, so the
    // rest of the loop is skipped.
    if (!popup && IsKeyword(tokens_.Peek(), "SEPARATOR")) {
      tokens_.Next();
      item.flags = kMenuSeparator;
      items.push_back(std::move(item));
      continue;
    }
    item.text = ParseString("the text of the item");
    if (!popup) {
      ExpectComma();
      item.id = ParseExpression("a command id");
      // Zero is allowed here, unlike in a toolbar, where it marks a separator.
      if (item.id > 0xFFFF) Fail(statement.where, "command id out of range");
    }
    // Options, with or without commas between them.
    for (;;) {
      // The comma is taken before it is known whether an option follows, so a comma with nothing
      // after it is accepted.
      if (IsPunct(tokens_.Peek(), ',')) tokens_.Next();
      const Token& next = tokens_.Peek();
      const MenuOption* found = nullptr;
      for (const MenuOption& option : kMenuOptions) {
        if (IsKeyword(next, option.keyword)) found = &option;
      }
      if (!found) break;
      tokens_.Next();
      // The flags are combined, so GRAYED, CHECKED gives 0x0009 and a repeated option changes
      // nothing.
      item.flags |= found->flag;
    }
    if (popup) {
      // Tested before the nested call, so the recursion stops at kMaxMenuDepth levels however the
      // script is written.
      if (depth >= kMaxMenuDepth) Fail(statement.where, "POPUPs nested too deeply");
      item.flags |= kMenuPopup;
      ExpectBegin();
      ParseMenuItems(item.children, depth + 1);
    }
    items.push_back(std::move(item));
  }
}

// ---------------------------------------------------------------------------
// Accelerators

constexpr std::uint8_t kAccelVirtKey = 0x01;
// These are the flag bits of a Win32 ACCEL entry, so their values must not change.
constexpr std::uint8_t kAccelNoInvert = 0x02;
constexpr std::uint8_t kAccelShift = 0x04;
constexpr std::uint8_t kAccelControl = 0x08;
constexpr std::uint8_t kAccelAlt = 0x10;

// Each entry is a key, a command and options. The checks that involve both key and options wait
// until the options are read, since VIRTKEY changes what the key means. Entries keep the order of
// the script.
void Parser::ParseAccelerators(const Token& name) {
  AcceleratorTable table;
  table.id = ResourceId(name, "ACCELERATORS");
  table.where = name.where;
  SkipMemoryOptions();
  ExpectBegin();
  for (;;) {
    const Token& next = tokens_.Peek();
    if (IsEnd(next)) {
      tokens_.Next();
      break;
    }
    if (next.kind == TokenKind::End) Fail(name.where, "ACCELERATORS without END");
    const SourceLocation where = next.where;
    Accelerator entry;
    std::string character;
    std::uint32_t key = 0;
    if (next.kind == TokenKind::String) {
      character = tokens_.Next().text;
      // Two characters starting with ^ mean a control character; a lone "^" is the key ^ itself.
      // The length is in bytes, so a character that takes several bytes in UTF-8 is refused.
      const bool control = character.size() == 2 && character[0] == '^';
      if (character.size() != 1 && !control) {
        Fail(where, "an accelerator key is one character or ^ and a letter");
      }
      if (control) {
        const char letter = character[1];
        const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
        // The range from @ to _ is the 32 characters that have a control code, so ^[ passes as
        // well as the letters. "^c" is folded to C (67), and 67 - 64 gives key 3.
        if (upper < '@' || upper > '_') Fail(where, "^ must be followed by a letter");
        key = static_cast<std::uint32_t>(upper - '@');
      } else {
        // Goes through unsigned char because a plain char may be signed: byte 0xE9 would otherwise
        // become a huge number and fail the range check.
        key = static_cast<unsigned char>(character[0]);
      }
    } else {
      key = ParseExpression("an accelerator key");
    }
    if (key > 0xFFFF) Fail(where, "accelerator key out of range");
    ExpectComma();
    const std::uint32_t command = ParseExpression("a command id");
    if (command > 0xFFFF) Fail(where, "command id out of range");
    // ASCII is the default and has no flag bit. It is remembered only to refuse it together with
    // VIRTKEY.
    bool ascii = false;
    while (TakeComma()) {
      const Token option = tokens_.Next();
      if (IsKeyword(option, "VIRTKEY")) {
        entry.flags |= kAccelVirtKey;
      } else if (IsKeyword(option, "ASCII")) {
        ascii = true;
      } else if (IsKeyword(option, "NOINVERT")) {
        entry.flags |= kAccelNoInvert;
      } else if (IsKeyword(option, "SHIFT")) {
        entry.flags |= kAccelShift;
      } else if (IsKeyword(option, "CONTROL")) {
        entry.flags |= kAccelControl;
      } else if (IsKeyword(option, "ALT")) {
        entry.flags |= kAccelAlt;
      } else {
        Unexpected(option, "VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL or ALT");
      }
    }
    if (ascii && (entry.flags & kAccelVirtKey)) Fail(where, "an accelerator is ASCII or VIRTKEY");
    // character is non-empty only when the key was written as a string. With VIRTKEY, "c" (99)
    // becomes 67, the virtual key code of C. A key given as the number 99 is left alone, because
    // there it is already a virtual key code.
    if ((entry.flags & kAccelVirtKey) && !character.empty()) {
      if (character[0] == '^') Fail(where, "a VIRTKEY accelerator takes no ^");
      // A virtual key given as a character is its capital letter or digit.
      if (key >= 'a' && key <= 'z') key -= 32;
    }
    // ALT is not in this test, so it may go with a character key.
    if (!(entry.flags & kAccelVirtKey) && (entry.flags & (kAccelShift | kAccelControl))) {
      Fail(where, "SHIFT and CONTROL need VIRTKEY");
    }
    entry.key = static_cast<std::uint16_t>(key);
    entry.command = static_cast<std::uint16_t>(command);
    table.entries.push_back(entry);
  }
  AddResource(module_.accelerators, std::move(table), "ACCELERATORS");
}

// ---------------------------------------------------------------------------
// Images

std::string FolderOf(const std::string& path) {
  // Splits at forward slashes only: "ui/app.rc" gives "ui", and "app.rc" gives an empty string.
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Looks at the start of the data only, enough to tell that the file is of the stated type. The
// image behind it is not examined.
bool HasSignature(const std::vector<std::uint8_t>& data, const char* type) {
  // Reads a little-endian 16-bit value without a bounds check, so the size has to be tested before
  // it is called.
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned>(data[at]) | (static_cast<unsigned>(data[at + 1]) << 8);
  };
  if (std::strcmp(type, "BITMAP") == 0) {
    // 14 bytes of file header plus 12 for the smallest bitmap info header.
    return data.size() >= 14 + 12 && data[0] == 'B' && data[1] == 'M';
  }
  if (std::strcmp(type, "AVI") == 0) {
    // A clip of the layer's own format begins with its signature line.
    static constexpr char kClipSignature[] = "PFCLIP 1";
    const std::size_t length = sizeof kClipSignature - 1;
    // The size must be greater than the length, not equal to it, because the byte after the
    // signature is read as well. That byte must end the line, so "PFCLIP 10" does not pass.
    return data.size() > length && std::equal(kClipSignature, kClipSignature + length, data.begin()) &&
           (data[length] == '\n' || data[length] == '\r');
  }
  // An icon or cursor directory: reserved 0, type 1 (icon) or 2 (cursor),
  // at least one image, and room for the entries.
  if (data.size() < 6 || word(0) != 0) return false;
  const unsigned expected = std::strcmp(type, "ICON") == 0 ? 1u : 2u;
  const unsigned count = word(4);
  // The directory header is 6 bytes and each entry 16, so three images need at least 54 bytes. The
  // count has at most 16 bits, so the product cannot overflow.
  return word(2) == expected && count > 0 && data.size() >= 6 + 16u * count;
}

// Finds the file, reads all of it and checks its signature before it joins the list. Icons,
// cursors, bitmaps and clips differ only in the list and the type passed in.
void Parser::ParseImage(const Token& name, std::vector<ImageResource>& list, const char* type) {
  ImageResource image;
  image.id = ResourceId(name, type);
  image.where = name.where;
  SkipMemoryOptions();
  const SourceLocation where = tokens_.Peek().where;
  std::string file = ParseString("a file name");
  if (file.empty()) Fail(where, "empty file name");
  // Scripts often write paths with backslashes. They are turned before the test for a leading
  // slash and before the folders are put in front.
  std::replace(file.begin(), file.end(), '\\', '/');
  std::vector<std::string> candidates;
  if (file.front() == '/') {
    candidates.push_back(file);
  } else {
    // The base is the file in which the name stands, as given by the location of its token. The
    // include folders follow in their order, and a path with a leading slash is tried only as it
    // is.
    const std::string folder = FolderOf(where.file);
    candidates.push_back(folder.empty() ? file : folder + "/" + file);
    for (const std::string& dir : options_.includeDirs) candidates.push_back(dir + "/" + file);
  }
  for (const std::string& candidate : candidates) {
    std::optional<std::string> content = options_.reader(candidate);
    // No content means that this candidate could not be had, and the next one is tried. A file
    // that exists but is empty ends the search and then fails the signature check.
    if (!content) continue;
    // Only the file that was used is recorded, not the places tried before it.
    module_.inputs.push_back(candidate);
    image.path = candidate;
    image.data.assign(content->begin(), content->end());
    break;
  }
  // The path is set only when a candidate was read, so an empty one means that none was found.
  if (image.path.empty()) Fail(where, "cannot find the " + std::string(type) + " file '" + file + "'");
  if (!HasSignature(image.data, type)) {
    // Comparing with a std::string compares the characters; two plain char pointers would compare
    // addresses.
    const std::string kind = type == std::string("BITMAP") ? "a bitmap (.bmp)"
                             : type == std::string("ICON") ? "an icon (.ico)"
                             : type == std::string("AVI")  ? "a clip (PFCLIP 1)"
                                                           : "a cursor (.cur)";
    Fail(where, "'" + file + "' is not " + kind + " file");
  }
  AddResource(list, std::move(image), type);
}

// ---------------------------------------------------------------------------
// Toolbars

void Parser::ParseToolbar(const Token& name) {
  Toolbar toolbar;
  toolbar.id = ResourceId(name, "TOOLBAR");
  toolbar.where = name.where;
  SkipMemoryOptions();
  const SourceLocation where = tokens_.Peek().where;
  const std::uint32_t width = ParseExpression("the button width");
  ExpectComma();
  const std::uint32_t height = ParseExpression("the button height");
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) {
    Fail(where, "the button size is out of range");
  }
  toolbar.width = static_cast<std::uint16_t>(width);
  toolbar.height = static_cast<std::uint16_t>(height);
  ExpectBegin();
  for (;;) {
    const Token statement = tokens_.Next();
    if (IsEnd(statement)) break;
    if (IsKeyword(statement, "SEPARATOR")) {
      // Zero marks a separator in the list, which is why a BUTTON with command 0 is refused below.
      toolbar.items.push_back(0);
    } else if (IsKeyword(statement, "BUTTON")) {
      const SourceLocation at = tokens_.Peek().where;
      const std::uint32_t command = ParseExpression("a command id");
      if (command == 0 || command > 0xFFFF) Fail(at, "command id out of range");
      toolbar.items.push_back(static_cast<std::uint16_t>(command));
    } else {
      Unexpected(statement, "BUTTON, SEPARATOR or END");
    }
  }
  AddResource(module_.toolbars, std::move(toolbar), "TOOLBAR");
}

}  // namespace

// Parses the scripts in the order given into one module. The first error throws a ScriptError, so
// the caller gets a complete module or none. An empty list of scripts gives an empty module.
ResourceModule CompileScripts(const std::vector<std::string>& scripts, const ScriptOptions& options) {
  ResourceModule module;
  std::map<unsigned, SourceLocation> stringIds;
  for (const std::string& script : scripts) {
    // Each script has its own token stream, while the module and stringIds carry over. The stream
    // is also given module.inputs, the list to which ParseImage adds the image files.
    TokenStream tokens(script, options, module.inputs);
    Parser(tokens, module, stringIds, options).ParseScript();
  }
  // Ids are unique by now, so it does not matter that std::sort may reorder equal elements. The
  // other resource lists need no sort, because AddResource keeps them in order.
  std::sort(module.strings.begin(), module.strings.end(),
            [](const StringResource& a, const StringResource& b) { return a.id < b.id; });
  return module;
}

}  // namespace pfrc
