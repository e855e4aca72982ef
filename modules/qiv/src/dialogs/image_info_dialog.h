// The image information dialog (template 2015): path, file size,
// resolution, size in pixels and format of the viewer's image file.
#pragma once

#include "pf/afxwin.h"
#include "pf/cstring.h"

namespace qiv {

// The five texts of the dialog; all empty when nothing can be told.
struct ImageInfoFields {
  CString path;
  CString fileSize;     // "%d bytes"
  CString resolution;   // "%d Dpi"
  CString widthHeight;  // "%d X %d", width first
  CString format;       // "%s: %d Bit %s", format name, depth, colour type
};

// Reads the texts of the image file `path` through the image library's
// property detector. The path is used whole, as given, whatever its length
// and separators; a path of 3 bytes or fewer gives empty texts, and a
// query the detector cannot answer leaves its text empty.
ImageInfoFields ImageInfoTexts(const CString& path);

class CImageInfoDlg : public CDialog {
 public:
  // `path`: the file name of the viewer's image, empty when no image is
  // shown. Everything is read here, before the window exists.
  explicit CImageInfoDlg(const CString& path, CWnd* parent = nullptr);

  CString m_strPath;
  CString m_strFileSize;
  CString m_strResolution;
  CString m_strWidthHeight;
  CString m_strFormat;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

}  // namespace qiv
