// How an aperture-card batch names its files: the file name template (in
// which #NN stands for column NN of the card's Hollerith code), the image
// format offered for the scan's data type (which gives the extension) and
// the card generation scanned. The caller sets the values, runs the dialog
// and on OK takes them back.
#pragma once

#include <memory>
#include <vector>

#include "pf/afxwin.h"
#include "pf/cstring.h"

class CFImageFormat;

// The card generations: the first card and its odd copies, or the even ones.
enum CardGeneration : int { kCardGenerationNone = -1, kCardGenerationOdd = 0, kCardGenerationEven = 1 };

class CApertureCardSetupDlg : public CDialog {
 public:
  // `dataType`: the data type of the scan (1 bilevel, 256 grey); only
  // formats that store it are offered.
  explicit CApertureCardSetupDlg(int dataType, CWnd* parent = nullptr);
  ~CApertureCardSetupDlg() override;

  void SetFileTemplate(const CString& fileTemplate) { m_strTemplate = fileTemplate; }
  const CString& GetFileTemplate() const { return m_strTemplate; }
  // A public format number; -1 for none.
  void SetFormat(int format) { m_nFormat = format; }
  int GetFormat() const { return m_nFormat; }
  // The selected format's extension, without the dot.
  const CString& GetExtension() const { return m_strExtension; }
  void SetGeneration(int generation) { m_nGeneration = generation; }
  int GetGeneration() const { return m_nGeneration; }

  static constexpr int kLongestTemplate = 128;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void OnFormatChanged();
  void OnFormatSettings();
  void OnChooseFolder();
  void ApplyExtension();
  // The format of the selected entry in a handle of its own; null when none.
  std::unique_ptr<CFImageFormat> SelectedFormat() const;
  void RefuseTemplate(UINT messageId, bool selectTemplate);

  int m_nDataType;
  CString m_strTemplate;
  int m_nFormat = -1;
  CString m_strExtension;
  int m_nGeneration = kCardGenerationNone;
  CComboBox m_formatList;
  // The enumeration index of each entry of the list.
  std::vector<int> m_formatIndexes;
};
