// The scan control's box for SCSI, ASPI and file errors and warnings: the
// caller sets a kind and either a scanner error key (whose text the scanner
// library supplies) or a string id of the control, optionally a title, and
// runs it modally. Icon and default title follow the kind.
#pragma once

#include "pf/afxwin.h"
#include "pf/cstring.h"

enum ScanErrorKind : int {
  kScanErrorPlain = 0,
  kScanErrorScsi = 3,
  kScanWarningScsi = 4,
  kScanErrorAspi = 5,
  kScanWarningAspi = 6,
  kScanWarningFile = 7,
};

class CScanErrorDlg : public CDialog {
 public:
  explicit CScanErrorDlg(CWnd* parent = nullptr);

  void SetErrorKind(int kind) { m_nKind = kind; }
  // A key of the scanner library's error texts; -1 for none.
  void SetErrorCode(int code) { m_nErrorCode = code; }
  // A string id of the control; -1 for none.
  void SetMessageId(int id) { m_nMessageId = id; }
  void SetTitle(const CString& title) { m_strTitle = title; }

 protected:
  BOOL OnInitDialog() override;

 private:
  void ShowKindIcon();
  CString TitleText() const;
  CString MessageText() const;

  int m_nKind = kScanErrorPlain;
  int m_nErrorCode = -1;
  int m_nMessageId = -1;
  CString m_strTitle;
};
