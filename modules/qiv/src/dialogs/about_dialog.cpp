/*
 * Collects the About box's texts in the constructor and puts them on screen once the window
 * exists. The scanner is asked during construction and not kept, so the box later works from its
 * own strings: DoDataExchange ties them to the controls and OnInitDialog sets the caption.
 */
#include "dialogs/about_dialog.h"

#include <string_view>

#include "dialogs/about_texts.h"
#include "pf/system_info.h"
#include "qiv_ids.h"
#include "startup/titles.h"

namespace qiv {

namespace {

// The file of the module that holds qiv's code and resources.
CString ProgramFile() {
  char file[4096] = {};
  const DWORD length = GetModuleFileNameA(PfThisModule(), file, sizeof file);
  // A length equal to the buffer size means the path was cut off, so it is dropped like a failed
  // call.
  if (length == 0 || length >= sizeof file) return CString();
  return CString(file);
}

}  // namespace

CAboutDlg::CAboutDlg(const CString& productName, const CString& versionText, ScannerInfoSource* scanner,
                     CWnd* parent)
    : CDialog(kAboutDialog, parent) {
  m_strProduct = productName;
  m_strProduct += " ";
  m_strProduct += versionText;
  m_strSoftware = FileVersionText(ProgramFile());
  const ScannerTexts texts = AboutScannerTexts(scanner);
  m_strModel = texts.model;
  m_strFirmware = texts.firmware;
  m_strFirmwareDate = texts.firmwareDate;
  m_strTitle = AboutTitle(TitleProductName(std::string_view(productName, productName.GetLength())).c_str());
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The caption needs a window, so it cannot be set in the constructor.
  SetWindowText(m_strTitle);
  return TRUE;
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kAboutFirmwareDate, m_strFirmwareDate);
  DDX_Text(dx, kAboutFirmware, m_strFirmware);
  DDX_Text(dx, kAboutModel, m_strModel);
  DDX_Text(dx, kAboutSoftware, m_strSoftware);
  DDX_Text(dx, kAboutProduct, m_strProduct);
}

}  // namespace qiv
