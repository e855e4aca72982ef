/*
 * Pure string rules for an aperture-card template, with no state and no file access. The check
 * reports a fault and changes nothing; the other two functions return a new string and leave their
 * arguments alone. Neither of them runs the check, so the caller decides the order.
 */
#include "aperture_card_file_name.h"

#include <cctype>

namespace {

constexpr int kLongestReplacedExtension = 3;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The position of the last folder separator; npos for none.
size_t LastSeparator(const std::string& text) { return text.find_last_of("\\/"); }

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  if (tail.size() > text.size()) return false;
  const size_t start = text.size() - tail.size();
  for (size_t i = 0; i < tail.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII letter
    // can be.
    if (std::tolower(static_cast<unsigned char>(text[start + i])) != std::tolower(static_cast<unsigned char>(tail[i]))) {
      return false;
    }
  }
  return true;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

CardTemplateFault CheckCardTemplate(const std::string& cardTemplate) {
  if (cardTemplate.empty()) return CardTemplateFault::kEmpty;
  if (IsSeparator(cardTemplate.back())) return CardTemplateFault::kNoFileName;
  for (size_t at = cardTemplate.find('#'); at != std::string::npos; at = cardTemplate.find('#', at + 1)) {
    // Two characters must follow before they are read: in "card#1" the "#" is at 4 and 6 - 4 = 2,
    // so the column is bad.
    if (cardTemplate.size() - at < 3) return CardTemplateFault::kBadColumn;
    const char tens = cardTemplate[at + 1];
    const char units = cardTemplate[at + 2];
    if (!IsDigit(tens) || !IsDigit(units)) return CardTemplateFault::kBadColumn;
    if (tens == '0' && units == '0') return CardTemplateFault::kColumnZero;
  }
  return CardTemplateFault::kNone;
}

std::string WithCardExtension(const std::string& cardTemplate, const std::string& extension) {
  if (EndsWithNoCase(cardTemplate, "." + extension)) return cardTemplate;
  std::string name = cardTemplate;
  if (!name.empty() && name.back() == '.') name.pop_back();
  // Only a dot of the file name counts: one in a folder's name is no
  // extension.
  const size_t dot = name.rfind('.');
  const size_t separator = LastSeparator(name);
  const bool inFileName = dot != std::string::npos && (separator == std::string::npos || dot > separator);
  // With "tif", "scan.bmp" has 3 characters after the dot and becomes "scan.tif"; "scan.jpeg" has
  // 4 and becomes "scan.jpeg.tif". A dot at position 0 is not taken as the start of an extension.
  if (inFileName && dot != 0 && name.size() - dot - 1 <= kLongestReplacedExtension) name.erase(dot + 1);
  if (name.empty() || name.back() != '.') name += '.';
  return name + extension;
}

std::string InCardFolder(const std::string& cardTemplate, const std::string& folder) {
  if (folder.empty()) return cardTemplate;
  const bool folderEnds = IsSeparator(folder.back());
  const size_t separator = LastSeparator(cardTemplate);
  if (separator == std::string::npos) {
    // The folder's own separator joins the two.
    const char join = folder.find('/') != std::string::npos ? '/' : '\\';
    const bool needsJoin = !cardTemplate.empty() && !folderEnds;
    return folder + (needsJoin ? std::string(1, join) : std::string()) + cardTemplate;
  }
  // "old\#01.tif" keeps its separator at 3 when moved into "D:\cards", giving "D:\cards\#01.tif";
  // for "D:\" the cut is at 4, so the separator is not doubled.
  return folder + cardTemplate.substr(folderEnds ? separator + 1 : separator);
}
