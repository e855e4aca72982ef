// Tokens of a resource script, after preprocessing: #include, #define and the
// conditional directives are handled here, and macros are expanded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rc_script.h"

namespace pfrc {

enum class TokenKind { End, Identifier, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;         // identifier, decoded string or punctuation character
  std::uint32_t value = 0;  // number
  bool isLong = false;      // number with an L suffix
  SourceLocation where;
  std::vector<std::string> expandedFrom;  // macros this token came from
};

class TokenStream {
 public:
  // Opens `script`; every file read is appended to `inputs`.
  TokenStream(const std::string& script, const ScriptOptions& options,
              std::vector<std::string>& inputs);

  const Token& Peek();
  Token Next();

 private:
  struct File {
    std::string path;
    std::string text;
    std::size_t pos = 0;
    int line = 1;
    bool lineStart = true;
    std::size_t conditionalsAtEntry = 0;
  };
  struct Conditional {
    SourceLocation where;
    bool seenElse = false;
  };
  struct Macro {
    std::vector<Token> body;
    SourceLocation where;
  };

  Token Expand();
  Token LexFromFiles();
  // One token of the current file; in a directive, the end of the line ends it.
  Token LexRaw(File& file, bool inDirective);
  void SkipSpace(File& file, bool inDirective);
  // A token of `kind` that begins here.
  Token Start(const File& file, TokenKind kind) const;
  Token LexNumber(File& file);
  Token LexString(File& file);
  Token LexIdentifier(File& file);

  // `isInput`: a file of the build (named in the depfile).
  void PushFile(const std::string& path, std::string text, bool isInput = true);
  void Directive(File& file);
  void Include(File& file, const SourceLocation& where);
  void Define(File& file, const SourceLocation& where);
  std::string DirectiveName(File& file);
  void ExpectEndOfDirective(File& file, const std::string& name);
  void SkipRestOfLine(File& file);
  // Skips a conditional group that is not taken, up to its #else (when
  // `stopAtElse`) or #endif.
  void SkipGroup(File& file, bool stopAtElse);

  SourceLocation Here(const File& file) const { return {file.path, file.line}; }
  [[noreturn]] void Fail(const SourceLocation& where, const std::string& message) const;

  const ScriptOptions& options_;
  std::vector<std::string>& inputs_;
  std::vector<File> files_;
  std::vector<Conditional> conditionals_;
  std::map<std::string, Macro> macros_;
  std::vector<Token> pending_;  // expanded macro tokens, next one last
  Token peeked_;
  bool hasPeeked_ = false;
  SourceLocation last_;
};

bool IsKeyword(const Token& token, const char* keyword);

}  // namespace pfrc
