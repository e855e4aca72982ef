// The About box (template 2000): the program's version and the model and
// firmware of the current scanner. Everything it shows is gathered when it
// is constructed, before its window exists.
#pragma once

#include "dialogs/scanner_info_source.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"

namespace qiv {

class CAboutDlg : public CDialog {
 public:
  // `productName` and `versionText`: the application's product name and its
  // "ProductInfo" version text. `scanner`: the scan view, null when there is
  // none (the scanner texts then stay empty); asked here only.
  CAboutDlg(const CString& productName, const CString& versionText, ScannerInfoSource* scanner,
            CWnd* parent = nullptr);

  CString m_strSoftware;      // the program's file version, edit 1024
  CString m_strProduct;       // product name and version, hidden edit 1023
  CString m_strModel;         // edit 1135
  CString m_strFirmware;      // edit 1027
  CString m_strFirmwareDate;  // edit 1028
  CString m_strTitle;         // "About " and the application's title

 protected:
  BOOL OnInitDialog() override;
  // The fields are read-only: the exchange carries the texts both ways and
  // checks nothing, so OK always closes the box.
  void DoDataExchange(CDataExchange* dx) override;
};

}  // namespace qiv
