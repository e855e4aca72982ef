// The image library's save dialog answered by script, for the scan tests
// whose scans or settings choose an output file: installed for its life, it
// records what each run was asked and answers with a path and a format.
#pragma once

#include <string>
#include <vector>

#include "rastra_app.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"
#include "rastra_selectors.h"

namespace scan_test {

// The image library's public format number of TIFF files.
constexpr int kTiffFormat = 31;

class ScriptedSaveDialog : public CISelectorDialogs {
 public:
  ScriptedSaveDialog() : m_previous(CISetSelectorDialogs(this)) {}
  ~ScriptedSaveDialog() override { CISetSelectorDialogs(m_previous); }
  ScriptedSaveDialog(const ScriptedSaveDialog&) = delete;
  ScriptedSaveDialog& operator=(const ScriptedSaveDialog&) = delete;

  // Answers with `answer` (empty: cancelled) in `format`, or without one in
  // the registered TIFF format that stores the asked data type (none:
  // cancelled).
  int RunSaveAsDialog(HWND, int dataType, const char* initialName, unsigned, std::string* path,
                      CIImageFormat** chosen) override {
    ++runs;
    dataTypes.push_back(dataType);
    proposals.emplace_back(initialName ? initialName : "<none>");
    CIImageFormat* answered = format ? format : TiffFormat(dataType);
    if (answer.empty() || !answered) return 0;
    *path = answer;
    *chosen = answered;
    return 1;
  }

  std::string answer;
  CIImageFormat* format = nullptr;
  int runs = 0;
  std::vector<int> dataTypes;
  std::vector<std::string> proposals;  // the proposed names, "<none>" for none

 private:
  static CIImageFormat* TiffFormat(int dataType) {
    CIImageFormatRegistry* registry = rastra_GetApp() ? rastra_GetApp()->GetImageFormatRegistry() : nullptr;
    for (int i = 0; registry && i < registry->GetCount(); ++i) {
      CIImageFormat* candidate = registry->GetAt(i);
      if (candidate->GetFormat() == kTiffFormat && candidate->Match(static_cast<unsigned>(dataType)))
        return candidate;
    }
    return nullptr;
  }
  CISelectorDialogs* m_previous;
};

}  // namespace scan_test
