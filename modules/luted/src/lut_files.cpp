// The LUT editor's files: opening and saving LUT files, and the palette of a
// palette or LUT file for the creation from a file. A file that cannot be
// opened or written is reported to the operator and leaves the LUT, its
// flags and the last path as they were.
#include <memory>

#include "basekit_lutfile.h"
#include "lut_editor.h"
#include "pf/cfile.h"
#include "pf/commdlg.h"

namespace {

constexpr const char* kLutFilter = "LUT Files(*.lut)|*.lut||";
constexpr const char* kLutExtension = "*.lut";
constexpr const char* kOpenDefaultName = "*.lut";
constexpr const char* kSaveDefaultName = "Default.lut";

// Destroys a histogram read from a file when it goes out of scope.
struct ReadHandleDeleter {
  void operator()(ColorHist* h) const {
    if (h) ColorHistDestroy(h);
  }
};
using ReadHandle = std::unique_ptr<ColorHist, ReadHandleDeleter>;

// Gives the closing words of the sentence that ReportFileError builds, so each text must read on
// after a colon and carry no full stop.
const char* ReasonOf(const CFileException& error) {
  switch (error.m_cause) {
    case CFileException::fileNotFound: return "the file was not found";
    case CFileException::badPath: return "the path is not valid";
    case CFileException::accessDenied: return "access was denied";
    case CFileException::sharingViolation:
    case CFileException::lockViolation: return "the file is in use";
    case CFileException::diskFull: return "the disk is full";
    case CFileException::tooManyOpenFiles: return "too many files are open";
    case CFileException::hardIO: return "a device error occurred";
    default: return "an error occurred";
  }
}

LutFileDialogRequest LutFileRequest(bool open, const char* name) {
  LutFileDialogRequest request;
  request.open = open;
  request.filter = kLutFilter;
  request.defaultExtension = kLutExtension;
  // A null or empty name falls back to the pattern when opening and to a ready file name when
  // saving.
  request.initialName = (name && *name) ? name : (open ? kOpenDefaultName : kSaveDefaultName);
  request.flags = OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
  return request;
}

}  // namespace

void CLutEditor::ReportFileError(CWnd* parent, const CString& path, const CFileException& error, bool writing) {
  CString text;
  // Format takes variable arguments, so the CString has to be cast to a plain character pointer.
  text.Format("The file \"%s\" could not be %s: %s.", static_cast<const char*>(path), writing ? "written" : "read",
              ReasonOf(error));
  Seam().ShowErrorBox(parent, text);
}

// Takes the palette and the colour map first, then updates the hits, and sets the quantised flag
// before the list is rebuilt. The rebuild counts, because the pixel total belongs to the new map.
// The handle stays the caller's; Open destroys it afterwards.
void CLutEditor::LoadLut(ColorHist* handle) {
  CopyPaletteFrom(handle);
  CopyColorMapFrom(handle);
  UpdateHits();
  EnableQuantised();
  SetQuantisedFlag(1);
  RebuildColorList(true);
  OnLutChanged(kLutChangeWhole);
}

int CLutEditor::Open(CWnd* parent, const char* name) {
  if (!IsMethodAvailable(kLutEditOpen, kLutScopeAll)) return 0;
  CString path;
  if (!Seam().RunFileDialog(parent, LutFileRequest(true, name), path) || path.IsEmpty()) return 0;
  ReadHandle read;
  try {
    CXLutFile file(path, CFile::modeRead);
    ColorHist* h = nullptr;
    // A read that fails without an exception returns 0 with no message box; only a CFileException
    // is reported.
    if (!file.Read(h)) return 0;
    read.reset(h);
  } catch (const CFileException& error) {
    ReportFileError(parent, path, error, false);
    return 0;
  }
  // Reached only after the whole file was read, so a failed read leaves the current LUT untouched.
  // The modified flag is cleared after the load, since the LUT now matches the file.
  LoadLut(read.get());
  SetModified(0);
  m_lastPath = path;
  return 1;
}

int CLutEditor::Save(CWnd* parent, const char* name) {
  if (!IsMethodAvailable(kLutEditSave, kLutScopeAll)) return 0;
  CString path;
  if (!Seam().RunFileDialog(parent, LutFileRequest(false, name), path) || path.IsEmpty()) return 0;
  try {
    CXLutFile file(path, CFile::modeCreate | CFile::modeWrite);
    if (!file.Write(GetHandle())) return 0;
    // Closed inside the try block, so that an error raised while closing is reported too and the
    // modified flag and last path keep their values.
    file.Close();
  } catch (const CFileException& error) {
    ReportFileError(parent, path, error, true);
    return 0;
  }
  SetModified(0);
  m_lastPath = path;
  return 1;
}

// Tries the file as a palette file first and as a LUT file second. An exception from either
// attempt is reported and ends the creation; a file that neither reader accepts gives 0 without a
// message.
int CLutEditor::CreateFromFile(CWnd* parent) {
  if (m_paletteFile.IsEmpty()) return 0;
  ReadHandle read;
  try {
    ColorHist* h = nullptr;
    {
      // The inner block closes the palette file before the same path is opened again as a LUT
      // file.
      CXPalFile palette(m_paletteFile, CFile::modeRead);
      // Reset to null on failure, because the null pointer is what starts the second attempt.
      if (!palette.Read(h)) h = nullptr;
    }
    if (!h) {
      CXLutFile lut(m_paletteFile, CFile::modeRead);
      if (!lut.Read(h)) h = nullptr;
    }
    read.reset(h);
  } catch (const CFileException& error) {
    ReportFileError(parent, m_paletteFile, error, false);
    return 0;
  }
  if (!read) return 0;
  SetPaletteFrom(read.get());
  SetModified(0);
  return 1;
}
