// The LUT editor: construction and the import of single colours.
#include "lut_editor.h"

#include <vector>

#include "lut_edit_truncate.h"

CLutEditor::CLutEditor(CLutWindowSeam& seam) : CLutEditCore(seam) {}

CLutEditor::~CLutEditor() = default;

void CLutEditor::ImportColor(CWnd* parent) {
  if (!IsMethodAvailable(kLutEditImportColor, kLutScopeAll)) return;
  LutImportDialogResult result;
  if (!Seam().RunImportColorDialog(parent, result)) return;

  History(kLutHistorySave);
  std::vector<LutColorRecord> colours = result.chosen;
  if (colours.empty()) colours.push_back(result.current);
  for (const LutColorRecord& colour : colours) {
    const int r = TruncateToByte(colour.r), g = TruncateToByte(colour.g), b = TruncateToByte(colour.b);
    if (ContainsRgb(r, g, b)) continue;
    // Imported colours stand protected; no pixels are remapped to them.
    const int index = InsertFree(r, g, b, false);
    if (index < 0) break;
    Lock(index);
  }
  UnselectAll();
  RebuildColorList(false);
  OnLutChanged(kLutChangeWhole);
}
