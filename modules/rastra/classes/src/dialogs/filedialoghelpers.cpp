// Window-free rules of the library's file dialogs.

#include "rastra_filedialoghelpers.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "pf/path.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"

// Counts UTF-8 characters, not bytes, so the cut never splits one. The dots come on top of the
// limit: "abcdef" with a limit of 4 becomes "abcd...", while "abcd" stays whole.
std::string CIShortenStatusText(const char* text, std::size_t limit) {
  const std::string value = text ? text : "";
  std::size_t characters = 0;
  for (std::size_t at = 0; at < value.size(); ++at) {
    // A byte that does not continue a character starts one.
    if ((static_cast<unsigned char>(value[at]) & 0xC0) == 0x80) continue;
    if (characters == limit) return value.substr(0, at) + "...";
    ++characters;
  }
  return value;
}

// Resolving succeeds only for a path that exists. Otherwise the current directory is used, and "."
// if even that can't be read.
std::string CIResolveTargetFolder(const char* stored) {
  const std::string posix = PfPathToPosix(stored ? stored : "");
  if (!posix.empty()) {
    if (char* real = realpath(posix.c_str(), nullptr)) {
      std::string result(real);
      std::free(real);
      return result;
    }
  }
  char current[PATH_MAX];
  return getcwd(current, sizeof current) ? std::string(current) : std::string(".");
}

// The result 0 means either the first format or no match, so callers can use it directly as a
// default selection.
int CIFindFormatByPrefix(const CIImageFormatRegistry* registry, unsigned mask, const char* prefix) {
  if (!registry || !prefix || !*prefix) return 0;
  const std::size_t length = std::strlen(prefix);
  for (int n = 0;; ++n) {
    CIImageFormat* format = registry->GetImageFormat(n, mask);
    if (!format) return 0;
    if (strncasecmp(format->GetDescription(), prefix, length) == 0) return n;
  }
}

// Takes the extension without its dot: "scans/plan.bmp" with "tif" gives "scans/plan.tif". A field
// without a file title is returned unchanged.
std::string CIChangeExtension(const char* field, const char* extension) {
  const std::string text = field ? field : "";
  const std::string title = PfPathFileTitle(text.c_str());
  if (title.empty()) return text;
  const std::string name = PfPathFileName(text.c_str());
  const std::string head = text.substr(0, text.size() - name.size());
  return head + title + "." + (extension ? extension : "");
}
