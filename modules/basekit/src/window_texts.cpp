/*
 * Passes a window's texts through a language file, either to translate them or to write them out.
 * Both directions settle the section name first, then handle the title and the controls that take
 * part. A control that fails turns the result to 0 but does not stop the loop.
 */
#include "window_texts.h"

namespace basekit {

namespace {

// The section of the window's texts: its title, else the language's
// current section; empty when there is neither.
std::string SectionOf(const WindowTexts& texts, CXLang& language) {
  if (!texts.title.empty()) return texts.title;
  CString section;
  language.GetSection(&section);
  return static_cast<const char*>(section);
}

}  // namespace

bool TakesPartInTranslation(UINT dialogCode) { return dialogCode != 0 && dialogCode != 1 && dialogCode != 0x89; }

BOOL TranslateWindowTexts(WindowTexts& texts, CXLang& language) {
  // A copy of the untranslated title, taken before the title is overwritten below.
  const std::string section = SectionOf(texts, language);
  if (section.empty()) return 0;
  language.SetSection(section.c_str());
  BOOL result = 1;
  if (!texts.title.empty()) {
    CString title;
    result = language.TranslateString(&title, texts.title.c_str());
    texts.title = static_cast<const char*>(title);
  }
  for (ControlText& control : texts.controls) {
    if (!TakesPartInTranslation(control.dialogCode)) continue;
    CString text;
    // The translation goes into a local string, so a control that fails keeps its old text.
    if (!language.TranslateString(&text, control.text.c_str())) {
      result = 0;
      continue;
    }
    control.text = static_cast<const char*>(text);
  }
  return result;
}

BOOL DumpWindowTexts(const WindowTexts& texts, CXLang& language) {
  const std::string section = SectionOf(texts, language);
  if (section.empty()) return 0;
  BOOL result = language.WriteSection(section.c_str()) ? 1 : 0;
  // Entries belong under their section, so here a failure ends the dump at once.
  if (!result) return 0;
  for (const ControlText& control : texts.controls) {
    if (TakesPartInTranslation(control.dialogCode) && !language.WriteString(control.text.c_str())) result = 0;
  }
  return result;
}

}  // namespace basekit
