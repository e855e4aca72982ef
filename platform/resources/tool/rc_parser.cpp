// The statements of resource scripts.
#include <algorithm>
#include <map>
#include <set>

#include "rc_script.h"
#include "rc_tokens.h"

namespace pfrc {

namespace {

constexpr int kMaxVersionDepth = 8;

std::string Where(const SourceLocation& where) {
  return where.file + ":" + std::to_string(where.line);
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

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
  Parser(TokenStream& tokens, ResourceModule& module, std::map<unsigned, SourceLocation>& stringIds)
      : tokens_(tokens), module_(module), stringIds_(stringIds) {}

  void ParseScript();

 private:
  // A resource of the form `name TYPE ...`.
  using ResourceParser = void (Parser::*)(const Token& name);
  struct ResourceType {
    const char* keyword;
    ResourceParser parse;
  };
  static const ResourceType kResourceTypes[];

  void ParseStringTable();
  void ParseLanguage();
  void ParseVersionInfo(const Token& name);
  void ParseVersionChildren(std::vector<VersionNode>& children, int depth);
  void ParseVersionNumbers(std::uint16_t (&parts)[4]);

  [[noreturn]] void Fail(const SourceLocation& where, const std::string& message) const {
    throw ScriptError(where, message);
  }
  [[noreturn]] void Unexpected(const Token& token, const std::string& expected) const {
    Fail(token.where, "expected " + expected + ", found " + Describe(token));
  }
  bool IsPunct(const Token& token, char c) const {
    return token.kind == TokenKind::Punct && token.text[0] == c;
  }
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
};

const Parser::ResourceType Parser::kResourceTypes[] = {
    {"VERSIONINFO", &Parser::ParseVersionInfo},
};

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

std::uint32_t Parser::ParseNumber(const std::string& what, bool* isLong) {
  const Token token = tokens_.Next();
  if (token.kind == TokenKind::Identifier) {
    Fail(token.where, "'" + token.text + "' is not defined");
  }
  if (token.kind != TokenKind::Number) Unexpected(token, what);
  if (isLong) *isLong = token.isLong;
  return token.value;
}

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
    const SourceLocation where = next.where;
    const std::uint32_t id = ParseNumber("a string id or END");
    if (id > 0xFFFF) {
      Fail(where, "string id " + std::to_string(id) + " is out of range (0 to 65535)");
    }
    if (IsPunct(tokens_.Peek(), ',')) tokens_.Next();
    std::string text = ParseString("the text of string " + std::to_string(id));
    const auto [first, inserted] = stringIds_.emplace(id, where);
    if (!inserted) {
      Fail(where, "string id " + std::to_string(id) + " is defined twice (first at " +
                      Where(first->second) + ")");
    }
    module_.strings.push_back({static_cast<std::uint16_t>(id), std::move(text), where});
  }
}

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
    std::uint32_t* field = nullptr;
    if (keyword == "FILEFLAGSMASK") field = &info.fileFlagsMask;
    if (keyword == "FILEFLAGS") field = &info.fileFlags;
    if (keyword == "FILEOS") field = &info.fileOs;
    if (keyword == "FILETYPE") field = &info.fileType;
    if (keyword == "FILESUBTYPE") field = &info.fileSubtype;
    if (!field && keyword != "FILEVERSION" && keyword != "PRODUCTVERSION") {
      Fail(statement.where, "unknown VERSIONINFO statement '" + statement.text + "'");
    }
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

void Parser::ParseVersionChildren(std::vector<VersionNode>& children, int depth) {
  for (;;) {
    const Token statement = tokens_.Next();
    if (IsEnd(statement)) return;
    const bool block = IsKeyword(statement, "BLOCK");
    if (!block && !IsKeyword(statement, "VALUE")) Unexpected(statement, "BLOCK, VALUE or END");
    VersionNode node;
    const SourceLocation where = tokens_.Peek().where;
    node.key = ParseString("the name of the " + std::string(block ? "BLOCK" : "VALUE"));
    if (node.key.find('\0') != std::string::npos) Fail(where, "a name must not contain \\0");
    if (block) {
      if (depth >= kMaxVersionDepth) Fail(statement.where, "BLOCKs nested too deeply");
      ExpectBegin();
      ParseVersionChildren(node.children, depth + 1);
    } else {
      ExpectComma();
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
          if (!isLong && value > 0xFFFF) {
            Fail(at, std::to_string(value) + " does not fit in a WORD (write it with an L suffix)");
          }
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

}  // namespace

ResourceModule CompileScripts(const std::vector<std::string>& scripts, const ScriptOptions& options) {
  ResourceModule module;
  std::map<unsigned, SourceLocation> stringIds;
  for (const std::string& script : scripts) {
    TokenStream tokens(script, options, module.inputs);
    Parser(tokens, module, stringIds).ParseScript();
  }
  std::sort(module.strings.begin(), module.strings.end(),
            [](const StringResource& a, const StringResource& b) { return a.id < b.id; });
  return module;
}

}  // namespace pfrc
