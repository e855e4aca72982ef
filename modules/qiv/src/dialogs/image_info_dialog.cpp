#include "dialogs/image_info_dialog.h"

#include <memory>
#include <string>

#include "pf/path.h"
#include "qiv_ids.h"
#include "rastra_facade.h"

namespace qiv {

namespace {

// Room for the detector's format name and colour type text.
constexpr unsigned kDetectorTextSize = 260;

// The paths too short to name an image file ("C:\" and less), in bytes.
constexpr int kShortestPath = 3;

}  // namespace

ImageInfoFields ImageInfoTexts(const CString& path) {
  ImageInfoFields fields;
  if (path.GetLength() <= kShortestPath) return fields;
  fields.path = path;
  // The file is opened by the whole path, its separators either '\' or '/'.
  std::string whole = PfPathToPosix(path);
  std::unique_ptr<CFImagePropertyDetector> detector(rastra::CreateImagePropertyDetector(whole.data()));
  if (!detector) return fields;

  int value = 0;
  if (detector->GetSize(&value)) fields.fileSize.Format("%d bytes", value);
  if (detector->GetResolution(&value)) fields.resolution.Format("%d Dpi", value);
  int width = 0, height = 0;
  if (detector->GetHeight(&height) && detector->GetWidth(&width)) fields.widthHeight.Format("%d X %d", width, height);
  char name[kDetectorTextSize] = {};
  if (detector->GetFormat(name, sizeof name)) {
    int depth = 0;
    char type[kDetectorTextSize] = {};
    detector->GetColorDepth(&depth);
    detector->GetColorType(type, sizeof type);
    fields.format.Format("%s: %d Bit %s", name, depth, type);
  }
  return fields;
}

CImageInfoDlg::CImageInfoDlg(const CString& path, CWnd* parent) : CDialog(kImageInfoDialog, parent) {
  ImageInfoFields fields = ImageInfoTexts(path);
  m_strPath = fields.path;
  m_strFileSize = fields.fileSize;
  m_strResolution = fields.resolution;
  m_strWidthHeight = fields.widthHeight;
  m_strFormat = fields.format;
}

void CImageInfoDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kImageInfoPath, m_strPath);
  DDX_Text(dx, kImageInfoFileSize, m_strFileSize);
  DDX_Text(dx, kImageInfoResolution, m_strResolution);
  DDX_Text(dx, kImageInfoWidthHeight, m_strWidthHeight);
  DDX_Text(dx, kImageInfoFormat, m_strFormat);
}

}  // namespace qiv
