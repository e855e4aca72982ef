// qiv's long names and captions.
#include "startup/titles.h"

#include "pf/utf8.h"
#include "qiv_ids.h"
#include "settings/qiv_stored_values.h"

namespace qiv {

namespace {

// Builds a title from the product name, a blank and, for three control ids, the text. BuildTitle
// and FrameTitle share ComposeTitle and differ only in the limit they pass.
constexpr std::size_t kMinimumProductName = 4;

bool TitleShowsText(ControlId controlId) {
  return controlId == kFeatureTab || controlId == kScanControl || controlId == kViewerControl;
}

std::string ComposeTitle(std::string_view productName, ControlId controlId, std::string_view text, std::size_t limit) {
  std::string title = TitleProductName(productName) + " ";
  if (TitleShowsText(controlId)) title += text;
  // The limit covers the whole title, so a long text loses its end: with "TARNscope" and the blank
  // taking 10 characters, a limit of 49 leaves 39 for the text.
  return std::string(PfUtf8Prefix(title, limit));
}

}  // namespace

std::string TitleProductName(std::string_view productName) {
  return PfUtf8Length(productName) >= kMinimumProductName ? std::string(productName)
                                                          : std::string(kDefaultProductName);
}

std::string BuildTitle(std::string_view productName, ControlId controlId, std::string_view text) {
  return ComposeTitle(productName, controlId, text, kLongNameCharacters);
}

std::string FrameTitle(std::string_view productName, ControlId controlId, std::string_view text) {
  return ComposeTitle(productName, controlId, text, kCaptionCharacters);
}

}  // namespace qiv
