// The rules of an aperture-card batch's file name template: "#NN" stands for
// the character in column NN of the card's Hollerith code, the name ends in
// the image format's extension, and a chosen folder goes in front. Folders
// are separated by "\" or "/".
#pragma once

#include <string>

// What the check of a template finds.
enum class CardTemplateFault {
  kNone,
  kEmpty,          // no template at all
  kNoFileName,     // it ends in a folder separator
  kBadColumn,      // a "#" not followed by two digits
  kColumnZero,     // "#00": columns count from 1
};

// The first fault of `cardTemplate`, from left to right for the columns.
CardTemplateFault CheckCardTemplate(const std::string& cardTemplate);

// `cardTemplate` ending in "." and `extension`: an extension already there
// (in any case) stays; otherwise a trailing "." goes, one of at most three
// characters after the file name's last "." is replaced, and the extension is
// appended.
std::string WithCardExtension(const std::string& cardTemplate, const std::string& extension);

// `cardTemplate` moved into `folder`: a bare name is put below it, a
// template with folders keeps only its name.
std::string InCardFolder(const std::string& cardTemplate, const std::string& folder);
