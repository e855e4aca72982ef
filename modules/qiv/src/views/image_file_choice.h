// The image file the operator opens on the View tab: chosen in the image
// library's open dialog, and when it does not open, the library's reason.
#pragma once

#include <string>

namespace qiv {

// Lets the operator choose an image file in the image library's open dialog
// (without a parent window, as the viewer asks for one); false when the
// dialog was cancelled or chose nothing the library can read.
bool ChooseImageFile(std::string* path);

// Why the image file `path` does not open, in the image library's words: the
// reason its input device gives for not opening the file, or, when the file
// opens, that its image could not be read.
std::string OpenFailureText(const std::string& path);

}  // namespace qiv
