// The dialog in which the operator names a new scan preset, or renames one.
// The caller gives it the names and ids of the existing presets; a name
// equal to another preset's (letter case counts) is taken only when the
// operator agrees to overwrite that preset, whose id then becomes the
// target id.
#pragma once

#include <utility>
#include <vector>

#include "pf/afxwin.h"
#include "pf/cstring.h"

class CSOSavePresetDlg : public CDialog {
 public:
  static constexpr int kLongestName = 40;
  // The target id of a new preset.
  static constexpr int kNewPreset = -1;

  explicit CSOSavePresetDlg(CWnd* parent = nullptr);
  ~CSOSavePresetDlg() override;

  void AddPresetName(const CString& name, int id) { m_presets.emplace_back(name, id); }
  // Renames the preset `id` of the list: its name fills the edit and it
  // becomes the target. 0 when the list has no such preset.
  int SelectForRename(int id);
  const CString& GetName() const { return m_strName; }
  // kNewPreset, or the id of the preset renamed or overwritten.
  int GetTargetId() const { return m_nTargetId; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Idle time: OK follows the edit at the first idle count; more idle time
  // is asked for while the count is below 3.
  BOOL OnKickIdle(LPARAM idleCount);
  // OK is enabled while the edit holds a character.
  void EnableOkByName();

  CString m_strName;
  std::vector<std::pair<CString, int>> m_presets;
  int m_nTargetId = kNewPreset;
};
