#include "dialogs/about_texts.h"

#include <cstddef>

#include "basekit_verinfo.h"

namespace qiv {

namespace {

constexpr int kTitleCharacters = 50;
constexpr int kShortestProductName = 4;
// The generation from which the scanner reports one firmware release.
constexpr int kFirstReleaseGeneration = 5;
// The version information's strings are read in US English, Unicode.
constexpr DWORD kVersionLanguage = 0x0409;
constexpr DWORD kVersionCodePage = 1200;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offset of character `index` of `text` (its length when the text
// is shorter).
int CharacterOffset(const CString& text, int index) {
  const char* s = text;
  const int length = text.GetLength();
  int offset = 0;
  for (int seen = 0; offset < length; ++offset) {
    if (IsContinuationByte(s[offset])) continue;
    if (seen++ == index) return offset;
  }
  return length;
}

// Up to `count` characters of `text` from character `first`.
CString Characters(const CString& text, int first, int count) {
  const int begin = CharacterOffset(text, first);
  const int end = CharacterOffset(text, first + count);
  return text.Mid(begin, end - begin);
}

int CharacterCount(const CString& text) {
  int count = 0;
  for (const char* c = text; *c; ++c) {
    if (!IsContinuationByte(*c)) ++count;
  }
  return count;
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

CString ApplicationTitle(const CString& productName) {
  if (CharacterCount(productName) < kShortestProductName) return CString("TARNscope");
  return productName;
}

CString FileVersionText(const char* moduleFile) {
  CXVerInfo info;
  if (!moduleFile || !info.Load(moduleFile, kVersionLanguage, kVersionCodePage)) return CString();
  return info.GetString(CXVerInfo::FileVersion);
}

}  // namespace qiv
