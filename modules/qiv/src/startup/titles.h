// The titles qiv composes from its product name: a control's long name and
// the main window's caption. The product name stands when it has at least 4
// characters, else "TARNscope"; for the Feature (112), Scan (130) and View
// (140) tabs a blank and the text follow, for any other id only a blank.
// Limits count UTF-8 characters and never split one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "qiv_export.h"
#include "qiv_ids.h"

namespace qiv {

inline constexpr std::size_t kLongNameCharacters = 49;
inline constexpr std::size_t kCaptionCharacters = 255;

// The name titles begin with.
QIV_API std::string TitleProductName(std::string_view productName);

// A control's long name, at most 49 characters.
QIV_API std::string BuildTitle(std::string_view productName, ControlId controlId, std::string_view text);

// The main window's caption, at most 255 characters.
QIV_API std::string FrameTitle(std::string_view productName, ControlId controlId, std::string_view text);

}  // namespace qiv
