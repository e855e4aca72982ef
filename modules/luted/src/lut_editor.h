// The LUT editor of one LUT view: the editor core plus the creation settings
// and the operations behind the views' Create, Open, Save, Import Color and
// Setup methods, with the core operations they build on.
#pragma once

#include "lut_edit_core.h"
#include "lut_view_settings.h"
#include "pf/cstring.h"

class CFileException;

// Levels per channel of a linear palette.
struct LutLinearLevels {
  int red, green, blue;
};

// The levels of the linear palette of `colours` colours (the sizes the
// Create LUT dialog lists); 2 x 2 x 2 for a size it does not list.
LutLinearLevels LinearLevelsFor(int colours);

// The reduction distance of the adaptive creation: the distance percent of
// 255 when reducing by distance, else 0.
int ReductionDistanceFor(int useDistance, int distancePercent);

class CLutEditor : public CLutEditCore {
 public:
  // Results of Create.
  enum CreateResult : int { kCreateFailed = 0, kCreateBuilt = 1, kCreateCancelled = 2 };

  explicit CLutEditor(CLutWindowSeam& seam);
  ~CLutEditor() override;

  // Called after the Create LUT dialog was confirmed, with the state of its
  // selected-area box, so that the host can hand in a fresh LUT handle.
  virtual void RequestLutHandle(int option) = 0;

  // 0 when Create New LUT is unavailable or the build failed, 2 when the
  // dialog was cancelled, 1 when a new LUT was built.
  int Create(CWnd* parent, int option);
  // 1 after a successful read or write, else 0. A file that cannot be
  // opened or written is reported in a message box.
  int Open(CWnd* parent, const char* name);
  int Save(CWnd* parent, const char* name);
  void ImportColor(CWnd* parent);
  void Setup(CWnd* parent);

  // Core operations of the above.
  int CreateLut(int a, int b, int c, int method, int count, int space, int distance);
  // Keeps the most used colours that lie farther than d from every more used
  // one; the others are freed and the LUT remapped.
  void ReduceByDistance(int d);
  void SetPaletteFrom(ColorHist* handle);
  void LoadLut(ColorHist* handle);

  LutCreationSettings& CreationSettings() { return m_settings; }
  const LutCreationSettings& CreationSettings() const { return m_settings; }
  const CString& GetLastPath() const { return m_lastPath; }
  void SetLastPath(const CString& path) { m_lastPath = path; }
  const CString& GetPaletteFile() const { return m_paletteFile; }
  int GetUseDistance() const { return m_useDistance; }
  const LutSetupDialogValues& GetSetupChoices() const { return m_setup; }

 private:
  // Method 3 of Create: the palette of a palette file, else of a LUT file.
  int CreateFromFile(CWnd* parent);
  void ReportFileError(CWnd* parent, const CString& path, const CFileException& error, bool writing);

  CString m_lastPath;
  LutSetupDialogValues m_setup;
  LutCreationSettings m_settings;
  CString m_paletteFile;
  int m_useDistance = 0;
};
