#include "dialogs/about_texts.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "basekit_verinfo.h"
#include "pf/utf8.h"

namespace qiv {

namespace {

constexpr std::size_t kTitleCharacters = 50;
// The generation from which the scanner reports one firmware release.
constexpr int kFirstReleaseGeneration = 5;
// The version information's strings are read in US English, code page 1252.
constexpr DWORD kVersionLanguage = 0x0409;
constexpr DWORD kVersionCodePage = 1252;

// Up to `count` characters of `text` from character `first`.
CString Characters(const CString& text, std::size_t first, std::size_t count) {
  const std::string_view whole(text, text.GetLength());
  const std::size_t skipped = PfUtf8Prefix(whole, first).size();
  const std::string_view taken = PfUtf8Prefix(whole.substr(skipped), count);
  return CString(std::string(taken).c_str());
}

// The revision's two characters after its two-character prefix ("FP21"
// gives "21"); empty for an empty revision.
CString RevisionDigits(const CString& revision) { return Characters(revision, 2, 2); }

}  // namespace

ScannerTexts AboutScannerTexts(ScannerInfoSource* source) {
  ScannerTexts texts;
  if (!source) return texts;
  texts.model = source->InfoText("Info Scanner Name");
  if (source->IsApertureCardScanner()) {
    texts.firmware = source->InfoText("Info Firmware Revision");
  } else if (source->InfoNumber("Info Scanner Generation") >= kFirstReleaseGeneration) {
    texts.firmware = source->InfoText("Info Firmware Release");
  } else {
    texts.firmware = source->InfoText("Info EPC Revision");
    texts.firmware += RevisionDigits(source->InfoText("Info FPGA Revision"));
    texts.firmware += RevisionDigits(source->InfoText("Info Firmware Revision"));
  }
  texts.firmwareDate = source->InfoText("Info Firmware Date");
  texts.firmwareDate += "  ";
  texts.firmwareDate += source->InfoText("Info Firmware Time");
  return texts;
}

CString AboutTitle(const CString& applicationTitle) {
  CString title("About ");
  title += Characters(applicationTitle, 0, kTitleCharacters);
  return title;
}

CString FileVersionText(const char* moduleFile) {
  CXVerInfo info;
  if (!moduleFile || !info.Load(moduleFile, kVersionLanguage, kVersionCodePage)) return CString();
  return info.GetString(CXVerInfo::FileVersion);
}

}  // namespace qiv
