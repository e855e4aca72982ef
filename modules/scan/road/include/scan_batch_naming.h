// Names of the files of a batch scan: by counter from a base name, or for
// aperture cards from a template filled with the card's Hollerith text.
// Whatever the card or the stored template hold, a card name stays inside
// the batch folder: card characters that a path or the file system treats
// specially become '_', a path part made of dots only becomes "_", and no
// part begins above the folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The highest batch counter; a higher one stops the batch (text 2125 with it).
constexpr int kBatchCounterLimit = 999;

// The base name with the counter ("%03d") before the extension of its file
// name part: "scan.tif" + 7 -> "scan007.tif", "scan" + 7 -> "scan007"; no
// name above kBatchCounterLimit.
std::optional<std::string> CounterBatchName(std::string_view baseName, int counter);

// Fills the template: characters other than '#' are copied, '#' and two
// decimal digits copy that 1-based column of the card text, made safe for a
// file name. No result when a '#' lacks its two digits or its column lies
// outside the text.
std::optional<std::string> FillCardTemplate(std::string_view nameTemplate, std::string_view card);

// A card character as it may stand in a file name ('_' for path separators,
// ':', '*', '?', '"', '<', '>', '|' and control characters).
char SafeCardCharacter(char c);

// The filled template as a path below `folder`: '\' and '/' separate
// folders; empty parts are dropped, parts of dots only become "_". No result
// when nothing of the name is left.
std::optional<std::string> CardPathInFolder(std::string_view folder, std::string_view filledName);

// A stored card template split into the operator's folder and the name
// template below it. The folder is the template's leading parts up to the
// first part that holds a '#' (the file part never belongs to it), with '/'
// for either separator ("." when the template names none, "/" for the
// root); the name template is the rest, so that '#' columns fill folder
// parts too and card text stays below the operator's folder.
struct CardTemplateParts {
  std::string folder;
  std::string nameTemplate;
};
CardTemplateParts SplitCardTemplate(std::string_view stored);

// Creates `folder` with the folders above it that are missing (the
// operator's folder: links in it are followed). True when it is a folder.
bool CreateBatchFolder(std::string_view folder);

// Creates `folder` as CreateBatchFolder does, then the folders between it
// and the file of `path` (a result of CardPathInFolder, whose parts come
// from the card: links there are not followed); an existing folder is fine.
// False when one cannot be made.
bool CreateCardFolders(std::string_view folder, std::string_view path);

// The first "File%03d.<extension>" (0 to 999) in `folder` for which `exists`
// says no; no result when every one exists.
std::optional<std::string> FallbackCardPath(std::string_view folder, std::string_view extension,
                                            const std::function<bool(const std::string&)>& exists);
