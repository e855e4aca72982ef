#include "app/library_error_text.h"

#include <vector>

#include "rastra_facade.h"

namespace qiv {

namespace {

// The longest error text asked for; a text the library cannot fit in this
// is taken as one that does not load.
constexpr unsigned kLongestErrorText = 1u << 16;
constexpr unsigned kFirstErrorBuffer = 256;

}  // namespace

std::string ImageLibraryErrorText(int code) {
  // Each text is fetched afresh into a buffer that grows until it fits, so
  // a long text is never cut and never replaced by the previous one.
  for (unsigned size = kFirstErrorBuffer; size <= kLongestErrorText; size *= 2) {
    std::vector<char> buffer(size, '\0');
    const int length = rastra::GetErrorDescription(buffer.data(), size, code);
    if (length > 0) return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
  return {};
}

}  // namespace qiv
