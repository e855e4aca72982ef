// The image library's own texts of its error codes, as qiv shows them to the
// operator (the batch log, a file that does not open).
#pragma once

#include <string>

namespace qiv {

// The library's text of error `code`, sized to the text; empty when it does
// not load.
std::string ImageLibraryErrorText(int code);

}  // namespace qiv
